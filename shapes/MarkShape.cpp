/*
 * Places a small symbol at a position and angle, and takes its kind and size from a mark style
 * that several marks can share. GetMarkCode and GetMarkRadius settle which symbol and size apply,
 * and drawing, bounds and exploding all ask them. Symbols with straight edges come from stroke
 * tables for radius 1 that are scaled, turned and moved into place; the circle and the dot are
 * sampled from a sine table instead. Changes to position, angle or style must be followed by
 * InvalidateCache, because the extent is cached. The drawing methods share one static point
 * buffer.
 */
#include "shapes/MarkShape.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/ObjectCopy.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/PluginValues.h"
#include "core/SinCosTable.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <array>
#include <cmath>
#include <span>

namespace {

// WriteAttr and ReadAttr both use this key, so changing it makes marks in existing text lose their
// style block.
constexpr const char* kKeyMarkStyle = "MARKSTYLE";
// How many pixel diagonals of chord error the circle polygon tolerates.
constexpr double kCircleErrorPixels = 4;

// The cosine and sine of 45 degrees, so the cross's tips lie at distance 1 from the centre.
constexpr double kDiagonal = 0.70710678;
// Paired with 0.5 it gives points on the unit circle: 0.75 + 0.25 = 1.
constexpr double kSin60 = 0.8660254;

// One stroke of a symbol in the mark's own frame, for a radius of 1: an open segment or a
// closed polygon. Open segments run from the point at the stroke's angle to its opposite,
// as the exploded lines do.
struct MarkStroke {
    // A view only; the arrays below have static storage and outlive every stroke.
    std::span<const CFloatPoint> points;
    bool closed;
};

constexpr std::array<CFloatPoint, 2> kCrossA = {{{kDiagonal, kDiagonal}, {-kDiagonal, -kDiagonal}}};
constexpr std::array<CFloatPoint, 2> kCrossB = {{{-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}}};
constexpr std::array<CFloatPoint, 2> kPlusA = {{{1, 0}, {-1, 0}}};
constexpr std::array<CFloatPoint, 2> kPlusB = {{{0, 1}, {0, -1}}};
// Here the radius is half the side, not the distance to a corner: radius 2 gives sides of 4.
constexpr std::array<CFloatPoint, 4> kSquare = {{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}};
constexpr std::array<CFloatPoint, 3> kTriangle = {{{kSin60, -0.5}, {0, 1}, {-kSin60, -0.5}}};
constexpr std::array<CFloatPoint, 2> kStarA = {{{kSin60, 0.5}, {-kSin60, -0.5}}};
constexpr std::array<CFloatPoint, 2> kStarC = {{{-kSin60, 0.5}, {kSin60, -0.5}}};

const std::array<MarkStroke, 2> kCrossStrokes = {{{kCrossA, false}, {kCrossB, false}}};
const std::array<MarkStroke, 2> kPlusStrokes = {{{kPlusA, false}, {kPlusB, false}}};
const std::array<MarkStroke, 1> kSquareStrokes = {{{kSquare, true}}};
const std::array<MarkStroke, 1> kTriangleStrokes = {{{kTriangle, true}}};
// Arms at 30, 90 and 150 degrees; the upright one is the plus's own vertical stroke.
const std::array<MarkStroke, 3> kStarStrokes = {
    {{kStarA, false}, {kPlusB, false}, {kStarC, false}}};

// The strokes of a code; empty for the circle and the dot, which are drawn round.
std::span<const MarkStroke> StrokesOf(int code) {
    // An unknown code, such as 9, also gets the empty span. IsDot then counts it as a dot, yet
    // GetMarkRadius still gives it the style's radius, since only code kMarkDot switches to the
    // option.
    switch (code) {
    case kMarkCross:
        return kCrossStrokes;
    case kMarkPlus:
        return kPlusStrokes;
    case kMarkSquare:
        return kSquareStrokes;
    case kMarkTriangle:
        return kTriangleStrokes;
    case kMarkStar:
        return kStarStrokes;
    default:
        return {};
    }
}

// The circle has no strokes either, so it must be ruled out by name before an empty span can mean
// a dot.
bool IsDot(int code) {
    return code != kMarkCircle && StrokesOf(code).empty();
}

// One vector for all marks, reused so that repeated drawing need not allocate each time. Its
// content lasts only until the next user clears it, so finish with one set of points before asking
// for another.
std::vector<CFloatPoint>& StrokeBuffer() {
    static std::vector<CFloatPoint> points;
    return points;
}

bool IsFiniteBlock(const MarkShapeData& data) {
    return std::isfinite(data.position.x) && std::isfinite(data.position.y) &&
           std::isfinite(data.angle);
}

// Calls fn(points, closure) for each stroke of the code, in paper mm.
template <class Fn>
void ForEachStroke(int code, const CFloatPoint& position, double radius, double angleDegrees,
                   Fn&& fn) {
    const double angle = DegToRad(angleDegrees);
    std::vector<CFloatPoint>& points = StrokeBuffer();
    // Each point is scaled, then turned about the mark's own origin, then moved; another order
    // would swing the symbol away from its position. With radius 2, angle 180 and position (10,
    // 5), the point (1, 0) becomes (2, 0), then (-2, 0), then (8, 5).
    for (const MarkStroke& stroke : StrokesOf(code)) {
        points.clear();
        for (const CFloatPoint& own : stroke.points)
            points.push_back(position + (own * radius).GetRotated(angle));
        // The span points into the shared buffer, which the next stroke overwrites, so fn must not
        // keep it.
        fn(std::span<const CFloatPoint>(points), ClosureOf(stroke.closed));
    }
}

// Takes over a newly made shape: the local pointer holds it while it explodes and lets go on
// return, so the caller must not delete it or use it afterwards.
int AddExploded(CCadDocument* document, CShapeArray& target, int flags, CCadShape* made) {
    const CObjectPtr<CCadShape> shape(made);
    return shape->Explode(document, target, flags);
}

} // namespace

// The radius 1 has no effect while the code is a dot, because GetMarkRadius then reads the option.
CMarkShape::CMarkShape() : m_style(new CMarkStyle(kMarkDot, 1)) {}

void CMarkShape::SetPosition(const CFloatPoint& position) {
    m_data.position = position;
    InvalidateCache();
}

void CMarkShape::SetAngle(double angle) {
    m_data.angle = angle;
    InvalidateCache();
}

void CMarkShape::GetMarkStyle(CObjectPtr<CMarkStyle>& out) const {
    out = m_style;
}

// The style decides the radius and so the extent, which is why the cache is dropped here too.
void CMarkShape::SetMarkStyle(CMarkStyle* style) {
    m_style = style;
    InvalidateCache();
}

int CMarkShape::GetMarkCode() const {
    return m_style && m_style->GetCode() != kMarkDot ? m_style->GetCode() : kMarkDot;
}

// Uses the same test as GetMarkCode, and the two must stay in step. A dot style with radius 5
// still gives the option's markDotRadius.
double CMarkShape::GetMarkRadius() const {
    return m_style && m_style->GetCode() != kMarkDot ? m_style->GetRadius()
                                                     : GetOptionManager().markDotRadius;
}

const char* CMarkShape::GetTypeName() const {
    return TypeNameOf(kTypeMark);
}

int CMarkShape::GetTypeId() const {
    return kTypeMark;
}

int CMarkShape::GetProperty(int id, PropValue* out) const {
    if (CCadShape::GetProperty(id, out))
        return 1;
    if (id != PROP_MARK_STYLE || !out)
        return 0;
    *out = PropValue::FromObject(m_style.Get());
    return 1;
}

int CMarkShape::SetProperty(int id, const PropValue* value) {
    if (CCadShape::SetProperty(id, value))
        return 1;
    if (id != PROP_MARK_STYLE || !value || value->kind != PROP_TYPE_OBJECT)
        return 0;
    CCadObject* object = value->GetObject();
    // This check is what makes the static_cast below valid. A null object passes it and clears the
    // style, which turns the mark into a dot.
    if (object && object->GetTypeId() != kTypeMarkStyle)
        return 0;
    SetMarkStyle(static_cast<CMarkStyle*>(object));
    return 1;
}

int CMarkShape::GetDataSize() const {
    return sizeof m_data;
}

void* CMarkShape::GetDataPtr() {
    return &m_data;
}

int CMarkShape::SetData(int size, const void* data) {
    // Starting from the current data lets a short block replace only the leading fields. The
    // result is tested as a whole before it is stored, so a refused block leaves the mark and its
    // cache as they were.
    MarkShapeData candidate = m_data;
    CopyBlockPrefix(&candidate, sizeof candidate, size, data);
    if (!IsFiniteBlock(candidate))
        return 0;
    m_data = candidate;
    InvalidateCache();
    return sizeof m_data;
}

CCadObject* CMarkShape::CreateNew(int size, const void* data) const {
    auto* mark = new CMarkShape;
    // The result is not looked at: a refused block yields a mark with the constructor's defaults,
    // not null.
    mark->SetData(size, data);
    return mark;
}

CCadObject* CMarkShape::Clone() const {
    auto* mark = new CMarkShape;
    mark->m_data = m_data;
    mark->CopyLineAttributes(*this);
    // Copies the pointer, so both marks refer to one style object. Giving either mark another
    // style later leaves the other alone.
    mark->m_style = m_style;
    return mark;
}

int CMarkShape::GetLineStyle(int& style) const {
    style = 0;
    return 1;
}

int CMarkShape::GetLineWidth(double& width) const {
    width = kMarkLineWidth;
    return 1;
}

int CMarkShape::SetLineStyle(int) {
    return 0;
}

int CMarkShape::SetLineWidth(double) {
    return 0;
}

void CMarkShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    // Dividing by the paper scale turns paper mm into real lengths: at a factor of 0.01, a
    // position of 50 is written as 5000. The angle does not depend on scale and is written as it
    // is.
    const double factor = PaperScaleFactorOf(document);
    WriteKeyPoint(archive, "P0", m_data.position * (1 / factor));
    WriteKeyReal(archive, "ANGLE", m_data.angle);
}

int CMarkShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (lexer.IsName("P0")) {
        // Both keys go through the setters, so reading also drops the cached extent. A return of 0
        // tells the caller that the key was not used here.
        SetPosition(ReadPaperPoint(document, archive, lexer));
        return 1;
    }
    if (lexer.IsName("ANGLE")) {
        SetAngle(ReadReal(archive, lexer));
        return 1;
    }
    return 0;
}

void CMarkShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    // A mark without a style writes no block. Read into a new mark, it keeps the constructor's dot
    // style, which gives the same symbol.
    if (!m_style)
        return;
    WriteBlockBegin(archive, kKeyMarkStyle, LineEnd::None);
    m_style->WriteText(document, archive);
    WriteBlockEnd(archive, LineEnd::Lf);
}

int CMarkShape::ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    if (CCadShape::ReadAttr(document, archive, lexer))
        return 1;
    if (!lexer.IsName(kKeyMarkStyle))
        return 0;
    // Read into a separate style first: ReadText throws on an unknown key, and then the pointer
    // frees the half-read style while the mark keeps its old one.
    const CObjectPtr<CMarkStyle> style(new CMarkStyle);
    style->ReadText(document, archive, lexer);
    SetMarkStyle(style.Get());
    return 1;
}

int CMarkShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    if (flags & kExplodeKeepMarks) {
        const CObjectPtr<CCadShape> clone = CopyOf<CCadShape>(*this);
        return target.Add(clone.Get()) ? 1 : 0;
    }
    const int code = GetMarkCode();
    const double radius = GetMarkRadius();
    const double angle = DegToRad(m_data.angle);
    // The same transform as in ForEachStroke, so the exploded parts lie exactly where the symbol
    // was drawn. Change both together.
    const auto toPaper = [&](const CFloatPoint& own) {
        return m_data.position + (own * radius).GetRotated(angle);
    };
    // Sums what each part's own Explode returns; a star, for example, adds the results of three
    // lines.
    int result = 0;
    for (const MarkStroke& stroke : StrokesOf(code)) {
        if (stroke.closed) {
            auto* polygon = new CPolygonShape;
            polygon->CopyLineAttributes(*this);
            polygon->SetLoop(1);
            for (const CFloatPoint& own : stroke.points)
                polygon->AddVertex(toPaper(own));
            result += AddExploded(document, target, flags, polygon);
        } else {
            auto* line = new CLineShape;
            line->CopyLineAttributes(*this);
            // Every open stroke in the tables has exactly two points, so both indexes exist.
            line->SetPoint(0, toPaper(stroke.points[0]));
            line->SetPoint(1, toPaper(stroke.points[1]));
            result += AddExploded(document, target, flags, line);
        }
    }
    if (StrokesOf(code).empty()) {
        auto* circle = new CCircleShape;
        circle->CopyLineAttributes(*this);
        circle->SetCenterPoint(m_data.position);
        circle->SetRadius(radius);
        int color = 0;
        // Only a dot is filled, and only when a line colour can be obtained; the circle stays an
        // outline.
        if (IsDot(code) && GetLineColor(color))
            circle->SetFaceColor(
                CObjectPtr<CFaceColor>(new CFaceColor(static_cast<uint32_t>(color))).Get());
        result += AddExploded(document, target, flags, circle);
    }
    return result;
}

void CMarkShape::GetCenter(CFloatPoint& center) const {
    center = m_data.position;
}

CFloatRect CMarkShape::CalcBoundRect(CCadDocument*) const {
    // The style accepts a negative radius, since it tests only that the value is finite; abs keeps
    // the box from turning inside out. A radius of 1.5 at (10, 5) gives x from 8.5 to 11.5 and y
    // from 3.5 to 6.5.
    const double radius = std::abs(GetMarkRadius());
    CFloatRect box;
    box.SetAroundPoint(m_data.position, radius, radius);
    return box;
}

int CMarkShape::GetSnapCount(CCadDocument*) const {
    return 1;
}

uint32_t CMarkShape::GetSnapPoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index != 0)
        return 0;
    point = m_data.position;
    return kSnapEndPoint;
}

int CMarkShape::GetHandleCount() const {
    return 1;
}

int CMarkShape::GetHandlePoint(CCadDocument*, int index, CFloatPoint& point) const {
    if (index != 0)
        return 0;
    point = m_data.position;
    return 1;
}

void CMarkShape::DragHandle(CCadDocument*, int& index, const CFloatPoint& point, AspectMode) {
    if (index == 0)
        SetPosition(point);
}

void CMarkShape::BuildCirclePoints(const CViewProxy& proxy,
                                   std::vector<CFloatPoint>& points) const {
    points.clear();
    const double radius = GetMarkRadius();
    // Leaves the list empty and avoids dividing by zero below; DrawMark checks for this.
    if (FloatEq(radius, 0))
        return;
    // A chord strays from its arc by r * (1 - cos(half step)), so k is the cosine at which that
    // equals the tolerance. With a pixel diagonal of 0.1 and radius 2, k = 1 - 0.4 / 2 = 0.8.
    // Smaller marks give a lower k, reaching 0 at radius 0.4.
    const double k = 1 - kCircleErrorPixels * proxy.GetPixelDiagonal() / std::abs(radius);
    const SinCosTables& tables = GetSinCosTables();
    const int step = SinCosStepFor(k);
    // The first point is not repeated at the end, so whoever draws the outline must close it.
    for (int index = 0; index < kSinCosSteps; index += step)
        points.push_back(m_data.position + CFloatPoint(tables.cosine[static_cast<size_t>(index)],
                                                       tables.sine[static_cast<size_t>(index)]) *
                                               radius);
}

// Shared by normal, greyed and hit-test drawing, which differ only in the colour they pass and in
// when they call it.
void CMarkShape::DrawMark(CViewProxy& proxy, plat::Dc& dc, uint32_t colorValue) const {
    const int code = GetMarkCode();
    if (StrokesOf(code).empty()) {
        std::vector<CFloatPoint>& points = StrokeBuffer();
        BuildCirclePoints(proxy, points);
        if (points.empty())
            return;
        if (!IsDot(code)) {
            DrawStyledPolyline(proxy, dc, points, 0, kMarkLineWidth, colorValue,
                               PolylineClosure::Closed);
            return;
        }
        // The dot is a filled area without an outline, so the line colour has to be wrapped in a
        // temporary face colour.
        const CObjectPtr<CFaceColor> fill(new CFaceColor(colorValue));
        FillFaceColor(proxy, dc, points, GetBoundRect(proxy.GetDocument()), fill.Get(), 0);
        return;
    }
    ForEachStroke(code, m_data.position, GetMarkRadius(), m_data.angle,
                  [&](std::span<const CFloatPoint> stroke, PolylineClosure closure) {
                      DrawStyledPolyline(proxy, dc, stroke, 0, kMarkLineWidth, colorValue, closure);
                  });
}

int CMarkShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    // If no colour is obtained, color stays 0 and the visibility test runs on that.
    GetLineColor(color);
    if (!IsColorVisible(dc, color))
        return 0;
    DrawMark(proxy, dc, static_cast<uint32_t>(color));
    return 1;
}

int CMarkShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    // The colour itself is not used; the call only decides whether the mark is drawn at all.
    if (!GetLineColor(color))
        return 0;
    DrawMark(proxy, dc, static_cast<uint32_t>(CDispColorManager::GetGrayColor()));
    return 1;
}

void CMarkShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    GetLineColor(color);
    // Visibility is judged by the mark's real colour although it is drawn with 0, so a mark that
    // does not show cannot be hit.
    if (IsColorVisible(dc, color))
        DrawMark(proxy, dc, 0);
}

void CMarkShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    const int code = GetMarkCode();
    if (StrokesOf(code).empty()) {
        std::vector<CFloatPoint>& points = StrokeBuffer();
        BuildCirclePoints(proxy, points);
        // The dot appears as an outline here, not filled as in DrawMark.
        DrawXorStyledPolyline(proxy, dc, points, 0, PolylineClosure::Closed);
        return;
    }
    ForEachStroke(code, m_data.position, GetMarkRadius(), m_data.angle,
                  [&](std::span<const CFloatPoint> stroke, PolylineClosure closure) {
                      DrawXorStyledPolyline(proxy, dc, stroke, 0, closure);
                  });
}

void CMarkShape::Move(const CFloatPoint& offset) {
    SetPosition(m_data.position + offset);
}

void CMarkShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    // Each axis scales the distance from the origin on its own: origin (10, 0), position (14, 6),
    // sx 2 and sy 0.5 give (18, 3).
    const CFloatPoint offset = m_data.position - origin;
    SetPosition({origin.x + offset.x * sx, origin.y + offset.y * sy});
}

void CMarkShape::Mirror(const CFloatPoint& axis, int flags) {
    // With axis.x at 10, an x of 12 becomes 8 and an angle of 30 becomes 150. If both flags are
    // set, the second step works on this result: 150 becomes -150, which is 30 plus a half turn,
    // as two mirrorings should give.
    if (flags & kMirrorX) {
        m_data.position.x = 2 * axis.x - m_data.position.x;
        m_data.angle = NormalizeAngle(180 - m_data.angle);
        InvalidateCache();
    }
    if (flags & kMirrorY) {
        m_data.position.y = 2 * axis.y - m_data.position.y;
        m_data.angle = NormalizeAngle(-m_data.angle);
        InvalidateCache();
    }
}

void CMarkShape::Rotate(const CFloatPoint& centre, double angle) {
    m_data.position.RotateAround(centre, angle);
    // The parameter is in radians but the stored angle is in degrees: 30 turned by pi / 2 becomes
    // 120.
    m_data.angle = NormalizeAngle(m_data.angle + RadToDeg(angle));
    InvalidateCache();
}
