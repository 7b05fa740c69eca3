/*
 * Shapes ellipses as circle shapes, whose flatness is the vertical radius divided by the radius,
 * from pointer positions and numbers held fixed on the option bar. CreateShape adds the circle
 * that Step then finds pending, and each Step call picks what to set by the step count. Step
 * returns 1 only on a release that settles the last open value. The two centred tools move the
 * step count past fixed values, while the two-corner tool works from its clicks alone.
 */
#include "tools/EllipseTool.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/ViewProxy.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"

#include <cmath>

// Only the vertical distance counts: with a radius of 100, a point 30 above or 30 below the centre
// gives 0.3 whatever its x. The test for 0 guards the division.
double FlatnessTowards(const CFloatPoint& centre, double radius, const CFloatPoint& point) {
    return FloatEq(radius, 0) ? 1.0 : std::fabs(point.y - centre.y) / radius;
}

// The argument is not used: the base gets the shape's own centre instead, so a click that sets a
// radius does not move the base point.
void CCentredTool::SetBasePoint(const CFloatPoint& point) {
    if (const auto* circle = PendingShapeAs<CCircleShape>(*this))
        CFixedValueTool::SetBasePoint(circle->GetCenterPoint());
    else if (const auto* arc = PendingShapeAs<CCircleArcShape>(*this))
        CFixedValueTool::SetBasePoint(arc->GetCenterPoint());
}

CEllipseTool::CEllipseTool() : CCentredTool(ID_TOOL_ELLIPSE) {
    SetOptionFields(m_fields, {});
    AddFixedValueOption("RX", m_fields[kRx]);
    AddFixedValueOption("RY", m_fields[kRy]);
}

int CEllipseTool::CreateShape(CCadDocument* document) {
    return AddNewCircle(*this, document);
}

int CEllipseTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCircleShape* ellipse = PendingShapeAs<CCircleShape>(*this);
    if (!ellipse)
        return 0;
    CCadDocument* document = proxy.GetDocument();
    const std::optional<double> rx = FixedLength(m_fields[kRx], document);
    const std::optional<double> ry = FixedLength(m_fields[kRy], document);
    if (GetStepCount() == 0) {
        ellipse->SetCenterPoint(point);
        ellipse->SetRadius(0);
        ellipse->SetAngle(0);
    }
    // Has to follow the reset of the first step, which would otherwise put a fixed radius back to
    // 0.
    if (rx)
        ellipse->SetRadius(*rx);
    // With RX fixed, the second click already belongs to the vertical radius, so the count moves
    // to 2 and the flatness branch below sees it in this same call.
    if (GetStepCount() == 1) {
        if (rx)
            SetStepCount(2);
        else
            ellipse->SetRadius((point - ellipse->GetCenterPoint()).Length());
    }
    const double radius = ellipse->GetRadius();
    // Needs the radius settled above, since the flatness is relative to it: RX 100 and RY 50 give
    // 0.5.
    if (ry)
        ellipse->SetFlatness(FloatEq(radius, 0) ? 1.0 : *ry / radius);
    else if (GetStepCount() == 2)
        ellipse->SetFlatness(FlatnessTowards(ellipse->GetCenterPoint(), radius, point));
    else
        ellipse->SetFlatness(1);
    const int step = GetStepCount();
    const bool finished = step == 2 || (step == 1 && ry) || (step == 0 && rx && ry);
    return phase == STEP_RELEASE && finished ? 1 : 0;
}

C2PEllipseTool::C2PEllipseTool() : CCadTool(ID_TOOL_2P_ELLIPSE) {}

int C2PEllipseTool::CreateShape(CCadDocument* document) {
    return AddNewCircle(*this, document);
}

int C2PEllipseTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags,
                         int phase) {
    CCircleShape* ellipse = PendingShapeAs<CCircleShape>(*this);
    if (!ellipse)
        return 0;
    if (GetStepCount() == 0) {
        // Kept apart from the shape, because the centre moves to the middle of the box on later
        // calls.
        m_first = point;
        ellipse->SetCenterPoint(point);
        ellipse->SetRadius(0);
        ellipse->SetFlatness(1);
        ellipse->SetAngle(0);
        return 0;
    }
    // Corners (0, 0) and (200, 100) give centre (100, 50), radius 100 and flatness 0.5. The
    // absolute values let the corners come in any order.
    const double radius = std::fabs(point.x - m_first.x) / 2;
    const double halfHeight = std::fabs(point.y - m_first.y) / 2;
    ellipse->SetCenterPoint((m_first + point) * 0.5);
    ellipse->SetRadius(radius);
    ellipse->SetFlatness(FloatEq(radius, 0) ? 0.0 : halfHeight / radius);
    return GetStepCount() == 1 && phase == STEP_RELEASE ? 1 : 0;
}

CAngleEllipseTool::CAngleEllipseTool() : CCentredTool(ID_TOOL_ANGLE_ELLIPSE) {
    SetOptionFields(m_fields, {});
    AddFixedValueOption("RADIUS", m_fields[kRadius]);
    AddFixedValueOption("FLAT", m_fields[kFlat]);
    AddFixedValueOption("ANGLE", m_fields[kTilt]);
}

int CAngleEllipseTool::CreateShape(CCadDocument* document) {
    return AddNewCircle(*this, document);
}

int CAngleEllipseTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags,
                            int phase) {
    CCircleShape* ellipse = PendingShapeAs<CCircleShape>(*this);
    if (!ellipse)
        return 0;
    const std::optional<double> radius = FixedLength(m_fields[kRadius], proxy.GetDocument());
    const bool flatFixed = m_fields[kFlat].fixed != 0;
    const bool tiltFixed = m_fields[kTilt].fixed != 0;
    if (radius)
        ellipse->SetRadius(*radius);
    if (flatFixed)
        ellipse->SetFlatness(m_fields[kFlat].value / 100);
    if (tiltFixed)
        ellipse->SetAngle(m_fields[kTilt].value);
    const CFloatPoint& centre = ellipse->GetCenterPoint();
    if (GetStepCount() == 0)
        ellipse->SetCenterPoint(point);
    // These are separate tests and not a chain, so one call can pass over several fixed values:
    // with radius and flatness fixed, the count goes from 1 to 2 to 3 and the same click sets the
    // tilt.
    if (GetStepCount() == 1) {
        if (radius)
            SetStepCount(2);
        else
            ellipse->SetRadius((point - centre).Length());
    }
    if (GetStepCount() == 2) {
        if (flatFixed)
            SetStepCount(3);
        else
            ellipse->SetFlatness(FlatnessTowards(centre, ellipse->GetRadius(), point));
    }
    if (GetStepCount() == 3 && !tiltFixed) {
        ellipse->SetAngle(DirectionDegrees(centre, point));
        SetGuide(centre, point, 0);
        ShowGuide(1);
    }
    const int step = GetStepCount();
    // A step is the last one when all values after it are fixed. With only the flatness free, the
    // second click moves the count from 1 to 2 and finishes there.
    const bool finished = step == 3 || (step == 2 && tiltFixed) ||
                          (step == 1 && tiltFixed && flatFixed) ||
                          (step == 0 && radius && tiltFixed && flatFixed);
    if (phase != STEP_RELEASE || !finished)
        return 0;
    ShowGuide(0);
    return 1;
}
