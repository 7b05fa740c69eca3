#include "app/MainMenus.h"

#include "app/CommandTable.h"
#include "platform/CommandRouter.h"

#include <QAbstractEventDispatcher>
#include <QMenu>
#include <QMenuBar>

namespace {

struct MenuDefinition {
    const char* caption;
    MainMenu menu;
};

// The menus of the bar in their order; the tool and format menus are inserted after the
// view menu by their owners.
constexpr MenuDefinition kMenus[] = {
    {"ファイル(&F)", MainMenu::File},  {"編集(&E)", MainMenu::Edit},
    {"表示(&V)", MainMenu::View},      {"図形(&S)", MainMenu::Shape},
    {"スナップ(&N)", MainMenu::Snap},  {"ページ(&P)", MainMenu::Page},
    {"レイヤー(&L)", MainMenu::Layer}, {"ヘルプ(&H)", MainMenu::Help},
};

// Brings the router's actions up to date whenever the event loop runs out of events, so that
// a shortcut works as soon as its command can run. It lives as a child of the menu bar.
class IdleCommandUpdater : public QObject {
public:
    static constexpr const char* kName = "IdleCommandUpdater";

    IdleCommandUpdater(QMenuBar& bar, plat::CommandRouter& router) : QObject(&bar) {
        setObjectName(QLatin1String(kName));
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
        QMenu* old = action->menu();
        if (old && old->parent() == &bar)
            delete old;
    }
    bar.clear();
    for (const MenuDefinition& definition : kMenus) {
        QMenu* menu = bar.addMenu(QString::fromUtf8(definition.caption));
        AddMenuItems(*menu, definition.menu, router);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&router] { router.UpdateActions(); });
    }
    if (!bar.findChild<QObject*>(QLatin1String(IdleCommandUpdater::kName),
                                 Qt::FindDirectChildrenOnly))
        new IdleCommandUpdater(bar, router);
}

std::unique_ptr<QMenu> CreateLayerTabMenu(LayerTabMenu kind, plat::CommandRouter& router) {
    auto menu = std::make_unique<QMenu>();
    AddContextMenuItems(
        *menu, kind == LayerTabMenu::OverTab ? kInLayerTabMenu : kBesideLayerTabsMenu, router);
    router.UpdateActions();
    return menu;
}
