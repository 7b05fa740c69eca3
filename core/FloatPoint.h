#pragma once
// The point and rectangle records of the drawing: paper millimetres, y pointing up, angles in
// radians counter-clockwise. Both records cross the plug-in boundary as they are, so their
// fields keep this order and these sizes.

#include "core/FloatCompare.h"

#include <cmath>

struct CFloatPoint {
    double x = 0;
    double y = 0;

    constexpr CFloatPoint() = default;
    constexpr CFloatPoint(double xValue, double yValue) : x(xValue), y(yValue) {}

    // Rotation about the origin, in place.
    void Rotate(double angle);
    CFloatPoint GetRotated(double angle) const;
    void RotateAround(const CFloatPoint& centre, double angle);
    // Turns the vector 90 degrees counter-clockwise, in place.
    void Perpendicular();

    double Length() const;
    // Direction in [0, 2 pi); 0 for the zero vector.
    double GetAngle() const;

    void SetPolar(double radius, double angle);
    void SetPolarAround(const CFloatPoint& centre, double radius, double angle);
    void SetUnitVector(double angle);

    CFloatPoint& operator+=(const CFloatPoint& other);
    CFloatPoint& operator-=(const CFloatPoint& other);
};
static_assert(sizeof(CFloatPoint) == 16);

constexpr CFloatPoint operator+(const CFloatPoint& a, const CFloatPoint& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr CFloatPoint operator-(const CFloatPoint& a, const CFloatPoint& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr CFloatPoint operator*(const CFloatPoint& p, double factor) {
    return {p.x * factor, p.y * factor};
}
constexpr CFloatPoint operator*(double factor, const CFloatPoint& p) {
    return p * factor;
}

// Tolerant: both coordinates equal within FloatEq.
constexpr bool operator==(const CFloatPoint& a, const CFloatPoint& b) {
    return FloatEq(a.x, b.x) && FloatEq(a.y, b.y);
}

// a.x b.y - a.y b.x: above 0 when b lies counter-clockwise of a.
constexpr double CrossProduct(const CFloatPoint& a, const CFloatPoint& b) {
    return a.x * b.y - a.y * b.x;
}
constexpr double DotProduct(const CFloatPoint& a, const CFloatPoint& b) {
    return a.x * b.x + a.y * b.y;
}

// Both coordinates are finite: neither infinite nor NaN.
inline bool IsFinitePoint(const CFloatPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Scales the vector to length 1. False, with the point unchanged, when its length is 0
// within the tolerance.
bool Normalize(CFloatPoint& point);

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

CFloatRect operator&(const CFloatRect& a, const CFloatRect& b);
