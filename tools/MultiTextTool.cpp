/*
 * Asks for the text first and only then creates the shape, so a cancelled dialog leaves nothing
 * pending. The new shape takes the current attributes, then the dialog's values, then its fixed
 * box size.
 */
#include "tools/MultiTextTool.h"

#include "shapes/MultiTextShape.h"
#include "shapes/TextDialog.h"

CMultiTextTool::CMultiTextTool() : CTextEntryTool(ID_TOOL_MULTI_TEXT) {}

int CMultiTextTool::CreateShape(CCadDocument* document) {
    CMultiTextDialog dialog(DialogParent(), nullptr);
    if (!RunEntryDialog(dialog))
        return 0;
    const CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
    if (!AddNewText(document, *text))
        return 0;
    // The dialog's alignment and writing direction win over the current attributes.
    CMultiTextDialog::ApplyToShape(*text);
    // The refresh follows ApplyToShape so that it works on the dialog's values and not on the
    // shape's earlier ones.
    text->DoCommand(document, kCommandRefreshDisplayText, 0);
    text->SetWidth(kMultiTextToolBoxSize);
    text->SetHeight(kMultiTextToolBoxSize);
    return 1;
}
