/*
 * Turns the release of one click into the document's new grid origin and hands control back to the
 * previous tool. It makes no shape, so both CreateShape and Step answer 0.
 */
#include "tools/OriginTool.h"

#include "core/CadDocument.h"
#include "core/UpdateHint.h"
#include "core/ViewProxy.h"
#include "tools/CadToolManager.h"

COriginTool::COriginTool() : CCadTool(ID_TOOL_ORIGIN) {}

int COriginTool::CreateShape(CCadDocument*) {
    return 0;
}

int COriginTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned, int phase) {
    CCadDocument* document = proxy.GetDocument();
    if (phase != STEP_RELEASE || !document)
        return 0;
    // The origin is set before the redraw, so the views draw with the new one.
    document->SetGridOrigin(point);
    document->UpdateAllViews(nullptr, HINT_REDRAW, CHintObject());
    GetToolManager().SelectPreviousTool();
    return 0;
}
