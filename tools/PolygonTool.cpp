/*
 * Builds a polyline click by click and, at its end, keeps it as one shape or replaces it with
 * separate lines. The vertex handling is left to the helpers of VertexRun.h. A double click and
 * the finish command both go through FinishPolygon and differ in whether the last vertex is
 * dropped. While the run is drawn, the polygon is the first pending shape.
 */
#include "tools/PolygonTool.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "tools/VertexRun.h"

#include <vector>

CPolygonTool::CPolygonTool() : CSegmentTool(ID_TOOL_POLYGON) {
    AddCheckOption("POLYGON", IDC_POLYGON_KEEP);
    AddCheckOption("LOOP", IDC_POLYGON_LOOP);
}

void CPolygonTool::SetInt(int controlId, int value) {
    if (!SetSwitch(m_switches, controlId, value))
        CSegmentTool::SetInt(controlId, value);
}

int CPolygonTool::GetInt(int controlId, int* value) {
    return GetSwitch(m_switches, controlId, value) ? 1 : CSegmentTool::GetInt(controlId, value);
}

int CPolygonTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CCadShape> polygon(new CPolygonShape);
    return AddNewShape(document, polygon.Get(), 1);
}

CPolygonShape* CPolygonTool::PendingPolygon() const {
    if (IsPendingEmpty())
        return nullptr;
    return dynamic_cast<CPolygonShape*>(GetPendingShape(0));
}

int CPolygonTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    // LOOP is read at each event, so a switch changed during the run counts from the next event
    // on.
    if (CPolygonShape* polygon = PendingPolygon())
        StepVertexRun(*polygon, point, phase, IsLoop() ? 1 : 0);
    return 0;
}

void CPolygonTool::ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) {
    const CFloatPoint before = point;
    CSegmentTool::ConstrainPoint(proxy, point, keyFlags);
    // The snap is cleared only when the constraint really moved the point.
    if (!FloatEq((point - before).Length(), 0))
        GetSnapPoint() = CSnapPoint();
}

bool CPolygonTool::GetSegment(CFloatPoint& fixedEnd, CFloatPoint& movingEnd) const {
    const CPolygonShape* polygon = PendingPolygon();
    if (!polygon)
        return false;
    const int count = polygon->GetVertexCount();
    // The segment under constraint runs from the last vertex but one to the last, so a polygon
    // with a single vertex has none.
    return count >= 2 && polygon->GetVertex(count - 2, fixedEnd) &&
           polygon->GetVertex(count - 1, movingEnd);
}

int CPolygonTool::FinishPolygon(CCadDocument* document, int dropLastPoint) {
    CPolygonShape* polygon = PendingPolygon();
    if (!EndVertexRun(polygon, dropLastPoint))
        return 0;
    if (IsKeepAsPolygon())
        return 1;
    // The vertices are copied because the polygon leaves the pending list on the next line and
    // must not be read after that.
    const std::vector<CFloatPoint> vertices = polygon->GetVertices();
    RemovePending(0);
    auto addLine = [&](const CFloatPoint& from, const CFloatPoint& to) {
        const CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, from);
        line->SetPoint(1, to);
        AddNewShape(document, line.Get(), 1);
    };
    // Each line joins a vertex to the one before it: 4 vertices give 3 lines, and LOOP adds a
    // fourth from the last back to the first.
    for (size_t i = 1; i < vertices.size(); ++i)
        addLine(vertices[i - 1], vertices[i]);
    if (IsLoop())
        addLine(vertices.back(), vertices.front());
    return 1;
}

int CPolygonTool::FinishOnDblClk(CViewProxy& proxy) {
    return FinishPolygon(proxy.GetDocument(), 1);
}

int CPolygonTool::CanFinish() {
    return CanEndVertexRun(PendingPolygon());
}

void CPolygonTool::Finish(CCadDocument* document) {
    // The command may replace the pending shapes, so the work is enclosed in BeginEdit and
    // EndEdit. The last vertex is kept, as no double click has added an extra one.
    BeginEdit(document);
    FinishPolygon(document, 0);
    EndEdit(document);
}

void CPolygonTool::Cancel(CCadDocument* document) {
    if (IsPendingEmpty())
        return;
    // The base cancel runs only when no click could be taken back.
    if (!TakeBackLastClick(*this, document, PendingPolygon()))
        CSegmentTool::Cancel(document);
}
