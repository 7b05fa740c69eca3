#pragma once
// The tool bars at the top of the left column's panes: one button per command, captioned
// with the command's text, its tooltip the part of the command's string after the line feed
// (cut to 80 characters), bound to the command router for its command and enabled state and
// carrying the command id as its data.

#include <span>

class QToolBar;
class QWidget;
namespace plat {
class CommandRouter;
}

// Stands in a button list for a separator.
inline constexpr int kPaneBarSeparator = 0;

QToolBar* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                          QWidget* parent);
