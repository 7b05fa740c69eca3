/*
 * Checks the free functions of core/Geometry.h in two ways. Tables of small cases give answers
 * that can be worked out by hand, each with a name that is printed when the case fails. Seeded
 * random shapes are then compared with slower, simpler computations from the helpers at the top,
 * or with properties that must hold, such as a crossing lying on both shapes. Functions that fill
 * an output point are handed a marker value first, so that "left unchanged" can be told from
 * "computed". The random tests skip or allow for near-degenerate positions, where rounding could
 * make two correct methods disagree.
 */
#include "core/Geometry.h"

#include "core/tests/GeometryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// Absolute tolerance for the hand-worked tables. Near 1300, the largest rounded result there,
// neighbouring doubles lie about 2.3e-13 apart, so only four such steps fit into it.
constexpr double kExact = 1e-12;
// A crossing computed from inputs of size 100 is this close to both shapes.
constexpr double kOnShape = 1e-9;

// Counter-clockwise with y pointing up, and the first corner is not repeated at the end. The edge
// from (0, 10) back to (0, 0) therefore exists only where a test passes the square as closed.
const std::vector<CFloatPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Takes its argument by value, so the caller's polygon keeps its order while the copy gets the
// opposite orientation.
std::vector<CFloatPoint> Reversed(std::vector<CFloatPoint> points) {
    std::reverse(points.begin(), points.end());
    return points;
}

// Distance from the infinite line through a and b, unlike DistanceToSegment, which stops at the
// ends. The cross product is the area of a parallelogram over the base ab, and dividing by the
// base leaves its height: for p (3, 4) and the line (0, 0)-(10, 0) that is 40 / 10 = 4. The points
// a and b must differ, otherwise 0 / 0 gives NaN and the comparisons on it fail.
double DistanceToLine(const CFloatPoint& p, const CFloatPoint& a, const CFloatPoint& b) {
    return std::abs(CrossProduct(b - a, p - a)) / (b - a).Length();
}

// A simple polygon whose every vertex is visible from its centre: vertices at increasing
// angles with random radii, counter-clockwise.
std::vector<CFloatPoint> RandomStarPolygon(std::mt19937& random) {
    std::uniform_int_distribution<int> vertexCount(3, 12);
    std::uniform_real_distribution<double> radius(5, 50);
    // Holds vertex i between 10% and 90% of its own sector of 2 * kPi / n. The angles therefore
    // rise strictly and two neighbours stay at least a fifth of a sector apart, which is 18
    // degrees for n = 4.
    std::uniform_real_distribution<double> jitter(0.1, 0.9);
    int n = vertexCount(random);
    std::vector<CFloatPoint> points;
    for (int i = 0; i < n; ++i) {
        CFloatPoint p;
        p.SetPolarAround({100, 100}, radius(random), 2 * kPi * (i + jitter(random)) / n);
        points.push_back(p);
    }
    return points;
}

// Two to eight points anywhere in a square of side 100. The result may cross itself, which does no
// harm because its user counts crossings segment by segment.
std::vector<CFloatPoint> RandomPolyline(std::mt19937& random) {
    std::uniform_int_distribution<int> pointCount(2, 8);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::vector<CFloatPoint> points(pointCount(random));
    for (CFloatPoint& p : points)
        p = {coordinate(random), coordinate(random)};
    return points;
}

// Lists the segments that the reference count goes through. A closed list needs at least one
// point, because back() and front() are read. With two points the closing segment would repeat the
// first one backwards, so the caller closes only longer lists.
std::vector<std::pair<CFloatPoint, CFloatPoint>> Segments(const std::vector<CFloatPoint>& points,
                                                          bool closed) {
    std::vector<std::pair<CFloatPoint, CFloatPoint>> segments;
    // Written as i + 1 < size, since size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        segments.push_back({points[i], points[i + 1]});
    if (closed)
        segments.push_back({points.back(), points.front()});
    return segments;
}

// True when each segment has its ends strictly on opposite sides of the other's line. For (0,
// 0)-(10, 0) and (5, -5)-(5, 5) the sides are -50 and 50, then 50 and -50, so both products are
// negative. An end touching the other segment gives a product of 0 and does not count, and neither
// do parallel segments.
bool SegmentsCrossProperly(const CFloatPoint& a1, const CFloatPoint& a2, const CFloatPoint& b1,
                           const CFloatPoint& b2) {
    auto side = [](const CFloatPoint& p, const CFloatPoint& q, const CFloatPoint& r) {
        return CrossProduct(q - p, r - p);
    };
    return side(a1, a2, b1) * side(a1, a2, b2) < 0 && side(b1, b2, a1) * side(b1, b2, a2) < 0;
}

// Ray casting to the right of p: the reference answer for points away from the boundary.
bool ReferenceInside(const std::vector<CFloatPoint>& polygon, const CFloatPoint& p) {
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the first pass handles the closing edge.
    // For an empty polygon j wraps around, but the loop body is not entered.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const CFloatPoint& a = polygon[i];
        const CFloatPoint& b = polygon[j];
        // An edge counts only if exactly one of its ends is strictly above p. A vertex level with
        // p is thus counted once where the outline passes through and zero or two times where it
        // turns back, and horizontal edges drop out before the division by b.y - a.y. For (5, 5)
        // in the square only the edge at x = 10 lies to the right, so one toggle gives inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// The result range is 0 to 360 shifted down by a small tolerance: an angle a hair below a full
// turn becomes a tiny negative number instead of staying near 360. The rows place that tolerance
// between 0.00005, which is folded to -0.00005, and 0.0002, where 359.9998 stays as it is.
TEST(AngleTest, NormalizeAngleKeepsTheTolerantRule) {
    struct Case {
        std::string name;
        double angle;
        double normalized;
    };
    const std::vector<Case> cases = {
        {"negative", -30, 330},
        {"two turns", 720, 0},
        {"one turn below zero", -360, 0},
        {"ordinary", 123.25, 123.25},
        {"within the tolerance below a turn", 359.99995, -0.00005},
        {"within the tolerance below zero", -0.00005, -0.00005},
        {"beyond the tolerance below a turn", 359.9998, 359.9998},
        {"many turns", 360 * 50 + 10, 10},
        {"many turns below zero", -360 * 50 - 10, 350},
        {"many turns, just below one more", 360 * 50 - 0.00005, -0.00005},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NormalizeAngle(c.angle), c.normalized, 1e-9) << c.name;
}

// From 1e20 on neighbouring doubles lie at least 16384 apart, so taking 360 off leaves the value
// unchanged and a loop of subtractions would not end.
TEST(AngleTest, NormalizeAngleEndsForHugeAndNonFiniteAngles) {
    for (double huge : {1e17, -1e17, 1e20, -1e20, 1e300, -1e300, 1.7e308}) {
        double normalized = NormalizeAngle(huge);
        EXPECT_TRUE(FloatGe(normalized, 0) && normalized < 360) << huge << " gave " << normalized;
        // The inner fmod keeps the sign of its argument, adding 360 makes the value positive and
        // the outer fmod brings it below a turn again: -370 gives -10, then 350.
        EXPECT_NEAR(normalized, std::fmod(std::fmod(huge, 360.0) + 360, 360.0), 1e-9) << huge;
    }
    // A negative multiple of 360 has the remainder -0.0, which compares equal to 0, so only the
    // sign bit shows that a plain zero comes back.
    EXPECT_FALSE(std::signbit(NormalizeAngle(-360.0 * 1e6)));
    EXPECT_EQ(NormalizeAngle(NAN), 0);
    EXPECT_EQ(NormalizeAngle(INFINITY), 0);
    EXPECT_EQ(NormalizeAngle(-INFINITY), 0);
}

TEST(AngleTest, DegreesAndRadiansConvertBothWays) {
    EXPECT_NEAR(DegToRad(180), kPi, kExact);
    EXPECT_NEAR(RadToDeg(kPi / 2), 90, kExact);
    // The -720 row also shows that the conversions do not normalize: it has to come back as -720,
    // not as 0.
    for (double degrees : {-720.0, -45.5, 0.0, 1e-3, 271.0})
        EXPECT_NEAR(RadToDeg(DegToRad(degrees)), degrees, 1e-9);
}

// The flags are compared exactly, so an end flag has to stand in place of the inside flag for that
// segment, not beside it. Lines that meet beyond both segments still give a point, with
// kCrossComputed alone. The last row shows that the tolerance applies to the parameter along the
// segment: 0.5 / 10000 = 0.00005 counts as the start although the crossing is half a unit away,
// and the point stays (0.5, 0) instead of snapping to the end.
TEST(CrossLinePointTest, FlagsTellWhereTheCrossingLies) {
    struct Case {
        std::string name;
        CFloatPoint a1, a2, b1, b2;
        uint32_t flags;
        CFloatPoint crossing;
    };
    const std::vector<Case> cases = {
        {"inside both", {0, 0}, {10, 0}, {5, -5}, {5, 5}, kCrossProper, {5, 0}},
        {"at the first's end",
         {0, 0},
         {10, 0},
         {10, -5},
         {10, 5},
         kCrossComputed | kCrossAtFirstEnd | kCrossInsideSecond,
         {10, 0}},
        {"at both starts",
         {0, 0},
         {10, 0},
         {0, 0},
         {0, 7},
         kCrossComputed | kCrossAtFirstStart | kCrossAtSecondStart,
         {0, 0}},
        {"at the second's end",
         {0, 0},
         {10, 0},
         {3, 5},
         {3, 0},
         kCrossComputed | kCrossInsideFirst | kCrossAtSecondEnd,
         {3, 0}},
        {"beyond both", {0, 0}, {1, 0}, {5, -1}, {5, -2}, kCrossComputed, {5, 0}},
        {"parameter within the tolerance of the start",
         {0, 0},
         {10000, 0},
         {0.5, 1},
         {0.5, -1},
         kCrossComputed | kCrossAtFirstStart | kCrossInsideSecond,
         {0.5, 0}},
    };
    for (const Case& c : cases) {
        CFloatPoint out(-99, -99);
        EXPECT_EQ(CrossLinePoint(c.a1, c.a2, c.b1, c.b2, out), c.flags) << c.name;
        EXPECT_TRUE(PointNear(out, c.crossing, kExact)) << c.name;
    }
}

// Collinear segments that overlap share a whole stretch, yet they are treated like any other
// parallel pair: the result is 0 and there is no point.
TEST(CrossLinePointTest, ParallelAndDegenerateInputGiveNothing) {
    struct Case {
        std::string name;
        CFloatPoint a1, a2, b1, b2;
    };
    const std::vector<Case> cases = {
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}},
        {"collinear and overlapping", {0, 0}, {10, 10}, {5, 5}, {20, 20}},
        {"zero-length first", {3, 3}, {3, 3}, {0, 0}, {10, 10}},
        {"zero-length second", {0, 0}, {10, 0}, {4, 4}, {4, 4}},
        {"not a number", {0, 0}, {NAN, 0}, {5, -5}, {5, 5}},
    };
    for (const Case& c : cases) {
        CFloatPoint out(-99, -99);
        EXPECT_EQ(CrossLinePoint(c.a1, c.a2, c.b1, c.b2, out), 0u) << c.name;
        // A tolerance of 0 demands the exact marker, which works because PointNear compares with
        // <=. A NaN written into out would fail here too.
        EXPECT_TRUE(PointNear(out, {-99, -99}, 0)) << c.name << ": out is left unchanged";
    }
}

TEST(CrossLinePointTest, ProperCrossingsLieOnBothSegments) {
    std::mt19937 random(1108);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    auto point = [&] { return CFloatPoint(coordinate(random), coordinate(random)); };
    int proper = 0;
    for (int i = 0; i < 2000; ++i) {
        CFloatPoint a1 = point(), a2 = point(), b1 = point(), b2 = point();
        CFloatPoint out;
        uint32_t flags = CrossLinePoint(a1, a2, b1, b2, out);
        // Stops the test, because without a crossing out holds nothing that the checks below could
        // measure.
        ASSERT_NE(flags, 0u) << "random segments are never parallel";
        // Measured against the infinite lines, since the crossing of two random segments often
        // lies beyond their ends.
        EXPECT_LT(DistanceToLine(out, a1, a2), kOnShape);
        EXPECT_LT(DistanceToLine(out, b1, b2), kOnShape);
        // A crossing counts as clear only if all four end points are more than 0.1 away from the
        // other segment's line. Closer than that, CrossLinePoint may rightly report an end flag
        // instead of kCrossProper.
        bool clearlyCrossing =
            SegmentsCrossProperly(a1, a2, b1, b2) &&
            std::min({DistanceToLine(a1, b1, b2), DistanceToLine(a2, b1, b2),
                      DistanceToLine(b1, a1, a2), DistanceToLine(b2, a1, a2)}) > 0.1;
        // All bits have to be present. Testing for any common bit would also accept crossings
        // beyond the segments, because those carry kCrossComputed as well.
        if ((flags & kCrossProper) == kCrossProper) {
            ++proper;
            EXPECT_LT(DistanceToSegment(out, a1, a2), kOnShape);
            EXPECT_LT(DistanceToSegment(out, b1, b2), kOnShape);
        } else {
            EXPECT_FALSE(clearlyCrossing) << "missed crossing " << i;
        }
    }
    // Guards against a run in which the branch for proper crossings is hardly ever entered and the
    // test passes without checking much.
    EXPECT_GT(proper, 100);
}

// The foot is taken on the infinite line, so (5, 2) over the segment (0, 0)-(1, 0) gives (5, 0).
// For the diagonal, p - a1 = (2, 0) and the direction (2, 2) give the parameter 4 / 8 = 0.5 and
// the foot (2, 2). Rows that find nothing list the marker as their foot, which demands that out
// stays untouched.
TEST(PerpPointTest, FootOfThePerpendicular) {
    struct Case {
        std::string name;
        CFloatPoint a1, a2, p;
        bool found;
        CFloatPoint foot;
    };
    const std::vector<Case> cases = {
        {"onto the x axis", {0, 0}, {10, 0}, {3, 4}, true, {3, 0}},
        {"onto a diagonal", {1, 1}, {3, 3}, {3, 1}, true, {2, 2}},
        {"beyond the segment", {0, 0}, {1, 0}, {5, 2}, true, {5, 0}},
        {"degenerate line", {0, 0}, {0, 0}, {3, 4}, false, {-99, -99}},
        {"line shorter than the tolerance allows", {0, 0}, {0.005, 0}, {3, 4}, false, {-99, -99}},
    };
    for (const Case& c : cases) {
        CFloatPoint out(-99, -99);
        EXPECT_EQ(PerpPoint(c.a1, c.a2, c.p, out), c.found) << c.name;
        EXPECT_TRUE(PointNear(out, c.foot, kExact)) << c.name;
        if (c.found) {
            // Checks the right angle itself, independently of the coordinates in the table.
            EXPECT_NEAR(DotProduct(c.p - out, c.a2 - c.a1), 0, kExact) << c.name;
        }
    }
}

// Beyond an end the distance is to that end: (13, 4) is 4 from the line through (0, 0) and (10,
// 0), but sqrt(9 + 16) = 5 from the segment. Coinciding ends are treated as a point.
TEST(DistanceToSegmentTest, NearestPointOfTheSegmentEndsIncluded) {
    struct Case {
        std::string name;
        CFloatPoint a, b, p;
        double distance;
    };
    const std::vector<Case> cases = {
        {"beside the segment", {0, 0}, {10, 0}, {3, 4}, 4},
        {"on the segment", {1, 1}, {3, 3}, {2, 2}, 0},
        {"beyond the end, not to the line", {0, 0}, {10, 0}, {13, 4}, 5},
        {"before the start", {0, 0}, {10, 0}, {-3, -4}, 5},
        {"ends coincide", {1, 1}, {1, 1}, {4, 5}, 5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DistanceToSegment(c.p, c.a, c.b), c.distance, kExact) << c.name;
        // Swapping the ends must not change the distance.
        EXPECT_NEAR(DistanceToSegment(c.p, c.b, c.a), c.distance, kExact) << c.name;
    }
}

// Records with kCrossInsideFirst are the points where the polyline meets the line.
std::vector<CFloatPoint> MeetingPoints(const std::vector<CPointFlag>& records) {
    std::vector<CFloatPoint> points;
    for (const CPointFlag& record : records) {
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a vector does not allow.
        EXPECT_TRUE(record.flags & kCrossComputed);
        if (record.flags & kCrossInsideFirst)
            points.push_back(record.point);
    }
    return points;
}

// A line through a corner meets the outline once there, not once for each of the two edges, and an
// apex that only touches the line gives no meeting. An open polyline that starts on the line does
// count as meeting it.
TEST(CrossPolylineLineTest, MeetingPointsOfKnownShapes) {
    struct Case {
        std::string name;
        std::vector<CFloatPoint> polyline;
        bool closed;
        CFloatPoint a, b;
        std::vector<CFloatPoint> meetings;
    };
    const std::vector<Case> cases = {
        {"line across a square", kSquare, true, {-5, 5}, {15, 5}, {{0, 5}, {10, 5}}},
        {"diagonal through two corners", kSquare, true, {-1, -1}, {11, 11}, {{0, 0}, {10, 10}}},
        {"apex touching the line", {{0, 0}, {10, 0}, {5, 5}}, true, {0, 5}, {10, 5}, {}},
        {"open polyline", {{0, 0}, {10, 0}, {10, 10}}, false, {5, -5}, {5, 5}, {{5, 0}}},
        {"open polyline starting on the line", {{5, 0}, {10, 5}}, false, {0, 0}, {10, 0}, {{5, 0}}},
        {"repeated points are passed over",
         {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}},
         true,
         {-5, 5},
         {15, 5},
         {{0, 5}, {10, 5}}},
        {"all points equal", {{3, 3}, {3, 3}, {3, 3}}, true, {0, 0}, {10, 10}, {}},
        {"one point", {{3, 3}}, false, {0, 0}, {10, 10}, {}},
    };
    for (const Case& c : cases) {
        // A record already in the list shows that the function appends, and that its return value
        // counts only what it added.
        std::vector<CPointFlag> records = {{{-1, -1}, 7}};
        int added = CrossPolylineLine(c.polyline, c.closed, c.a, c.b, records);
        EXPECT_EQ(added, static_cast<int>(records.size()) - 1) << c.name;
        EXPECT_EQ(records[0].flags, 7u) << c.name << ": earlier records stay";
        records.erase(records.begin());
        std::vector<CFloatPoint> meetings = MeetingPoints(records);
        // Has to stop on a mismatch, because the loop below indexes both lists. The points are
        // compared in the order they were recorded, so that order is part of what is tested.
        ASSERT_EQ(meetings.size(), c.meetings.size()) << c.name;
        for (size_t i = 0; i < meetings.size(); ++i)
            EXPECT_TRUE(PointNear(meetings[i], c.meetings[i], kExact)) << c.name;
    }
}

// The two points define an infinite line, so the square is met at x = 0 and x = 10 in both calls.
// Between (-5, 5) and (15, 5) both meetings carry the full kCrossProper; seen from (20, 5) and
// (30, 5) they lie outside the pair and lose the flag for the second shape.
TEST(CrossPolylineLineTest, SecondFlagMarksCrossingsBetweenTheLinePoints) {
    std::vector<CPointFlag> records;
    ASSERT_EQ(CrossPolylineLine(kSquare, true, {-5, 5}, {15, 5}, records), 2);
    EXPECT_EQ(records[0].flags, kCrossProper);
    EXPECT_EQ(records[1].flags, kCrossProper);

    records.clear();
    ASSERT_EQ(CrossPolylineLine(kSquare, true, {20, 5}, {30, 5}, records), 2);
    EXPECT_EQ(records[0].flags, kCrossComputed | kCrossInsideFirst);
    EXPECT_EQ(records[1].flags, kCrossComputed | kCrossInsideFirst);
}

// A line through an interior point of a convex polygon crosses its outline exactly twice. The
// polygons are regular with 3 to 12 corners, at random places, sizes and rotations.
TEST(CrossPolylineLineTest, ALineThroughAConvexPolygonMeetsItTwice) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 300; ++i) {
        int n = 3 + i % 10;
        CFloatPoint centre(200 * unit(random) - 100, 200 * unit(random) - 100);
        double radius = 1 + 50 * unit(random);
        double rotation = 2 * kPi * unit(random);
        std::vector<CFloatPoint> polygon(n);
        for (int k = 0; k < n; ++k)
            polygon[k].SetPolarAround(centre, radius, rotation + 2 * kPi * k / n);
        // Moves the point at most 0.2 of the radius away from the centre. The triangle has the
        // smallest inscribed circle, half the radius, so the point is well inside for each n.
        CFloatPoint through = centre + CFloatPoint(radius * 0.4 * (unit(random) - 0.5), 0);
        CFloatPoint direction;
        // Half a turn is enough to cover all directions of a line.
        direction.SetUnitVector(kPi * unit(random));
        CFloatPoint a = through - direction, b = through + direction;

        std::vector<CPointFlag> records;
        CrossPolylineLine(polygon, true, a, b, records);
        std::vector<CFloatPoint> meetings = MeetingPoints(records);
        ASSERT_EQ(meetings.size(), 2u) << "polygon " << i;
        for (const CFloatPoint& m : meetings) {
            EXPECT_LT(DistanceToPolyline(m, polygon, true), kOnShape) << "polygon " << i;
            EXPECT_LT(DistanceToLine(m, a, b), kOnShape) << "polygon " << i;
        }
    }
}

// A crossing at a vertex is reported once, and a mere touch not at all. A polyline that starts on
// the other outline gives nothing here, whereas CrossPolylineLine counts such a start. Opening the
// two squares loses (5, 10), because it lies on the closing edge of the shifted one, and keeps
// (10, 5).
TEST(CrossPolygonPointTest, CrossingsOfKnownShapes) {
    const std::vector<CFloatPoint> diagonal = {{-5, -5}, {15, 15}};
    const std::vector<CFloatPoint> triangle = {{0, 0}, {10, 0}, {5, 5}};
    const std::vector<CFloatPoint> shifted = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    struct Case {
        std::string name;
        std::vector<CFloatPoint> first;
        bool firstClosed;
        std::vector<CFloatPoint> second;
        bool secondClosed;
        std::vector<CFloatPoint> crossings;
    };
    const std::vector<Case> cases = {
        {"overlapping squares", kSquare, true, shifted, true, {{5, 10}, {10, 5}}},
        {"the same squares opened", kSquare, false, shifted, false, {{10, 5}}},
        {"through vertices of the first", kSquare, true, diagonal, false, {{0, 0}, {10, 10}}},
        {"through vertices of the second", diagonal, false, kSquare, true, {{0, 0}, {10, 10}}},
        {"apex touching a line", triangle, true, {{0, 5}, {10, 5}}, false, {}},
        {"line touching an apex", {{0, 5}, {10, 5}}, false, triangle, true, {}},
        {"repeated points are passed over",
         {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}},
         true,
         shifted,
         true,
         {{5, 10}, {10, 5}}},
        {"open first starting on the second", {{5, 0}, {5, 5}}, false, kSquare, true, {}},
        {"open second starting on the first", kSquare, true, {{5, 0}, {5, 5}}, false, {}},
        {"apart", kSquare, true, {{20, 20}, {30, 30}}, false, {}},
        {"all points equal", {{1, 1}, {1, 1}, {1, 1}}, true, kSquare, true, {}},
        {"one point", {{5, 5}}, false, kSquare, true, {}},
    };
    // Crossings are compared without regard to the order in which they are found. The lists in the
    // table therefore have to be written by ascending x, then y.
    auto byPosition = [](const CFloatPoint& p, const CFloatPoint& q) {
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    };
    for (const Case& c : cases) {
        std::vector<CPointFlag> records;
        int added = CrossPolygonPoint(c.first, c.firstClosed, c.second, c.secondClosed, records);
        ASSERT_EQ(added, static_cast<int>(c.crossings.size())) << c.name;
        std::vector<CFloatPoint> found;
        for (const CPointFlag& record : records) {
            // Holds for crossings through a vertex too, although the single segments meet at their
            // ends there.
            EXPECT_EQ(record.flags, kCrossProper) << c.name;
            found.push_back(record.point);
        }
        std::sort(found.begin(), found.end(), byPosition);
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_TRUE(PointNear(found[i], c.crossings[i], kExact)) << c.name;
    }
}

// The expected number comes from testing each pair of segments separately. That count would miss a
// crossing exactly through a vertex, which random coordinates make practically impossible.
TEST(CrossPolygonPointTest, RandomPolylinesCrossWhereTheirSegmentsDo) {
    std::mt19937 random(77);
    for (int i = 0; i < 500; ++i) {
        std::vector<CFloatPoint> first = RandomPolyline(random);
        std::vector<CFloatPoint> second = RandomPolyline(random);
        // The remainders by 2 and 3 run through all four combinations of open and closed.
        // Two-point lists stay open, as closing one would only retrace its segment.
        bool firstClosed = i % 2 == 0 && first.size() > 2;
        bool secondClosed = i % 3 == 0 && second.size() > 2;
        int expected = 0;
        for (const auto& [a1, a2] : Segments(first, firstClosed)) {
            for (const auto& [b1, b2] : Segments(second, secondClosed))
                expected += SegmentsCrossProperly(a1, a2, b1, b2);
        }
        std::vector<CPointFlag> records;
        ASSERT_EQ(CrossPolygonPoint(first, firstClosed, second, secondClosed, records), expected)
            << "pair " << i;
        for (const CPointFlag& record : records) {
            EXPECT_LT(DistanceToPolyline(record.point, first, firstClosed), kOnShape);
            EXPECT_LT(DistanceToPolyline(record.point, second, secondClosed), kOnShape);
        }
    }
}

// False does not imply clockwise: two points or collinear points, which enclose no area, give
// false as well. The L turns right at (2, 2) although it runs counter-clockwise, so a single
// corner cannot decide the answer.
TEST(IsPolygonLeftTest, CounterClockwiseIsLeft) {
    EXPECT_TRUE(IsPolygonLeft(kSquare));
    EXPECT_FALSE(IsPolygonLeft(Reversed(kSquare)));
    EXPECT_FALSE(IsPolygonLeft(std::vector<CFloatPoint>{{0, 0}, {10, 0}}));
    EXPECT_FALSE(IsPolygonLeft(std::vector<CFloatPoint>{{0, 0}, {5, 0}, {10, 0}}));
    const std::vector<CFloatPoint> lShape = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}};
    EXPECT_TRUE(IsPolygonLeft(lShape));
    EXPECT_FALSE(IsPolygonLeft(Reversed(lShape)));
}

// Each polygon is tried in both orientations with the same expected answer. A closing point that
// repeats the first adds an edge of length zero, which must not change the result, and (6, 6) lies
// within the bounding box of the L but in its notch.
TEST(PtInPolygonTest, KnownPolygonsInBothOrientations) {
    const std::vector<CFloatPoint> lShape = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}};
    const std::vector<CFloatPoint> closedSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // An edge nearly in line with a point 0.84 mm outside the polygon.
    const std::vector<CFloatPoint> sliver = {
        {7.26, 1.64}, {7.16, 5.57}, {1.98, 5.52}, {7.44, 1.02}};
    // A vertex that turns by a hair; the wedge between its edges' lines reaches far out.
    const std::vector<CFloatPoint> almostStraight = {
        {0, 0}, {100, 0}, {200, 0.0001}, {200, 100}, {0, 100}};
    struct Case {
        std::string name;
        std::vector<CFloatPoint> polygon;
        CFloatPoint point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"square, centre", kSquare, {5, 5}, true},
        {"square, right", kSquare, {15, 5}, false},
        {"square, below", kSquare, {5, -5}, false},
        {"square, diagonal beyond a corner", kSquare, {12, 12}, false},
        {"L, inside the foot", lShape, {8, 1}, true},
        {"L, inside the notch", lShape, {6, 6}, false},
        {"closing point repeated, below", closedSquare, {5, -5}, false},
        {"closing point repeated, left", closedSquare, {-5, 5}, false},
        {"closing point repeated, centre", closedSquare, {5, 5}, true},
        {"point near the line of an edge", sliver, {5.89, 6.41}, false},
        {"point nearer the line of an edge", sliver, {5.95, 6.16}, false},
        {"sliver, inside", sliver, {6.5, 4.5}, true},
        {"almost straight vertex, far beyond", almostStraight, {1e6, 5}, false},
        {"almost straight vertex, inside", almostStraight, {150, 50}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PtInPolygon(c.polygon, c.point), c.inside) << c.name;
        EXPECT_EQ(PtInPolygon(Reversed(c.polygon), c.point), c.inside) << c.name << ", reversed";
    }
}

// The tested point is the single vertex in one case and lies on the doubled line in others, and
// still counts as outside. Four points with only two distinct ones enclose nothing.
TEST(PtInPolygonTest, TooFewDistinctPointsEncloseNothing) {
    const std::vector<std::vector<CFloatPoint>> polygons = {
        {}, {{5, 5}}, {{0, 0}, {10, 10}}, {{0, 0}, {10, 10}, {10, 10}, {0, 0}}};
    for (const auto& polygon : polygons)
        EXPECT_FALSE(PtInPolygon(polygon, {5, 5})) << polygon.size() << " points";
}

TEST(PtInPolygonTest, AgreesWithRayCastingAwayFromTheBoundary) {
    std::mt19937 random(4711);
    // The polygons reach at most 50 from (100, 100), so this range yields points on both sides of
    // the outline.
    std::uniform_real_distribution<double> coordinate(40, 160);
    int insideCount = 0;
    for (int i = 0; i < 200; ++i) {
        std::vector<CFloatPoint> polygon = RandomStarPolygon(random);
        std::vector<CFloatPoint> reversed = Reversed(polygon);
        for (int k = 0; k < 50; ++k) {
            CFloatPoint p(coordinate(random), coordinate(random));
            // Within a thousandth of the outline rounding may decide either way, so the two
            // methods need not agree there.
            if (DistanceToPolyline(p, polygon, true) < 1e-3)
                continue;
            bool expected = ReferenceInside(polygon, p);
            insideCount += expected;
            ASSERT_EQ(PtInPolygon(polygon, p), expected) << "polygon " << i << " point " << k;
            ASSERT_EQ(PtInPolygon(reversed, p), expected) << "polygon " << i << " point " << k;
        }
    }
    // Makes sure that a fair share of the points was inside; an implementation answering false
    // throughout could otherwise meet little resistance.
    EXPECT_GT(insideCount, 1000);
}

// The matrix is given row after row. The 3 x 3 case expands to 6 * (-54) - 1 * 18 + 1 * 36 = -306.
// Order 0, or fewer than n * n numbers, gives 0.
TEST(DeterminantTest, ExpandsAlongTheFirstRow) {
    struct Case {
        std::string name;
        std::vector<double> matrix;
        int n;
        double determinant;
    };
    const std::vector<Case> cases = {
        {"1 x 1", {7}, 1, 7},
        {"2 x 2", {1, 2, 3, 4}, 2, -2},
        {"3 x 3", {6, 1, 1, 4, -2, 5, 2, 8, 7}, 3, -306},
        {"4 x 4 triangular", {2, 3, 1, 5, 0, 4, 2, 1, 0, 0, 3, 7, 0, 0, 0, 5}, 4, 120},
        {"4 x 4 with two rows swapped", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 4, -1},
        {"order 0", {1}, 0, 0},
        {"matrix smaller than the order", {1, 2, 3}, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Determinant(c.matrix, c.n), c.determinant, kExact) << c.name;
}

// The second argument is the exponent of the power of ten to round to. Halves go towards positive
// infinity, not away from zero: 1250 is 12.5 hundreds and becomes 1300, while -1250 becomes -1200.
// Exponents far outside the range of a double must still give a defined result.
TEST(RoundToPowerOfTenTest, HalvesGoUp) {
    struct Case {
        std::string name;
        double x;
        int n;
        double rounded;
    };
    const std::vector<Case> cases = {
        {"hundreds", 1234.5, 2, 1200},
        {"hundredths", 0.125, -2, 0.13},
        {"half up", 1250, 2, 1300},
        {"negative half up", -1250, 2, -1200},
        {"units", 2.5, 0, 3},
        {"negative units", -2.5, 0, -2},
        {"far above the value", 5e300, INT_MAX, 0},
        {"far below the value", 0, INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToPowerOfTen(c.x, c.n), c.rounded, kExact) << c.name;
    // Checked by equality, because the difference of two infinities is not a number and fits no
    // tolerance.
    EXPECT_EQ(RoundToPowerOfTen(1e-300, INT_MIN), INFINITY);
}

} // namespace
