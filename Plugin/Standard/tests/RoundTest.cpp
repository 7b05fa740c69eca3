// The fillet tool through the loaded library: the corner between two lines rounded by an arc
// tangent to both, the lines ending at the tangent points.

#include "StandardTestSupport.h"

#include <numbers>
#include <optional>
#include <random>

namespace {

// Rounds the corner between two picked lines and checks the shortened or extended lines together
// with the new arc. A shared helper adds the lines, picks them and clicks, and hands back the
// three resulting shapes or nothing. Fixed cases compare exact numbers, and a randomised test
// checks tangency for whatever was committed. Parallel lines and unusable radii are covered
// separately.
constexpr int kSize = 1001;
constexpr int kSizeCheck = 1000;

// The lines keep the order in which they were added, so they can be compared index by index with
// the input.
struct Fillet {
    LineEnds lines[2];
    ArcFields arc;
};

// Run expects a freshly set up document, because it finds its results by position: the two lines
// first, then the arc. Callers that loop must therefore reset the fixture before each call.
class Round : public StandardToolTest {
protected:
    // Picks both lines and rounds the corner: with a radius the pick's own click commits, else
    // a click at the cursor does. Nullopt when nothing was committed.
    std::optional<Fillet> Run(const LineEnds (&lines)[2], const CFloatPoint (&picks)[2],
                              std::optional<double> radius, CFloatPoint cursor = {}) {
        Use("Round");
        m_tool->SetInt(kSizeCheck, radius ? 1 : 0);
        if (radius)
            EXPECT_EQ(SetNumbers(kSize, {*radius}), 1);
        const CShapeLocation first = AddLine(lines[0].start, lines[0].end);
        const CShapeLocation second = AddLine(lines[1].start, lines[1].end);
        Pick(first, picks[0]);
        Pick(second, picks[1]);
        // A select mode other than 0 after the second pick means that the tool went back to
        // picking, as it does for parallel lines, so no click may follow.
        if (m_tool->GetSelectMode() != 0)
            return std::nullopt;
        // This click is needed in both modes: with a fixed radius it commits, without one it comes
        // before the cursor click that does.
        Click(picks[1]);
        if (!radius)
            Click(cursor);
        const std::vector<CCadShape*> shapes = Shapes();
        // The type is checked before the third record is read as ArcFields, since DataOf is told
        // the layout by the caller.
        if (shapes.size() != 3 || TypeOf(shapes[2]) != 1026)
            return std::nullopt;
        return Fillet{{DataOf<LineEnds>(shapes[0]), DataOf<LineEnds>(shapes[1])},
                      DataOf<ArcFields>(shapes[2])};
    }
};

// Leaves out the arc's rotation, so it holds for arcs whose rotation is 0. For centre (5, 5) and
// radius 5, 180 degrees gives (0, 5) and 270 gives (5, 0), the two tangent points of the first
// case below.
CFloatPoint ArcPoint(const ArcFields& arc, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    return arc.centre + CFloatPoint(std::cos(radians), std::sin(radians)) * arc.radius;
}

TEST_F(Round, RoundsTheCornerOfThePickedHalves) {
    // A circle centred at (r, r) touches both axes, and passing through (3, 3) needs sqrt(2) * (r
    // - 3) = r, so r = 6 + sqrt(18), about 10.24. The other root, about 1.76, would put (3, 3) on
    // the side of the circle away from the corner.
    const double r = 6 + std::sqrt(18.0); // through (3, 3) or (-3, 3), touching both axes
    const struct Case {
        const char* name;
        LineEnds lines[2];
        CFloatPoint picks[2];
        std::optional<double> radius;
        CFloatPoint cursor;
        Fillet expected;
    } cases[] = {
        {"right angle, radius 5",
         {{{0, 0}, {20, 0}}, {{0, 0}, {0, 20}}},
         {{15, 0}, {0, 15}},
         5.0,
         {},
         {{{{5, 0}, {20, 0}}, {{0, 5}, {0, 20}}}, {{5, 5}, 5, 1, 0, 180, 270, 0}}},
        {"lines short of the crossing are extended",
         {{{8, 0}, {20, 0}}, {{0, 20}, {0, 8}}},
         {{15, 0}, {0, 15}},
         5.0,
         {},
         {{{{5, 0}, {20, 0}}, {{0, 20}, {0, 5}}}, {{5, 5}, 5, 1, 0, 180, 270, 0}}},
        {"far halves pick the opposite corner",
         {{{-10, 0}, {10, 0}}, {{0, -10}, {0, 10}}},
         {{-5, 0}, {0, -5}},
         2.0,
         {},
         {{{{-10, 0}, {-2, 0}}, {{0, -10}, {0, -2}}}, {{-2, -2}, 2, 1, 0, 0, 90, 0}}},
        {"through the cursor",
         {{{0, 0}, {20, 0}}, {{0, 0}, {0, 20}}},
         {{15, 0}, {0, 15}},
         std::nullopt,
         {3, 3},
         {{{{r, 0}, {20, 0}}, {{0, r}, {0, 20}}}, {{r, r}, r, 1, 0, 180, 270, 0}}},
        {"cursor in the supplementary angle takes the other bisector",
         {{{0, 0}, {20, 0}}, {{0, 0}, {0, 20}}},
         {{15, 0}, {0, 15}},
         std::nullopt,
         {-3, 3},
         {{{{0, 0}, {-r, 0}}, {{0, r}, {0, 20}}}, {{-r, r}, r, 1, 0, 270, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // With a fixed radius the cursor is passed along but never clicked.
        const std::optional<Fillet> fillet = Run(c.lines, c.picks, c.radius, c.cursor);
        ASSERT_TRUE(fillet);
        // Starts and ends are compared separately, so a line must keep its direction: the one from
        // (0, 20) to (0, 8) has its end moved to (0, 5), not its start.
        for (int j = 0; j < 2; ++j) {
            EXPECT_TRUE(Near(fillet->lines[j].start, c.expected.lines[j].start) &&
                        Near(fillet->lines[j].end, c.expected.lines[j].end))
                << j << ": " << fillet->lines[j].start.x << "," << fillet->lines[j].start.y << " - "
                << fillet->lines[j].end.x << "," << fillet->lines[j].end.y;
        }
        // Copied out of the packed records before the comparisons take references.
        const ArcFields& arc = fillet->arc;
        const ArcFields& e = c.expected.arc;
        const double got[] = {arc.radius, arc.start, arc.end};
        const double expected[] = {e.radius, e.start, e.end};
        EXPECT_TRUE(Near(arc.centre, e.centre));
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
        // Both line changes and the new arc must form a single undo step.
        EXPECT_EQ(UndoAll(), 1);
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 2u);
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(Near(DataOf<LineEnds>(shapes[size_t(j)]).start, c.lines[j].start));
    }
}

// Lines at y = 0 and y = 3 have no crossing to round, so the tool drops both picks, returns to
// picking and leaves nothing to undo.
TEST_F(Round, ParallelLinesAreLetGo) {
    const LineEnds lines[2] = {{{0, 0}, {10, 0}}, {{0, 3}, {10, 3}}};
    EXPECT_FALSE(Run(lines, {{5, 0}, {5, 3}}, 5.0));
    EXPECT_EQ(m_tool->GetPickCount(), 0);
    EXPECT_EQ(m_tool->GetSelectMode(), 1);
    EXPECT_EQ(UndoAll(), 0);
}

TEST_F(Round, NegativeOrNonFiniteRadiusIsRefused) {
    Use("Round");
    // NaN and infinity need their own check, as neither compares less than zero.
    for (double value : {-1.0, std::nan(""), HUGE_VAL}) {
        OptionValue record;
        record.valid = 1;
        record.SetValue(value);
        EXPECT_EQ(m_tool->IsValidValue(kSize, &record, 1), 0) << value;
    }
}

// Every committed fillet: each arc end lies on a line end, where the radius is square to the
// line, so the arc meets both lines tangentially.
TEST_F(Round, EveryArcMeetsBothLinesTangentially) {
    // The fixed seed repeats the same rounds on every run with the same standard library; the
    // distributions' mapping may differ between libraries.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    std::uniform_real_distribution<double> along(0.05, 0.95);
    int checked = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        TearDown();
        SetUp();
        LineEnds lines[2];
        CFloatPoint picks[2];
        for (int j = 0; j < 2; ++j) {
            // Braced lists are evaluated from left to right, so the order in which the coordinates
            // are drawn is fixed.
            lines[j] = {{coordinate(random), coordinate(random)},
                        {coordinate(random), coordinate(random)}};
            picks[j] = lines[j].start + (lines[j].end - lines[j].start) * along(random);
        }
        const bool fixed = round % 2 == 0;
        // The cursor is drawn in fixed-radius rounds too, so every round takes the same kinds of
        // numbers from the generator.
        const CFloatPoint cursor{coordinate(random), coordinate(random)};
        const std::optional<Fillet> fillet =
            Run(lines, picks, fixed ? std::optional<double>(4.0) : std::nullopt, cursor);
        // Rounds without a fillet are skipped, as are tiny arcs, whose radial direction would be
        // too uncertain to test.
        if (!fillet || double(fillet->arc.radius) < 1e-3)
            continue;
        ++checked;
        const ArcFields& arc = fillet->arc;
        const double radius = arc.radius;
        EXPECT_TRUE(std::isfinite(radius) && radius > 0);
        for (double end : {double(arc.start), double(arc.end)}) {
            const CFloatPoint p = ArcPoint(arc, end);
            // Stays false when the arc end lies on no line end, so a gap fails just as a wrong
            // angle does.
            bool meets = false;
            for (const LineEnds& line : fillet->lines) {
                for (CFloatPoint lineEnd : {line.start, line.end}) {
                    if (!Near(p, lineEnd, 1e-6))
                        continue;
                    CFloatPoint direction = line.end - line.start;
                    CFloatPoint radial = p - arc.centre;
                    direction.Normalize();
                    radial.Normalize();
                    // For unit vectors the dot product is the cosine of the angle between them, so
                    // near zero means that the radius is square to the line.
                    meets = meets || std::abs(DotProduct(direction, radial)) < 1e-6;
                }
            }
            EXPECT_TRUE(meets) << end;
        }
    }
    // Guards against the skips emptying the test: more than half of the 60 rounds must have been
    // checked.
    EXPECT_GT(checked, 30);
}

} // namespace
