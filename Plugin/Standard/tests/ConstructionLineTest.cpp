// The construction line tools through the loaded library: 2Line, MidLine, CircleCenter.

#include "StandardTestSupport.h"

namespace {

// Drives three tools that build lines from clicks or picked shapes, and compares the resulting
// line ends with worked geometry. The fixture collects the lines of the drawing in order, and each
// test says how many of them it put there itself. These ids reach the length options, and kShift
// is passed as the key state of a press and release.
constexpr int kLengthCheck = 1003;
constexpr int kLength = 1004;
constexpr unsigned kShift = 0x4;

using Lines = std::vector<LineEnds>;

class ConstructionLines : public StandardToolTest {
protected:
    Lines DrawnLines() {
        Lines lines;
        // Other types are passed over, so the picked circle of the CircleCenter test does not
        // count.
        for (CCadShape* shape : Shapes())
            if (TypeOf(shape) == kTypeLine)
                lines.push_back(DataOf<LineEnds>(shape));
        return lines;
    }
    // The first firstIndex lines are those the test added before using the tool; the rest must
    // match in number, order and direction.
    void ExpectLines(const Lines& expected, size_t firstIndex = 0) {
        const Lines lines = DrawnLines();
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(lines.size(), firstIndex + expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const LineEnds& line = lines[firstIndex + i];
            EXPECT_TRUE(Near(line.start, expected[i].start, 1e-9) &&
                        Near(line.end, expected[i].end, 1e-9))
                << i << ": " << line.start.x << "," << line.start.y << " - " << line.end.x << ","
                << line.end.y;
        }
    }
};

// With lengths 5 and 5 on a base of 6, the apex stands over the middle at a height of √(25 - 9) =
// 4, on the side of the mouse. With lengths 2 and 2 no apex exists, because 2 + 2 is less than 6.
// Each line then runs its own length along the base, to (2, 0) and (4, 0).
TEST_F(ConstructionLines, TwoLineMeetsAtTheApex) {
    const struct Case {
        const char* name;
        int lengthCheck;
        double l1, l2;
        CFloatPoint p1, p2, mouse;
        Lines expected;
        unsigned keys = 0;
    } cases[] = {
        {"at the mouse", 0, 5, 5, {0, 0}, {6, 0}, {3, 7}, {{{0, 0}, {3, 7}}, {{6, 0}, {3, 7}}}},
        {"lengths, above", 1, 5, 5, {0, 0}, {6, 0}, {3, 5}, {{{0, 0}, {3, 4}}, {{6, 0}, {3, 4}}}},
        {"lengths, below",
         1,
         5,
         5,
         {0, 0},
         {6, 0},
         {3, -1},
         {{{0, 0}, {3, -4}}, {{6, 0}, {3, -4}}}},
        {"circles apart", 1, 2, 2, {0, 0}, {6, 0}, {3, 5}, {{{0, 0}, {2, 0}}, {{6, 0}, {4, 0}}}},
        {"vertical base, right",
         1,
         5,
         5,
         {0, 0},
         {0, 6},
         {5, 3},
         {{{0, 0}, {4, 3}}, {{0, 6}, {4, 3}}}},
        {"vertical base, left",
         1,
         5,
         5,
         {0, 0},
         {0, 6},
         {-5, 2},
         {{{0, 0}, {-4, 3}}, {{0, 6}, {-4, 3}}}},
        {"shift keeps the base horizontal",
         0,
         5,
         5,
         {0, 0},
         {6, 1},
         {3, 7},
         {{{0, 0}, {3, 7}}, {{6, 0}, {3, 7}}},
         kShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("2Line");
        m_tool->SetInt(kLengthCheck, c.lengthCheck);
        // The lengths are set in every case but take effect only with the check on; otherwise the
        // apex is the mouse point.
        ASSERT_EQ(SetNumbers(kLength, {c.l1, c.l2}), 1);
        Click(c.p1);
        // The second point is pressed and released separately so that the key state can go with
        // it. With Shift, (6, 1) is taken as (6, 0).
        Press(c.p2, c.keys);
        Release(c.p2, c.keys);
        Click(c.mouse);
        ExpectLines(c.expected);
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_TRUE(Shapes().empty());
    }
}

TEST_F(ConstructionLines, TwoLineLengthsAreTwoNumbersNotNegative) {
    Use("2Line");
    EXPECT_EQ(SetNumbers(kLength, {3, -1}), 0);
    // A single number fills both lengths, and the refused pair before it leaves no trace.
    EXPECT_EQ(SetNumbers(kLength, {7}), 1);
    EXPECT_EQ(GetNumber(kLength, 0), 7);
    EXPECT_EQ(GetNumber(kLength, 1), 7);
}

// The clicks are projected onto the bisector. In the right angle it is y = x, so (3, 1) becomes
// (2, 2) and (5, 7) becomes (6, 6). A fixed length of 3 keeps the start and only the direction of
// the second click. Between the parallel lines the bisector is y = 2, and only the x of each click
// counts.
TEST_F(ConstructionLines, MidLineRunsOnTheBisector) {
    const struct Case {
        const char* name;
        LineEnds first, second;
        CFloatPoint pick1, pick2;
        int lengthCheck;
        CFloatPoint start, end;
        LineEnds expected;
    } cases[] = {
        {"right angle",
         {{0, 0}, {10, 0}},
         {{0, 0}, {0, 10}},
         {8, 0},
         {0, 8},
         0,
         {3, 1},
         {5, 7},
         {{2, 2}, {6, 6}}},
        {"right angle, fixed length",
         {{0, 0}, {10, 0}},
         {{0, 0}, {0, 10}},
         {8, 0},
         {0, 8},
         1,
         {3, 1},
         {5, 7},
         {{2, 2}, {2 + 3 / std::sqrt(2), 2 + 3 / std::sqrt(2)}}},
        {"parallel",
         {{0, 0}, {10, 0}},
         {{0, 4}, {10, 4}},
         {5, 0},
         {5, 4},
         0,
         {1, 5},
         {7, -3},
         {{1, 2}, {7, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("MidLine");
        m_tool->SetInt(kLengthCheck, c.lengthCheck);
        ASSERT_EQ(SetNumbers(kLength, {3}), 1);
        const CShapeLocation first = AddLine(c.first.start, c.first.end);
        const CShapeLocation second = AddLine(c.second.start, c.second.end);
        Pick(first, c.pick1);
        PickThenClick(second, c.pick2, {c.start, c.end});
        // The two picked lines come first in the drawing, so the new line has index 2.
        ExpectLines({c.expected}, 2);
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_EQ(Shapes().size(), 2u);
    }
}

// A line of no length has no direction and so no bisector. The tool must drop both picks and stay
// in the picking mode without drawing anything or making an undo step.
TEST_F(ConstructionLines, MidLineOnALineOfNoLengthKeepsPicking) {
    Use("MidLine");
    const CShapeLocation dot = AddLine({5, 5}, {5, 5});
    const CShapeLocation line = AddLine({0, 0}, {10, 0});
    Pick(dot, {5, 5});
    Pick(line, {8, 0});
    EXPECT_EQ(m_tool->GetPickCount(), 0);
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
    EXPECT_EQ(Shapes().size(), 2u);
    EXPECT_EQ(UndoAll(), 0);
}

// With the size check, half a line is 120 percent of the radius 10, which is 12; the test does not
// set that percentage itself. By the mouse, the click (4, 6) lies √(3² + 4²) = 5 from the centre
// (1, 2).
TEST_F(ConstructionLines, CircleCenterCrossesTheCentre) {
    const struct Case {
        const char* name;
        int sizeCheck;
        std::vector<CFloatPoint> clicks; // after the pick
        double half;
    } cases[] = {
        {"120 percent, one click", 1, {}, 12},
        {"by the mouse", 0, {{4, 6}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("CircleCenter");
        m_tool->SetInt(1000, c.sizeCheck);
        const CShapeLocation circle = AddCircle({1, 2}, 10);
        Pick(circle, {11, 2});
        Click({11, 2});
        for (CFloatPoint point : c.clicks)
            Click(point);
        ExpectLines({{{1 + c.half, 2}, {1 - c.half, 2}}, {{1, 2 + c.half}, {1, 2 - c.half}}}, 0);
        EXPECT_EQ(UndoAll(), 1);
    }
}

} // namespace
