// The half-circle and regular polygon tools through the loaded library.

#include "StandardTestSupport.h"

#include <numbers>

namespace {

// Each case sets option values by these ids, clicks points, and compares the data read back from
// the single drawn shape with geometry worked out by hand. One undo step must account for the
// whole drawing.
constexpr int kRadius = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngle = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kCorners = 1018;
constexpr int kOuter = 1040;

using ArcPolygon = StandardToolTest;

TEST_F(ArcPolygon, HalfCircleStandsOnItsDiameterOnTheThirdPointsSide) {
    const struct Case {
        const char* name;
        int radiusCheck;
        CFloatPoint third;
        CFloatPoint centre;
        double radius;
        double rotation;
    } cases[] = {
        {"above", 0, {5, 3}, {5, 0}, 5, 0},
        {"below", 0, {5, -3}, {5, 0}, 5, 180},
        {"radius 3", 1, {5, 3}, {3, 0}, 3, 0},
    };
    // The extra TearDown and SetUp give each case an empty drawing; without them the check for
    // exactly one shape would fail from the second case on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("HalfCircle");
        m_tool->SetInt(kRadiusCheck, c.radiusCheck);
        // The radius is 3 in every case but counts only with the check set. Without it the clicks
        // (0, 0) and (10, 0) are the diameter, so the radius is 5.
        ASSERT_EQ(SetNumbers(kRadius, {3}), 1);
        Click({0, 0});
        Click({10, 0});
        Click(c.third);
        ASSERT_EQ(Shapes().size(), 1u);
        const ArcFields arc = DataOf<ArcFields>(Shapes()[0]);
        EXPECT_TRUE(Near(arc.centre, c.centre, 1e-9));
        EXPECT_NEAR(arc.radius, c.radius, 1e-9);
        EXPECT_NEAR(arc.rotation, c.rotation, 1e-9);
        EXPECT_EQ(arc.start, 0);
        EXPECT_EQ(arc.end, 180);
        EXPECT_EQ(UndoAll(), 1);
    }
}

TEST_F(ArcPolygon, RegularPolygonCorners) {
    // With kOuter at 1 the typed 10 reaches the middle of the sides, which puts the corners at 10
    // · √2 = 14.142. With 0 the corners themselves lie 10 from the centre.
    const double r = 10 * std::sqrt(2.0);
    const struct Case {
        const char* name;
        int outer;
        std::vector<CFloatPoint> corners;
    } cases[] = {
        {"square, horizontal bottom",
         0,
         {{7.0711, -7.0711}, {7.0711, 7.0711}, {-7.0711, 7.0711}, {-7.0711, -7.0711}}},
        {"outer radius 10", 1, {{r, 0}, {0, r}, {-r, 0}, {0, -r}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Use("N-Polygon");
        EXPECT_EQ(SetNumbers(kCorners, {2}), 0);
        ASSERT_EQ(SetNumbers(kCorners, {4}), 1);
        ASSERT_EQ(SetNumbers(kRadius, {10}), 1);
        ASSERT_EQ(SetNumbers(kAngle, {0}), 1);
        // Radius and angle are both fixed, so the second click at (3, 1) ends the polygon without
        // shaping it.
        m_tool->SetInt(kRadiusCheck, 1);
        m_tool->SetInt(kAngleCheck, 1);
        m_tool->SetInt(kOuter, c.outer);
        Click({0, 0});
        Click({3, 1});
        ASSERT_EQ(Shapes().size(), 1u);
        const std::vector<CFloatPoint> corners = VerticesOf(Shapes()[0]);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(corners[i], c.corners[i], 1e-4)) << i;
        EXPECT_EQ(UndoAll(), 1);
    }
    // Three is accepted where two was refused above, which pins the lower limit.
    EXPECT_EQ(SetNumbers(kCorners, {3}), 1);
}

} // namespace
