#include "core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// RoundToPowerOfTen stops after this many steps: any finite value divided by 10 that often is
// 0, multiplied that often is 0 or infinite, and further steps change nothing.
constexpr int kPowerOfTenStepLimit = 1000;

bool IsZeroVector(const CFloatPoint& v) {
    return v.x == 0 && v.y == 0;
}

bool IsSamePoint(const CFloatPoint& a, const CFloatPoint& b) {
    return IsZeroVector(a - b);
}

bool IsStrictlyBetweenZeroAndOne(double t) {
    return 0 < t && t < 1;
}

double ParallelTolerance(const CFloatPoint& u, const CFloatPoint& v) {
    return std::abs((u.x * v.y + u.y * v.x) * kParallelRelativeTolerance);
}

uint32_t FirstSegmentFlags(double t) {
    if (FloatEq(t, 0))
        return kCrossAtFirstStart;
    if (FloatEq(t, 1))
        return kCrossAtFirstEnd;
    return IsStrictlyBetweenZeroAndOne(t) ? kCrossInsideFirst : 0;
}

uint32_t SecondSegmentFlags(double t) {
    if (FloatEq(t, 0))
        return kCrossAtSecondStart;
    if (FloatEq(t, 1))
        return kCrossAtSecondEnd;
    return IsStrictlyBetweenZeroAndOne(t) ? kCrossInsideSecond : 0;
}

// A segment that lies along the line: recorded at its start when the polyline turns onto
// the line there.
void AddSegmentOnLine(const PolylineWalk& walk, const CFloatPoint& q, const CFloatPoint& segment,
                      const CFloatPoint& a, double tolerance, std::vector<CPointFlag>& out) {
    bool turnsOntoLine = std::abs(CrossProduct(walk.direction, segment)) > tolerance;
    bool onLine = FloatEq(CrossProduct(a - walk.previous, a - q), 0);
    if (!turnsOntoLine || !onLine)
        return;
    double s = DotProduct(a - walk.previous, segment) / DotProduct(segment, segment);
    bool aOnSegment = FloatGe(s, 0) && FloatLe(s, 1);
    out.push_back({walk.previous, aOnSegment ? kCrossProper : kCrossComputed | kCrossInsideFirst});
}

void AddSegmentCrossingLine(const PolylineWalk& walk, const CFloatPoint& segment,
                            const CFloatPoint& a, const CFloatPoint& line, double det,
                            std::vector<CPointFlag>& out) {
    CFloatPoint d = walk.previous - a;
    double alongSegment = (d.y * line.x - d.x * line.y) / det;
    double alongLine = (d.y * segment.x - d.x * segment.y) / det;
    uint32_t flags = kCrossComputed;
    if (FloatEq(alongSegment, 0)) {
        // At a vertex: it counts when the polyline passes through the line there.
        double before = CrossProduct(walk.direction, line);
        double after = CrossProduct(segment, line);
        if (FloatGe(before * after, 0))
            flags |= kCrossInsideFirst;
    } else if (IsStrictlyBetweenZeroAndOne(alongSegment)) {
        flags |= kCrossInsideFirst;
    }
    if (IsStrictlyBetweenZeroAndOne(alongLine))
        flags |= kCrossInsideSecond;
    out.push_back({walk.previous + alongSegment * segment, flags});
}

// One segment s1 of the first polyline (from walk1.previous) against one segment s2 of the
// second (from walk2.previous). Crossings at a segment's end are left to the next segment,
// where they are its start.
void AddSegmentCrossing(const PolylineWalk& walk1, const CFloatPoint& s1, const PolylineWalk& walk2,
                        const CFloatPoint& s2, std::vector<CPointFlag>& out) {
    double det = CrossProduct(s1, s2);
    if (FloatEq(det, 0))
        return;
    CFloatPoint d = walk1.previous - walk2.previous;
    double u = (d.y * s2.x - d.x * s2.y) / det;
    double v = (d.y * s1.x - d.x * s1.y) / det;
    if (FloatEq(u, 0)) {
        // At a vertex of the first polyline: it counts when the first polyline arrives and
        // leaves on opposite sides of the second.
        CFloatPoint other;
        if (FloatEq(v, 0))
            other = walk2.direction;
        else if (IsStrictlyBetweenZeroAndOne(v))
            other = s2;
        else
            return;
        if (det * CrossProduct(walk1.direction, other) > 0)
            out.push_back({walk1.previous, kCrossProper});
    } else if (IsStrictlyBetweenZeroAndOne(u)) {
        if (FloatEq(v, 0)) {
            if (det * CrossProduct(s1, walk2.direction) > 0)
                out.push_back({walk2.previous, kCrossProper});
        } else if (IsStrictlyBetweenZeroAndOne(v)) {
            out.push_back({walk1.previous + u * s1, kCrossProper});
        }
    }
}

// The polygon's points without exact repeats, also without a last point that repeats the
// first: a repeated point makes a zero-length edge, which would hide the vertex between its
// neighbours from the test.
std::vector<CFloatPoint> DistinctVertices(std::span<const CFloatPoint> points) {
    std::vector<CFloatPoint> vertices;
    vertices.reserve(points.size());
    for (const CFloatPoint& point : points) {
        if (vertices.empty() || !IsSamePoint(vertices.back(), point))
            vertices.push_back(point);
    }
    while (vertices.size() > 1 && IsSamePoint(vertices.back(), vertices.front()))
        vertices.pop_back();
    return vertices;
}

// Whether p lies to the right of the edge from start to end by more than the tolerance, as a
// distance, so that the answer for an edge does not depend on the edges around it.
bool IsRightOfEdge(const CFloatPoint& start, const CFloatPoint& end, const CFloatPoint& p) {
    double distance = CrossProduct(end - p, start - p) / (end - start).Length();
    return FloatGt(distance, 0);
}

double ExpandDeterminant(std::span<const double> matrix, int n) {
    if (n == 1)
        return matrix[0];
    if (n == 2)
        return matrix[3] * matrix[0] - matrix[2] * matrix[1];
    std::vector<double> minor(static_cast<size_t>(n - 1) * (n - 1));
    double sum = 0;
    double sign = 1;
    for (int column = 0; column < n; ++column) {
        size_t next = 0;
        for (int row = 1; row < n; ++row) {
            for (int c = 0; c < n; ++c) {
                if (c != column)
                    minor[next++] = matrix[static_cast<size_t>(row) * n + c];
            }
        }
        sum += sign * matrix[column] * ExpandDeterminant(minor, n - 1);
        sign = -sign;
    }
    return sum;
}

} // namespace

PolylineWalk StartWalk(std::span<const CFloatPoint> points, bool closed) {
    PolylineWalk walk;
    walk.count = points.size();
    if (!closed) {
        walk.previous = points[0];
        return walk;
    }
    while (walk.count > 2 && IsSamePoint(points[walk.count - 1], points[walk.count - 2]))
        --walk.count;
    walk.previous = points[walk.count - 1];
    walk.direction = points[walk.count - 1] - points[walk.count - 2];
    return walk;
}

double DegToRad(double degrees) {
    return degrees * std::numbers::pi / 180;
}

double RadToDeg(double radians) {
    return radians * 180 / std::numbers::pi;
}

double NormalizeAngle(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    // fmod is exact and leaves (-360, 360), so one turn either way brings the value into
    // range however many turns it started away. Adding 0 turns the -0 that fmod gives for
    // negative whole turns into 0.
    degrees = std::fmod(degrees, 360.0) + 0.0;
    if (FloatLt(degrees, 0))
        degrees += 360;
    if (FloatGe(degrees, 360))
        degrees -= 360;
    return degrees;
}

uint32_t CrossLinePoint(const CFloatPoint& a1, const CFloatPoint& a2, const CFloatPoint& b1,
                        const CFloatPoint& b2, CFloatPoint& out) {
    CFloatPoint da = a2 - a1;
    CFloatPoint db = b2 - b1;
    double det = db.y * da.x - da.y * db.x;
    // Written as "not above" so that a non-finite input also counts as parallel.
    if (!(std::abs(det) > ParallelTolerance(da, db)))
        return 0;
    CFloatPoint c = a1 - b1;
    double ta = (db.x * c.y - db.y * c.x) / det;
    double tb = (da.x * c.y - da.y * c.x) / det;
    out = a1 + ta * da;
    return kCrossComputed | FirstSegmentFlags(ta) | SecondSegmentFlags(tb);
}

bool PerpPoint(const CFloatPoint& a1, const CFloatPoint& a2, const CFloatPoint& p,
               CFloatPoint& out) {
    CFloatPoint d = a2 - a1;
    double squaredLength = DotProduct(d, d);
    if (FloatEq(squaredLength, 0))
        return false;
    out = a1 + d * (DotProduct(p - a1, d) / squaredLength);
    return true;
}

int CrossPolylineLine(std::span<const CFloatPoint> points, bool closed, const CFloatPoint& a,
                      const CFloatPoint& b, std::vector<CPointFlag>& out) {
    if (points.size() < 2)
        return 0;
    size_t before = out.size();
    PolylineWalk walk = StartWalk(points, closed);
    CFloatPoint line = b - a;
    for (const CFloatPoint& q : points.first(walk.count)) {
        CFloatPoint segment = q - walk.previous;
        if (IsZeroVector(segment))
            continue;
        double det = segment.x * line.y - segment.y * line.x;
        double tolerance = ParallelTolerance(segment, line);
        if (std::abs(det) <= tolerance)
            AddSegmentOnLine(walk, q, segment, a, tolerance, out);
        else
            AddSegmentCrossingLine(walk, segment, a, line, det, out);
        walk.previous = q;
        walk.direction = segment;
    }
    return static_cast<int>(out.size() - before);
}

int CrossPolygonPoint(std::span<const CFloatPoint> points1, bool closed1,
                      std::span<const CFloatPoint> points2, bool closed2,
                      std::vector<CPointFlag>& out) {
    if (points1.size() < 2 || points2.size() < 2)
        return 0;
    size_t before = out.size();
    const PolylineWalk start1 = StartWalk(points1, closed1);
    PolylineWalk walk2 = StartWalk(points2, closed2);
    for (const CFloatPoint& end2 : points2.first(walk2.count)) {
        CFloatPoint s2 = end2 - walk2.previous;
        if (IsZeroVector(s2))
            continue;
        PolylineWalk walk1 = start1;
        for (const CFloatPoint& end1 : points1.first(walk1.count)) {
            CFloatPoint s1 = end1 - walk1.previous;
            if (IsZeroVector(s1))
                continue;
            AddSegmentCrossing(walk1, s1, walk2, s2, out);
            walk1.previous = end1;
            walk1.direction = s1;
        }
        walk2.previous = end2;
        walk2.direction = s2;
    }
    return static_cast<int>(out.size() - before);
}

bool IsPolygonLeft(std::span<const CFloatPoint> points) {
    if (points.size() <= 2)
        return false;
    double twiceArea = 0;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        twiceArea += CrossProduct(points[i] - points[0], points[i + 1] - points[0]);
    return twiceArea > 0;
}

// The answer starts as "inside" and flips at every vertex where p changes sides from one
// edge to the next in the sense of the turn there: from left to right at a left turn, from
// right to left at a right turn. Each edge's side is computed once and used for both of its
// vertices, so the two vertices always agree about it.
bool PtInPolygon(std::span<const CFloatPoint> points, const CFloatPoint& p) {
    std::vector<CFloatPoint> vertices = DistinctVertices(points);
    size_t n = vertices.size();
    if (n < 3)
        return false;
    const bool rightOfClosingEdge = IsRightOfEdge(vertices[n - 1], vertices[0], p);
    bool rightOfIncoming = rightOfClosingEdge;
    bool inside = true;
    for (size_t i = 0; i < n; ++i) {
        const CFloatPoint& previous = vertices[(i + n - 1) % n];
        const CFloatPoint& vertex = vertices[i];
        const CFloatPoint& next = vertices[(i + 1) % n];
        bool rightOfOutgoing = i + 1 == n ? rightOfClosingEdge : IsRightOfEdge(vertex, next, p);
        double turn = CrossProduct(vertex - previous, next - vertex);
        bool flips = (turn > 0 && !rightOfIncoming && rightOfOutgoing) ||
                     (turn < 0 && rightOfIncoming && !rightOfOutgoing);
        if (flips)
            inside = !inside;
        rightOfIncoming = rightOfOutgoing;
    }
    return inside;
}

double Determinant(std::span<const double> matrix, int n) {
    if (n < 1 || matrix.size() < static_cast<size_t>(n) * static_cast<size_t>(n))
        return 0;
    return ExpandDeterminant(matrix, n);
}

double RoundToPowerOfTen(double x, int n) {
    int steps = std::clamp(n, -kPowerOfTenStepLimit, kPowerOfTenStepLimit);
    for (int i = 0; i < steps; ++i)
        x /= 10;
    for (int i = steps; i < 0; ++i)
        x *= 10;
    x = std::floor(x + 0.5);
    for (int i = 0; i < steps; ++i)
        x *= 10;
    for (int i = steps; i < 0; ++i)
        x /= 10;
    return x;
}

double DistanceToSegment(const CFloatPoint& p, const CFloatPoint& a, const CFloatPoint& b) {
    const CFloatPoint d = b - a;
    const double squaredLength = DotProduct(d, d);
    const double t =
        squaredLength > 0 ? std::clamp(DotProduct(p - a, d) / squaredLength, 0.0, 1.0) : 0.0;
    return (p - (a + d * t)).Length();
}
