// The plug-in geometry library against the program's own CC_* comparisons and constructions.

#include "PluginGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Far finer than the 0.00005 that the library itself treats as no difference, so a result is not
// accepted merely because the library would call it equal.
constexpr double kEps = 1e-9;

void ExpectPoint(const CFloatPoint& actual, const CFloatPoint& expected, double tolerance = kEps) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Gives a braced list the vector type, so that the tables below can spell their points in place.
std::vector<CFloatPoint> Points(std::initializer_list<CFloatPoint> points) {
    return points;
}

} // namespace

// Angles run from 0 upwards to less than a full turn, never negative: straight down is 3π/2, not
// -π/2. The zero vector has no direction and answers 0.
TEST(PluginFloatPoint, GetAngleCoversTheFullTurn) {
    const struct {
        CFloatPoint vector;
        double angle;
    } cases[] = {{{1, 0}, 0}, {{0, 1}, M_PI / 2},     {{-1, 0}, M_PI}, {{0, -1}, 3 * M_PI / 2},
                 {{0, 0}, 0}, {{1, -1}, 7 * M_PI / 4}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.vector.GetAngle(), c.angle, kEps) << c.vector.x << "," << c.vector.y;
}

TEST(PluginFloatPoint, ArithmeticAndTolerantEquality) {
    ExpectPoint(CFloatPoint(1, 2) + CFloatPoint(3, 5), {4, 7});
    ExpectPoint(CFloatPoint(1, 2) - CFloatPoint(3, 5), {-2, -3});
    ExpectPoint(CFloatPoint(1, 2) * 2.5, {2.5, 5});
    CFloatPoint sum(3, 6);
    sum += CFloatPoint(1, 2);
    ExpectPoint(sum, {4, 8});
    EXPECT_DOUBLE_EQ(DotProduct({1, 2}, {3, 4}), 11);
    EXPECT_DOUBLE_EQ(CFloatPoint(3, 4).Length(), 5);
    // Each coordinate is off by 0.00005, which is within the tolerance; 0.001 in the next line is
    // not.
    EXPECT_TRUE(CFloatPoint(1, 1) == CFloatPoint(1.00005, 0.99995));
    EXPECT_FALSE(CFloatPoint(1, 1) == CFloatPoint(1.001, 1));
    // The sign tells the side: positive when the second vector lies counter-clockwise of the
    // first, negative when the order is swapped.
    EXPECT_DOUBLE_EQ(CrossProduct({1, 0}, {0, 1}), 1);
    EXPECT_DOUBLE_EQ(CrossProduct({0, 1}, {1, 0}), -1);
}

// The false result matters to GetCrossingAngle, which uses it to detect a pick whose foot is the
// crossing itself. A vector of length 5 such as (3, 4) is divided by its length to give (0.6,
// 0.8).
TEST(PluginFloatPoint, NormalizeLeavesAVectorShorterThanTheToleranceAlone) {
    CFloatPoint tiny(0.00005, 0);
    EXPECT_FALSE(tiny.Normalize());
    ExpectPoint(tiny, {0.00005, 0});
    CFloatPoint vector(3, 4);
    EXPECT_TRUE(vector.Normalize());
    ExpectPoint(vector, {0.6, 0.8});
}

TEST(PluginFloatPoint, TurnsAndRotations) {
    CFloatPoint quarter(2, 1);
    // A quarter turn counter-clockwise: (x, y) becomes (-y, x).
    quarter.Perpendicular();
    ExpectPoint(quarter, {-1, 2});
    CFloatPoint rotated(1, 0);
    rotated.Rotate(M_PI / 2);
    ExpectPoint(rotated, {0, 1});
    CFloatPoint around(12, 5);
    // The offset from the centre is (2, 0); half a turn makes it (-2, 0), which lands on (8, 5).
    around.RotateAround({10, 5}, M_PI);
    ExpectPoint(around, {8, 5});
}

// From the base (10, 10), the point (15, 12) is 5 away in x and 2 in y, so y is set to 10. At (7,
// 7) both offsets are 3 in size; the comparison is strict, so the tie sets x instead.
TEST(PluginGeometry, ConstrainOrthogonalKeepsTheLongerOffsetAndTurnsTiesVertical) {
    const struct {
        const char* name;
        CFloatPoint p;
        CFloatPoint expected;
    } cases[] = {
        {"wider than high", {15, 12}, {15, 10}},
        {"higher than wide", {12, 15}, {10, 15}},
        {"tie", {13, 13}, {10, 13}},
        {"tie to the lower left", {7, 7}, {10, 7}},
    };
    const CFloatPoint base(10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFloatPoint p = c.p;
        ConstrainOrthogonal(&base, &p);
        ExpectPoint(p, c.expected);
    }
}

TEST(PluginGeometry, ConstrainStepPointOnlyWithShift) {
    const CFloatPoint base(0, 0);
    // The step starts without the 0x4 bit that stands for Shift, so the first call must leave the
    // point alone. With the bit set, 5 in x outweighs 2 in y and y takes the base's 0.
    PluginStepData step{{5, 2}, 0, 0, 1};
    ConstrainStepPoint(&step, &base);
    EXPECT_EQ(step.point.y, 2);
    step.keyFlags = 0x4;
    ConstrainStepPoint(&step, &base);
    EXPECT_EQ(step.point.x, 5);
    EXPECT_EQ(step.point.y, 0);
}

TEST(PluginGeometry, SegmentMidLinePairsTheEndsOfSegmentsInTheirDirections) {
    const struct {
        const char* name;
        // The coordinates of P1, Q1, P2 and Q2 in turn, x before y.
        double segments[8];
        CFloatPoint out1;
        CFloatPoint out2;
    } cases[] = {
        {"same direction", {10, 0, 20, 0, 10, 10, 20, 10}, {10, 5}, {20, 5}},
        {"opposite directions", {10, 0, 20, 0, 20, 10, 10, 10}, {20, 5}, {10, 5}},
        // Across the origin the end points' position vectors point opposite ways; the pairing
        // follows the segments' directions all the same.
        {"across the origin", {-1, 0, 1, 0, -1, 2, 1, 2}, {-1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double* s = c.segments;
        CFloatPoint out1;
        CFloatPoint out2;
        // For opposite directions the dot product is -100, so Q1 (20, 0) is paired with P2 (20,
        // 10) to give (20, 5). Pairing start with start would put both results on (15, 5). The
        // answer is the address of the second output, not a new point.
        EXPECT_EQ(SegmentMidLine(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &out1, &out2),
                  &out2);
        ExpectPoint(out1, c.out1);
        ExpectPoint(out2, c.out2);
    }
}

TEST(PluginGeometry, CrossingRayAnglesAndTheAngleBetweenThem) {
    const CFloatPoint horizontal[] = {{0, 5}, {10, 5}};
    const CFloatPoint vertical[] = {{5, 0}, {5, 10}};
    // The picks lie slightly off their lines: their feet are (8, 5) and (5, 9), so the rays from
    // the crossing (5, 5) run exactly right and up.
    const CFloatPoint right(8, 5.5);
    const CFloatPoint up(4.5, 9);
    CFloatPoint crossing;
    double angles[2] = {-1, -1};
    ASSERT_EQ(GetCrossingRayAngles(horizontal, vertical, &right, &up, &crossing, angles), 1);
    ExpectPoint(crossing, {5, 5});
    EXPECT_NEAR(angles[0], 0, kEps);
    EXPECT_NEAR(angles[1], M_PI / 2, kEps);

    double angle = -1;
    ASSERT_EQ(GetCrossingAngle(horizontal, vertical, &right, &up, &crossing, &angle), 1);
    EXPECT_NEAR(angle, 90, kEps);
    // With the lines swapped the turn goes from up to right, still counter-clockwise, and so is
    // 270 rather than -90.
    ASSERT_EQ(GetCrossingAngle(vertical, horizontal, &up, &right, &crossing, &angle), 1);
    EXPECT_NEAR(angle, 270, kEps);

    // Parallel lines, a line of coinciding points, and a pick at the crossing give nothing.
    const CFloatPoint parallel[] = {{0, 7}, {10, 7}};
    const CFloatPoint point[] = {{1, 1}, {1, 1}};
    const CFloatPoint atCrossing(5, 5);
    // Marks the array so that the check below can tell that a failed call wrote no angle.
    angles[0] = angles[1] = -1;
    EXPECT_EQ(GetCrossingRayAngles(horizontal, parallel, &right, &up, &crossing, angles), 0);
    EXPECT_EQ(GetCrossingRayAngles(point, vertical, &right, &up, &crossing, angles), 0);
    EXPECT_EQ(angles[0], -1);
    // The foot of this pick is the crossing, so its ray has no length and there is no angle to
    // measure.
    EXPECT_EQ(GetCrossingAngle(horizontal, vertical, &atCrossing, &up, &crossing, &angle), 0);
}

TEST(PluginGeometry, FindNearestSegment) {
    const std::vector<CFloatPoint> path = Points({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    const struct {
        const char* name;
        // How many points of the path are used: 2 leaves only the first segment.
        int count;
        CFloatPoint p;
        int expected;
    } cases[] = {
        {"one point", 1, {5, 1}, -1},
        {"near the first", 4, {5, 1}, 0},
        {"near the second", 4, {9, 6}, 1},
        {"equal distances keep the earlier", 4, {5, 5}, 0},
        {"beyond every end", 2, {-5, 1}, -1},
        {"at the end point within the tolerance", 2, {10.00005, 3}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (5, 5) is 5 from both the first and the second segment, and only a strictly smaller
        // distance replaces the best. (9, 6) has its foot on the third segment's line at x = 9,
        // before that segment starts, so it cannot win. For (10.00005, 3) the foot's parameter is
        // 1.000005, which passes as 1 within the tolerance.
        EXPECT_EQ(FindNearestSegment(path.data(), c.count, &c.p), c.expected);
    }
    // The first two points coincide, so that segment has no foot and is skipped. It still takes
    // index 0, and the answer is 1.
    const std::vector<CFloatPoint> withPoint = Points({{3, 3}, {3, 3}, {3, 13}});
    const CFloatPoint near(4, 5);
    EXPECT_EQ(FindNearestSegment(withPoint.data(), 3, &near), 1);
}

TEST(PluginGeometry, PointsOnSegmentsAndPolygonEdges) {
    const CFloatPoint a(0, 0);
    const CFloatPoint b(10, 10);
    const struct {
        CFloatPoint p;
        // (5, 5.001) has the cross product 10 * 5.001 - 10 * 5 = 0.01 and is off the line. The
        // product grows with the segment's length, so its tolerance is not a distance. (11, 11) is
        // on the line but at parameter 1.1, past the end.
        int onSegment;
    } segmentCases[] = {{{0, 0}, 1}, {{10, 10}, 1}, {{5, 5}, 1}, {{5, 5.001}, 0}, {{11, 11}, 0}};
    for (const auto& c : segmentCases)
        EXPECT_EQ(IsPointOnSegment(&a, &b, &c.p), c.onSegment) << c.p.x << "," << c.p.y;

    // (0, 5) lies on the closing edge from the last point to the first. The corners give parameter
    // 0 or 1, which the strict comparison excludes, and (15, 0) is on an edge's line at 1.5.
    const std::vector<CFloatPoint> square = Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const struct {
        CFloatPoint p;
        int onEdge;
    } edgeCases[] = {{{0, 0}, 0},  {{10, 10}, 0}, {{0, 5}, 1}, {{5, 0}, 1},
                     {{10, 5}, 1}, {{5, 5}, 0},   {{15, 0}, 0}};
    for (const auto& c : edgeCases)
        EXPECT_EQ(IsPointOnPolygonEdge(square.data(), 4, &c.p), c.onEdge) << c.p.x << "," << c.p.y;
    EXPECT_EQ(IsPointOnPolygonEdge(square.data(), 1, &square[0]), 0);
}

TEST(PluginGeometry, SortByDistanceNearestFirst) {
    const CFloatPoint reference(1, 1);
    // The distances are 9, 1, 5 and 0. They all differ because the order of equal ones is not
    // fixed, and a tie would make the expected list uncertain.
    std::vector<CFloatPoint> points = Points({{10, 1}, {1, 2}, {-4, 1}, {1, 1}});
    SortByDistance(points, &reference);
    const std::vector<CFloatPoint> expected = Points({{1, 1}, {1, 2}, {-4, 1}, {10, 1}});
    EXPECT_EQ(points, expected);

    CFloatPoint array[] = {{0, 9}, {0, 3}, {0, 6}};
    const CFloatPoint origin(0, 0);
    SortByDistance(array, 3, &origin);
    EXPECT_EQ(array[0].y, 3);
    EXPECT_EQ(array[1].y, 6);
    EXPECT_EQ(array[2].y, 9);
    std::vector<CFloatPoint> empty;
    // Fewer than two points returns before sorting, so the vector's data pointer is not used.
    SortByDistance(empty, &origin);
    EXPECT_TRUE(empty.empty());
}

TEST(PluginGeometry, BisectorRunsBetweenThePickedSides) {
    // For the obtuse case the unit directions are (1, 0) and (-√0.5, √0.5); their half-sum is (0.5
    // - half, half), with half about 0.354.
    const double half = std::sqrt(0.5) / 2;
    const struct {
        const char* name;
        // The ends of each line and the point picked on it; the pick, not the order of the ends,
        // decides which side of the crossing counts.
        CFloatPoint p1, q1, p2, q2, r1, r2;
        CFloatPoint out1, out2;
    } cases[] = {
        {"right angle, lines pointing away",
         {10, 10},
         {20, 10},
         {10, 10},
         {10, 20},
         {15, 10},
         {10, 15},
         {10, 10},
         {10.5, 10.5}},
        {"right angle, lines pointing in",
         {20, 10},
         {10, 10},
         {10, 20},
         {10, 10},
         {15, 10},
         {10, 15},
         {10, 10},
         {10.5, 10.5}},
        {"picks on the other sides",
         {0, 10},
         {20, 10},
         {10, 0},
         {10, 20},
         {5, 10},
         {10, 5},
         {10, 10},
         {9.5, 9.5}},
        {"obtuse angle",
         {0, 0},
         {10, 0},
         {0, 0},
         {-10, 10},
         {5, 0},
         {-5, 5},
         {0, 0},
         {0.5 - half, half}},
        {"crossing beside the origin",
         {0.5, -5},
         {0.5, 5},
         {-5, 0},
         {5, 0},
         {0.5, 3},
         {3, 0},
         {0.5, 0},
         {1, 0.5}},
        {"parallel lines", {0, 0}, {10, 0}, {0, 4}, {10, 4}, {5, 0}, {5, 4}, {0, 2}, {10, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFloatPoint out1;
        CFloatPoint out2;
        // In "picks on the other sides" the pick (5, 10) lies between P1 and the crossing (10,
        // 10), so the ends are swapped and the direction becomes (-1, 0). The other line gives (0,
        // -1) in the same way, and half their sum leads from the crossing to (9.5, 9.5). Parallel
        // lines have no crossing and take the mid-line instead.
        EXPECT_EQ(GetBisector(c.p1, c.q1, c.p2, c.q2, c.r1, c.r2, &out1, &out2), &out2);
        ExpectPoint(out1, c.out1);
        ExpectPoint(out2, c.out2);
    }
}

// The walk goes from the last point to the first and compares each with the one that followed it.
// In a closed ring the last point therefore goes, while of a repeat in the middle the later one
// stays, here (5.00001, 0). Three equal points each match their follower, so none is left. A
// single point follows itself and is kept only because short lists return early.
TEST(PluginGeometry, RemoveDuplicatePointsCyclically) {
    const struct {
        const char* name;
        std::vector<CFloatPoint> points;
        std::vector<CFloatPoint> expected;
    } cases[] = {
        {"closed ring", Points({{0, 0}, {5, 0}, {5, 5}, {0, 0}}), Points({{0, 0}, {5, 0}, {5, 5}})},
        {"repeat in the middle", Points({{0, 0}, {5, 0}, {5.00001, 0}, {5, 5}}),
         Points({{0, 0}, {5.00001, 0}, {5, 5}})},
        {"three equal points", Points({{2, 2}, {2, 2}, {2, 2}}), {}},
        {"one point", Points({{2, 2}}), Points({{2, 2}})},
        {"nothing repeats", Points({{0, 0}, {1, 0}, {1, 1}}), Points({{0, 0}, {1, 0}, {1, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Points are removed in place, so the call works on a copy of the constant row.
        std::vector<CFloatPoint> points = c.points;
        RemoveDuplicatePoints(points);
        // Stops the test on a wrong size, since the loop indexes both lists with the same i.
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i)
            ExpectPoint(points[i], c.expected[i]);
    }
}
