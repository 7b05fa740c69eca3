/*
 * Grows, ends and shortens a run of clicked points held in a caller's shape, whose last vertex is
 * the moving one. No state is kept here: the vertex count alone tells how far the run has come.
 */
#include "tools/VertexRun.h"

#include "shapes/PolygonShape.h"
#include "tools/CadTool.h"

// Press and release at A give A, A; a move to B gives A, B; a release there gives A, B, B.
void StepVertexRun(CVertexListShape& shape, const CFloatPoint& point, int phase, int loop) {
    if (shape.GetVertexCount() == 0)
        shape.AddVertex(point);
    if (phase == STEP_RELEASE)
        shape.AddVertex(point);
    else
        shape.SetVertex(shape.GetVertexCount() - 1, point);
    shape.SetLoop(loop);
}

int EndVertexRun(CVertexListShape* shape, int dropLastPoint) {
    if (!shape || shape->GetVertexCount() == 0)
        return 0;
    // The vertex stays removed even when the answer is then 0.
    if (dropLastPoint)
        shape->RemoveVertex(shape->GetVertexCount() - 1);
    return CanEndVertexRun(shape);
}

int CanEndVertexRun(const CVertexListShape* shape) {
    return shape && shape->GetVertexCount() >= 2 ? 1 : 0;
}

int TakeBackLastClick(CCadTool& tool, CCadDocument* document, CVertexListShape* shape) {
    if (!shape || shape->GetVertexCount() <= 2)
        return 0;
    // Both are hidden while the shape still has its old vertices, then shown again in reverse
    // order.
    tool.SetOverlayVisible(document, 0);
    tool.SetPendingVisible(document, 0);
    shape->RemoveVertex(shape->GetVertexCount() - 1);
    tool.SetPendingVisible(document, 1);
    tool.SetOverlayVisible(document, 1);
    return 1;
}
