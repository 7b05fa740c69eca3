#pragma once
// Shapes defined by a list of vertices in paper mm, open or closed: the polygon (straight
// edges) and, through the same base, the spline (a smooth curve through the vertices).
//
// The vertices live in a vertex array object whose address the plain data block carries, so
// plug-ins read and build these shapes through the block and the vertex query codes. The
// array belongs to the shape; the address in the block is borrowed and stays valid while the
// shape keeps that array.
//
// An open shape may carry an arrowhead at its first and last point; a closed one may be
// filled with a face colour (an open one with a face colour is filled as if closed).

#include "core/FloatPoint.h"
#include "shapes/ShapeAttributeHolders.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

template <class T>
class CCadArray;

// What the polygon and the spline share: the vertices and LOOP, the fill, the arrowheads, the
// text form, the vertex queries, snapping to the vertices, point-edit handles, the drawing of
// an outline and the transforms. A concrete class says what its outline is.
class CVertexListShape : public CFaceFilledShape<CArrowheadShape> {
public:
    // The arrowhead size of a new shape at both ends, paper mm.
    static constexpr double kDefaultArrowSize = 4.0;

    ~CVertexListShape() override;
    CVertexListShape(const CVertexListShape&) = delete;
    CVertexListShape& operator=(const CVertexListShape&) = delete;

    int GetVertexCount() const;
    // 0 for an index outside the vertices.
    int GetVertex(int index, CFloatPoint& point) const;
    std::vector<CFloatPoint> GetVertices() const;
    int GetLoop() const { return m_block.loop; }
    bool IsClosed() const { return m_block.loop != 0; }

    // Each edit ends with the shape's outline brought up to date and InvalidateCache. An index
    // outside the vertices changes nothing.
    void SetLoop(int loop);
    void SetVertex(int index, const CFloatPoint& point);
    // Before vertex index; a negative index appends, one above the count changes nothing.
    void InsertVertex(int index, const CFloatPoint& point);
    void AddVertex(const CFloatPoint& point);
    void RemoveVertex(int index);
    void RemoveAllVertices();
    // Adopts the array itself (a counted reference, shared with the caller); null gives a new
    // empty array.
    void SetVertexArray(CVertexArray* vertices);

    // The vertex codes 2100-2106; others go to the shape base. Points that are not finite and
    // null data are refused with 0.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Reads at most min(size, block size) bytes over the block. When the whole address is
    // among them, the vertices become a copy of that array (empty for null), so later changes
    // to the caller's array do not reach the shape; the block keeps the shape's own address.
    // An address of anything but a point array, or a point array holding a point that is not
    // finite, is refused with 0 and nothing changes. Otherwise answers the block size.
    int SetData(int size, const void* data) override;

    // A VERTEX block of V points divided by the paper-scale factor when there are vertices,
    // then LOOP.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Brings what follows from the vertices and LOOP up to date once the block is read.
    void OnLoaded(CCadDocument* document) override;
    // The base's keys, then SA and EA only while the shape is open.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;

    // 1 when some two consecutive vertices differ (tolerant).
    int IsValid() const override;
    // kMeasureLength: the length of the outline, closing segment included when closed (0 with
    // fewer than two points; answer 1). kMeasureArea of a closed shape: the
    // area the outline encloses. Otherwise value 0, answer 0.
    int Measure(int kind, double& value) const override;
    // The mean of the vertices; (0, 0) without vertices.
    void GetCenter(CFloatPoint& center) const override;

    // The rectangle spanned by the outline; all zeros without points.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // Snap points of the vertices: each vertex (kSnapEndPoint), the midpoint of each edge
    // between consecutive vertices (kSnapMidPoint), and for a closed shape of three vertices
    // or more the midpoint of the closing edge and the mean of the vertices (kSnapCenter).
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The nearest foot of a perpendicular from from that lies on a segment of the outline.
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    // In point-edit mode one handle per vertex, else the base's box handles.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // The fill, then outline and arrowheads when the line colour shows on dc; 1 when anything
    // was drawn.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;
    // Without a face colour or drawn arrowheads: the outline is kept up to date as the
    // vertices change, so drawing only reads it.
    bool DrawsSideBySide() const override {
        return HasDrawRect() && !HasFaceColor() && (IsClosed() || !HasArrowheads());
    }
    // The outline alone in the display's grey.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;

    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;

protected:
    // A new empty array, LOOP 0.
    CVertexListShape();

    // The points the shape draws, hit-tests and measures, joined in order and closed back to
    // the first when the shape is closed.
    virtual std::span<const CFloatPoint> GetOutline() const = 0;
    // Called after every change of the vertices or of LOOP, before InvalidateCache.
    virtual void OnVerticesChanged() {}

    // The vertices, LOOP and the line, face and arrow attributes of source.
    void CopyVertexShape(const CVertexListShape& source);
    // The vertices held in their array object; the outline of the polygon.
    std::span<const CFloatPoint> GetVertexSpan() const;
    // Appends one line per consecutive pair of points with this shape's line attributes and
    // converts an open shape's arrowheads on the first and last line; answers the shapes
    // appended.
    int ExplodeIntoLines(CCadDocument* document, CShapeArray& target, int flags,
                         std::span<const CFloatPoint> points);
    // Converts an open shape's arrowheads on a shape that stands for it whole, at the ends of
    // points; answers the shapes appended.
    int ExplodeArrowsOnto(CCadDocument* document, CShapeArray& target, int flags, CCadShape& whole,
                          std::span<const CFloatPoint> points) const;
    // A new vertex array holding the points, then the first again when closeBack.
    static CVertexArray* MakeVertexArray(std::span<const CFloatPoint> points, bool closeBack);

private:
    void VerticesChanged();
    bool IsPointEditHandle(int index) const;
    template <class Transform>
    void TransformVertices(Transform transform);
    void DrawOutline(CViewProxy& proxy, plat::Dc& dc, int styleIndex, uint32_t colorValue) const;
    void DrawArrowheads(CViewProxy& proxy, plat::Dc& dc, uint32_t colorValue) const;

    VertexShapeData m_block;
    CObjectPtr<CVertexArray> m_vertices;
};

// The polygon and polyline shape: vertices joined by straight edges.
class CPolygonShape : public CVertexListShape {
public:
    CPolygonShape() = default;

    // "POLYGON", 1027.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The vertex codes and OBJPI_SET_CLOSED (param the new LOOP) and OBJPI_CLEAR_VERTICES.
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    // A new polygon, then SetData.
    CCadObject* CreateNew(int size, const void* data) const override;
    // The vertices (a copy), LOOP and the line, face and arrow attributes.
    CCadObject* Clone() const override;

    // A clone.
    CCadShape* ToPolygon() const override;
    // Null with fewer than two vertices; else the vertices, and the first again when closed.
    CVertexArray* GetVertexArray() const override;
    // Nothing with fewer than two vertices. With kExplodeKeepPolygons a clone, else one line
    // per edge; an open polygon's arrowheads are converted on the clone or the end lines.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;

protected:
    std::span<const CFloatPoint> GetOutline() const override;
};
