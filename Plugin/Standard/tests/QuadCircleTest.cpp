// The quarter-circle tool through the loaded library: centre, radius point and side.

#include "StandardTestSupport.h"

namespace {

// Draws a quarter circle with three clicks and compares the stored arc record with a table, then
// checks which typed numbers the tool accepts. The clicks give the centre, the radius point and
// the side, and the shape appears with the third. The boxes set beforehand decide whether the
// typed radius and angle replace what the second click gives.
constexpr int kRadius = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngle = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kFanCheck = 1006;

using QuadCircle = StandardToolTest;

// With the radius point at (10, 0), a side click at (5, 5) lies to its left and gives 0 to 90
// degrees, while (5, -5) gives 270 to 0. Start and end count from the rotation, so the slanting
// case keeps 0 to 90 and carries its 53.13 degrees separately.
TEST_F(QuadCircle, DrawsTheQuarterOnTheCursorsSide) {
    const struct Case {
        const char* name;
        CFloatPoint radiusPoint;
        CFloatPoint side;
        int angleCheck;
        int radiusCheck;
        int fan;
        // centre (0, 0); ArcFields is packed to 4 bytes, its centre's doubles want 8.
        alignas(8) ArcFields expected;
    } cases[] = {
        {"left of the radius direction", {10, 0}, {5, 5}, 0, 0, 0, {{}, 10, 1, 0, 0, 90, 0}},
        {"right of the radius direction", {10, 0}, {5, -5}, 0, 0, 0, {{}, 10, 1, 0, 270, 0, 0}},
        {"slanting", {3, 4}, {-4, 3}, 0, 0, 1, {{}, 5, 1, 53.13010235415598, 0, 90, 1}},
        {"fixed angle 90: straight up, the radius the distance",
         {5, 3},
         {-1, 1},
         1,
         0,
         0,
         {{}, std::sqrt(34.0), 1, 90, 0, 90, 0}},
        {"fixed angle and radius", {5, 3}, {1, 1}, 1, 1, 0, {{}, 4, 1, 90, 270, 0, 0}},
        {"fixed radius", {0, 9}, {1, 1}, 0, 1, 0, {{}, 4, 1, 90, 270, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once and will run TearDown after the last case, so this
        // order keeps the calls paired.
        TearDown();
        SetUp();
        Use("QuadCircle");
        m_tool->SetInt(kAngleCheck, c.angleCheck);
        m_tool->SetInt(kRadiusCheck, c.radiusCheck);
        m_tool->SetInt(kFanCheck, c.fan);
        // Both numbers are entered even when their boxes are off, so the first case also shows
        // that the 4 is ignored and the radius stays 10.
        ASSERT_EQ(SetNumbers(kAngle, {90}), 1);
        ASSERT_EQ(SetNumbers(kRadius, {4}), 1);
        Click({0, 0});
        Click(c.radiusPoint);
        EXPECT_TRUE(Shapes().empty());
        Click(c.side);
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 1u);
        // Copied out of the packed records before the comparisons take references.
        const ArcFields arc = DataOf<ArcFields>(shapes[0]);
        const double got[] = {arc.radius, arc.rotation, arc.start, arc.end, double(arc.flag)};
        const ArcFields& e = c.expected;
        const double expected[] = {e.radius, e.rotation, e.start, e.end, double(e.flag)};
        EXPECT_TRUE(Near(arc.centre, c.expected.centre));
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9) << i;
        EXPECT_EQ(UndoAll(), 1);
        EXPECT_TRUE(Shapes().empty());
    }
}

TEST_F(QuadCircle, RefusesANegativeOrNonFiniteRadius) {
    Use("QuadCircle");
    EXPECT_EQ(SetNumbers(kRadius, {-1}), 0);
    EXPECT_EQ(SetNumbers(kRadius, {HUGE_VAL}), 0);
    // A negative angle is a valid direction, unlike a negative radius.
    EXPECT_EQ(SetNumbers(kAngle, {-30}), 1);
    EXPECT_EQ(SetNumbers(kAngle, {std::nan("")}), 0);
}

} // namespace
