/*
 * Holds a shape made of a list of vertices, open or closed, and the polygon built directly on it.
 * CVertexListShape measures, snaps and draws what GetOutline returns; the polygon returns its
 * vertices there, while another derived class can return a curve computed from them. m_vertices
 * holds the list and m_block.vertices repeats its address for the data block, so the two must
 * change together. Edits to the vertices or the loop flag end in VerticesChanged, which lets
 * derived classes update and then drops the cache. Reading a drawing is the exception: ReadParam
 * only stores values, and OnLoaded makes the call once at the end.
 */
#include "shapes/PolygonShape.h"

#include "core/Arrays.h"
#include "core/CadDocument.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/PluginValues.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/ToolServices.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/ArrowStyle.h"
#include "shapes/LineShape.h"
#include "shapes/LineStyle.h"
#include "shapes/ShapeConstruction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Where a crossing may lie on an edge for the foot of a perpendicular to count: on the edge,
// its ends included.
constexpr uint32_t kOnFirstSegment = kCrossInsideFirst | kCrossAtFirstStart | kCrossAtFirstEnd;

CFloatPoint Midpoint(const CFloatPoint& a, const CFloatPoint& b) {
    return (a + b) * 0.5;
}

// The points of a point array (the generic one the factory and Clone make, or a vertex
// array). Empty when the object is another kind, or when one of its points is not finite.
std::optional<std::vector<CFloatPoint>> FinitePointsOf(const CCadObject& object) {
    // No value means refusal, which SetData turns into 0. An array without points is different: it
    // gives an empty vector and is accepted.
    const auto* array = dynamic_cast<const CCadArray<CFloatPoint>*>(&object);
    if (!array)
        return {};
    const std::span<const CFloatPoint> points = PointsOf(*array);
    if (!std::all_of(points.begin(), points.end(), IsFinitePoint))
        return {};
    return std::vector<CFloatPoint>(points.begin(), points.end());
}

// With closed set there must be at least one point, since front and back are read; Measure asks
// only with two or more. A closed 4 by 3 rectangle gives 4 + 3 + 4 for its listed edges and 3 for
// the closing one, 14 in all.
double OutlineLength(std::span<const CFloatPoint> points, bool closed) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += (points[i] - points[i - 1]).Length();
    if (closed)
        length += (points.front() - points.back()).Length();
    return length;
}

// |sum of (x[i] - x[i + 2]) y[i + 1]| / 2, indices taken round the polygon.
double EnclosedArea(std::span<const CFloatPoint> points) {
    const size_t n = points.size();
    double sum = 0;
    // For (0,0), (4,0), (4,3), (0,3) the terms are 0, 12, 12 and 0, so the area is 24 / 2 = 12.
    // The sign of the sum depends on the direction of travel, hence the absolute value. Where an
    // outline crosses itself, parts running in opposite directions cancel.
    for (size_t i = 0; i < n; ++i)
        sum += (points[i].x - points[(i + 2) % n].x) * points[(i + 1) % n].y;
    return std::abs(sum) / 2;
}

} // namespace

CVertexListShape::CVertexListShape()
    : CFaceFilledShape(kDefaultArrowSize), m_vertices(new CVertexArray) {
    // The block's padding goes out with OBJPI_GET_DATA, so it starts as zero bytes too.
    std::memset(&m_block, 0, sizeof m_block);
    // The block holds a bare address beside the owning m_vertices. Whatever replaces m_vertices
    // must set this again, or the block would point at a list that may be gone.
    m_block.vertices = m_vertices.Get();
}

CVertexListShape::~CVertexListShape() = default;

int CVertexListShape::GetVertexCount() const {
    return m_vertices->GetCount();
}

int CVertexListShape::GetVertex(int index, CFloatPoint& point) const {
    return m_vertices->GetAt(index, point);
}

std::vector<CFloatPoint> CVertexListShape::GetVertices() const {
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    return {vertices.begin(), vertices.end()};
}

// A view into the list, not a copy: it must not be used after vertices are added or removed.
// GetVertices gives a copy for callers that need to keep the points.
std::span<const CFloatPoint> CVertexListShape::GetVertexSpan() const {
    return PointsOf(*m_vertices);
}

// The hook comes first, so that a derived class has renewed what it computes from the vertices by
// the time the cache is dropped.
void CVertexListShape::VerticesChanged() {
    OnVerticesChanged();
    InvalidateCache();
}

void CVertexListShape::SetLoop(int loop) {
    m_block.loop = loop;
    VerticesChanged();
}

void CVertexListShape::SetVertex(int index, const CFloatPoint& point) {
    // An index the list refuses changes nothing, so the hook and the cache are left alone.
    if (m_vertices->SetAt(index, point))
        VerticesChanged();
}

void CVertexListShape::InsertVertex(int index, const CFloatPoint& point) {
    if (m_vertices->InsertAt(index, point))
        VerticesChanged();
}

void CVertexListShape::AddVertex(const CFloatPoint& point) {
    // The index -1 stands for the end of the list.
    InsertVertex(-1, point);
}

void CVertexListShape::RemoveVertex(int index) {
    if (m_vertices->RemoveAt(index))
        VerticesChanged();
}

void CVertexListShape::RemoveAllVertices() {
    m_vertices->RemoveAll();
    VerticesChanged();
}

// Works on the very array passed in, without copying its points, so later edits of this shape show
// in that array. Null gives a new empty list, because the other methods use m_vertices without
// testing it.
void CVertexListShape::SetVertexArray(CVertexArray* vertices) {
    if (vertices)
        m_vertices = vertices;
    else
        m_vertices = new CVertexArray;
    m_block.vertices = m_vertices.Get();
    VerticesChanged();
}

intptr_t CVertexListShape::ParametersInfo(int code, void* data, intptr_t param) {
    // Narrowed by clamping, not by a cast: a cast would turn 4294967296 into 0 and pick the first
    // vertex, while a clamped value stays out of range and is refused.
    const int index = ClampToInt(param);
    switch (code) {
    case OBJPI_VERTEX_COUNT:
        return GetVertexCount();
    case OBJPI_GET_VERTEX: {
        CFloatPoint point;
        if (!data || !GetVertex(index, point))
            return 0;
        // Copied as bytes, since data is an untyped buffer that need not be aligned for a
        // CFloatPoint.
        std::memcpy(data, &point, sizeof point);
        return 1;
    }
    case OBJPI_SET_VERTEX: {
        const auto point = ReadFiniteRecord<CFloatPoint>(data);
        // SetVertex reports nothing back, so the range is tested here; otherwise a refused index
        // would still be answered with 1.
        if (!point || index < 0 || index >= GetVertexCount())
            return 0;
        SetVertex(index, *point);
        return 1;
    }
    case OBJPI_ADD_VERTEX: {
        const auto point = ReadFiniteRecord<CFloatPoint>(data);
        if (!point)
            return 0;
        AddVertex(*point);
        return 1;
    }
    case OBJPI_REMOVE_VERTEX:
        if (index < 0 || index >= GetVertexCount())
            return 0;
        RemoveVertex(index);
        return 1;
    case OBJPI_INSERT_VERTEX: {
        const auto point = ReadFiniteRecord<CFloatPoint>(data);
        // Only places before an existing vertex count as positions. With three vertices, 0 to 2
        // insert, 3 is refused and negative values append. An empty list therefore accepts only a
        // negative index.
        if (!point || index >= GetVertexCount())
            return 0;
        InsertVertex(index < 0 ? -1 : index, *point);
        return 1;
    }
    case OBJPI_GET_CLOSED:
        // Gives the loop value as it was stored, not reduced to 0 or 1.
        return m_block.loop;
    default:
        return CCadShape::ParametersInfo(code, data, param);
    }
}

int CVertexListShape::GetDataSize() const {
    return sizeof(VertexShapeData);
}

void* CVertexListShape::GetDataPtr() {
    return &m_block;
}

// Takes over as much of a data block as the caller gives. Without data it changes nothing and just
// answers the block's size. A vertices address must be null or point to a living object, because
// its type is looked up through it. An array of the wrong kind or with a point that is not finite
// answers 0 before anything has changed.
int CVertexListShape::SetData(int size, const void* data) {
    const int blockSize = GetDataSize();
    if (!data || size <= 0)
        return blockSize;
    // Starting from the current block means that fields beyond the given size keep their values.
    // With 8-byte addresses, a size of 8 replaces the vertices and leaves the loop flag alone.
    VertexShapeData record = m_block;
    const size_t count = std::min(static_cast<size_t>(size), sizeof record);
    std::memcpy(&record, data, count);
    // Part of an address is no address: the vertices stay unless all of it was given.
    if (count >= sizeof record.vertices) {
        std::vector<CFloatPoint> points;
        if (record.vertices) {
            auto given = FinitePointsOf(*record.vertices);
            if (!given)
                return 0;
            points = std::move(*given);
        }
        // The points go into a new array, so the caller's array stays separate. They were copied
        // out beforehand, which makes it fine to pass this shape's own block back in.
        m_vertices = MakeVertexArray(points, false);
        m_block.vertices = m_vertices.Get();
    }
    m_block.loop = record.loop;
    VerticesChanged();
    return blockSize;
}

void CVertexListShape::WriteParam(CCadDocument* document, plat::Archive& archive) const {
    // ReadParam applies the same factor from PaperScaleFactorOf when reading, so the two have to
    // change together for a drawing to keep its size.
    WriteVertexList(archive, "VERTEX", GetVertexSpan(), PaperScaleFactorOf(document));
    WriteKeyInt(archive, "LOOP", m_block.loop);
}

int CVertexListShape::ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    // What follows from the vertices and LOOP (a spline's curve) is brought up to date once,
    // when the whole block is read (OnLoaded), whichever keys came and in whatever order.
    if (lexer.IsName("LOOP")) {
        m_block.loop = ReadInt(archive, lexer);
        return 1;
    }
    if (lexer.IsName("VERTEX")) {
        // Emptied first, so that the list read replaces the old one, also when the key comes
        // twice. The array object itself stays, and with it the address in m_block.
        m_vertices->RemoveAll();
        ReadVertexList(archive, lexer, PaperScaleFactorOf(document), *m_vertices);
        return 1;
    }
    return 0;
}

void CVertexListShape::OnLoaded(CCadDocument* document) {
    VerticesChanged();
}

void CVertexListShape::WriteAttr(CCadDocument* document, plat::Archive& archive) const {
    CCadShape::WriteAttr(document, archive);
    // A closed outline has no ends for arrows, so its arrow settings are not written.
    if (!IsClosed())
        WriteArrowKeys(archive);
}

// Valid once two neighbouring vertices differ. Comparing neighbours is enough: if every pair is
// equal, all vertices coincide. An empty list, a single vertex or several at one spot answer 0.
int CVertexListShape::IsValid() const {
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    for (size_t i = 1; i < vertices.size(); ++i)
        if (!(vertices[i] == vertices[i - 1]))
            return 1;
    return 0;
}

int CVertexListShape::Measure(int kind, double& value) const {
    const std::span<const CFloatPoint> points = GetOutline();
    if (kind == kMeasureLength) {
        // A caller reads the answer whatever the shape holds, so it never sees stale memory.
        value = points.size() >= 2 ? OutlineLength(points, IsClosed()) : 0;
        return 1;
    }
    // Only a closed outline has an area. For an open one, or an unknown kind, value becomes 0 and
    // the answer 0 marks it as not measured.
    if (kind == kMeasureArea && IsClosed()) {
        value = points.empty() ? 0 : EnclosedArea(points);
        return 1;
    }
    value = 0;
    return 0;
}

// The mean of the vertices, not the centroid of the area: a rectangle gives its middle, but an
// extra vertex on one edge pulls the result towards that edge. An empty list gives (0, 0).
void CVertexListShape::GetCenter(CFloatPoint& center) const {
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    CFloatPoint sum;
    for (const CFloatPoint& vertex : vertices)
        sum += vertex;
    center = vertices.empty() ? CFloatPoint() : sum * (1.0 / static_cast<double>(vertices.size()));
}

CFloatRect CVertexListShape::CalcBoundRect(CCadDocument* document) const {
    const std::span<const CFloatPoint> points = GetOutline();
    if (points.empty())
        return {};
    // Starts at the first point rather than from an empty rectangle, which would draw (0, 0) into
    // the box.
    CFloatRect box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const CFloatPoint& point : points)
        box.AddPoint(point);
    return box;
}

int CVertexListShape::GetSnapCount(CCadDocument* document) const {
    const int n = GetVertexCount();
    if (n <= 0)
        return 0;
    // From three vertices up, a closed shape has n vertices, n edge middles and a centre: 9 for n
    // = 4. An open one has one edge fewer and no centre: 7 for n = 4.
    if (IsClosed())
        return n < 3 ? n : 2 * n + 1;
    return 2 * n - 1;
}

// The index runs through the vertices, then the middles of the listed edges, then the middle of
// the closing edge and last the centre. For a closed shape with four vertices these are 0 to 3, 4
// to 6, 7 and 8. GetSnapCount relies on this order, so an addition here has to be counted there.
uint32_t CVertexListShape::GetSnapPoint(CCadDocument* document, int index,
                                        CFloatPoint& point) const {
    const std::span<const CFloatPoint> vertices = GetVertexSpan();
    const int n = static_cast<int>(vertices.size());
    if (n == 0 || index < 0)
        return 0;
    if (index < n) {
        point = vertices[static_cast<size_t>(index)];
        return kSnapEndPoint;
    }
    if (n <= 1)
        return 0;
    const int m = index - n;
    if (m < n - 1) {
        point = Midpoint(vertices[static_cast<size_t>(m)], vertices[static_cast<size_t>(m + 1)]);
        return kSnapMidPoint;
    }
    if (!IsClosed() || n < 3)
        return 0;
    if (m == n - 1) {
        point = Midpoint(vertices.back(), vertices.front());
        return kSnapMidPoint;
    }
    if (m == n) {
        GetCenter(point);
        return kSnapCenter;
    }
    return 0;
}

// Drops a perpendicular from the given point onto each edge and keeps the nearest foot that lies
// on its edge. point is written only when there is such a foot; otherwise the answer is 0.
uint32_t CVertexListShape::GetPerpPoint(CCadDocument* document, const CFloatPoint& from,
                                        CFloatPoint& point, int queryFlags) const {
    const std::span<const CFloatPoint> points = GetOutline();
    if (points.size() < 2)
        return 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool found = false;
    const auto tryEdge = [&](const CFloatPoint& a, const CFloatPoint& b) {
        CFloatPoint normal = b - a;
        normal.Perpendicular();
        CFloatPoint foot;
        // The second line runs through from at right angles to the edge, so where it crosses the
        // edge's line is the foot. Only the position on the edge matters; from may lie on either
        // side.
        if (!(CrossLinePoint(a, b, from, from + normal, foot) & kOnFirstSegment))
            return;
        const double distance = (foot - from).Length();
        // The strict comparison keeps the earlier edge on a tie. In the rectangle (0,0), (4,0),
        // (4,3), (0,3), the point (1,1) is 1 away from both the bottom and the left edge, and the
        // bottom one, tried first, gives (1,0).
        if (!found || distance < bestDistance) {
            found = true;
            bestDistance = distance;
            point = foot;
        }
    };
    for (size_t i = 1; i < points.size(); ++i)
        tryEdge(points[i - 1], points[i]);
    if (IsClosed())
        tryEdge(points.back(), points.front());
    return found ? kSnapOnOutline : 0;
}

// In point edit mode each vertex is a handle; otherwise the handles come from CCadShape. The mode
// is global, so the meaning of a handle index changes with it for every such shape.
int CVertexListShape::GetHandleCount() const {
    return GetGlobalPointEditMode() ? GetVertexCount() : CCadShape::GetHandleCount();
}

bool CVertexListShape::IsPointEditHandle(int index) const {
    return GetGlobalPointEditMode() && index >= 0 && index < GetVertexCount();
}

int CVertexListShape::GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const {
    if (IsPointEditHandle(index))
        return GetVertex(index, point);
    // In point edit mode an index outside the vertices has no handle. It must not fall through to
    // the base, whose handles are not in use then.
    return GetGlobalPointEditMode() ? 0 : CCadShape::GetHandlePoint(document, index, point);
}

void CVertexListShape::DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                                  AspectMode aspect) {
    // A dragged vertex goes straight to the point, so aspect plays no part and index stays as it
    // is. In point edit mode an index outside the vertices does nothing.
    if (IsPointEditHandle(index)) {
        InvalidateCache();
        SetVertex(index, point);
    } else if (!GetGlobalPointEditMode()) {
        CCadShape::DragHandle(document, index, point, aspect);
    }
}

// Takes style and colour from the caller, so that normal, greyed and hit-test drawing share one
// path, while the line width is always the shape's own.
void CVertexListShape::DrawOutline(CViewProxy& proxy, plat::Dc& dc, int styleIndex,
                                   uint32_t colorValue) const {
    double lineWidth = 0;
    GetLineWidth(lineWidth);
    DrawStyledPolyline(proxy, dc, GetOutline(), styleIndex, lineWidth, colorValue,
                       ClosureOf(IsClosed()));
}

void CVertexListShape::DrawArrowheads(CViewProxy& proxy, plat::Dc& dc, uint32_t colorValue) const {
    if (IsClosed())
        return;
    double lineWidth = 0;
    GetLineWidth(lineWidth);
    DrawShapeArrowheads(*this, proxy, dc, GetOutline(), lineWidth, static_cast<int>(colorValue));
}

int CVertexListShape::DrawShape(CViewProxy& proxy, plat::Dc& dc) const {
    const std::span<const CFloatPoint> points = GetOutline();
    if (points.empty())
        return 0;
    int drawn = 0;
    // The face goes first, so that the line and the arrowheads lie on top of it.
    if (HasFaceColor()) {
        FillFace(proxy, dc, points);
        drawn = 1;
    }
    int color = 0;
    GetLineColor(color);
    // Line and arrowheads depend on the colour being visible on this device. With an invisible
    // line and no face colour the answer is 0, as nothing was drawn.
    if (IsColorVisible(dc, color)) {
        int style = 0;
        GetLineStyle(style);
        DrawOutline(proxy, dc, style, static_cast<uint32_t>(color));
        DrawArrowheads(proxy, dc, static_cast<uint32_t>(color));
        drawn = 1;
    }
    return drawn;
}

// Draws only the outline, without face or arrowheads. A shape whose GetLineColor reports no colour
// is not drawn and answers 0.
int CVertexListShape::DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const {
    int color = 0;
    if (!GetLineColor(color))
        return 0;
    int style = 0;
    GetLineStyle(style);
    DrawOutline(proxy, dc, style, CDispColorManager::GetGrayColor());
    return 1;
}

void CVertexListShape::DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const {
    FillFaceForHitTest(proxy, dc, GetOutline());
    int color = 0;
    GetLineColor(color);
    // Visibility is judged by the shape's own colour although the drawing uses colour 0, so a line
    // that is not seen cannot be hit.
    if (IsColorVisible(dc, color)) {
        DrawOutline(proxy, dc, 0, 0);
        DrawArrowheads(proxy, dc, 0);
    }
}

// Traces just the outline in the shape's line style; face and arrowheads are left out.
void CVertexListShape::DrawXor(CViewProxy& proxy, plat::Dc& dc) const {
    const std::span<const CFloatPoint> points = GetOutline();
    if (points.empty())
        return;
    int style = 0;
    GetLineStyle(style);
    DrawXorStyledPolyline(proxy, dc, points, style, ClosureOf(IsClosed()));
}

template <class Transform>
void CVertexListShape::TransformVertices(Transform transform) {
    // Goes to the array directly instead of through SetVertex, which would run VerticesChanged,
    // and with it a derived class's update, for each vertex. This way it runs once, after all
    // points have moved. The points change in place, so the address in m_block stays valid.
    for (int i = 0; i < m_vertices->GetCount(); ++i) {
        CFloatPoint vertex;
        m_vertices->GetAt(i, vertex);
        m_vertices->SetAt(i, transform(vertex));
    }
    VerticesChanged();
}

void CVertexListShape::Move(const CFloatPoint& offset) {
    InvalidateCache();
    TransformVertices([&](const CFloatPoint& p) { return p + offset; });
}

void CVertexListShape::Scale(const CFloatPoint& origin, double sx, double sy) {
    TransformVertices([&](const CFloatPoint& p) {
        // Scales the distance from origin: with origin (1,1) and factors 2 and 3, the point (3,2)
        // goes to (1 + 2 * 2, 1 + 1 * 3) = (5,4).
        return CFloatPoint(origin.x + (p.x - origin.x) * sx, origin.y + (p.y - origin.y) * sy);
    });
}

void CVertexListShape::Mirror(const CFloatPoint& axis, int flags) {
    TransformVertices([&](const CFloatPoint& p) {
        // With the axis at x 5, a vertex at 2 goes to 8. With both flags set, the vertices are
        // reflected through the point axis.
        return CFloatPoint((flags & kMirrorX) ? 2 * axis.x - p.x : p.x,
                           (flags & kMirrorY) ? 2 * axis.y - p.y : p.y);
    });
}

void CVertexListShape::Rotate(const CFloatPoint& centre, double angle) {
    // Takes the point by value because RotateAround changes it in place.
    TransformVertices([&](CFloatPoint p) {
        p.RotateAround(centre, angle);
        return p;
    });
}

void CVertexListShape::CopyVertexShape(const CVertexListShape& source) {
    // The loop flag is set before the vertices, because SetVertexArray runs VerticesChanged and a
    // derived class must then see both new values. The points go into an array of their own, so
    // editing one shape leaves the other alone.
    m_block.loop = source.m_block.loop;
    SetVertexArray(MakeVertexArray(source.GetVertexSpan(), false));
    CopyLineAttributes(source);
    CopyFaceAttributes(source);
    CopyArrowAttributes(source);
}

// Adds the outline to target as separate lines and answers how many shapes were added, arrow
// shapes included. For a closed shape, points should already end with the first point again, as
// GetVertexArray provides it.
int CVertexListShape::ExplodeIntoLines(CCadDocument* document, CShapeArray& target, int flags,
                                       std::span<const CFloatPoint> points) {
    if (points.size() < 2)
        return 0;
    const std::vector<CObjectPtr<CLineShape>> lines = MakeOutlineLines(*this, points);
    for (const CObjectPtr<CLineShape>& line : lines)
        target.Add(line.Get());
    int count = static_cast<int>(lines.size());
    if (!IsClosed()) {
        // Each arrow gets its tip first and then the neighbouring point, which gives its
        // direction: the first two points at the start, the last two in reverse order at the end.
        // The first and last line go along as the shapes the arrows belong to.
        count += ExplodeStartArrow(document, target, flags, *lines.front(), points[0], points[1]);
        count += ExplodeEndArrow(document, target, flags, *lines.back(), points[points.size() - 1],
                                 points[points.size() - 2]);
    }
    return count;
}

// The counterpart for a shape that stays in one piece: both arrows belong to whole instead of to
// the outer lines. It answers the number of arrow shapes only, so the caller counts whole itself.
int CVertexListShape::ExplodeArrowsOnto(CCadDocument* document, CShapeArray& target, int flags,
                                        CCadShape& whole,
                                        std::span<const CFloatPoint> points) const {
    if (IsClosed() || points.size() < 2)
        return 0;
    return ExplodeStartArrow(document, target, flags, whole, points[0], points[1]) +
           ExplodeEndArrow(document, target, flags, whole, points[points.size() - 1],
                           points[points.size() - 2]);
}

// Returns a new array that the caller has to take charge of. With closeBack the first point is
// added again at the end, so three points become four; an empty list stays empty.
CVertexArray* CVertexListShape::MakeVertexArray(std::span<const CFloatPoint> points,
                                                bool closeBack) {
    auto* array = new CVertexArray;
    for (const CFloatPoint& point : points)
        array->Add(point);
    if (closeBack && !points.empty())
        array->Add(points.front());
    return array;
}

const char* CPolygonShape::GetTypeName() const {
    return TypeNameOf(kTypePolygon);
}

int CPolygonShape::GetTypeId() const {
    return kTypePolygon;
}

intptr_t CPolygonShape::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_SET_CLOSED:
        SetLoop(ClampToInt(param));
        return 1;
    case OBJPI_CLEAR_VERTICES:
        RemoveAllVertices();
        return 1;
    default:
        return CVertexListShape::ParametersInfo(code, data, param);
    }
}

CCadObject* CPolygonShape::CreateNew(int size, const void* data) const {
    auto* polygon = new CPolygonShape;
    // SetData answers 0 only for vertices it refuses, and the half-made polygon is then released.
    // Without data it answers the block's size, so an empty polygon is returned.
    if (!polygon->SetData(size, data)) {
        Release(polygon);
        return nullptr;
    }
    return polygon;
}

CCadObject* CPolygonShape::Clone() const {
    auto* polygon = new CPolygonShape;
    polygon->CopyVertexShape(*this);
    return polygon;
}

CCadShape* CPolygonShape::ToPolygon() const {
    // The cast relies on Clone returning a CPolygonShape; an override in a derived class would
    // have to keep to that.
    return static_cast<CPolygonShape*>(Clone());
}

// A new array for the caller to take charge of, with the first point repeated when the polygon is
// closed. Below two vertices there is no edge, and the answer is null.
CVertexArray* CPolygonShape::GetVertexArray() const {
    if (GetVertexCount() < 2)
        return nullptr;
    return MakeVertexArray(GetVertexSpan(), IsClosed());
}

int CPolygonShape::Explode(CCadDocument* document, CShapeArray& target, int flags) {
    if (GetVertexCount() < 2)
        return 0;
    // With this flag the polygon goes into target as one copy and only its arrows become shapes of
    // their own, so the answer is 1 plus their number.
    if (flags & kExplodeKeepPolygons) {
        const CObjectPtr<CCadShape> clone(ToPolygon());
        target.Add(clone.Get());
        return 1 + ExplodeArrowsOnto(document, target, flags, *clone, GetVertexSpan());
    }
    // Cannot be null here, because the vertex count was tested above. The repeated first point in
    // it gives a closed polygon its closing line.
    const CObjectPtr<CVertexArray> outline(GetVertexArray());
    return ExplodeIntoLines(document, target, flags, PointsOf(*outline));
}

std::span<const CFloatPoint> CPolygonShape::GetOutline() const {
    return GetVertexSpan();
}
