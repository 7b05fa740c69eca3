// The line cleanup tool: its segment comparison, and the tool through the loaded library on
// a right click after the picks.

#include "StandardTestSupport.h"

#include "ReduceLine.h"

namespace {

// Checks first the comparison of two segments by itself, then the tool that uses picked lines. The
// comparison says how one segment lies against another and, unless they are apart, gives the
// merged ends. The tool tests add and pick lines, right-click to run the cleanup, and compare what
// remains, including after undo.
constexpr int kColorCheck = 1039;
constexpr int kStyleCheck = 1000;

using Lines = std::vector<LineEnds>;

// The case names give B's nearer and farther ends as fractions t0 and t1 of A, which is 10 long. B
// starting at 10.0005 has t0 = 1.00005 and still touches, while 10.002 gives 1.0002 and is apart.
// The same slack applies at A's start, so a B from -0.0005 counts as inside.
TEST(CompareSegments, TellsHowBLiesAgainstA) {
    using R = SegmentRelation;
    const CFloatPoint a[2] = {{0, 0}, {10, 0}};
    const struct Case {
        const char* name;
        CFloatPoint b[2];
        R relation;
        CFloatPoint merged[2]; // when not Apart
    } cases[] = {
        {"beyond the end", {{12, 0}, {15, 0}}, R::Apart, {}},
        {"touching the end", {{10, 0}, {15, 0}}, R::Overlap, {{0, 0}, {15, 0}}},
        {"t0 just above 1", {{10.0005, 0}, {15, 0}}, R::Overlap, {{0, 0}, {15, 0}}},
        {"t0 above 1", {{10.002, 0}, {15, 0}}, R::Apart, {}},
        {"touching the start", {{-5, 0}, {0, 0}}, R::Overlap, {{-5, 0}, {10, 0}}},
        {"t1 just below 0", {{-5, 0}, {-0.0005, 0}}, R::Overlap, {{-5, 0}, {10, 0}}},
        {"t1 below 0", {{-5, 0}, {-0.002, 0}}, R::Apart, {}},
        {"t0 just below 0", {{-0.0005, 0}, {5, 0}}, R::BInA, {{0, 0}, {10, 0}}},
        {"t0 below 0", {{-0.02, 0}, {5, 0}}, R::Overlap, {{-0.02, 0}, {10, 0}}},
        {"inside", {{2, 0}, {5, 0}}, R::BInA, {{0, 0}, {10, 0}}},
        {"inside, reversed", {{5, 0}, {2, 0}}, R::BInA, {{0, 0}, {10, 0}}},
        {"t1 just below 1", {{2, 0}, {9.9995, 0}}, R::Overlap, {{0, 0}, {9.9995, 0}}},
        {"t1 above 1", {{2, 0}, {10.5, 0}}, R::Overlap, {{0, 0}, {10.5, 0}}},
        {"overlapping, reversed", {{15, 0}, {5, 0}}, R::Overlap, {{0, 0}, {15, 0}}},
        {"covering A", {{-5, 0}, {15, 0}}, R::AInB, {{-5, 0}, {15, 0}}},
        {"parallel", {{2, 1}, {5, 1}}, R::Apart, {}},
        {"slanting", {{2, 0}, {5, 0.001}}, R::Apart, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset of -99 matches no expected end, so a relation returned without filling in the
        // merged ends fails below.
        CFloatPoint merged[2] = {{-99, -99}, {-99, -99}};
        EXPECT_EQ(CompareSegments(a, c.b, merged), c.relation);
        if (c.relation == R::Apart)
            continue;
        // The merged ends run in A's direction even when B is reversed: B from 15 to 5 gives 0 to
        // 15.
        EXPECT_TRUE(Near(merged[0], c.merged[0]) && Near(merged[1], c.merged[1]))
            << merged[0].x << "," << merged[0].y << " - " << merged[1].x << "," << merged[1].y;
    }
}

// A long line a hair off its own direction is still collinear: the test is a distance.
TEST(CompareSegments, CollinearityIsADistanceWhateverTheLength) {
    // An undivided cross product would judge these the wrong way round: the long pair gives 10000
    // * 0.00005 = 0.5, the short pair 0.001 * 0.05 = 0.00005. As distances they are 0.00005 and
    // 0.05.
    CFloatPoint merged[2];
    const CFloatPoint longLine[2] = {{0, 0}, {10000, 0}};
    const CFloatPoint nextLong[2] = {{10000, 0.00005}, {20000, 0}};
    EXPECT_EQ(CompareSegments(longLine, nextLong, merged), SegmentRelation::Overlap);
    const CFloatPoint shortLine[2] = {{0, 0}, {0.001, 0}};
    const CFloatPoint besideShort[2] = {{0.001, 0.05}, {0.002, 0.05}};
    EXPECT_EQ(CompareSegments(shortLine, besideShort, merged), SegmentRelation::Apart);
}

using ReduceLine = StandardToolTest;

// In the chain, 8-12 and 0-5 do not touch; they join through 4-9, so the result must not depend on
// comparing the lines once in pick order.
TEST_F(ReduceLine, MergesDeletesOrKeepsThePickedLines) {
    constexpr uint32_t kRed = 0x0000FF;
    const struct Case {
        const char* name;
        Lines lines;
        std::vector<uint32_t> colors; // per line; empty: all the same
        Lines expected;               // empty: nothing changes, no undo step
    } cases[] = {
        {"end to end", {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}, {}, {{{0, 0}, {10, 0}}}},
        {"one within the other", {{{2, 0}, {4, 0}}, {{0, 0}, {10, 0}}}, {}, {{{0, 0}, {10, 0}}}},
        {"a chain in any order",
         {{{8, 0}, {12, 0}}, {{0, 0}, {5, 0}}, {{4, 0}, {9, 0}}},
         {},
         {{{0, 0}, {12, 0}}}},
        {"different colours stay", {{{0, 0}, {6, 0}}, {{4, 0}, {10, 0}}}, {0, kRed}, {}},
        {"a zero-length line goes alone",
         {{{0, 0}, {5, 0}}, {{3, 3}, {3, 3}}, {{0, 1}, {5, 1}}},
         {},
         {{{0, 0}, {5, 0}}, {{0, 1}, {5, 1}}}},
        {"parallel lines stay", {{{0, 0}, {5, 0}}, {{0, 1}, {5, 1}}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("ReduceLine");
        m_tool->SetInt(kColorCheck, 1);
        m_tool->SetInt(kStyleCheck, 1);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const CShapeLocation line = AddLine(c.lines[i].start, c.lines[i].end);
            // The colour goes straight onto the shape before the pick, and the undo count below
            // expects no step for it.
            if (!c.colors.empty())
                line.m_shape->SetLineColor(c.colors[i]);
            Pick(line, c.lines[i].start);
        }
        // The point is far from all the lines, so the right click acts on the picks already made.
        // These are dropped even when nothing was changed.
        RightClick({50, 50});
        EXPECT_EQ(m_tool->GetPickCount(), 0);
        ExpectLines(c.expected.empty() ? c.lines : c.expected);
        // However many lines are merged or deleted, the whole cleanup is one undo step.
        EXPECT_EQ(UndoAll(), c.expected.empty() ? 0 : 1);
        EXPECT_EQ(Shapes().size(), c.lines.size());
    }
}

} // namespace
