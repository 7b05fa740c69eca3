#include "tools/SelectTool.h"

CSelectTool::CSelectTool() : CCadTool(ID_TOOL_SELECT) {}

// The tool picks nothing yet, so no shape is ever selected and no vertex can be edited.
int CSelectTool::CanEditVertex(CViewProxy& proxy) {
    return 0;
}

int CSelectTool::EditVertex(CViewProxy& proxy, int mode) {
    return CanEditVertex(proxy);
}
