/*
 * Carries the user's choices in a tree of pages and sheets to the document, and the document's
 * hints back into the tree. A click, double-click or drop only calls the document; items are
 * added, removed or renamed when OnUpdate receives the resulting hint, after which the highlight
 * is brought back in line. Two pieces of state tie this together: m_items finds an object's item
 * and must change together with the tree, and m_busy keeps selection changes made by the code from
 * being taken for the user's. Document objects are therefore kept across document calls, while
 * items are looked up again.
 */
#include "app/PageSheetPane.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/PaneToolBar.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "platform/CommandRouter.h"
#include "platform/TextCodec.h"
#include "tools/ButtonRows.h"

#include <QDropEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

constexpr int kOtherSheetsHideCommand = 37391;
constexpr int kOtherSheetsGreyCommand = 37392;
constexpr int kOtherSheetsSnapCommand = 37405;
constexpr int kPageButtons[] = {ID_PAGE_NEW, ID_FILE_INSERT, ID_PAGE_DELETE, ID_PAGE_SETTINGS};
constexpr int kSheetButtons[] = {
    ID_SHEET_NEW,           ID_SHEET_DELETE,         ID_SHEET_SETTINGS,
    kPaneBarSeparator,      kOtherSheetsHideCommand, kOtherSheetsGreyCommand,
    kOtherSheetsSnapCommand};

// Each item carries its object's address under the first role and its image number under the
// second, because an image number cannot be read back from a QIcon.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// The icons of images 0 (page), 1 (sheet) and 2 (current sheet).
constexpr QStyle::StandardPixmap kImageIcons[] = {
    QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton};

// The address was stored from a CCadObject pointer, so it is read back as that type first, and
// PageOf and SheetOf cast down from there. The item holds a bare number and does not keep the
// object alive.
CCadObject* ObjectOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<CCadObject*>(item->data(0, kObjectRole).value<quintptr>())
                : nullptr;
}

// Depth alone tells the types apart: a root item holds a page, a child holds a sheet. The
// downcasts here and in SheetOf rely on the tree never being given any other shape.
CCadPage* PageOf(const QTreeWidgetItem* item) {
    return item && !item->parent() ? static_cast<CCadPage*>(ObjectOf(item)) : nullptr;
}

CCadSheet* SheetOf(const QTreeWidgetItem* item) {
    return item && item->parent() ? static_cast<CCadSheet*>(ObjectOf(item)) : nullptr;
}

// The tree hands drops to the pane and never moves items itself: the pane's hints do.
class CPageTree : public QTreeWidget {
public:
    using DropHandler = std::function<void(QTreeWidgetItem*, QTreeWidgetItem*, bool)>;
    CPageTree(DropHandler handler, QWidget* parent)
        : QTreeWidget(parent), m_handler(std::move(handler)) {
        setHeaderHidden(true);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    // The base class runs first, for its own drag handling, and may refuse the position. The
    // action and the acceptance are then set again, so the drop reaches dropEvent wherever it
    // lands and DropItem decides whether it means anything.
    void dragMoveEvent(QDragMoveEvent* event) override {
        QTreeWidget::dragMoveEvent(event);
        event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction
                                                                      : Qt::MoveAction);
        event->accept();
    }
    // The base class is not called, as it would move the items itself. Reporting IgnoreAction
    // keeps the view that began the drag from deleting the dragged row, as it does after a
    // completed MoveAction. The handler comes last because it may cause both items to be deleted.
    void dropEvent(QDropEvent* event) override {
        QTreeWidgetItem* dragged = currentItem();
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        const bool copy = event->modifiers() & Qt::ControlModifier;
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (dragged)
            m_handler(dragged, target, copy);
    }

private:
    DropHandler m_handler;
};

} // namespace

// The view joins the document as the last step, when the tree and images that a hint would use
// exist. The tree stays empty until OnInitialUpdate.
CCadPageFormView::CCadPageFormView(CBrivelDoc& document, plat::CommandRouter& router,
                                   QWidget* parent)
    : QWidget(parent), m_document(&document), m_router(router),
      m_pageBar(MakePaneToolBar(kPageButtons, router, this)),
      m_sheetBar(MakePaneToolBar(kSheetButtons, router, this)),
      m_tree(new CPageTree([this](QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                                  bool copy) { DropItem(dragged, target, copy); },
                           this)) {
    // SetImage uses the image number as an index here, so the order of kImageIcons must match
    // kPageImage, kSheetImage and kCurrentSheetImage.
    for (size_t image = 0; image < m_images.size(); ++image)
        m_images[image] = style()->standardIcon(kImageIcons[image]);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pageBar);
    layout->addWidget(m_sheetBar);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            &CCadPageFormView::OnSelectionChanged);
    // A click on the highlighted item changes no selection, yet its sheet is to be current.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { MakeCurrent(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnItemDoubleClicked(item); });
    m_document->AddView(this);
}

CCadPageFormView::~CCadPageFormView() {
    m_document->RemoveView(this);
}

void CCadPageFormView::OnInitialUpdate() {
    Rebuild();
}

// m_busy is lowered before HighlightCurrent, which raises it again through SelectItem for the one
// change it makes.
void CCadPageFormView::Rebuild() {
    m_busy = true;
    ClearTree();
    QList<QTreeWidgetItem*> pages;
    for (int index = 0; index < m_document->GetPageCount(); ++index)
        pages.append(MakePageItem(m_document->GetPage(index).Get()));
    m_tree->addTopLevelItems(pages);
    m_busy = false;
    HighlightCurrent();
}

// Clearing the tree deletes its items, so the look-up must be emptied with it or it would hold
// dangling pointers. Callers raise m_busy first, so that a selection change during the clearing
// does not reach the document.
void CCadPageFormView::ClearTree() {
    m_tree->clear();
    m_items.clear();
}

// The page's item with its sheets' items, made whole before it joins the tree, so that the
// tree takes them in one step.
QTreeWidgetItem* CCadPageFormView::MakePageItem(CCadPage* page) {
    QTreeWidgetItem* item = MakeItem(page, page->GetName(), kPageImage);
    QList<QTreeWidgetItem*> sheets;
    // The sheets form a linked list; following it from the first sheet gives the children the
    // page's own sheet order.
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheets.append(MakeSheetItem(page, sheet));
    item->addChildren(sheets);
    return item;
}

QTreeWidgetItem* CCadPageFormView::MakeSheetItem(const CCadPage* page, CCadSheet* sheet) {
    const bool current = page && page->GetCurrentSheet() == sheet;
    return MakeItem(sheet, sheet->GetName(), current ? kCurrentSheetImage : kSheetImage);
}

// The new item has no parent, so the caller must put it into the tree, which then owns it. It is
// entered in m_items at once and replaces any older entry for the same object; ForgetItems allows
// for that.
QTreeWidgetItem* CCadPageFormView::MakeItem(CCadObject* object, const std::string& name,
                                            int image) {
    auto* item = new QTreeWidgetItem(QStringList(plat::ToQString(name)));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    SetImage(item, image);
    m_items.insert(object, item);
    return item;
}

// A root item with the page's sheets, before the item given, or last.
QTreeWidgetItem* CCadPageFormView::InsertPageItem(CCadPage* page, QTreeWidgetItem* before) {
    QTreeWidgetItem* item = MakePageItem(page);
    // An index of -1 stands for no item given or one that is not a root, and both append. With
    // three pages and before at index 1, the new item takes index 1 and before moves to 2.
    const int index = before ? m_tree->indexOfTopLevelItem(before) : -1;
    m_tree->insertTopLevelItem(index < 0 ? m_tree->topLevelItemCount() : index, item);
    return item;
}

// Works like InsertPageItem within one page: a before item that belongs to another page is not
// found among the children, so the sheet goes last.
QTreeWidgetItem* CCadPageFormView::InsertSheetItem(QTreeWidgetItem* pageItem, CCadSheet* sheet,
                                                   QTreeWidgetItem* before) {
    QTreeWidgetItem* item = MakeSheetItem(PageOf(pageItem), sheet);
    const int index = before ? pageItem->indexOfChild(before) : -1;
    pageItem->insertChild(index < 0 ? pageItem->childCount() : index, item);
    return item;
}

// The image must be 0, 1 or 2, since it indexes m_images without a check.
void CCadPageFormView::SetImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    item->setIcon(0, m_images[static_cast<size_t>(image)]);
}

int CCadPageFormView::GetImage(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// A page without an item, or a null page, gives null, because the hash returns a null pointer for
// a key it does not have. Callers use this to pass over objects the tree does not show.
QTreeWidgetItem* CCadPageFormView::FindPageItem(const CCadPage* page) const {
    QTreeWidgetItem* item = m_items.value(page);
    return item && !item->parent() ? item : nullptr;
}

// A removed sheet no longer knows its page; its item is found all the same.
QTreeWidgetItem* CCadPageFormView::FindSheetItem(const CCadSheet* sheet) const {
    QTreeWidgetItem* item = m_items.value(sheet);
    return item && item->parent() ? item : nullptr;
}

// The item and its children leave the look-up; an object's newer item stays in it.
void CCadPageFormView::ForgetItems(QTreeWidgetItem* item) {
    for (int child = 0; child < item->childCount(); ++child)
        ForgetItems(item->child(child));
    const auto found = m_items.constFind(ObjectOf(item));
    // If the object has meanwhile been given a second item, the entry points to that one, and
    // erasing it would make the visible item impossible to find.
    if (found != m_items.cend() && found.value() == item)
        m_items.erase(found);
}

// The tree would hand the highlight of a deleted item to a neighbour of its own choice; it
// is left without one, for HighlightCurrent to give it to the current sheet.
void CCadPageFormView::DeleteItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The former value is put back at the end instead of false, so a caller that had already
    // raised the flag stays protected.
    const bool busy = std::exchange(m_busy, true);
    // The walk goes up through the parents because deleting a page also deletes its sheets: the
    // highlight may sit on a child of the item.
    for (QTreeWidgetItem* shown = m_tree->currentItem(); shown; shown = shown->parent())
        if (shown == item) {
            m_tree->setCurrentItem(nullptr);
            break;
        }
    // This must come before the delete, since it reads the item's data and children. The item's
    // destructor then takes it out of the tree and deletes its children.
    ForgetItems(item);
    delete item;
    m_busy = busy;
}

void CCadPageFormView::SelectItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    const bool busy = std::exchange(m_busy, true);
    m_tree->setCurrentItem(item);
    m_busy = busy;
}

// Either sheet may be null or have no item. Going from sheet A to B gives B image 2 and A image 1;
// with A for both, the early return stops A from losing the mark it has just been given.
void CCadPageFormView::RefreshCurrentSheet(const CCadSheet* previous, const CCadSheet* current) {
    if (QTreeWidgetItem* item = FindSheetItem(current))
        SetImage(item, kCurrentSheetImage);
    if (previous == current)
        return;
    if (QTreeWidgetItem* item = FindSheetItem(previous))
        SetImage(item, kSheetImage);
}

// The highlight stays on the current sheet's item or on the current page's item. Any other
// item (left behind by an undo, a drop or a deletion) gives way to the current sheet's item,
// or to the current page's item while the page's sheets are folded away.
void CCadPageFormView::HighlightCurrent() {
    QTreeWidgetItem* pageItem = FindPageItem(m_document->GetCurrentPage().Get());
    QTreeWidgetItem* sheetItem = FindSheetItem(m_document->GetCurrentSheet().Get());
    QTreeWidgetItem* highlighted = m_tree->currentItem();
    // The null test matters: with no highlight and no item for the current sheet, two null
    // pointers would compare equal and nothing would be selected.
    if (highlighted && (highlighted == sheetItem || highlighted == pageItem))
        return;
    const bool sheetShown = sheetItem && pageItem && pageItem->isExpanded();
    SelectItem(sheetShown ? sheetItem : pageItem);
}

void CCadPageFormView::OnSelectionChanged() {
    if (!m_busy)
        MakeCurrent(m_tree->currentItem());
}

// The item is read only before the document call, which may change the tree through hints.
// HighlightCurrent then asks the document what is current, so the highlight goes back if the
// document did not take the choice. A null item changes nothing in the document.
void CCadPageFormView::MakeCurrent(QTreeWidgetItem* item) {
    if (CCadPage* page = PageOf(item))
        m_document->SetCurrentPage(page, ViewNotify::Yes, PageSwitch::IfChanged);
    else if (CCadSheet* sheet = SheetOf(item))
        m_document->SetCurrentSheet(sheet, ViewNotify::Yes);
    HighlightCurrent();
}

// The settings of the item's own page or sheet, which becomes current first.
void CCadPageFormView::OnItemDoubleClicked(QTreeWidgetItem* item) {
    if (CCadPage* page = PageOf(item)) {
        MakeCurrent(item);
        // The command names no page, so it is sent only if the clicked page really became current.
        // The sheet branch needs no such test, as it hands over its sheet directly.
        if (m_document->GetCurrentPage().Get() == page)
            m_router.Route(ID_PAGE_SETTINGS);
    } else if (CCadSheet* sheet = SheetOf(item)) {
        const CObjectPtr<CCadSheet> keep(sheet);
        MakeCurrent(item);
        m_document->OnSheetSettings(sheet);
    }
}

// --- Hints ------------------------------------------------------------------------------

void CCadPageFormView::OnUpdate(const void*, int hint, const CHintObject& object) {
    // The sender goes unused, so changes begun in this pane are applied like those from elsewhere.
    // A hint without an updater alters no item, but the highlight is still checked.
    if (hint == HINT_PAGE) {
        if (const auto* updater = std::get_if<const CCadPageUpdater*>(&object); updater && *updater)
            OnPageHint(**updater);
        HighlightCurrent();
    } else if (hint == HINT_SHEET) {
        if (const auto* updater = std::get_if<const CSheetUpdater*>(&object); updater && *updater)
            OnSheetHint(**updater);
        HighlightCurrent();
    } else if (hint == HINT_CLEAR) {
        m_busy = true;
        ClearTree();
        m_busy = false;
    }
}

// The meaning of the two pages depends on the kind. For an insertion, second is the new page and
// first the one it goes before; for a change of current page, first is the page being left;
// otherwise first is the page concerned.
void CCadPageFormView::OnPageHint(const CCadPageUpdater& updater) {
    CCadPage* first = updater.GetFirst();
    switch (updater.GetKind()) {
    case kPageHintInserted:
        if (CCadPage* page = updater.GetSecond()) {
            m_busy = true;
            InsertPageItem(page, FindPageItem(first));
            m_busy = false;
        }
        break;
    case kPageHintCurrentChanged:
        RefreshCurrentSheet(first ? first->GetCurrentSheet() : nullptr,
                            m_document->GetCurrentSheet().Get());
        break;
    case kPageHintRemoved: {
        const CObjectPtr<CCadSheet> previous = m_document->GetCurrentSheet();
        DeleteItem(FindPageItem(first));
        RefreshCurrentSheet(previous.Get(), m_document->GetCurrentSheet().Get());
        break;
    }
    case kPageHintRenamed:
        if (QTreeWidgetItem* item = FindPageItem(first))
            item->setText(0, plat::ToQString(first->GetName()));
        break;
    default:
        break;
    }
}

// For an addition, second is the new sheet and first the one it goes before. For a change of
// current sheet, the mark passes from first to second. A removal or renaming concerns first.
void CCadPageFormView::OnSheetHint(const CSheetUpdater& updater) {
    CCadSheet* first = updater.GetFirst();
    CCadSheet* second = updater.GetSecond();
    switch (updater.GetKind()) {
    case kSheetHintAdded:
    case kSheetHintAddedQuietly: {
        // A sheet whose page has no item yet is passed over; MakePageItem collects all the page's
        // sheets when the page itself is inserted.
        QTreeWidgetItem* pageItem = second ? FindPageItem(second->GetPage()) : nullptr;
        if (!pageItem)
            break;
        m_busy = true;
        InsertSheetItem(pageItem, second, FindSheetItem(first));
        if (updater.GetKind() == kSheetHintAdded)
            pageItem->setExpanded(true);
        m_busy = false;
        break;
    }
    case kSheetHintCurrentChanged:
        RefreshCurrentSheet(first, second);
        break;
    case kSheetHintRemoved:
        DeleteItem(FindSheetItem(first));
        RefreshCurrentSheet(first, m_document->GetCurrentSheet().Get());
        break;
    case kSheetHintRenamed:
        if (QTreeWidgetItem* item = FindSheetItem(first))
            item->setText(0, plat::ToQString(first->GetName()));
        break;
    default:
        break;
    }
}

// --- Dropping ---------------------------------------------------------------------------

void CCadPageFormView::DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, bool copy) {
    if (!dragged || dragged == target)
        return;
    // From here on the drop works with objects, because the hints it sets off can delete the
    // dragged item. Ctrl is not passed on for sheets, so it makes no difference to them.
    if (CCadPage* page = PageOf(dragged))
        DropPage(page, target, copy);
    else if (CCadSheet* sheet = SheetOf(dragged))
        DropSheet(sheet, target);
}

// A drop on a sheet is turned away before anything changes. With pages A, B, C, dragging C onto A
// gives C, A, B; with Ctrl, a clone of C goes before A and C stays last.
void CCadPageFormView::DropPage(CCadPage* page, QTreeWidgetItem* target, bool copy) {
    if (target && !PageOf(target))
        return;
    CCadPage* position = PageOf(target);
    // Read before the removal, which deletes the item; the item made for the reinserted page
    // starts folded. A copy takes over the state of its source.
    const bool expanded = FindPageItem(page)->isExpanded();
    const CObjectPtr<CCadPage> keep(page);
    CObjectPtr<CCadPage> moved(page);
    m_document->BeginUndoPack();
    if (copy) {
        moved = CObjectPtr<CCadPage>(static_cast<CCadPage*>(page->Clone()));
    } else {
        CObjectPtr<CCadPage> following;
        m_document->RemovePage(following, page);
    }
    m_document->InsertPage(position, moved.Get());
    m_document->EndUndoPack();
    if (QTreeWidgetItem* item = FindPageItem(moved.Get()); item && expanded)
        item->setExpanded(true);
}

// A target must be a sheet of the same page, so a drop on any page item does nothing. With sheets
// 1, 2, 3, dragging 3 onto 1 gives 3, 1, 2, and dragging 1 beside the items gives 2, 3, 1.
void CCadPageFormView::DropSheet(CCadSheet* sheet, QTreeWidgetItem* target) {
    CCadSheet* position = SheetOf(target);
    if (target && (!position || position->GetPage() != sheet->GetPage()))
        return;
    const CObjectPtr<CCadSheet> keep(sheet);
    m_document->BeginUndoPack();
    // The removal and insertion below name no page, so the sheet's page is made current first. It
    // has to be asked for now, while the sheet still belongs to it.
    m_document->SetCurrentPage(sheet->GetPage(), ViewNotify::Yes, PageSwitch::IfChanged);
    CObjectPtr<CCadSheet> following;
    m_document->RemoveSheet(following, sheet);
    m_document->InsertSheetBefore(position, sheet);
    m_document->EndUndoPack();
}
