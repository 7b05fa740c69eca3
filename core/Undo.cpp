/*
 * Undo and redo for changes to shapes, layers, sheets, pages and paper scale. A node describes one
 * change that was made; Execute reverses it and answers the node that would reverse the reversal,
 * so an "Add" node removes and answers a "Remove" node, and the other way round. A null answer
 * means the step could not be applied. Packs group nodes into one user step, and CUndoBuffer keeps
 * a limited number of packs in a ring. Running a pack yields its inverse, which the caller can run
 * in turn.
 */
#include "core/Undo.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/UpdateHint.h"

#include <algorithm>

namespace {

// A null document is allowed: the nodes for scale, layers and sheets then still change the page,
// and just no view is told.
void Notify(CCadDocument* document, int hint, const CHintObject& object) {
    if (document)
        document->UpdateAllViews(nullptr, hint, object);
}

// A removed layer or sheet goes back under its own name unless another one has taken it
// since; then under the page's next free name, so that it is not lost with its shapes.
void FreeLayerName(CCadPage& page, CCadLayer& layer) {
    // Must run before the layer is inserted; afterwards the search would meet the layer itself and
    // rename it without need.
    if (page.FindLayerByName(layer.GetName()))
        layer.SetName(page.MakeNewLayerName());
}

void FreeSheetName(CCadPage& page, CCadSheet& sheet) {
    if (page.FindSheetByName(sheet.GetName()))
        sheet.SetName(page.MakeNewSheetName());
}

} // namespace

CUndoNode::~CUndoNode() = default;

CUndoSheetScaleNode::CUndoSheetScaleNode(CCadSheet* sheet, const CPaperScaleInfo& previous)
    : m_sheet(sheet), m_previous(previous) {}

CUndoSheetScaleNode::~CUndoSheetScaleNode() = default;

std::unique_ptr<CUndoNode> CUndoSheetScaleNode::Execute(CCadDocument* document) {
    CCadPage* page = m_sheet ? m_sheet->GetPage() : nullptr;
    // The sheet may have left its page since the node was made; a scale set on it then would not
    // belong to this page's state.
    if (!page || !page->ContainsSheet(m_sheet.Get()))
        return nullptr;
    // Read before SetPaperScale overwrites it: the inverse is a node of the same type holding this
    // value, so undo and redo swap the two scales back and forth.
    const CPaperScaleInfo current = m_sheet->GetPaperScale();
    m_sheet->SetPaperScale(m_previous);
    const CCadPageUpdater changed(kPageHintPaperChanged, page, nullptr);
    Notify(document, HINT_PAGE, &changed);
    return std::make_unique<CUndoSheetScaleNode>(m_sheet.Get(), current);
}

CUndoAddShapeNode::CUndoAddShapeNode(const CShapeLocation& location) : m_location(location) {}

std::unique_ptr<CUndoNode> CUndoAddShapeNode::Execute(CCadDocument* document) {
    // Holds the shape across its removal, since both the notice and the inverse node need it
    // afterwards.
    const CObjectPtr<CCadShape> shape = m_location.m_shape;
    // The answer is the place the shape stood before, which the inverse node uses to put it back
    // in the same order.
    const CShapeLocation following = m_location.RemoveShape(document);
    if (following.IsEmpty())
        return nullptr;
    Notify(document, HINT_SHAPE, static_cast<const CCadShape*>(shape.Get()));
    return std::make_unique<CUndoRemoveShapeNode>(following, shape.Get());
}

CUndoRemoveShapeNode::CUndoRemoveShapeNode(const CShapeLocation& following, CCadShape* shape)
    : m_following(following), m_shape(shape) {}

std::unique_ptr<CUndoNode> CUndoRemoveShapeNode::Execute(CCadDocument* document) {
    const CShapeLocation inserted = m_following.InsertShape(document, m_shape.Get());
    if (inserted.IsEmpty())
        return nullptr;
    Notify(document, HINT_SHAPE, static_cast<const CCadShape*>(m_shape.Get()));
    return std::make_unique<CUndoAddShapeNode>(inserted);
}

CUndoAddLayerNode::CUndoAddLayerNode(CCadPage* page, CCadLayer* layer)
    : m_page(page), m_layer(layer) {}

CUndoAddLayerNode::~CUndoAddLayerNode() = default;

std::unique_ptr<CUndoNode> CUndoAddLayerNode::Execute(CCadDocument* document) {
    if (!m_page || !m_page->ContainsLayer(m_layer.Get()))
        return nullptr;
    // The layer that came after the removed one is the position where the inverse node inserts it
    // again.
    const CObjectPtr<CCadLayer> following = m_page->RemoveLayer(document, m_layer.Get());
    const CLayerUpdater removed(kLayerHintRemoved, m_layer.Get(), nullptr);
    Notify(document, HINT_LAYER, &removed);
    return std::make_unique<CUndoRemoveLayerNode>(m_page.Get(), following.Get(), m_layer.Get());
}

CUndoRemoveLayerNode::CUndoRemoveLayerNode(CCadPage* page, CCadLayer* position, CCadLayer* layer)
    : m_page(page), m_position(position), m_layer(layer) {}

CUndoRemoveLayerNode::~CUndoRemoveLayerNode() = default;

std::unique_ptr<CUndoNode> CUndoRemoveLayerNode::Execute(CCadDocument* document) {
    // A layer that is already in a list must not be inserted a second time.
    if (!m_page || !m_layer || m_layer->IsInList())
        return nullptr;
    // Taken before the insertion, because the second notice below has to name the layer that was
    // current until then.
    const CObjectPtr<CCadLayer> previous =
        document ? document->GetCurrentLayer() : CObjectPtr<CCadLayer>();
    FreeLayerName(*m_page, *m_layer);
    if (!m_page->InsertLayer(document, m_position.Get(), m_layer.Get()))
        return nullptr;
    const CLayerUpdater inserted(kLayerHintInserted, m_position.Get(), m_layer.Get());
    Notify(document, HINT_LAYER, &inserted);
    // Sent after the insertion notice, so that views have heard of the layer before they are told
    // it is current.
    const CLayerUpdater current(kLayerHintCurrentChanged, previous.Get(), m_layer.Get());
    Notify(document, HINT_LAYER, &current);
    return std::make_unique<CUndoAddLayerNode>(m_page.Get(), m_layer.Get());
}

CUndoAddSheetNode::CUndoAddSheetNode(CCadPage* page, CCadSheet* sheet)
    : m_page(page), m_sheet(sheet) {}

CUndoAddSheetNode::~CUndoAddSheetNode() = default;

std::unique_ptr<CUndoNode> CUndoAddSheetNode::Execute(CCadDocument* document) {
    if (!m_page || !m_page->ContainsSheet(m_sheet.Get()))
        return nullptr;
    const CObjectPtr<CCadSheet> following = m_page->RemoveSheet(document, m_sheet.Get());
    const CSheetUpdater removed(kSheetHintRemoved, m_sheet.Get(), nullptr);
    Notify(document, HINT_SHEET, &removed);
    return std::make_unique<CUndoRemoveSheetNode>(m_page.Get(), following.Get(), m_sheet.Get());
}

CUndoRemoveSheetNode::CUndoRemoveSheetNode(CCadPage* page, CCadSheet* position, CCadSheet* sheet)
    : m_page(page), m_position(position), m_sheet(sheet) {}

CUndoRemoveSheetNode::~CUndoRemoveSheetNode() = default;

std::unique_ptr<CUndoNode> CUndoRemoveSheetNode::Execute(CCadDocument* document) {
    if (!m_page || !m_sheet || m_sheet->IsInList())
        return nullptr;
    FreeSheetName(*m_page, *m_sheet);
    if (!m_page->InsertSheet(document, m_position.Get(), m_sheet.Get()))
        return nullptr;
    const CSheetUpdater inserted(kSheetHintAdded, m_position.Get(), m_sheet.Get());
    Notify(document, HINT_SHEET, &inserted);
    // With a document the change of current sheet goes through it and reaches the views; without
    // one only the page's own current sheet is set.
    if (document)
        document->SetCurrentSheet(m_sheet.Get(), ViewNotify::Yes);
    else
        m_page->SetCurrentSheet(m_sheet.Get());
    return std::make_unique<CUndoAddSheetNode>(m_page.Get(), m_sheet.Get());
}

CUndoAddCadPageNode::CUndoAddCadPageNode(CCadPage* page) : m_page(page) {}

CUndoAddCadPageNode::~CUndoAddCadPageNode() = default;

// Unlike the layer and sheet nodes, this one needs a document, since the document holds the page
// list. RemovePage hands back the neighbouring page through following, and no notice is sent from
// here.
std::unique_ptr<CUndoNode> CUndoAddCadPageNode::Execute(CCadDocument* document) {
    CObjectPtr<CCadPage> following;
    if (!document || !document->RemovePage(following, m_page.Get()))
        return nullptr;
    return std::make_unique<CUndoRemoveCadPageNode>(following.Get(), m_page.Get());
}

CUndoRemoveCadPageNode::CUndoRemoveCadPageNode(CCadPage* position, CCadPage* page)
    : m_position(position), m_page(page) {}

CUndoRemoveCadPageNode::~CUndoRemoveCadPageNode() = default;

std::unique_ptr<CUndoNode> CUndoRemoveCadPageNode::Execute(CCadDocument* document) {
    if (!document || !document->InsertPage(m_position.Get(), m_page.Get()))
        return nullptr;
    return std::make_unique<CUndoAddCadPageNode>(m_page.Get());
}

CUndoPack::CUndoPack() = default;
CUndoPack::~CUndoPack() = default;

// Null nodes are dropped, so Execute can pass on the result of a step that did not apply and the
// pack never holds a null.
void CUndoPack::AddNode(std::unique_ptr<CUndoNode> node) {
    if (node)
        m_nodes.push_back(std::move(node));
}

// Runs the nodes newest first, as later changes may rest on earlier ones. The inverses are stored
// in the order they were run: for nodes A, B it runs B then A and stores B', A', so the inverse
// pack, also run backwards, does A' then B'. The answer is never null, but may be an empty pack.
std::unique_ptr<CUndoPack> CUndoPack::Execute(CCadDocument* document) const {
    auto inverse = std::make_unique<CUndoPack>();
    for (auto node = m_nodes.rbegin(); node != m_nodes.rend(); ++node)
        inverse->AddNode((*node)->Execute(document));
    return inverse;
}

// At least one slot is kept, because the index arithmetic divides by the capacity and m_top must
// always name a slot.
CUndoBuffer::CUndoBuffer(int capacity) : m_slots(static_cast<size_t>(std::max(capacity, 1))) {}

CUndoBuffer::~CUndoBuffer() = default;

// m_top names the newest pack, so it moves on before storing. In a full ring the next slot holds
// the oldest pack, which is destroyed here. A null pack is ignored, since a null at m_top would
// make the buffer look empty.
int CUndoBuffer::Push(std::unique_ptr<CUndoPack> pack) {
    if (!pack)
        return m_top;
    m_top = (m_top + 1) % GetCapacity();
    m_slots[static_cast<size_t>(m_top)] = std::move(pack);
    return m_top;
}

std::unique_ptr<CUndoPack> CUndoBuffer::Pop() {
    std::unique_ptr<CUndoPack> pack = std::move(m_slots[static_cast<size_t>(m_top)]);
    // Adding the capacity first keeps the result from going negative: with 4 slots, stepping back
    // from 0 gives (0 + 4 - 1) % 4 = 3.
    m_top = (m_top + GetCapacity() - 1) % GetCapacity();
    return pack;
}

// The pack leaves the buffer before it runs and is destroyed on return; the caller owns the
// inverse and decides where it goes. Null means there was nothing to pop.
std::unique_ptr<CUndoPack> CUndoBuffer::PopAndExecute(CCadDocument* document) {
    const std::unique_ptr<CUndoPack> pack = Pop();
    if (!pack)
        return nullptr;
    return pack->Execute(document);
}

// Looking at one slot is enough: the stored packs lie in an unbroken run that ends at m_top.
int CUndoBuffer::IsEmpty() const {
    return m_slots[static_cast<size_t>(m_top)] ? 0 : 1;
}

void CUndoBuffer::RemoveAll() {
    for (std::unique_ptr<CUndoPack>& slot : m_slots)
        slot.reset();
    m_top = 0;
}

// Each pack is moved out of its old slot exactly once; the ones left behind go with the old
// array.
void CUndoBuffer::SetSize(int n) {
    const int capacity = std::max(n, 1);
    std::vector<std::unique_ptr<CUndoPack>> slots(static_cast<size_t>(capacity));
    // Copies from the newest pack backwards into the end of the new array. Growing from 3 to 5
    // fills slots 4, 3, 2 and leaves 0 and 1 free; shrinking from 5 to 2 keeps the two newest. The
    // newest thus lands in the last slot, and the next Push wraps to slot 0, which is free or
    // holds the oldest.
    int from = m_top;
    for (int to = capacity - 1; to >= 0 && to >= capacity - GetCapacity(); --to) {
        slots[static_cast<size_t>(to)] = std::move(m_slots[static_cast<size_t>(from)]);
        from = (from + GetCapacity() - 1) % GetCapacity();
    }
    m_slots = std::move(slots);
    m_top = capacity - 1;
}

// The index is a slot in the ring, not an age. The buffer keeps ownership, and null stands for
// both an empty slot and an index out of range.
const CUndoPack* CUndoBuffer::GetSlot(int index) const {
    if (index < 0 || index >= GetCapacity())
        return nullptr;
    return m_slots[static_cast<size_t>(index)].get();
}
