// The spatial index of a shape list: what a search finds comes in the list's order however the
// list was built, moved shapes are found where they are now, shapes without a finite extent
// are found by every search, and shapes outlive their list's index safely.

#include "core/ShapeList.h"

#include "core/tests/IndexedListMinimum.h"
#include "core/tests/TestShapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace {

// Lists are searched through their index from the first shape on while it lives.
class EveryListIndexed : public IndexedListMinimum {
public:
    EveryListIndexed() : IndexedListMinimum(0) {}
};

// A unit box with its lower left corner at x, y.
CObjectPtr<CCadShape> BoxAt(double x, double y) {
    return CObjectPtr<CCadShape>(new CTestBoxShape({x, y}, {x + 1, y + 1}));
}

// The probe area near the origin; the list's other shapes lie far off, so that a search of it
// finds few of them and answers from the index.
const CFloatRect kProbe(-5, 5, 5, -5);

std::vector<CCadShape*> Found(const CShapeList& list, const CFloatRect& area = kProbe) {
    std::vector<CCadShape*> shapes;
    list.CollectShapesMeeting(nullptr, area, shapes);
    return shapes;
}

// The list's shapes within the probe area, in list order.
std::vector<CCadShape*> ProbeShapesInOrder(const CShapeList& list) {
    std::vector<CCadShape*> shapes;
    for (CCadShape* shape = list.GetHead(); shape; shape = shape->GetNext())
        if (shape->GetBoundRect(nullptr).left < 100)
            shapes.push_back(shape);
    return shapes;
}

class ShapeIndexTest : public testing::Test {
protected:
    ShapeIndexTest() {
        for (int i = 0; i < 4000; ++i)
            m_list.AddTail(BoxAt(1000 + i % 200, 1000 + i / 200).Get());
        Found(m_list);
    }

    EveryListIndexed m_indexed;
    CShapeList m_list;
};

} // namespace

TEST_F(ShapeIndexTest, FindsInListOrderWhereverShapesWereInserted) {
    CCadShape* middle = m_list.GetHead()->GetNext()->GetNext();
    CCadShape* anchor = m_list.InsertBefore(middle, BoxAt(0, 0).Get());
    // Hundreds of shapes before one place and at the head use up the room between order keys
    // many times over.
    for (int i = 0; i < 300; ++i) {
        m_list.InsertBefore(anchor, BoxAt(i % 3, 1).Get());
        m_list.InsertBefore(m_list.GetHead(), BoxAt(-2, i % 3).Get());
        if (i % 7 == 0)
            m_list.AddTail(BoxAt(2, 2).Get());
        if (i % 5 == 0)
            anchor = m_list.InsertBefore(anchor, BoxAt(-1, -1).Get());
    }
    const std::vector<CCadShape*> expected = ProbeShapesInOrder(m_list);
    ASSERT_LE(expected.size() * 4, static_cast<size_t>(m_list.GetCount()));
    EXPECT_EQ(Found(m_list), expected);
}

// Areas small and large, among the shapes and beside them, with shapes put before the head
// and between others (order keys below zero and squeezed together): a search finds what a
// walk of the list finds, in the same order.
TEST_F(ShapeIndexTest, FindsWhatAWalkOfTheListFinds) {
    CCadShape* anchor = m_list.GetHead()->GetNext();
    for (int i = 0; i < 300; ++i) {
        m_list.InsertBefore(m_list.GetHead(), BoxAt(1000 + i * 37 % 200, 1000 + i * 11 % 20).Get());
        anchor = m_list.InsertBefore(anchor, BoxAt(1000 + i * 13 % 200, 1000 + i * 7 % 20).Get());
    }
    const struct {
        const char* name;
        CFloatRect area;
    } cases[] = {
        {"inside one shape", CFloatRect(1010.5, 1005.5, 1010.6, 1005.4)},
        {"a block of hundreds", CFloatRect(1020.5, 1012.5, 1060.5, 1002.5)},
        {"the same block, corners swapped", CFloatRect(1060.5, 1002.5, 1020.5, 1012.5)},
        {"a strip along the left edge", CFloatRect(990.5, 1030.5, 1000.5, 990.5)},
        {"beside every shape", CFloatRect(1300.5, 1030.5, 1400.5, 990.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFloatRect area = c.area;
        area.Normalize();
        std::vector<CCadShape*> expected;
        for (CCadShape* shape = m_list.GetHead(); shape; shape = shape->GetNext()) {
            const CFloatRect box = shape->GetBoundRect(nullptr);
            if (box.left <= area.right && area.left <= box.right && box.bottom <= area.top &&
                area.bottom <= box.top)
                expected.push_back(shape);
        }
        ASSERT_LE(expected.size() * 4, static_cast<size_t>(m_list.GetCount()));
        EXPECT_EQ(Found(m_list, c.area), expected);
    }
}

TEST_F(ShapeIndexTest, FindsMovedRemovedAndReinsertedShapesWhereTheyAreNow) {
    CCadShape* far = m_list.GetHead();
    far->Move({-1000, -1000});
    const CObjectPtr<CCadShape> removed(m_list.GetTail());
    m_list.Remove(removed.Get());
    removed->Move({-1199, -1019});
    EXPECT_EQ(Found(m_list), std::vector<CCadShape*>{far});

    m_list.InsertBefore(far, removed.Get());
    EXPECT_EQ(Found(m_list), (std::vector<CCadShape*>{removed.Get(), far}));
    // A shape that leaves while it waits to be filed is not found, and may go at once.
    far->Move({1, 0});
    m_list.Remove(far);
    EXPECT_EQ(Found(m_list), std::vector<CCadShape*>{removed.Get()});
}

TEST_F(ShapeIndexTest, FindsAShapeWithoutAFiniteExtentEverywhere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    CObjectPtr<CCadShape> odd[] = {CObjectPtr<CCadShape>(new CTestBoxShape({nan, 0}, {1, 1})),
                                   CObjectPtr<CCadShape>(new CTestBoxShape({0, 0}, {infinity, 1})),
                                   CObjectPtr<CCadShape>(new CTestBoxShape({0, 0}, {1e300, 1}))};
    for (const CObjectPtr<CCadShape>& shape : odd)
        m_list.AddTail(shape.Get());
    const std::vector<CCadShape*> all{odd[0].Get(), odd[1].Get(), odd[2].Get()};
    EXPECT_EQ(Found(m_list, CFloatRect(-500, -400, -490, -410)), all);
    m_list.Remove(odd[1].Get());
    odd[0]->Move({1, 1});
    EXPECT_EQ(Found(m_list, CFloatRect(-500, -400, -490, -410)),
              (std::vector<CCadShape*>{odd[0].Get(), odd[2].Get()}));
}

TEST(ShapeIndex, ShapesOutliveTheirListsIndexAndJoinAnother) {
    const EveryListIndexed indexed;
    std::vector<CObjectPtr<CCadShape>> kept;
    {
        CShapeList list;
        for (int i = 0; i < 50; ++i) {
            kept.push_back(BoxAt(i, 0));
            list.AddTail(kept.back().Get());
        }
        Found(list);
        kept.front()->Move({0, 1});
    }
    CShapeList other;
    for (const CObjectPtr<CCadShape>& shape : kept) {
        shape->Move({0, 1});
        other.AddTail(shape.Get());
    }
    EXPECT_EQ(Found(other, CFloatRect(0, 3, 2, 2)).size(), 3u);
    // Walked whole, the search gives every shape of a short list.
    SetIndexedListMinimum(INT_MAX);
    EXPECT_EQ(Found(other, CFloatRect(0, 3, 2, 2)).size(), kept.size());
}
