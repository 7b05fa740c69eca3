/*
 * Builds menus that offer colours as a grid of swatches, followed by named commands.
 * AppendColorGrid lays out whatever actions its callback makes, and CColorMenu supplies actions
 * bound to the command router, each carrying its command id as data. FindCommand relies on that
 * data to find an action again. The three functions at the end fill a menu for lines, text or
 * faces, swatches first.
 */
#include "app/ColorMenu.h"

#include "platform/CommandRouter.h"
#include "platform/Dc.h"
#include "platform/StringTable.h"
#include "tools/ToolCommands.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

namespace {

constexpr int kColumns = 8;
constexpr int kSwatchSize = 14;

} // namespace

QIcon ColorSwatchIcon(plat::COLORREF color) {
    QPixmap pixmap(kSwatchSize, kSwatchSize);
    pixmap.fill(plat::ToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // The outline reaches one pixel past the given size, so 13 draws a frame on the outermost
    // pixels of the 14-pixel picture.
    painter.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
    return QIcon(pixmap);
}

// The swatches sit in a grid inside the menu; each triggers its command and closes it.
void AppendColorGrid(QMenu& menu,
                     const std::function<QAction*(int entry, QObject* parent)>& makeAction) {
    auto* grid = new QWidget(&menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(1);
    layout->setContentsMargins(2, 2, 2, 2);
    for (int entry = 0; entry < kColorMenuCount; ++entry) {
        QAction* action = makeAction(entry, grid);
        // A click on a button inside an embedded widget does not close a menu by itself, so the
        // action does it.
        QObject::connect(action, &QAction::triggered, &menu, &QMenu::close);
        auto* button = new QToolButton(grid);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        // Rows fill from left to right: entry 10 lands in row 1, column 2, both counted from 0.
        layout->addWidget(button, entry / kColumns, entry % kColumns);
    }
    auto* gridAction = new QWidgetAction(&menu);
    // The widget action takes ownership of the grid, and the actions made with the grid as parent
    // go with it.
    gridAction->setDefaultWidget(grid);
    menu.addAction(gridAction);
}

CColorMenu::CColorMenu(plat::CommandRouter& router, QWidget* parent)
    : QMenu(parent), m_router(router) {
    // Refreshes the bound actions just before the menu appears, so check marks are current when it
    // is seen.
    connect(this, &QMenu::aboutToShow, this, [this] { m_router.UpdateActions(); });
}

void CColorMenu::AppendColors(int firstId) {
    AppendColorGrid(*this, [this, firstId](int entry, QObject* parent) {
        auto* action =
            new QAction(ColorSwatchIcon(GetColorTable()[size_t(entry)]), QString(), parent);
        action->setData(firstId + entry);
        action->setCheckable(true);
        m_router.BindAction(action, firstId + entry);
        return action;
    });
}

void CColorMenu::AppendCommands(std::initializer_list<int> commandIds) {
    addSeparator();
    for (int id : commandIds) {
        QAction* action = addAction(QString::fromUtf8(plat::LoadStringUtf8(id)));
        action->setData(id);
        m_router.BindAction(action, id);
    }
}

QAction* CColorMenu::FindCommand(int commandId) const {
    // The search goes through all levels, as the swatch actions are children of the grid and not
    // of the menu. An action without data, such as the separator, reads as 0, so 0 cannot serve as
    // a command id here.
    for (QAction* action : findChildren<QAction*>())
        if (action->data().toInt() == commandId)
            return action;
    return nullptr;
}

void AppendLineColorMenu(CColorMenu& menu) {
    menu.AppendColors(ID_LINE_COLOR_FIRST);
    menu.AppendCommands({ID_LINE_NO_COLOR, ID_LINE_AUX_COLOR, ID_LINE_OTHER_COLOR});
}

void AppendTextColorMenu(CColorMenu& menu) {
    menu.AppendColors(ID_TEXT_COLOR_FIRST);
    menu.AppendCommands({ID_TEXT_NO_COLOR, ID_TEXT_AUX_COLOR, ID_TEXT_OTHER_COLOR});
}

void AppendFaceColorMenu(CColorMenu& menu) {
    menu.AppendColors(ID_FACE_COLOR_FIRST);
    menu.AppendCommands(
        {ID_FACE_NO_COLOR, ID_FACE_OTHER_COLOR, ID_FACE_GRADATION, ID_FACE_TRANSPARENT});
}
