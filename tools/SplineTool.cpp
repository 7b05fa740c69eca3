/*
 * Draws a spline by handing its pending shape to the shared vertex-run functions, which add, move,
 * end and take back vertices. Double click and finish command both end in the virtual
 * FinishSpline.
 */
#include "tools/SplineTool.h"

#include "core/ViewProxy.h"
#include "shapes/SplineShape.h"
#include "tools/VertexRun.h"

CSplineTool::CSplineTool() : CFixedValueTool(ID_TOOL_SPLINE) {
    SetOptionFields({}, m_switches);
    AddCheckOption("LOOP", IDC_SPLINE_LOOP);
}

int CSplineTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCadShape> spline(new CSplineShape);
    return AddNewShape(document, spline.Get(), 1);
}

CSplineShape* CSplineTool::PendingSpline() const {
    return PendingShapeAs<CSplineShape>(*this);
}

int CSplineTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    // The loop switch is passed with each event, so changing it while drawing takes effect at the
    // next one.
    if (CSplineShape* spline = PendingSpline())
        StepVertexRun(*spline, point, phase, IsLoop() ? 1 : 0);
    return 0;
}

int CSplineTool::FinishSpline(CCadDocument* document, int dropLastPoint) {
    return EndVertexRun(PendingSpline(), dropLastPoint);
}

int CSplineTool::FinishOnDblClk(CViewProxy& proxy) {
    return FinishSpline(proxy.GetDocument(), 1);
}

int CSplineTool::CanFinish() {
    return CanEndVertexRun(PendingSpline());
}

void CSplineTool::Finish(CCadDocument* document) {
    BeginEdit(document);
    FinishSpline(document, 0);
    EndEdit(document);
}

void CSplineTool::Cancel(CCadDocument* document) {
    if (IsPendingEmpty())
        return;
    // The base class cancels only when no single click could be taken back.
    if (!TakeBackLastClick(*this, document, PendingSpline()))
        CFixedValueTool::Cancel(document);
}
