/*
 * Shows a frame of the printable size around the pointer and, at the first press, makes it the
 * document's print placement. Activate loads the magnification from the document, Factor turns the
 * switch and value into one number, and both ShowFrame and Step size the area with it. The frame
 * is only a preview: it is removed before the previous tool is chosen.
 */
#include "tools/PrintAreaTool.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/UpdateHint.h"
#include "core/ViewProxy.h"
#include "shapes/PolygonShape.h"
#include "tools/CadToolManager.h"

namespace {

constexpr int kFrameCorners = 4;

} // namespace

CPrintAreaTool::CPrintAreaTool() : CFixedValueTool(ID_TOOL_PRINT_AREA) {
    SetOptionFields(m_fields, {});
    AddFixedValueOption("MAG", m_fields[0]);
}

int CPrintAreaTool::CreateShape(CCadDocument*) {
    return 0;
}

void CPrintAreaTool::Activate(CCadDocument* document) {
    CFixedValueTool::Activate(document);
    if (!document)
        return;
    const double scale = document->GetPrintScale();
    if (FloatEq(scale, 1.0)) {
        // Only the switch goes off; the value stays as it was, and Factor ignores it.
        m_fields[0].fixed = 0;
    } else {
        m_fields[0].fixed = 1;
        m_fields[0].value = scale;
    }
    RefreshOptions(0);
}

// The frame is a closed polygon, made at the first step and moved with the point after.
CPolygonShape* CPrintAreaTool::ShowFrame(CCadDocument* document, const CFloatPoint& centre) {
    if (IsPendingEmpty()) {
        const CObjectPtr<CPolygonShape> frame(new CPolygonShape);
        // The four vertices start at the centre because SetVertex below needs them to exist.
        for (int i = 0; i < kFrameCorners; ++i)
            frame->AddVertex(centre);
        frame->SetLoop(1);
        AddNewShape(document, frame.Get(), 0);
    }
    auto* frame = PendingShapeAs<CPolygonShape>(*this);
    if (!frame)
        return nullptr;
    // Half the size is taken on each side of the centre. A printable size of 200 by 100 at factor
    // 2 gives a half of (200, 100), so the frame is 400 by 200.
    const CFloatPoint half = document->GetPrintableSize() * (Factor() * 0.5);
    frame->SetVertex(0, {centre.x - half.x, centre.y + half.y});
    frame->SetVertex(1, {centre.x - half.x, centre.y - half.y});
    frame->SetVertex(2, {centre.x + half.x, centre.y - half.y});
    frame->SetVertex(3, {centre.x + half.x, centre.y + half.y});
    return frame;
}

int CPrintAreaTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    CCadDocument* document = proxy.GetDocument();
    if (!document)
        return 0;
    ShowFrame(document, point);
    // Moves and other events only shift the frame; the area is placed by a press while the step
    // count is 0.
    if (GetStepCount() != 0 || phase != STEP_PRESS)
        return 0;
    const double factor = Factor();
    const CFloatPoint half = document->GetPrintableSize() * (factor * 0.5);
    // The hint goes out on both sides of the change, once with the old placement in force and once
    // with the new.
    document->UpdateAllViews(nullptr, HINT_PRINT_AREA, CHintObject());
    // The placement takes the corner with the smallest x and y, not the centre: a click at (500,
    // 300) with a half of (200, 100) gives (300, 200).
    document->SetPrintPlacement(point - half, factor);
    // The frame is hidden while it is still pending; once removed, it could not be reached through
    // the pending list.
    SetPendingVisible(document, 0);
    if (!IsPendingEmpty())
        RemovePending(0);
    GetToolManager().SelectPreviousTool();
    document->UpdateAllViews(nullptr, HINT_PRINT_AREA, CHintObject());
    return 1;
}
