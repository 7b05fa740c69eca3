/*
 * Fills the menu bar and the layer tab popup from constant tables of command ids, captions and
 * shortcuts. AddItems turns each table row into an action that carries its id and is bound to the
 * command router, so the tables hold no behaviour of their own. The bar can be built again at any
 * time: old menus go first, while the idle updater stays and is not added twice. Action states are
 * refreshed before a menu opens, before the event loop blocks, and once when a tab menu is made.
 */
#include "app/MainMenus.h"

#include "app/BrivelView.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "platform/CommandRouter.h"
#include "tools/CadToolHelpers.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QMenuBar>

#include <span>

namespace {

// One menu item: a separator for id 0. Without a caption the item shows the command's
// tool-tip text from the string table.
struct MenuItem {
    // AddItems tests the id first, so a separator's caption and shortcut are never read.
    int id;
    // UTF-8 text, with "&" before the mnemonic letter. Null selects the string table's text.
    const char* caption = nullptr;
    // Latin-1 text in QKeySequence's form, such as "Ctrl+N"; null gives the action no shortcut.
    const char* shortcut = nullptr;
};

// The span only points at its table, so a table listed here must have static storage.
struct MenuDefinition {
    const char* caption;
    std::span<const MenuItem> items;
};

constexpr MenuItem kSeparator{0};

constexpr MenuItem kFileItems[] = {
    {ID_FILE_NEW, "新規作成(&N)", "Ctrl+N"},
    {ID_FILE_OPEN, "開く(&O)...", "Ctrl+O"},
    {ID_FILE_SAVE, "上書き保存(&S)", "Ctrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
    kSeparator,
    {ID_FILE_INSERT, "ファイルから挿入(&I)..."},
    kSeparator,
    {ID_FILE_PRINT, "印刷(&P)...", "Ctrl+P"},
    {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {ID_FILE_PRINT_SETUP, "プリンタの設定(&R)..."},
    kSeparator,
    {ID_APP_EXIT, "アプリケーションの終了(&X)"},
};

// ID_EDIT_PASTE_INTO_LAYER is the one command here without a caption, so its text comes from the
// string table.
constexpr MenuItem kEditItems[] = {
    {ID_EDIT_UNDO, "元に戻す(&U)", "Ctrl+Z"},
    {ID_EDIT_REDO, "やり直し(&R)", "Ctrl+Y"},
    kSeparator,
    {ID_EDIT_CUT, "切り取り(&T)", "Ctrl+X"},
    {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)", "Ctrl+C"},
    {ID_EDIT_PASTE, "貼り付け(&P)", "Ctrl+V"},
    {ID_EDIT_PASTE_INTO_LAYER},
    {ID_EDIT_SELECT_ALL, "すべて選択(&A)", "Ctrl+A"},
    kSeparator,
    {ID_GENERAL_OPTIONS, "設定(&O)..."},
};

constexpr MenuItem kViewItems[] = {
    {ID_VIEW_ZOOM_IN, "拡大(&I)"},
    {ID_VIEW_ZOOM_OUT, "縮小(&O)"},
    {ID_VIEW_FIT_PAPER, "全体表示(&F)"},
    kSeparator,
    {ID_GRID_SHOW},
    {ID_BLACK_BACKGROUND},
    {ID_SHOW_ORIGIN},
    {ID_SHOW_PRINT_AREA},
    kSeparator,
    {ID_OTHER_SHEETS_HIDE},
    {ID_OTHER_SHEETS_GREY},
    {ID_OTHER_SHEETS_SNAP},
    kSeparator,
    {ID_OTHER_LAYERS_HIDE},
    {ID_OTHER_LAYERS_GREY},
    {ID_OTHER_LAYERS_TRANSPARENT},
    {ID_OTHER_LAYERS_SNAP},
    {ID_OTHER_LAYERS_EDIT},
    kSeparator,
    {ID_VIEW_TOOLBARS, "ﾂｰﾙ ﾊﾞｰ(&T)..."},
    {ID_VIEW_OPTION_BAR},
};

// The snap kinds and the switches of snapping as a whole.
constexpr MenuItem kSnapItems[] = {
    {ID_SNAP_GRID},     {ID_SNAP_END_POINT}, {ID_SNAP_MIDDLE},  {ID_SNAP_CENTER},
    {ID_SNAP_CROSSING}, {ID_SNAP_SURFACE},   {ID_SNAP_ANGLE},   kSeparator,
    {ID_SNAP_ALL_ON},   {ID_SNAP_ALL_OFF},   {ID_SNAP_SUSPEND},
};

// The selection tool's editing commands; each shows its string's caption.
constexpr MenuItem kShapeItems[] = {
    {ID_SELECT_MIRROR_LEFT_RIGHT},
    {ID_SELECT_MIRROR_TOP_BOTTOM},
    {ID_SELECT_ROTATE_LEFT},
    {ID_SELECT_ROTATE_RIGHT},
    {ID_SELECT_ROTATE_ANGLE},
    {ID_SELECT_ROTATE_LEFT_AT_POINT},
    {ID_SELECT_ROTATE_RIGHT_AT_POINT},
    {ID_SELECT_ROTATE_ANGLE_AT_POINT},
    {ID_SELECT_MIRROR_COPY_LINE},
    kSeparator,
    {ID_SELECT_MOVE_OFFSET},
    {ID_SELECT_SCALE},
    {ID_SELECT_MOVE_TO_LAYER},
    kSeparator,
    {ID_SELECT_GROUP},
    {ID_SELECT_UNGROUP},
    {ID_SELECT_BREAK_LINES},
    {ID_SELECT_JOIN_POLYLINES},
    kSeparator,
    {ID_SELECT_TO_FRONT},
    {ID_SELECT_TO_BACK},
    kSeparator,
    {ID_SELECT_ALIGN_LEFT},
    {ID_SELECT_ALIGN_RIGHT},
    {ID_SELECT_ALIGN_TOP},
    {ID_SELECT_ALIGN_BOTTOM},
    {ID_SELECT_ALIGN_HORZ_CENTER},
    {ID_SELECT_ALIGN_VERT_CENTER},
    {ID_SELECT_DISTRIBUTE_HORZ},
    {ID_SELECT_DISTRIBUTE_VERT},
    kSeparator,
    {ID_SELECT_DELETE},
    {ID_SELECT_ADD_PARTS},
    kSeparator,
    {ID_SELECT_MOVE_BY_HANDLE},
    {ID_SELECT_POINT_EDIT},
    {ID_SELECT_BAND_CROSSING},
    {ID_SELECT_CHAIN},
};

constexpr MenuItem kPageItems[] = {
    {ID_PAGE_NEW},        {ID_PAGE_DELETE}, {ID_PAGE_SETTINGS}, kSeparator,
    {ID_PAGE_EARLIER},    {ID_PAGE_LATER},  kSeparator,         {ID_PAGE_PREVIOUS_FOCUS},
    {ID_PAGE_NEXT_FOCUS}, kSeparator,       {ID_SHEET_NEW},     {ID_SHEET_DELETE},
};

// The paper, the scale and the formats of dimensions and marks.
constexpr MenuItem kFormatItems[] = {
    {ID_PAPER_SETUP},    {ID_SCALE_SETUP},     kSeparator,        {ID_FORMAT_SIZE},
    {ID_FORMAT_RADIUS},  {ID_FORMAT_DIAMETER}, {ID_FORMAT_ANGLE}, {ID_FORMAT_LABEL},
    {ID_FORMAT_BALLOON}, {ID_MARK_SETUP},
};

// The layer menu of the menu bar is also the menu over a layer tab.
constexpr MenuItem kLayerItems[] = {
    {ID_LAYER_NEW},    {ID_LAYER_INSERT},   {ID_LAYER_MOVE}, {ID_LAYER_COPY},
    {ID_LAYER_DELETE}, {ID_LAYER_SETTINGS}, kSeparator,      {ID_LAYER_SAVE_COLOR},
};

constexpr MenuItem kLayerBesideTabsItems[] = {
    {ID_LAYER_NEW},
    kSeparator,
    {ID_LAYER_SAVE_COLOR},
};

constexpr MenuItem kHelpItems[] = {
    {ID_HELP_OPEN_FILE, "ヘルプ(&H)"},
    kSeparator,
    {ID_APP_ABOUT, "バージョン情報(&A)..."},
};

// The menus from left to right. A table reaches the menu bar only through this list;
// kLayerBesideTabsItems is left out because it serves the tab popup alone.
constexpr MenuDefinition kMenus[] = {
    {"ファイル(&F)", kFileItems}, {"編集(&E)", kEditItems},      {"表示(&V)", kViewItems},
    {"図形(&S)", kShapeItems},    {"スナップ(&N)", kSnapItems},  {"書式(&O)", kFormatItems},
    {"ページ(&P)", kPageItems},   {"レイヤー(&L)", kLayerItems}, {"ヘルプ(&H)", kHelpItems},
};

QString CaptionOf(const MenuItem& item) {
    if (item.caption)
        return QString::fromUtf8(item.caption);
    // ID_GRID_SHOW, for example, has no caption and takes this path.
    return CommandToolTip(item.id);
}

void AddItems(QMenu& menu, std::span<const MenuItem> items, plat::CommandRouter& router) {
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(CaptionOf(item));
        // Keeps the command id readable from the action itself, beside the router's binding.
        action->setData(item.id);
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        router.BindAction(action, item.id);
    }
}

// Brings the router's actions up to date whenever the event loop runs out of events, so that
// a shortcut works as soon as its command can run. It lives as a child of the menu bar.
class IdleCommandUpdater : public QObject {
public:
    // BuildMainMenus finds an existing updater by this name. The class has no Q_OBJECT macro, so
    // findChild could not look for its type.
    static constexpr const char* kName = "IdleCommandUpdater";

    // The bar owns the updater, and the connection ends with it. The lambda holds the router by
    // reference, so the router must live as long as the bar.
    IdleCommandUpdater(QMenuBar& bar, plat::CommandRouter& router) : QObject(&bar) {
        setObjectName(QLatin1String(kName));
        // Without an event dispatcher in this thread there is nothing to connect to, and the
        // states are then refreshed only when a menu opens.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                    [&router] { router.UpdateActions(); });
    }
};

} // namespace

void BuildMainMenus(QMenuBar& bar, plat::CommandRouter& router) {
    // The menus of an earlier build go; so does any other menu of the bar (the tool menu),
    // whose owner builds it again.
    for (QAction* action : bar.actions()) {
        // The loop runs over a copy of the action list, so deleting a menu, which also takes its
        // action off the bar, does not disturb it. The parent test spares menus owned elsewhere
        // from being deleted here.
        QMenu* old = action->menu();
        if (old && old->parent() == &bar)
            delete old;
    }
    // Takes off the entries that are left, such as those of menus the bar does not own.
    bar.clear();
    for (const MenuDefinition& definition : kMenus) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(definition.caption));
        AddItems(*menu, definition.items, router);
        // The menu is also the connection's context, so deleting it in a later build drops the
        // connection.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&router] { router.UpdateActions(); });
    }
    // The updater is a child object and not an action, so clear() leaves it in place. A second one
    // would refresh every action twice at each idle.
    if (!bar.findChild<QObject*>(QLatin1String(IdleCommandUpdater::kName),
                                 Qt::FindDirectChildrenOnly))
        new IdleCommandUpdater(bar, router);
}

std::unique_ptr<QMenu> CreateLayerTabMenu(LayerTabMenu kind, plat::CommandRouter& router) {
    auto menu = std::make_unique<QMenu>();
    // The spans are spelled out because the two arrays differ in length (8 and 3 items). In a
    // plain conditional they would decay to pointers and lose their sizes.
    const std::span<const MenuItem> items = kind == LayerTabMenu::OverTab
                                                ? std::span<const MenuItem>(kLayerItems)
                                                : std::span<const MenuItem>(kLayerBesideTabsItems);
    AddItems(*menu, items, router);
    // This menu has no aboutToShow refresh like those of the bar, so its states are set before it
    // is handed over.
    router.UpdateActions();
    return menu;
}
