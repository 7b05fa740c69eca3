#include "PluginGeometry.h"

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// Shift held during a tool step (the key flags of PluginStepData).
constexpr int kShiftKeyFlag = 0x4;

// The reference point of the distance sort, read by the comparison while qsort runs.
CFloatPoint g_sortReference;

int CompareDistance(const void* first, const void* second) {
    const double a = (*static_cast<const CFloatPoint*>(first) - g_sortReference).Length();
    const double b = (*static_cast<const CFloatPoint*>(second) - g_sortReference).Length();
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

CFloatPoint Midpoint(double ax, double ay, double bx, double by) {
    return {(ax + bx) / 2, (ay + by) / 2};
}

// The parameter of the point q along a-b (0 at a, 1 at b).
double SegmentParameter(const CFloatPoint& a, const CFloatPoint& b, const CFloatPoint& q) {
    const CFloatPoint direction = b - a;
    return DotProduct(direction, q - a) / DotProduct(direction, direction);
}

// The feet of the picks on their lines and the crossing of the lines; false when a foot or
// the crossing does not exist.
bool CrossingAndFeet(const CFloatPoint* line1, const CFloatPoint* line2, const CFloatPoint* pick1,
                     const CFloatPoint* pick2, CFloatPoint& crossing, CFloatPoint& foot1,
                     CFloatPoint& foot2) {
    return CC_PerpPoint(&line1[0], &line1[1], pick1, &foot1) &&
           CC_PerpPoint(&line2[0], &line2[1], pick2, &foot2) &&
           CC_CrossLinePoint(&line1[0], &line1[1], &line2[0], &line2[1], &crossing);
}

} // namespace

void ConstrainOrthogonal(const CFloatPoint* base, CFloatPoint* p) {
    if (std::abs(p->y - base->y) < std::abs(p->x - base->x))
        p->y = base->y;
    else
        p->x = base->x;
}

void ConstrainStepPoint(PluginStepData* step, const CFloatPoint* base) {
    if (!(step->keyFlags & kShiftKeyFlag))
        return;
    CFloatPoint point(step->point.x, step->point.y);
    ConstrainOrthogonal(base, &point);
    step->point = {point.x, point.y};
}

CFloatPoint* SegmentMidLine(double p1x, double p1y, double q1x, double q1y, double p2x, double p2y,
                            double q2x, double q2y, CFloatPoint* out1, CFloatPoint* out2) {
    // Segments that run in opposite directions are paired start to end, so that the mid-line
    // does not collapse onto their common midpoint.
    const CFloatPoint direction1(q1x - p1x, q1y - p1y);
    const CFloatPoint direction2(q2x - p2x, q2y - p2y);
    if (DotProduct(direction1, direction2) < 0) {
        *out1 = Midpoint(q1x, q1y, p2x, p2y);
        *out2 = Midpoint(p1x, p1y, q2x, q2y);
    } else {
        *out1 = Midpoint(p1x, p1y, p2x, p2y);
        *out2 = Midpoint(q1x, q1y, q2x, q2y);
    }
    return out2;
}

int GetCrossingRayAngles(const CFloatPoint* line1, const CFloatPoint* line2,
                         const CFloatPoint* pick1, const CFloatPoint* pick2, CFloatPoint* crossing,
                         double angles[2]) {
    CFloatPoint foot1;
    CFloatPoint foot2;
    CFloatPoint at;
    if (!CrossingAndFeet(line1, line2, pick1, pick2, at, foot1, foot2))
        return 0;
    *crossing = at;
    angles[0] = (foot1 - at).GetAngle();
    angles[1] = (foot2 - at).GetAngle();
    return 1;
}

int GetCrossingAngle(const CFloatPoint* line1, const CFloatPoint* line2, const CFloatPoint* pick1,
                     const CFloatPoint* pick2, CFloatPoint* crossing, double* angle) {
    CFloatPoint foot1;
    CFloatPoint foot2;
    CFloatPoint at;
    if (!CrossingAndFeet(line1, line2, pick1, pick2, at, foot1, foot2))
        return 0;
    *crossing = at;
    CFloatPoint ray1 = foot1 - at;
    CFloatPoint ray2 = foot2 - at;
    if (!ray1.Normalize() || !ray2.Normalize())
        return 0;
    // Cosine and sine of the turn from ray 1 to ray 2.
    const CFloatPoint turn(DotProduct(ray1, ray2), CrossProduct(ray1, ray2));
    *angle = std::abs(CC_RadToDeg(turn.GetAngle()));
    return 1;
}

int FindNearestSegment(const CFloatPoint* points, int count, const CFloatPoint* p) {
    double best = std::numeric_limits<double>::max();
    int bestIndex = -1;
    for (int i = 0; i + 1 < count; ++i) {
        const CFloatPoint& a = points[i];
        const CFloatPoint& b = points[i + 1];
        CFloatPoint foot;
        // A segment whose ends coincide has no foot and no direction: it never qualifies.
        if (!CC_PerpPoint(&a, &b, p, &foot))
            continue;
        const double t = SegmentParameter(a, b, foot);
        if (!CC_FLOAT_GE(t, 0) || !CC_FLOAT_LE(t, 1))
            continue;
        const double distance = (*p - foot).Length();
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return bestIndex;
}

int IsPointOnSegment(const CFloatPoint* a, const CFloatPoint* b, const CFloatPoint* p) {
    if (!CC_FLOAT_EQ(CrossProduct(*b - *a, *p - *a), 0))
        return 0;
    const double t = SegmentParameter(*a, *b, *p);
    return CC_FLOAT_GE(t, 0) && CC_FLOAT_LE(t, 1) ? 1 : 0;
}

int IsPointOnPolygonEdge(const CFloatPoint* points, int count, const CFloatPoint* p) {
    if (count < 2)
        return 0;
    // The closing edge first, then the others in order.
    for (int i = 0; i < count; ++i) {
        const CFloatPoint& start = points[(i + count - 1) % count];
        const CFloatPoint& end = points[i];
        if (!CC_FLOAT_EQ(CrossProduct(end - start, *p - start), 0))
            continue;
        const double t = SegmentParameter(start, end, *p);
        if (t > 0 && t < 1)
            return 1;
    }
    return 0;
}

void SortByDistance(std::vector<CFloatPoint>& points, const CFloatPoint* reference) {
    SortByDistance(points.data(), static_cast<int>(points.size()), reference);
}

void SortByDistance(CFloatPoint* points, int count, const CFloatPoint* reference) {
    if (count < 2)
        return;
    g_sortReference = *reference;
    std::qsort(points, static_cast<size_t>(count), sizeof(CFloatPoint), CompareDistance);
}

CFloatPoint* GetBisector(CFloatPoint p1, CFloatPoint q1, CFloatPoint p2, CFloatPoint q2,
                         CFloatPoint r1, CFloatPoint r2, CFloatPoint* out1, CFloatPoint* out2) {
    CFloatPoint crossing;
    if (!CC_CrossLinePoint(&p1, &q1, &p2, &q2, &crossing))
        return SegmentMidLine(p1.x, p1.y, q1.x, q1.y, p2.x, p2.y, q2.x, q2.y, out1, out2);
    // Each line is directed from the crossing's side of its picked point to the other side.
    if (DotProduct(p1 - r1, crossing - r1) < 0)
        std::swap(p1, q1);
    if (DotProduct(p2 - r2, crossing - r2) < 0)
        std::swap(p2, q2);
    CFloatPoint direction1 = q1 - p1;
    CFloatPoint direction2 = q2 - p2;
    direction1.Normalize();
    direction2.Normalize();
    // Both rays start at the crossing, so their mid-line runs from it along the half-sum of
    // the unit directions.
    *out1 = crossing;
    *out2 = crossing + (direction1 + direction2) * 0.5;
    return out2;
}

void RemoveDuplicatePoints(std::vector<CFloatPoint>& points) {
    if (points.size() < 2)
        return;
    CFloatPoint next = points.front();
    for (size_t i = points.size(); i-- > 0;) {
        const CFloatPoint current = points[i];
        if (CC_FLOAT_EQ(current.x, next.x) && CC_FLOAT_EQ(current.y, next.y))
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        next = current;
    }
}
