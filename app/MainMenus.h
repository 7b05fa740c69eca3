#pragma once
// The main window's menus (all but the tool menu, which the tool manager makes) and the
// layer tab menu. Each item carries its command id and goes through the command router,
// whose update handlers enable and check it.

#include <memory>

class QMenu;
class QMenuBar;
namespace plat {
class CommandRouter;
}

// Command ids of the menus that no handler header names.
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_PAGE_SETTINGS = 37245;
inline constexpr int ID_LAYER_NEW = 36875;
inline constexpr int ID_LAYER_INSERT = 36876;
inline constexpr int ID_LAYER_MOVE = 37299;
inline constexpr int ID_LAYER_COPY = 37300;
inline constexpr int ID_GENERAL_OPTIONS = 37324;

// Empties the menu bar and fills it with the file, edit, view, page, layer and help menus,
// in that order. The bound actions are brought up to date before a menu shows and whenever
// the program becomes idle, so that their shortcuts follow the commands' state.
void BuildMainMenus(QMenuBar& bar, plat::CommandRouter& router);

// The menu of a right click in the layer tab strip: every layer command over a tab, only
// adding a layer and keeping attributes per layer beside the tabs.
enum class LayerTabMenu { OverTab, BesideTabs };
// Its items are up to date and route through the router; the caller owns the menu.
std::unique_ptr<QMenu> CreateLayerTabMenu(LayerTabMenu kind, plat::CommandRouter& router);
