#pragma once
// The checker shared by the geometry tests: points and rectangles compared coordinate by
// coordinate with an explicit tolerance, and distances from segments and polylines for the
// invariants "a crossing lies on both shapes".

#include "core/FloatPoint.h"
#include "core/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

// Both coordinates within tolerance; a non-finite coordinate never is.
inline ::testing::AssertionResult PointNear(const CFloatPoint& actual, const CFloatPoint& expected,
                                            double tolerance) {
    bool near = std::abs(actual.x - expected.x) <= tolerance &&
                std::abs(actual.y - expected.y) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not within " << tolerance << " of ("
           << expected.x << ", " << expected.y << ")";
}

inline ::testing::AssertionResult RectNear(const CFloatRect& actual, const CFloatRect& expected,
                                           double tolerance) {
    bool near = std::abs(actual.left - expected.left) <= tolerance &&
                std::abs(actual.top - expected.top) <= tolerance &&
                std::abs(actual.right - expected.right) <= tolerance &&
                std::abs(actual.bottom - expected.bottom) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(left " << actual.left << ", top " << actual.top << ", right " << actual.right
           << ", bottom " << actual.bottom << ") is not within " << tolerance << " of (left "
           << expected.left << ", top " << expected.top << ", right " << expected.right
           << ", bottom " << expected.bottom << ")";
}

// Distance from the nearest segment, the closing one included for a closed polyline.
inline double DistanceToPolyline(const CFloatPoint& p, std::span<const CFloatPoint> points,
                                 bool closed) {
    double nearest = INFINITY;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        nearest = std::min(nearest, DistanceToSegment(p, points[i], points[i + 1]));
    if (closed && points.size() > 1)
        nearest = std::min(nearest, DistanceToSegment(p, points.back(), points.front()));
    return nearest;
}
