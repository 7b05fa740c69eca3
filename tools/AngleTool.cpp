/*
 * Builds an angle dimension click by click on the shape that CreateShape puts in the pending list.
 * Step takes each pointer event, hands the point to PlaceLegs for the current step count, then
 * sets the text position and has the shape refresh its displayed text. The shape itself carries
 * the radius, legs and angles from one step to the next, and without a pending shape Step does
 * nothing.
 */
#include "tools/AngleTool.h"

#include "core/Geometry.h"
#include "core/ShapeCommands.h"
#include "core/ViewProxy.h"
#include "shapes/AngleShape.h"

namespace {

constexpr int kStepVertex = 0;
constexpr int kStepFirstLeg = 1;
constexpr int kStepSecondLeg = 2;
constexpr int kStepRadius = 3;
constexpr int kStepText = 4;

double DirectionDegrees(const CFloatPoint& v) {
    return RadToDeg(v.GetAngle());
}

// The leg keeps its inner end (radius - leg) while the arc moves to newRadius.
double KeepInnerEnd(double leg, double oldRadius, double newRadius) {
    // A leg of 5 on radius 20 has its inner end at 15, so an arc moved to radius 30 needs a leg of
    // 30 - 15 = 15.
    return newRadius - (oldRadius - leg);
}

} // namespace

CAngleTool::CAngleTool() : CFixedValueTool(ID_TOOL_ANGLE) {
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("ANGLE", m_fields[0]);
    AddCheckOption("CENTER", IDC_ANGLE_CENTER);
}

int CAngleTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CAngleShape> dimension(new CAngleShape);
    return AddNewShape(document, dimension.Get(), 1);
}

void CAngleTool::PlaceLegs(CAngleShape& shape, const CFloatPoint& point, int step) {
    const AngleShapeData& values = shape.GetValues();
    const CFloatPoint v = point - values.p0;
    const double length = v.Length();
    switch (step) {
    case kStepVertex:
        shape.SetCenterPoint(point);
        shape.SetRadius(0);
        shape.SetStartAngle(0);
        shape.SetEndAngle(360);
        break;
    case kStepFirstLeg:
        shape.SetRadius(length);
        shape.SetStartAngle(DirectionDegrees(v));
        shape.SetEndAngle(DirectionDegrees(v));
        break;
    case kStepSecondLeg:
        // Works from the radius left by the step before, so it stays ahead of SetRadius. Only leg
        // 0 is stretched here; leg 1 starts at this click and follows from the radius step on.
        shape.SetLeg(0, KeepInnerEnd(values.leg0, values.radius, length));
        shape.SetRadius(length);
        if (!IsAngleFixed())
            shape.SetEndAngle(DirectionDegrees(v));
        break;
    case kStepRadius: {
        const double leg0 = KeepInnerEnd(values.leg0, values.radius, length);
        const double leg1 = KeepInnerEnd(values.leg1, values.radius, length);
        shape.SetLeg(0, leg0);
        shape.SetLeg(1, leg1);
        shape.SetRadius(length);
        break;
    }
    default:
        break;
    }
    // Overrides the end angle the switch has set, after each step. The start is read again because
    // the switch may have changed it: start 30 with a fixed angle of 100 ends at 130.
    if (IsAngleFixed())
        shape.SetEndAngle(shape.GetValues().start + GetFixedAngle());
}

int CAngleTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    CAngleShape* shape = PendingDimension();
    if (!shape)
        return 0;
    const int step = GetStepCount();
    if (step == kStepFirstLeg || step == kStepSecondLeg) {
        ShowGuide(1);
        SetGuide(shape->GetValues().p0, point, 0);
    } else if (step >= kStepRadius) {
        ShowGuide(0);
    }
    PlaceLegs(*shape, point, step);
    // The middle of the arc, kept unless the text is free and its own step is reached.
    double fraction = 0.5;
    if (!IsTextCentred() && step == kStepText) {
        const AngleShapeData& values = shape->GetValues();
        fraction =
            CAngleShape::TextPosAt(values.start, values.end, DirectionDegrees(point - values.p0));
    }
    shape->SetTextPos(fraction);
    shape->DoCommand(proxy.GetDocument(), kCommandRefreshDisplayText, 0);
    // Centred text finishes on the release of the radius step; free text needs one more.
    const bool finished =
        phase == STEP_RELEASE && step >= kStepRadius && (step == kStepText || IsTextCentred());
    if (finished)
        ShowGuide(0);
    return finished ? 1 : 0;
}

void CAngleTool::SetBasePoint(const CFloatPoint& point) {
    if (const CAngleShape* shape = PendingDimension())
        CFixedValueTool::SetBasePoint(shape->GetValues().p0);
    else
        CFixedValueTool::SetBasePoint(point);
}

CAngleShape* CAngleTool::PendingDimension() const {
    return PendingShapeAs<CAngleShape>(*this);
}
