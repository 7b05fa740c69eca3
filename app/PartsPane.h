#pragma once
// The parts pane, a tab of the left column: the parts of the document's current parts
// library as 32 x 32 icons with their names, a combo box choosing the current library, the
// "実寸" check box (parts keep their real-world size when dropped, instead of the paper size
// they were made at) and a tool bar of the parts commands. A double click edits a part's
// name. A part dragged out of the list into the drawing view becomes a shape that the
// selection tool carries with the pointer and places where the button is released.

#include "app/BrivelDoc.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <unordered_map>

class CPartsList;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class CButtonRows;
namespace plat {
class CommandRouter;
}

// Control ids.
inline constexpr int IDC_PARTS_GROUP_COMBO = 1118;
inline constexpr int IDC_PARTS_LIST = 1119;
inline constexpr int IDC_PARTS_ACTUAL_SIZE = 1120;

class CPartsFormView : public QWidget, public CDocumentView {
    Q_OBJECT
public:
    // Attaches itself to the document, which must outlive the pane, as must the router.
    CPartsFormView(CBrivelDoc& document, plat::CommandRouter& router, QWidget* parent = nullptr);
    ~CPartsFormView() override;

    // CDocumentView: the libraries, the current library's parts and the check box anew.
    void OnInitialUpdate() override;
    void OnUpdate(const void* sender, int hint, const CHintObject& object) override;

    // The list's items carry the part's index in the library as Qt::UserRole data.
    QListWidget* GetList() const;
    QComboBox* GetGroupCombo() const { return m_groups; }
    QCheckBox* GetActualSizeBox() const { return m_actualSize; }
    CButtonRows* GetToolBar() const { return m_toolBar; }

private:
    friend class CPartsList;

    void RebuildList();
    void RebuildGroups();
    void OnGroupChosen(int comboIndex);
    void OnSelectionChanged();
    void OnItemDoubleClicked();

    // The drag of a part out of the list; points are global.
    void BeginDrag(int partIndex, const QPoint& grabOffset, const QPoint& global);
    void DragTo(const QPoint& global, Qt::KeyboardModifiers modifiers);
    void EndDrag(const QPoint& global, Qt::KeyboardModifiers modifiers);
    bool IsDragging() const { return m_drag.partIndex >= 0; }
    // The selected part's shape handed to the selection tool; false when there is none.
    bool DropSelectedPart();

    CBrivelDoc* m_document; // not owned
    CButtonRows* m_toolBar;
    QComboBox* m_groups;
    QCheckBox* m_actualSize;
    CPartsList* m_list;
    // The icons of the parts shown, by their bitmaps, which are held so that no other bitmap
    // takes their address; parts without one share the blank icon.
    struct ShownIcon {
        CObjectPtr<CDib> bitmap;
        QIcon icon;
    };
    std::unordered_map<const CDib*, ShownIcon> m_icons;
    QIcon m_blankIcon;
    // Set while the controls are refilled from here; their signals then are not the user's.
    bool m_busy = false;

    struct DragState {
        int partIndex = -1;       // the dragged part, -1 while no drag runs
        QPoint grabOffset;        // where the icon was grabbed, from its top left
        bool enteredView = false; // the part went into the drawing view as a shape
    };
    DragState m_drag;
    // The dragged icon following the pointer; a window of its own.
    std::unique_ptr<QLabel> m_dragImage;
};
