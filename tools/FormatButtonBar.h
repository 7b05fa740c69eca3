#pragma once
// An option bar with a button "書式" (control ID_DIMENSION_FORMAT) that sends a format command to
// the main window, as the menu item of that command does: the dimension tools open their
// dimension settings this way.

#include "tools/ToolOptionBar.h"

class QAction;

class CFormatButtonBar : public CToolOptionDialogBar {
public:
    // The bar of the tool on its template; the button sends formatCommand.
    CFormatButtonBar(CToolOptionOwner* tool, int templateId, int formatCommand);

    int GetFormatCommand() const { return m_formatCommand; }

    // Binds the command to the main window's routing (nothing without a tool host).
    void InitControls() override;
    // A click on the button sends the format command; 1 then. Other notifications go to the
    // base.
    int OnDefaultCommand(int controlId, int notification) override;

private:
    int m_formatCommand;
    QAction* m_formatAction = nullptr; // a child of the bar, bound to the command
};
