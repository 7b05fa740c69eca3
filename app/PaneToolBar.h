#pragma once
// The button strips at the top of the left column's panes: one button per command, in as
// many rows as the pane's width needs, showing the command's picture (its text names it),
// its tooltip the command's tip (below),
// bound to the command router for its command and enabled state and carrying the command id
// as its data.

#include <QString>

#include <span>

class CButtonRows;
class QWidget;
namespace plat {
class CommandRouter;
}

// Stands in a button list for a separator.
inline constexpr int kPaneBarSeparator = 0;

// The command's tool tip (CommandToolTip) cut to 80 characters.
QString PaneToolTip(int commandId);

CButtonRows* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                             QWidget* parent);
