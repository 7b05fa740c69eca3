/*
 * Checks the table that picks a crossing function by the type names of two shapes, and the helpers
 * that swap and merge crossing flags. A recording function, registered for one ordered pair of
 * names, logs its arguments in a shared list and then merges one fixed record into the result. A
 * test can therefore see both how the function was called and what reached the caller. The fixture
 * empties the list and registers the function again before each of its tests, so a replacement
 * made by an earlier test does not carry over.
 */
#include "core/CrossPoint.h"

#include "core/Arrays.h"
#include "core/tests/TestShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Boxes that answer the type names the tests register crossing functions for.
template <const char* Name>
class CNamedBox : public CTestBoxShape {
public:
    const char* GetTypeName() const override { return Name; }
};

// A pointer used as a template argument must point to an object with static storage, not to a
// string literal, so the names are arrays at namespace scope.
constexpr char kFirstName[] = "CROSSTEST_FIRST";
constexpr char kSecondName[] = "CROSSTEST_SECOND";
// No crossing function is registered under this name here, so a pair that contains it finds no
// entry.
constexpr char kLoneName[] = "CROSSTEST_LONE";
using CFirstBox = CNamedBox<kFirstName>;
using CSecondBox = CNamedBox<kSecondName>;
using CLoneBox = CNamedBox<kLoneName>;

// What the recording crossing function was called with.
struct CrossCall {
    CCadShape* first = nullptr;
    CCadShape* second = nullptr;
    CrossOrder order = CrossOrder::AsGiven;
};
// Shared state, because a crossing function is a plain function pointer and has no object to
// record into.
std::vector<CrossCall> g_calls;

// One crossing inside the first shape only, so the flags show which shape the caller's first
// group refers to.
constexpr uint32_t kInsideFirstOnly = kCrossComputed | kCrossInsideFirst;
constexpr CFloatPoint kRecordedPoint(1, 2);
// Every bit a crossing record may carry.
constexpr uint32_t kAllCrossFlags = kCrossComputed | 0x3F;

// Logs the addresses first, then lets MergeCrossPoints turn the flags round when the order is
// Swapped. The returned count, 1, is what GetCrossPoint hands back to the test.
int RecordCrossing(CCadShape& first, CCadShape& second, CPointFlagArray& result, CrossOrder order) {
    g_calls.push_back({&first, &second, order});
    const CPointFlag crossing{kRecordedPoint, kInsideFirstOnly};
    return MergeCrossPoints(result, std::span(&crossing, 1), order);
}

// Leaves the log and the result alone, so a return of 0 tells it apart from RecordCrossing.
int AnswerNothing(CCadShape&, CCadShape&, CPointFlagArray&, CrossOrder) {
    return 0;
}

std::vector<CPointFlag> Records(const CPointFlagArray& array) {
    // GetAt writes into an existing record, so the vector gets its full size before the loop.
    std::vector<CPointFlag> records(static_cast<size_t>(array.GetCount()));
    for (int i = 0; i < array.GetCount(); ++i)
        array.GetAt(i, records[static_cast<size_t>(i)]);
    return records;
}

class CrossPointTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Registered in one order only; the reversed call has to find this same entry.
        RegisterCrossFunction(kFirstName, kSecondName, &RecordCrossing);
    }

    CFirstBox m_first;
    CSecondBox m_second;
    CLoneBox m_lone;
    CPointFlagArray m_result;
};

TEST_F(CrossPointTableTest, RegisteredOrderRunsWithTheShapesAsGiven) {
    EXPECT_EQ(GetCrossPoint(&m_first, &m_second, m_result), 1);

    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].first, &m_first);
    EXPECT_EQ(g_calls[0].second, &m_second);
    EXPECT_EQ(g_calls[0].order, CrossOrder::AsGiven);
    const std::vector<CPointFlag> records = Records(m_result);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].point, kRecordedPoint);
    EXPECT_EQ(records[0].flags, kInsideFirstOnly);
}

TEST_F(CrossPointTableTest, ReversedOrderRunsExchangedAndSwapsTheFlagGroups) {
    EXPECT_EQ(GetCrossPoint(&m_second, &m_first, m_result), 1);

    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].first, &m_first);
    EXPECT_EQ(g_calls[0].second, &m_second);
    EXPECT_EQ(g_calls[0].order, CrossOrder::Swapped);
    const std::vector<CPointFlag> records = Records(m_result);
    ASSERT_EQ(records.size(), 1u);
    // For this caller m_first is the second shape, so a crossing inside m_first must be reported
    // as inside the second.
    EXPECT_EQ(records[0].flags, kCrossComputed | kCrossInsideSecond);
}

TEST_F(CrossPointTableTest, UnregisteredPairsAndNullShapesGiveNothing) {
    EXPECT_EQ(GetCrossPoint(&m_first, &m_lone, m_result), 0);
    EXPECT_EQ(GetCrossPoint(&m_lone, &m_second, m_result), 0);
    // The entry stands for first with second, not for a type with itself.
    EXPECT_EQ(GetCrossPoint(&m_first, &m_first, m_result), 0);
    EXPECT_EQ(GetCrossPoint(nullptr, &m_second, m_result), 0);
    EXPECT_EQ(GetCrossPoint(&m_first, nullptr, m_result), 0);
    // A return of 0 alone would not show that no function ran and nothing was added.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(m_result.GetCount(), 0);
}

TEST_F(CrossPointTableTest, RegisteringAgainReplacesAndNullIsIgnored) {
    RegisterCrossFunction(kFirstName, kSecondName, &AnswerNothing);
    EXPECT_EQ(GetCrossPoint(&m_first, &m_second, m_result), 0);

    RegisterCrossFunction(kFirstName, kSecondName, &RecordCrossing);
    // The recording function goes back in first, so a null that cleared the entry would give 0
    // below instead of 1.
    RegisterCrossFunction(kFirstName, kSecondName, nullptr);
    EXPECT_EQ(GetCrossPoint(&m_first, &m_second, m_result), 1);
}

TEST(CrossFlagsTest, SwapExchangesTheGroupsAndKeepsTheComputedBit) {
    struct Case {
        uint32_t flags;
        uint32_t swapped;
    };
    const Case cases[] = {
        {kCrossProper, kCrossProper},
        {kCrossComputed | kCrossInsideSecond, kCrossComputed | kCrossInsideFirst},
        {kCrossComputed | kCrossAtFirstEnd | kCrossAtSecondStart,
         kCrossComputed | kCrossAtSecondEnd | kCrossAtFirstStart},
        {kCrossComputed, kCrossComputed},
        // Bits outside the two groups and the computed bit are dropped.
        {0x40 | 0x20000 | kCrossAtFirstStart, kCrossAtSecondStart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwapCrossFlags(c.flags), c.swapped) << std::hex << c.flags;
        // Swapping twice gives back the input without the dropped bits, hence the mask.
        EXPECT_EQ(SwapCrossFlags(c.swapped), c.flags & kAllCrossFlags) << std::hex << c.flags;
    }
}

TEST(CrossFlagsTest, MergeAppendsAfterWhatIsThere) {
    CPointFlagArray result;
    // This record takes index 0, so the merged ones start at 1 and the total is 1 + 2 + 2 = 5,
    // while each merge returns just the 2 it added.
    result.Add(CPointFlag{{9, 9}, 0});
    const CPointFlag computed[] = {{{1, 0}, kCrossComputed | kCrossInsideFirst},
                                   {{2, 0}, kCrossComputed | kCrossAtSecondEnd}};

    EXPECT_EQ(MergeCrossPoints(result, computed, CrossOrder::AsGiven), 2);
    EXPECT_EQ(MergeCrossPoints(result, computed, CrossOrder::Swapped), 2);

    const std::vector<CPointFlag> records = Records(result);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].flags, kCrossComputed | kCrossInsideFirst);
    EXPECT_EQ(records[2].flags, kCrossComputed | kCrossAtSecondEnd);
    EXPECT_EQ(records[3].flags, kCrossComputed | kCrossInsideSecond);
    EXPECT_EQ(records[4].flags, kCrossComputed | kCrossAtFirstEnd);
    EXPECT_EQ(records[4].point, CFloatPoint(2, 0));
}

} // namespace
