#pragma once
// The point and rectangle records of the drawing: paper millimetres, y pointing up, angles in
// radians counter-clockwise. Both records cross the plug-in boundary as they are, so their
// fields keep this order and these sizes.

#include "BrivelTypes.h"

// CFloatPoint, its operators, CrossProduct and DotProduct are the plug-in contract's
// (BrivelTypes.h): the program and the plug-ins share the one definition.

#include <algorithm>
#include <cmath>

// Both coordinates are finite: neither infinite nor NaN.
inline bool IsFinitePoint(const CFloatPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// A rectangle with y up: normalised when left <= right and top >= bottom. The all-zero
// rectangle stands for "no rectangle" and for an empty intersection.
struct CFloatRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    constexpr CFloatRect() = default;
    constexpr CFloatRect(double leftValue, double topValue, double rightValue, double bottomValue)
        : left(leftValue), top(topValue), right(rightValue), bottom(bottomValue) {}

    // p gives left and bottom, q right and top; the result is not normalised.
    void SetFromCorners(const CFloatPoint& p, const CFloatPoint& q);
    // halfWidth and halfHeight either side of p.
    void SetAroundPoint(const CFloatPoint& p, double halfWidth, double halfHeight);
    // p is the bottom-left corner.
    void SetFromOriginSize(const CFloatPoint& p, const CFloatPoint& size);
    // The normalised bounding box of the four points.
    void SetBounds(const CFloatPoint& p1, const CFloatPoint& p2, const CFloatPoint& p3,
                   const CFloatPoint& p4);
    // Grows a normalised rectangle to include p (exact comparisons; the all-zero rectangle
    // counts as a rectangle at the origin).
    void AddPoint(const CFloatPoint& p);

    CFloatPoint CenterPoint() const;
    void Inflate(double dx, double dy);
    void Normalize();

    // All four exactly 0.
    bool IsRectNull() const;
    // Width or height exactly 0.
    bool IsRectEmpty() const;
    // Tolerant; both rectangles normalised.
    bool ContainsRect(const CFloatRect& other) const;
    bool PtInRect(const CFloatPoint& p) const;

    // Union with exact comparisons; both rectangles normalised.
    CFloatRect& operator|=(const CFloatRect& other);
    // Adds a rectangle to a union of bounding rectangles that starts all-zero: while this is
    // still the all-zero rectangle the other replaces it, an all-zero other adds nothing, and
    // otherwise the two are united.
    void UniteBounds(const CFloatRect& other);
    // Intersection; the all-zero rectangle when the two do not overlap (touching edges
    // overlap).
    CFloatRect& operator&=(const CFloatRect& other);

    // Scales about centre. The scaled top becomes the bottom and the scaled bottom the top,
    // so a rectangle the caller normalises afterwards comes out right whatever the signs of
    // the factors.
    void ScaleAbout(const CFloatPoint& centre, double sx, double sy);
    // The bounding box of the four corners rotated about centre.
    void RotateAbout(const CFloatPoint& centre, double angle);
};
static_assert(sizeof(CFloatRect) == 32);

// Inline: bounding a curve calls it for every point.
inline void CFloatRect::AddPoint(const CFloatPoint& p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
}

CFloatRect operator&(const CFloatRect& a, const CFloatRect& b);
