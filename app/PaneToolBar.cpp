/*
 * Builds a pane's button strip in one pass over the command ids, keeping their order; caption,
 * picture, tip and router binding all come from the id.
 */
#include "app/PaneToolBar.h"

#include "platform/CommandRouter.h"
#include "tools/ButtonRows.h"
#include "tools/CadToolHelpers.h"
#include "tools/icons/ToolIcons.h"

#include <QAction>
#include <QPixmap>

namespace {

constexpr int kToolTipLength = 80;

} // namespace

QString PaneToolTip(int commandId) {
    return CommandToolTip(commandId).left(kToolTipLength);
}

CButtonRows* MakePaneToolBar(std::span<const int> commands, plat::CommandRouter& router,
                             QWidget* parent) {
    auto* bar = new CButtonRows(parent);
    for (int id : commands) {
        // Caught before the lookups below, so the separator's 0 is never bound to the router as a
        // command.
        if (id == kPaneBarSeparator) {
            bar->AddSeparator();
            continue;
        }
        QAction* action =
            bar->AddButton(CommandCaption(id), QPixmap::fromImage(DrawCommandPicture(id)));
        action->setData(id);
        action->setToolTip(PaneToolTip(id));
        router.BindAction(action, id);
    }
    return bar;
}
