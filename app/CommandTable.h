#pragma once
// The command table of the main window: one row per command that a menu, a tool bar, the
// status bar or a context menu offers, saying who owns the command (the stage of the command
// chain whose handler runs it), how its enabled and check state is decided, its text, and
// every place a user reaches it. The menus, the plain buttons of the tool bars, the status
// bar's panes and the layer tab menus are built from these rows, so a command's text and the
// kind of its state come from one row; its enabled and check state come from its owner's
// update handler through the command router, for every place alike.
//
// Items made from lists rather than fixed ids (the tools and their group menus, the recent
// files, line width, line style and colour presets, the combo boxes and colour buttons of the
// attribute bars) are built by their own code and are not rows here.
//
// A row whose owner has no handler yet stays in the table: the router keeps it disabled until
// the owner registers one (CommandTarget::OnCommand), and nothing else needs to change then.

#include "platform/CommandRouter.h"

#include <QString>

#include <optional>
#include <span>

class QAction;
class QMenu;
class QToolBar;

// The seven tool bars in the order of their index.
enum class MainToolBar { File, Style, Tools, Text, Snap, LayerDisplay, Print };
inline constexpr int kMainToolBarCount = 7;

// The menus of the menu bar that hold fixed items.
enum class MainMenu { None, File, Edit, View, Format, Shape, Snap, Page, Layer, Help };

// How a command's state is decided.
enum class UpdateRule {
    Handler,   // enabled exactly while its owner has a handler
    Condition, // enabled while its owner's condition holds
    Check,     // enabled by its owner, checked while the owner's state is on
    Text,      // a status-bar pane showing the text its owner's update gives
};

// The context menus a command is in, as bits.
enum ContextMenuBits : unsigned {
    kInNoContextMenu = 0,
    kInLayerTabMenu = 0x1,      // over a layer tab
    kBesideLayerTabsMenu = 0x2, // beside the layer tabs
    kInToolContextMenu = 0x4,   // the tools' own context menus (made by the tools)
};

// A button on a tool bar; the buttons stand in the order of their slots.
struct BarPlace {
    MainToolBar bar;
    int slot;
};

// A pane of the status bar, wide enough for its sizing text; the panes stand in table order.
enum class PaneKind { None, Indicator, Button };

struct CommandRow {
    int id;
    plat::RoutingStage owner;
    UpdateRule rule;
    MainMenu menu = MainMenu::None;
    const char* menuText = nullptr; // null: the command's tool tip of the string table
    const char* key = nullptr;      // the menu item's shortcut
    bool separatorBefore = false;   // in its menu and its context menus
    std::optional<BarPlace> bar = std::nullopt;
    unsigned contextMenus = kInNoContextMenu;
    PaneKind pane = PaneKind::None;
    const char* paneSizing = nullptr;
};

// Every row, in the order their menus and panes list them.
std::span<const CommandRow> CommandTable();
// The row of a command id, or null.
const CommandRow* FindCommandRow(int id);

// The text of the command's menu item: the row's own, else the string table's tool tip.
QString MenuText(const CommandRow& row);

// Appends the rows of the menu (with their separators) to it; each item routes its command
// and carries its shortcut.
void AddMenuItems(QMenu& menu, MainMenu which, plat::CommandRouter& router);
// Appends the rows in the context menus of the bits, with their separators.
void AddContextMenuItems(QMenu& menu, unsigned contextBits, plat::CommandRouter& router);

// How a button shows its command: by default its image (ButtonImage) and the string table's
// tool tip. A caller that shows some ids otherwise (the tools, with their own images)
// answers true after filling the action.
using ButtonDecorator = bool (*)(QAction& action, int id, plat::CommandRouter& router);
// Appends the buttons of the bar in the order of their slots.
void AddBarButtons(QToolBar& bar, MainToolBar which, plat::CommandRouter& router,
                   ButtonDecorator decorate = nullptr);
