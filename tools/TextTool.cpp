#include "tools/TextTool.h"

#include "core/ViewProxy.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"
#include "tools/FixedValueTool.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

int CTextEntryTool::AddNewText(CCadDocument* document, CTextShapeBase& text) {
    SetStepCount(0);
    return AddNewShape(document, &text, 1);
}

CTextShapeBase* CTextEntryTool::PendingText() const {
    return PendingShapeAs<CTextShapeBase>(*this);
}

int CTextEntryTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags,
                         int phase) {
    CTextShapeBase* text = PendingText();
    if (!text)
        return 0;
    const int step = GetStepCount();
    // The press that opened the dialog already places the text at the pointer, so that its
    // preview shows there at once; the next click's release fixes it.
    text->SetTextPoint(point);
    if (step == 0 && phase == STEP_PRESS) {
        SetStepCount(1);
        return 0;
    }
    return step == 1 && phase == STEP_RELEASE ? 1 : 0;
}

CTextTool::CTextTool() : CTextEntryTool(ID_TOOL_TEXT) {}

int CTextTool::CreateShape(CCadDocument* document) {
    CTextDialog dialog(DialogParent(), nullptr);
    if (!RunEntryDialog(dialog))
        return 0;
    const CObjectPtr<CTextShape> text(new CTextShape);
    CTextDialog::ApplyToShape(*text);
    return AddNewText(document, *text);
}
