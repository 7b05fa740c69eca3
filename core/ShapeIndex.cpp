#include "core/ShapeIndex.h"

#include "platform/SideBySide.h"

// Optimising g++ sees a copy of zero elements in the R-tree's node containers as one into or
// out of a region of size 0; the warnings are false, and the code is the library's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/register/box.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

// A shape's index entry is the box it is filed under, so the tree holds only shape pointers
// and reads each box from its shape.
BOOST_GEOMETRY_REGISTER_POINT_2D(CShapeIndexEntry::Corner, float, boost::geometry::cs::cartesian, x,
                                 y)
BOOST_GEOMETRY_REGISTER_BOX(CShapeIndexEntry, CShapeIndexEntry::Corner, low, high)

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using EntryState = CShapeIndexEntry::State;
using Corner = CShapeIndexEntry::Corner;
using QueryBox = bg::model::box<Corner>;

// Order keys lie strictly between -kKeyLimit and kKeyLimit, so that the difference of any
// two fits an int64_t. Appended shapes are kKeyGap apart; a shape inserted between two takes
// the middle key, and when there is none left a stretch of the list around it is spread out
// again until its keys are at least kRelabelGap apart.
constexpr int64_t kKeyLimit = int64_t{1} << 61;
constexpr int64_t kKeyGap = int64_t{1} << 24;
constexpr int64_t kRelabelGap = int64_t{1} << 20;

// Coordinates beyond this are kept out of the tree: they must round to a float, and the
// tree's area arithmetic must not overflow to infinity.
constexpr double kLargestFiledCoordinate = 1e15;

bool IsFileable(const CFloatRect& rect) {
    for (const double value : {rect.left, rect.top, rect.right, rect.bottom})
        if (!std::isfinite(value) || std::abs(value) > kLargestFiledCoordinate)
            return false;
    return true;
}

// The float nearest value on its lower (upper) side, so that a box rounded this way holds
// the rectangle it comes from.
float FloatBelow(double value) {
    const auto rounded = static_cast<float>(value);
    return rounded <= value ? rounded : std::nextafter(rounded, -HUGE_VALF);
}

float FloatAbove(double value) {
    const auto rounded = static_cast<float>(value);
    return rounded >= value ? rounded : std::nextafter(rounded, HUGE_VALF);
}

// The normalised rectangle, rounded outwards; a search area beyond the filed range is cut to
// it, which loses no shape.
QueryBox BoxOf(const CFloatRect& rect) {
    const auto clamp = [](double value) {
        return std::clamp(value, -kLargestFiledCoordinate, kLargestFiledCoordinate);
    };
    return {{FloatBelow(clamp(std::min(rect.left, rect.right))),
             FloatBelow(clamp(std::min(rect.top, rect.bottom)))},
            {FloatAbove(clamp(std::max(rect.left, rect.right))),
             FloatAbove(clamp(std::max(rect.top, rect.bottom)))}};
}

} // namespace

struct CShapeIndex::EntryOf {
    using result_type = const CShapeIndexEntry&;
    const CShapeIndexEntry& operator()(CCadShape* shape) const { return shape->m_indexEntry; }
};

// Nodes with run-time sizes hold only as many elements as they have, where fixed-size nodes
// would each take the room of the largest kind.
constexpr size_t kNodeElements = 16;

class CShapeIndex::Tree : public bgi::rtree<CCadShape*, bgi::dynamic_quadratic, EntryOf> {
public:
    Tree() : rtree(bgi::dynamic_quadratic(kNodeElements)) {}
    template <class Iterator>
    Tree(Iterator first, Iterator last)
        : rtree(first, last, bgi::dynamic_quadratic(kNodeElements)) {}
};

CShapeIndex::CShapeIndex() : m_tree(std::make_unique<Tree>()) {}

CShapeIndex::~CShapeIndex() = default;

void CShapeIndex::FileAll(CCadDocument* document, std::span<const ListToFile> lists,
                          const ShapeVisit& visit) {
    std::vector<std::vector<CCadShape*>> boxes(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        CShapeIndex& index = *lists[i].index;
        int64_t order = 0;
        for (CCadShape* shape = lists[i].head; shape; shape = shape->GetNext(), order += kKeyGap) {
            CShapeIndexEntry& entry = shape->m_indexEntry;
            entry.index = &index;
            entry.order = order;
            entry.state = EntryState::Pending;
            if (visit)
                visit(*shape);
            index.FileShape(document, *shape, boxes[i]);
        }
    }
    plat::RunSideBySide(lists.size(), [&](size_t i) { lists[i].index->Load(boxes[i]); });
}

void CShapeIndex::Forget(CCadShape& shape) {
    shape.m_indexEntry.index = nullptr;
    shape.m_indexEntry.state = EntryState::None;
}

void CShapeIndex::Link(CCadShape& shape) {
    CShapeIndexEntry& entry = shape.m_indexEntry;
    entry.index = this;
    Order(shape);
    entry.state = EntryState::Pending;
    m_waiting.emplace_back(&shape);
}

void CShapeIndex::Unlink(CCadShape& shape) {
    // A waiting shape stays in the waiting list and is passed over there.
    TakeOut(shape);
    Forget(shape);
}

void CShapeIndex::Refile(CCadShape& shape) {
    CShapeIndexEntry& entry = shape.m_indexEntry;
    if (entry.state == EntryState::Pending)
        return;
    TakeOut(shape);
    entry.state = EntryState::Pending;
    m_waiting.emplace_back(&shape);
}

void CShapeIndex::Find(CCadDocument* document, const CFloatRect& area,
                       std::vector<CCadShape*>& shapes) {
    Flush(document);
    // Each shape's order key is taken as the tree reads its box, while the entry is at hand,
    // so that sorting touches no shape again. The pairs go into room kept from the last
    // search, as every redraw searches and fresh room of that size costs page faults; a
    // search made while another is under way takes fresh room.
    thread_local std::vector<std::pair<int64_t, CCadShape*>> kept;
    std::vector<std::pair<int64_t, CCadShape*>> found = std::exchange(kept, {});
    found.clear();
    const auto take = [&found](CCadShape* shape) {
        found.emplace_back(shape->m_indexEntry.order, shape);
    };
    m_tree->query(bgi::intersects(BoxOf(area)), boost::make_function_output_iterator(take));
    for (CCadShape* shape : m_unboxed)
        take(shape);
    std::sort(found.begin(), found.end());
    shapes.clear();
    shapes.reserve(found.size());
    for (const auto& [order, shape] : found)
        shapes.push_back(shape);
    kept = std::move(found);
}

bool CShapeIndex::IsAllWithin(CCadDocument* document, const CFloatRect& area) {
    Flush(document);
    return m_unboxed.empty() && (m_tree->empty() || bg::within(m_tree->bounds(), BoxOf(area)));
}

void CShapeIndex::Order(CCadShape& shape) {
    const CCadShape* previous = shape.GetPrev();
    const CCadShape* next = shape.GetNext();
    const int64_t low = previous ? previous->m_indexEntry.order : -kKeyLimit;
    const int64_t high = next ? next->m_indexEntry.order : kKeyLimit;
    int64_t& order = shape.m_indexEntry.order;
    if (!previous && !next)
        order = 0;
    else if (!next && high - low > kKeyGap)
        order = low + kKeyGap;
    else if (!previous && high - low > kKeyGap)
        order = high - kKeyGap;
    else if (high - low >= 2)
        order = low + (high - low) / 2;
    else
        Relabel(shape);
}

// Widens a stretch of the list about shape, doubling its reach each time, until the keys
// around it leave room for its shapes kRelabelGap apart (or it is the whole list), and
// spreads the stretch's keys evenly over that room.
void CShapeIndex::Relabel(CCadShape& shape) {
    CCadShape* first = &shape;
    CCadShape* last = &shape;
    int64_t count = 1;
    for (int64_t reach = 1;; reach *= 2) {
        for (int64_t step = 0; step < reach && first->GetPrev(); ++step, ++count)
            first = first->GetPrev();
        for (int64_t step = 0; step < reach && last->GetNext(); ++step, ++count)
            last = last->GetNext();
        const CCadShape* before = first->GetPrev();
        const CCadShape* after = last->GetNext();
        const int64_t low = before ? before->m_indexEntry.order : -kKeyLimit;
        const int64_t high = after ? after->m_indexEntry.order : kKeyLimit;
        const int64_t gap = (high - low) / (count + 1);
        if (gap < kRelabelGap && (before || after))
            continue;
        int64_t order = low;
        for (CCadShape* member = first;; member = member->GetNext()) {
            order += std::max<int64_t>(gap, 1);
            member->m_indexEntry.order = order;
            if (member == last)
                return;
        }
    }
}

void CShapeIndex::Flush(CCadDocument* document) {
    // Computing a rectangle may change another shape's extent, which then waits again.
    while (!m_waiting.empty())
        FileWaiting(document);
}

void CShapeIndex::FileWaiting(CCadDocument* document) {
    std::vector<CObjectPtr<CCadShape>> waiting;
    waiting.swap(m_waiting);
    std::vector<CCadShape*> boxed;
    for (const CObjectPtr<CCadShape>& shape : waiting)
        if (shape->m_indexEntry.index == this && shape->m_indexEntry.state == EntryState::Pending)
            FileShape(document, *shape, boxed);
    Load(boxed);
}

void CShapeIndex::FileShape(CCadDocument* document, CCadShape& shape,
                            std::vector<CCadShape*>& boxed) {
    CShapeIndexEntry& entry = shape.m_indexEntry;
    const CFloatRect rect = shape.GetSearchRect(document);
    if (entry.index != this || entry.state != EntryState::Pending)
        return;
    if (!IsFileable(rect)) {
        entry.state = EntryState::Unboxed;
        m_unboxed.push_back(&shape);
        return;
    }
    const QueryBox box = BoxOf(rect);
    entry.low = box.min_corner();
    entry.high = box.max_corner();
    entry.state = EntryState::Filed;
    boxed.push_back(&shape);
}

void CShapeIndex::Load(std::vector<CCadShape*>& boxed) {
    // A shape refiled after it was boxed is waiting again and not in the tree.
    std::erase_if(boxed, [](const CCadShape* shape) {
        return shape->m_indexEntry.state != EntryState::Filed;
    });
    if (boxed.size() > m_tree->size() / 2) {
        // Many new boxes: one bulk load packs the tree better and sooner than insertions.
        boxed.insert(boxed.end(), m_tree->begin(), m_tree->end());
        *m_tree = Tree(boxed.begin(), boxed.end());
    } else {
        m_tree->insert(boxed.begin(), boxed.end());
    }
}

void CShapeIndex::TakeOut(CCadShape& shape) {
    if (shape.m_indexEntry.state == EntryState::Filed)
        m_tree->remove(&shape);
    else if (shape.m_indexEntry.state == EntryState::Unboxed)
        std::erase(m_unboxed, &shape);
}
