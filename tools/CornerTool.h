#pragma once
// The corner tool: the user picks two lines, and both are trimmed or extended to their
// crossing so that they meet in a corner. The picked part of each line is the part kept.

#include "tools/CadTool.h"

inline constexpr int ID_TOOL_CORNER = 37203;

class CCornerTool final : public CCadTool {
public:
    CCornerTool();

    // Lines only.
    int CanPickShape(CCadShape* shape) override;
    // Once two lines are picked: both replaced, meeting at their crossing, as one undo step;
    // parallel lines stay. The selection is then emptied either way.
    void OnSelect(CViewProxy& proxy, int pickCode) override;
};
