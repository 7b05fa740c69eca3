#include "app/PaneToolBar.h"

#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "tools/ButtonRows.h"
#include "tools/icons/ToolIcons.h"

#include <QAction>
#include <QPixmap>

namespace {

constexpr int kToolTipLength = 80;

} // namespace

QString CommandToolTip(int commandId) {
    const std::string_view text = plat::LoadStringUtf8(commandId);
    std::string_view tip = plat::StringSubField(text, 1);
    if (tip.empty())
        tip = plat::StringSubField(text, 0);
    return QString::fromUtf8(tip).left(kToolTipLength);
}

CButtonRows* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                             QWidget* parent) {
    auto* bar = new CButtonRows(parent);
    for (int id : commands) {
        if (id == kPaneBarSeparator) {
            bar->AddSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(id), 0));
        QAction* action = bar->AddButton(text, QPixmap::fromImage(DrawCommandPicture(id)));
        action->setData(id);
        action->setToolTip(CommandToolTip(id));
        router.BindAction(action, id);
    }
    return bar;
}
