/*
 * Draws a single line whose end follows the pointer, with a switch that holds it horizontal or
 * vertical. Step sets the ends according to the step count, which it reads but does not change.
 * Control ids that are not in the tool's own switch list go on to CSegmentTool.
 */
#include "tools/LineTool.h"

#include "shapes/LineShape.h"

CLineTool::CLineTool() : CSegmentTool(ID_TOOL_LINE) {
    AddCheckOption("XY", IDC_LINE_XY);
}

void CLineTool::SetInt(int controlId, int value) {
    if (!SetSwitch(m_switches, controlId, value))
        CSegmentTool::SetInt(controlId, value);
}

int CLineTool::GetInt(int controlId, int* value) {
    return GetSwitch(m_switches, controlId, value) ? 1 : CSegmentTool::GetInt(controlId, value);
}

bool CLineTool::IsHorizontalVertical(unsigned keyFlags) const {
    return IsXYOn() || CSegmentTool::IsHorizontalVertical(keyFlags);
}

int CLineTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCadShape> line(new CLineShape);
    return AddNewShape(document, line.Get(), 1);
}

CLineShape* CLineTool::PendingLine() const {
    if (IsPendingEmpty())
        return nullptr;
    // The cast gives null for a pending shape of another kind, so callers test the result.
    return dynamic_cast<CLineShape*>(GetPendingShape(GetPendingCount() - 1));
}

int CLineTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CLineShape* line = PendingLine();
    if (!line)
        return 0;
    if (GetStepCount() == 0) {
        line->SetPoint(0, point);
        line->SetPoint(1, point);
        return 0;
    }
    line->SetPoint(1, point);
    // Moves and the second press only drag the end; the release at step count 1 finishes.
    return GetStepCount() == 1 && phase == STEP_RELEASE ? 1 : 0;
}

bool CLineTool::GetSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const {
    const CLineShape* line = PendingLine();
    // Both ends must be read for the answer to be true; without a pending line neither output is
    // touched.
    return line && line->GetHandlePoint(nullptr, 0, fixedEnd) &&
           line->GetHandlePoint(nullptr, 1, movingEnd);
}
