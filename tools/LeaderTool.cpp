/*
 * Draws the leader as a temporary polygon whose last vertex follows the pointer, then swaps it for
 * an annotation shape with text. Step serves both phases and tells them apart by the kind of the
 * pending shape. FinishOnDblClk makes the swap, on a double click or called from Step, and leaves
 * through Abandon when no annotation results. Abandon can run inside ButtonUpAt, so a flag carries
 * the news back to it.
 */
#include "tools/LeaderTool.h"

#include "core/CadDocument.h"
#include "core/ViewProxy.h"
#include "shapes/LeaderShapeBase.h"
#include "shapes/PolygonShape.h"

namespace {

constexpr int kMinimumLeaderPoints = 2;
// Esc takes back a corner only while this many points remain.
constexpr int kPointsToStepBack = 3;

} // namespace

int CLeaderTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CPolygonShape> leader(new CPolygonShape);
    return AddNewShape(document, leader.Get(), 1);
}

CPolygonShape* CLeaderTool::PendingLeader() const {
    return PendingShapeAs<CPolygonShape>(*this);
}

int CLeaderTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    CPolygonShape* leader = PendingLeader();
    // With no leader, a pending shape can only be the annotation, so the event belongs to its
    // text.
    if (!leader)
        return IsPendingEmpty() ? 0 : TextStep(proxy, point, phase);
    if (leader->GetVertexCount() == 0)
        leader->AddVertex(point);
    // The count is taken before a release appends its point. The first release sees 1 and goes on;
    // the second sees 2, leaves 3 vertices and may finish.
    const int count = leader->GetVertexCount();
    if (phase == STEP_RELEASE)
        leader->AddVertex(point);
    else
        leader->SetVertex(count - 1, point);
    if (IsContinuous() || count < kMinimumLeaderPoints || phase != STEP_RELEASE)
        return 0;
    return FinishOnDblClk(proxy);
}

int CLeaderTool::TextStep(CViewProxy&, const CFloatPoint&, int) {
    return 0;
}

int CLeaderTool::FinishOnDblClk(CViewProxy& proxy) {
    CCadDocument* document = proxy.GetDocument();
    const CPolygonShape* leader = PendingLeader();
    if (!leader)
        return 0;
    const CObjectPtr<CLeaderShapeBase> annotation(NewAnnotation());
    // The vertices are copied before RemovePending, after which the leader pointer must not be
    // used.
    for (int i = 0; i < leader->GetVertexCount(); ++i) {
        CFloatPoint vertex;
        leader->GetVertex(i, vertex);
        annotation->AddVertex(vertex);
    }
    RemovePending(0);
    // The last point is the one that followed the pointer.
    if (annotation->GetVertexCount() > 1)
        annotation->RemoveVertex(annotation->GetVertexCount() - 1);
    std::string text;
    // The order matters: a leader that is too short opens no dialog, and a cancelled dialog adds
    // no shape.
    if (annotation->GetVertexCount() < kMinimumLeaderPoints || !AskText(text) ||
        !AddNewShape(document, annotation.Get(), 1))
        return Abandon(document);
    annotation->SetText(text.c_str());
    return FinishAnnotation(*annotation);
}

int CLeaderTool::Abandon(CCadDocument*) {
    while (!IsPendingEmpty())
        RemovePending(GetPendingCount() - 1);
    ShowGuide(0);
    SetStepCount(0);
    m_abandoned = true;
    return 0;
}

void CLeaderTool::ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    m_abandoned = false;
    CFixedValueTool::ButtonUpAt(proxy, keyFlags, point);
    // Abandon has already set the step count to 0, but the base call was still running then, so
    // the reset is repeated once it has returned.
    if (m_abandoned) {
        SetStepCount(0);
        m_abandoned = false;
    }
}

void CLeaderTool::Cancel(CCadDocument* document) {
    if (IsPendingEmpty())
        return;
    CPolygonShape* leader = PendingLeader();
    // With 3 points one goes and 2 remain; with 2 the whole leader goes to the base cancel.
    if (leader && leader->GetVertexCount() >= kPointsToStepBack) {
        SetPendingVisible(document, 0);
        leader->RemoveVertex(leader->GetVertexCount() - 1);
        SetPendingVisible(document, 1);
        return;
    }
    CFixedValueTool::Cancel(document);
}
