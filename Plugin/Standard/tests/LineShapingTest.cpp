// The chamfer, line extension and line cut tools through the loaded library.

#include "StandardTestSupport.h"

namespace {

constexpr int kSize = 1001;
constexpr int kSizeCheck = 1000;

using Lines = std::vector<LineEnds>;

class LineShaping : public StandardToolTest {
protected:
    // Hides the two-argument version of the base, so the call must be qualified: unqualified
    // lookup would stop at this one-parameter method.
    void ExpectLines(const Lines& expected) { StandardToolTest::ExpectLines(expected, 1e-9); }
};

// With fixed lengths the corner (0,0) is cut 5 along each line. Through the mouse, the
// equal-legged cut over (3,3) is x + y = 6, so it meets the lines at 6. In both cases the parts
// holding the picks, (9,0) and (0,9), remain.
TEST_F(LineShaping, ChamferCutsTheCorner) {
    const struct Case {
        const char* name;
        int sizeCheck;
        std::vector<CFloatPoint> clicks; // after the second pick's own click
        Lines expected;                  // empty: nothing changes
        // Upright line sharing the corner (0,0) with the first; only the parallel case replaces
        // it.
        LineEnds second = {{0, 0}, {0, 10}};
    } cases[] = {
        {"lengths 5 and 5", 1, {}, {{{10, 0}, {5, 0}}, {{0, 10}, {0, 5}}, {{5, 0}, {0, 5}}}},
        {"through the mouse",
         0,
         {{3, 3}},
         {{{10, 0}, {6, 0}}, {{0, 10}, {0, 6}}, {{6, 0}, {0, 6}}}},
        {"parallel", 0, {}, {}, {{0, 3}, {10, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("Chamfer");
        m_tool->SetInt(kSizeCheck, c.sizeCheck);
        ASSERT_EQ(SetNumbers(kSize, {5, 5}), 1);
        const CShapeLocation first = AddLine({0, 0}, {10, 0});
        const CShapeLocation second = AddLine(c.second.start, c.second.end);
        Pick(first, {9, 0});
        // Parallel lines have no corner: the second pick must drop both picks, return to select
        // mode 1 and leave no undo step.
        if (c.expected.empty()) {
            Pick(second, {9, 3});
            EXPECT_EQ(m_tool->GetPickCount(), 0);
            EXPECT_EQ(m_tool->GetSelectMode(), 1);
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        PickThenClick(second, {0, 9}, {});
        for (CFloatPoint point : c.clicks)
            Click(point);
        ExpectLines(c.expected);
        // Both trims and the new chamfer line must come back in a single undo.
        EXPECT_EQ(UndoAll(), 1);
        ExpectLines({{{0, 0}, {10, 0}}, c.second});
    }
}

// The extended line grows from x = 5 to the target at x = 10. The trimmed one crosses its target
// at x = 5 and keeps the side picked at (8,0), so 5 to 10 is left.
TEST_F(LineShaping, LineExtensionReachesOrTrimsToTheTarget) {
    const struct Case {
        const char* name;
        LineEnds line;
        CFloatPoint pick;
        LineEnds target;
        LineEnds expected;
    } cases[] = {
        {"extended", {{0, 0}, {5, 0}}, {4, 0}, {{10, -5}, {10, 5}}, {{0, 0}, {10, 0}}},
        {"trimmed", {{0, 0}, {10, 0}}, {8, 0}, {{5, -5}, {5, 5}}, {{5, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("LineExtension");
        const CShapeLocation target = AddLine(c.target.start, c.target.end);
        const CShapeLocation line = AddLine(c.line.start, c.line.end);
        // The target is picked first, then the line to change; swapping the two would change the
        // wrong line.
        Pick(target, c.target.start);
        Pick(line, c.pick);
        ExpectLines({c.target, c.expected});
        EXPECT_EQ(m_tool->GetPickCount(), 1); // the target stays picked
        EXPECT_EQ(UndoAll(), 1);
        ExpectLines({c.target, c.line});
    }
}

// The line picked first is split at (4,0) and the cutter stays whole. A cutter through the end
// (10,0) leaves nothing to split off, so the document and the undo list stay as they were.
TEST_F(LineShaping, LineLineCutSplitsWhereTheOtherCrosses) {
    const struct Case {
        const char* name;
        LineEnds cutter;
        Lines expected; // empty: nothing changes
    } cases[] = {
        {"crossing", {{4, -1}, {4, 1}}, {{{4, 0}, {10, 0}}, {{0, 0}, {4, 0}}, {{4, -1}, {4, 1}}}},
        {"touching the end", {{10, -1}, {10, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("LineLineCut");
        const CShapeLocation line = AddLine({0, 0}, {10, 0});
        const CShapeLocation cutter = AddLine(c.cutter.start, c.cutter.end);
        Pick(line, {2, 0});
        Pick(cutter, c.cutter.start);
        // Both picks are released whether or not a cut was made.
        EXPECT_EQ(m_tool->GetPickCount(), 0);
        if (c.expected.empty()) {
            ExpectLines({{{0, 0}, {10, 0}}, c.cutter});
            EXPECT_EQ(UndoAll(), 0);
            continue;
        }
        ExpectLines(c.expected);
        EXPECT_EQ(UndoAll(), 1);
    }
}

} // namespace
