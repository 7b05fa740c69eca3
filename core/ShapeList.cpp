#include "core/ShapeList.h"

#include "core/CadDocument.h"
#include "core/ObjectManager.h"
#include "core/ShapeDrawing.h"
#include "core/ShapeIndex.h"
#include "core/TextArchive.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"

#include <utility>
#include <vector>

namespace {

// Below a few hundred shapes a walk of the list costs less than keeping an index.
int g_indexedListMinimum = 256;

// Search areas grow by this much on every side, so that tolerant comparisons made with the
// shapes' own rectangles (FloatLe and the like) are covered too.
constexpr double kSearchMargin = 4 * kFloatTolerance;

// When a search finds more than this share of the list, walking the list costs no more.
constexpr size_t kWalkShareDivisor = 4;

// A shorter list is searched once and drawn as DrawShapesInOrder decides: searching it band
// by band costs more than it saves.
constexpr int kBandSearchMinimum = 2048;

} // namespace

void SetIndexedListMinimum(int shapes) {
    g_indexedListMinimum = shapes;
}

int GetIndexedListMinimum() {
    return g_indexedListMinimum;
}

CShapeList::CShapeList() = default;

CShapeList::~CShapeList() {
    DropIndex();
}

const char* CShapeList::GetTypeName() const {
    return TypeNameOf(kTypeShapeList);
}

int CShapeList::GetTypeId() const {
    return kTypeShapeList;
}

CCadShape* CShapeList::InsertBefore(CCadShape* position, CCadShape* shape) {
    if (!shape)
        return nullptr;
    CCadShape* inserted = m_list.InsertBefore(position, shape);
    if (inserted && m_index)
        m_index->Link(*inserted);
    return inserted;
}

bool CShapeList::AddTail(CCadShape* shape) {
    if (!m_list.AddTail(shape))
        return false;
    if (m_index)
        m_index->Link(*shape);
    return true;
}

CObjectPtr<CCadShape> CShapeList::Remove(CCadShape* position) {
    if (m_index && Contains(position))
        m_index->Unlink(*position);
    return m_list.Remove(position);
}

void CShapeList::AttachDocument(CCadDocument* document, DocumentAttach action) {
    for (CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        shape->AttachDocument(document, action);
}

namespace {

// The paper area in which a shape may show in clip: a shape shows when its drawing
// rectangle, in pixels and grown by one, meets the clip box; a few pixels more cover the
// rounding between pixels and paper.
CFloatRect PaperAreaOf(const CViewProxy& proxy, const plat::PixelRect& clip) {
    const plat::PixelRect reach{clip.left - 3, clip.top - 3, clip.right + 3, clip.bottom + 3};
    CFloatRect area = proxy.LPToPaperRect(reach);
    area.Normalize();
    return area;
}

CFloatRect SearchAreaOf(const CFloatRect& area) {
    CFloatRect reach = area;
    reach.Inflate(kSearchMargin, kSearchMargin);
    return reach;
}

} // namespace

void CShapeList::Draw(CViewProxy& proxy, plat::Dc& dc, DrawMode mode) const {
    if (!dc.IsValid())
        return;
    CCadDocument* const document = proxy.GetDocument();
    const CFloatRect area = PaperAreaOf(proxy, dc.GetClipBox());
    // A long list seen in part: each band of the device searches the index for itself.
    if (GetCount() >= kBandSearchMinimum && SearchesIndex(document, SearchAreaOf(area))) {
        const auto search = [&](const plat::PixelRect& clip, std::vector<CCadShape*>& found) {
            m_index->Find(document, SearchAreaOf(PaperAreaOf(proxy, clip)), found);
        };
        if (DrawFoundShapesInBands(proxy, dc, mode, search))
            return;
    }
    // Room kept from the last drawing of a list, as every redraw collects; a list drawn while
    // another is drawn takes fresh room.
    thread_local std::vector<CCadShape*> kept;
    std::vector<CCadShape*> shapes = std::exchange(kept, {});
    CollectShapesMeeting(document, area, shapes);
    DrawShapesInOrder(proxy, dc, mode, shapes);
    kept = std::move(shapes);
}

bool CShapeList::SearchesIndex(CCadDocument* document, const CFloatRect& reach) const {
    const bool indexed = GetCount() >= g_indexedListMinimum;
    if (indexed && !m_index) {
        const CShapeList* const self = this;
        BuildIndexes(document, {&self, 1});
    }
    // An index that searches no longer use would only pile up the shapes waiting in it.
    if (!indexed && m_index)
        DropIndex();
    return indexed && !m_index->IsAllWithin(document, reach);
}

void CShapeList::CollectShapesMeeting(CCadDocument* document, const CFloatRect& area,
                                      std::vector<CCadShape*>& shapes) const {
    shapes.clear();
    const CFloatRect reach = SearchAreaOf(area);
    if (SearchesIndex(document, reach)) {
        m_index->Find(document, reach, shapes);
        if (shapes.size() <= static_cast<size_t>(GetCount()) / kWalkShareDivisor)
            return;
        shapes.clear();
    }
    shapes.reserve(static_cast<size_t>(GetCount()));
    for (CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        shapes.push_back(shape);
}

void CShapeList::BuildIndexes(CCadDocument* document, std::span<const CShapeList* const> lists,
                              const ShapeVisit& visit) {
    std::vector<const CShapeList*> indexed;
    std::vector<CShapeIndex::ListToFile> building;
    for (const CShapeList* list : lists) {
        if (list->m_index || list->GetCount() < g_indexedListMinimum) {
            if (visit)
                for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
                    visit(*shape);
            continue;
        }
        list->m_index = std::make_unique<CShapeIndex>();
        indexed.push_back(list);
        building.push_back({list->m_index.get(), list->GetHead()});
    }
    try {
        CShapeIndex::FileAll(document, building, visit);
    } catch (...) {
        // A half-built index would hide shapes from searches; without one they walk the list.
        for (const CShapeList* list : indexed)
            list->DropIndex();
        throw;
    }
}

void CShapeList::DropIndex() const {
    if (!m_index)
        return;
    for (CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        CShapeIndex::Forget(*shape);
    m_index.reset();
}

CFloatRect CShapeList::GetBoundRect(CCadDocument* document) const {
    CFloatRect bounds;
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        bounds.UniteBounds(shape->GetBoundRect(document));
    return bounds;
}

CCadObject* CShapeList::CreateNew(int size, const void* data) const {
    return new CShapeList;
}

CCadObject* CShapeList::Clone() const {
    auto* copy = new CShapeList;
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext()) {
        const CObjectPtr<CCadObject> clone(shape->Clone());
        copy->AddTail(dynamic_cast<CCadShape*>(clone.Get()));
    }
    return copy;
}

void CShapeList::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WriteBlockBegin(archive, "SHAPES", LineEnd::Lf);
    for (const CCadShape* shape = GetHead(); shape; shape = shape->GetNext())
        WriteShapeObject(document, archive, shape);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void CShapeList::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadShapes(document, archive, lexer, *this);
}

void CShapeList::AppendFrom(CShapeList& source) {
    if (!m_index && !source.m_index) {
        m_list.AppendAll(source.m_list);
        return;
    }
    while (CCadShape* shape = source.GetHead()) {
        CObjectPtr<CCadShape> moving(shape);
        source.Remove(shape);
        AddTail(shape);
    }
}

void ReadShapes(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer,
                CShapeList& list) {
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    const bool moveUp = document && document->IsLegacyHeader();
    const double paperHeight = moveUp ? document->GetPaperExtent().y : 0;
    for (;;) {
        const LexTokenKind kind = lexer.NextToken(archive);
        if (kind == TOKEN_CLOSE)
            return;
        if (kind != TOKEN_NAME)
            lexer.ThrowMalformed();
        const CObjectPtr<CCadShape> shape = ReadShapeObject(document, archive, lexer);
        if (!shape)
            continue;
        if (moveUp)
            shape->Move(CFloatPoint(0, paperHeight));
        list.AddTail(shape.Get());
    }
}
