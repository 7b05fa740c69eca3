#pragma once
// The origin tool: one click moves the grid origin, which the status bar's coordinates are
// measured from; then the tool used before returns. It is in no menu: its command chooses it.

#include "tools/CadTool.h"

inline constexpr int ID_TOOL_ORIGIN = 37313;

// Sets the grid origin with one click, then the tool used before returns.
class COriginTool final : public CCadTool {
public:
    COriginTool();

    int CreateShape(CCadDocument* document) override;
    // At the release: the document's grid origin is the (snapped) point, the views are
    // redrawn and the previous tool is chosen again.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
};
