// The exported comparisons and geometric helpers: thin wrappers over the object model's
// geometry, with the records of the plug-in interface. Null pointers answer 0 and change
// nothing.

#include "BrivelExports.h"

#include "core/Arrays.h"
#include "core/CadShape.h"
#include "core/CrossPoint.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "core/Polynomial.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Takes four doubles in the order left, top, right, bottom and keeps them as they come, without
// normalizing. Callers check for null first.
CFloatRect ReadRect(const double* rect) {
    return {rect[0], rect[1], rect[2], rect[3]};
}

// A view of the caller's points, not a copy. A negative count would turn into a huge size, so
// callers test for their least count first.
std::span<const CFloatPoint> Points(const CFloatPoint* points, int count) {
    return {points, static_cast<size_t>(count)};
}

} // namespace

extern "C" {

// This and the four comparisons after it use the program's own rules, so a plug-in and the program
// agree on when two values count as equal.
int CC_FLOAT_EQ(double a, double b) {
    return FloatEq(a, b) ? 1 : 0;
}

int CC_FLOAT_GT(double a, double b) {
    return FloatGt(a, b) ? 1 : 0;
}

int CC_FLOAT_GE(double a, double b) {
    return FloatGe(a, b) ? 1 : 0;
}

int CC_FLOAT_LT(double a, double b) {
    return FloatLt(a, b) ? 1 : 0;
}

int CC_FLOAT_LE(double a, double b) {
    return FloatLe(a, b) ? 1 : 0;
}

double CC_RadToDeg(double radians) {
    return RadToDeg(radians);
}

double CC_DegToRad(double degrees) {
    return DegToRad(degrees);
}

double CC_NormalizeAngle(double degrees) {
    return NormalizeAngle(degrees);
}

// Works in place: the edges are read into a rectangle, normalized there and written back over the
// caller's four numbers.
void CC_NormalizeRect(double rect[4]) {
    if (!rect)
        return;
    CFloatRect normal = ReadRect(rect);
    normal.Normalize();
    rect[0] = normal.left;
    rect[1] = normal.top;
    rect[2] = normal.right;
    rect[3] = normal.bottom;
}

void CC_UnionRect(double out[4], const double a[4], const double b[4]) {
    if (!out || !a || !b)
        return;
    // Top is the larger y and bottom the smaller: {0, 10, 5, 0} and {3, 20, 8, 5} give {0, 20, 8,
    // 0}. Both inputs must be normalized already. All four results are found before the first is
    // written, so out may be a or b itself.
    const double left = std::min(a[0], b[0]);
    const double top = std::max(a[1], b[1]);
    const double right = std::max(a[2], b[2]);
    const double bottom = std::min(a[3], b[3]);
    out[0] = left;
    out[1] = top;
    out[2] = right;
    out[3] = bottom;
}

int CC_PtInRect(const double rect[4], const CFloatPoint* p) {
    if (!rect || !p)
        return 0;
    return ReadRect(rect).PtInRect(*p) ? 1 : 0;
}

int CC_PerpPoint(const CFloatPoint* a, const CFloatPoint* b, const CFloatPoint* p,
                 CFloatPoint* out) {
    if (!a || !b || !p || !out)
        return 0;
    return PerpPoint(*a, *b, *p, *out) ? 1 : 0;
}

int CC_CrossLinePoint(const CFloatPoint* p1, const CFloatPoint* p2, const CFloatPoint* p3,
                      const CFloatPoint* p4, CFloatPoint* out) {
    if (!p1 || !p2 || !p3 || !p4 || !out)
        return 0;
    // The result is passed on as its number, not folded to 0 or 1 as in CC_PerpPoint.
    return static_cast<int>(CrossLinePoint(*p1, *p2, *p3, *p4, *out));
}

int CC_CrossPolygonPoint(const CFloatPoint* a, int na, int closedA, const CFloatPoint* b, int nb,
                         int closedB, CPointFlagArray* out) {
    // Two points are the least that make an edge.
    if (!a || !b || !out || na < 2 || nb < 2)
        return 0;
    // Crossings are gathered here first; the caller's array is touched only by the merge, whose
    // answer is returned.
    std::vector<CPointFlag> crossings;
    CrossPolygonPoint(Points(a, na), closedA != 0, Points(b, nb), closedB != 0, crossings);
    return MergeCrossPoints(*out, crossings, CrossOrder::AsGiven);
}

int CC_GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray* out) {
    if (!out)
        return 0;
    // The shapes stay alive for the call even when a crossing function drops a reference.
    const CObjectPtr<CCadShape> first(a);
    const CObjectPtr<CCadShape> second(b);
    return GetCrossPoint(a, b, *out);
}

// xy holds x and y in turn, 2 * n doubles for n points. They are copied into points for the check.
int CC_IsPolygonLeft(const double* xy, int n) {
    if (!xy || n < 3)
        return 0;
    std::vector<CFloatPoint> points(static_cast<size_t>(n));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {xy[2 * i], xy[2 * i + 1]};
    return IsPolygonLeft(points) ? 1 : 0;
}

int CC_PtInPolygon(const CFloatPoint* points, int n, const CFloatPoint* p) {
    if (!points || !p || n < 3)
        return 0;
    return PtInPolygon(Points(points, n), *p) ? 1 : 0;
}

// re and im must each have room for two values.
int CC_QuadEQ(double a, double b, double c, double re[2], double im[2]) {
    if (!re || !im)
        return 0;
    return QuadEQ(a, b, c, std::span<double, 2>(re, 2), std::span<double, 2>(im, 2));
}

// A polynomial of degree n has n + 1 coefficients and n roots: for degree 3 the caller passes four
// coefficients and room for three values in each of re and im. Unusable arguments answer 1 here,
// not the 0 of the functions around it.
int CC_Bairstow(int degree, int maxIterations, double tolerance, double r0, double s0,
                double* coefficients, double* re, double* im) {
    if (!coefficients || !re || !im || degree < 1)
        return 1;
    const auto count = static_cast<size_t>(degree);
    return Bairstow(degree, maxIterations, tolerance, r0, s0, {coefficients, count + 1},
                    {re, count}, {im, count});
}

} // extern "C"
