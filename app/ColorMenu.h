#pragma once
// The colour menus: the first 64 colours of the colour table as an 8 x 8 grid of swatches,
// then the special items of the line, text or face colour menu. Every item is a command for
// the current tool (palette item first id + i stands for table entry i), bound to the
// command router so that its check mark follows the tool's current colour.

#include "platform/DcTypes.h"

#include <QMenu>

#include <functional>

namespace plat {
class CommandRouter;
}

class CColorMenu : public QMenu {
public:
    explicit CColorMenu(plat::CommandRouter& router, QWidget* parent = nullptr);

    // The 64 swatches with command ids firstId to firstId + 63.
    void AppendColors(int firstId);
    // A separator and the items with these command ids, captioned from the string table.
    void AppendCommands(std::initializer_list<int> commandIds);
    // The action of a command id in this menu; null when it has none.
    QAction* FindCommand(int commandId) const;

private:
    plat::CommandRouter& m_router;
};

// Appends the 64 swatches to a menu as a grid; makeAction gives the action of table entry i
// (parented to parent). Each swatch closes the menu when chosen.
void AppendColorGrid(QMenu& menu,
                     const std::function<QAction*(int entry, QObject* parent)>& makeAction);

// A swatch picture of a colour.
QIcon ColorSwatchIcon(plat::COLORREF color);

// The three colour menus of the tool bars and the format menu.
void AppendLineColorMenu(CColorMenu& menu);
void AppendTextColorMenu(CColorMenu& menu);
void AppendFaceColorMenu(CColorMenu& menu);
