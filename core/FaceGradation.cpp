// The gradation fill of face colours: 32 colour steps laid out as parallel bands, nested
// squares or concentric circles over a rectangle of logical pixels.

#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/SinCosTable.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/Number.h"

#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kHalfSteps = kGradationSteps / 2;
constexpr int kLastStep = kGradationSteps - 1;
// The ring polygons stray from their circles by at most this many logical units.
constexpr double kRingTolerance = 2;

// Every coordinate a record can produce stays within the range the view proxies produce, and
// a value that is not a number gives 0, so no record can overflow a conversion.
int ClampToLogical(double value) {
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -double(kMaxLogicalCoordinate), double(kMaxLogicalCoordinate)));
}

int TruncToLogical(double value) {
    return ClampToLogical(std::trunc(value));
}

// Halves away from zero.
int RoundToLogical(double value) {
    return ClampToLogical(std::round(value));
}

// from + (to - from) * step / steps per channel, truncated. The product is formed before the
// division so that the last step lands exactly on the target colour.
plat::COLORREF StepColor(uint32_t from, uint32_t to, int step, int steps) {
    const auto channel = [&](int shift) {
        const double first = (from >> shift) & 0xFF;
        const double last = (to >> shift) & 0xFF;
        return std::uint8_t(std::trunc(first + (last - first) * step / steps));
    };
    return plat::RGB(channel(0), channel(8), channel(16));
}

// A clip region is built only over the part of the polygon that can be seen: one edge of
// the polygon at a time, the part of the polygon outside it is replaced by a run along the
// edge (Sutherland and Hodgman). The winding of every point inside the rectangle stays as it
// was, and a region is never built from the huge coordinates a drawing may produce.
constexpr int kClipMargin = 16;

// One side of the clip rectangle: the line x = at (vertical) or y = at, and the side of it
// that is kept.
struct ClipEdge {
    bool vertical;
    double at;
    bool keepGreater;
};

bool IsInside(const QPointF& point, const ClipEdge& edge) {
    const double value = edge.vertical ? point.x() : point.y();
    return edge.keepGreater ? value >= edge.at : value <= edge.at;
}

// Where the segment from, to crosses the edge's line; the two ends lie on either side of it.
QPointF CrossPoint(const QPointF& from, const QPointF& to, const ClipEdge& edge) {
    if (edge.vertical)
        return {edge.at,
                from.y() + (to.y() - from.y()) * (edge.at - from.x()) / (to.x() - from.x())};
    return {from.x() + (to.x() - from.x()) * (edge.at - from.y()) / (to.y() - from.y()), edge.at};
}

std::vector<QPointF> ClipAgainstEdge(const std::vector<QPointF>& polygon, const ClipEdge& edge) {
    std::vector<QPointF> clipped;
    clipped.reserve(polygon.size() + 4);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF& from = polygon[i];
        const QPointF& to = polygon[(i + 1) % polygon.size()];
        if (IsInside(from, edge) != IsInside(to, edge))
            clipped.push_back(CrossPoint(from, to, edge));
        if (IsInside(to, edge))
            clipped.push_back(to);
    }
    return clipped;
}

QPolygon ClipPolygonToRect(std::vector<QPointF> polygon, const QRectF& rect) {
    const ClipEdge edges[] = {{true, rect.left(), true},
                              {true, rect.right(), false},
                              {false, rect.top(), true},
                              {false, rect.bottom(), false}};
    for (const ClipEdge& edge : edges)
        polygon = ClipAgainstEdge(polygon, edge);
    QPolygon rounded;
    rounded.reserve(qsizetype(polygon.size()));
    for (const QPointF& point : polygon)
        rounded.append(point.toPoint());
    return rounded;
}

void FillWithBrush(plat::Dc& dc, plat::COLORREF color, std::span<const QPoint> points) {
    dc.SelectBrush({plat::BS_SOLID, color});
    dc.Polygon(points);
}

// One polygon of two closed runs: under alternate filling only the area between them.
void FillRing(plat::Dc& dc, plat::COLORREF color, std::span<const QPoint> outer,
              std::span<const QPoint> inner) {
    std::vector<QPoint> ring(outer.begin(), outer.end());
    ring.insert(ring.end(), inner.begin(), inner.end());
    FillWithBrush(dc, color, ring);
}

// A square of the rectangular gradation: centre plus the outer corner offsets times scale.
struct GradationSquare {
    CFloatPoint centre;
    std::array<CFloatPoint, 4> outerOffsets;

    std::array<QPoint, 4> Corners(double scale) const {
        std::array<QPoint, 4> corners;
        for (size_t i = 0; i < corners.size(); ++i) {
            const CFloatPoint corner = centre + outerOffsets[i] * scale;
            corners[i] = {TruncToLogical(corner.x), TruncToLogical(corner.y)};
        }
        return corners;
    }
};

std::vector<QPoint> ClosedRun(const std::array<QPoint, 4>& corners) {
    std::vector<QPoint> run(corners.begin(), corners.end());
    run.push_back(corners[0]);
    return run;
}

// The distance from a centre, given as a fraction of a length, to the farther end. Taken by
// value: the record's doubles are not aligned for references.
double ReachFrom(double centreFraction, double length) {
    return std::max(centreFraction, 1 - centreFraction) * length;
}

// The turn of a square reduced to its first quarter: a square looks the same after every
// quarter turn.
std::pair<double, double> QuarterTurnCosSin(double angle) {
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    if (s >= 0)
        return c >= 0 ? std::pair{c, s} : std::pair{s, -c};
    return c >= 0 ? std::pair{-s, c} : std::pair{-c, -s};
}

} // namespace

void RingPoints(std::vector<QPoint>& points, const CFloatPoint& centre, double r) {
    const SinCosTables& tables = GetSinCosTables();
    const int step = FloatEq(r, 0) ? kCoarsestSinCosStep : SinCosStepFor(1 - kRingTolerance / r);
    for (int i = 0; i < kSinCosSteps; i += step)
        points.emplace_back(TruncToLogical(std::trunc(r * tables.cosine[i]) + centre.x),
                            TruncToLogical(std::trunc(r * tables.sine[i]) + centre.y));
    points.emplace_back(TruncToLogical(centre.x + r), TruncToLogical(centre.y));
}

int32_t CGradationFaceColor::GetType() const {
    return int32_t(uint32_t(m_record.kind) - uint32_t(kFaceKindGradation));
}

std::array<plat::COLORREF, kGradationSteps> CGradationFaceColor::MakeBrushes() const {
    std::array<plat::COLORREF, kGradationSteps> brushes;
    const FaceColorRecord& r = m_record;
    for (int i = 0; i < kGradationSteps; ++i) {
        if (!HasMiddleColor())
            brushes[i] = StepColor(r.color, r.endColor, i, kLastStep);
        else if (i < kHalfSteps)
            brushes[i] = StepColor(r.color, r.middleColor, i, kHalfSteps);
        else
            brushes[i] = StepColor(r.middleColor, r.endColor, i - kHalfSteps, kHalfSteps);
    }
    return brushes;
}

void CGradationFaceColor::FillRect(plat::Dc& dc, const plat::PixelRect& rect) const {
    DrawBands(dc, rect);
}

void CGradationFaceColor::FillPolygon(const CViewProxy& proxy, plat::Dc& dc,
                                      std::span<const CFloatPoint> polygon,
                                      const CFloatRect& boundRect, int fillMode) const {
    if (polygon.size() < 3)
        return;
    std::vector<QPointF> devicePolygon;
    devicePolygon.reserve(polygon.size());
    for (const CFloatPoint& point : polygon)
        devicePolygon.emplace_back(dc.LPtoDP(proxy.PaperToLP(point)));
    const plat::PixelRect clipBox = dc.GetClipBox();
    const QRectF visible = QRectF(QPointF(dc.LPtoDP({clipBox.left, clipBox.top})),
                                  QPointF(dc.LPtoDP({clipBox.right, clipBox.bottom})))
                               .normalized()
                               .adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin);
    const int savedLevel = dc.SaveDC();
    if (fillMode == 1)
        dc.SetROP2(CDispColorManager::GetHighlightRop(dc));
    dc.IntersectClipRgn(
        QRegion(ClipPolygonToRect(std::move(devicePolygon), visible), Qt::WindingFill));
    DrawBands(dc, Normalized(proxy.PaperToLPRect(boundRect)));
    dc.RestoreDC(savedLevel);
}

// The rings are single polygons of two runs and rely on alternate filling, whatever mode the
// caller left in the device context.
void CGradationFaceColor::DrawBands(plat::Dc& dc, const plat::PixelRect& rect) const {
    const std::array<plat::COLORREF, kGradationSteps> brushes = MakeBrushes();
    const plat::Pen oldPen = dc.SelectPen({plat::PS_NULL});
    const plat::Brush oldBrush = dc.GetBrush();
    const plat::PolyFillMode oldFillMode = dc.SetPolyFillMode(plat::ALTERNATE);
    switch (GetType()) {
    case GRADATION_LINEAR:
        DrawLinear(dc, rect, brushes);
        break;
    case GRADATION_RECTANGULAR:
        DrawRectangular(dc, rect, brushes);
        break;
    case GRADATION_CIRCULAR:
        DrawCircular(dc, rect, brushes);
        break;
    default:
        // A type this program does not know still shows that the shape is filled.
        DrawUnknownType(dc, rect, brushes);
        break;
    }
    dc.SetPolyFillMode(oldFillMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CGradationFaceColor::DrawUnknownType(plat::Dc& dc, const plat::PixelRect& rect,
                                          std::span<const plat::COLORREF> brushes) const {
    const QPoint corners[] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom}};
    FillWithBrush(dc, brushes[0], corners);
}

// Bands across the bounding box of the rectangle turned by the angle, so that they cover the
// rectangle whatever the direction; the start colour lies opposite the direction.
void CGradationFaceColor::DrawLinear(plat::Dc& dc, const plat::PixelRect& rect,
                                     std::span<const plat::COLORREF> brushes) const {
    const double angle = DegToRad(m_record.angle);
    CFloatRect turned(rect.left, rect.top, rect.right, rect.bottom);
    turned.RotateAbout(turned.CenterPoint(), angle);
    const plat::PixelRect box =
        plat::Normalized({TruncToLogical(turned.left), TruncToLogical(turned.top),
                          TruncToLogical(turned.right), TruncToLogical(turned.bottom)});
    const double width = double(box.right) - box.left;
    const double height = double(box.bottom) - box.top;
    const CFloatPoint centre{double((int64_t(box.left) + box.right) / 2),
                             double((int64_t(box.top) + box.bottom) / 2)};

    double firstBand = width / kGradationSteps;
    double secondBand = width / kGradationSteps;
    if (HasMiddleColor()) {
        firstBand = 2 * (width / kGradationSteps) * m_record.middlePosition;
        secondBand = 2 * (width / kGradationSteps) * (1 - m_record.middlePosition);
    }
    // Logical y points down, so the direction turns counter-clockwise as seen.
    const CFloatPoint direction{std::cos(angle), -std::sin(angle)};
    CFloatPoint edgeStart = centre + CFloatPoint(-width / 2, -height / 2).GetRotated(-angle);
    CFloatPoint edgeEnd = centre + CFloatPoint(-width / 2, height / 2).GetRotated(-angle);
    const auto toLogical = [](const CFloatPoint& p) {
        return QPoint(RoundToLogical(p.x), RoundToLogical(p.y));
    };
    for (int i = 0; i < kGradationSteps; ++i) {
        const CFloatPoint step = direction * (i < kHalfSteps ? firstBand : secondBand);
        const QPoint band[] = {toLogical(edgeStart), toLogical(edgeEnd), toLogical(edgeEnd + step),
                               toLogical(edgeStart + step)};
        FillWithBrush(dc, brushes[i], band);
        edgeStart += step;
        edgeEnd += step;
    }
}

// Nested squares turned with the angle, the end colour outside and the start colour at the
// centre. The outer square reaches the farthest side of the rectangle from the centre.
void CGradationFaceColor::DrawRectangular(plat::Dc& dc, const plat::PixelRect& rect,
                                          std::span<const plat::COLORREF> brushes) const {
    const FaceColorRecord& r = m_record;
    const double width = double(rect.right) - rect.left;
    const double height = double(rect.bottom) - rect.top;
    const double reach = std::max(ReachFrom(r.centerX, width), ReachFrom(r.centerY, height));
    const auto [c, s] = QuarterTurnCosSin(DegToRad(r.angle));
    const double across = reach * (1 - 2 * s * s);
    const double along = reach * (1 + 2 * s * c);
    const GradationSquare square{
        {rect.left + r.centerX * width, rect.top + r.centerY * height},
        {{{across, -along}, {along, across}, {-across, along}, {-along, -across}}}};

    double outerShrink = 1.0 / kGradationSteps;
    double innerShrink = 1.0 / kGradationSteps;
    if (HasMiddleColor()) {
        outerShrink = 2 * (1 - r.middlePosition) / kGradationSteps;
        innerShrink = 2 * r.middlePosition / kGradationSteps;
    }
    double scale = 1;
    std::vector<QPoint> previous = ClosedRun(square.Corners(scale));
    scale -= outerShrink;
    for (int i = 0; i < kGradationSteps - 1; ++i) {
        std::vector<QPoint> current = ClosedRun(square.Corners(scale));
        FillRing(dc, brushes[kLastStep - i], previous, current);
        previous = std::move(current);
        scale -= i < kHalfSteps - 1 ? outerShrink : innerShrink;
    }
    FillWithBrush(dc, brushes[0], std::span(previous).first(4));
}

// Concentric circles round the centre, the end colour outside and the start colour at the
// centre. The outer circle reaches the farthest corner of the rectangle.
void CGradationFaceColor::DrawCircular(plat::Dc& dc, const plat::PixelRect& rect,
                                       std::span<const plat::COLORREF> brushes) const {
    const FaceColorRecord& r = m_record;
    const double width = double(rect.right) - rect.left;
    const double height = double(rect.bottom) - rect.top;
    const CFloatPoint centre{rect.left + r.centerX * width, rect.top + r.centerY * height};
    const double reachX = ReachFrom(r.centerX, width);
    const double reachY = ReachFrom(r.centerY, height);
    double radius = std::sqrt(reachX * reachX + reachY * reachY);

    double outerStep = radius / kGradationSteps;
    double innerStep = radius / kGradationSteps;
    if (HasMiddleColor()) {
        outerStep = radius * (1 - r.middlePosition) * 2 / kGradationSteps;
        innerStep = radius * r.middlePosition * 2 / kGradationSteps;
    }
    std::vector<QPoint> previous;
    RingPoints(previous, centre, radius);
    for (int i = 0; i < kGradationSteps - 1; ++i) {
        radius -= i < kHalfSteps - 1 ? outerStep : innerStep;
        std::vector<QPoint> current;
        RingPoints(current, centre, radius);
        FillRing(dc, brushes[kLastStep - i], previous, current);
        previous = std::move(current);
    }
    FillWithBrush(dc, brushes[0], previous);
}

bool CGradationFaceColor::IsEqual(const CFaceColorImpl& other) const {
    const auto* gradation = dynamic_cast<const CGradationFaceColor*>(&other);
    if (!gradation)
        return false;
    const FaceColorRecord& a = m_record;
    const FaceColorRecord& b = gradation->m_record;
    if (a.color != b.color || a.endColor != b.endColor || a.kind != b.kind ||
        a.middleFlag != b.middleFlag)
        return false;
    if (HasMiddleColor() &&
        (a.middlePosition != b.middlePosition || a.middleColor != b.middleColor))
        return false;
    const bool sameCentre = a.centerX == b.centerX && a.centerY == b.centerY;
    switch (GetType()) {
    case GRADATION_LINEAR:
        return a.angle == b.angle;
    case GRADATION_RECTANGULAR:
        return a.angle == b.angle && sameCentre;
    case GRADATION_CIRCULAR:
        return sameCentre;
    default:
        return false;
    }
}

void CGradationFaceColor::WriteText(plat::Archive& archive) const {
    const FaceColorRecord& r = m_record;
    WriteBlockBegin(archive, "GRAD", LineEnd::None);
    WriteKeyInt(archive, "TYPE", GetType());
    WriteKeyInt(archive, "SC", int(r.color));
    WriteKeyInt(archive, "EC", int(r.endColor));
    if (HasMiddleColor()) {
        // Written in full, as every other real of the file: six digits would move the middle
        // colour a little with each save.
        const double position = std::isfinite(r.middlePosition) ? r.middlePosition : 0;
        archive.WriteString("MID(" + plat::FormatReal(position) + "," +
                            plat::FormatInt(int(r.middleColor)) + ")");
    }
    const CFloatPoint centre{r.centerX, r.centerY};
    switch (GetType()) {
    case GRADATION_LINEAR:
        WriteKeyReal(archive, "ANGLE", r.angle);
        break;
    case GRADATION_RECTANGULAR:
        WriteKeyReal(archive, "ANGLE", r.angle);
        WriteKeyPoint(archive, "P0", centre);
        break;
    case GRADATION_CIRCULAR:
        WriteKeyPoint(archive, "P0", centre);
        break;
    default:
        // Whatever the type uses survives a save by a program that does not know it.
        WriteKeyReal(archive, "ANGLE", r.angle);
        WriteKeyPoint(archive, "P0", centre);
        break;
    }
    WriteBlockEnd(archive, LineEnd::None);
}

int CGradationFaceColor::GetData(int size, void* buffer) const {
    return CopyRecord(m_record, kGradationRecordSize, size, buffer);
}

std::unique_ptr<CFaceColorImpl> CGradationFaceColor::Clone() const {
    return std::make_unique<CGradationFaceColor>(m_record);
}

namespace {

// The kind word of a gradation of the type a file gives; a type whose kind word would lose the
// kFaceKindGradation bit (such as -1, -65536 or 65536) becomes kUnknownGradationType, so that
// the plain record of the face colour is again a gradation of the same kind.
int32_t GradationKind(int type) {
    const auto kind = int32_t(uint32_t(kFaceKindGradation) + uint32_t(type));
    return (kind & kFaceKindGradation) ? kind : kFaceKindGradation + kUnknownGradationType;
}

} // namespace

CObjectPtr<CFaceColor> ReadGradation(plat::Archive& archive, CBrivelLex& lexer) {
    FaceColorRecord record;
    record.kind = kFaceKindGradation + GRADATION_LINEAR;
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "TYPE") {
            record.kind = GradationKind(ReadInt(archive, lexer));
        } else if (key == "SC") {
            record.color = uint32_t(ReadInt(archive, lexer));
        } else if (key == "EC") {
            record.endColor = uint32_t(ReadInt(archive, lexer));
        } else if (key == "ANGLE") {
            record.angle = ReadReal(archive, lexer);
        } else if (key == "P0") {
            const CFloatPoint centre = ReadPoint(archive, lexer);
            record.centerX = centre.x;
            record.centerY = centre.y;
        } else if (key == "MID") {
            double position = 0;
            int color = 0;
            ReadRealInt(archive, lexer, position, color);
            record.middlePosition = position;
            record.middleColor = uint32_t(color);
            record.middleFlag = 1;
        } else {
            return false;
        }
        return true;
    });
    return new CFaceColor(std::make_unique<CGradationFaceColor>(record));
}
