#include "app/PaneToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "tools/ButtonRows.h"
#include "tools/icons/ToolIcons.h"

#include <QAction>
#include <QPixmap>

namespace {

constexpr int kToolTipLength = 80;

QString Field(int commandId, int index) {
    return QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(commandId), index));
}

} // namespace

CButtonRows* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                             QWidget* parent) {
    auto* bar = new CButtonRows(parent);
    for (int id : commands) {
        if (id == kPaneBarSeparator) {
            bar->AddSeparator();
            continue;
        }
        QAction* action = bar->AddButton(Field(id, 0), QPixmap::fromImage(DrawCommandPicture(id)));
        action->setData(id);
        action->setToolTip(Field(id, 1).left(kToolTipLength));
        router.BindAction(action, id);
    }
    return bar;
}
