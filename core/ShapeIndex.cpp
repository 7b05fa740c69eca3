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
#include <boost/geometry/index/detail/rtree/utilities/view.hpp>
#include <boost/geometry/index/rtree.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <array>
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

// A shape found by a search with its order key, taken while its index entry was at hand.
using OrderedShape = std::pair<int64_t, CCadShape*>;

// Below this many shapes a comparison sort beats the fixed cost of the radix passes.
constexpr size_t kRadixSortMinimum = 256;
constexpr int kRadixBits = 8;
constexpr size_t kRadixDigits = size_t{1} << kRadixBits;
constexpr int kKeyBytes = sizeof(int64_t);

// The key as an unsigned number in the same order: the sign bit flipped.
uint64_t UnsignedKey(int64_t key) {
    return static_cast<uint64_t>(key) ^ (uint64_t{1} << 63);
}

unsigned DigitOf(uint64_t key, int place) {
    return static_cast<unsigned>(key >> (place * kRadixBits)) & (kRadixDigits - 1);
}

// Sorts shapes by their order keys, which are unique, and answers where the sorted shapes
// are: in shapes or in scratch. Many shapes go through a stable radix sort, one pass per key
// byte that is not the same for all of them; order keys mostly differ only in a few middle
// bytes, so a search of thousands of shapes takes two or three passes.
std::span<const OrderedShape> SortByOrder(std::vector<OrderedShape>& shapes,
                                          std::vector<OrderedShape>& scratch) {
    if (shapes.size() < kRadixSortMinimum || shapes.size() > UINT32_MAX) {
        std::sort(shapes.begin(), shapes.end());
        return shapes;
    }
    std::array<std::array<uint32_t, kRadixDigits>, kKeyBytes> counts{};
    for (const OrderedShape& shape : shapes) {
        const uint64_t key = UnsignedKey(shape.first);
        for (int place = 0; place < kKeyBytes; ++place)
            ++counts[place][DigitOf(key, place)];
    }
    scratch.resize(shapes.size());
    std::span<OrderedShape> from(shapes);
    std::span<OrderedShape> to(scratch);
    const uint64_t firstKey = UnsignedKey(shapes.front().first);
    for (int place = 0; place < kKeyBytes; ++place) {
        std::array<uint32_t, kRadixDigits>& count = counts[place];
        if (count[DigitOf(firstKey, place)] == shapes.size())
            continue;
        uint32_t start = 0;
        for (uint32_t& digitCount : count)
            start += std::exchange(digitCount, start);
        for (const OrderedShape& shape : from)
            to[count[DigitOf(UnsignedKey(shape.first), place)]++] = shape;
        std::swap(from, to);
    }
    return from;
}

// Gathers the leaves of a tree whose boxes meet the query box. It walks the nodes through
// the tree's view for visitors, with the tree's own node types.
template <class Members>
class MeetingLeaves : public Members::visitor_const {
public:
    using Leaf = typename Members::leaf;

    MeetingLeaves(const QueryBox& query, std::vector<const Leaf*>& leaves)
        : m_query(query), m_leaves(leaves) {}

    void operator()(const typename Members::internal_node& node) {
        for (const auto& [box, child] : bgi::detail::rtree::elements(node))
            if (bg::intersects(box, m_query))
                bgi::detail::rtree::apply_visitor(*this, *child);
    }
    void operator()(const Leaf& leaf) { m_leaves.push_back(&leaf); }

private:
    QueryBox m_query;
    std::vector<const Leaf*>& m_leaves;
};

// Hands take every shape of the tree whose box meets the query box, as the tree's own query
// does. The shapes lie scattered in memory, and waiting for each box in turn is most of what
// a search costs: while the shapes of one leaf are tested, the boxes of the next leaf's
// shapes are already on their way, and the shape list of the leaf after that.
template <class Tree, class EntryOf, class Take>
void ForEachShapeMeeting(const Tree& tree, const QueryBox& query, EntryOf entryOf, Take&& take) {
    using View = bgi::detail::rtree::utilities::view<typename Tree::rtree>;
    using Leaf = typename View::members_holder::leaf;
    // Room kept from the last search, as Find keeps its own.
    thread_local std::vector<const Leaf*> kept;
    std::vector<const Leaf*> leaves = std::exchange(kept, {});
    leaves.clear();
    MeetingLeaves<typename View::members_holder> gather(query, leaves);
    View(tree).apply_visitor(gather);
    const auto shapesOf = [&leaves](size_t leaf) -> const auto& {
        return bgi::detail::rtree::elements(*leaves[leaf]);
    };
    const auto askForBoxes = [&](size_t leaf) {
        for (CCadShape* shape : shapesOf(leaf))
            __builtin_prefetch(&entryOf(shape).low);
    };
    const size_t count = leaves.size();
    if (count > 0)
        askForBoxes(0);
    if (count > 1)
        __builtin_prefetch(shapesOf(1).data());
    for (size_t leaf = 0; leaf < count; ++leaf) {
        if (leaf + 2 < count)
            __builtin_prefetch(shapesOf(leaf + 2).data());
        if (leaf + 1 < count)
            askForBoxes(leaf + 1);
        for (CCadShape* shape : shapesOf(leaf))
            if (bg::intersects(entryOf(shape), query))
                take(shape);
    }
    kept = std::move(leaves);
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
    thread_local std::vector<OrderedShape> kept;
    thread_local std::vector<OrderedShape> keptScratch;
    std::vector<OrderedShape> found = std::exchange(kept, {});
    std::vector<OrderedShape> scratch = std::exchange(keptScratch, {});
    found.clear();
    const auto take = [&found](CCadShape* shape) {
        found.emplace_back(shape->m_indexEntry.order, shape);
    };
    ForEachShapeMeeting(*m_tree, BoxOf(area), EntryOf{}, take);
    for (CCadShape* shape : m_unboxed)
        take(shape);
    shapes.clear();
    shapes.reserve(found.size());
    for (const auto& [order, shape] : SortByOrder(found, scratch))
        shapes.push_back(shape);
    kept = std::move(found);
    keptScratch = std::move(scratch);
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
