/*
 * Checks where pairs of lines, circles, ellipses, arcs, polygons and splines cross, and which
 * flags each crossing carries. Small builders make the shapes, Crossings runs GetCrossPoint on a
 * pair and copies the result into a vector, and ExpectRecords compares that vector with expected
 * records. The table from CrossCases feeds two tests, one with the shapes as listed and one with
 * them exchanged, so a new row is run both ways unless it opts out. Another test needs no expected
 * points: it takes ten shapes in every ordered pair and lets LiesOn measure each crossing against
 * both shapes. The last test bypasses GetCrossPoint and calls the polyline functions directly with
 * degenerate input.
 */
#include "shapes/ShapeCrossings.h"

#include "core/Arrays.h"
#include "core/CrossPoint.h"
#include "core/tests/GeometryCheck.h"
#include "core/tests/TestShapes.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/SplineShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<CFloatPoint>;
using Records = std::vector<CPointFlag>;

// sqrt(75): where circles of radius 10 whose centres lie 10 apart cross, and where a line 5
// from a circle's centre meets it.
constexpr double kRoot75 = 8.660254037844386;
// sqrt(20): where the ellipse of semi-axes 10 and 5 crosses itself turned a quarter turn.
constexpr double kRoot20 = 4.47213595499958;
constexpr double kPointTolerance = 1e-9;
// Crossings of two ellipses are found on polylines and refined onto the curves.
constexpr double kOnShapeTolerance = 1e-6;

constexpr uint32_t kComputed = kCrossComputed;
constexpr uint32_t kProper = kCrossProper;
// The point lies on the first shape itself but only on the extension of the second, such as the
// rest of an arc's full circle. kOnSecond is the mirror case.
constexpr uint32_t kOnFirst = kCrossComputed | kCrossInsideFirst;
constexpr uint32_t kOnSecond = kCrossComputed | kCrossInsideSecond;
// Every bit a record may carry. EveryCrossingLiesOnBothShapes fails on a bit outside this mask, so
// a new flag has to be added here too.
constexpr uint32_t kAllCrossFlags = kCrossComputed | 0x3F;

CObjectPtr<CCadShape> Line(const CFloatPoint& start, const CFloatPoint& end) {
    auto* line = new CLineShape;
    line->SetPoint(0, start);
    line->SetPoint(1, end);
    return CObjectPtr<CCadShape>(line);
}

// The defaults give a plain circle. Flatness scales the second semi-axis, so radius 10 with
// flatness 0.5 has semi-axes 10 and 5, and the angle turns the whole shape in degrees.
CObjectPtr<CCadShape> Ellipse(const CFloatPoint& centre, double radius, double flatness = 1,
                              double angle = 0) {
    auto* circle = new CCircleShape;
    circle->SetCenterPoint(centre);
    circle->SetRadius(radius);
    circle->SetFlatness(flatness);
    circle->SetAngle(angle);
    return CObjectPtr<CCadShape>(circle);
}

// Start and end are degrees in the arc's own frame, before the turn by angle: 0 to 90 turned by 90
// covers 90 to 180 in the drawing. An end below the start runs through 0, so 270 to 45 covers 135
// degrees.
CObjectPtr<CCadShape> Arc(const CFloatPoint& centre, double radius, double start, double end,
                          double flatness = 1, double angle = 0) {
    auto* arc = new CCircleArcShape;
    arc->SetCenterPoint(centre);
    arc->SetRadius(radius);
    arc->SetFlatness(flatness);
    arc->SetAngle(angle);
    arc->SetStartAngle(start);
    arc->SetEndAngle(end);
    return CObjectPtr<CCadShape>(arc);
}

enum class Loop { Open, Closed };

// Serves any shape class that has AddVertex and SetLoop and can be held as a CCadShape.
template <class Shape>
CObjectPtr<CCadShape> VertexShape(const Points& vertices, Loop loop) {
    auto* shape = new Shape;
    for (const CFloatPoint& vertex : vertices)
        shape->AddVertex(vertex);
    shape->SetLoop(loop == Loop::Closed ? 1 : 0);
    return CObjectPtr<CCadShape>(shape);
}

CObjectPtr<CCadShape> Polygon(const Points& vertices, Loop loop) {
    return VertexShape<CPolygonShape>(vertices, loop);
}

CObjectPtr<CCadShape> Spline(const Points& vertices, Loop loop) {
    return VertexShape<CSplineShape>(vertices, loop);
}

// The crossings GetCrossPoint appends to an empty array; its answer must be their number.
Records Crossings(const CObjectPtr<CCadShape>& a, const CObjectPtr<CCadShape>& b) {
    CPointFlagArray array;
    const int answered = GetCrossPoint(a.Get(), b.Get(), array);
    // A function that returns a value can't use the ASSERT macros of GoogleTest, so a wrong count
    // is reported here and the records are still copied by the array's own count.
    EXPECT_EQ(answered, array.GetCount());
    Records records(static_cast<size_t>(array.GetCount()));
    for (int i = 0; i < array.GetCount(); ++i)
        array.GetAt(i, records[static_cast<size_t>(i)]);
    return records;
}

// Takes the records by value, so the caller's expected list keeps its flags. The points and their
// order stay as they are.
Records WithSwappedFlags(Records records) {
    for (CPointFlag& record : records)
        record.flags = SwapCrossFlags(record.flags);
    return records;
}

// InOrder makes the sequence of the records part of what is tested. AnyOrder only asks that the
// same records are there.
enum class Match { InOrder, AnyOrder };

void ExpectRecords(const Records& actual, const Records& expected, Match match, double tolerance) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on with its next case.
    ASSERT_EQ(actual.size(), expected.size());
    // Marks actual records already claimed, so one record can't satisfy two equal expectations.
    // Circles touching from inside expect (10, 0) twice; with the marks, two separate records have
    // to be there. As the sizes are equal, no actual record is left over when every expectation
    // has found one.
    std::vector<bool> used(actual.size(), false);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("expected record " + std::to_string(i));
        if (match == Match::InOrder) {
            EXPECT_TRUE(PointNear(actual[i].point, expected[i].point, tolerance));
            EXPECT_EQ(actual[i].flags, expected[i].flags) << std::hex;
            continue;
        }
        bool found = false;
        for (size_t j = 0; j < actual.size() && !found; ++j) {
            found = !used[j] && actual[j].flags == expected[i].flags &&
                    PointNear(actual[j].point, expected[i].point, tolerance);
            // Keeps earlier claims and adds the one just made. The loop ends as soon as found is
            // true, so one pass claims at most one record.
            used[j] = used[j] || found;
        }
        EXPECT_TRUE(found) << "(" << expected[i].point.x << ", " << expected[i].point.y
                           << ") flags " << std::hex << expected[i].flags;
    }
}

// Rows fill these fields by position, so their order matters. A row may stop after expected and
// take the defaults, but one that sets sameWhenSwapped must spell out match and tolerance first.
struct CrossCase {
    std::string name;
    CObjectPtr<CCadShape> first;
    CObjectPtr<CCadShape> second;
    Records expected;
    Match match = Match::InOrder;
    double tolerance = kPointTolerance;
    // Two arcs that are not both circular are crossed along the first arc only, so
    // exchanging them finds other points.
    bool sameWhenSwapped = true;
};

// Builds the shapes anew on each call, so the two tests that walk the table don't share them.
std::vector<CrossCase> CrossCases() {
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The long edges lie 5 from the centre of a circle of radius 10 and cut it at x = ±sqrt(75),
    // while the short ones at x = ±20 miss it. That gives four crossings, listed edge by edge,
    // with the one farther along each edge first.
    const Points band = {{-20, -5}, {20, -5}, {20, 5}, {-20, 5}};
    // The middle vertex lies exactly on the circle of radius 10, where both edges meet it, yet one
    // record is expected. Since the polyline stops at (0, 0), the far crossing at (10, 0) is not
    // expected, unlike for a single line, whose extension counts.
    const Points throughVertex = {{-20, 0}, {-10, 0}, {0, 0}};
    // Adds an edge of no length right at the crossing, which must neither lose the record nor
    // double it.
    const Points repeatedVertex = {{-20, 0}, {-10, 0}, {-10, 0}, {0, 0}};
    // Rounding takes the touching point a hair outside the first circle.
    const double insideGap = 5.8 - 3.1;
    // Touching is pinned for each kind of pair: a line touching a circle gives one record, a line
    // touching an arc none, circles touching from outside none, and circles touching from inside
    // the same point twice. Points on extensions are kept with fewer flags: the lines y = 0 and x
    // = 5 meet at (5, 0), beyond both segments, so only kComputed is expected. For the arc from
    // 270 to 45, (5, -8.66) lies at 300 degrees and is inside, while (5, 8.66) lies at 60 and is
    // not.
    return {
        {"lines crossing inside both",
         Line({0, 0}, {10, 0}),
         Line({5, -5}, {5, 5}),
         {{{5, 0}, kProper}}},
        {"lines crossing beyond both",
         Line({0, 0}, {1, 0}),
         Line({5, 1}, {5, 2}),
         {{{5, 0}, kComputed}}},
        {"line ending on a line",
         Line({0, 0}, {10, 0}),
         Line({10, -5}, {10, 5}),
         {{{10, 0}, kComputed | kCrossAtFirstEnd | kCrossInsideSecond}}},
        {"parallel lines", Line({0, 0}, {10, 0}), Line({0, 1}, {10, 1}), {}},

        {"line through a circle",
         Line({-20, 0}, {20, 0}),
         Ellipse({0, 0}, 10),
         {{{10, 0}, kProper}, {{-10, 0}, kProper}}},
        {"line ending inside a circle",
         Line({0, 0}, {5, 0}),
         Ellipse({0, 0}, 10),
         {{{10, 0}, kOnSecond}, {{-10, 0}, kOnSecond}}},
        {"line touching a circle",
         Line({-20, 10}, {20, 10}),
         Ellipse({0, 0}, 10),
         {{{0, 10}, kProper}}},
        {"short line on a circle",
         Line({9.998, 0}, {10.003, 0}),
         Ellipse({0, 0}, 10),
         {{{-10, 0}, kOnSecond}, {{10, 0}, kProper}}},
        {"line through a turned ellipse",
         Line({-20, 2}, {20, 2}),
         Ellipse({1, 2}, 10, 0.5, 90),
         {{{6, 2}, kProper}, {{-4, 2}, kProper}}},
        {"line and an ellipse flattened to nothing",
         Line({-20, 0}, {20, 0}),
         Ellipse({0, 0}, 10, 0),
         {}},

        {"line through an arc",
         Line({5, -20}, {5, 20}),
         Arc({0, 0}, 10, 0, 90),
         {{{5, kRoot75}, kProper}, {{5, -kRoot75}, kOnFirst}}},
        {"line ending before an arc",
         Line({5, -20}, {5, 0}),
         Arc({0, 0}, 10, 0, 90),
         {{{5, kRoot75}, kOnSecond}, {{5, -kRoot75}, kOnFirst}}},
        {"arc running through 0 degrees",
         Line({5, -20}, {5, 20}),
         Arc({0, 0}, 10, 270, 45),
         {{{5, kRoot75}, kOnFirst}, {{5, -kRoot75}, kProper}}},
        {"line through a turned arc",
         Line({-5, -20}, {-5, 20}),
         Arc({0, 0}, 10, 0, 90, 1, 90),
         {{{-5, kRoot75}, kProper}, {{-5, -kRoot75}, kOnFirst}}},
        {"line touching an arc", Line({-20, 10}, {20, 10}), Arc({0, 0}, 10, 0, 180), {}},

        {"line into a polygon",
         Line({-5, 5}, {5, 5}),
         Polygon(square, Loop::Closed),
         {{{0, 5}, kProper}, {{10, 5}, kOnSecond}}},

        {"overlapping squares",
         Polygon(square, Loop::Closed),
         Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, Loop::Closed),
         {{{5, 10}, kProper}, {{10, 5}, kProper}}},
        {"polygon across a circle",
         Polygon(band, Loop::Closed),
         Ellipse({0, 0}, 10),
         {{{kRoot75, -5}, kProper},
          {{-kRoot75, -5}, kProper},
          {{-kRoot75, 5}, kProper},
          {{kRoot75, 5}, kProper}}},
        {"polyline through a circle at a vertex",
         Polygon(throughVertex, Loop::Open),
         Ellipse({0, 0}, 10),
         {{{-10, 0}, kProper}}},
        {"polyline turning back at a circle",
         Polygon({{-15, 5}, {-10, 0}, {-15, -5}}, Loop::Open),
         Ellipse({0, 0}, 10),
         {}},
        {"polygon across an arc",
         Polygon(band, Loop::Closed),
         Arc({0, 0}, 10, 0, 180),
         {{{kRoot75, -5}, kOnFirst},
          {{-kRoot75, -5}, kOnFirst},
          {{-kRoot75, 5}, kProper},
          {{kRoot75, 5}, kProper}}},
        {"polyline through an arc at a repeated vertex",
         Polygon(repeatedVertex, Loop::Open),
         Arc({0, 0}, 10, 90, 270),
         {{{-10, 0}, kProper}}},
        {"polygon across a spline",
         Polygon(square, Loop::Closed),
         Spline({{5, -10}, {5, 20}}, Loop::Open),
         {{{5, 0}, kProper}, {{5, 10}, kProper}}},

        {"crossing splines",
         Spline({{-10, 0}, {10, 0}}, Loop::Open),
         Spline({{3, -10}, {3, 10}}, Loop::Open),
         {{{3, 0}, kProper}}},
        {"spline across a circle",
         Spline({{-21, 0}, {21, 0}}, Loop::Open),
         Ellipse({0, 0}, 10),
         {{{-10, 0}, kProper}, {{10, 0}, kProper}}},
        {"spline across an arc",
         Spline({{-21, 5}, {21, 5}}, Loop::Open),
         Arc({0, 0}, 10, 0, 90),
         {{{-kRoot75, 5}, kOnFirst}, {{kRoot75, 5}, kProper}}},

        {"crossing circles",
         Ellipse({0, 0}, 10),
         Ellipse({10, 0}, 10),
         {{{5, kRoot75}, kProper}, {{5, -kRoot75}, kProper}}},
        {"equal circles at one centre", Ellipse({0, 0}, 10), Ellipse({0, 0}, 10), {}},
        {"circles touching from outside", Ellipse({0, 0}, 10), Ellipse({20, 0}, 10), {}},
        {"circles touching from inside",
         Ellipse({0, 0}, 10),
         Ellipse({5, 0}, 5),
         {{{10, 0}, kProper}, {{10, 0}, kProper}}},
        {"circles touching from inside, rounded",
         Ellipse({-0.5, 0}, 5.8),
         Ellipse({-0.5 + insideGap, 0}, 3.1),
         {{{5.3, 0}, kProper}, {{5.3, 0}, kProper}}},
        {"circle across an arc",
         Ellipse({0, 0}, 10),
         Arc({10, 0}, 10, 90, 180),
         {{{5, kRoot75}, kProper}, {{5, -kRoot75}, kOnFirst}}},
        {"circle across a turned arc",
         Ellipse({0, 0}, 10),
         Arc({10, 0}, 10, 0, 90, 1, 90),
         {{{5, kRoot75}, kProper}, {{5, -kRoot75}, kOnFirst}}},
        {"crossing arcs",
         Arc({0, 0}, 10, 0, 90),
         Arc({10, 0}, 10, 90, 180),
         {{{5, kRoot75}, kProper}, {{5, -kRoot75}, kComputed}}},

        {"crossing ellipses",
         Ellipse({0, 0}, 10, 0.5),
         Ellipse({0, 0}, 10, 0.5, 90),
         {{{kRoot20, kRoot20}, kProper},
          {{-kRoot20, kRoot20}, kProper},
          {{-kRoot20, -kRoot20}, kProper},
          {{kRoot20, -kRoot20}, kProper}},
         Match::AnyOrder,
         kOnShapeTolerance},
        {"ellipse across an elliptic arc",
         Ellipse({0, 0}, 10, 0.5),
         Arc({0, 0}, 10, 0, 180, 0.5, 90),
         {{{kRoot20, kRoot20}, kOnFirst},
          {{-kRoot20, kRoot20}, kProper},
          {{-kRoot20, -kRoot20}, kProper},
          {{kRoot20, -kRoot20}, kOnFirst}},
         Match::AnyOrder,
         kOnShapeTolerance},
        {"crossing elliptic arcs",
         Arc({0, 0}, 10, 0, 180, 0.5),
         Arc({0, 0}, 10, 0, 180, 0.5, 90),
         {{{kRoot20, kRoot20}, kOnFirst}, {{-kRoot20, kRoot20}, kProper}},
         Match::AnyOrder,
         kOnShapeTolerance,
         false},
    };
}

TEST(ShapeCrossingsTest, PairsGiveTheirCrossingsInOrder) {
    for (const CrossCase& c : CrossCases()) {
        SCOPED_TRACE(c.name);
        ExpectRecords(Crossings(c.first, c.second), c.expected, c.match, c.tolerance);
    }
}

// The type names are compared as text, because one side is a std::string; comparing two C strings
// would compare their addresses.
TEST(ShapeCrossingsTest, ExchangingTheShapesExchangesTheFlagGroups) {
    for (const CrossCase& c : CrossCases()) {
        // In the row left out, the first arc is the upper half of its ellipse and the second the
        // left half of the turned one. Walking along the second instead would find the two
        // crossings on the left, not the two on top.
        if (!c.sameWhenSwapped)
            continue;
        SCOPED_TRACE(c.name);
        // A pair of two types runs the same function on the same shapes; a pair of one type
        // crosses them the other way round, which may find the points in another order.
        const bool oneType = std::string(c.first->GetTypeName()) == c.second->GetTypeName();
        ExpectRecords(Crossings(c.second, c.first), WithSwappedFlags(c.expected),
                      oneType ? Match::AnyOrder : c.match, c.tolerance);
    }
}

// A box that answers a registered type name without being that class.
class CImpostorLine : public CTestBoxShape {
public:
    const char* GetTypeName() const override { return "LINE"; }
};

// An empty answer must come from the types, not from the positions: the line y = 0 runs through
// the box, and the line and the circle would cross. The impostor shows that a matching type name
// is not enough; treating it as a CLineShape on the strength of its name would read a box as a
// line. Crossings also checks that the returned count is 0 here.
TEST(ShapeCrossingsTest, PairsWithoutAFunctionGiveNothing) {
    const CObjectPtr<CCadShape> line = Line({-20, 0}, {20, 0});
    const CObjectPtr<CCadShape> circle = Ellipse({0, 0}, 10);
    const CObjectPtr<CCadShape> box(new CTestBoxShape({-5, -5}, {5, 5}));
    const CObjectPtr<CCadShape> impostor(new CImpostorLine);

    EXPECT_TRUE(Crossings(box, line).empty());
    EXPECT_TRUE(Crossings(line, box).empty());
    EXPECT_TRUE(Crossings(box, box).empty());
    EXPECT_TRUE(Crossings(impostor, circle).empty());
    EXPECT_TRUE(Crossings(circle, impostor).empty());
}

// Where a record says a point lies on a shape, it does: on the segment of a line (on its
// extension otherwise), on the outline of a circle or ellipse, within the range of an arc, on
// the outline of a polygon or spline (elsewhere such a record may lie on a segment's
// extension).
::testing::AssertionResult LiesOn(CCadShape& shape, const CFloatPoint& point, bool inside) {
    // Staying at 0 means success. That is how a polygon or spline record without its inside flag
    // passes unmeasured.
    double distance = 0;
    if (auto* line = dynamic_cast<CLineShape*>(&shape)) {
        CFloatPoint start, end, foot;
        line->GetHandlePoint(nullptr, 0, start);
        line->GetHandlePoint(nullptr, 1, end);
        // Without the inside flag the point is measured against the endless line through both
        // ends. If PerpPoint finds no foot, the point passes.
        distance = inside ? DistanceToSegment(point, start, end)
                          : (PerpPoint(start, end, point, foot) ? (point - foot).Length() : 0);
    } else if (auto* polygon = dynamic_cast<CPolygonShape*>(&shape)) {
        distance =
            inside ? DistanceToPolyline(point, polygon->GetVertices(), polygon->IsClosed()) : 0;
    } else if (auto* spline = dynamic_cast<CSplineShape*>(&shape)) {
        // Measures against the curve's polyline, not the vertices the spline was built from, which
        // the curve need not follow.
        distance = inside ? DistanceToPolyline(point, spline->GetCurve(), spline->IsClosed()) : 0;
    } else {
        // What remains has to be a circle or an arc, because arc is dereferenced whenever circle
        // is null. A new kind of shape needs its own branch above.
        const auto* circle = dynamic_cast<CCircleShape*>(&shape);
        const auto* arc = dynamic_cast<CCircleArcShape*>(&shape);
        const EllipseRecord ellipse = circle ? circle->GetEllipse() : arc->GetArc().ellipse;
        // Moves the centre to the origin and undoes the turn; dividing by the semi-axes then maps
        // the outline onto the unit circle. For centre (1, 2), radius 10, flatness 0.5 and angle
        // 90, the point (6, 2) becomes (5, 0), then (0, -5), then (0, -1), whose length of 1 puts
        // it on the outline. Radius and flatness must not be zero.
        const CFloatPoint own = (point - ellipse.centre).GetRotated(-DegToRad(ellipse.angle));
        const CFloatPoint unit(own.x / ellipse.radius, own.y / (ellipse.radius * ellipse.flatness));
        // Along the ray from the centre: no nearer to the outline than this.
        distance = std::abs(1 - 1 / unit.Length()) * own.Length();
        // A full circle has no extension, so each of its crossings must carry the inside flag.
        if (circle && !inside)
            return ::testing::AssertionFailure() << "a point of a circle outside it";
        if (arc && inside) {
            // The angle is taken after scaling to the unit circle, so on a flattened arc it is the
            // ellipse parameter and not the direction seen in the drawing.
            double parameter = NormalizeAngle(RadToDeg(unit.GetAngle()));
            const double start = NormalizeAngle(arc->GetStartAngle());
            double end = NormalizeAngle(arc->GetEndAngle());
            // Lifts the end, and below it the point, past 360 when they come before the start. For
            // the arc from 200 to 100 the end becomes 460: a point at 30 becomes 390 and is
            // inside, one at 150 becomes 510 and is outside.
            end += end < start ? 360 : 0;
            parameter += parameter < start ? 360 : 0;
            // Both comparisons are strict, so a point exactly at an end of the arc does not count
            // as inside.
            if (!(start < parameter && parameter < end))
                return ::testing::AssertionFailure()
                       << "parameter " << parameter << " outside the arc's " << start << " to "
                       << end;
        }
    }
    if (distance <= kOnShapeTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << distance << " away from the " << shape.GetTypeName();
}

TEST(ShapeCrossingsTest, EveryCrossingLiesOnBothShapes) {
    // Two of each kind, so that each kind also meets its own. A shape added here must properly
    // cross all the others, or the count at the end of the loop fails.
    const std::vector<CObjectPtr<CCadShape>> shapes = {
        Line({-30, -3}, {30, 7}),
        Line({-4, -30}, {3, 12}),
        Ellipse({1, 1}, 14),
        Ellipse({-2, 3}, 14, 0.4, 30),
        Arc({4, -1}, 12, 200, 100),
        Arc({0, 2}, 16, 10, 250, 0.6, -40),
        Polygon({{-15, -10}, {18, -6}, {3, 16}}, Loop::Closed),
        Polygon({{-20, 8}, {-5, -14}, {6, 12}, {20, -9}}, Loop::Open),
        Spline({{-14, 0}, {0, 14}, {14, 0}, {0, -14}}, Loop::Closed),
        Spline({{-18, -12}, {-6, 10}, {6, -10}, {18, 12}}, Loop::Open),
    };
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = 0; j < shapes.size(); ++j) {
            // A shape coincides with itself all along, so there are no separate crossings to
            // demand.
            if (i == j)
                continue;
            SCOPED_TRACE("shapes " + std::to_string(i) + " and " + std::to_string(j));
            int proper = 0;
            for (const CPointFlag& record : Crossings(shapes[i], shapes[j])) {
                // A failed ASSERT here ends the whole test, not just this pair.
                ASSERT_EQ(record.flags & ~kAllCrossFlags, 0u) << std::hex << record.flags;
                ASSERT_NE(record.flags & kCrossComputed, 0u);
                EXPECT_TRUE(LiesOn(*shapes[i], record.point, record.flags & kCrossInsideFirst));
                EXPECT_TRUE(LiesOn(*shapes[j], record.point, record.flags & kCrossInsideSecond));
                // Compares with the whole mask, since a record with only some of its bits is not a
                // proper crossing.
                proper += (record.flags & kCrossProper) == kCrossProper ? 1 : 0;
            }
            // The shapes are laid out so that every two of them cross.
            EXPECT_GT(proper, 0);
        }
}

// Segments short against the radius: their equation of the crossing must not be taken for a
// linear one.
TEST(ShapeCrossingsTest, FinePolylinesCrossCurvesOnce) {
    Points fine;
    // The 601 points run from -150.3 to 149.7 in steps of 0.5, a 200th of the radius. The odd
    // start keeps vertices off the crossings: x = -100 falls between -100.3 and -99.8, and x = 100
    // between 99.7 and 100.2.
    for (int i = 0; i <= 600; ++i)
        fine.push_back({-150.3 + 0.5 * i, 0});
    const CObjectPtr<CCadShape> polyline = Polygon(fine, Loop::Open);

    ExpectRecords(Crossings(polyline, Ellipse({0, 0}, 100)),
                  {{{-100, 0}, kProper}, {{100, 0}, kProper}}, Match::InOrder, kPointTolerance);
    // The arc is the left half of the circle, so (100, 0) lies only on its extension and carries
    // kOnFirst.
    ExpectRecords(Crossings(polyline, Arc({0, 0}, 100, 90, 270)),
                  {{{-100, 0}, kProper}, {{100, 0}, kOnFirst}}, Match::InOrder, kPointTolerance);
}

TEST(ShapeCrossingsTest, DegenerateInputGivesNothing) {
    const Points twoPoints = {{-20, 0}, {20, 0}};
    const EllipseRecord circle{{0, 0}, 10, 1, 0};
    // A flatness of 0 leaves no second semi-axis, and the record below has no radius at all.
    // Either would make a division by the semi-axes impossible.
    const EllipseRecord flat{{0, 0}, 10, 0, 0};
    const EllipseRecord point{{0, 0}, 0, 1, 0};
    std::vector<CPointFlag> out;

    // A single vertex makes no segment, so there is nothing to cross.
    EXPECT_EQ(CrossPolylineEllipse(std::span(twoPoints).first(1), false, circle, out), 0);
    EXPECT_EQ(CrossPolylineEllipse(twoPoints, false, flat, out), 0);
    EXPECT_EQ(CrossPolylineEllipse(twoPoints, false, point, out), 0);
    EXPECT_EQ(CrossPolylineArc(std::span(twoPoints).first(1), false, circle, 0, 90, out), 0);
    EXPECT_TRUE(out.empty());

    // The same polyline with a sound circle gives the crossings at x = ±10, which shows that the
    // zeros above came from the degenerate arguments.
    EXPECT_EQ(CrossPolylineEllipse(twoPoints, false, circle, out), 2);
    EXPECT_EQ(out.size(), 2u);
}

} // namespace
