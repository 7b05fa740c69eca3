/*
 * Draws, explodes, hit-tests and stores the arrowheads at the ends of lines. A head is given by
 * its kind, tip, size and the angle from the tip back into the line; small builders turn these
 * into points for drawing and proximity tests, while exploding makes lines, polygons or circles of
 * them. PlaceHead derives tip and angle from a polyline, and GetArrowStyle finds the style of a
 * kind in a registry created on first use. The two tables indexed by kind must keep the same
 * order. Samples are laid out separately in pixels and share one direction setting.
 */
#include "shapes/ArrowStyle.h"

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/SinCosTable.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/PolygonShape.h"

#include <QPoint>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Head geometry in multiples of the arrow size: the flanks of the arrow and triangle heads and
// their half opening angle (radians), and the half length of the slash, which is also the
// radius of ring and dot and the half side of the box.
constexpr double kFlankLengthFactor = 3.16;
// With these two constants a head of size 1 reaches 3.16 * cos(0.165), about 3.12, back along the
// line and 3.16 * sin(0.165), about 0.52, to either side.
constexpr double kFlankHalfAngle = 0.165;
constexpr double kHalfSizeFactor = 0.5;
constexpr double kSlashTurn = std::numbers::pi / 4;
// Ring and dot are drawn as 8-gons whose vertices step 9 entries through the shared table of
// 64 directions (50.625 degrees, so the last side is short); exploding them gives true circles.
constexpr int kRingVertexCount = 8;
constexpr int kRingTableStep = 9;
// The last vertex uses entry 7 * 9 = 63, so RingHead can index the table without wrapping round.
static_assert((kRingVertexCount - 1) * kRingTableStep < kSinCosSteps);

constexpr int kLineStyleContinuous = 0;
constexpr int kFillModeOpaque = 0;
// A colour value whose top byte is this draws nothing.
constexpr std::uint32_t kNoColorTag = 0x01;

constexpr int kClosedLoop = 1;

// Samples: the flank ends lie at 15 degrees from the shaft, one item height from the tip; the
// slash is half the item height long on each side of the tip, at 45 degrees.
constexpr double kSampleFlankCos = 0.9659258262890683;
constexpr double kSampleFlankSin = 0.25881904510252074;
constexpr double kSampleSlashHalfFactor = 0.7071067814 * 0.5;

constexpr plat::Pen kStockBlackPen{plat::PS_SOLID, 0, plat::RGB(0, 0, 0)};
constexpr plat::Brush kStockBlackBrush{plat::BS_SOLID, plat::RGB(0, 0, 0)};
constexpr plat::Brush kStockHollowBrush{plat::BS_NULL};

constexpr std::string_view kProfileKindSuffix = "\\Name";
constexpr std::string_view kProfileSizeSuffix = "\\Size";
constexpr std::string_view kDefaultProfileSize = "1.5";

// Shared by all samples and read anew at each drawing, so a change shows only in samples drawn
// after it.
ArrowheadEnd g_sampleDirection = ArrowheadEnd::End;

bool KeepsArrows(int flags) {
    return (flags & kExplodeKeepArrows) != 0;
}

// The value is made unsigned before the shift, so that a set top bit does not spread as a sign.
// 0x01FFFFFF gives 1 and counts as no colour; 0x00FF0000 gives 0 and does not.
bool IsNoColor(int colorValue) {
    return (static_cast<std::uint32_t>(colorValue) >> 24) == kNoColorTag;
}

CFloatPoint PolarFrom(const CFloatPoint& tip, double radius, double angle) {
    CFloatPoint point;
    point.SetPolarAround(tip, radius, angle);
    return point;
}

// A, T, B: the flank ends either side of the line and the tip between them.
std::array<CFloatPoint, 3> FlankHead(const CFloatPoint& tip, double angle, double size) {
    // The angle points into the line, so both flank ends lie behind the tip: for tip (0, 0), angle
    // 0 and size 1 they are near (3.12, -0.52) and (3.12, 0.52). The tip stays in the middle of
    // the array so that an open polyline through the points draws the two flanks and no base.
    const double flank = kFlankLengthFactor * size;
    return {PolarFrom(tip, flank, angle - kFlankHalfAngle), tip,
            PolarFrom(tip, flank, angle + kFlankHalfAngle)};
}

// The tip is the middle of the slash, as the second end lies half a turn from the first. Size 2 at
// angle 0 about (0, 0) gives roughly (0.71, 0.71) and (-0.71, -0.71).
std::array<CFloatPoint, 2> SlashHead(const CFloatPoint& tip, double angle, double size) {
    const double half = kHalfSizeFactor * size;
    return {PolarFrom(tip, half, angle + kSlashTurn),
            PolarFrom(tip, half, angle + kSlashTurn + std::numbers::pi)};
}

// The vertices start at the table's first direction whatever way the line runs, so a ring does not
// turn with its line. Eight vertices span 7 * 50.625 = 354.375 degrees, which leaves 5.625 for the
// closing side.
std::array<CFloatPoint, kRingVertexCount> RingHead(const CFloatPoint& tip, double size) {
    const SinCosTables& tables = GetSinCosTables();
    const double radius = kHalfSizeFactor * size;
    std::array<CFloatPoint, kRingVertexCount> ring;
    for (size_t k = 0; k < ring.size(); ++k) {
        const size_t entry = k * kRingTableStep;
        ring[k] = tip + CFloatPoint(tables.cosine[entry], tables.sine[entry]) * radius;
    }
    return ring;
}

// The corners are turned about the origin before the move to the tip; turning them afterwards
// would swing the whole box round the origin. Size 2 at angle 0 on tip (10, 5) gives (9, 6), (9,
// 4), (11, 4) and (11, 6).
std::array<CFloatPoint, 4> BoxHead(const CFloatPoint& tip, double angle, double size) {
    const double h = kHalfSizeFactor * size;
    std::array<CFloatPoint, 4> box{{{-h, h}, {-h, -h}, {h, -h}, {h, h}}};
    for (CFloatPoint& corner : box)
        corner = corner.GetRotated(angle) + tip;
    return box;
}

// The points of a head's outline in drawing order, for proximity tests; the area they enclose
// counts as the head. Kinds without a head have no entry.
using HeadOutline = std::vector<CFloatPoint> (*)(const CFloatPoint& tip, double angle, double size);

template <size_t Count>
std::vector<CFloatPoint> OutlineOf(const std::array<CFloatPoint, Count>& points) {
    return {points.begin(), points.end()};
}

std::vector<CFloatPoint> FlankOutline(const CFloatPoint& tip, double angle, double size) {
    return OutlineOf(FlankHead(tip, angle, size));
}

std::vector<CFloatPoint> SlashOutline(const CFloatPoint& tip, double angle, double size) {
    return OutlineOf(SlashHead(tip, angle, size));
}

std::vector<CFloatPoint> RingOutline(const CFloatPoint& tip, double, double size) {
    return OutlineOf(RingHead(tip, size));
}

std::vector<CFloatPoint> BoxOutline(const CFloatPoint& tip, double angle, double size) {
    return OutlineOf(BoxHead(tip, angle, size));
}

// Indexed by kind, in the same order as kArrowStyleMakers; a swapped entry would test points
// against another kind's head. Filled and hollow heads can share an outline, because the enclosed
// area counts for both.
constexpr HeadOutline kHeadOutlines[kArrowStyleCount] = {
    nullptr,      &FlankOutline, &FlankOutline, &SlashOutline,
    &RingOutline, &RingOutline,  &FlankOutline, &BoxOutline,
};

// Starts from the first point, so that only the given points shape the bounds. The span must
// therefore not be empty.
CFloatRect BoundsOf(std::span<const CFloatPoint> points) {
    CFloatRect bounds;
    bounds.SetFromCorners(points.front(), points.front());
    for (const CFloatPoint& point : points)
        bounds.AddPoint(point);
    return bounds;
}

CFloatRect RingBounds(const CFloatPoint& tip, double size) {
    const double half = kHalfSizeFactor * size;
    CFloatRect bounds;
    bounds.SetAroundPoint(tip, half, half);
    return bounds;
}

void DrawHeadOutline(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                     PolylineClosure closure, double lineWidth, int lineColor) {
    DrawStyledPolyline(proxy, dc, points, kLineStyleContinuous, lineWidth,
                       static_cast<std::uint32_t>(lineColor), closure);
}

// The solid fill of a filled head, in the line colour, before its outline is drawn.
void FillHead(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
              const CFloatRect& bounds, int lineColor) {
    const CObjectPtr<CFaceColor> face(new CFaceColor(static_cast<std::uint32_t>(lineColor)));
    CCadShape::FillFaceColor(proxy, dc, points, bounds, face.Get(), kFillModeOpaque);
}

enum class HeadFill { Hollow, Filled };

// A filled head takes its face from the line colour. If that is the no-colour value, no face is
// set here and only the line attributes are given.
void GiveHeadAttributes(CCadShape& shape, HeadFill fill, double lineWidth, int lineColor) {
    shape.SetLineWidth(lineWidth);
    shape.SetLineColor(lineColor);
    if (fill == HeadFill::Filled && !IsNoColor(lineColor)) {
        const CObjectPtr<CFaceColor> face(new CFaceColor(static_cast<std::uint32_t>(lineColor)));
        shape.SetFaceColor(face.Get());
    }
}

int AppendLine(CShapeArray& target, const CFloatPoint& start, const CFloatPoint& end,
               double lineWidth, int lineColor) {
    const CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, start);
    line->SetPoint(1, end);
    GiveHeadAttributes(*line, HeadFill::Hollow, lineWidth, lineColor);
    return target.Add(line.Get());
}

// A closed polygon of the head's vertices, exploded by its own rules; it is dropped afterwards.
int ExplodeClosedPolygon(CCadDocument* document, CShapeArray& target, int flags,
                         std::span<const CFloatPoint> vertices, HeadFill fill, double lineWidth,
                         int lineColor) {
    const CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    for (const CFloatPoint& vertex : vertices)
        polygon->AddVertex(vertex);
    polygon->SetLoop(kClosedLoop);
    GiveHeadAttributes(*polygon, fill, lineWidth, lineColor);
    return polygon->Explode(document, target, flags);
}

// A circle about the tip, exploded by its own rules; it is dropped afterwards.
int ExplodeCircle(CCadDocument* document, CShapeArray& target, int flags, const CFloatPoint& tip,
                  double size, HeadFill fill, double lineWidth, int lineColor) {
    const CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(tip);
    circle->SetRadius(kHalfSizeFactor * size);
    GiveHeadAttributes(*circle, fill, lineWidth, lineColor);
    return circle->Explode(document, target, flags);
}

// The shape base's way into the arrow styles when a shape is exploded.
int ExplodeArrowOfKind(CCadDocument* document, CShapeArray& target, int flags, int kind,
                       const CFloatPoint& tip, double angle, double size, double lineWidth,
                       int lineColor) {
    const CObjectPtr<CArrowStyle> style = GetArrowStyle(kind);
    return style ? style->ExplodeArrow(document, target, flags, tip, angle, size, lineWidth,
                                       lineColor)
                 : 0;
}

// The pen and brush of a sample, put back when the sample is drawn.
enum class SampleBrush { Unchanged, Black, Hollow };

// An object of this class must live through all drawing calls of its sample: the constructor saves
// the old tools as it selects the new ones, and the destructor selects the old ones again. Copying
// is deleted because a copy would restore them a second time.
class SampleTools {
public:
    SampleTools(plat::Dc& dc, SampleBrush brush)
        : m_dc(dc), m_previousPen(dc.SelectPen(kStockBlackPen)),
          m_previousBrush(dc.SelectBrush(BrushFor(brush, dc))) {}
    ~SampleTools() {
        m_dc.SelectBrush(m_previousBrush);
        m_dc.SelectPen(m_previousPen);
    }
    SampleTools(const SampleTools&) = delete;
    SampleTools& operator=(const SampleTools&) = delete;

private:
    // Unchanged yields the brush already selected, so constructor and destructor can treat all
    // three choices alike. The call is evaluated before SelectBrush replaces that brush.
    static plat::Brush BrushFor(SampleBrush brush, const plat::Dc& dc) {
        switch (brush) {
        case SampleBrush::Black:
            return kStockBlackBrush;
        case SampleBrush::Hollow:
            return kStockHollowBrush;
        case SampleBrush::Unchanged:
            break;
        }
        return dc.GetBrush();
    }

    plat::Dc& m_dc;
    plat::Pen m_previousPen;
    plat::Brush m_previousBrush;
};

// Where a sample's head goes in an item: the tip half an item height in from the end of the
// sample direction, the shaft from there to the same distance from the other end.
struct SampleLayout {
    int height;
    int half;
    int y;
    int tipX;
    int shaftEndX;
    int flankX;
    int flankRise;
};

// For an item from (0, 0) to (100, 20) with the direction at the end, height 20, half 10 and y 10
// put the tip at x 90 and the shaft's other end at 10. The flank run of 19.3 is cut to 19, so
// flankX is 71, and the rise of 5.2 is cut to 5. With the direction at the start the distances are
// mirrored: 10, 90 and 29.
SampleLayout LayOutSample(const plat::PixelRect& rect) {
    SampleLayout layout{};
    layout.height = rect.bottom - rect.top;
    layout.half = layout.height / 2;
    layout.y = (rect.top + rect.bottom) / 2;
    const bool atLeft = GetArrowSampleDirection() == ArrowheadEnd::Start;
    layout.tipX = atLeft ? rect.left + layout.half : rect.right - layout.half;
    layout.shaftEndX = atLeft ? rect.right - layout.half : rect.left + layout.half;
    const int flankRun = static_cast<int>(layout.height * kSampleFlankCos);
    layout.flankX = atLeft ? layout.tipX + flankRun : layout.tipX - flankRun;
    layout.flankRise = static_cast<int>(layout.height * kSampleFlankSin);
    return layout;
}

// Draws at once, so the sample's pen must already be selected. The layout is returned so that the
// head is built from the same numbers as the shaft.
SampleLayout DrawSampleShaft(plat::Dc& dc, const plat::PixelRect& rect) {
    const SampleLayout layout = LayOutSample(rect);
    dc.MoveTo(layout.tipX, layout.y);
    dc.LineTo(layout.shaftEndX, layout.y);
    return layout;
}

std::array<QPoint, 3> SampleFlanks(const SampleLayout& layout) {
    return {QPoint(layout.flankX, layout.y - layout.flankRise), QPoint(layout.tipX, layout.y),
            QPoint(layout.flankX, layout.y + layout.flankRise)};
}

plat::PixelRect SampleSquare(const SampleLayout& layout) {
    return {layout.tipX - layout.half, layout.y - layout.half, layout.tipX + layout.half,
            layout.y + layout.half};
}

// The shaft is drawn while the argument is evaluated, hence before the head. The other samples
// rely on the same order.
void DrawFlankSample(plat::Dc& dc, const plat::PixelRect& rect) {
    const SampleTools tools(dc, SampleBrush::Unchanged);
    dc.Polyline(SampleFlanks(DrawSampleShaft(dc, rect)));
}

void DrawTriangleSample(plat::Dc& dc, const plat::PixelRect& rect, SampleBrush brush) {
    const SampleTools tools(dc, brush);
    dc.Polygon(SampleFlanks(DrawSampleShaft(dc, rect)));
}

void DrawSlashSample(plat::Dc& dc, const plat::PixelRect& rect) {
    const SampleTools tools(dc, SampleBrush::Unchanged);
    const SampleLayout layout = DrawSampleShaft(dc, rect);
    // For a height of 20, d is about 7.07; with the tip at (90, 10) the slash runs from (82, 17)
    // to (97, 2), the fractions being cut off.
    const double d = layout.height * kSampleSlashHalfFactor;
    dc.MoveTo(static_cast<int>(layout.tipX - d), static_cast<int>(layout.y + d));
    dc.LineTo(static_cast<int>(layout.tipX + d), static_cast<int>(layout.y - d));
}

void DrawRingSample(plat::Dc& dc, const plat::PixelRect& rect, SampleBrush brush) {
    const SampleTools tools(dc, brush);
    dc.Ellipse(SampleSquare(DrawSampleShaft(dc, rect)));
}

void DrawBoxSample(plat::Dc& dc, const plat::PixelRect& rect) {
    const SampleTools tools(dc, SampleBrush::Hollow);
    dc.Rectangle(SampleSquare(DrawSampleShaft(dc, rect)));
}

struct HeadPlacement {
    CFloatPoint tip;
    double angle;
};

// The tip and the direction into the line at one end of a polyline: the first segment of
// non-zero length counted from that end decides.
std::optional<HeadPlacement> PlaceHead(std::span<const CFloatPoint> points, ArrowheadEnd end) {
    const size_t count = points.size();
    for (size_t step = 1; step < count; ++step) {
        // step counts segments from the chosen end. For (0, 0), (0, 0), (5, 0) the start skips one
        // segment and gives tip (0, 0) with angle 0; the end gives tip (5, 0) and an angle of half
        // a turn. The largest step is count - 1, where nextIndex for the end is 0, so the unsigned
        // subtraction does not wrap.
        const size_t tipIndex = end == ArrowheadEnd::Start ? step - 1 : count - step;
        const size_t nextIndex = end == ArrowheadEnd::Start ? step : count - step - 1;
        const CFloatPoint direction = points[nextIndex] - points[tipIndex];
        // A segment without length has no direction. Skipping it does not move the head, since its
        // two points coincide.
        if (direction.Length() > 0)
            return HeadPlacement{points[tipIndex], direction.GetAngle()};
    }
    // Fewer than two points, or points that all coincide, give no direction; callers then draw or
    // test nothing.
    return std::nullopt;
}

using ArrowStyleMaker = CArrowStyle* (*)();

// A constructor has no address, so this template gives each style class a function of the one type
// the table holds.
template <class Kind>
CArrowStyle* MakeArrowStyle() {
    return new Kind;
}

// The registry's entries by kind; kind 0 has none.
constexpr ArrowStyleMaker kArrowStyleMakers[kArrowStyleCount] = {
    nullptr,
    &MakeArrowStyle<CSimpleArrowStyle>,
    &MakeArrowStyle<CTriangleArrowStyle>,
    &MakeArrowStyle<CSlashArrowStyle>,
    &MakeArrowStyle<CRingArrowStyle>,
    &MakeArrowStyle<CDotArrowStyle>,
    &MakeArrowStyle<CUnfilledTriangleArrowStyle>,
    &MakeArrowStyle<CUnfilledBoxArrowStyle>,
};

// Built at the first call, so its use does not depend on the order in which static objects of
// different source files are set up. The constructor runs inside this initialisation and must not
// come back here, for instance through GetArrowStyle.
CArrowStyleManager& ArrowRegistry() {
    static CArrowStyleManager registry;
    return registry;
}

std::string ProfileKey(std::string_view entry, std::string_view suffix) {
    std::string key(entry);
    key += suffix;
    return key;
}

} // namespace

// Arrow styles report no data of their own: the class stands for the kind, while tip, angle, size,
// width and colour come with each call. One object per kind can therefore serve all lines.
int CArrowStyle::GetDataSize() const {
    return 0;
}

void* CArrowStyle::GetDataPtr() {
    return nullptr;
}

int CArrowStyle::SetData(int, const void*) {
    return 0;
}

int CArrowStyle::GetData(int, void*) {
    return 0;
}

int CArrowStyle::ExplodeArrow(CCadDocument*, CShapeArray&, int, const CFloatPoint&, double, double,
                              double, int) const {
    return 0;
}

void CSimpleArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawFlankSample(dc, rect);
}

const char* CSimpleArrowStyle::GetStyleName() const {
    return "ARROW";
}

// With kExplodeKeepArrows set nothing is added, as in the other kinds. Otherwise the head becomes
// two separate lines, each starting at the tip.
int CSimpleArrowStyle::ExplodeArrow(CCadDocument*, CShapeArray& target, int flags,
                                    const CFloatPoint& tip, double angle, double size,
                                    double lineWidth, int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    const auto [a, t, b] = FlankHead(tip, angle, size);
    return AppendLine(target, t, a, lineWidth, lineColor) +
           AppendLine(target, t, b, lineWidth, lineColor);
}

void CSimpleArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip,
                                  double angle, double size, double lineWidth,
                                  int lineColor) const {
    DrawHeadOutline(proxy, dc, FlankHead(tip, angle, size), PolylineClosure::Open, lineWidth,
                    lineColor);
}

void CTriangleArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawTriangleSample(dc, rect, SampleBrush::Black);
}

const char* CTriangleArrowStyle::GetStyleName() const {
    return "TRIANGLE";
}

int CTriangleArrowStyle::ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags,
                                      const CFloatPoint& tip, double angle, double size,
                                      double lineWidth, int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    return ExplodeClosedPolygon(document, target, flags, FlankHead(tip, angle, size),
                                HeadFill::Filled, lineWidth, lineColor);
}

// One array feeds the fill, its bounds and the outline, so their edges coincide. The outline comes
// last, so that the fill does not cover the inner half of its width.
void CTriangleArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip,
                                    double angle, double size, double lineWidth,
                                    int lineColor) const {
    const auto head = FlankHead(tip, angle, size);
    FillHead(proxy, dc, head, BoundsOf(head), lineColor);
    DrawHeadOutline(proxy, dc, head, PolylineClosure::Closed, lineWidth, lineColor);
}

void CSlashArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawSlashSample(dc, rect);
}

const char* CSlashArrowStyle::GetStyleName() const {
    return "SLASH";
}

int CSlashArrowStyle::ExplodeArrow(CCadDocument*, CShapeArray& target, int flags,
                                   const CFloatPoint& tip, double angle, double size,
                                   double lineWidth, int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    const auto [c, d] = SlashHead(tip, angle, size);
    return AppendLine(target, c, d, lineWidth, lineColor);
}

void CSlashArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip,
                                 double angle, double size, double lineWidth, int lineColor) const {
    DrawHeadOutline(proxy, dc, SlashHead(tip, angle, size), PolylineClosure::Open, lineWidth,
                    lineColor);
}

void CRingArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawRingSample(dc, rect, SampleBrush::Hollow);
}

const char* CRingArrowStyle::GetStyleName() const {
    return "RING";
}

// The angle is ignored, since a circle has no direction. The tip is its centre, so the line ends
// in the middle of the ring.
int CRingArrowStyle::ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags,
                                  const CFloatPoint& tip, double, double size, double lineWidth,
                                  int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    return ExplodeCircle(document, target, flags, tip, size, HeadFill::Hollow, lineWidth,
                         lineColor);
}

void CRingArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double,
                                double size, double lineWidth, int lineColor) const {
    DrawHeadOutline(proxy, dc, RingHead(tip, size), PolylineClosure::Closed, lineWidth, lineColor);
}

void CDotArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawRingSample(dc, rect, SampleBrush::Black);
}

const char* CDotArrowStyle::GetStyleName() const {
    return "DOT";
}

int CDotArrowStyle::ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags,
                                 const CFloatPoint& tip, double, double size, double lineWidth,
                                 int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    return ExplodeCircle(document, target, flags, tip, size, HeadFill::Filled, lineWidth,
                         lineColor);
}

void CDotArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip, double,
                               double size, double lineWidth, int lineColor) const {
    const auto ring = RingHead(tip, size);
    FillHead(proxy, dc, ring, RingBounds(tip, size), lineColor);
    DrawHeadOutline(proxy, dc, ring, PolylineClosure::Closed, lineWidth, lineColor);
}

void CUnfilledTriangleArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawTriangleSample(dc, rect, SampleBrush::Hollow);
}

const char* CUnfilledTriangleArrowStyle::GetStyleName() const {
    return "UNFILLED_TRIANGLE";
}

int CUnfilledTriangleArrowStyle::ExplodeArrow(CCadDocument* document, CShapeArray& target,
                                              int flags, const CFloatPoint& tip, double angle,
                                              double size, double lineWidth, int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    return ExplodeClosedPolygon(document, target, flags, FlankHead(tip, angle, size),
                                HeadFill::Hollow, lineWidth, lineColor);
}

// These are the simple arrow's three points, with a third side added by the closure; without a
// fill, whatever lies beneath shows through.
void CUnfilledTriangleArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip,
                                            double angle, double size, double lineWidth,
                                            int lineColor) const {
    DrawHeadOutline(proxy, dc, FlankHead(tip, angle, size), PolylineClosure::Closed, lineWidth,
                    lineColor);
}

void CUnfilledBoxArrowStyle::DrawSample(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawBoxSample(dc, rect);
}

const char* CUnfilledBoxArrowStyle::GetStyleName() const {
    return "UNFILLED_BOX";
}

int CUnfilledBoxArrowStyle::ExplodeArrow(CCadDocument* document, CShapeArray& target, int flags,
                                         const CFloatPoint& tip, double angle, double size,
                                         double lineWidth, int lineColor) const {
    if (KeepsArrows(flags))
        return 0;
    return ExplodeClosedPolygon(document, target, flags, BoxHead(tip, angle, size),
                                HeadFill::Hollow, lineWidth, lineColor);
}

void CUnfilledBoxArrowStyle::DrawArrow(CViewProxy& proxy, plat::Dc& dc, const CFloatPoint& tip,
                                       double angle, double size, double lineWidth,
                                       int lineColor) const {
    DrawHeadOutline(proxy, dc, BoxHead(tip, angle, size), PolylineClosure::Closed, lineWidth,
                    lineColor);
}

// Makes one AddStyle call for each table entry, the null of kind 0 included, so that the order of
// the calls follows the kinds. A new kind needs its entry in kArrowStyleMakers and in
// kHeadOutlines, both at the index that equals the kind.
CArrowStyleManager::CArrowStyleManager() {
    for (const ArrowStyleMaker make : kArrowStyleMakers)
        AddStyle(make ? make() : nullptr);
}

// Takes the explode function away from the shape base, because ExplodeArrowOfKind looks styles up
// in the registry that ends here.
CArrowStyleManager::~CArrowStyleManager() {
    SetArrowExplodeFunction(nullptr);
}

// Exploding through the shape base depends on a call to this function, because GetArrowStyle reads
// the registry without installing anything.
CArrowStyleManager& GetArrowStyleManager() {
    CArrowStyleManager& registry = ArrowRegistry();
    // Installed on every request rather than once, so that the registry takes the shape base's
    // explode function back from whoever replaced it meanwhile.
    SetArrowExplodeFunction(&ExplodeArrowOfKind);
    return registry;
}

CObjectPtr<CArrowStyle> GetArrowStyle(int kind) {
    // The arrow registry holds nothing but arrow styles.
    return static_cast<CArrowStyle*>(ArrowRegistry().GetStyle(kind).Get());
}

void DrawPolylineArrow(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                       int kind, double size, double lineWidth, int lineColor, ArrowheadEnd end) {
    if (kind == kArrowNone)
        return;
    const CObjectPtr<CArrowStyle> style = GetArrowStyle(kind);
    if (!style)
        return;
    const std::optional<HeadPlacement> placement = PlaceHead(points, end);
    if (placement)
        style->DrawArrow(proxy, dc, placement->tip, placement->angle, size, lineWidth, lineColor);
}

// A head is drawn only if the shape reports both its kind and its size. One pair of variables
// serves both ends; the end's getters must succeed, and so refill the pair, before the second call
// uses it.
void DrawShapeArrowheads(const CCadShape& shape, CViewProxy& proxy, plat::Dc& dc,
                         std::span<const CFloatPoint> points, double lineWidth, int lineColor) {
    int kind = kArrowNone;
    double size = 0;
    if (shape.GetStartArrowType(kind) && shape.GetStartArrowSize(size))
        DrawPolylineArrow(proxy, dc, points, kind, size, lineWidth, lineColor, ArrowheadEnd::Start);
    if (shape.GetEndArrowType(kind) && shape.GetEndArrowSize(size))
        DrawPolylineArrow(proxy, dc, points, kind, size, lineWidth, lineColor, ArrowheadEnd::End);
}

namespace {

bool IsNearPolylineArrow(std::span<const CFloatPoint> points, int kind, double size,
                         ArrowheadEnd end, const CFloatPoint& point, double reach) {
    // Must come before the table lookup: it keeps the index inside kHeadOutlines and off the entry
    // that has no function.
    if (kind <= kArrowNone || kind >= kArrowStyleCount)
        return false;
    const std::optional<HeadPlacement> placement = PlaceHead(points, end);
    if (!placement)
        return false;
    const std::vector<CFloatPoint> outline =
        kHeadOutlines[kind](placement->tip, placement->angle, size);
    // A point inside counts at once, however far it is from the edges, and this holds for hollow
    // heads too.
    if (PtInPolygon(outline, point))
        return true;
    for (size_t i = 0; i < outline.size(); ++i) {
        // The remainder leads from the last point back to the first. This closes triangles, rings
        // and boxes; for the open arrow it adds the base between the flanks, and for the two
        // points of a slash it tests the same segment twice.
        const CFloatPoint& next = outline[(i + 1) % outline.size()];
        if (DistanceToSegment(point, outline[i], next) <= reach)
            return true;
    }
    return false;
}

} // namespace

bool IsNearShapeArrowheads(const CCadShape& shape, std::span<const CFloatPoint> points,
                           const CFloatPoint& point, double reach) {
    int kind = kArrowNone;
    double size = 0;
    return (shape.GetStartArrowType(kind) && shape.GetStartArrowSize(size) &&
            IsNearPolylineArrow(points, kind, size, ArrowheadEnd::Start, point, reach)) ||
           (shape.GetEndArrowType(kind) && shape.GetEndArrowSize(size) &&
            IsNearPolylineArrow(points, kind, size, ArrowheadEnd::End, point, reach));
}

ArrowheadEnd GetArrowSampleDirection() {
    return g_sampleDirection;
}

void SetArrowSampleDirection(ArrowheadEnd end) {
    g_sampleDirection = end;
}

// The kind is stored in any case, the size only when it is finite. For infinity or NaN the size
// entry is left alone, so a value stored earlier stays and is what the next load finds.
void SaveArrowProfile(std::string_view section, std::string_view entry, int kind, double size) {
    plat::WriteProfileInt(section, ProfileKey(entry, kProfileKindSuffix), kind);
    if (std::isfinite(size))
        plat::WriteProfileString(section, ProfileKey(entry, kProfileSizeSuffix),
                                 plat::FormatG(size));
}

// The incoming kind is the default for a missing entry, so callers set it first. The incoming size
// is not used: a missing entry is read as 1.5, and a stored text that parses to infinity or NaN
// gives 0.
void LoadArrowProfile(std::string_view section, std::string_view entry, int& kind, double& size) {
    kind = plat::GetProfileInt(section, ProfileKey(entry, kProfileKindSuffix), kind);
    const double stored = plat::Atof(plat::GetProfileString(
        section, ProfileKey(entry, kProfileSizeSuffix), kDefaultProfileSize));
    size = std::isfinite(stored) ? stored : 0;
}
