/*
 * Builds circles from clicks in two ways: centre then rim point, or three points on the rim. Each
 * tool's Step recomputes the pending circle from the current point and step count, so the shape
 * follows the pointer until a release completes it. A fixed radius option, scaled for the paper,
 * replaces the measured radius in both tools. The geometry sits in free functions that know
 * nothing of the tools.
 */
#include "tools/CircleTool.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/ViewProxy.h"
#include "shapes/CircleShape.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this (single-precision epsilon) the third point counts as on the chord itself.
constexpr double kSideTolerance = 1.1920929e-7;

CFloatPoint Midpoint(const CFloatPoint& a, const CFloatPoint& b) {
    return (a + b) * 0.5;
}

// The centre lies on the perpendicular bisector of p1 and p2, on the side where p3 is. For (0,0),
// (6,0) and radius 5 the offset is sqrt(25 - 9) = 4, so p3 = (3,1) gives the centre (3,4).
CCircleThrough CircleOfRadius(const CFloatPoint& p1, const CFloatPoint& p2, const CFloatPoint& p3,
                              double radius) {
    const CFloatPoint chord = p1 - p2;
    double offsetSquared = radius * radius - DotProduct(chord, chord) / 4;
    // A radius under half the chord cannot reach both points; the centre then lies one radius from
    // the chord's middle, which keeps the square root real.
    if (offsetSquared < 0)
        offsetSquared = radius * radius;
    const double length = chord.Length();
    // Two equal points give no direction: the diagonal one stands in, so that the circle
    // still passes through them.
    const CFloatPoint unit =
        length > 0 ? chord * (1 / length) : CFloatPoint{1, 1} * (1 / std::sqrt(2.0));
    const CFloatPoint scaled = unit * std::sqrt(offsetSquared);
    const CFloatPoint offset{-scaled.y, scaled.x};
    const CFloatPoint middle = Midpoint(p1, p2);
    // While p3 still equals p2 the product is zero but for rounding; the tolerance keeps such
    // noise from flipping the side.
    const bool otherSide = DotProduct(p3 - middle, offset) < -kSideTolerance;
    return {otherSide ? middle - offset : middle + offset, radius};
}

double SquaredLength(const CFloatPoint& p) {
    return DotProduct(p, p);
}

} // namespace

double DirectionDegrees(const CFloatPoint& from, const CFloatPoint& to) {
    const CFloatPoint d = to - from;
    return NormalizeAngle(RadToDeg(std::atan2(d.y, d.x)));
}

CCircleThrough CircleThroughPoints(const CFloatPoint& p1, const CFloatPoint& p2,
                                   const CFloatPoint& p3, std::optional<double> fixedRadius) {
    if (fixedRadius)
        return CircleOfRadius(p1, p2, p3, *fixedRadius);
    const double d = 2 * (p2.x * (p3.y - p1.y) + p1.x * (p2.y - p3.y) + p3.x * (p1.y - p2.y));
    CFloatPoint centre = Midpoint(p1, p2);
    // d is zero when the points are collinear or two coincide; the circle then has p1p2 as its
    // diameter. Otherwise (0,0), (2,0), (0,2) give d = 8 and centre (1,1).
    if (!FloatEq(d, 0)) {
        const double s1 = SquaredLength(p1), s2 = SquaredLength(p2), s3 = SquaredLength(p3);
        centre.x = (s3 * (p1.y - p2.y) + s2 * (p3.y - p1.y) + s1 * (p2.y - p3.y)) / d;
        centre.y = -(s3 * (p1.x - p2.x) + s2 * (p3.x - p1.x) + s1 * (p2.x - p3.x)) / d;
    }
    return {centre, (p1 - centre).Length()};
}

// Later points are filled too, so the circle is defined before all clicks are made; earlier clicks
// stay as they were.
void CThreeClicks::Take(int step, const CFloatPoint& point) {
    for (size_t i = size_t(std::max(step, 0)); i < points.size(); ++i)
        points[i] = point;
}

int AddNewCircle(CCadTool& tool, CCadDocument* document) {
    const CObjectPtr<CCadShape> circle(new CCircleShape);
    return tool.AddNewShape(document, circle.Get(), 1);
}

std::optional<double> FixedLength(const CFixedValue& field, CCadDocument* document) {
    if (!field.fixed)
        return std::nullopt;
    return field.value * PaperScaleFactorOf(document);
}

CCircleTool::CCircleTool() : CFixedValueTool(ID_TOOL_CIRCLE) {
    SetOptionFields(m_fields, {});
    AddFixedValueOption("RADIUS", m_fields[0]);
}

int CCircleTool::CreateShape(CCadDocument* document) {
    return AddNewCircle(*this, document);
}

int CCircleTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCircleShape* circle = PendingShapeAs<CCircleShape>(*this);
    if (!circle)
        return 0;
    if (GetStepCount() == 0) {
        circle->SetCenterPoint(point);
        circle->SetRadius(0);
        circle->SetFlatness(1);
        circle->SetAngle(0);
    }
    // With a fixed radius the centre alone defines the circle, so the release at step 0 already
    // returns 1.
    if (const std::optional<double> radius = FixedLength(m_fields[0], proxy.GetDocument())) {
        circle->SetRadius(*radius);
        return phase == STEP_RELEASE ? 1 : 0;
    }
    if (GetStepCount() != 1)
        return 0;
    circle->SetRadius((point - circle->GetCenterPoint()).Length());
    return phase == STEP_RELEASE ? 1 : 0;
}

C3PCircleTool::C3PCircleTool() : CFixedValueTool(ID_TOOL_3P_CIRCLE) {
    SetOptionFields(m_fields, {});
    AddFixedValueOption("RADIUS", m_fields[0]);
}

int C3PCircleTool::CreateShape(CCadDocument* document) {
    return AddNewCircle(*this, document);
}

int C3PCircleTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCircleShape* circle = PendingShapeAs<CCircleShape>(*this);
    if (!circle)
        return 0;
    m_clicks.Take(GetStepCount(), point);
    const auto& [p1, p2, p3] = m_clicks.points;
    const CCircleThrough through =
        CircleThroughPoints(p1, p2, p3, FixedLength(m_fields[0], proxy.GetDocument()));
    circle->SetCenterPoint(through.centre);
    circle->SetRadius(through.radius);
    circle->SetFlatness(1);
    circle->SetAngle(0);
    // Even with a fixed radius the third click is needed, since it chooses the side.
    return GetStepCount() == 2 && phase == STEP_RELEASE ? 1 : 0;
}
