#include "tools/TextTool.h"

#include "core/ViewProxy.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"
#include "tools/FixedValueTool.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

void CTextEntryTool::SetDialogRunner(DialogRunner runner) {
    m_runDialog = std::move(runner);
}

bool CTextEntryTool::RunEntryDialog(QDialog& dialog) const {
    const int result = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

QWidget* CTextEntryTool::DialogParent() {
    if (CToolHost* host = GetToolHost())
        if (CViewProxy* proxy = host->GetCurrentViewProxy())
            if (auto* view = dynamic_cast<QWidget*>(proxy->GetOwner()))
                return view->window();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::activeWindow();
    return nullptr;
}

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
    if (step == 0 && phase == STEP_PRESS) {
        SetStepCount(1);
        return 0;
    }
    text->SetTextPoint(point);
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
