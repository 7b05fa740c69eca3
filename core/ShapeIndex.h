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
#include <span>
#include <vector>

class CCadDocument;

class CShapeIndex {
public:
    CShapeIndex();
    ~CShapeIndex();
    CShapeIndex(const CShapeIndex&) = delete;
    CShapeIndex& operator=(const CShapeIndex&) = delete;

    // An index, empty as yet, and the head of the list whose shapes it is to file.
    struct ListToFile {
        CShapeIndex* index;
        CCadShape* head;
    };
    // Gives the shapes of each list, in list order, their places and files them in one pass
    // over the list and one bulk load of the tree. The rectangles are worked out on this
    // thread, list after list; the trees, which read only their own shapes' boxes, are then
    // loaded side by side on worker threads.
    // Each shape is handed to visit (when given) just before it is filed.
    static void FileAll(CCadDocument* document, std::span<const ListToFile> lists,
                        const ShapeVisit& visit = {});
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
    // Works out the rectangle of a shape waiting to be filed and files it: into boxed, or
    // among the unboxed shapes. Passes over a shape that stopped waiting meanwhile.
    void FileShape(CCadDocument* document, CCadShape& shape, std::vector<CCadShape*>& boxed);
    // Puts the boxed shapes that are still filed into the tree.
    void Load(std::vector<CCadShape*>& boxed);
    // Out of the tree or the unboxed shapes, whichever holds it; the state is left as it was.
    void TakeOut(CCadShape& shape);

    std::unique_ptr<Tree> m_tree;
    // Counted, so that a shape unlinked while it waits stays valid until it is passed over.
    std::vector<CObjectPtr<CCadShape>> m_waiting;
    std::vector<CCadShape*> m_unboxed;
};
