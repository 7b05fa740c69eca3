/*
 * Checks where a pointer position lands when a tool snaps it to shapes, to the grid or to angle
 * steps from a base point. The fixture holds two crossing lines and two crossing circles; most
 * tests set the tool's state, call SnapAt with a pointer and a mask of snap modes, and compare the
 * kind returned, the point written back and the snap state that CCadTool keeps. Angle snaps also
 * need a base point and a step count, which must be set before the call. The last two tests call
 * the geometry functions directly, with no document.
 */
#include "tools/ToolSnap.h"

#include "tools/tests/SnapPickTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace snap_pick_test;

namespace {

// Far smaller than the tenths of a unit between the pointers and their targets, so a pointer left
// unsnapped cannot pass for a snapped one.
constexpr double kPositionTolerance = 1e-3;
constexpr double kPi = std::numbers::pi;

void ExpectNear(const CFloatPoint& actual, const CFloatPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, kPositionTolerance);
    EXPECT_NEAR(actual.y, expected.y, kPositionTolerance);
}

// Two lines crossing at (40, 10) and two circles crossing at x = 77.5.
class SnapFixture : public SnapPickTest {
protected:
    SnapFixture() {
        lineA = document.AddLine({10, 10}, {50, 10});
        lineB = document.AddLine({40, 0}, {40, 30});
        circle1 = document.AddCircle({70, 50}, 10);
        circle2 = document.AddCircle({85, 50}, 10);
    }

    // Drawing mode, one point taken at base.
    void BeginSecondStep(const CFloatPoint& base) {
        // Both values matter: with a step count of 0 the angle snap stays off even though a base
        // point is set.
        tool.SetBasePoint(base);
        tool.SetStepCount(1);
    }

    // Kept so that a test can check by address which shape a snap found.
    CCadShape* lineA;
    CCadShape* lineB;
    CCadShape* circle1;
    CCadShape* circle2;
};

struct SnapCase {
    const char* name;
    // A mask of the kinds allowed: 0x1 grid, 0x2 end point, 0x4 midpoint, 0x8 centre, 0x10
    // crossing, 0x20 outline. So 0x3e allows everything here but the grid, and 0x21 allows
    // outlines and the grid.
    int mode;
    int selectMode;
    CFloatPoint pointer;
    // The one kind that must win, or 0 when nothing snaps; expected is then the pointer itself.
    uint32_t kind;
    CFloatPoint expected;
};

// The centres are 15 apart, so the crossing lies 7.5 to the side of each. With radius 10 the upper
// one is at 50 + sqrt(43.75), about 56.61.
const double kCircleCrossingY = 50 + std::sqrt(100 - 7.5 * 7.5);

// The grid rounds each coordinate on its own: 12.3 goes down to 10 and 22.6 goes up to 25. The
// pointer of the circle row is 7.3 right of and above the centre, exactly on the diagonal, so it
// is pulled straight in to 7.07 on each axis.
const SnapCase kSnapCases[] = {
    {"end point", 0x2, 0, {10.2, 10.1}, kSnapEndPoint, {10, 10}},
    {"midpoint", 0x4, 0, {30.3, 10.2}, kSnapMidPoint, {30, 10}},
    {"centre", 0x8, 0, {70.2, 49.8}, kSnapCenter, {70, 50}},
    {"crossing of the lines", 0x10, 0, {40.2, 10.3}, kSnapCross, {40, 10}},
    {"crossing of the circles", 0x10, 0, {77.6, 56.5}, kSnapCross, {77.5, kCircleCrossingY}},
    {"on a line", 0x20, 0, {25, 10.3}, kSnapOnOutline, {25, 10}},
    {"on a circle",
     0x20,
     0,
     {77.3, 57.3},
     kSnapOnOutline,
     {70 + 10 / std::sqrt(2.0), 50 + 10 / std::sqrt(2.0)}},
    {"grid while drawing", 0x1, 0, {12.3, 22.6}, kSnapGrid, {10, 25}},
    {"no grid while picking", 0x1, 1, {12.3, 22.6}, 0, {12.3, 22.6}},
    {"nothing within reach", 0x3e, 0, {90, 90}, 0, {90, 90}},
    {"point snaps before outlines", 0x3e, 0, {10.2, 10.1}, kSnapEndPoint, {10, 10}},
    {"outlines before the grid", 0x21, 0, {25.3, 10.2}, kSnapOnOutline, {25.3, 10}},
    {"nothing snapped: the grid", 0x21, 0, {12.3, 22.6}, kSnapGrid, {10, 25}},
};

} // namespace

TEST_F(SnapFixture, EachModeSnapsToItsKindInTheFixedOrder) {
    for (const SnapCase& row : kSnapCases) {
        SCOPED_TRACE(row.name);
        tool.SetSelectMode(row.selectMode);
        CFloatPoint point;
        EXPECT_EQ(SnapAt(row.pointer, row.mode, point), row.kind);
        ExpectNear(point, row.expected);
        // The result also stays in CCadTool for later steps. A snap that finds nothing must
        // overwrite the old one with kind 0 and the plain pointer position.
        EXPECT_EQ(CCadTool::GetSnapPoint().kind, row.kind);
        ExpectNear(CCadTool::GetCurrentPoint(), row.expected);
    }
}

TEST_F(SnapFixture, ACrossingRemembersBothShapes) {
    CFloatPoint point;
    ASSERT_EQ(SnapAt({77.6, 56.5}, 0x10, point), kSnapCross);
    const CSnapPoint& snap = CCadTool::GetSnapPoint();
    EXPECT_EQ(snap.shape.Get(), circle1);
    EXPECT_EQ(snap.secondShape.Get(), circle2);
}

// The angle step is 45 degrees; base (10, 60) is clear of the fixture's shapes.
TEST_F(SnapFixture, AngleSnapPullsOntoTheNearestStepFromTheBasePoint) {
    struct AngleCase {
        const char* name;
        int steps;
        CFloatPoint pointer;
        uint32_t kind;
        CFloatPoint expected;
        // The nearest step in degrees. It is recorded even when the pointer is too far away to be
        // pulled onto it, but not while the step count is 0.
        double degrees;
    };
    // In the second row the pointer is (10.2, 10) from the base, about 44.4 degrees. That rounds
    // to 45, and the nearest point on that ray is 10.1 along each axis, giving (20.1, 70.1). In
    // the third row the offset (10, 6) also rounds to 45 degrees, but the ray is about 2.8 units
    // away. In the last row 359.1 degrees rounds up to 360, not to 0.
    const AngleCase cases[] = {
        {"first point: no angle snap", 0, {20.2, 70.0}, 0, {20.2, 70.0}, 0},
        {"within 4 pixels of 45 degrees", 1, {20.2, 70.0}, kSnapAngle, {20.1, 70.1}, 45},
        {"too far from every step", 1, {20, 66}, 0, {20, 66}, 45},
        {"just below 360 degrees", 1, {30, 59.7}, kSnapAngle, {30, 60}, 360},
    };
    for (const AngleCase& row : cases) {
        SCOPED_TRACE(row.name);
        BeginSecondStep({10, 60});
        // Must follow BeginSecondStep, which sets the count to 1.
        tool.SetStepCount(row.steps);
        // The angle outlives a single call, so without this the 45 expected in the third row could
        // be left over from the second.
        CCadTool::SetSnapAngleDegrees(0);
        CFloatPoint point;
        EXPECT_EQ(SnapAt(row.pointer, 0x40, point), row.kind);
        ExpectNear(point, row.expected);
        EXPECT_DOUBLE_EQ(CCadTool::GetSnapAngleDegrees(), row.degrees);
    }
}

// The guide runs from the base point along the snapped direction to the window's edge: the
// view shows paper x 0 to 100 and y 0 to 100, so 45 degrees from (10, 60) leaves at the top.
TEST_F(SnapFixture, AnAngleSnapEndsItsGuideAtTheWindowEdge) {
    BeginSecondStep({10, 60});
    CFloatPoint point;
    ASSERT_EQ(SnapAt({20.2, 70.0}, 0x40, point), kSnapAngle);
    // The top edge is 40 above the base, so the ray reaches it at x = 10 + 40, well before the
    // right edge at x = 100.
    ExpectNear(tool.GetAngleGuideEnd(), {50, 100});
}

TEST_F(SnapFixture, TheAngleRayCrossingAShapeSnapsAsOutlineAndAngle) {
    // From this base the pointer is offset by (20.1, 0.1), about 0.3 degrees, so the direction
    // rounds to 0 and the ray runs along y = 20.
    BeginSecondStep({20, 20});
    CFloatPoint point;
    // 0 degrees from (20, 20) crosses line B at (40, 20); plain outline snapping would stay
    // at the pointer's height.
    ASSERT_EQ(SnapAt({40.1, 20.1}, 0x60, point), kSnapOnOutline | kSnapAngle);
    ExpectNear(point, {40, 20});
    EXPECT_EQ(CCadTool::GetSnapPoint().shape.Get(), lineB);
    EXPECT_DOUBLE_EQ(CCadTool::GetSnapAngleDegrees(), 0);

    // Released there, the point keeps its snap: only a pure angle snap becomes a plain point.
    tool.ButtonUpAt(proxy, 0, point);
    EXPECT_EQ(CCadTool::GetSnapPoint().kind, kSnapOnOutline | kSnapAngle);
}

// A tool that draws a fixed length offers the circle of that length about its first point.
// The angle ray crosses a circle twice; the crossing near the pointer is taken, and a point
// on the tool's own guide is not constrained again.
TEST_F(SnapFixture, TheAngleRayCrossingTheToolsGuideShapeIsTakenUnconstrained) {
    struct Case {
        const char* name;
        // With the centre on the base, the ray leaves the circle once ahead of the base. With the
        // centre at (30, 60), it crosses at x = 20 and again at x = 40, and the pointer decides
        // between them.
        CFloatPoint centre;
        CFloatPoint pointer;
        CFloatPoint expected;
    };
    const double diagonal = 10 / std::sqrt(2.0);
    const Case cases[] = {
        {"about the base, 45 degrees", {10, 60}, {17.3, 67.0}, {10 + diagonal, 60 + diagonal}},
        {"about the base, 225 degrees", {10, 60}, {2.7, 53.0}, {10 - diagonal, 60 - diagonal}},
        {"ahead of the base, near crossing", {30, 60}, {20.2, 60.1}, {20, 60}},
        {"ahead of the base, far crossing", {30, 60}, {39.8, 60.1}, {40, 60}},
    };
    BeginSecondStep({10, 60});
    // This would shift the point by 1, so a wrong call would show in the position as well as in
    // the count.
    tool.constraint = [](CFloatPoint& point) { point.x += 1; };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto* guide = new CCircleShape;
        guide->SetCenterPoint(row.centre);
        guide->SetRadius(10);
        tool.guideShape = guide;
        CFloatPoint point;
        // Only the angle bit is asked for, yet the guide is still used, and the kind carries no
        // outline bit.
        EXPECT_EQ(SnapAt(row.pointer, 0x40, point), kSnapAngle);
        ExpectNear(point, row.expected);
        EXPECT_EQ(tool.constraintCalls, 0);
    }
}

TEST_F(SnapFixture, AConstraintThatMovesThePointKeepsTheSnapKind) {
    // The constraint runs after the snap: the end point (10, 10) is found first and then moved to
    // (10, 12). The kind still says end point although the point no longer lies on it.
    tool.constraint = [](CFloatPoint& point) { point.y += 2; };
    CFloatPoint point;
    EXPECT_EQ(SnapAt({10.2, 10.1}, 0x2, point), kSnapEndPoint);
    ExpectNear(point, {10, 12});
    ExpectNear(CCadTool::GetCurrentPoint(), {10, 12});
    EXPECT_EQ(tool.constraintCalls, 1);

    tool.constraint = nullptr;
    EXPECT_EQ(SnapAt({10.2, 10.1}, 0x2, point), kSnapEndPoint);
    EXPECT_EQ(CCadTool::GetSnapPoint().shape.Get(), lineA);
    ExpectNear(point, {10, 10});
}

// The searches reach the other layers (sheets) only when the options ask for it and do not
// hide them, and the grid bit never reaches the point search.
TEST_F(SnapFixture, TheOptionsChooseTheReachOfTheSearches) {
    struct ReachCase {
        int otherLayer;
        int otherSheet;
        LayerScope layers;
        SheetScope sheets;
    };
    // In otherSheet, 4 opens the search to all sheets, adding 1 closes it again and adding 2 does
    // not. For layers, OTHERLAYER_HIDDEN cancels OTHERLAYER_SNAP while OTHERLAYER_GREY leaves it
    // in force.
    const ReachCase cases[] = {
        {0, 0, LayerScope::CurrentOnly, SheetScope::CurrentOnly},
        {OTHERLAYER_SNAP, 0, LayerScope::AllLayers, SheetScope::CurrentOnly},
        {OTHERLAYER_SNAP | OTHERLAYER_HIDDEN, 0, LayerScope::CurrentOnly, SheetScope::CurrentOnly},
        {OTHERLAYER_SNAP | OTHERLAYER_GREY, 4, LayerScope::AllLayers, SheetScope::AllSheets},
        {0, 4 | 1, LayerScope::CurrentOnly, SheetScope::CurrentOnly},
        {0, 4 | 2, LayerScope::CurrentOnly, SheetScope::AllSheets},
    };
    for (const ReachCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.otherLayer << "/" << row.otherSheet);
        GetOptionManager().otherLayer = row.otherLayer;
        GetOptionManager().otherSheet = row.otherSheet;
        // The document keeps adding to this log, so it must be emptied for the count of two to
        // hold in each row.
        document.calls.clear();
        CFloatPoint point;
        // No shape is within reach of (90, 90), so both searches run and are logged, the point
        // search first.
        SnapAt({90, 90}, 0x3f | static_cast<int>(kSnapExtendedCrossing), point);
        ASSERT_EQ(document.calls.size(), 2u);
        EXPECT_STREQ(document.calls[0].name, "point");
        EXPECT_EQ(document.calls[0].kinds, (0x3eu | kSnapExtendedCrossing));
        EXPECT_STREQ(document.calls[1].name, "surface");
        for (const SearchCall& call : document.calls) {
            EXPECT_EQ(call.layers, row.layers);
            EXPECT_EQ(call.sheets, row.sheets);
        }
    }
}

TEST_F(SnapFixture, ShapesOfAnotherLayerSnapOnlyWhenTheOptionAllowsIt) {
    document.AddLine({60, 80}, {80, 80}, document.OtherLayer());
    CFloatPoint point;
    EXPECT_EQ(SnapAt({60.2, 80.2}, 0x2, point), 0u);
    // The option is read at each snap, so the same pointer finds the line on the very next call.
    GetOptionManager().otherLayer = OTHERLAYER_SNAP;
    EXPECT_EQ(SnapAt({60.2, 80.2}, 0x2, point), kSnapEndPoint);
    ExpectNear(point, {60, 80});
}

TEST(ToolSnapGeometry, DirectionsRoundToTheNearestStepHalvesAwayFromZero) {
    struct Case {
        double degrees;
        double step;
        double expected;
    };
    // The result runs from 0 up to and including a full turn. 337.5 / 45 is 7.5, which rounds to 8
    // steps, or 360 degrees. The direction is passed as a vector, so -10 is the same as 350 and
    // also rounds up to 360.
    const Case cases[] = {
        {0, 45, 0},       {22.4, 45, 0},    {22.5, 45, 45}, {44, 45, 45},   {200, 45, 180},
        {337.4, 45, 315}, {337.5, 45, 360}, {359, 45, 360}, {-10, 45, 360}, {100, 30, 90},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.degrees);
        const double radians = row.degrees * kPi / 180;
        EXPECT_NEAR(RoundDirectionToStep({std::cos(radians), std::sin(radians)}, row.step),
                    row.expected * kPi / 180, 1e-12);
    }
}

TEST(ToolSnapGeometry, TheGuideEndsAtTheNearestEdgeAheadOfTheBase) {
    // The corners run clockwise from the upper left, with y pointing up.
    const std::array<CFloatPoint, 4> window{{{0, 100}, {100, 100}, {100, 0}, {0, 0}}};
    struct Case {
        const char* name;
        CFloatPoint base;
        CFloatPoint point;
        CFloatPoint expected;
    };
    // On the diagonal the ray meets the top and right edges at their shared corner. A base outside
    // the window stops at the first edge it meets, x = 0, not at the far one. When the base and
    // the point coincide there is no direction, and the base comes back.
    const Case cases[] = {
        {"diagonal", {10, 10}, {20, 20}, {100, 100}},
        {"left", {50, 50}, {40, 50}, {0, 50}},
        {"base outside, ray entering", {-20, 50}, {10, 50}, {0, 50}},
        {"no direction", {30, 30}, {30, 30}, {30, 30}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ExpectNear(AngleGuideEnd(row.base, row.point, window), row.expected);
    }
}
