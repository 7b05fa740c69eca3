#include "app/RecentFileMenu.h"

#include "app/CommandIds.h"
#include "app/RecentFileList.h"
#include "platform/CommandRouter.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Marks the items made here, so that the next fill finds and replaces them.
constexpr const char* kRecentItemName = "RecentFileItem";
constexpr const char* kEmptyListText = "最近使ったファイル";

QAction* FindCommand(const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

// "&n " and the path; an ampersand of the path is shown as itself.
QString ItemText(int index, const std::string& path) {
    QString shown = QDir::toNativeSeparators(QString::fromStdString(path));
    shown.replace('&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

QAction* MakeItem(QMenu& menu, const QString& text) {
    auto* action = new QAction(text, &menu);
    action->setObjectName(QLatin1String(kRecentItemName));
    return action;
}

} // namespace

QMenu* FindFileMenu(QMenuBar& bar) {
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu(); menu && FindCommand(*menu, ID_APP_EXIT))
            return menu;
    return nullptr;
}

void FillRecentFileItems(QMenu& fileMenu, const CRecentFileList& list,
                         plat::CommandRouter& router) {
    // An item may be the one whose command changed the list: it goes once its signal is done.
    for (QAction* action : fileMenu.actions()) {
        if (action->objectName() == QLatin1String(kRecentItemName)) {
            fileMenu.removeAction(action);
            action->deleteLater();
        }
    }
    QAction* exit = FindCommand(fileMenu, ID_APP_EXIT);
    std::vector<QAction*> items;
    const std::vector<std::string>& entries = list.Entries();
    const int count =
        std::min<int>(static_cast<int>(entries.size()), ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1);
    for (int index = 0; index < count; ++index)
        items.push_back(MakeItem(fileMenu, ItemText(index, entries[static_cast<size_t>(index)])));
    if (items.empty())
        items.push_back(MakeItem(fileMenu, QString::fromUtf8(kEmptyListText)));
    // Only the item of an empty list is disabled; the router's updates say the same.
    items.front()->setEnabled(!entries.empty());
    for (size_t index = 0; index < items.size(); ++index) {
        const int id = ID_FILE_MRU_FIRST + static_cast<int>(index);
        items[index]->setData(id);
        fileMenu.insertAction(exit, items[index]);
        router.BindAction(items[index], id);
    }
    // The exit item keeps its separator; the recent files get their own before it.
    QAction* separator = MakeItem(fileMenu, {});
    separator->setSeparator(true);
    fileMenu.insertAction(exit, separator);
}
