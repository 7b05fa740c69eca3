#pragma once
// The circular or elliptic arc, and with the fan flag the sector closed through the centre.
// Its ellipse is the circle shape's (EllipseRecord); the arc runs counter-clockwise from the
// start parameter to the end parameter. The parameters are those of the ellipse, not polar
// angles: the point of t is (R cos t, R F sin t) in the own frame. Both are normalised to
// [0, 360) where they are used, the end raised by whole turns until it is not below the start,
// so equal values sweep nothing. An arc may carry an arrowhead at either end.

#include "core/FloatPoint.h"
#include "shapes/CircleShape.h"
#include "shapes/ShapeAttributeHolders.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CCircleArcShape : public CFaceFilledShape<CArrowheadShape> {
public:
    // The arrowhead size of a new arc at both ends, paper mm.
    static constexpr double kDefaultArrowSize = 3.0;

    // Centre (0, 0), radius 0, flatness 1, angle 0, start 0, end 360, open, no face colour,
    // no arrowheads.
    CCircleArcShape() : CFaceFilledShape(kDefaultArrowSize) {}

    // Each setter invalidates the cached extent. Angles in degrees.
    void SetCenterPoint(const CFloatPoint& centre);
    void SetRadius(double radius);
    // A negative flatness describes the same ellipse as its absolute value, which is kept.
    void SetFlatness(double flatness);
    void SetAngle(double angle);
    void SetStartAngle(double start);
    void SetEndAngle(double end);
    void SetFlag(int flag);

    const CFloatPoint& GetCenterPoint() const { return m_arc.ellipse.centre; }
    double GetRadius() const { return m_arc.ellipse.radius; }
    double GetFlatness() const { return m_arc.ellipse.flatness; }
    // Degrees. GetAngle(document, angle) stays the shape base's query (no direction).
    using CCadShape::GetAngle;
    double GetAngle() const { return m_arc.ellipse.angle; }
    double GetStartAngle() const { return m_arc.start; }
    double GetEndAngle() const { return m_arc.end; }
    int GetFlag() const { return m_arc.flag; }
    bool IsFan() const { return m_arc.flag == kArcFlagFan; }
    const ArcShapeData& GetArc() const { return m_arc; }

    // Replaces points with the drawing polyline: the start point, points at a step fine
    // enough for the size on proxy's device, the end point, and for a fan the centre. None
    // for a radius of 0.
    virtual void BuildDrawPoints(CViewProxy& proxy, plat::Dc& dc,
                                 std::vector<CFloatPoint>& points) const;
    // A new vertex array (unreferenced): the start point, the points at steps of 2 pi / count
    // below the end, the middle parameter when the sweep is shorter than one step, the end
    // point, and for a fan the centre and the start point again. A count below 1 counts as 1.
    virtual CVertexArray* CreateVertexArray(int count) const;

    // "ARC", 1026.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The ArcShapeData.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Copies at most the block over the current one; a block that would then hold
    // a real that is not finite is refused with 0, changing nothing. A negative flatness is
    // kept as its absolute value.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The arc, the line attributes, the face colour (shared) and the arrowheads.
    CCadObject* Clone() const override;

    // P0 and RADIUS divided by the paper-scale factor, FLAT unless 1, ANGLE unless 0, then
    // START, END and FLAG always.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // 0 for a radius not above 0 and for a sweep of nothing or a whole turn.
    int IsValid() const override;
    // kMeasureLength: the length of the arc (of its chords at pi / 32 for an elliptic arc),
    // and a fan's two radii. kMeasureArea: a fan's area; an open arc answers 0 and leaves
    // value alone, as does another kind.
    int Measure(int kind, double& value) const override;
    // A polygon of the points of CreateVertexArray(EllipsePolygonVertexCount): a fan closed,
    // without the repeated start point; an open arc open, with its arrowheads.
    CCadShape* ToPolygon() const override;
    // CreateVertexArray(8).
    CVertexArray* GetVertexArray() const override;
    // A clone, an unrotated clone, a polygon or lines along GetVertexArray, as the kExplode
    // flags choose; then the arrowheads on the result (on the end lines). Answers the shapes
    // appended.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    void GetCenter(CFloatPoint& center) const override;

    // The box of the points of GetVertexArray and of the points of the sweep where the
    // outline is furthest out: the exact extent.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The centre (kSnapCenter), the start and end points (kSnapEndPoint) and the point half
    // way along the sweep (kSnapMidPoint).
    int GetSnapCount(CCadDocument* document) const override;
    // The centre is a snap point outside the arc's own rectangles.
    CFloatRect GetSearchRect(CCadDocument* document) const override;
    // As the base, except that the box tested against searchRect includes the centre.
    double FindSnapPoint(CViewProxy& proxy, CSnapPoint& best, const CFloatPoint& from,
                         const CFloatRect& searchRect, uint32_t kindMask,
                         double bestDistance) override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The radial projection of from onto the whole ellipse; the sweep is not tested.
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    // In the tools' point-edit mode the start point, the end point and the four axis ends
    // (R, 0), (-R, 0), (0, RF), (0, -RF); otherwise the base's eight box handles.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Dragging the start or end handle sets that parameter to the one of the outline point on
    // the ray from the centre through the point, so the end lands under the pointer; on a
    // flat arc (flatness 0) the axis end on the pointer's side. The axis handles drag as the
    // circle's. An arc of radius 0 is not dragged.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // Outline and arrowheads in grey; 1.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    // The outline without arrowheads.
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // The fill, then outline and arrowheads when the line colour shows on dc; 1.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;
    // Without a face colour or arrowheads.
    bool DrawsSideBySide() const override {
        return HasDrawRect() && !HasFaceColor() && !HasArrowheads();
    }

    void Move(const CFloatPoint& offset) override;
    // The exact image of the arc; a reflection in one axis exchanges start and end, so the
    // arc stays counter-clockwise. A flat arc (flatness 0) keeps its parameters, which every
    // scaling keeps along its axis. A factor of 0 changes nothing.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    // The sweep keeps its counter-clockwise sense.
    void Mirror(const CFloatPoint& axis, int flags) override;
    // The angle turns with the arc, kept in [0, 360), for circular arcs too.
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    void DrawOutline(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                     int styleIndex, int colorValue) const;
    void DrawArrowheads(CViewProxy& proxy, plat::Dc& dc, int colorValue) const;
    CFloatPoint ParameterPoint(double degrees) const;
    CCircleArcShape* MakeUnrotatedClone(int flags) const;
    int ExplodeIntoLines(CCadDocument* document, CShapeArray& target, int flags);

    ArcShapeData m_arc;
};
