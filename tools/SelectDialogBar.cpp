#include "tools/SelectDialogBar.h"

#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"

#include <QBoxLayout>
#include <QToolBar>

#include <iterator>

namespace {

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

std::span<const int> SelectBarCommands() {
    return kSelectBarCommands;
}

CSelectDialogBar::CSelectDialogBar(CToolOptionOwner* tool, int templateId)
    : CToolOptionDialogBar(tool, templateId) {}

void CSelectDialogBar::InitControls() {
    m_buttons = new QToolBar(this);
    m_buttons->setIconSize(QSize(16, 15));
    CToolHost* host = GetToolHost();
    for (int id : kSelectBarCommands) {
        if (id == kSeparator) {
            m_buttons->addSeparator();
            continue;
        }
        QAction* action = m_buttons->addAction(CommandCaption(id));
        action->setData(id);
        action->setToolTip(CommandToolTip(id).left(kToolTipLength));
        if (host)
            host->BindCommandAction(action, id);
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(0, m_buttons);
}
