#pragma once
// The straight line segment: two end points in paper mm and an arrowhead kind and size at
// either end. It is the shape most others decompose into, so readers, tools and exploding
// shapes build it through SetPoint.
//
// Arrowheads are kept, copied, exploded, drawn and written with the line; its drawing
// rectangle covers their full reach and its hit test takes them in.

#include "core/FloatPoint.h"
#include "shapes/ShapeAttributeHolders.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CLineShape : public CArrowheadShape {
public:
    // The arrowhead size a new line has at both ends, paper mm.
    static constexpr double kDefaultArrowSize = 4.0;

    // Both end points (0, 0), no arrowheads.
    CLineShape() : CArrowheadShape(kDefaultArrowSize) {}

    // Index 0 sets the start point, 1 the end point; another index changes nothing.
    void SetPoint(int index, const CFloatPoint& point);

    // "LINE", 1024.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // 32 bytes: start x, start y, end x, end y as doubles.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The end points, the line attributes and the arrowheads.
    CCadObject* Clone() const override;

    // P0 and P1 in real lengths (CCadDocument::PaperToReal; unchanged without a document).
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // P0 or P1, multiplied by the paper-scale factor; a point that becomes non-finite is
    // malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // 0 when the end points coincide within the tolerance.
    int IsValid() const override;
    // Direction from start to end in [0, 2 pi); 0 for coinciding points.
    int GetAngle(CCadDocument* document, double& angle) const override;
    // GetAngle plus pi / 2, not brought back into [0, 2 pi).
    int GetNormalAngle(CCadDocument* document, double& angle) const override;
    // kMeasureLength: the length.
    int Measure(int kind, double& value) const override;
    // An open polygon through the two end points, with the line and arrowhead attributes.
    CCadShape* ToPolygon() const override;
    // The two end points.
    CVertexArray* GetVertexArray() const override;
    // A clone with its arrowheads converted (see CCadShape::ExplodeStartArrow); answers 1
    // plus the shapes the arrowheads became.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // The midpoint.
    void GetCenter(CFloatPoint& center) const override;

    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // Start and end (kSnapEndPoint), then the midpoint (kSnapMidPoint).
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The foot of the perpendicular from from on the line, written to point whenever the line
    // has a direction; kSnapOnOutline when it lies on the segment, ends included.
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    // The two end points.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Moves end index to point while the other stays. AspectMode::Keep keeps the line's
    // direction: the end moves only along the line. index never changes.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;
    // Within tolerance (mm) of the segment, its ends included, or of an arrowhead (on the
    // area it encloses or near its outline); never further along the line's extension.
    int HitTest(CViewProxy& proxy, const CFloatPoint& point, double tolerance) const override;

    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // 1 when drawn; 0 when the line colour does not show on dc.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;
    // Without arrowheads.
    bool DrawsSideBySide() const override { return HasDrawRect() && !HasArrowheads(); }

    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    // Draws the segment in a colour value, mapped for dc.
    void DrawLine(CViewProxy& proxy, plat::Dc& dc, int styleIndex, uint32_t colorValue) const;
    CFloatPoint Midpoint() const;

    // The data block, LineShapeData: start point, then end point. Kept as an array so that
    // the drawing and hit-test helpers take the two points as a polyline.
    std::array<CFloatPoint, 2> m_points;
};
static_assert(sizeof(std::array<CFloatPoint, 2>) == sizeof(LineShapeData));
static_assert(offsetof(LineShapeData, p1) == sizeof(CFloatPoint));
