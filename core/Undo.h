#pragma once
// Undo and redo of structural changes: a shape, layer, sheet or page added or removed. Each
// change is an undo node that can execute its own inverse; the nodes of one user action form
// a pack; the document keeps packs in two rings of limited depth, one for undo and one for
// redo. Executing a pack runs its nodes backwards and yields the pack that undoes the undo.
//
// Nodes hold their pages, sheets, layers and shapes by counted references, so an undone
// removal puts back the very same objects.

#include "core/CadObject.h"
#include "core/PaperInfo.h"
#include "core/ShapeLocation.h"

#include <memory>
#include <vector>

class CCadDocument;
class CCadLayer;
class CCadPage;
class CCadShape;
class CCadSheet;

class CUndoNode {
public:
    virtual ~CUndoNode();
    // Undoes the recorded change on the document and answers the node that undoes this
    // execution; null when there was nothing to undo (the recorded objects are no longer
    // where the node expects them).
    virtual std::unique_ptr<CUndoNode> Execute(CCadDocument* document) = 0;
};

// A shape was inserted: executing removes it again.
class CUndoAddShapeNode : public CUndoNode {
public:
    explicit CUndoAddShapeNode(const CShapeLocation& location);
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CShapeLocation m_location;
};

// A shape was removed; the location names the shape that followed it (null for the last).
class CUndoRemoveShapeNode : public CUndoNode {
public:
    CUndoRemoveShapeNode(const CShapeLocation& following, CCadShape* shape);
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CShapeLocation m_following;
    CObjectPtr<CCadShape> m_shape;
};

class CUndoAddLayerNode : public CUndoNode {
public:
    CUndoAddLayerNode(CCadPage* page, CCadLayer* layer);
    ~CUndoAddLayerNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadLayer> m_layer;
};

// A layer was removed; position is the layer it stood before (null for the last). When its
// name has been taken since, it goes back under the page's next free name.
class CUndoRemoveLayerNode : public CUndoNode {
public:
    CUndoRemoveLayerNode(CCadPage* page, CCadLayer* position, CCadLayer* layer);
    ~CUndoRemoveLayerNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadLayer> m_position;
    CObjectPtr<CCadLayer> m_layer;
};

class CUndoAddSheetNode : public CUndoNode {
public:
    CUndoAddSheetNode(CCadPage* page, CCadSheet* sheet);
    ~CUndoAddSheetNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadSheet> m_sheet;
};

// A sheet was removed; as for layers.
class CUndoRemoveSheetNode : public CUndoNode {
public:
    CUndoRemoveSheetNode(CCadPage* page, CCadSheet* position, CCadSheet* sheet);
    ~CUndoRemoveSheetNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_page;
    CObjectPtr<CCadSheet> m_position;
    CObjectPtr<CCadSheet> m_sheet;
};

class CUndoAddCadPageNode : public CUndoNode {
public:
    explicit CUndoAddCadPageNode(CCadPage* page);
    ~CUndoAddCadPageNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_page;
};

// A page was removed; position is the page it stood before (null for the last).
class CUndoRemoveCadPageNode : public CUndoNode {
public:
    CUndoRemoveCadPageNode(CCadPage* position, CCadPage* page);
    ~CUndoRemoveCadPageNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadPage> m_position;
    CObjectPtr<CCadPage> m_page;
};

// A sheet's scale was changed and its shapes rescaled to keep their real size: executing
// sets the previous scale back, which rescales the shapes back.
class CUndoSheetScaleNode : public CUndoNode {
public:
    CUndoSheetScaleNode(CCadSheet* sheet, const CPaperScaleInfo& previous);
    ~CUndoSheetScaleNode() override;
    std::unique_ptr<CUndoNode> Execute(CCadDocument* document) override;

private:
    CObjectPtr<CCadSheet> m_sheet;
    CPaperScaleInfo m_previous;
};

// The nodes of one user action, in recording order.
class CUndoPack {
public:
    CUndoPack();
    ~CUndoPack();
    CUndoPack(const CUndoPack&) = delete;
    CUndoPack& operator=(const CUndoPack&) = delete;

    // Null is ignored.
    void AddNode(std::unique_ptr<CUndoNode> node);
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    bool IsEmpty() const { return m_nodes.empty(); }
    // Runs the nodes from the last to the first and answers a new pack of their inverses in
    // that order. This pack is not changed.
    std::unique_ptr<CUndoPack> Execute(CCadDocument* document) const;

private:
    std::vector<std::unique_ptr<CUndoNode>> m_nodes;
};

// A ring of packs: top is the slot of the newest; pushing onto a full ring drops the oldest.
// A ring has at least one slot.
class CUndoBuffer {
public:
    // Capacities below 1 are taken as 1.
    explicit CUndoBuffer(int capacity);
    ~CUndoBuffer();
    CUndoBuffer(const CUndoBuffer&) = delete;
    CUndoBuffer& operator=(const CUndoBuffer&) = delete;

    // Top moves one slot forward (wrapping); a pack still there, the oldest, is deleted and
    // the new pack stored. Answers the new top. A null pack is ignored.
    int Push(std::unique_ptr<CUndoPack> pack);
    // Takes the pack in the top slot (null when empty) and moves top one slot back.
    std::unique_ptr<CUndoPack> Pop();
    // Pop, execute the popped pack, and answer its inverse; null on an empty ring.
    std::unique_ptr<CUndoPack> PopAndExecute(CCadDocument* document);
    // 1 when the top slot is empty.
    int IsEmpty() const;
    // Deletes every pack; top 0.
    void RemoveAll();
    // Keeps the newest n packs (n below 1 is taken as 1) in the last slots of the new ring,
    // top at its last slot; the older packs are deleted.
    void SetSize(int n);

    int GetCapacity() const { return static_cast<int>(m_slots.size()); }
    int GetTop() const { return m_top; }
    // The pack in slot index (borrowed), null for an empty slot or an index out of range.
    const CUndoPack* GetSlot(int index) const;

private:
    int m_top = 0;
    std::vector<std::unique_ptr<CUndoPack>> m_slots;
};
