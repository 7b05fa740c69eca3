#pragma once
// The selection tool's option bar: no option controls, only a button bar of the selection's
// editing commands and modes. A button sends its command to the main window as the menu
// item does (through the tool host), so the bar and the menu stay alike.

#include "tools/ToolOptionBar.h"

#include <span>

class CButtonRows;

// The option bar template of the selection tool.
inline constexpr int IDD_SELECT_BAR = 181;

// The buttons in order; 0 is a separator.
std::span<const int> SelectBarCommands();

class CSelectDialogBar : public CToolOptionDialogBar {
public:
    CSelectDialogBar(CToolOptionOwner* tool, int templateId);

    // The buttons, first in the option bar, in as many rows as the bar's width needs.
    void InitControls() override;
    // Null before InitControls.
    CButtonRows* GetButtonBar() const { return m_buttons; }

private:
    CButtonRows* m_buttons = nullptr; // a child of the bar
};
