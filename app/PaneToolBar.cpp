#include "app/PaneToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/StringTable.h"

#include <QToolBar>

namespace {

constexpr int kToolTipLength = 80;

QString Field(int commandId, int index) {
    return QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(commandId), index));
}

} // namespace

QToolBar* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                          QWidget* parent) {
    auto* bar = new QToolBar(parent);
    for (int id : commands) {
        if (id == kPaneBarSeparator) {
            bar->addSeparator();
            continue;
        }
        QAction* action = bar->addAction(Field(id, 0));
        action->setData(id);
        action->setToolTip(Field(id, 1).left(kToolTipLength));
        router.BindAction(action, id);
    }
    return bar;
}
