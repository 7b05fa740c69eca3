#pragma once
// The closed circle or ellipse. One class serves both: an ellipse is a circle whose flatness
// (the ratio of its second semi-axis to its radius) is not 1, turned by an angle. The point of
// parameter t is (R cos t, R F sin t) in the ellipse's own frame, turned by the angle and moved
// to the centre.
//
// The arc shape holds the same ellipse fields; what both need of the ellipse (points, the
// polygon conversion's vertex count, the radial projection, the image under a scaling, the
// axis handles, and its keys in the text form) is shared through the functions declared here.

#include "core/FloatPoint.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeAttributeHolders.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CLineShape;

// The ellipse's own frame on paper, its angle's cosine and sine worked out once for all the
// points of an outline; it places them exactly as EllipsePoint and EllipseFrameToPaper do.
class EllipsePlacement {
public:
    explicit EllipsePlacement(const EllipseRecord& ellipse);
    CFloatPoint ToPaper(const CFloatPoint& own) const;
    // The point of parameter t (radians).
    CFloatPoint PointAt(double t) const;

private:
    const EllipseRecord& m_ellipse;
    double m_cosine;
    double m_sine;
};

// The point of parameter t (radians).
CFloatPoint EllipsePoint(const EllipseRecord& ellipse, double t);
// A point given in the ellipse's own frame (already flattened), turned and moved to paper.
CFloatPoint EllipseFrameToPaper(const EllipseRecord& ellipse, const CFloatPoint& own);
// The larger semi-axis: |R|, times F when F > 1.
double EllipseMajorRadius(const EllipseRecord& ellipse);
// How many vertices the conversion into a polygon uses: 8, or 2 pi a / "PolyLength" when the
// option "PolyLengthFlag" is set and that is more (a the larger semi-axis), but at most
// kMaxEllipsePolygonVertices.
int EllipsePolygonVertexCount(const EllipseRecord& ellipse);
// Bounds the polygon of a huge ellipse converted with a tiny "PolyLength".
inline constexpr int kMaxEllipsePolygonVertices = 65536;
// Where the ray from the centre through from meets the outline: kSnapOnOutline with point set,
// or 0 when from is the centre. For an ellipse this is not the nearest point.
uint32_t EllipseRadialPoint(const EllipseRecord& ellipse, const CFloatPoint& from,
                            CFloatPoint& point);
// Whether every field is finite.
bool IsFiniteEllipse(const EllipseRecord& ellipse);
// The ellipse's keys of the text form: P0 and RADIUS divided by the paper-scale factor, FLAT
// unless 1 and ANGLE unless 0.
void WriteEllipseParams(CCadDocument* document, plat::Archive& archive,
                        const EllipseRecord& ellipse);
// Reads the value of the lexer's current key into the ellipse when it is one of the ellipse's:
// P0 and RADIUS multiplied by the paper-scale factor, FLAT kept as its absolute value, ANGLE.
// False, reading nothing, for another key. A length that becomes non-finite is malformed.
bool ReadEllipseParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                      EllipseRecord& ellipse);
// Where point-edit handle axisHandle of DragEllipseAxis lies.
CFloatPoint EllipseAxisHandle(const EllipseRecord& ellipse, int axisHandle);
// Drags one of the four axis ends (0, 1 on the own x axis; 2, 3 on the own y axis) to point.
// On the x axis the radius follows; the flatness keeps the other semi-axis unless aspect
// keeps the proportions. On the y axis the flatness follows, or with aspect the radius. A
// drag onto the other axis, or of a degenerate ellipse, changes nothing.
void DragEllipseAxis(EllipseRecord& ellipse, int axisHandle, const CFloatPoint& point,
                     AspectMode aspect);
// The image under a scaling (sx, sy) of an ellipse of flatness F turned by angle (radians),
// when the image is neither near-axis case: the factor its radius is multiplied by (signed),
// its flatness (at most 1) and the direction of its major axis (radians).
struct ScaledEllipseForm {
    double radiusFactor;
    double flatness;
    double angle;
};
// The direction of the major axis: within (-90, 90) degrees, or anywhere in the full turn with
// the sign of the radius factor telling which end the own x axis points to.
enum class ScaledAngleRange { HalfTurn, FullTurn };
// The caller handles the near-axis cases: the closed form divides by the sine and the cosine
// of the angle and by 1 - F squared. A flat ellipse (F = 0) maps onto the scaled segment.
// Nothing when there is no finite answer (a circle).
std::optional<ScaledEllipseForm> ScaleEllipseForm(double flatness, double angle, double sx,
                                                  double sy, ScaledAngleRange range);
class CCircleShape : public CFaceFilledShape<CCadShape> {
public:
    // Centre (0, 0), radius 0, flatness 1, angle 0, no face colour.
    CCircleShape() = default;

    // Each setter invalidates the cached extent.
    void SetCenterPoint(const CFloatPoint& centre);
    void SetRadius(double radius);
    // A negative flatness describes the same ellipse as its absolute value, which is kept.
    void SetFlatness(double flatness);
    // Degrees.
    void SetAngle(double angle);

    const CFloatPoint& GetCenterPoint() const { return m_ellipse.centre; }
    double GetRadius() const { return m_ellipse.radius; }
    double GetFlatness() const { return m_ellipse.flatness; }
    // Degrees. GetAngle(document, angle) stays the shape base's query (no direction).
    using CCadShape::GetAngle;
    double GetAngle() const { return m_ellipse.angle; }
    const EllipseRecord& GetEllipse() const { return m_ellipse; }

    // Replaces points with the drawing polygon (not closed by a repeated point): 8, 16, 32 or
    // 64 points of the shared sine and cosine tables, as many as the size on proxy's device
    // needs; none for a radius of 0.
    virtual void BuildDrawPoints(CViewProxy& proxy, plat::Dc& dc,
                                 std::vector<CFloatPoint>& points) const;
    // A new vertex array (unreferenced) of count + 1 points: the points of t = 2 pi i / count
    // and the first again. A count below 1 counts as 1.
    virtual CVertexArray* CreateVertexArray(int count) const;

    // "CIRCLE", 1025.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // 40 bytes: the EllipseRecord.
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Copies at most min(size, 40) bytes over the current block; a block that would then hold
    // a value that is not finite is refused with 0, changing nothing. A negative flatness is
    // kept as its absolute value.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The ellipse, the line attributes and the face colour (shared).
    CCadObject* Clone() const override;

    // P0 and RADIUS divided by the paper-scale factor; FLAT unless 1 and ANGLE unless 0.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // P0, RADIUS (multiplied by the paper-scale factor), FLAT, ANGLE. A length that becomes
    // non-finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // 0 unless the radius is above 0 by more than the tolerance.
    int IsValid() const override;
    // kMeasureLength: the circumference (of the inscribed 64-gon for an ellipse); kMeasureArea:
    // the area. Another kind answers 0 and leaves value alone.
    int Measure(int kind, double& value) const override;
    // A closed polygon of EllipsePolygonVertexCount vertices.
    CCadShape* ToPolygon() const override;
    // The 8-gon, closed: 9 points.
    CVertexArray* GetVertexArray() const override;
    // A clone, an unrotated clone, a polygon or 8 lines, as the kExplode flags choose; the
    // face colour does not pass into lines. Answers the number of shapes appended.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    void GetCenter(CFloatPoint& center) const override;
    // The exact extent of the turned ellipse.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The centre (kSnapCenter), then the axis ends (kSnapMidPoint) at (R, 0), (0, RF), (-R, 0),
    // (0, -RF) of the own frame.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The radial projection of from onto the outline (EllipseRadialPoint).
    uint32_t GetPerpPoint(CCadDocument* document, const CFloatPoint& from, CFloatPoint& point,
                          int queryFlags) const override;
    // In the tools' point-edit mode the four axis ends, (R, 0), (-R, 0), (0, RF), (0, -RF);
    // otherwise the base's eight box handles.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // The outline in grey; 1.
    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // The fill, then the outline when its colour shows on dc; 1.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;
    // Without a face colour, whose fills may build shared patterns.
    bool DrawsSideBySide() const override { return HasDrawRect() && !HasFaceColor(); }

    void Move(const CFloatPoint& offset) override;
    // The exact image of the ellipse, normalised to a flatness of at most 1 where the axes are
    // turned; a circle ends with angle 0. A factor of 0 changes nothing.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    // A circle keeps its angle; an ellipse's angle turns with it, kept in [0, 360).
    void Rotate(const CFloatPoint& centre, double angle) override;

private:
    void DrawOutline(CViewProxy& proxy, plat::Dc& dc, std::span<const CFloatPoint> points,
                     int styleIndex, int colorValue) const;
    int ExplodeIntoShape(CShapeArray& target, CCadShape* shape) const;

    EllipseRecord m_ellipse;
};
