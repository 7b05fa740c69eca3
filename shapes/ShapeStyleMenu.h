#pragma once
// A popup menu of owner-drawn items that show the samples of a style registry's entries,
// filled by CShapeStyleManager::AppendToMenu. Each item is a QAction whose objectName is its
// command id as a decimal number and whose data is the entry index; the owner binds the
// actions to its commands and checks the item of the current style.

#include "platform/DcTypes.h"
#include "shapes/StyleItemDrawing.h"

#include <QMenu>

class CShapeStyleManager;
class QAction;
class QWidget;
namespace plat {
class Dc;
}

class CShapeStyleMenu : public QMenu {
    Q_OBJECT

public:
    explicit CShapeStyleMenu(QWidget* parent = nullptr);
    ~CShapeStyleMenu() override;

    // The registry whose samples the items show; not owned, it outlives the menu.
    void SetManager(CShapeStyleManager* manager);
    CShapeStyleManager* GetManager() const { return m_manager; }
    // Appends the item of entryIndex with the command id; the menu owns the action.
    QAction* AppendStyleItem(int commandId, int entryIndex);

    // The size of every item: six menu heights wide and one menu height high, the menu
    // height being that of a line of the menu's font with its usual margins.
    QSize MeasureItem() const;
    // Draws the item of entryIndex into itemRect: the check mark square at the left, the
    // entry's sample to its right, then the selection and focus frames.
    virtual void DrawItem(plat::Dc& dc, int entryIndex, const plat::PixelRect& itemRect,
                          const StyleItemState& state) const;

private:
    CShapeStyleManager* m_manager = nullptr; // not owned
};
