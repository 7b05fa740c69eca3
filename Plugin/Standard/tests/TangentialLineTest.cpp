// The tangent line tool through the loaded library.

#include "StandardTestSupport.h"

#include "core/OptionManager.h"
#include "core/SnapPoint.h"

#include <numbers>
#include <random>

namespace {

constexpr int kFromPoint = 1002;
constexpr int kAngleCheck = 1008;
constexpr int kAngle = 1031;
constexpr int kLengthCheck = 1003;
constexpr int kLength = 1004;

class TangentialLine : public StandardToolTest {
protected:
    // The two check boxes and the start option go in as integers, the angle and the length as
    // numbers, and SetNumbers must answer 1 for each. A failed ASSERT here leaves this helper and
    // not the test that called it.
    void Options(int fromPoint, int angleCheck, double angle, int lengthCheck, double length) {
        m_tool->SetInt(kFromPoint, fromPoint);
        m_tool->SetInt(kAngleCheck, angleCheck);
        m_tool->SetInt(kLengthCheck, lengthCheck);
        ASSERT_EQ(SetNumbers(kAngle, {angle}), 1);
        ASSERT_EQ(SetNumbers(kLength, {length}), 1);
    }
    // Filters out the curve under test and keeps the order of Shapes(), so the newest line comes
    // last. The ends are copies and stay readable after an undo.
    std::vector<LineEnds> AddedLines() {
        std::vector<LineEnds> lines;
        for (CCadShape* shape : Shapes())
            if (TypeOf(shape) == kTypeLine)
                lines.push_back(DataOf<LineEnds>(shape));
        return lines;
    }
};

// For a circle of radius 5 and a cursor at (10, 0) the tangent point lies at acos(5 / 10) = 60
// degrees, which is (2.5, 2.5 * root 3).
const double kRoot3 = std::sqrt(3.0);

// With a fixed angle or a fixed start point the cursor is projected on the tangent: at angle 0 the
// line through (0, 5) ends at (7, 5) for a cursor at (7, 9). With a length of 3 the line runs 3
// units from the tangent point towards the cursor, by (1.5 * root 3, -1.5).
TEST_F(TangentialLine, TouchesTheCurveAsTheOptionsSay) {
    const struct Case {
        const char* name;
        double a, ratio;
        int fromPoint, angleCheck;
        double angle;
        int lengthCheck;
        CFloatPoint pick, cursor;
        std::optional<LineEnds> expected;
    } cases[] = {
        {"from the cursor, on the picked side",
         5,
         1,
         0,
         0,
         0,
         0,
         {0, 5},
         {10, 0},
         {{{2.5, 2.5 * kRoot3}, {10, 0}}}},
        {"from the cursor, the other side",
         5,
         1,
         0,
         0,
         0,
         0,
         {0, -5},
         {10, 0},
         {{{2.5, -2.5 * kRoot3}, {10, 0}}}},
        {"angle 0: the top, nearer the pick",
         5,
         1,
         0,
         1,
         0,
         0,
         {1, 4.9},
         {7, 9},
         {{{0, 5}, {7, 5}}}},
        {"angle 0: the bottom", 5, 1, 0, 1, 0, 0, {1, -4.9}, {7, 9}, {{{0, -5}, {7, -5}}}},
        {"from the point: ellipse at its rightmost point",
         4,
         0.5,
         1,
         0,
         0,
         0,
         {4, 0},
         {6, 3},
         {{{4, 0}, {4, 3}}}},
        {"length in paper millimetres",
         5,
         1,
         0,
         0,
         0,
         1,
         {0, 5},
         {10, 0},
         {{{2.5, 2.5 * kRoot3}, {2.5 + 1.5 * kRoot3, 2.5 * kRoot3 - 1.5}}}},
        {"cursor inside: nothing", 5, 1, 0, 0, 0, 0, {0, 5}, {1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, as shapes and undo steps of the case before would be
        // counted otherwise.
        TearDown();
        SetUp();
        SetSheetScale(0.01);
        Use("TangentialLine");
        // The length 3 is handed over in every case, so the cases without the length check also
        // show that it is ignored there.
        Options(c.fromPoint, c.angleCheck, c.angle, c.lengthCheck, 3);
        PickThenClick(AddEllipse({0, 0}, c.a, c.ratio, 0), c.pick, {c.cursor});
        EXPECT_EQ(m_tool->GetSelectMode(), 1);
        const std::vector<LineEnds> lines = AddedLines();
        // Asserted, since lines[0] is read below.
        ASSERT_EQ(lines.size(), c.expected ? 1u : 0u);
        // The line is one undo step, and the ellipse put in by the test support is none.
        EXPECT_EQ(UndoAll(), c.expected ? 1 : 0);
        if (c.expected)
            EXPECT_TRUE(Near(lines[0].start, c.expected->start, 1e-9) &&
                        Near(lines[0].end, c.expected->end, 1e-9))
                << lines[0].start.x << "," << lines[0].start.y << " - " << lines[0].end.x << ","
                << lines[0].end.y;
    }
}

// A half step goes away from zero: 22.5 / 15 = 1.5 gives 2 steps, 30 degrees, and -22.5 gives -30.
// The rows 37.5 by 15 and 112.5 by 45 both make 2.5 steps and must give 3, which rounding halves
// to even would not.
TEST_F(TangentialLine, SnapsTheAngleRoundingHalvesAwayFromZero) {
    const struct Case {
        double direction, step, snapped;
    } cases[] = {
        {22.5, 15, 30}, {-22.5, 15, -30}, {7, 15, 0},    {-7.5, 15, -15},
        {37.5, 15, 45}, {10, 45, 0},      {100, 45, 90}, {112.5, 45, 135},
    };
    // The snap mode and the option manager are shared by the whole program, so both values are
    // kept and put back for the tests that follow.
    const int savedMode = CCadTool::GetSnapMode();
    const double savedStep = GetOptionManager().snapAngleBase;
    CCadTool::SetSnapMode(static_cast<int>(kSnapAngle));
    Use("TangentialLine");
    Options(0, 1, 0, 0, 3);
    const CShapeLocation circle = AddCircle({0, 0}, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " by " << c.step);
        ASSERT_EQ(SetNumbers(kAngle, {c.direction}), 1);
        GetOptionManager().snapAngleBase = c.step;
        double angle = 0;
        // Back to the step before a pick, where SnapAngle must answer 0; the pick below starts the
        // drawing step.
        m_tool->ClearSelection(0);
        m_tool->SetSelectMode(1);
        EXPECT_EQ(m_tool->SnapAngle(&m_document, {1, 1}, angle), 0) << "only while drawing";
        Pick(circle, {0, 5});
        const double radians = c.direction * std::numbers::pi / 180;
        // The circle's centre is the origin, so the cursor lies in the wanted direction as seen
        // from there, well outside the radius of 5.
        const CFloatPoint cursor(20 * std::cos(radians), 20 * std::sin(radians));
        ASSERT_EQ(m_tool->SnapAngle(&m_document, cursor, angle), 1);
        EXPECT_NEAR(angle * 180 / std::numbers::pi, c.snapped, 1e-9);
        // The line's base point must lie on the circle.
        EXPECT_NEAR(m_tool->GetBasePoint().Length(), 5, 1e-9);
    }
    CCadTool::SetSnapMode(savedMode);
    GetOptionManager().snapAngleBase = savedStep;
}

TEST_F(TangentialLine, EveryLineTouchesItsCurveOverRandomPicks) {
    // A fixed seed, so that a failing trial comes again in the next run.
    std::mt19937 random(1213);
    const auto u = [&](double low, double high) {
        return std::uniform_real_distribution<>(low, high)(random);
    };
    Use("TangentialLine");
    int drawn = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int mode = trial % 3; // cursor, angle, picked point
        Options(mode == 2, mode == 1, u(-180, 180), 0, 3);
        const CFloatPoint centre(u(-5, 5), u(-5, 5));
        const double a = u(1, 5), ratio = u(0.2, 1.5), rotation = u(0, 360);
        const double turn = rotation * std::numbers::pi / 180;
        const double t = u(0, 2 * std::numbers::pi);
        // A point on the ellipse itself, taken in its own frame, then turned and shifted.
        // GetRotated takes radians, AddEllipse degrees.
        const CFloatPoint pick =
            CFloatPoint(a * std::cos(t), a * ratio * std::sin(t)).GetRotated(turn) + centre;
        const CFloatPoint cursor = centre + CFloatPoint(u(-15, 15), u(-15, 15));
        // The document is not emptied between trials, so a new line shows by the count.
        const size_t before = AddedLines().size();
        PickThenClick(AddEllipse(centre, a, ratio, rotation), pick, {cursor});
        const std::vector<LineEnds> lines = AddedLines();
        if (lines.size() == before)
            continue;
        ++drawn;
        const LineEnds& line = lines.back();
        // In the ellipse's frame: the tangent point on it and the line along its tangent.
        const CFloatPoint p = (line.start - centre).GetRotated(-turn);
        const CFloatPoint d = (line.end - line.start).GetRotated(-turn);
        const double b = a * ratio;
        EXPECT_NEAR(p.x * p.x / (a * a) + p.y * p.y / (b * b), 1, 1e-9);
        // The gradient of the ellipse at p, up to a factor 2. Divided by both lengths the product
        // is a cosine, so the tolerance does not depend on the size of the curve.
        const CFloatPoint normal(p.x / (a * a), p.y / (b * b));
        EXPECT_NEAR(DotProduct(normal, d) / (normal.Length() * d.Length()), 0, 1e-9);
    }
    // Trials without a line are skipped above; this bound keeps the test from passing on skipped
    // trials.
    EXPECT_GT(drawn, 40);
}

} // namespace
