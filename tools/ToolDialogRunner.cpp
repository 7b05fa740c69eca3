/*
 * Runs a tool's entry dialog through the installed runner or, without one, through the dialog's
 * own exec(), and finds the window that dialog should belong to.
 */
#include "tools/ToolDialogRunner.h"

#include "core/ViewProxy.h"
#include "tools/CadTool.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

void CToolDialogRunner::SetDialogRunner(DialogRunner runner) {
    m_runDialog = std::move(runner);
}

bool CToolDialogRunner::RunEntryDialog(QDialog& dialog) const {
    const int result = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

QWidget* CToolDialogRunner::DialogParent() {
    if (CToolHost* host = GetToolHost())
        if (CViewProxy* proxy = host->GetCurrentViewProxy())
            if (auto* view = dynamic_cast<QWidget*>(proxy->GetOwner()))
                return view->window();
    // A plain QCoreApplication has no windows, so activeWindow is asked only of a QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QApplication::activeWindow();
    return nullptr;
}
