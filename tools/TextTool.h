#pragma once
// The text tools' common part and the single-line text tool. At the first press a text tool
// asks for the text in its entry dialog; on OK the new text becomes pending with the dialog's
// values and the current attributes, follows the pointer, and the next click's release places
// it. A cancelled dialog leaves nothing pending.

#include "tools/CadTool.h"
#include "tools/ToolDialogRunner.h"

class CTextShapeBase;

inline constexpr int ID_TOOL_TEXT = 36877;

// The entry dialog runs through the tool's dialog runner (ToolDialogRunner.h).
class CTextEntryTool : public CCadTool, public CToolDialogRunner {
public:
    // The press of step 0 only counts the step (the dialog that has just closed took its
    // release); every later event moves the text to the point, and the release of step 1
    // places it.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;

protected:
    explicit CTextEntryTool(int commandId) : CCadTool(commandId) {}

    // The new text pending with the current attributes, its steps counted from 0 (a release
    // after a cancelled dialog counted one with nothing pending): 1 when added.
    int AddNewText(CCadDocument* document, CTextShapeBase& text);

private:
    CTextShapeBase* PendingText() const;
};

class CTextTool : public CTextEntryTool {
public:
    CTextTool();

    // The single-line text dialog; on OK a new text with its values (text, base point, angle,
    // vertical writing), then the current attributes, becomes pending: 1. Cancel: 0.
    int CreateShape(CCadDocument* document) override;
};
