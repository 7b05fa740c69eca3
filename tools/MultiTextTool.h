#pragma once
// The multi-line text tool: as the single-line text tool (TextTool.h), with the multi-line
// text dialog and a text box of a fixed size on paper.

#include "tools/TextTool.h"

inline constexpr int ID_TOOL_MULTI_TEXT = 37272;
// The box of a text placed by the tool, paper mm, whatever the sheet's scale.
inline constexpr double kMultiTextToolBoxSize = 50.0;

class CMultiTextTool : public CTextEntryTool {
public:
    CMultiTextTool();

    // The multi-line text dialog; on OK a new text becomes pending with the current
    // attributes, then the dialog's values (text, angle, vertical writing, wrap, alignment)
    // over them, in a kMultiTextToolBoxSize square box: 1. Cancel: 0.
    int CreateShape(CCadDocument* document) override;
};
