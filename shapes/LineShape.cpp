/*
 * Implements a straight segment between two stored end points, with line attributes and
 * arrowheads. Queries, snaps, handles and transforms are worked out directly from the two points,
 * and index 0 or 1 names the same end in the array, the handles, the snap points and the P0 and P1
 * keys. Changes either go through SetPoint or write the array and then call InvalidateCache. The
 * normal, greyed and hit-test drawing differ only in style, colour and visibility test and meet in
 * DrawLine, while DrawXor strokes the segment on its own.
 */
#include "shapes/LineShape.h"

#include "core/ObjectCopy.h"
#include "shapes/ArrowStyle.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "shapes/LineStyle.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <cmath>
#include <numbers>

namespace {

// These values are also array subscripts, and DragHandle gets the opposite end as 1 - index, so
// they have to stay 0 and 1.
constexpr int kStart = 0;
constexpr int kEnd = 1;
constexpr int kMidpointSnap = 2;
constexpr int kLineSnapCount = 3;
constexpr int kLineHandleCount = 2;
// Accepts a crossing inside the first line given to CrossLinePoint or at either of its ends.
// GetPerpPoint passes the segment first for that reason.
constexpr uint32_t kOnFirstSegment = kCrossInsideFirst | kCrossAtFirstStart | kCrossAtFirstEnd;

bool IsEndIndex(int index) {
    return index == kStart || index == kEnd;
}

// Where a dragged end goes when the line keeps its direction e (from the fixed end): the
// component of the drag d that moves more stays and the other follows the line. A line
// without extent in the divisor's direction (vertical, horizontal, or a point) cannot scale
// that component, so the drag is projected onto the line instead.
CFloatPoint KeepDirection(CFloatPoint d, const CFloatPoint& e) {
    // With e (10, 5) and d (4, 1) the x part is larger and stays, giving (4, 2). Equal parts keep
    // y: d (3, 3) becomes (6, 3).
    const bool keepX = std::abs(d.y) < std::abs(d.x);
    const double divisor = keepX ? e.x : e.y;
    // With e (0, 10) and d (6, 2) x would be kept, but e.x is 0. The projection factor is 20 /
    // 100, so the result is (0, 2).
    if (FloatEq(divisor, 0)) {
        const double squaredLength = DotProduct(e, e);
        // A line of zero length has no direction to keep, so the drag passes unchanged; the test
        // also prevents a division by zero.
        return squaredLength == 0 ? d : e * (DotProduct(d, e) / squaredLength);
    }
    if (keepX)
        d.y = e.y * d.x / divisor;
    else
        d.x = e.x * d.y / divisor;
    return d;
}

} // namespace

// An index other than 0 or 1 is ignored without any answer, so callers that need to know have to
// test it themselves.
void CLineShape::SetPoint(int index, const CFloatPoint& point) {
    if (!IsEndIndex(index))
        return;
    m_points[static_cast<size_t>(index)] = point;
    InvalidateCache();
}

const char* CLineShape::GetTypeName() const {
    return TypeNameOf(kTypeLine);
}

int CLineShape::GetTypeId() const {
    return kTypeLine;
}

int CLineShape::GetDataSize() const {
    return sizeof(LineShapeData);
}

// The address is that of the point array, while GetDataSize answers the size of LineShapeData, so
// the two layouts have to agree.
void* CLineShape::GetDataPtr() {
    return m_points.data();
}

CCadObject* CLineShape::CreateNew(int size, const void* data) const {
    auto* line = new CLineShape;
    line->SetData(size, data);
    return line;
}

CCadObject* CLineShape::Clone() const {
    auto* line = new CLineShape;
    line->SetPoint(kStart, m_points[kStart]);
    line->SetPoint(kEnd, m_points[kEnd]);
    line->CopyLineAttributes(*this);
    line->CopyArrowAttributes(*this);
    return line;
}

void CLineShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    WritePaperPoint(document, archive, "P0", m_points[kStart]);
    WritePaperPoint(document, archive, "P1", m_points[kEnd]);
}

int CLineShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // One key is taken per call, in whatever order the keys come; 0 tells the caller that the key
    // is not one of this shape's parameters.
    const int index = lexer.IsName("P0") ? kStart : lexer.IsName("P1") ? kEnd : -1;
    if (index < 0)
        return 0;
    SetPoint(index, ReadPaperPoint(document, archive, lexer));
    return 1;
}

int CLineShape::IsValid() const {
    return m_points[kStart] == m_points[kEnd] ? 0 : 1;
}

int CLineShape::GetAngle(CCadDocument* document, double& angle) const {
    angle = (m_points[kEnd] - m_points[kStart]).GetAngle();
    return 1;
}

int CLineShape::GetNormalAngle(CCadDocument* document, double& angle) const {
    GetAngle(document, angle);
    // The sum is not brought back into a range: a line whose angle is pi gets 3 * pi / 2.
    angle += std::numbers::pi / 2;
    return 1;
}

int CLineShape::Measure(int kind, double& value) const {
    if (kind != kMeasureLength) {
        value = 0;
        return 0;
    }
    value = (m_points[kEnd] - m_points[kStart]).Length();
    return 1;
}

CCadShape* CLineShape::ToPolygon() const {
    auto* polygon = new CPolygonShape;
    polygon->AddVertex(m_points[kStart]);
    polygon->AddVertex(m_points[kEnd]);
    polygon->CopyArrowAttributes(*this);
    polygon->CopyLineAttributes(*this);
    return polygon;
}

// Each call makes a new array, so changing the result does not touch the line.
CVertexArray* CLineShape::GetVertexArray() const {
    auto* vertices = new CVertexArray;
    vertices->Add(m_points[kStart]);
    vertices->Add(m_points[kEnd]);
    return vertices;
}

// A clone goes into target, not this line, and it is also what the arrow helpers work with. Each
// helper gets the end that bears its head first and the opposite end second. The answer is 1 for
// the clone plus what the helpers report.
int CLineShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    const CObjectPtr<CLineShape> clone = CopyOf(*this);
    target.Add(clone.Get());
    return 1 +
           ExplodeStartArrow(document, target, flags, *clone, m_points[kStart], m_points[kEnd]) +
           ExplodeEndArrow(document, target, flags, *clone, m_points[kEnd], m_points[kStart]);
}

void CLineShape::GetCenter(CFloatPoint& center) const {
    center = Midpoint();
}

CFloatRect CLineShape::CalcBoundRect(CCadDocument* document) const {
    CFloatRect rect;
    rect.SetFromCorners(m_points[kStart], m_points[kEnd]);
    // The ends are stored in drawing order, so a line from (10, 5) to (0, 0) gives its corners the
    // wrong way round until this call. Line width and arrowheads do not enter the box.
    rect.Normalize();
    return rect;
}

int CLineShape::GetSnapCount(CCadDocument* document) const {
    return kLineSnapCount;
}

uint32_t CLineShape::GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (IsEndIndex(index)) {
        point = m_points[static_cast<size_t>(index)];
        return kSnapEndPoint;
    }
    if (index == kMidpointSnap) {
        point = Midpoint();
        return kSnapMidPoint;
    }
    return 0;
}

uint32_t CLineShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                  CFloatPoint& point, int queryFlags) const {
    // Coinciding ends give no normal, so there is no perpendicular to look for.
    if (!IsValid())
        return 0;
    CFloatPoint normal = m_points[kEnd] - m_points[kStart];
    normal.Perpendicular();
    // The second line runs through from at right angles to the segment, and where the crossing
    // lies along it does not matter. For the segment (0, 0) to (10, 0), from (4, 3) has its foot
    // at (4, 0) and counts; from (12, 3) has it at (12, 0), beyond the end, and answers 0.
    const uint32_t crossing =
        CrossLinePoint(m_points[kStart], m_points[kEnd], from, from + normal, point);
    return (crossing & kOnFirstSegment) ? kSnapOnOutline : 0;
}

int CLineShape::GetHandleCount() const {
    return kLineHandleCount;
}

int CLineShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (!IsEndIndex(index))
        return 0;
    point = m_points[static_cast<size_t>(index)];
    return 1;
}

void CLineShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                            AspectMode aspect) {
    if (!IsEndIndex(index))
        return;
    const CFloatPoint& fixed = m_points[static_cast<size_t>(1 - index)];
    CFloatPoint target = point;
    // The direction is taken from the end's old position, so it has to be worked out before
    // SetPoint overwrites that end.
    if (aspect == AspectMode::Keep)
        target = fixed + KeepDirection(point - fixed, m_points[static_cast<size_t>(index)] - fixed);
    SetPoint(index, target);
    InvalidateCache();
}

int CLineShape::HitTest(CViewProxy& proxy, const CFloatPoint& point, double tolerance) const {
    // The drawing rectangle only turns away far points quickly: it covers the whole reach
    // of the arrowheads, so a hit is measured to what is drawn, the segment and its heads.
    if (!CCadShape::HitTest(proxy, point, tolerance))
        return 0;
    // Measured to the segment and not to the endless line through it: for ends (0, 0) and (10, 0)
    // the point (13, 4) is 5 away, not 4.
    if (DistanceToSegment(point, m_points[kStart], m_points[kEnd]) <= tolerance)
        return 1;
    return IsNearShapeArrowheads(*this, m_points, point, tolerance) ? 1 : 0;
}

// Keeps the line's own style and width but replaces its colour, so unlike DrawShape it makes no
// visibility test and answers 1 each time.
int CLineShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int style = 0;
    GetLineStyle(style);
    DrawLine(proxy, dc, style, CDispColorManager::GetGrayColor());
    return 1;
}

// The line's own colour decides only whether anything is drawn; the stroke itself uses style 0 and
// colour 0.
void CLineShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    GetLineColor(color);
    if (IsColorVisible(dc, color))
        DrawLine(proxy, dc, 0, 0);
}

void CLineShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    int style = 0;
    GetLineStyle(style);
    DrawXorStyledPolyline(proxy, dc, m_points, style, PolylineClosure::Open);
}

// Answers 0 when the colour is not visible on this device context and nothing was drawn.
int CLineShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    GetLineColor(color);
    if (!IsColorVisible(dc, color))
        return 0;
    int style = 0;
    GetLineStyle(style);
    DrawLine(proxy, dc, style, static_cast<uint32_t>(color));
    return 1;
}

void CLineShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    SetPoint(kStart, m_points[kStart] + offset);
    SetPoint(kEnd, m_points[kEnd] + offset);
}

void CLineShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    for (int index : {kStart, kEnd}) {
        const CFloatPoint& p = m_points[static_cast<size_t>(index)];
        // p refers to the stored point, but both coordinates are computed into a temporary before
        // SetPoint writes them. With origin.x 2 and sx 3, an x of 5 becomes 2 + 3 * 3 = 11.
        SetPoint(index, {origin.x + (p.x - origin.x) * sx, origin.y + (p.y - origin.y) * sy});
    }
    InvalidateCache();
}

// The two flags work independently, each reflecting one coordinate about axis: with axis.x 4, an x
// of 1 becomes 7. Both together amount to a half turn about axis, and neither leaves the points as
// they are.
void CLineShape::Mirror(const CFloatPoint& axis, int flags) {
    for (CFloatPoint& p : m_points) {
        if (flags & kMirrorX)
            p.x = 2 * axis.x - p.x;
        if (flags & kMirrorY)
            p.y = 2 * axis.y - p.y;
    }
    InvalidateCache();
}

void CLineShape::Rotate(const CFloatPoint& centre, double angle) {
    for (CFloatPoint& p : m_points)
        p.RotateAround(centre, angle);
    // Needed because the loop writes the points directly and not through SetPoint.
    InvalidateCache();
}

// Stroke and arrowheads get the same width and colour, so a caller that replaces the colour, as
// DrawGreyed does, changes the heads along with the line.
void CLineShape::DrawLine(CViewProxy& proxy, plat::Dc& dc, int styleIndex,
                          uint32_t colorValue) const {
    double width = 0;
    GetLineWidth(width);
    DrawStyledPolyline(proxy, dc, m_points, styleIndex, width, colorValue, PolylineClosure::Open);
    DrawShapeArrowheads(*this, proxy, dc, m_points, width, static_cast<int>(colorValue));
}

// Shared by GetCenter and the midpoint snap, so the two give the same point.
CFloatPoint CLineShape::Midpoint() const {
    return (m_points[kStart] + m_points[kEnd]) * 0.5;
}
