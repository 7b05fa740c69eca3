/*
 * Draws circular arcs, either from a centre with radius and angles or through three points. Each
 * tool's CreateShape makes an arc pending, and Step then reshapes it on each pointer event and
 * returns 1 on the release that completes it. The centre tool keeps its angle and width in members
 * between steps, because a value set in one step is combined with another later. The three-point
 * tool works the whole arc out again from its stored clicks.
 */
#include "tools/ArcTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/ViewProxy.h"
#include "shapes/CircleArcShape.h"

#include <cmath>

CCircleArcTool::CCircleArcTool() : CCentredTool(ID_TOOL_CIRCLE_ARC) {
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("RADIUS", m_fields[kRadius]);
    AddFixedValueOption("ANGLE", m_fields[kAngle]);
    AddFixedValueOption("ANGLEWIDTH", m_fields[kWidth]);
    AddCheckOption("CENTERBASE", IDC_ARC_CENTERBASE);
    AddCheckOption("FAN", IDC_ARC_FAN);
}

int CCircleArcTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCircleArcShape> arc(new CCircleArcShape);
    arc->SetRadius(0);
    arc->SetFlatness(1.0);
    arc->SetAngle(0);
    arc->SetStartAngle(0);
    arc->SetEndAngle(kNewArcEnd);
    m_angle = 0;
    m_width = 0;
    return AddNewShape(document, arc.Get(), 1);
}

void CCircleArcTool::SetSpan(CCircleArcShape& arc) const {
    // Angle 90 and width 40 give 90 to 130, or 70 to 110 when the angle is the middle. Without
    // CENTERBASE a width of -40 gives 50 to 90: the ends are swapped so that the start stays the
    // smaller.
    double start = m_angle;
    double end = m_angle + m_width;
    if (IsCenterBase()) {
        start = m_angle - m_width / 2;
        end = m_angle + m_width / 2;
    } else if (m_width < 0) {
        start = m_angle + m_width;
        end = m_angle;
    }
    arc.SetStartAngle(start);
    arc.SetEndAngle(end);
}

void CCircleArcTool::ShowGuideTo(const CFloatPoint& centre, const CFloatPoint& point) {
    SetGuide(centre, point, 0);
    ShowGuide(1);
}

int CCircleArcTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags,
                         int phase) {
    CCircleArcShape* arc = PendingShapeAs<CCircleArcShape>(*this);
    if (!arc)
        return 0;
    const std::optional<double> radius = FixedLength(m_fields[kRadius], proxy.GetDocument());
    const bool angleFixed = m_fields[kAngle].fixed != 0;
    const bool widthFixed = m_fields[kWidth].fixed != 0;
    if (radius)
        arc->SetRadius(*radius);
    if (widthFixed)
        m_width = m_fields[kWidth].value;
    if (angleFixed)
        m_angle = m_fields[kAngle].value;
    const CFloatPoint& centre = arc->GetCenterPoint();
    if (GetStepCount() == 0)
        arc->SetCenterPoint(point);
    // These step tests are separate ifs, not an else chain, so that one event can pass through the
    // steps of fixed values. With radius and angle fixed, an event at step 1 moves on to 2 and 3
    // and its point already sets the end angle.
    if (GetStepCount() == 1) {
        if (radius)
            SetStepCount(2);
        else
            arc->SetRadius((point - centre).Length());
    }
    if (GetStepCount() == 2) {
        if (angleFixed) {
            SetStepCount(3);
        } else {
            ShowGuideTo(centre, point);
            // Kept in the member because step 3 measures the span from it.
            m_angle = DirectionDegrees(centre, point);
            if (widthFixed)
                SetSpan(*arc);
        }
    }
    if (GetStepCount() == 3) {
        if (widthFixed) {
            SetSpan(*arc);
        } else {
            ShowGuideTo(centre, point);
            const double direction = DirectionDegrees(centre, point);
            // With CENTERBASE the pointer's direction is the whole width about the angle.
            const double half = direction / 2;
            // With the angle at 90 and the pointer at 60 degrees, CENTERBASE gives 60 to 120,
            // otherwise the arc runs from 90 to 60.
            arc->SetStartAngle(IsCenterBase() ? m_angle - half : m_angle);
            arc->SetEndAngle(IsCenterBase() ? m_angle + half : direction);
        }
    }
    // Covers steps 0 and 1, which the branches above do not give a span, so the arc shows its
    // final opening while centre and radius are placed.
    if (angleFixed && widthFixed)
        SetSpan(*arc);
    arc->SetFlag(IsFan() ? kArcFlagFan : 0);
    const int step = GetStepCount();
    // Finished at the first step after which no value is left to ask for. A fixed angle never
    // rests at step 2, as it has been moved on to 3 above.
    const bool finished = step == 3 || (step == 2 && widthFixed) ||
                          (step == 1 && angleFixed && widthFixed) ||
                          (step == 0 && radius && angleFixed && widthFixed);
    if (phase != STEP_RELEASE || !finished)
        return 0;
    ShowGuide(0);
    return 1;
}

C3PArcTool::C3PArcTool() : CFixedValueTool(ID_TOOL_3P_ARC) {
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("RADIUS", m_fields[0]);
    AddCheckOption("FAN", IDC_ARC_FAN);
}

int C3PArcTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCadShape> arc(new CCircleArcShape);
    return AddNewShape(document, arc.Get(), 1);
}

int C3PArcTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCircleArcShape* arc = PendingShapeAs<CCircleArcShape>(*this);
    if (!arc)
        return 0;
    m_clicks.Take(GetStepCount(), point);
    const auto& [p1, p2, p3] = m_clicks.points;
    const CCircleThrough through =
        CircleThroughPoints(p1, p2, p3, FixedLength(m_fields[0], proxy.GetDocument()));
    // Seen with the chord P2-P1 along +x, a third point below it means the arc runs the
    // other way round: counter-clockwise from P2 to P1.
    const CFloatPoint chord = p1 - p2;
    // Turns the chord onto +x, so that the sign of the turned y tells the side of the third point.
    // For P1 (10,0), P2 (0,0) and P3 (5,4) the turn is 0 and y is 4: the arc runs from P1 over the
    // top to P2. With P3 at (5,-4) y is -4 and the ends are swapped.
    const double turn = -std::atan2(chord.y, chord.x);
    const CFloatPoint toThird = p3 - p1;
    const double turnedY = toThird.x * std::sin(turn) + toThird.y * std::cos(turn);
    const double toStart = DirectionDegrees(through.centre, p1);
    const double toEnd = DirectionDegrees(through.centre, p2);
    const bool reversed = turnedY < 0;
    arc->SetCenterPoint(through.centre);
    arc->SetRadius(through.radius);
    arc->SetFlatness(1.0);
    arc->SetAngle(0);
    arc->SetStartAngle(reversed ? toEnd : toStart);
    arc->SetEndAngle(reversed ? toStart : toEnd);
    arc->SetFlag(IsFan() ? kArcFlagFan : 0);
    return GetStepCount() == 2 && phase == STEP_RELEASE ? 1 : 0;
}
