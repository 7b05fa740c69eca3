/*
 * Checks the geometry of points and rectangles: angles, rotation, polar coordinates, normalising,
 * containment, intersection, union and scaling. A rectangle is written as left, top, right, bottom
 * with y pointing up, so a normalised one has its top above its bottom in value. Point equality
 * and containment allow a small tolerance, while the null and empty tests are exact. Results are
 * mostly compared through PointNear and RectNear, with a tolerance of 0 where no rounding is
 * accepted.
 */
#include "core/FloatPoint.h"

#include "core/tests/GeometryCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kExact = 1e-12;

// Tests the checkers themselves, since the other tests rely on them. NaN matters most: it compares
// false with everything, so a check that merely looked for too large a difference would let it
// pass.
TEST(GeometryCheckTest, RejectsWrongAndNonFiniteValues) {
    EXPECT_TRUE(PointNear({1, 2}, {1, 2.0000005}, 1e-6));
    EXPECT_FALSE(PointNear({1, 2}, {1, 2.00001}, 1e-6));
    EXPECT_FALSE(PointNear({NAN, 2}, {1, 2}, 1e-6));
    EXPECT_FALSE(RectNear({0, 1, 1, 0}, {0, 1, 1, 0.1}, 1e-6));
}

TEST(FloatPointTest, GetAngleCoversTheFullTurn) {
    struct Case {
        std::string name;
        CFloatPoint vector;
        double angle;
    };
    // Angles run anticlockwise from east and are never negative, so south-east is 7/4 pi and not
    // -1/4 pi. The tiny vector still has a direction, although squaring 1e-300 underflows to zero.
    const std::vector<Case> cases = {
        {"east", {1, 0}, 0},
        {"north", {0, 1}, kPi / 2},
        {"west", {-1, 0}, kPi},
        {"south", {0, -1}, 3 * kPi / 2},
        {"south-east", {2, -2}, 7 * kPi / 4},
        {"zero vector", {0, 0}, 0},
        {"tiny vector", {1e-300, 1e-300}, kPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.vector.GetAngle(), c.angle, kExact) << c.name;
}

TEST(FloatPointTest, RotationsPlaceKnownPoints) {
    CFloatPoint p(1, 0);
    p.Rotate(kPi / 2);
    EXPECT_TRUE(PointNear(p, {0, 1}, kExact));

    CFloatPoint q(2, 1);
    // Seen from the centre (1, 1) the point is at (1, 0); a quarter turn makes that (0, 1), which
    // lands on (1, 2).
    q.RotateAround({1, 1}, kPi / 2);
    EXPECT_TRUE(PointNear(q, {1, 2}, kExact));

    const CFloatPoint original(3, 4);
    EXPECT_TRUE(PointNear(original.GetRotated(kPi), {-3, -4}, kExact));
    EXPECT_TRUE(PointNear(original, {3, 4}, 0)) << "GetRotated leaves the point alone";

    CFloatPoint turned = original;
    // Maps (x, y) to (-y, x) without trigonometry, so the result is compared exactly.
    turned.Perpendicular();
    EXPECT_TRUE(PointNear(turned, {-4, 3}, 0));
}

TEST(FloatPointTest, RotatingThereAndBackReturnsTheStart) {
    const std::vector<CFloatPoint> points = {{0, 0}, {3, -4}, {-1250.5, 873.25}, {1e-6, 2e-6}};
    const std::vector<CFloatPoint> centres = {{0, 0}, {10, -20}, {-500, 300}};
    const std::vector<double> angles = {0.3, kPi / 2, -2.5, 7 * kPi};
    for (const CFloatPoint& start : points) {
        for (const CFloatPoint& centre : centres) {
            for (double angle : angles) {
                CFloatPoint p = start;
                p.RotateAround(centre, angle);
                // Checked halfway, because turning back could undo a distortion and hide it.
                EXPECT_NEAR((p - centre).Length(), (start - centre).Length(), 1e-9);
                p.RotateAround(centre, -angle);
                EXPECT_TRUE(PointNear(p, start, 1e-9)) << "angle " << angle;
            }
        }
    }
}

TEST(FloatPointTest, PolarSettersAndGetAngleAgree) {
    CFloatPoint p;
    // A 3-4-5 triangle: length 5 at this angle is the offset (3, 4), added to (1, 2).
    p.SetPolarAround({1, 2}, 5, std::atan2(4.0, 3.0));
    EXPECT_TRUE(PointNear(p, {4, 6}, kExact));
    p.SetPolar(2, kPi / 2);
    EXPECT_TRUE(PointNear(p, {0, 2}, kExact));
    // Stays below a full turn, since GetAngle reports a full turn as 0 again.
    for (double angle = 0; angle < 2 * kPi; angle += 0.37) {
        p.SetUnitVector(angle);
        EXPECT_NEAR(p.Length(), 1, kExact);
        EXPECT_NEAR(p.GetAngle(), angle, 1e-9);
    }
}

TEST(FloatPointTest, NormalizeRefusesLengthsWithinTheTolerance) {
    CFloatPoint p(3, 4);
    EXPECT_TRUE(p.Normalize());
    EXPECT_TRUE(PointNear(p, {0.6, 0.8}, kExact));

    CFloatPoint tiny(0.00005, 0);
    // The length 0.00005 is too short to give a direction, so the call returns false and leaves
    // the point as it was.
    EXPECT_FALSE(tiny.Normalize());
    EXPECT_TRUE(PointNear(tiny, {0.00005, 0}, 0));
}

TEST(FloatPointTest, EqualityIsTolerant) {
    // Both coordinates are off by 0.00009, a distance of about 0.000127, and the points still
    // count as equal.
    EXPECT_TRUE((CFloatPoint(1, 1) == CFloatPoint(1.00009, 0.99991)));
    EXPECT_FALSE((CFloatPoint(1, 1) == CFloatPoint(1.0002, 1)));
    EXPECT_TRUE((CFloatPoint(1, 1) != CFloatPoint(1, 1.0002)));
}

TEST(FloatRectTest, SettersBuildTheirCorners) {
    CFloatRect corners;
    // The first point supplies left and bottom, the second right and top, without sorting. Here
    // left is 5 and right is 2 until Normalize exchanges them.
    corners.SetFromCorners({5, 1}, {2, 7});
    EXPECT_TRUE(RectNear(corners, {5, 7, 2, 1}, 0)) << "not normalised";
    corners.Normalize();
    EXPECT_TRUE(RectNear(corners, {2, 7, 5, 1}, 0));

    CFloatRect around;
    // The 3 and 4 are half sizes: x runs from 7 to 13 and y from 16 to 24.
    around.SetAroundPoint({10, 20}, 3, 4);
    EXPECT_TRUE(RectNear(around, {7, 24, 13, 16}, 0));
    EXPECT_TRUE(PointNear(around.CenterPoint(), {10, 20}, 0));

    CFloatRect sized;
    sized.SetFromOriginSize({1, 2}, {3, 4});
    EXPECT_TRUE(RectNear(sized, {1, 6, 4, 2}, 0));
    // The amounts apply to each side, so the width grows by 2 and the height shrinks by 2.
    sized.Inflate(1, -1);
    EXPECT_TRUE(RectNear(sized, {0, 5, 5, 3}, 0));

    CFloatRect bounds;
    bounds.SetBounds({3, -1}, {-2, 4}, {0, 0}, {5, 2});
    EXPECT_TRUE(RectNear(bounds, {-2, 4, 5, -1}, 0));
    bounds.AddPoint({7, -3});
    EXPECT_TRUE(RectNear(bounds, {-2, 4, 7, -3}, 0));
}

TEST(FloatRectTest, NullAndEmptyAreExact) {
    EXPECT_TRUE(CFloatRect().IsRectNull());
    EXPECT_FALSE(CFloatRect(0, 1e-300, 0, 0).IsRectNull());
    EXPECT_TRUE(CFloatRect(1, 5, 1, 2).IsRectEmpty());
    EXPECT_TRUE(CFloatRect(1, 2, 4, 2).IsRectEmpty());
    // A height of 0.00001 would pass as zero in a tolerant comparison, yet the rectangle is not
    // empty.
    EXPECT_FALSE(CFloatRect(1, 2.00001, 4, 2).IsRectEmpty());
}

TEST(FloatRectTest, ContainmentIsTolerant) {
    const CFloatRect rect(0, 10, 20, 0);
    struct Case {
        std::string name;
        CFloatPoint point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"centre", {10, 5}, true},
        {"corner", {20, 10}, true},
        {"within the tolerance outside", {20.00009, -0.00009}, true},
        {"beyond the tolerance right", {20.0002, 5}, false},
        {"beyond the tolerance below", {10, -0.0002}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.PtInRect(c.point), c.inside) << c.name;
        // A rectangle without size at the same place must get the same verdict as the point.
        CFloatRect pointRect(c.point.x, c.point.y, c.point.x, c.point.y);
        EXPECT_EQ(rect.ContainsRect(pointRect), c.inside) << c.name;
    }
    EXPECT_TRUE(rect.ContainsRect({-0.00005, 10.00005, 20, 0}));
    EXPECT_FALSE(rect.ContainsRect({-1, 5, 5, 1}));
}

TEST(FloatRectTest, IntersectionAndUnion) {
    const CFloatRect base(0, 10, 10, 0);
    struct Case {
        std::string name;
        CFloatRect other;
        CFloatRect overlap;
    };
    // Touching edges leave a rectangle of zero width that keeps its position, whereas separate
    // rectangles give all zeros.
    const std::vector<Case> cases = {
        {"overlapping", {5, 15, 15, 5}, {5, 10, 10, 5}},
        {"contained", {2, 8, 4, 6}, {2, 8, 4, 6}},
        {"touching along an edge", {10, 5, 20, 2}, {10, 5, 10, 2}},
        {"disjoint", {11, 5, 20, 2}, {}},
        {"above", {0, 30, 10, 20}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(RectNear(base & c.other, c.overlap, 0)) << c.name;
        CFloatRect inPlace = base;
        inPlace &= c.other;
        EXPECT_TRUE(RectNear(inPlace, c.overlap, 0)) << c.name;
    }

    CFloatRect united = base;
    CFloatRect& result = (united |= CFloatRect(5, 15, 15, -5));
    EXPECT_EQ(&result, &united);
    EXPECT_TRUE(RectNear(united, {0, 15, 15, -5}, 0));

    // A union of bounds never takes in the origin that the all-zero start stands on.
    CFloatRect bounds;
    bounds.UniteBounds({});
    EXPECT_TRUE(bounds.IsRectNull());
    // A plain union with the all-zero start would give {0, 8, 7, 0} instead of the added box.
    bounds.UniteBounds({5, 8, 7, 6});
    EXPECT_TRUE(RectNear(bounds, {5, 8, 7, 6}, 0));
    bounds.UniteBounds({});
    EXPECT_TRUE(RectNear(bounds, {5, 8, 7, 6}, 0));
    bounds.UniteBounds({6, 12, 9, 7});
    EXPECT_TRUE(RectNear(bounds, {5, 12, 9, 6}, 0));
}

TEST(FloatRectTest, ScaleAboutSwapsTopAndBottomForTheCallerToNormalise) {
    CFloatRect rect(2, 6, 4, 2);
    // Scaling by 0.5 takes top 6 and bottom 2 to 3 and 1, and the two trade places.
    rect.ScaleAbout({0, 0}, 2, 0.5);
    EXPECT_TRUE(RectNear(rect, {4, 1, 8, 3}, kExact));
    rect.Normalize();
    EXPECT_TRUE(RectNear(rect, {4, 3, 8, 1}, kExact));

    CFloatRect mirrored(2, 6, 4, 2);
    // Mirroring about (1, 1) maps each coordinate v to 2 - v, so x 2 and 4 become 0 and -2, and y
    // 6 and 2 become -4 and 0.
    mirrored.ScaleAbout({1, 1}, -1, -1);
    mirrored.Normalize();
    EXPECT_TRUE(RectNear(mirrored, {-2, 0, 0, -4}, kExact));
}

TEST(FloatRectTest, RotateAboutBoundsTheTurnedCorners) {
    CFloatRect rect(0, 2, 4, 0);
    // A quarter turn maps (x, y) to (-y, x), so the corner (4, 2) goes to (-2, 4), the new top
    // left.
    rect.RotateAbout({0, 0}, kPi / 2);
    EXPECT_TRUE(RectNear(rect, {-2, 4, 0, 0}, kExact));

    CFloatRect square(-1, 1, 1, -1);
    // The result is the upright box around the turned corners, so it grows from half side 1 to the
    // square root of 2. Turning back would not restore the original.
    square.RotateAbout({0, 0}, kPi / 4);
    double half = std::sqrt(2.0);
    EXPECT_TRUE(RectNear(square, {-half, half, half, -half}, kExact));
}

} // namespace
