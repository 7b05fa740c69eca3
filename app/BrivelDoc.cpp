/*
 * Holds one drawing as a list of pages, with a current page through which sheets, layers and
 * shapes are added, removed, found and made current. A structural edit changes the page, hands a
 * node with its inverse to RecordUndo and then tells the registered views by a hint. Nodes are
 * kept only between BeginUndoPack and EndUndoPack; the closed pack becomes one step in the undo
 * ring, and undo and redo move steps between two rings. The current tool is shared state: it is
 * restarted or held deactivated around changes that would take away the shapes it has picked.
 * Commands follow one pattern: open a pack, change the structure, close the pack, set the modified
 * flag.
 */
#include "app/BrivelDoc.h"

#include "app/BrivelApp.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/ViewProxy.h"
#include "platform/Printer.h"
#include "platform/StringTable.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kUntitledString = 61443;
// A shape counts as hit when it touches a square of this half-side around the pointer.
constexpr int kHitTolerancePixels = 4;
// How often an open pack is looked at again while a dialog of its action runs.
constexpr int kOpenPackRecheckMs = 100;

// The updater is a local object whose address goes into the hint, so it is valid only until
// UpdateAllViews returns. The null sender means that no view is left out.
template <class Updater, class T>
void SendStructureHint(CBrivelDoc& document, int hint, int kind, T* first, T* second) {
    const Updater updater(kind, first, second);
    document.UpdateAllViews(nullptr, hint, &updater);
}

// The page's current layer was changed by the step: executing makes the layer that was
// current before current again (a removal of the layer made current picks its neighbour), and
// its inverse makes the one current at that moment current again. Recorded before the change,
// so that it runs after the change is undone.
class CUndoCurrentLayerNode : public CUndoNode {
public:
    explicit CUndoCurrentLayerNode(CCadLayer* layer) : m_layer(layer) {}
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override {
        CCadPage* page = m_layer ? m_layer->GetPage() : nullptr;
        // By the time the step runs the layer may have left its page. Then nothing is changed and
        // no inverse is returned.
        if (!document || !page || !page->ContainsLayer(m_layer.Get()))
            return nullptr;
        // Read before the switch, because this layer is what the inverse has to bring back.
        const CObjectPtr<CCadLayer> current(page->GetCurrentLayer());
        document->SetCurrentLayer(m_layer.Get(), ViewNotify::Yes);
        return std::make_unique<CUndoCurrentLayerNode>(current.Get());
    }

private:
    CObjectPtr<CCadLayer> m_layer;
};

void SendPageHint(CBrivelDoc& document, int kind, CCadPage* first, CCadPage* second) {
    SendStructureHint<CCadPageUpdater>(document, HINT_PAGE, kind, first, second);
}
void SendLayerHint(CBrivelDoc& document, int kind, CCadLayer* first, CCadLayer* second) {
    SendStructureHint<CLayerUpdater>(document, HINT_LAYER, kind, first, second);
}
void SendSheetHint(CBrivelDoc& document, int kind, CCadSheet* first, CCadSheet* second) {
    SendStructureHint<CSheetUpdater>(document, HINT_SHEET, kind, first, second);
}

// Picks the lowest free number: with "page1" and "page3" in the document the result is "page2", so
// the name of a deleted page can come back.
std::string MakeFreePageName(const CBrivelDoc& document) {
    for (int number = 1;; ++number) {
        std::string name = "page" + std::to_string(number);
        if (!document.FindPage(name))
            return name;
    }
}

// The topmost shape of the list that the pixel hits, from the last drawn to the first. Only
// shapes near the pixel can be hit: a few pixels beyond the tolerance cover the rounding of
// the shapes' own pixel tests.
CCadShape* HitTestList(CViewProxy& proxy, const CShapeList* list, QPoint pixel) {
    if (!list)
        return nullptr;
    std::vector<CCadShape*> shapes;
    // The search square has a half-side of 4 + 3 = 7 pixels, while the test below uses 4. A shape
    // 6 pixels away can thus be collected here and still be refused there.
    list->CollectShapesMeeting(
        proxy.GetDocument(),
        proxy.PixelSquareAround(proxy.LPToPaper(pixel), kHitTolerancePixels + 3), shapes);
    for (CCadShape* shape : TopFirst(shapes)) {
        if (shape->HitTestPixel(proxy, pixel.x(), pixel.y(), kHitTolerancePixels))
            return shape;
    }
    return nullptr;
}

// An inverse that undid nothing (its objects had gone) is no step to take back.
void PushIfNotEmpty(CUndoBuffer& ring, std::unique_ptr<CUndoPack> pack) {
    // A null pack is passed over as well, so callers can hand on the result of PopAndExecute
    // without looking at it.
    if (pack && !pack->IsEmpty())
        ring.Push(std::move(pack));
}

// The sender is an untyped address. In a view with several base classes the CDocumentView part can
// lie at another address than the whole object, so both are compared; dynamic_cast to const void*
// gives the address of the whole object. A null sender matches no view.
bool IsSender(const CDocumentView* view, const void* sender) {
    return sender &&
           (sender == static_cast<const void*>(view) || sender == dynamic_cast<const void*>(view));
}

} // namespace

CBrivelDoc::CBrivelDoc() : CBrivelDoc(Role::Program) {}

// Grid and undo depth are taken from the options whatever the role. Only the program's own
// document becomes the plug-ins' current document, asks for the printable size and registers
// commands, so a document of another role can exist beside it without taking its place.
CBrivelDoc::CBrivelDoc(Role role) : m_role(role) {
    const COptionManager& options = GetOptionManager();
    m_grid.SetPitch(options.gridWidth, options.gridHeight);
    m_grid.SetOrigin({options.paperOriginX, options.paperOriginY});
    SetMaxUndo(options.maxUndo);
    if (m_role == Role::Program) {
        GetPluginManager().SetCurrentDocument(this);
        UpdatePrintableSize();
        RegisterCommands();
    }
    SetDefaultTitle();
}

CBrivelDoc::~CBrivelDoc() {
    // Another document may be the registered one, and then its registration has to stay.
    if (GetPluginManager().GetCurrentDocument() == this)
        GetPluginManager().SetCurrentDocument(nullptr);
    // The shapes are detached here in the body, while the members of the document still exist;
    // they are destroyed when the body has ended.
    for (const CObjectPtr<CCadPage>& page : m_pages)
        page->AttachAllShapes(this, DocumentAttach::Detach);
}

// Null and a view already in the list are ignored, so registering twice does not bring a view each
// hint twice.
void CBrivelDoc::AddView(CDocumentView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CBrivelDoc::RemoveView(CDocumentView* view) {
    std::erase(m_views, view);
}

// A view may attach or detach views while it handles a hint: the walk goes over a copy and
// skips views that have left meanwhile.
void CBrivelDoc::UpdateAllViews(const void* sender, int hint, const CHintObject& object) {
    // A view attached during the walk is not in this copy and so does not get the current hint.
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views) {
        if (IsSender(view, sender))
            continue;
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, object);
    }
}

// Walks a copy as UpdateAllViews does: a view removed by another's OnInitialUpdate is skipped, and
// one added by it gets no initial update from this call.
void CBrivelDoc::SendInitialUpdate() {
    const std::vector<CDocumentView*> views = m_views;
    for (CDocumentView* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnInitialUpdate();
    }
}

// The current tool comes from a function outside the document and is not the document's own. The
// role check here and in the next two methods keeps other documents from disturbing the tool the
// user is working with.
void CBrivelDoc::ActivateTool() {
    if (m_role == Role::Program)
        GetCurrentTool()->Activate(this);
}

void CBrivelDoc::DeactivateTool() {
    if (m_role == Role::Program)
        GetCurrentTool()->Deactivate(this);
}

void CBrivelDoc::ResetTool() {
    if (m_role == Role::Program)
        GetCurrentTool()->Reset(this);
}

// Runs an action with the tool deactivated. The count is above zero for the whole action, which
// makes EndToolBeforeLeaving leave the tool alone when the action changes page or sheet; otherwise
// a deactivated tool would be restarted in the middle of the change.
template <class Action>
void CBrivelDoc::WithToolHeld(Action&& action) {
    DeactivateTool();
    ++m_toolHolds;
    action();
    --m_toolHolds;
    ActivateTool();
}

// The current tool's selection, pending shapes and handles belong to the current page and
// sheet. When the user goes to another, the tool lets them go, hiding them while they are
// still drawn where they were, so that no command acts on shapes out of sight, and starts
// afresh as Esc starts it: a tool halfway through its steps (a plug-in's too) would
// otherwise wait for picks it no longer has. Without a current page there is nothing to
// leave; a tool held deactivated starts afresh when it is activated again.
void CBrivelDoc::EndToolBeforeLeaving(ViewNotify notify) {
    // With ViewNotify::No the tool is left as it is, so a caller that switches quietly has to look
    // after the tool's state itself.
    if (notify == ViewNotify::Yes && m_currentPage && m_toolHolds == 0 && m_role == Role::Program)
        GetCurrentTool()->Restart(this);
}

// An index outside the list gives an empty pointer instead of an error. GotoPage, NewPage and
// RemovePage count on this and pass indexes such as -1 or the page count without a check of their
// own.
CObjectPtr<CCadPage> CBrivelDoc::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return {};
    return m_pages[static_cast<size_t>(index)];
}

CObjectPtr<CCadSheet> CBrivelDoc::GetCurrentSheet() const {
    return CObjectPtr<CCadSheet>(m_currentPage ? m_currentPage->GetCurrentSheet() : nullptr);
}

CObjectPtr<CCadLayer> CBrivelDoc::GetCurrentLayer() const {
    return CObjectPtr<CCadLayer>(m_currentPage ? m_currentPage->GetCurrentLayer() : nullptr);
}

// Gives -1 for a page that is not in the document and for null. Other methods use the sign as
// their membership test before they touch a page.
int CBrivelDoc::IndexOfPage(const CCadPage* page) const {
    for (int index = 0; index < GetPageCount(); ++index) {
        if (m_pages[static_cast<size_t>(index)].Get() == page)
            return index;
    }
    return -1;
}

// Gives 0 both for the first page and when there is no current page; GetCurrentPageNumber tells
// the two apart.
int CBrivelDoc::GetCurrentPageIndex() const {
    return std::max(IndexOfPage(m_currentPage.Get()), 0);
}

// Counts from 1, with 0 for no current page: on the third page the index is 2 and the number 3.
int CBrivelDoc::GetCurrentPageNumber() const {
    return m_currentPage ? IndexOfPage(m_currentPage.Get()) + 1 : 0;
}

CObjectPtr<CCadPage> CBrivelDoc::FindPage(const std::string& name) const {
    for (const CObjectPtr<CCadPage>& page : m_pages) {
        if (page->GetName() == name)
            return page;
    }
    return {};
}

// Returns 1 when the walk reached the end, also with no pages at all, and 0 when the callback
// stopped it, the callback is null or no direction is given. If both directions are set, forward
// wins.
int CBrivelDoc::EnumPages(int flags, EnumPageProc callback, void* context, void* userData) {
    if (!(flags & (ENUM_PAGE_FORWARD | ENUM_PAGE_BACKWARD)) || !callback)
        return 0;
    // The walk goes over a copy, so the callback may add or remove pages without upsetting the
    // loop.
    std::vector<CObjectPtr<CCadPage>> pages = m_pages;
    if (!(flags & ENUM_PAGE_FORWARD))
        std::reverse(pages.begin(), pages.end());
    for (const CObjectPtr<CCadPage>& page : pages) {
        if (!callback(page.Get(), context, userData))
            return 0;
    }
    return 1;
}

int CBrivelDoc::EnumSheets(int flags, EnumSheetProc callback, void* context, void* userData) {
    if (!m_currentPage)
        return 0;
    return m_currentPage->EnumSheets(flags, callback, context, userData);
}

// A scale in m_partsPaperScale goes before that of the current sheet. Without a page or sheet the
// factor is 1.0, which leaves lengths unchanged.
double CBrivelDoc::GetPaperScaleFactor() const {
    if (m_partsPaperScale)
        return *m_partsPaperScale;
    const CCadSheet* sheet = m_currentPage ? m_currentPage->GetCurrentSheet() : nullptr;
    return sheet ? sheet->GetPaperScale().m_factor : 1.0;
}

// A paperDirect of 0 exchanges the sides: a paper with width 210 and height 297 gives {297, 210},
// and {210, 297} for any other value.
CFloatPoint CBrivelDoc::GetPaperExtent() const {
    const CPaperSizeInfo& paper = GetOptionManager().paperSize;
    if (GetOptionManager().paperDirect == 0)
        return {paper.m_height, paper.m_width};
    return {paper.m_width, paper.m_height};
}

CPaperSizeInfo CBrivelDoc::GetPaperSize() const {
    return GetOptionManager().paperSize;
}

void CBrivelDoc::SetPaperSize(const CPaperSizeInfo& paper) {
    CPaperSizeInfo& current = GetOptionManager().paperSize;
    // Compared before the assignment below overwrites the old values. Only name, width and height
    // count as a change; the paper is stored either way.
    const bool changed = std::string_view(current.m_name) != paper.m_name ||
                         current.m_width != paper.m_width || current.m_height != paper.m_height;
    current = paper;
    if (changed)
        SetModifiedFlag(true);
}

int CBrivelDoc::GetPaperDirect() const {
    return GetOptionManager().paperDirect;
}

void CBrivelDoc::SetPaperDirect(int direction) {
    int& current = GetOptionManager().paperDirect;
    if (current == direction)
        return;
    current = direction;
    SetModifiedFlag(true);
}

// The scale goes into the options even when there is no page. The rest applies to the current page
// and needs an open pack if it is to be undone.
void CBrivelDoc::SetPaperScale(const CPaperScaleInfo& scale) {
    GetOptionManager().paperScale = scale;
    if (!m_currentPage)
        return;
    if (const CObjectPtr<CCadSheet> sheet = GetCurrentSheet()) {
        // Read before the page takes the new scale, because the undo node needs the old one.
        const CPaperScaleInfo previous = sheet->GetPaperScale();
        m_currentPage->SetPaperScaleInfo(scale);
        RecordUndo(std::make_unique<CUndoSheetScaleNode>(sheet.Get(), previous));
    }
    SetModifiedFlag(true);
    SendPageHint(*this, kPageHintPaperChanged, m_currentPage.Get(), nullptr);
}

// The origin is kept in two places that have to agree: the options, from which a new document's
// constructor sets its grid, and the grid of this document.
void CBrivelDoc::SetGridOrigin(const CFloatPoint& origin) {
    COptionManager& options = GetOptionManager();
    options.paperOriginX = origin.x;
    options.paperOriginY = origin.y;
    m_grid.SetOrigin(origin);
}

// The area starts at the print origin and extends by the printable size times the scale. With
// origin (10, 20), size 200 by 280 and scale 2 the corners are (10, 20) and (410, 580).
CFloatRect CBrivelDoc::GetPrintAreaRect() const {
    CFloatRect rect;
    rect.SetFromCorners(m_printOrigin, m_printOrigin + m_printableSize * m_printScale);
    rect.Normalize();
    return rect;
}

void CBrivelDoc::UpdatePrintableSize() {
    const QSizeF printable = plat::PrintableSizeMm();
    // QSizeF::isEmpty is true as soon as one side is zero or less. The print area then shrinks to
    // a point at the zero origin; with a usable size the origin is kept.
    if (printable.isEmpty()) {
        m_printOrigin = {};
        m_printableSize = {};
        return;
    }
    m_printableSize = {printable.width(), printable.height()};
}

// Without an open pack the node is dropped and the change cannot be taken back. This lets
// MakeDefaultPage serve both uses: it becomes an undo step inside the pack of OnNewPageCommand and
// leaves no trace where no pack is open.
void CBrivelDoc::RecordUndo(std::unique_ptr<CUndoNode> node) {
    if (m_openPack)
        m_openPack->AddNode(std::move(node));
}

CShapeLocation CBrivelDoc::AddShape(const CShapeLocation& location, CCadShape* shape) {
    CShapeLocation inserted = location.InsertShape(this, shape);
    // An empty location means that nothing was inserted, so there is nothing to undo either.
    if (!inserted.IsEmpty())
        RecordUndo(std::make_unique<CUndoAddShapeNode>(inserted));
    return inserted;
}

// Returns 0 and leaves result alone when nothing was removed. Otherwise result receives the
// location that RemoveShape gave back, the same one the undo node keeps together with the shape.
int CBrivelDoc::RemoveShape(CShapeLocation& result, const CShapeLocation& location) {
    // Copied out first, because the shape is still needed for the undo node after it has left the
    // drawing.
    const CObjectPtr<CCadShape> shape = location.m_shape;
    CShapeLocation following = location.RemoveShape(this);
    if (following.IsEmpty())
        return 0;
    RecordUndo(std::make_unique<CUndoRemoveShapeNode>(following, shape.Get()));
    result = std::move(following);
    return 1;
}

int CBrivelDoc::AddLayer(CObjectPtr<CCadLayer>& result, CCadLayer* position, const char* name,
                         int flags) {
    if (!m_currentPage)
        return 0;
    // Read before the page takes the new layer, as the old current layer is needed for the undo
    // node and for the hint.
    const CObjectPtr<CCadLayer> previous = GetCurrentLayer();
    CObjectPtr<CCadLayer> layer = m_currentPage->AddNewLayer(this, position, name, flags);
    if (!layer)
        return 0;
    // The order of the two nodes matters, since undo runs them backwards. If A is current and C is
    // added, undo first takes C out and then makes A current; the other way round, the removal of
    // C could change the current layer again.
    RecordUndo(std::make_unique<CUndoCurrentLayerNode>(previous.Get()));
    RecordUndo(std::make_unique<CUndoAddLayerNode>(m_currentPage.Get(), layer.Get()));
    SendLayerHint(*this, kLayerHintInserted, position, layer.Get());
    // SetCurrentLayer would not do here: it returns without a hint if the page has the layer as
    // current already, and it may restore saved attributes onto the new layer.
    MakeLayerCurrent(*m_currentPage, previous.Get(), layer.Get(), ViewNotify::Yes);
    result = std::move(layer);
    return 1;
}

// Does for an existing layer what AddLayer does for a new one, with the same two undo nodes in the
// same order. MoveLayer uses it to bring in its clone.
int CBrivelDoc::InsertLayerBefore(CCadLayer* position, CCadLayer* layer) {
    if (!m_currentPage)
        return 0;
    const CObjectPtr<CCadLayer> previous = GetCurrentLayer();
    if (!m_currentPage->InsertLayer(this, position, layer))
        return 0;
    RecordUndo(std::make_unique<CUndoCurrentLayerNode>(previous.Get()));
    RecordUndo(std::make_unique<CUndoAddLayerNode>(m_currentPage.Get(), layer));
    SendLayerHint(*this, kLayerHintInserted, position, layer);
    MakeLayerCurrent(*m_currentPage, previous.Get(), layer, ViewNotify::Yes);
    return 1;
}

// Works on the page the layer belongs to, which need not be the current one but has to be in this
// document. Recording the removal is left to an open pack, and setting the modified flag to the
// caller.
int CBrivelDoc::RemoveLayer(CObjectPtr<CCadLayer>& result, CCadLayer* layer) {
    const CObjectPtr<CCadPage> page(layer ? layer->GetPage() : nullptr);
    if (!page || !page->ContainsLayer(layer) || IndexOfPage(page.Get()) < 0)
        return 0;
    // Holds the layer until the method returns, because the undo node and the hint use it after
    // the page has let it go.
    const CObjectPtr<CCadLayer> removed(layer);
    // The tool may hold shapes of the layer, which would then be out of the drawing.
    if (page.Get() == m_currentPage.Get())
        EndToolBeforeLeaving(ViewNotify::Yes);
    CObjectPtr<CCadLayer> following = page->RemoveLayer(this, layer);
    RecordUndo(std::make_unique<CUndoRemoveLayerNode>(page.Get(), following.Get(), layer));
    SendLayerHint(*this, kLayerHintRemoved, layer, nullptr);
    result = std::move(following);
    return 1;
}

// Both modes insert a clone before the position; a move also removes the original. Copying a layer
// before itself is allowed, while moving it there changes nothing and returns 0.
int CBrivelDoc::MoveLayer(CCadLayer* layer, CCadLayer* position, LayerMove mode) {
    const CObjectPtr<CCadPage> page = m_currentPage;
    if (!page || !page->ContainsLayer(layer) || (position && !page->ContainsLayer(position)))
        return 0;
    if (mode == LayerMove::Move && position == layer)
        return 0;
    const CObjectPtr<CCadLayer> moved(layer);
    // Cloned before the removal, while the layer and its shapes are still part of the page.
    const CObjectPtr<CCadLayer> clone = page->CloneLayer(layer);
    // The original stays beside a copy, so the copy needs a name of its own; for a move the
    // original goes and the clone is not renamed.
    if (mode == LayerMove::Copy)
        clone->SetName(page->MakeNewLayerName());
    // Removal and insertion share one pack, so a single undo takes back the whole move.
    BeginUndoPack();
    // The tool lets go of the shapes it holds: a moved layer's shapes are replaced by copies.
    WithToolHeld([&] {
        if (mode == LayerMove::Move) {
            CObjectPtr<CCadLayer> following;
            RemoveLayer(following, layer);
        }
        InsertLayerBefore(position, clone.Get());
    });
    EndUndoPack();
    SetModifiedFlag(true);
    return 1;
}

int CBrivelDoc::AddSheet(CObjectPtr<CCadSheet>& result, CCadSheet* position, const char* name,
                         int flag) {
    if (!m_currentPage)
        return 0;
    CObjectPtr<CCadSheet> sheet = m_currentPage->AddNewSheet(this, position, name);
    if (!sheet)
        return 0;
    RecordUndo(std::make_unique<CUndoAddSheetNode>(m_currentPage.Get(), sheet.Get()));
    // The flag chooses only the kind of hint: nonzero announces the sheet as added, 0 as added
    // quietly. The sheet becomes current in both cases.
    SendSheetHint(*this, flag ? kSheetHintAdded : kSheetHintAddedQuietly, position, sheet.Get());
    SetCurrentSheet(sheet.Get(), ViewNotify::Yes);
    result = std::move(sheet);
    return 1;
}

int CBrivelDoc::InsertSheetBefore(CCadSheet* position, CCadSheet* sheet) {
    if (!m_currentPage || !m_currentPage->InsertSheet(this, position, sheet))
        return 0;
    RecordUndo(std::make_unique<CUndoAddSheetNode>(m_currentPage.Get(), sheet));
    SendSheetHint(*this, kSheetHintAdded, position, sheet);
    SetCurrentSheet(sheet, ViewNotify::Yes);
    return 1;
}

int CBrivelDoc::RemoveSheet(CObjectPtr<CCadSheet>& result, CCadSheet* sheet) {
    const CObjectPtr<CCadPage> page(sheet ? sheet->GetPage() : nullptr);
    if (!page || !page->ContainsSheet(sheet) || IndexOfPage(page.Get()) < 0)
        return 0;
    const CObjectPtr<CCadSheet> removed(sheet);
    // Only the current sheet of the current page can hold the tool's shapes. RemoveLayer is wider
    // and restarts the tool for any layer of the current page, since picks may come from several
    // layers. It happens before the removal, while the shapes are still in place.
    if (page.Get() == m_currentPage.Get() && page->GetCurrentSheet() == sheet)
        EndToolBeforeLeaving(ViewNotify::Yes);
    CObjectPtr<CCadSheet> following = page->RemoveSheet(this, sheet);
    RecordUndo(std::make_unique<CUndoRemoveSheetNode>(page.Get(), following.Get(), sheet));
    SendSheetHint(*this, kSheetHintRemoved, sheet, nullptr);
    result = std::move(following);
    return 1;
}

// An index out of range appends: with three pages, -1 becomes 3. The new page also becomes the
// current page, which MakeDefaultPage needs for its next steps.
int CBrivelDoc::NewPage(CObjectPtr<CCadPage>& result, int index, const char* name) {
    const std::string pageName = name ? std::string(name) : MakeFreePageName(*this);
    const CObjectPtr<CCadPage> page(new CCadPage(pageName, GetOptionManager().cadPageFlag));
    if (index < 0 || index > GetPageCount())
        index = GetPageCount();
    // The page that will follow the new one, read before the insertion shifts the list. It is
    // empty when the new page goes to the end.
    const CObjectPtr<CCadPage> displaced = GetPage(index);
    m_pages.insert(m_pages.begin() + index, page);
    RecordUndo(std::make_unique<CUndoAddCadPageNode>(page.Get()));
    SendPageHint(*this, kPageHintInserted, displaced.Get(), page.Get());
    MakePageCurrent(page.Get(), ViewNotify::Yes);
    result = page;
    return 1;
}

// Takes in an existing page, such as one RemovePage has just taken out. Null and a page already in
// the document are refused; a position that is null or not in the document appends.
int CBrivelDoc::InsertPage(CCadPage* position, CCadPage* page) {
    if (!page || IndexOfPage(page) >= 0)
        return 0;
    const int index = IndexOfPage(position);
    m_pages.insert(index < 0 ? m_pages.end() : m_pages.begin() + index, CObjectPtr<CCadPage>(page));
    // The shapes are attached once the page is in the list. RemovePage mirrors this and detaches
    // them while the page is still in it.
    page->AttachAllShapes(this, DocumentAttach::Attach);
    RecordUndo(std::make_unique<CUndoAddCadPageNode>(page));
    SendPageHint(*this, kPageHintInserted, index < 0 ? nullptr : position, page);
    MakePageCurrent(page, ViewNotify::Yes);
    return 1;
}

int CBrivelDoc::RemovePage(CObjectPtr<CCadPage>& result, CCadPage* page) {
    const int index = IndexOfPage(page);
    if (index < 0)
        return 0;
    // The list may have held the last reference besides the current page, so the page is kept here
    // until the undo node and the hint have used it.
    const CObjectPtr<CCadPage> removed(page);
    page->AttachAllShapes(this, DocumentAttach::Detach);
    m_pages.erase(m_pages.begin() + index);
    // After the erase the same index holds the page that followed. Of A, B, C, removing B gives C,
    // and removing C gives an empty pointer.
    const CObjectPtr<CCadPage> neighbour = GetPage(index);
    RecordUndo(std::make_unique<CUndoRemoveCadPageNode>(neighbour.Get(), page));
    SendPageHint(*this, kPageHintRemoved, page, neighbour.Get());
    // Until this point the removed page is still the current one. The successor is the following
    // page or, when the last was removed, the new last page: after removing C from A, B, C it is
    // B. If no page is left, there is no current page.
    if (m_currentPage.Get() == page) {
        const CObjectPtr<CCadPage> next = neighbour ? neighbour : GetPage(GetPageCount() - 1);
        if (next)
            SetCurrentPage(next.Get(), ViewNotify::Yes, PageSwitch::IfChanged);
        else
            m_currentPage = nullptr;
    }
    result = neighbour;
    return 1;
}

// Returns 0 for null or a page outside the document. With IfChanged, the page already current
// counts as success and no hint is sent; Always runs the switch again, for callers whose page has
// stayed the same but changed its place.
int CBrivelDoc::SetCurrentPage(CCadPage* page, ViewNotify notify, PageSwitch mode) {
    if (page && page == m_currentPage.Get() && mode == PageSwitch::IfChanged)
        return 1;
    if (IndexOfPage(page) < 0)
        return 0;
    MakePageCurrent(page, notify);
    return 1;
}

// Every way a page becomes current ends here, so that with notify the views (the layer
// tabs, the page pane, the overview) always show the page that is current.
void CBrivelDoc::MakePageCurrent(CCadPage* page, ViewNotify notify) {
    // Has to come before m_currentPage changes, as the tool hides its handles on the page it is
    // leaving.
    EndToolBeforeLeaving(notify);
    const CObjectPtr<CCadPage> previous = m_currentPage;
    m_currentPage = page;
    // The shapes hear of the change before the views do, so the views draw shapes that have
    // already reacted to it.
    page->CommandAllShapes(this, kCommandPageCurrent, 0);
    if (notify == ViewNotify::Yes)
        SendPageHint(*this, kPageHintCurrentChanged, previous.Get(), page);
}

int CBrivelDoc::SetCurrentSheet(CCadSheet* sheet, ViewNotify notify) {
    CCadPage* page = sheet ? sheet->GetPage() : nullptr;
    if (!page || !page->ContainsSheet(sheet))
        return 0;
    // A sheet of another page brings its page with it. The sheet hint follows only if that page
    // had a different current sheet, so a single call can send a page hint, a sheet hint or both.
    if (page != m_currentPage.Get() && !SetCurrentPage(page, notify, PageSwitch::IfChanged))
        return 0;
    const CObjectPtr<CCadSheet> previous(page->GetCurrentSheet());
    if (previous.Get() != sheet) {
        // A new page's first sheet leaves no sheet behind: the tool may not even be active yet.
        if (previous)
            EndToolBeforeLeaving(notify);
        page->SetCurrentSheet(sheet);
        if (notify == ViewNotify::Yes)
            SendSheetHint(*this, kSheetHintCurrentChanged, previous.Get(), sheet);
    }
    return 1;
}

// Unlike SetCurrentSheet this does not change the page: a layer of another page becomes the
// current one of its own page only. A layer that is already current returns 1 with no hint and no
// restored attributes.
int CBrivelDoc::SetCurrentLayer(CCadLayer* layer, ViewNotify notify) {
    CCadPage* page = layer ? layer->GetPage() : nullptr;
    if (!page || !page->ContainsLayer(layer))
        return 0;
    const CObjectPtr<CCadLayer> previous(page->GetCurrentLayer());
    if (previous.Get() == layer)
        return 1;
    MakeLayerCurrent(*page, previous.Get(), layer, notify);
    if (notify == ViewNotify::Yes && GetOptionManager().layerSaveColor)
        layer->RestoreAttributes();
    return 1;
}

// The layer left behind may not be drawn (the other layers hidden, or its own flag) or, with
// the other layers not editable, may no longer be edited: its picks go, whether or not the
// views are told, so that no command acts on shapes the user cannot see or reach.
void CBrivelDoc::MakeLayerCurrent(CCadPage& page, CCadLayer* previous, CCadLayer* layer,
                                  ViewNotify notify) {
    page.SetCurrentLayer(layer);
    // A layer change on another page does not affect what can be reached on the current one, so
    // the picks stay.
    if (&page == m_currentPage.Get())
        DropPicksOutOfReach();
    if (notify == ViewNotify::Yes)
        SendLayerHint(*this, kLayerHintCurrentChanged, previous, layer);
}

void CBrivelDoc::DropPicksOutOfReach() {
    if (m_role == Role::Program)
        GetCurrentTool()->DropPicksOutOfReach(this);
}

int CBrivelDoc::GotoPage(PageDirection direction) {
    const int index = IndexOfPage(m_currentPage.Get());
    if (index < 0)
        return 0;
    const CObjectPtr<CCadPage> target =
        GetPage(direction == PageDirection::Previous ? index - 1 : index + 1);
    // There is no wrap-around: before the first page and after the last the target is empty and
    // the current page stays.
    if (!target)
        return 0;
    return SetCurrentPage(target.Get(), ViewNotify::Yes, PageSwitch::IfChanged);
}

void CBrivelDoc::SetPageName(CCadPage* page, const std::string& name) {
    if (!page)
        return;
    page->SetName(name);
    SetModifiedFlag(true);
    SendPageHint(*this, kPageHintRenamed, page, nullptr);
    // Sent after the name is set, so that shapes which ask the page for its name get the new one.
    page->CommandAllShapes(this, kCommandPageRenamed, 0);
}

// A name another sheet of the page has is not given: it would make the sheets' names, and
// with them the file's, ambiguous.
void CBrivelDoc::SetSheetName(CCadSheet* sheet, const std::string& name) {
    if (!sheet)
        return;
    // The refusal is silent, with neither a hint nor a return value, so a caller that shows the
    // name should read it back. A sheet without a page is renamed without this check.
    if (const CCadPage* page = sheet->GetPage(); page && IsNameOfAnotherSheet(*page, *sheet, name))
        return;
    sheet->SetName(name);
    SetModifiedFlag(true);
    SendSheetHint(*this, kSheetHintRenamed, sheet, nullptr);
    sheet->CommandAllShapes(this, kCommandSheetRenamed, 0);
}

// Searches the current page only, either its current sheet or its sheets in order, and stops at
// the first one that has the shape. Result is written only when 1 is returned.
int CBrivelDoc::LocateShape(const CCadShape* shape, SheetScope sheets, CShapeLocation& result,
                            LayerScope layers) {
    if (!m_currentPage || !shape)
        return 0;
    CCadPage& page = *m_currentPage;
    const auto findIn = [&](CCadSheet* sheet) -> CCadLayer* {
        if (layers == LayerScope::AllLayers)
            return page.FindLayerOfShape(sheet, shape);
        CCadLayer* layer = page.GetCurrentLayer();
        return IsShapeInSheetLayer(sheet, layer, shape) ? layer : nullptr;
    };
    for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        if (sheets == SheetScope::CurrentOnly && sheet != page.GetCurrentSheet())
            continue;
        if (CCadLayer* layer = findIn(sheet)) {
            result = CShapeLocation(&page, sheet, layer, const_cast<CCadShape*>(shape));
            return 1;
        }
    }
    return 0;
}

// A shape of the current layer wins over shapes of other layers, even those drawn above it, and
// the current layer is tested whatever its flags. The other layers follow from the first on, and
// the first hit ends the search. A searchFlag of 0 turns the test off.
int CBrivelDoc::HitTestShape(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& result,
                             int searchFlag, LayerScope layers) {
    CCadSheet* sheet = m_currentPage ? m_currentPage->GetCurrentSheet() : nullptr;
    if (searchFlag == 0 || !sheet)
        return 0;
    const QPoint pixel = proxy.PaperToLP(point);
    CCadLayer* currentLayer = m_currentPage->GetCurrentLayer();
    const auto hitIn = [&](CCadLayer* layer) {
        CCadShape* shape = HitTestList(proxy, sheet->GetShapeList(layer).Get(), pixel);
        if (shape)
            result = CShapeLocation(m_currentPage.Get(), sheet, layer, shape);
        return shape != nullptr;
    };
    if (currentLayer && hitIn(currentLayer))
        return 1;
    if (layers == LayerScope::CurrentOnly)
        return 0;
    // Both flags have to be set, hence the comparison with the whole mask: a test for nonzero
    // would also accept a layer that is shown but not selectable.
    constexpr int kSearchable = LAYER_SHOW | LAYER_SELECT;
    for (CCadLayer* layer = m_currentPage->GetFirstLayer(); layer; layer = layer->GetNext()) {
        if (layer != currentLayer && (layer->GetFlag() & kSearchable) == kSearchable &&
            hitIn(layer))
            return 1;
    }
    return 0;
}

// A Begin inside an open pack joins it, so that an action made of smaller actions is still
// one undo step.
void CBrivelDoc::BeginUndoPack() {
    if (m_openPack) {
        ++m_packDepth;
        return;
    }
    // The redo steps were recorded for the drawing as it stood before this action and would no
    // longer fit it. A joining Begin does not get here, as the outermost one has already emptied
    // the ring.
    m_redo.RemoveAll();
    m_openPack = std::make_unique<CUndoPack>();
    m_packDepth = 1;
    WatchOpenPack();
}

void CBrivelDoc::EndUndoPack() {
    // Each End takes back one Begin: after two Begins the depth is 2, the first End leaves 1 and
    // the second closes the pack. Without an open pack the depth is not touched, so an End that
    // comes after the watch has closed the pack does nothing.
    if (!m_openPack || --m_packDepth > 0)
        return;
    CloseOpenPack();
}

void CBrivelDoc::CloseOpenPack() {
    if (m_packWatch)
        m_packWatch->stop();
    m_packDepth = 0;
    // The move leaves m_openPack null, which makes the next BeginUndoPack start a new step. A pack
    // without nodes does not use up a place in the ring.
    PushIfNotEmpty(m_undo, std::move(m_openPack));
}

// The check runs when an event loop next takes control. In an event loop nested deeper than
// the one the pack was opened from (a dialog of the action), the action is still running, so
// the check is made again later.
void CBrivelDoc::WatchOpenPack() {
    // Without an application object there is no event loop to run the timer, and the pack stays
    // open until its EndUndoPack.
    if (!QCoreApplication::instance())
        return;
    // The level tells a finished action from one waiting in a dialog. For a pack opened at level
    // 1, a check inside a dialog runs at level 2 and is repeated after 100 ms; back at level 1 the
    // pack is closed.
    m_packLoopLevel = QThread::currentThread()->loopLevel();
    if (!m_packWatch) {
        m_packWatch = std::make_unique<QTimer>();
        m_packWatch->setSingleShot(true);
        // The timer is created and connected once and reads m_packLoopLevel when it fires, so one
        // connection serves later packs too. The document owns the timer, so the captured pointer
        // does not outlive the document.
        QObject::connect(m_packWatch.get(), &QTimer::timeout, [this] {
            if (!m_openPack)
                return;
            if (QThread::currentThread()->loopLevel() > m_packLoopLevel)
                m_packWatch->start(kOpenPackRecheckMs);
            else
                CloseOpenPack();
        });
    }
    // An interval of 0 fires as soon as the event loop has handled its pending events, which is
    // not before the code that opened the pack has returned or started a loop of its own.
    m_packWatch->start(0);
}

void CBrivelDoc::SetMaxUndo(int n) {
    m_undo.SetSize(n);
    m_redo.SetSize(n);
}

// PopAndExecute runs the newest step and returns its inverse, which goes to the redo ring;
// OnEditRedo does the same in the other direction. No pack is opened here, since BeginUndoPack
// would empty the redo ring.
void CBrivelDoc::OnEditUndo() {
    if (m_undo.IsEmpty())
        return;
    WithToolHeld([this] { PushIfNotEmpty(m_redo, m_undo.PopAndExecute(this)); });
    SetModifiedFlag(true);
}

void CBrivelDoc::OnEditRedo() {
    if (m_redo.IsEmpty())
        return;
    WithToolHeld([this] { PushIfNotEmpty(m_undo, m_redo.PopAndExecute(this)); });
    SetModifiedFlag(true);
}

// The order is required: AddSheet and AddLayer work on the current page and return 0 without one,
// and NewPage makes the new page current.
void CBrivelDoc::MakeDefaultPage() {
    CObjectPtr<CCadPage> page;
    NewPage(page, -1, nullptr);
    CObjectPtr<CCadSheet> sheet;
    AddSheet(sheet, nullptr, nullptr, 1);
    CObjectPtr<CCadLayer> layer;
    AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
}

// DeleteContents has to come first, as it lets the tool go and empties the rings. The modified
// flag is cleared after the default page exists, and the tool is activated last, when there is a
// page, a sheet and a layer to work on.
bool CBrivelDoc::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    SetDefaultTitle();
    m_printScale = 1.0;
    m_printOrigin = {};
    m_foreign = false;
    MakeDefaultPage();
    SetModifiedFlag(false);
    ActivateTool();
    return true;
}

void CBrivelDoc::DeleteContents() {
    // With ClearOnLoad::No the call leaves everything in place, the undo steps included.
    if (m_clearOnLoad == ClearOnLoad::No)
        return;
    // The views are told while the pages still exist, so they can let go of what they refer to.
    UpdateAllViews(nullptr, HINT_CLEAR, {});
    // Without a current page there is no drawing the tool could be working on, as in a document
    // that has just been constructed.
    if (m_currentPage)
        DeactivateTool();
    for (const CObjectPtr<CCadPage>& page : m_pages)
        page->AttachAllShapes(this, DocumentAttach::Detach);
    m_pages.clear();
    m_currentPage = nullptr;
    // An open pack is thrown away and not stored, because its nodes refer to objects of the old
    // drawing. A late EndUndoPack then finds no pack and does nothing. The two rings are emptied
    // for the same reason.
    m_openPack.reset();
    m_packDepth = 0;
    if (m_packWatch)
        m_packWatch->stop();
    m_foreign = false;
    m_legacyHeader = false;
    m_redo.RemoveAll();
    m_undo.RemoveAll();
}

// The title listener is called only when the flag really changes, so commands can set it after
// each edit without causing needless title updates.
void CBrivelDoc::SetModifiedFlag(bool modified) {
    if (m_modified == modified)
        return;
    m_modified = modified;
    NotifyTitleChanged();
}

void CBrivelDoc::SetTitle(std::string title) {
    m_title = std::move(title);
    NotifyTitleChanged();
}

void CBrivelDoc::SetDefaultTitle() {
    SetTitle(std::string(plat::LoadStringUtf8(kUntitledString)));
}

void CBrivelDoc::NotifyTitleChanged() {
    if (m_titleListener)
        m_titleListener();
}

// The commands of the document that need no dialog.

void CBrivelDoc::RegisterCommands() {
    plat::CommandTarget& target = m_commands;
    // Wraps a condition as an update handler. The condition is copied in and evaluated each time
    // the command's state is asked for, not once at registration.
    const auto enableWhen = [](auto condition) {
        return [condition](int, plat::CommandUI& ui) { ui.Enable(condition()); };
    };
    target.OnCommand(ID_EDIT_UNDO, [this](int) { OnEditUndo(); });
    target.OnUpdate(ID_EDIT_UNDO, enableWhen([this] { return CanUndo(); }));
    target.OnCommand(ID_EDIT_REDO, [this](int) { OnEditRedo(); });
    target.OnUpdate(ID_EDIT_REDO, enableWhen([this] { return CanRedo(); }));
    target.OnCommand(ID_FILE_SAVE, [this](int) { DoFileSave(); });
    target.OnCommand(ID_FILE_SAVE_AS, [this](int) { DoSave({}); });
    target.OnCommand(ID_FILE_INSERT, [this](int) { OnInsertFromFile(); });
    RegisterPartsCommands();
    RegisterSettingsCommands();
    // The view prints, or shows the print preview, when it receives the hint.
    target.OnCommand(ID_FILE_PRINT, [this](int) { UpdateAllViews(nullptr, HINT_PRINT, {}); });
    target.OnCommand(ID_FILE_PRINT_PREVIEW,
                     [this](int) { UpdateAllViews(nullptr, HINT_PRINT_PREVIEW, {}); });

    target.OnCommand(ID_PAGE_NEW, [this](int) { OnNewPageCommand(); });
    target.OnCommand(ID_PAGE_DELETE, [this](int) { OnDeletePageCommand(); });
    target.OnUpdate(ID_PAGE_DELETE, enableWhen([this] { return GetPageCount() >= 2; }));
    target.OnCommand(ID_PAGE_EARLIER, [this](int) { OnMovePageCommand(PageDirection::Previous); });
    target.OnUpdate(ID_PAGE_EARLIER, enableWhen([this] { return GetCurrentPageNumber() > 1; }));
    target.OnCommand(ID_PAGE_LATER, [this](int) { OnMovePageCommand(PageDirection::Next); });
    // The number is 0 without a current page, which the first test excludes. On page 3 of 3 the
    // second test fails, so the command is disabled on the last page.
    const auto hasLaterPage = [this] {
        const int number = GetCurrentPageNumber();
        return number > 0 && number < GetPageCount();
    };
    target.OnUpdate(ID_PAGE_LATER, enableWhen(hasLaterPage));
    // The focus goes to the main frame before the page changes. Without an application or a main
    // frame the page is changed all the same.
    const auto gotoWithFocus = [this](PageDirection direction) {
        CBrivelApp* app = GetBrivelApp();
        if (app && app->GetMainFrame())
            app->GetMainFrame()->setFocus();
        GotoPage(direction);
    };
    target.OnCommand(ID_PAGE_PREVIOUS_FOCUS,
                     [gotoWithFocus](int) { gotoWithFocus(PageDirection::Previous); });
    target.OnUpdate(ID_PAGE_PREVIOUS_FOCUS,
                    enableWhen([this] { return GetCurrentPageNumber() > 1; }));
    target.OnCommand(ID_PAGE_NEXT_FOCUS,
                     [gotoWithFocus](int) { gotoWithFocus(PageDirection::Next); });
    target.OnUpdate(ID_PAGE_NEXT_FOCUS, enableWhen(hasLaterPage));

    target.OnCommand(ID_SHEET_NEW, [this](int) { OnNewSheetCommand(); });
    target.OnCommand(ID_SHEET_DELETE, [this](int) { OnDeleteSheetCommand(); });
    target.OnUpdate(ID_SHEET_DELETE, enableWhen([this] {
                        return m_currentPage && m_currentPage->GetSheetCount() >= 2;
                    }));
    target.OnCommand(ID_LAYER_DELETE, [this](int) { OnDeleteLayerCommand(); });
    target.OnUpdate(ID_LAYER_DELETE, enableWhen([this] {
                        return m_currentPage && m_currentPage->GetLayerCount() >= 2;
                    }));
    target.OnCommand(ID_LAYER_SAVE_COLOR, [this](int) { OnLayerSaveColorCommand(); });
    target.OnUpdate(ID_LAYER_SAVE_COLOR, [](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetCheck(GetOptionManager().layerSaveColor ? 1 : 0);
    });
    RegisterDialogCommands();
    RegisterSwitchCommands();
    target.OnCommand(ID_SNAP_SUSPEND, [this](int) { m_snapSuspended = !m_snapSuspended; });
    target.OnUpdate(ID_SNAP_SUSPEND, [this](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetCheck(m_snapSuspended ? 1 : 0);
    });
}

// The pack joins the additions of page, sheet and layer, so one undo takes the whole new page
// away.
void CBrivelDoc::OnNewPageCommand() {
    BeginUndoPack();
    MakeDefaultPage();
    EndUndoPack();
    SetModifiedFlag(true);
}

void CBrivelDoc::OnDeletePageCommand() {
    // Repeats the condition of the update handler for calls that do not pass through it.
    // RemovePage itself would remove the last page too and leave the document without a current
    // one.
    if (GetPageCount() < 2 || !m_currentPage)
        return;
    BeginUndoPack();
    WithToolHeld([this] {
        CObjectPtr<CCadPage> following;
        RemovePage(following, m_currentPage.Get());
    });
    EndUndoPack();
    SetModifiedFlag(true);
}

// Earlier: the current page goes before the page in front of it. Later: the page after it
// goes before it. Either way the moved current page stays current.
void CBrivelDoc::OnMovePageCommand(PageDirection direction) {
    const int index = IndexOfPage(m_currentPage.Get());
    const bool earlier = direction == PageDirection::Previous;
    if (index < 0 || (earlier ? index == 0 : index + 1 >= GetPageCount()))
        return;
    // All three pages are fetched before the removal, which shifts the indexes and can change
    // m_currentPage.
    const CObjectPtr<CCadPage> current = m_currentPage;
    const CObjectPtr<CCadPage> moved = earlier ? current : GetPage(index + 1);
    const CObjectPtr<CCadPage> before = earlier ? GetPage(index - 1) : current;
    BeginUndoPack();
    CObjectPtr<CCadPage> following;
    RemovePage(following, moved.Get());
    InsertPage(before.Get(), moved.Get());
    EndUndoPack();
    // After Later, InsertPage has left the moved neighbour current, so the user's page is made
    // current again. After Earlier it is current already, and only PageSwitch::Always makes the
    // views hear of it once more.
    SetCurrentPage(current.Get(), ViewNotify::Yes, PageSwitch::Always);
    SetModifiedFlag(true);
}

void CBrivelDoc::OnNewSheetCommand() {
    BeginUndoPack();
    CObjectPtr<CCadSheet> sheet;
    AddSheet(sheet, nullptr, nullptr, 1);
    EndUndoPack();
    SetModifiedFlag(true);
}

void CBrivelDoc::OnDeleteSheetCommand() {
    if (!m_currentPage || m_currentPage->GetSheetCount() < 2)
        return;
    BeginUndoPack();
    CObjectPtr<CCadSheet> following;
    // The tool needs no holding here: the sheet is the current one, so RemoveSheet restarts the
    // tool itself. The same goes for RemoveLayer in OnDeleteLayerCommand.
    RemoveSheet(following, m_currentPage->GetCurrentSheet());
    EndUndoPack();
    SetModifiedFlag(true);
}

void CBrivelDoc::OnDeleteLayerCommand() {
    // Keeps at least one layer on the page, the same limit the update handler of the command uses.
    if (!m_currentPage || m_currentPage->GetLayerCount() < 2)
        return;
    BeginUndoPack();
    CObjectPtr<CCadLayer> following;
    RemoveLayer(following, m_currentPage->GetCurrentLayer());
    EndUndoPack();
    SetModifiedFlag(true);
}

void CBrivelDoc::OnLayerSaveColorCommand() {
    // A reference into the options, so the assignment below changes the setting itself.
    int& flag = GetOptionManager().layerSaveColor;
    flag = flag ? 0 : 1;
    // Switching on stores the current layer's attributes at once, so that SetCurrentLayer has
    // something to restore when the user comes back to this layer. Switching off leaves what was
    // stored.
    if (flag) {
        if (const CObjectPtr<CCadLayer> layer = GetCurrentLayer())
            layer->SaveAttributes();
    }
}
