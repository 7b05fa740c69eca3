/*
 * Builds a linear dimension in the pending CSizeShape, one pointer event at a time. Step lets the
 * virtual PlaceDimension set ends, direction and legs for the current step count, then works out
 * the text position and text and refreshes the display. The aligned tool computes with a normal
 * vector, while the horizontal and vertical tools share PlaceOnAxis and ConstrainOnAxis and differ
 * just in the axis passed. While the second point is sought, GetSnapShape and ConstrainPoint apply
 * the fixed length and Shift. The shape itself carries the measured points from step to step, so
 * ends and legs must change together.
 */
#include "tools/SizeTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "shapes/CircleShape.h"
#include "shapes/SizeShape.h"
#include "shapes/TextShapeBase.h"
#include "tools/CircleTool.h"
#include "tools/FormatButtonBar.h"
#include "tools/ToolCommands.h"

#include <QString>

#include <cmath>

namespace {

// The steps of a dimension: the two measured points, the dimension line, the text.
constexpr int kStepFirstPoint = 0;
constexpr int kStepSecondPoint = 1;
constexpr int kStepLine = 2;
// Reached only while the text is not centred; otherwise the release of kStepLine already finishes.
constexpr int kStepText = 3;

// The axis a horizontal or vertical dimension measures along; "across" is the other
// coordinate, in which the extension lines run.
struct CMeasureAxis {
    bool vertical;

    double Along(const CFloatPoint& p) const { return vertical ? p.y : p.x; }
    double Across(const CFloatPoint& p) const { return vertical ? p.x : p.y; }
    // The inverse of Along and Across: Make(5, 2) is (5, 2) on the horizontal axis and (2, 5) on
    // the vertical one.
    CFloatPoint Make(double along, double across) const {
        return vertical ? CFloatPoint{across, along} : CFloatPoint{along, across};
    }
    // The direction of the extension lines.
    CFloatPoint LegDirection() const { return Make(0, 1); }
};

constexpr CMeasureAxis kHorizontal{false};
constexpr CMeasureAxis kVertical{true};

CFloatPoint PointOf(const CSizeShape& shape, int index) {
    CFloatPoint point;
    shape.GetPoint(point, index);
    return point;
}

// Both ends of the dimension line at point, no legs, extension lines along direction.
void StartAt(CSizeShape& shape, const CFloatPoint& point, const CFloatPoint& direction) {
    // With both ends on one point and no legs, the first measured point is the end itself, and a
    // later step can read it back from the shape.
    shape.SetPoint(0, point);
    shape.SetPoint(1, point);
    shape.SetVector(direction);
    shape.SetLeg(0, 0);
    shape.SetLeg(1, 0);
}

// The unit vector from a to b turned 90 degrees counter-clockwise; (0, 0) when a and b are
// the same point.
CFloatPoint NormalOf(const CFloatPoint& a, const CFloatPoint& b) {
    CFloatPoint normal = b - a;
    normal.Normalize();
    normal.Perpendicular();
    return normal;
}

// Keeps end + leg direction * leg on the measured point, so legs are signed. Horizontal example:
// measured points (10, 20) and (60, 50) with the pointer at y = 70 give the ends (10, 70) and (60,
// 70) and the legs -50 and -20.
void PlaceOnAxis(CSizeShape& shape, int step, const CFloatPoint& point, const CMeasureAxis& axis) {
    const double across = axis.Across(point);
    // Taken before the cases below change the ends and legs.
    const CFloatPoint a = shape.GetDefinitionPoint(kSizeO0);
    switch (step) {
    case kStepFirstPoint:
        StartAt(shape, point, axis.LegDirection());
        break;
    case kStepSecondPoint:
        // The line runs level with the second point, so only the first end needs a leg; leg 1 is
        // still 0 from StartAt.
        shape.SetPoint(0, axis.Make(axis.Along(a), across));
        shape.SetPoint(1, point);
        shape.SetLeg(0, axis.Across(a) - across);
        break;
    case kStepLine: {
        const CFloatPoint b = shape.GetDefinitionPoint(kSizeO1);
        // Only the across coordinate follows the pointer; the along coordinates, and with them the
        // measured distance, stay as clicked.
        shape.SetPoint(0, axis.Make(axis.Along(PointOf(shape, 0)), across));
        shape.SetPoint(1, axis.Make(axis.Along(PointOf(shape, 1)), across));
        shape.SetLeg(0, axis.Across(a) - across);
        shape.SetLeg(1, axis.Across(b) - across);
        break;
    }
    default:
        break;
    }
}

// Shift puts the point level with p0; a fixed length sets the along coordinate on the pointer's
// side of p0 and leaves across free. With p0 at 50 and length 100, a pointer at 20 gives -50; one
// exactly at 50 counts as the positive side and gives 150.
void ConstrainOnAxis(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                     std::optional<double> length, const CMeasureAxis& axis) {
    double along = axis.Along(point);
    double across = axis.Across(point);
    if (keyFlags & MK_SHIFT)
        across = axis.Across(p0);
    if (length)
        along = along < axis.Along(p0) ? axis.Along(p0) - *length : axis.Along(p0) + *length;
    point = axis.Make(along, across);
}

} // namespace

CSizeTool::CSizeTool() : CSizeTool(ID_TOOL_SIZE) {}

// The X and Y tools come through here too, so they offer the same options under their own command
// ids.
CSizeTool::CSizeTool(int commandId) : CFixedValueTool(commandId) {
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("SIZE", m_fields[0]);
    AddStringOption("TEXT", IDC_SIZE_TEXT, IDC_SIZE_TEXT_CHECK, kWithHistory);
    AddCheckOption("CENTER", IDC_SIZE_CENTER);
}

// The own-text switch lives in m_useOwnText, outside m_switches, so it is caught here before the
// base class handles the other controls.
void CSizeTool::SetInt(int controlId, int value) {
    if (controlId == IDC_SIZE_TEXT_CHECK)
        m_useOwnText = value != 0 ? 1 : 0;
    else
        CFixedValueTool::SetInt(controlId, value);
}

int CSizeTool::GetInt(int controlId, int* value) {
    return controlId == IDC_SIZE_TEXT_CHECK ? 0 : CFixedValueTool::GetInt(controlId, value);
}

int CSizeTool::IsValidString(int controlId, const char*) {
    return controlId == IDC_SIZE_TEXT ? 1 : 0;
}

void CSizeTool::SetString(int controlId, const char* text) {
    if (controlId == IDC_SIZE_TEXT)
        m_ownText = text ? text : "";
}

std::unique_ptr<CToolOptionDialogBar> CSizeTool::CreateOptionBar() {
    const int templateId = GetOptionDialogId();
    if (templateId == 0)
        return nullptr;
    return std::make_unique<CFormatButtonBar>(this, templateId, ID_DIMENSION_FORMAT);
}

int CSizeTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCadShape> dimension(new CSizeShape);
    return AddNewShape(document, dimension.Get(), 1);
}

int CSizeTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    CSizeShape* shape = PendingDimension();
    if (!shape)
        return 0;
    // The order matters: TextFraction measures along the ends placed here, and the refresh comes
    // after the text, its flag and its position are set.
    PlaceDimension(*shape, point);
    const double fraction = TextFraction(*shape, point);
    ApplyOwnText(*shape);
    shape->SetTextPos(fraction);
    shape->DoCommand(proxy.GetDocument(), kCommandRefreshDisplayText, 0);
    const int step = GetStepCount();
    // Centred text finishes on the release of step 2, free text on that of step 3, where
    // PlaceDimension leaves the line as it is.
    const bool placed = IsTextCentred() || step == kStepText;
    return phase == STEP_RELEASE && step >= kStepLine && placed ? 1 : 0;
}

void CSizeTool::PlaceDimension(CSizeShape& shape, const CFloatPoint& point) {
    switch (GetStepCount()) {
    case kStepFirstPoint:
        StartAt(shape, point, {1, 0});
        break;
    case kStepSecondPoint:
        shape.SetPoint(1, point);
        // Both legs are still 0, so the ends are the measured points; the normal is renewed with
        // each move.
        shape.SetVector(NormalOf(PointOf(shape, 0), point));
        break;
    case kStepLine: {
        // The dimension line runs parallel to the measured points, through the pointer's
        // foot on the normal through the first of them.
        const CFloatPoint a = shape.GetDefinitionPoint(kSizeO0);
        const CFloatPoint b = shape.GetDefinitionPoint(kSizeO1);
        const CFloatPoint normal = NormalOf(a, b);
        // The offset is negative on the normal's side. For a = (0, 0), b = (10, 0) and the pointer
        // at (4, 3), the normal is (0, 1), the foot (0, 3) and the offset -3, so the ends become
        // (0, 3) and (10, 3). Without a foot it stays 0 and the line runs through the measured
        // points.
        double offset = 0;
        CFloatPoint foot;
        if (PerpPoint(a, a + normal, point, foot)) {
            offset = (foot - a).Length();
            if (DotProduct(foot - a, normal) > 0)
                offset = -offset;
        }
        shape.SetVector(normal);
        shape.SetPoint(0, a - normal * offset);
        shape.SetPoint(1, b - normal * offset);
        shape.SetLeg(0, offset);
        shape.SetLeg(1, offset);
        break;
    }
    default:
        break;
    }
}

// Measured along the dimension line itself: the generated outer lines would move the ends
// the text is measured from once the text stands outside, and the text would jump.
double CSizeTool::TextFraction(const CSizeShape& shape, const CFloatPoint& point) const {
    if (IsTextCentred() || GetStepCount() != kStepText)
        return 0.5;
    const CFloatPoint start = PointOf(shape, 0);
    const CFloatPoint span = PointOf(shape, 1) - start;
    // A line without length has no direction to measure along, and the division below would be by
    // zero.
    if (FloatEq(span.Length(), 0))
        return 0.5;
    // The projection is not clamped: on a line from (0, 3) to (10, 3) a pointer at (4, 9) gives
    // 0.4 and one at (15, 3) gives 1.5, past the second end.
    return DotProduct(point - start, span) / DotProduct(span, span);
}

// Runs on each event, so switching the option while drawing shows at the next one; the other flag
// bits are kept.
void CSizeTool::ApplyOwnText(CSizeShape& shape) const {
    const int flag = shape.GetValues().flag;
    if (m_useOwnText) {
        shape.SetText(m_ownText.c_str());
        shape.SetFlag(flag | SIZE_FLAG_OWN_TEXT);
    } else {
        shape.SetText("");
        shape.SetFlag(flag & ~SIZE_FLAG_OWN_TEXT);
    }
}

CObjectPtr<CCadShape> CSizeTool::GetSnapShape(CCadDocument* document) {
    const CSizeShape* shape = PendingDimension();
    const std::optional<double> length = FixedLength(m_fields[0], document);
    if (GetStepCount() != kStepSecondPoint || !shape || !length)
        return {};
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(PointOf(*shape, 0));
    circle->SetRadius(*length);
    circle->SetFlatness(1.0);
    circle->SetAngle(0);
    return CObjectPtr<CCadShape>(circle.Get());
}

void CSizeTool::ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) {
    const CSizeShape* shape = PendingDimension();
    if (GetStepCount() != kStepSecondPoint || !shape)
        return;
    // Compared afterwards, so that a snap result survives when the constraint leaves the point
    // where it was.
    const CFloatPoint before = point;
    ConstrainSecondPoint(point, PointOf(*shape, 0), keyFlags,
                         FixedLength(m_fields[0], proxy.GetDocument()));
    if (!FloatEq((point - before).Length(), 0))
        GetSnapPoint() = CSnapPoint();
}

// Shift goes first, so the length is then measured along the chosen direction. From p0 = (0, 0)
// with length 100, the point (30, 10) becomes (30, 0), then (100, 0). Equal distances in x and y
// choose the vertical.
void CSizeTool::ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                                     std::optional<double> length) const {
    if (keyFlags & MK_SHIFT) {
        if (std::fabs(point.y - p0.y) < std::fabs(point.x - p0.x))
            point.y = p0.y;
        else
            point.x = p0.x;
    }
    if (!length)
        return;
    const CFloatPoint offset = point - p0;
    const double distance = offset.Length();
    // A point on p0 gives no direction to stretch and stays there.
    if (!FloatEq(distance, 0))
        point = p0 + offset * (*length / distance);
}

// Null also when the last pending shape is of another kind; the callers test for it.
CSizeShape* CSizeTool::PendingDimension() const {
    return IsPendingEmpty() ? nullptr
                            : dynamic_cast<CSizeShape*>(GetPendingShape(GetPendingCount() - 1));
}

CSizeXTool::CSizeXTool() : CSizeTool(ID_TOOL_SIZE_X) {}

void CSizeXTool::PlaceDimension(CSizeShape& shape, const CFloatPoint& point) {
    PlaceOnAxis(shape, GetStepCount(), point, kHorizontal);
}

void CSizeXTool::ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                                      std::optional<double> length) const {
    ConstrainOnAxis(point, p0, keyFlags, length, kHorizontal);
}

CSizeYTool::CSizeYTool() : CSizeTool(ID_TOOL_SIZE_Y) {}

void CSizeYTool::PlaceDimension(CSizeShape& shape, const CFloatPoint& point) {
    PlaceOnAxis(shape, GetStepCount(), point, kVertical);
}

void CSizeYTool::ConstrainSecondPoint(CFloatPoint& point, const CFloatPoint& p0, unsigned keyFlags,
                                      std::optional<double> length) const {
    ConstrainOnAxis(point, p0, keyFlags, length, kVertical);
}
