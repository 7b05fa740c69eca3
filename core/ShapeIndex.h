#pragma once
// The spatial index of one shape list: an R-tree of its shapes' search rectangles
// (CCadShape::GetSearchRect) and each shape's place in the drawing order, so that snapping,
// picking and drawing look only at the shapes near the pointer or on the screen, yet visit
// them in the order the list gives them.
//
// The list tells the index of every shape it links or unlinks, and every shape tells it of
// each change of its extent (CCadShape::InvalidateCache). A new or changed shape waits
// unfiled until the next search, which files it under the rectangle computed then, just as
// a walk of the whole list would compute it. A shape whose rectangle is not finite is never
// filed: every search finds it.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"

#include <cstddef>
#include <memory>
#include <vector>

class CCadDocument;

class CShapeIndex {
public:
    CShapeIndex();
    ~CShapeIndex();
    CShapeIndex(const CShapeIndex&) = delete;
    CShapeIndex& operator=(const CShapeIndex&) = delete;

    // Gives the shapes from head on, in list order, their places; they wait to be filed.
    void LinkAll(CCadShape* head);
    // The index is going away with its list: the shape forgets it.
    static void Forget(CCadShape& shape);
    // The shape has just been linked into the list between its neighbours, which are in
    // this index: it gets its place in the order and waits to be filed.
    void Link(CCadShape& shape);
    // The shape is leaving the list.
    void Unlink(CCadShape& shape);
    // The shape's extent changed: it is taken out and waits to be filed again.
    void Refile(CCadShape& shape);

    // Files the waiting shapes, then puts into shapes (emptied first) every shape whose
    // rectangle meets area (normalised; edges that touch meet) and every shape without a
    // finite rectangle, in drawing order.
    void Find(CCadDocument* document, const CFloatRect& area, std::vector<CCadShape*>& shapes);
    // Whether area (normalised) holds every filed rectangle, after filing the waiting shapes.
    bool IsAllWithin(CCadDocument* document, const CFloatRect& area);

private:
    struct EntryOf;
    class Tree;

    void Order(CCadShape& shape);
    void Relabel(CCadShape& shape);
    void Flush(CCadDocument* document);
    void FileWaiting(CCadDocument* document);
    // Out of the tree or the unboxed shapes, whichever holds it; the state is left as it was.
    void TakeOut(CCadShape& shape);

    std::unique_ptr<Tree> m_tree;
    // Counted, so that a shape unlinked while it waits stays valid until it is passed over.
    std::vector<CObjectPtr<CCadShape>> m_waiting;
    std::vector<CCadShape*> m_unboxed;
};
