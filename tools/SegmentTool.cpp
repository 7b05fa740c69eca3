/*
 * Keeps the segment being drawn within the length and angle fixed on the option bar. Derived tools
 * supply the two ends through GetSegment; ConstrainPoint then corrects the pointer position, and
 * GetSnapShape offers the curve on which the moving end may still travel. The parallel and
 * perpendicular commands read a direction from the last snap and store it as the fixed angle,
 * which both of these use from then on.
 */
#include "tools/SegmentTool.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"

#include <cmath>

namespace {

CFloatPoint Direction(double degrees) {
    const double radians = DegToRad(degrees);
    return {std::cos(radians), std::sin(radians)};
}

} // namespace

CSegmentTool::CSegmentTool(int commandId) : CCadTool(commandId) {
    AddValueOption("LENGTH", IDC_SEGMENT_LENGTH, IDC_SEGMENT_LENGTH_CHECK, kPlainValueKind, 1,
                   kWithHistory);
    AddValueOption("ANGLE", IDC_SEGMENT_ANGLE, IDC_SEGMENT_ANGLE_CHECK, kPlainValueKind, 1,
                   kWithHistory);
}

int CSegmentTool::IsValidValue(int controlId, OptionValue* values, int count) {
    return IsValidFixedValue(m_fields, controlId, values, count);
}

int CSegmentTool::SetValue(int controlId, OptionValue* values, int count) {
    return SetFixedValue(m_fields, controlId, values, count);
}

int CSegmentTool::GetValue(int controlId, OptionValue* values, int count) {
    return GetFixedValue(m_fields, controlId, values, count);
}

void CSegmentTool::SetInt(int controlId, int value) {
    SetFixedFlag(m_fields, controlId, value);
}

int CSegmentTool::GetInt(int controlId, int* value) {
    return GetFixedFlag(m_fields, controlId, value);
}

bool CSegmentTool::IsHorizontalVertical(unsigned keyFlags) const {
    return (keyFlags & MK_SHIFT) != 0;
}

// The step count is tested first because a shape can be pending before a completed step has given
// the segment its fixed end.
bool CSegmentTool::GetDrawnSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const {
    return GetStepCount() > 0 && !IsPendingEmpty() && GetSegment(fixedEnd, movingEnd);
}

CObjectPtr<CCadShape> CSegmentTool::GetSnapShape(CCadDocument* document) {
    CFloatPoint fixedEnd;
    CFloatPoint movingEnd;
    // With both values fixed there is no freedom left to follow, and with neither fixed there is
    // no single curve, so both cases give no guide.
    if (!GetDrawnSegment(fixedEnd, movingEnd) || IsLengthFixed() == IsAngleFixed())
        return {};
    if (IsLengthFixed()) {
        CObjectPtr<CCircleShape> circle(new CCircleShape);
        circle->SetCenterPoint(fixedEnd);
        // Scaled as in ConstrainPoint, so that the guide circle passes through the points the
        // constraint allows.
        circle->SetRadius(GetLength() * PaperScaleFactorOf(document));
        circle->SetFlatness(1.0);
        circle->SetAngle(0);
        return CObjectPtr<CCadShape>(circle.Get());
    }
    CObjectPtr<CLineShape> line(new CLineShape);
    line->SetPoint(0, fixedEnd);
    // From (1, 1) with the moving end at (4, 3), the guide runs to (7, 5), so it reaches beyond
    // the moving end.
    line->SetPoint(1, fixedEnd + (movingEnd - fixedEnd) * 2.0);
    return CObjectPtr<CCadShape>(line.Get());
}

// Each stage works on the result of the one before, so a fixed angle overrides the horizontal or
// vertical hold. With base (0, 0), angle 90, length 10 and a paper scale factor of 1, the point
// (3, 4) becomes (0, 4) and then (0, 10); (3, -4) ends at (0, -10), because the angle fixes a line
// and not a ray.
void CSegmentTool::ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) {
    CFloatPoint base;
    CFloatPoint movingEnd;
    if (!GetDrawnSegment(base, movingEnd))
        return;
    if (IsHorizontalVertical(keyFlags)) {
        if (std::fabs(point.y - base.y) < std::fabs(point.x - base.x))
            point.y = base.y;
        else
            point.x = base.x;
    }
    if (IsAngleFixed()) {
        const CFloatPoint along = Direction(GetAngleDegrees());
        const CFloatPoint across = Direction(GetAngleDegrees() + 90);
        CrossLinePoint(base, base + along, point, point + across, point);
    }
    if (IsLengthFixed()) {
        const CFloatPoint offset = point - base;
        const double distance = offset.Length();
        // A point on the base has no direction to stretch along, and the division would be by
        // zero; it stays where it is.
        if (!FloatEq(distance, 0))
            point =
                base + offset * (GetLength() * PaperScaleFactorOf(proxy.GetDocument()) / distance);
    }
}

int CSegmentTool::CanTakeDirection(DirectionQuery query) {
    const CSnapPoint& snap = GetSnapPoint();
    // One answering shape is enough, and either pointer may be null.
    for (CCadShape* shape : {snap.shape.Get(), snap.secondShape.Get()}) {
        double angle = 0;
        if (shape && (shape->*query)(GetCommandDocument(), angle))
            return 1;
    }
    return 0;
}

void CSegmentTool::TakeDirection(CCadDocument* document, DirectionQuery query) {
    if (!CanTakeDirection(query))
        return;
    // The loop runs on its own copy, so it does not depend on the tool's snap point staying
    // unchanged during RefreshOptions.
    const CSnapPoint snap = GetSnapPoint();
    for (CCadShape* shape : {snap.shape.Get(), snap.secondShape.Get()}) {
        double angle = 0;
        if (!shape || !(shape->*query)(document, angle))
            continue;
        // The shape answers in radians but the field holds degrees: pi / 2 becomes 90 before it is
        // normalized.
        m_fields[kAngle].value = NormalizeAngle(RadToDeg(angle));
        m_fields[kAngle].fixed = 1;
        RefreshOptions(IDC_SEGMENT_ANGLE);
    }
}

int CSegmentTool::CanParallel() {
    return CanTakeDirection(&CCadShape::GetAngle);
}

void CSegmentTool::DoParallel(CCadDocument* document) {
    TakeDirection(document, &CCadShape::GetAngle);
}

int CSegmentTool::CanPerpendicular() {
    return CanTakeDirection(&CCadShape::GetNormalAngle);
}

void CSegmentTool::DoPerpendicular(CCadDocument* document) {
    TakeDirection(document, &CCadShape::GetNormalAngle);
}
