#pragma once
// The page and sheet pane: the drawing's structure as a tree, one root item per page with the
// page's sheets as children, under two tool bars of page and sheet commands. Selecting an
// item makes its page or sheet current, double-clicking opens its settings, and dragging
// reorders pages (copies a page with Ctrl) or the sheets of one page, each drop one undo
// step. The tree follows the document's update hints instead of being rebuilt.
//
// The highlighted item is always the document's current sheet or its current page.
//
// Images: 0 page, 1 sheet, 2 current sheet. After a change of the current page, the old
// page's current sheet shows image 1, while a rebuild or an insertion marks the current
// sheet of every page with image 2.

#include "app/BrivelDoc.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

#include <array>
#include <string>

class CCadPage;
class CCadSheet;
class CButtonRows;
class QTreeWidget;
class QTreeWidgetItem;
namespace plat {
class CommandRouter;
}

inline constexpr int kPageImage = 0;
inline constexpr int kSheetImage = 1;
inline constexpr int kCurrentSheetImage = 2;

class CCadPageFormView : public QWidget, public CDocumentView {
    Q_OBJECT
public:
    // Attaches itself to the document, which must outlive the view, as must the router.
    CCadPageFormView(CBrivelDoc& document, plat::CommandRouter& router, QWidget* parent = nullptr);
    ~CCadPageFormView() override;

    // CDocumentView: the tree rebuilt from the document, the current page's item selected.
    void OnInitialUpdate() override;
    void OnUpdate(const void* sender, int hint, const CHintObject& object) override;

    QTreeWidget* GetTree() const { return m_tree; }
    QTreeWidgetItem* FindPageItem(const CCadPage* page) const;
    QTreeWidgetItem* FindSheetItem(const CCadSheet* sheet) const;
    static int GetImage(const QTreeWidgetItem* item);

    // A drop of the dragged item on target (null: beside every item); copy while Ctrl is
    // held. A page goes (or a copy of it) before the target page, or last; a sheet before
    // the target sheet of its own page, or last in it. Other drops do nothing.
    void DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool copy);

private:
    void Rebuild();
    QTreeWidgetItem* InsertPageItem(CCadPage* page, QTreeWidgetItem* before);
    QTreeWidgetItem* InsertSheetItem(QTreeWidgetItem* pageItem, CCadSheet* sheet,
                                     QTreeWidgetItem* before);
    QTreeWidgetItem* MakePageItem(CCadPage* page);
    QTreeWidgetItem* MakeSheetItem(const CCadPage* page, CCadSheet* sheet);
    QTreeWidgetItem* MakeItem(CCadObject* object, const std::string& name, int image);
    void SetImage(QTreeWidgetItem* item, int image);
    void ForgetItems(QTreeWidgetItem* item);
    void ClearTree();
    void SelectItem(QTreeWidgetItem* item);
    void DeleteItem(QTreeWidgetItem* item);
    void RefreshCurrentSheet(const CCadSheet* previous, const CCadSheet* current);
    void HighlightCurrent();
    void OnSelectionChanged();
    // The page or sheet of the item becomes current, as the user chose it.
    void MakeCurrent(QTreeWidgetItem* item);
    void OnItemDoubleClicked(QTreeWidgetItem* item);
    void OnPageHint(const CCadPageUpdater& updater);
    void OnSheetHint(const CSheetUpdater& updater);
    void DropPage(CCadPage* page, QTreeWidgetItem* target, bool copy);
    void DropSheet(CCadSheet* sheet, QTreeWidgetItem* target);

    CBrivelDoc* m_document; // not owned
    plat::CommandRouter& m_router;
    CButtonRows* m_pageBar;
    CButtonRows* m_sheetBar;
    QTreeWidget* m_tree;
    // The three images, made once and shared by every item.
    std::array<QIcon, 3> m_images;
    // The item of each page and sheet shown, so that a hint finds its item at once however
    // many sheets the drawing has.
    QHash<const CCadObject*, QTreeWidgetItem*> m_items;
    // Set while the tree is changed from here; selection changes then are not the user's.
    bool m_busy = false;
};
