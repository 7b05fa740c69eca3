/*
 * Fills the selection tool's option bar with command buttons. One table of ids feeds both
 * SelectBarCommands and InitControls, so their order and separators agree. InitControls builds a
 * button for each command, binds its action to the tool host and then puts the finished button
 * widget first in the bar's layout.
 */
#include "tools/SelectDialogBar.h"

#include "tools/ButtonRows.h"
#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/icons/ToolIcons.h"

#include <QAction>
#include <QBoxLayout>
#include <QPixmap>

#include <iterator>

namespace {

// Serves as a marker in the table, so no command listed there may have the id 0.
constexpr int kSeparator = 0;
constexpr int kToolTipLength = 80;

constexpr int kSelectBarCommands[] = {
    ID_SELECT_MIRROR_LEFT_RIGHT,
    ID_SELECT_MIRROR_TOP_BOTTOM,
    ID_SELECT_ROTATE_LEFT,
    ID_SELECT_ROTATE_RIGHT,
    ID_SELECT_ROTATE_ANGLE,
    ID_SELECT_MOVE_OFFSET,
    ID_SELECT_SCALE,
    ID_SELECT_MOVE_TO_LAYER,
    ID_SELECT_GROUP,
    ID_SELECT_UNGROUP,
    ID_SELECT_BREAK_LINES,
    ID_SELECT_JOIN_POLYLINES,
    kSeparator,
    ID_SELECT_MOVE_BY_HANDLE,
    ID_SELECT_BAND_CROSSING,
    ID_SELECT_POINT_EDIT,
    ID_SELECT_CHAIN,
    kSeparator,
    ID_SELECT_TO_FRONT,
    ID_SELECT_TO_BACK,
};

} // namespace

// The span refers to a static table, so it stays valid for the whole run of the program.
std::span<const int> SelectBarCommands() {
    return kSelectBarCommands;
}

CSelectDialogBar::CSelectDialogBar(CToolOptionOwner* tool, int templateId)
    : CToolOptionDialogBar(tool, templateId) {}

void CSelectDialogBar::InitControls() {
    m_buttons = new CButtonRows(this);
    CToolHost* host = GetToolHost();
    for (int id : kSelectBarCommands) {
        if (id == kSeparator) {
            m_buttons->AddSeparator();
            continue;
        }
        QAction* action =
            m_buttons->AddButton(CommandCaption(id), QPixmap::fromImage(DrawCommandPicture(id)));
        action->setData(id);
        action->setToolTip(CommandToolTip(id).left(kToolTipLength));
        // Without a host the buttons still appear, but their actions are bound to no command.
        if (host)
            host->BindCommandAction(action, id);
    }
    // The buttons take the bar's whole width, so that they stand in one row while it holds
    // them all.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        // This comes before the insertion; afterwards it would also clear the stretch of the
        // buttons.
        for (int index = 0; index < box->count(); ++index)
            box->setStretch(index, 0);
        box->insertWidget(0, m_buttons, 1);
    }
}
