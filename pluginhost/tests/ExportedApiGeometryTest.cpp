// The exported comparisons and geometric helpers, called with the plug-ins' raw arguments.

#include "BrivelExports.h"

#include "core/Arrays.h"
#include "core/FloatPoint.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Calls the exported number, rectangle, line, polygon and equation helpers directly with literal
// values, without a document or a tool. The cases pin down the tolerance, the order of a
// rectangle's four numbers, the result codes, and what happens on null or degenerate input.
// Outputs are preset where a refused call has to be seen leaving them alone.
TEST(ExportedApiGeometryTest, ComparisonsUseTheTolerance) {
    EXPECT_EQ(CC_FLOAT_EQ(1.0, 1.00005), 1);
    EXPECT_EQ(CC_FLOAT_EQ(1.0, 1.0002), 0);
    // A difference of 0.0001 still counts as equal and one of 0.0002 does not.
    EXPECT_EQ(CC_FLOAT_GT(1.0001, 1.0), 0);
    EXPECT_EQ(CC_FLOAT_GT(1.0002, 1.0), 1);
    EXPECT_EQ(CC_FLOAT_GE(0.99995, 1.0), 1);
    EXPECT_EQ(CC_FLOAT_LT(0.99995, 1.0), 0);
    EXPECT_EQ(CC_FLOAT_LE(1.00005, 1.0), 1);
}

TEST(ExportedApiGeometryTest, AnglesAndRectangles) {
    // One full turn is added, -30 + 360 = 330. Two whole turns come back as 0 and not 360.
    EXPECT_DOUBLE_EQ(CC_NormalizeAngle(-30), 330);
    EXPECT_DOUBLE_EQ(CC_NormalizeAngle(720), 0);
    EXPECT_DOUBLE_EQ(CC_RadToDeg(CC_DegToRad(90)), 90);

    // The normalised order is smaller x, larger y, larger x, smaller y, so {10, 0, 0, 5} becomes
    // {0, 5, 10, 0}.
    double rect[4] = {10, 0, 0, 5};
    CC_NormalizeRect(rect);
    EXPECT_EQ((std::array<double, 4>{rect[0], rect[1], rect[2], rect[3]}),
              (std::array<double, 4>{0, 5, 10, 0}));
    const double other[4] = {-5, 2, 4, -1};
    double both[4];
    // The union takes the smaller of 0 and -5, the larger of 5 and 2, the larger of 10 and 4 and
    // the smaller of 0 and -1.
    CC_UnionRect(both, rect, other);
    EXPECT_EQ((std::array<double, 4>{both[0], both[1], both[2], both[3]}),
              (std::array<double, 4>{-5, 5, 10, -1}));
    const CFloatPoint onEdge{10.00005, 5};
    const CFloatPoint outside{10.001, 5};
    EXPECT_EQ(CC_PtInRect(rect, &onEdge), 1);
    EXPECT_EQ(CC_PtInRect(rect, &outside), 0);
    EXPECT_EQ(CC_PtInRect(rect, nullptr), 0);
    // These two calls have no result to check; the test only needs them to return on null.
    CC_NormalizeRect(nullptr);
    CC_UnionRect(both, nullptr, other);
}

TEST(ExportedApiGeometryTest, LinesAndPolygons) {
    const CFloatPoint a{0, 0}, b{10, 0}, c{5, -5}, d{5, 5}, p{3, 7};
    CFloatPoint out{-1, -1};
    EXPECT_EQ(CC_CrossLinePoint(&a, &b, &c, &d, &out), 0x10000 | 1 | 8);
    EXPECT_DOUBLE_EQ(out.x, 5);
    const CFloatPoint e{0, 1}, f{10, 1};
    // Reset so that the parallel lines can be seen to leave the point unwritten.
    out = {-1, -1};
    EXPECT_EQ(CC_CrossLinePoint(&a, &b, &e, &f, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, -1);
    ASSERT_EQ(CC_PerpPoint(&a, &b, &p, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 3);
    EXPECT_DOUBLE_EQ(out.y, 0);
    // A line from a point to itself has no direction, so there is no foot to compute.
    EXPECT_EQ(CC_PerpPoint(&a, &a, &p, &out), 0);
    EXPECT_EQ(CC_PerpPoint(&a, &b, nullptr, &out), 0);

    // Coordinates are listed as x, y pairs, and the count passed below is of points, not of
    // numbers.
    const double counterClockwise[] = {0, 0, 10, 0, 10, 10};
    const double clockwise[] = {0, 0, 10, 10, 10, 0};
    EXPECT_EQ(CC_IsPolygonLeft(counterClockwise, 3), 1);
    EXPECT_EQ(CC_IsPolygonLeft(clockwise, 3), 0);
    EXPECT_EQ(CC_IsPolygonLeft(counterClockwise, 2), 0);

    const CFloatPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CFloatPoint inside{5, 5}, far{15, 5};
    EXPECT_EQ(CC_PtInPolygon(square, 4, &inside), 1);
    EXPECT_EQ(CC_PtInPolygon(square, 4, &far), 0);
    EXPECT_EQ(CC_PtInPolygon(nullptr, 4, &inside), 0);

    CObjectPtr<CPointFlagArray> crossings(new CPointFlagArray);
    const CFloatPoint across[] = {{5, -5}, {5, 15}};
    // The vertical line at x = 5 crosses the square's bottom and top edges, hence 2.
    EXPECT_EQ(CC_CrossPolygonPoint(square, 4, 1, across, 2, 0, crossings.Get()), 2);
    ASSERT_EQ(crossings->GetCount(), 2);
    CPointFlag first;
    crossings->GetAt(0, first);
    EXPECT_EQ(first.flags, 0x10009u);
    EXPECT_EQ(CC_CrossPolygonPoint(square, 4, 1, across, 1, 0, crossings.Get()), 0);
    EXPECT_EQ(CC_CrossPolygonPoint(square, 4, 1, across, 2, 0, nullptr), 0);
    EXPECT_EQ(CC_GetCrossPoint(nullptr, nullptr, crossings.Get()), 0);
    EXPECT_EQ(crossings->GetCount(), 2);
}

TEST(ExportedApiGeometryTest, QuadraticAndPolynomialRoots) {
    double re[2] = {9, 9}, im[2] = {9, 9};
    // With all coefficients zero every x is a solution, answered as -1; 1 = 0 has none, answered
    // as 0. A complex pair is -2, with the imaginary parts in im.
    EXPECT_EQ(CC_QuadEQ(0, 0, 0, re, im), -1);
    EXPECT_EQ(CC_QuadEQ(0, 0, 1, re, im), 0);
    EXPECT_EQ(CC_QuadEQ(1, 0, 1, re, im), -2);
    EXPECT_DOUBLE_EQ(im[0], 1);
    EXPECT_DOUBLE_EQ(im[1], -1);
    EXPECT_EQ(CC_QuadEQ(1, -3, 2, re, im), 2);
    EXPECT_EQ(CC_QuadEQ(1, 0, 1, nullptr, im), 0);

    // (x - 1)(x - 2)(x - 3)
    double coefficients[] = {1, -6, 11, -6};
    double roots[3] = {}, imaginary[3] = {};
    ASSERT_EQ(CC_Bairstow(3, 100, 1e-12, 0, 0, coefficients, roots, imaginary), 0);
    // Sorted because the test does not depend on the order in which the roots are found.
    std::array<double, 3> sorted{roots[0], roots[1], roots[2]};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1, 1e-9);
    EXPECT_NEAR(sorted[2], 3, 1e-9);
    EXPECT_EQ(CC_Bairstow(3, 100, 1e-12, 0, 0, nullptr, roots, imaginary), 1);
}

} // namespace
