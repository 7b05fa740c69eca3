/*
 * Builds, combines and transforms axis-aligned rectangles whose y axis points up. The setters and
 * transforms store edges directly, and some can leave them reversed, while the union, intersection
 * and containment code compares edges by side and so needs normalised input. An all-zero rectangle
 * doubles as "nothing here", which the bounds union and the intersection both rely on.
 */
#include "core/FloatPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CFloatRect::SetFromCorners(const CFloatPoint& p, const CFloatPoint& q) {
    left = p.x;
    bottom = p.y;
    right = q.x;
    top = q.y;
}

void CFloatRect::SetAroundPoint(const CFloatPoint& p, double halfWidth, double halfHeight) {
    left = p.x - halfWidth;
    right = p.x + halfWidth;
    top = p.y + halfHeight;
    bottom = p.y - halfHeight;
}

void CFloatRect::SetFromOriginSize(const CFloatPoint& p, const CFloatPoint& size) {
    left = p.x;
    bottom = p.y;
    right = p.x + size.x;
    top = p.y + size.y;
}

void CFloatRect::SetBounds(const CFloatPoint& p1, const CFloatPoint& p2, const CFloatPoint& p3,
                           const CFloatPoint& p4) {
    left = std::min({p1.x, p2.x, p3.x, p4.x});
    right = std::max({p1.x, p2.x, p3.x, p4.x});
    bottom = std::min({p1.y, p2.y, p3.y, p4.y});
    top = std::max({p1.y, p2.y, p3.y, p4.y});
}

CFloatPoint CFloatRect::CenterPoint() const {
    return {(left + right) / 2, (top + bottom) / 2};
}

// The margins apply to each side, so the width changes by 2 * dx. A negative dx beyond half the
// width leaves left greater than right.
void CFloatRect::Inflate(double dx, double dy) {
    left -= dx;
    right += dx;
    top += dy;
    bottom -= dy;
}

void CFloatRect::Normalize() {
    if (right < left)
        std::swap(left, right);
    if (bottom > top)
        std::swap(top, bottom);
}

bool CFloatRect::IsRectNull() const {
    return left == 0 && top == 0 && right == 0 && bottom == 0;
}

// Exact differences: a reversed rectangle has a negative extent and does not count as empty.
bool CFloatRect::IsRectEmpty() const {
    return right - left == 0 || top - bottom == 0;
}

bool CFloatRect::ContainsRect(const CFloatRect& other) const {
    return FloatLe(left, other.left) && FloatGe(right, other.right) && FloatGe(top, other.top) &&
           FloatLe(bottom, other.bottom);
}

bool CFloatRect::PtInRect(const CFloatPoint& p) const {
    return FloatLe(left, p.x) && FloatGe(right, p.x) && FloatGe(top, p.y) && FloatLe(bottom, p.y);
}

CFloatRect& CFloatRect::operator|=(const CFloatRect& other) {
    left = std::min(left, other.left);
    right = std::max(right, other.right);
    top = std::max(top, other.top);
    bottom = std::min(bottom, other.bottom);
    return *this;
}

void CFloatRect::UniteBounds(const CFloatRect& other) {
    // Without this test a plain union would stretch the bounds to include the origin.
    if (IsRectNull())
        *this = other;
    else if (!other.IsRectNull())
        *this |= other;
}

CFloatRect& CFloatRect::operator&=(const CFloatRect& other) {
    CFloatRect overlap(std::max(left, other.left), std::min(top, other.top),
                       std::min(right, other.right), std::max(bottom, other.bottom));
    // Spans 0..2 and 2..5 give left = right = 2 and are kept; 0..2 and 3..5 give left 3, right 2
    // and become all-zero.
    bool overlaps = overlap.left <= overlap.right && overlap.top >= overlap.bottom;
    *this = overlaps ? overlap : CFloatRect();
    return *this;
}

CFloatRect operator&(const CFloatRect& a, const CFloatRect& b) {
    CFloatRect result = a;
    result &= b;
    return result;
}

void CFloatRect::ScaleAbout(const CFloatPoint& centre, double sx, double sy) {
    left = centre.x + (left - centre.x) * sx;
    right = centre.x + (right - centre.x) * sx;
    // With centre.y 0 and sy 0.5, top 4 and bottom 2 become bottom 2 and top 1, so Normalize must
    // follow.
    double scaledTop = centre.y + (top - centre.y) * sy;
    double scaledBottom = centre.y + (bottom - centre.y) * sy;
    bottom = scaledTop;
    top = scaledBottom;
}

void CFloatRect::RotateAbout(const CFloatPoint& centre, double angle) {
    CFloatPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (CFloatPoint& corner : corners)
        corner.RotateAround(centre, angle);
    // The box is refitted each time, so turns accumulate growth: a 2 by 2 square turned 45 degrees
    // becomes about 2.83 wide, and turning it back gives 4, not 2.
    SetBounds(corners[0], corners[1], corners[2], corners[3]);
}
