#pragma once
// An ordered list of shapes: one for every (sheet, layer) pair of a page, and stand-alone
// lists for clipboard contents. The order is the drawing order (first drawn first) and the
// order in which the shapes are written. The list holds a counted reference to each shape
// through the shapes' own links; a shape is in at most one list.

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"

#include <memory>
#include <span>
#include <vector>

class CBrivelLex;
class CCadDocument;
class CShapeIndex;
class CViewProxy;
namespace plat {
class Archive;
class Dc;
} // namespace plat

class CShapeList : public CCadObject {
public:
    using List = CObjPtrList<CObjectPtr<CCadShape>>;

    CShapeList();
    ~CShapeList() override;

    const char* GetTypeName() const override;
    int GetTypeId() const override;

    // Borrowed; walk on with each shape's GetNext or GetPrev.
    CCadShape* GetHead() const { return m_list.GetHead(); }
    CCadShape* GetTail() const { return m_list.GetTail(); }
    int GetCount() const { return m_list.GetCount(); }
    // 1 when the very shape is in this list.
    int Contains(const CCadShape* shape) const { return m_list.Contains(shape) ? 1 : 0; }
    // Before position (appends for null). Answers the shape, or null when the list refuses:
    // the shape is already in a list or position is not in this one.
    CCadShape* InsertBefore(CCadShape* position, CCadShape* shape);
    // False for null or a shape already in a list.
    bool AddTail(CCadShape* shape);
    // Unlinks the shape and answers the one that followed it (null at the end, and null,
    // changing nothing, for a shape that is not in this list).
    CObjectPtr<CCadShape> Remove(CCadShape* position);

    // Tells every shape that it enters or leaves the document's drawing.
    void AttachDocument(CCadDocument* document, DocumentAttach action);
    // Draws the shapes that may show in dc's clip box, in drawing order.
    void Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const;
    // Puts into shapes (emptied first), in drawing order, every shape whose search rectangle
    // (CCadShape::GetSearchRect) meets area (normalised paper mm), and perhaps others: the
    // whole list when it is too short to be worth an index or area holds most of it. A long
    // list builds its spatial index at the first search and keeps it up to date.
    void CollectShapesMeeting(CCadDocument* document, const CFloatRect& area,
                              std::vector<CCadShape*>& shapes) const;
    // Gives each list long enough to be searched through an index, and without one as yet,
    // its index: the rectangles are worked out list after list, the trees loaded side by
    // side. Reading a drawing builds the indexes of its page so, ahead of the first search.
    // Every shape of the lists is handed to visit (when given) on the way, an indexed one
    // just before it is filed.
    static void BuildIndexes(CCadDocument* document, std::span<const CShapeList* const> lists,
                             const ShapeVisit& visit = {});
    // The union of the shapes' cached bounding rectangles; the all-zero rectangle when there
    // is none that is not all-zero.
    CFloatRect GetBoundRect(CCadDocument* document) const;

    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    CCadObject* CreateNew(int size, const void* data) const override;
    // A new list holding a clone of every shape, in the same order.
    CCadObject* Clone() const override;
    // SHAPES( LF, every shape block, ) LF.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // ReadShapes into this list.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // Moves every shape of source to the end of this list, in order.
    void AppendFrom(CShapeList& source);

private:
    // Whether a search of reach goes through the index: the list is long enough to keep one
    // (built here, or dropped once the list is short), every waiting shape is filed, and
    // reach does not hold the whole index.
    bool SearchesIndex(CCadDocument* document, const CFloatRect& reach) const;
    void DropIndex() const;

    List m_list;
    // Built at the first search of a long list; null for a short one.
    mutable std::unique_ptr<CShapeIndex> m_index;
};

// Shapes collected in drawing order, walked from the top (drawn last) down in a range-for.
class TopFirst {
public:
    explicit TopFirst(std::span<CCadShape* const> shapes) : m_shapes(shapes) {}
    auto begin() const { return m_shapes.rbegin(); }
    auto end() const { return m_shapes.rend(); }

private:
    std::span<CCadShape* const> m_shapes;
};

// Lists of fewer shapes than this are searched by walking them whole. Tests set it to 0 to
// search every list through its index, or to INT_MAX to walk every list.
void SetIndexedListMinimum(int shapes);
int GetIndexedListMinimum();

// Reads a SHAPES value after its key: "(" shape blocks ")". Each shape read is appended to
// list; while the document reads a file with the older header, a shape is first moved up by
// the paper height. Blocks that are no shape the factory makes are skipped. Malformed input
// raises plat::ArchiveException kMalformed; the shapes read before stay in the list.
void ReadShapes(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                CShapeList& list);
