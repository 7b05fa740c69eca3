/*
 * Holds the table of the main window's fixed commands and turns its rows into menu items, context
 * menu items and tool bar buttons. Each builder walks the constant table, picks the rows for its
 * menu or bar, makes one action per row and binds it to the command router by the row's id. The
 * router then routes the command and keeps the state of the actions, so a command shown in two
 * places has two actions under one id. Menus follow the order of the rows, while bars sort by
 * slot. Nothing here changes the table, so the builders can run in any order, but each call
 * appends a further set of items.
 */
#include "app/CommandTable.h"

#include "app/BrivelView.h"
#include "app/ButtonImages.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/OriginTool.h"
#include "tools/PrintAreaTool.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolClipboard.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

using enum UpdateRule;
using enum MainMenu;

// Short names for the owner column. A using enum for RoutingStage, beside the one for MainMenu,
// would make View ambiguous, so the stages are spelled through these constants. The owner is only
// recorded in the row: BindRow hands the router the id alone, so changing a row's owner doesn't
// move the handler, which has to be registered at the matching stage.
constexpr auto kView = plat::RoutingStage::View;
constexpr auto kTool = plat::RoutingStage::Tool;
constexpr auto kDocument = plat::RoutingStage::Document;
constexpr auto kFrame = plat::RoutingStage::Frame;
constexpr auto kApplication = plat::RoutingStage::Application;

// Names for the bar column. MainToolBar shares File and Snap with MainMenu and Text with
// UpdateRule, both opened by using enum above, so its values need names of their own. The Style
// bar has none because no row places a button on it; AddBarButtons called for that bar adds
// nothing.
constexpr auto kFileBar = MainToolBar::File;
constexpr auto kToolsBar = MainToolBar::Tools;
constexpr auto kTextBar = MainToolBar::Text;
constexpr auto kSnapBar = MainToolBar::Snap;
constexpr auto kLayerBar = MainToolBar::LayerDisplay;
constexpr auto kPrintBar = MainToolBar::Print;

// Both layer tab bits together, 0x1 | 0x2 = 0x3, for a row that shows over a tab as well as beside
// the tabs. Rows that act on a particular tab, such as ID_LAYER_INSERT, carry kInLayerTabMenu
// alone, so the menu beside the tabs comes out as ID_LAYER_NEW, a separator and
// ID_LAYER_SAVE_COLOR.
constexpr unsigned kLayerMenus = kInLayerTabMenu | kBesideLayerTabsMenu;
// Sample text that sets the width of the position and delta panes; it isn't a value to show. Each
// half has room for a sign, five digits and three decimals, so a pair such as -12345.678,
// -12345.678 has as many characters as the sample. If the coordinates gain digits or decimals,
// lengthen this text with them.
constexpr const char* kCoordinateSizing = "-00000.000, -00000.000";

// Within one menu the rows stand in the menu's order; the panes stand in the status bar's
// order after the message pane. One row a line reads best.
// clang-format off
constexpr CommandRow kRows[] = {
    // ファイル
    {.id = ID_FILE_NEW, .owner = kApplication, .rule = Handler, .menu = File, .menuText = "新規作成(&N)", .key = "Ctrl+N", .bar = BarPlace{kFileBar, 0}},
    {.id = ID_FILE_OPEN, .owner = kApplication, .rule = Handler, .menu = File, .menuText = "開く(&O)...", .key = "Ctrl+O", .bar = BarPlace{kFileBar, 1}},
    {.id = ID_FILE_SAVE, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "上書き保存(&S)", .key = "Ctrl+S", .bar = BarPlace{kFileBar, 2}},
    {.id = ID_FILE_SAVE_AS, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "名前を付けて保存(&A)..."},
    {.id = ID_FILE_INSERT, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "ファイルから挿入(&I)...", .separatorBefore = true},
    {.id = ID_FILE_PRINT, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "印刷(&P)...", .key = "Ctrl+P", .separatorBefore = true, .bar = BarPlace{kPrintBar, 0}},
    {.id = ID_FILE_PRINT_PREVIEW, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", .bar = BarPlace{kPrintBar, 1}},
    {.id = ID_FILE_PRINT_SETUP, .owner = kApplication, .rule = Handler, .menu = File, .menuText = "プリンタの設定(&R)...", .bar = BarPlace{kPrintBar, 2}},
    {.id = ID_PAPER_SETUP, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "用紙設定(&G)...", .bar = BarPlace{kPrintBar, 4}},
    {.id = ID_SCALE_SETUP, .owner = kDocument, .rule = Handler, .menu = File, .menuText = "縮尺設定(&L)..."},
    {.id = ID_APP_EXIT, .owner = kApplication, .rule = Handler, .menu = File, .menuText = "アプリケーションの終了(&X)", .separatorBefore = true},
    // 編集
    {.id = ID_EDIT_UNDO, .owner = kDocument, .rule = Condition, .menu = Edit, .menuText = "元に戻す(&U)", .key = "Ctrl+Z", .bar = BarPlace{kFileBar, 6}},
    {.id = ID_EDIT_REDO, .owner = kDocument, .rule = Condition, .menu = Edit, .menuText = "やり直し(&R)", .key = "Ctrl+Y", .bar = BarPlace{kFileBar, 7}},
    {.id = ID_EDIT_CUT, .owner = kTool, .rule = Condition, .menu = Edit, .menuText = "切り取り(&T)", .key = "Ctrl+X", .separatorBefore = true, .bar = BarPlace{kFileBar, 3}},
    {.id = ID_EDIT_COPY, .owner = kTool, .rule = Condition, .menu = Edit, .menuText = "ｺﾋﾟｰ(&C)", .key = "Ctrl+C", .bar = BarPlace{kFileBar, 4}},
    {.id = ID_EDIT_PASTE, .owner = kDocument, .rule = Condition, .menu = Edit, .menuText = "貼り付け(&P)", .key = "Ctrl+V", .bar = BarPlace{kFileBar, 5}},
    {.id = ID_EDIT_PASTE_INTO_LAYER, .owner = kDocument, .rule = Condition, .menu = Edit},
    {.id = ID_EDIT_PASTE_SPECIAL, .owner = kDocument, .rule = Condition, .menu = Edit, .menuText = "形式を選択して貼り付け(&S)..."},
    {.id = ID_EDIT_SELECT_ALL, .owner = kDocument, .rule = Handler, .menu = Edit, .menuText = "すべて選択(&A)", .key = "Ctrl+A"},
    {.id = ID_GENERAL_OPTIONS, .owner = kDocument, .rule = Handler, .menu = Edit, .menuText = "設定(&O)...", .separatorBefore = true},
    // 表示
    {.id = ID_VIEW_ZOOM_IN, .owner = kView, .rule = Handler, .menu = View, .menuText = "拡大(&I)"},
    {.id = ID_VIEW_ZOOM_OUT, .owner = kView, .rule = Handler, .menu = View, .menuText = "縮小(&O)"},
    {.id = ID_VIEW_FIT_PAPER, .owner = kView, .rule = Handler, .menu = View, .menuText = "全体表示(&F)"},
    {.id = ID_GRID_SHOW, .owner = kDocument, .rule = Check, .menu = View, .separatorBefore = true},
    {.id = ID_BLACK_BACKGROUND, .owner = kDocument, .rule = Check, .menu = View},
    {.id = ID_SHOW_ORIGIN, .owner = kDocument, .rule = Check, .menu = View},
    {.id = ID_SHOW_PRINT_AREA, .owner = kDocument, .rule = Check, .menu = View},
    {.id = ID_OTHER_SHEETS_HIDE, .owner = kDocument, .rule = Check, .menu = View, .separatorBefore = true},
    {.id = ID_OTHER_SHEETS_GREY, .owner = kDocument, .rule = Check, .menu = View},
    {.id = ID_OTHER_SHEETS_SNAP, .owner = kDocument, .rule = Check, .menu = View},
    {.id = ID_OTHER_LAYERS_HIDE, .owner = kTool, .rule = Check, .menu = View, .separatorBefore = true, .bar = BarPlace{kLayerBar, 0}},
    {.id = ID_OTHER_LAYERS_GREY, .owner = kTool, .rule = Check, .menu = View, .bar = BarPlace{kLayerBar, 1}},
    {.id = ID_OTHER_LAYERS_TRANSPARENT, .owner = kTool, .rule = Check, .menu = View},
    {.id = ID_OTHER_LAYERS_SNAP, .owner = kTool, .rule = Check, .menu = View, .bar = BarPlace{kLayerBar, 2}},
    {.id = ID_OTHER_LAYERS_EDIT, .owner = kTool, .rule = Check, .menu = View, .bar = BarPlace{kLayerBar, 3}},
    {.id = ID_VIEW_TOOLBARS, .owner = kFrame, .rule = Handler, .menu = View, .menuText = "ﾂｰﾙ ﾊﾞｰ(&T)...", .separatorBefore = true},
    {.id = ID_VIEW_OPTION_BAR, .owner = kFrame, .rule = Check, .menu = View, .bar = BarPlace{kToolsBar, 1}},
    // 書式: its fixed items, after the preset and colour menus
    {.id = ID_TEXT_ALIGN_LEFT, .owner = kTool, .rule = Check, .menu = Format, .separatorBefore = true},
    {.id = ID_TEXT_ALIGN_CENTER, .owner = kTool, .rule = Check, .menu = Format},
    {.id = ID_TEXT_ALIGN_RIGHT, .owner = kTool, .rule = Check, .menu = Format},
    {.id = ID_FACE_TRANSPARENT_BUTTON, .owner = kTool, .rule = Check, .menu = Format, .separatorBefore = true},
    {.id = ID_MARK_SETUP, .owner = kDocument, .rule = Handler, .menu = Format},
    {.id = ID_DIMENSION_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format, .separatorBefore = true},
    {.id = ID_RADIUS_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format},
    {.id = ID_DIAMETER_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format},
    {.id = ID_ANGLE_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format},
    {.id = ID_LEADER_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format},
    {.id = ID_BALLOON_FORMAT, .owner = kDocument, .rule = Handler, .menu = Format},
    // 図形: the selection tool's editing commands and modes
    {.id = ID_SELECT_MIRROR_LEFT_RIGHT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_MIRROR_TOP_BOTTOM, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_LEFT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_RIGHT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_ANGLE, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_LEFT_AT_POINT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_RIGHT_AT_POINT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ROTATE_ANGLE_AT_POINT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_MIRROR_COPY_LINE, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_MOVE_OFFSET, .owner = kTool, .rule = Condition, .menu = Shape, .separatorBefore = true},
    {.id = ID_SELECT_SCALE, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_MOVE_TO_LAYER, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_GROUP, .owner = kTool, .rule = Condition, .menu = Shape, .separatorBefore = true},
    {.id = ID_SELECT_UNGROUP, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_BREAK_LINES, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_JOIN_POLYLINES, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_TO_FRONT, .owner = kTool, .rule = Condition, .menu = Shape, .separatorBefore = true},
    {.id = ID_SELECT_TO_BACK, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ALIGN_LEFT, .owner = kTool, .rule = Condition, .menu = Shape, .separatorBefore = true},
    {.id = ID_SELECT_ALIGN_RIGHT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ALIGN_TOP, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ALIGN_BOTTOM, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ALIGN_HORZ_CENTER, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_ALIGN_VERT_CENTER, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_DISTRIBUTE_HORZ, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_DISTRIBUTE_VERT, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_DELETE, .owner = kTool, .rule = Condition, .menu = Shape, .key = "Del", .separatorBefore = true},
    {.id = ID_SELECT_ADD_PARTS, .owner = kTool, .rule = Condition, .menu = Shape},
    {.id = ID_SELECT_MOVE_BY_HANDLE, .owner = kTool, .rule = Check, .menu = Shape, .separatorBefore = true},
    {.id = ID_SELECT_POINT_EDIT, .owner = kTool, .rule = Check, .menu = Shape},
    {.id = ID_SELECT_BAND_CROSSING, .owner = kTool, .rule = Check, .menu = Shape},
    {.id = ID_SELECT_CHAIN, .owner = kTool, .rule = Check, .menu = Shape},
    // スナップ: the snap kinds, then the switches of snapping as a whole
    {.id = ID_SNAP_GRID, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 0}},
    {.id = ID_SNAP_END_POINT, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 1}},
    {.id = ID_SNAP_MIDDLE, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 4}},
    {.id = ID_SNAP_CENTER, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 3}},
    {.id = ID_SNAP_CROSSING, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 2}},
    {.id = ID_SNAP_SURFACE, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 5}},
    {.id = ID_SNAP_ANGLE, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 6}},
    {.id = ID_SNAP_ALL_ON, .owner = kDocument, .rule = Handler, .menu = Snap, .separatorBefore = true},
    {.id = ID_SNAP_ALL_OFF, .owner = kDocument, .rule = Handler, .menu = Snap},
    {.id = ID_SNAP_SUSPEND, .owner = kDocument, .rule = Check, .menu = Snap, .bar = BarPlace{kSnapBar, 7}},
    {.id = ID_SNAP_SETTINGS, .owner = kDocument, .rule = Handler, .menu = Snap, .separatorBefore = true, .bar = BarPlace{kSnapBar, 8}},
    // ページ
    {.id = ID_PAGE_NEW, .owner = kDocument, .rule = Handler, .menu = Page},
    {.id = ID_PAGE_DELETE, .owner = kDocument, .rule = Condition, .menu = Page},
    {.id = ID_PAGE_SETTINGS, .owner = kDocument, .rule = Handler, .menu = Page},
    {.id = ID_PAGE_EARLIER, .owner = kDocument, .rule = Condition, .menu = Page, .separatorBefore = true},
    {.id = ID_PAGE_LATER, .owner = kDocument, .rule = Condition, .menu = Page},
    {.id = ID_PAGE_PREVIOUS_FOCUS, .owner = kDocument, .rule = Condition, .menu = Page, .separatorBefore = true},
    {.id = ID_PAGE_NEXT_FOCUS, .owner = kDocument, .rule = Condition, .menu = Page},
    {.id = ID_SHEET_NEW, .owner = kDocument, .rule = Handler, .menu = Page, .separatorBefore = true},
    {.id = ID_SHEET_DELETE, .owner = kDocument, .rule = Condition, .menu = Page},
    // レイヤー: also the menus over and beside the layer tabs
    {.id = ID_LAYER_NEW, .owner = kDocument, .rule = Handler, .menu = Layer, .contextMenus = kLayerMenus},
    {.id = ID_LAYER_INSERT, .owner = kDocument, .rule = Handler, .menu = Layer, .contextMenus = kInLayerTabMenu},
    {.id = ID_LAYER_MOVE, .owner = kDocument, .rule = Condition, .menu = Layer, .contextMenus = kInLayerTabMenu},
    {.id = ID_LAYER_COPY, .owner = kDocument, .rule = Condition, .menu = Layer, .contextMenus = kInLayerTabMenu},
    {.id = ID_LAYER_DELETE, .owner = kDocument, .rule = Condition, .menu = Layer, .contextMenus = kInLayerTabMenu},
    {.id = ID_LAYER_SETTINGS, .owner = kDocument, .rule = Handler, .menu = Layer, .contextMenus = kInLayerTabMenu},
    {.id = ID_LAYER_SAVE_COLOR, .owner = kDocument, .rule = Check, .menu = Layer, .separatorBefore = true, .contextMenus = kLayerMenus},
    // ヘルプ
    {.id = ID_HELP_OPEN_FILE, .owner = kApplication, .rule = Condition, .menu = Help, .menuText = "ヘルプ(&H)"},
    {.id = ID_APP_ABOUT, .owner = kApplication, .rule = Handler, .menu = Help, .menuText = "バージョン情報(&A)...", .separatorBefore = true},
    // Buttons of the bars that no menu lists: the select tool, the text styles and the tools
    // that set the origin and the print area.
    {.id = ID_TOOL_SELECT, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kToolsBar, 0}},
    {.id = ID_TEXT_BOLD, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kTextBar, 0}},
    {.id = ID_TEXT_ITALIC, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kTextBar, 1}},
    {.id = ID_TEXT_UNDERLINE, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kTextBar, 2}},
    {.id = ID_TEXT_FRAME, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kTextBar, 3}},
    {.id = ID_FONT_WIDTH, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kTextBar, 4}},
    {.id = ID_TOOL_ORIGIN, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kSnapBar, 9}},
    {.id = ID_TOOL_PRINT_AREA, .owner = kTool, .rule = Check, .menu = None, .bar = BarPlace{kPrintBar, 3}},
    // The status bar's panes; a click on a button pane sends its command.
    {.id = ID_INDICATOR_POSITION, .owner = kTool, .rule = Text, .menu = None, .pane = PaneKind::Button, .paneSizing = kCoordinateSizing},
    {.id = ID_INDICATOR_DELTA, .owner = kTool, .rule = Text, .menu = None, .pane = PaneKind::Button, .paneSizing = kCoordinateSizing},
    {.id = ID_INDICATOR_PAPER, .owner = kDocument, .rule = Text, .menu = None, .pane = PaneKind::Button, .paneSizing = "A0 Extra 横"},
    {.id = ID_INDICATOR_PAGE, .owner = kDocument, .rule = Text, .menu = None, .pane = PaneKind::Indicator, .paneSizing = "999/999"},
    {.id = ID_INDICATOR_SCALE, .owner = kDocument, .rule = Text, .menu = None, .pane = PaneKind::Button, .paneSizing = "1:1000 [0.001]"},
    {.id = ID_INDICATOR_KANA, .owner = kFrame, .rule = Text, .menu = None, .pane = PaneKind::Indicator, .paneSizing = "ｶﾅ"},
    {.id = ID_INDICATOR_CAPS, .owner = kFrame, .rule = Text, .menu = None, .pane = PaneKind::Indicator, .paneSizing = "CAP"},
    {.id = ID_INDICATOR_NUM, .owner = kFrame, .rule = Text, .menu = None, .pane = PaneKind::Indicator, .paneSizing = "NUM"},
    // Commands of the tools' context menus only.
    {.id = ID_TOOL_PARALLEL, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_TOOL_PERPENDICULAR, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_INPUT_COORDINATE, .owner = kTool, .rule = Handler, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_PICK_LINE_COLOR, .owner = kTool, .rule = Handler, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_PICK_TEXT_COLOR, .owner = kTool, .rule = Handler, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_PICK_FACE_COLOR, .owner = kTool, .rule = Handler, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_SNAP_CENTER_POINT, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_SNAP_MIDPOINT, .owner = kTool, .rule = Handler, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_TOOL_FINISH, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_TOOL_CANCEL, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_SELECT_MOVE_HERE, .owner = kTool, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_EDIT_ADD_VERTEX, .owner = kView, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
    {.id = ID_EDIT_DELETE_VERTEX, .owner = kView, .rule = Condition, .menu = None, .contextMenus = kInToolContextMenu},
};
// clang-format on

} // namespace

// The span views the constant array itself, without a copy, so it and the pointers to its rows
// stay valid for the whole run. Its order carries meaning: moving a row moves its menu item or its
// pane. In a new row the designated initializers must follow the order of CommandRow's members,
// for example separatorBefore ahead of bar, or the table doesn't compile.
std::span<const CommandRow> CommandTable() {
    return kRows;
}

// Not every command id has a row, so callers must be ready for null: ID_FILE_MRU_FIRST (57616),
// for example, is an id in CommandIds.h but belongs to the recent files list and gives null here.
const CommandRow* FindCommandRow(int id) {
    // A linear search, because the rows are ordered for the menus and not by id. Should an id
    // stand in two rows, the first one wins here, while the builders below would still make an
    // item from each, so keep one row per id and fill in its menu, bar and context menu fields
    // together.
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [id](const CommandRow& row) { return row.id == id; });
    return found != std::end(kRows) ? &*found : nullptr;
}

// The row's text is decoded as UTF-8 because the literals are Japanese; reading them as Latin-1
// would garble them. A null menuText is the normal case for many rows, ID_GRID_SHOW among them,
// and means that the wording is kept in the string table only.
QString MenuText(const CommandRow& row) {
    return row.menuText ? QString::fromUtf8(row.menuText) : CommandToolTip(row.id);
}

namespace {

// A check command's item is a toggle from the start, before its first update.
void BindRow(QAction& action, const CommandRow& row, plat::CommandRouter& router) {
    // Leaves the command id on the action, so code that holds only the QAction can tell which
    // command it stands for.
    action.setData(row.id);
    // Only the Check rule makes a toggle. Handler and Condition rows stay plain items, since a
    // checkable action would flip its own mark on each click even though the command has no on or
    // off state.
    action.setCheckable(row.rule == UpdateRule::Check);
    // Binding is done per action, not per command: ID_FILE_SAVE is bound once for its menu item
    // and once for its button, and both follow the same id.
    router.BindAction(&action, row.id);
}

// Shared body of the menu builders, which differ only in the test that picks the rows. It appends
// in table order and never clears the menu, so a caller that rebuilds a menu has to empty it first
// or the items appear twice.
template <typename Wanted>
void AddRowsToMenu(QMenu& menu, Wanted wanted, plat::CommandRouter& router) {
    // True until this call has added a row. It says nothing about items the menu held before, so a
    // menu that was partly filled beforehand gets no separator from here at the join.
    bool first = true;
    for (const CommandRow& row : kRows) {
        // A row left out takes its separator with it, because separatorBefore belongs to the row
        // and not to a position in the menu. To keep a group apart in several menus, the flag must
        // be on a row that is present in each of them.
        if (!wanted(row))
            continue;
        // Tested before first is cleared, so a separator can stand only between two rows of this
        // call, never ahead of the first. In the menu beside the layer tabs, ID_LAYER_NEW clears
        // the flag, the five rows after it are skipped, and ID_LAYER_SAVE_COLOR then gets its
        // line.
        if (row.separatorBefore && !first)
            menu.addSeparator();
        first = false;
        // The menu creates the action and owns it, so it goes away with the menu and needs no
        // delete.
        QAction* action = menu.addAction(MenuText(row));
        // Key names are plain ASCII, which is why Latin-1 is enough here. No row that has a key is
        // also in a context menu, so each shortcut sits on a single action. Giving a key to a row
        // with contextMenus bits could put the same shortcut on two live actions, which Qt treats
        // as ambiguous and then triggers neither.
        if (row.key)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
        BindRow(*action, row, router);
    }
}

} // namespace

// Meant for a real menu. MainMenu::None is also a value that rows carry, so passing it would
// collect the rows that no menu lists, the status bar panes included.
void AddMenuItems(QMenu& menu, MainMenu which, plat::CommandRouter& router) {
    AddRowsToMenu(
        menu, [which](const CommandRow& row) { return row.menu == which; }, router);
}

// A row is taken when it shares at least one bit with contextBits. Passing several bits merges
// those menus without repeating a row, as each row is visited once; passing 0 matches nothing and
// leaves the menu as it was.
void AddContextMenuItems(QMenu& menu, unsigned contextBits, plat::CommandRouter& router) {
    AddRowsToMenu(
        menu,
        [contextBits](const CommandRow& row) { return (row.contextMenus & contextBits) != 0; },
        router);
}

// Works in two passes, first gathering the bar's rows and then making the buttons in slot order.
// Neither separatorBefore nor key is used: the separators are for menus, and the shortcut already
// sits on the menu item, where a second copy on the button would make the key ambiguous.
void AddBarButtons(QToolBar& bar, MainToolBar which, plat::CommandRouter& router,
                   ButtonDecorator decorate) {
    // Pointers into the constant table, so sorting moves the pointers and leaves the rows, and
    // with them the menu order, alone.
    std::vector<const CommandRow*> rows;
    for (const CommandRow& row : kRows)
        if (row.bar && row.bar->bar == which)
            rows.push_back(&row);
    // Needed because bar order and menu order differ. On the file bar the table gives slots 0, 1,
    // 2, 6, 7, 3, 4, 5, undo and redo standing before cut, and sorting puts them last. Only the
    // relative order counts, so gaps in the numbers leave no gap on the bar, and rows with equal
    // slots keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const CommandRow* a, const CommandRow* b) {
        // The optional can be read without a check because the loop above admitted only rows that
        // have a bar place.
        return a->bar->slot < b->bar->slot;
    });
    for (const CommandRow* row : rows) {
        // The bar is given as parent because QToolBar::addAction doesn't take ownership of an
        // action passed to it; without a parent the action would outlive the bar.
        auto* action = new QAction(&bar);
        // A null decorator isn't called and gives the default look. When the decorator answers
        // true, the whole block is skipped, BindRow included, so it must have set the text, image,
        // checkable state and router binding itself. When it answers false, the text, tool tip and
        // icon it may have set are overwritten here.
        if (!decorate || !decorate(*action, row->id, router)) {
            // Takes the string table's text even when the row has a menuText of its own, since
            // that one is written for menus, with its mnemonic such as (&S) and trailing dots.
            action->setText(CommandToolTip(row->id));
            action->setToolTip(CommandToolTip(row->id));
            action->setIcon(ButtonImage(row->id));
            BindRow(*action, *row, router);
        }
        // Reached by default and decorated buttons alike, so a decorator only fills the action and
        // leaves placing it to this loop, which keeps the slot order.
        bar.addAction(action);
    }
}
