/*
 * Measures the span between two clicks with a temporary line and shows it in the option bar. Step
 * stores length and angle together at each event after the first click, and GetValue picks or
 * converts one of them for the current unit. The unit can therefore change after the measurement
 * without a new one. The line is removed from the pending list before anything could commit it.
 */
#include "tools/MeasureTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "shapes/LineShape.h"
#include "tools/FixedValueTool.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerMillimetre = 0.001;

CFloatPoint LineEnd(const CLineShape& line, int index) {
    CFloatPoint point;
    line.GetHandlePoint(nullptr, index, point);
    return point;
}

} // namespace

CMeasureDialogBar::CMeasureDialogBar(CToolOptionOwner* tool, int templateId)
    : CToolOptionDialogBar(tool, templateId) {}

void CMeasureDialogBar::InitControls() {
    // Only a combo box with a line edit has a field to lock, hence the second test.
    if (auto* field = qobject_cast<QComboBox*>(FindControl(IDC_MEASURE_RESULT)))
        if (field->lineEdit())
            field->lineEdit()->setReadOnly(true);
}

CMeasureLengthTool::CMeasureLengthTool() : CCadTool(ID_TOOL_MEASURE) {
    AddValueOption("MEASURE", IDC_MEASURE_RESULT, 0, kPlainValueKind, 1, kWithoutHistory);
    AddRadioOption("UNIT", IDC_MEASURE_UNIT);
}

int CMeasureLengthTool::GetValue(int controlId, OptionValue* values, int count) {
    if (controlId != IDC_MEASURE_RESULT || !values || count < 1)
        return 0;
    // The angle is the value unless a length unit is set. A stored length of 2500 shows as 2500 in
    // mm and as 2.5 in m.
    double value = m_angle;
    if (m_unit == MEASURE_MM)
        value = m_length;
    else if (m_unit == MEASURE_M)
        value = m_length * kMetresPerMillimetre;
    values[0].SetValue(value);
    values[0].valid = 1;
    return 1;
}

void CMeasureLengthTool::SetInt(int controlId, int value) {
    if (controlId != IDC_MEASURE_UNIT)
        return;
    // Values out of range go to the nearest unit: -1 becomes MEASURE_MM and 7 becomes
    // MEASURE_ANGLE.
    m_unit = std::clamp(value, int(MEASURE_MM), int(MEASURE_ANGLE));
    RefreshOptions(IDC_MEASURE_RESULT);
}

int CMeasureLengthTool::GetInt(int controlId, int* value) {
    if (controlId != IDC_MEASURE_UNIT || !value)
        return 0;
    *value = m_unit;
    return 1;
}

std::unique_ptr<CToolOptionDialogBar> CMeasureLengthTool::CreateOptionBar() {
    const int templateId = GetOptionDialogId();
    return templateId ? std::make_unique<CMeasureDialogBar>(this, templateId) : nullptr;
}

int CMeasureLengthTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CLineShape> line(new CLineShape);
    return AddNewShape(document, line.Get(), 0);
}

void CMeasureLengthTool::ConstrainPoint(CViewProxy&, CFloatPoint& point, unsigned keyFlags) {
    const auto* line = PendingShapeAs<CLineShape>(*this);
    if (!line || GetStepCount() < 1 || !(keyFlags & MK_SHIFT))
        return;
    const CFloatPoint start = LineEnd(*line, 0);
    const CFloatPoint before = point;
    // The larger difference decides the direction. From a start at (0, 0), the point (10, 4)
    // becomes (10, 0) and (4, 10) becomes (0, 10); equal differences give a vertical line.
    if (std::fabs(point.y - start.y) < std::fabs(point.x - start.x))
        point.y = start.y;
    else
        point.x = start.x;
    // A point that was moved is no longer where the snap found it, so the snap is dropped; an
    // unmoved point keeps it.
    if (!FloatEq((point - before).Length(), 0))
        GetSnapPoint() = CSnapPoint();
}

int CMeasureLengthTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    auto* line = PendingShapeAs<CLineShape>(*this);
    if (!line)
        return 0;
    // Until the first click is released both ends follow it, as the line tool's do: the
    // start is where the button went up.
    if (GetStepCount() == 0) {
        line->SetPoint(0, point);
        line->SetPoint(1, point);
        return 0;
    }
    line->SetPoint(1, point);
    const CFloatPoint span = point - LineEnd(*line, 0);
    const CCadDocument* document = proxy.GetDocument();
    const double factor = document ? document->GetPaperScaleFactor() : 1.0;
    // The span is divided by the paper scale factor: a span of 50 at factor 0.5 measures 100. A
    // factor of 0 gives length 0 instead of a division by zero.
    m_length = FloatEq(factor, 0) ? 0 : span.Length() / factor;
    m_angle = RadToDeg(span.GetAngle());
    RefreshOptions(IDC_MEASURE_RESULT);
    // Only the release of the second click ends the measurement.
    if (phase != STEP_RELEASE)
        return 0;
    // The line goes before 1 is returned, so the finished step leaves no shape of this tool
    // pending. The stored results stay.
    RemovePending(0);
    return 1;
}

void CMeasureLengthTool::Commit(CCadDocument*) {
    while (!IsPendingEmpty())
        RemovePending(GetPendingCount() - 1);
    SetStepCount(0);
}
