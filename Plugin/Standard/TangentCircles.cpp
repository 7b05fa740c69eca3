#include "TangentCircles.h"

#include "PluginGeometry.h"
#include "StandardApi.h"
#include "StandardFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kVanishing = 1e-12;

// A point in three unknowns: the centre and the signed radius.
struct Vec3 {
    double x = 0, y = 0, r = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.r + b.r};
}
Vec3 operator*(Vec3 a, double f) {
    return {a.x * f, a.y * f, a.r * f};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.r * b.r;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.r - a.r * b.y, a.r * b.x - a.x * b.r, a.x * b.y - a.y * b.x};
}

// One linear condition coefficients · (x, y, ρ) = value.
struct Row {
    Vec3 coefficients;
    double value;
};

// A circle condition |C - O| = ρ + signedRadius, squared; a point is a circle of radius 0.
struct Ring {
    CFloatPoint centre;
    double signedRadius;
};

// A line condition: ρ is the signed distance of the centre from the line (positive on the left
// of start to end). False for a line of no length.
bool LineRow(const TangentShape& line, Row& row) {
    CFloatPoint n = line.end - line.start;
    if (!n.Normalize())
        return false;
    n.Perpendicular();
    row = {{n.x, n.y, -1}, DotProduct(n, line.start)};
    return true;
}

// Ring i minus the base ring: a linear condition.
Row Difference(const Ring& ring, const Ring& base) {
    const CFloatPoint d = ring.centre - base.centre;
    return {{-2 * d.x, -2 * d.y, -2 * (ring.signedRadius - base.signedRadius)},
            -(DotProduct(ring.centre, ring.centre) - ring.signedRadius * ring.signedRadius -
              DotProduct(base.centre, base.centre) + base.signedRadius * base.signedRadius)};
}

// The solutions (centre, ρ) of two linear conditions and the base ring: the line of solutions
// of the two rows meets the ring's cone in up to two points. None when the rows are dependent.
void SolveOnCone(const Row& first, const Row& second, const Ring& base,
                 std::vector<TangentCircle>& out) {
    const Vec3 n1 = first.coefficients;
    const Vec3 n2 = second.coefficients;
    Vec3 v = Cross(n1, n2);
    const double v2 = Dot(v, v);
    if (v2 <= kVanishing * Dot(n1, n1) * Dot(n2, n2) || v2 == 0)
        return;
    const double n11 = Dot(n1, n1), n22 = Dot(n2, n2), n12 = Dot(n1, n2);
    const Vec3 p0 = n1 * ((first.value * n22 - second.value * n12) / v2) +
                    n2 * ((second.value * n11 - first.value * n12) / v2);
    v = v * (1 / std::sqrt(v2));
    const Vec3 d{p0.x - base.centre.x, p0.y - base.centre.y, p0.r + base.signedRadius};
    const double a = v.x * v.x + v.y * v.y - v.r * v.r;
    const double b = 2 * (v.x * d.x + v.y * d.y - v.r * d.r);
    const double c = d.x * d.x + d.y * d.y - d.r * d.r;
    for (double t : SolveQuadratic(a, b, c)) {
        const Vec3 s = p0 + v * t;
        out.push_back({{s.x, s.y}, std::abs(s.r)});
    }
}

// Every circle tangent to the three shapes, at least one of them a circle or a point, for
// every combination of tangencies.
std::vector<TangentCircle> Apollonius(const std::vector<TangentShape>& shapes) {
    std::vector<TangentCircle> out;
    std::vector<Row> lineRows;
    std::vector<const TangentShape*> rings;
    for (const TangentShape& shape : shapes) {
        Row row;
        if (!shape.isLine)
            rings.push_back(&shape);
        else if (LineRow(shape, row))
            lineRows.push_back(row);
        else
            return out;
    }
    if (rings.empty())
        return out;
    // ρ is signed, so without a line the first ring's sign can stay fixed.
    const int free = int(rings.size()) - (lineRows.empty() ? 1 : 0);
    for (int mask = 0; mask < (1 << free); ++mask) {
        std::vector<Ring> signedRings;
        for (size_t i = 0; i < rings.size(); ++i) {
            const int bit = lineRows.empty() ? int(i) - 1 : int(i);
            const double sign = bit >= 0 && (mask >> bit) & 1 ? -1 : 1;
            signedRings.push_back({rings[i]->centre, sign * rings[i]->radius});
        }
        std::vector<Row> rows = lineRows;
        for (size_t i = 1; i < signedRings.size(); ++i)
            rows.push_back(Difference(signedRings[i], signedRings[0]));
        if (rows.size() == 2)
            SolveOnCone(rows[0], rows[1], signedRings[0], out);
    }
    return out;
}

// Turns and moves between the drawing and a frame with its origin at o and x along angle θ.
struct Frame {
    CFloatPoint origin;
    double angle;
    CFloatPoint In(CFloatPoint p) const { return (p - origin).GetRotated(-angle); }
    CFloatPoint Out(CFloatPoint p) const { return p.GetRotated(angle) + origin; }
};

double DistanceToLine(CFloatPoint p, const TangentShape& line) {
    CFloatPoint d = line.end - line.start;
    if (!d.Normalize())
        return (p - line.start).Length();
    return std::abs(CrossProduct(d, p - line.start));
}

// The frame whose x axis is the bisector of the picked angle of two lines (the mid-line of
// parallel lines), from their crossing; the sine of the half angle, or for parallel lines the
// distance of the mid-line from each.
struct BisectorFrame {
    Frame frame;
    bool crossed;
    double sine;
    double gap;
};

std::optional<BisectorFrame> MakeBisectorFrame(const TangentShape& l1, const TangentShape& l2) {
    CFloatPoint b0, b1;
    GetBisector(l1.start, l1.end, l2.start, l2.end, l1.pick, l2.pick, &b0, &b1);
    CFloatPoint u = b1 - b0;
    CFloatPoint d1 = l1.end - l1.start;
    if (!u.Normalize() || !d1.Normalize())
        return std::nullopt;
    CFloatPoint crossing;
    const bool crossed = CC_CrossLinePoint(&l1.start, &l1.end, &l2.start, &l2.end, &crossing) != 0;
    return BisectorFrame{{crossed ? crossing : b0, u.GetAngle()},
                         crossed,
                         CrossProduct(u, d1),
                         DistanceToLine(b0, l1)};
}

// Two lines: the circles centred on the bisector of the picked angle (the mid-line of
// parallel lines).
std::vector<TangentCircle> TwoLines(const TangentShape& l1, const TangentShape& l2, CFloatPoint p,
                                    bool centreMode, std::optional<double> radius) {
    std::vector<TangentCircle> out;
    const std::optional<BisectorFrame> bisector = MakeBisectorFrame(l1, l2);
    if (!bisector)
        return out;
    const Frame& frame = bisector->frame;
    const bool crossed = bisector->crossed;
    const CFloatPoint q = frame.In(p);
    const auto add = [&](double t, double r) { out.push_back({frame.Out({t, 0}), r}); };
    if (crossed) {
        const double s = bisector->sine;
        if (radius) {
            if (s != 0)
                add((q.x < 0 ? -1 : 1) * *radius / std::abs(s), *radius);
        } else if (centreMode) {
            add(q.x, std::abs(s * q.x));
        } else {
            for (double t : SolveQuadratic(1 - s * s, -2 * q.x, q.x * q.x + q.y * q.y))
                add(t, (q - CFloatPoint(t, 0)).Length());
        }
        return out;
    }
    const double c = bisector->gap;
    if (radius) {
        // Only a circle as wide as the gap touches both.
        if (CC_FLOAT_EQ(*radius, c))
            add(q.x, c);
    } else if (centreMode) {
        add(q.x, c);
    } else {
        for (double t : SolveQuadratic(1, -2 * q.x, q.x * q.x + q.y * q.y - c * c))
            add(t, (q - CFloatPoint(t, 0)).Length());
    }
    return out;
}

// A line and a circle with a fixed radius or with the centre on the cursor's perpendicular.
std::vector<TangentCircle> LineAndCircle(const TangentShape& line, const TangentShape& circle,
                                         CFloatPoint p, double fixedRadius, bool fixed) {
    std::vector<TangentCircle> out;
    const Frame frame{line.start, (line.end - line.start).GetAngle()};
    const CFloatPoint o = frame.In(circle.centre);
    const CFloatPoint q = frame.In(p);
    const double r = circle.radius;
    if (fixed) {
        const double rr = fixedRadius;
        for (double y : {rr, -rr})
            for (double k : {r + rr, r - rr})
                for (double x :
                     SolveQuadratic(1, -2 * o.x, o.x * o.x + (y - o.y) * (y - o.y) - k * k))
                    out.push_back({frame.Out({x, y}), rr});
        return out;
    }
    const double dx = q.x - o.x;
    for (double sign : {1.0, -1.0}) {
        const double d = 2 * (o.y + sign * r);
        if (CC_FLOAT_EQ(d, 0))
            continue;
        const double y = (dx * dx + o.y * o.y - r * r) / d;
        out.push_back({frame.Out({q.x, y}), std::abs(y)});
    }
    return out;
}

// Two circles with a fixed radius; circles that touch get the two circles through the
// contact on their centre line in place of the other tangencies.
std::vector<TangentCircle> TwoCirclesFixed(const TangentShape& c1, const TangentShape& c2,
                                           double radius) {
    std::vector<TangentCircle> out;
    const CFloatPoint axis = c2.centre - c1.centre;
    const double distance = axis.Length();
    if (CC_FLOAT_EQ(distance, 0))
        return out;
    const Frame frame{c1.centre, axis.GetAngle()};
    const double r1 = c1.radius, r2 = c2.radius;
    const auto solve = [&](double a, double c) {
        const double x =
            ((a + radius) * (a + radius) - (c + radius) * (c + radius) + distance * distance) /
            (2 * distance);
        for (double y : SolveQuadratic(1, 0, x * x - (a + radius) * (a + radius)))
            out.push_back({frame.Out({x, y}), radius});
    };
    solve(r1, r2);
    if (CC_FLOAT_EQ(r1 + r2, distance)) {
        out.push_back({frame.Out({r1 - radius, 0}), radius});
        out.push_back({frame.Out({r1 + radius, 0}), radius});
        return out;
    }
    solve(-r1, r2);
    solve(r1, -r2);
    solve(-r1, -r2);
    return out;
}

// Two lines and a circle: the circles centred on the bisector of the picked angle.
std::vector<TangentCircle> TwoLinesAndCircle(const TangentShape& l1, const TangentShape& l2,
                                             const TangentShape& circle) {
    std::vector<TangentCircle> out;
    const std::optional<BisectorFrame> bisector = MakeBisectorFrame(l1, l2);
    if (!bisector)
        return out;
    const Frame& frame = bisector->frame;
    const bool crossed = bisector->crossed;
    const CFloatPoint o = frame.In(circle.centre);
    const double r = circle.radius;
    if (crossed) {
        const double s = bisector->sine;
        for (double sign : {-1.0, 1.0})
            for (double t : SolveQuadratic(1 - s * s, sign * 2 * s * r - 2 * o.x,
                                           o.x * o.x + o.y * o.y - r * r))
                out.push_back({frame.Out({t, 0}), std::abs(s * t)});
        return out;
    }
    const double c = bisector->gap;
    for (double k : {r - c, r + c})
        for (double x : SolveQuadratic(1, -2 * o.x, o.x * o.x + o.y * o.y - k * k))
            out.push_back({frame.Out({x, 0}), c});
    return out;
}

// Three lines: the centre where the bisectors of the picked angles cross.
std::vector<TangentCircle> ThreeLines(std::span<const TangentShape, 3> l) {
    CFloatPoint a0, a1, b0, b1, centre;
    GetBisector(l[0].start, l[0].end, l[1].start, l[1].end, l[0].pick, l[1].pick, &a0, &a1);
    GetBisector(l[1].start, l[1].end, l[2].start, l[2].end, l[1].pick, l[2].pick, &b0, &b1);
    if (a0 == a1 || b0 == b1 || !CC_CrossLinePoint(&a0, &a1, &b0, &b1, &centre))
        return {};
    return {{centre, DistanceToLine(centre, l[0])}};
}

TangentShape PointShape(CFloatPoint p) {
    TangentShape point;
    point.isLine = false;
    point.centre = p;
    point.pick = p;
    return point;
}

// What the tools may show: finite circles of a radius above 0 that touch every shape, each
// once, at most kMaxCandidates of them.
std::vector<TangentCircle> KeepTangent(const std::vector<TangentCircle>& candidates,
                                       std::span<const TangentShape> shapes) {
    std::vector<TangentCircle> kept;
    for (const TangentCircle& c : candidates) {
        if (!IsFinitePoint(c.centre) || !std::isfinite(c.radius) || CC_FLOAT_LE(c.radius, 0))
            continue;
        if (!std::all_of(shapes.begin(), shapes.end(), [&](const TangentShape& shape) {
                return Touches(c, shape, kTouchTolerance);
            }))
            continue;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const TangentCircle& k) {
            return k.centre == c.centre && CC_FLOAT_EQ(k.radius, c.radius);
        });
        if (!seen && kept.size() < kMaxCandidates)
            kept.push_back(c);
    }
    return kept;
}

} // namespace

std::vector<double> SolveQuadratic(double a, double b, double c) {
    const double scale = std::max(std::abs(b), std::abs(c));
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return {};
    if (std::abs(a) <= kVanishing * scale || a == 0) {
        if (b == 0)
            return {};
        return {-c / b};
    }
    double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) {
        // A double root that rounding pushed below zero.
        if (discriminant < -kVanishing * std::max(b * b, std::abs(4 * a * c)))
            return {};
        discriminant = 0;
    }
    if (discriminant == 0)
        return {-b / (2 * a)};
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    if (q == 0)
        return {0.0};
    return {q / a, c / q};
}

bool Touches(const TangentCircle& circle, const TangentShape& shape, double tolerance) {
    if (shape.isLine)
        return std::abs(DistanceToLine(circle.centre, shape) - circle.radius) <= tolerance;
    const double d = (circle.centre - shape.centre).Length();
    return std::abs(d - (circle.radius + shape.radius)) <= tolerance ||
           std::abs(d - std::abs(circle.radius - shape.radius)) <= tolerance;
}

std::vector<TangentCircle> CirclesTangentToTwo(TangentShape a, TangentShape b, CFloatPoint p,
                                               bool centreMode, std::optional<double> radius) {
    if (!a.isLine && b.isLine)
        std::swap(a, b);
    const std::array<TangentShape, 2> shapes{a, b};
    std::vector<TangentCircle> candidates;
    if (a.isLine && b.isLine)
        candidates = TwoLines(a, b, p, centreMode, radius);
    else if (a.isLine && (radius || centreMode))
        candidates = LineAndCircle(a, b, p, radius.value_or(0), radius.has_value());
    else if (!a.isLine && radius)
        candidates = TwoCirclesFixed(a, b, *radius);
    else
        candidates = Apollonius({a, b, PointShape(p)});
    return KeepTangent(candidates, shapes);
}

std::vector<TangentCircle> CirclesTangentToThree(std::span<const TangentShape, 3> picked) {
    std::array<TangentShape, 3> shapes{picked[0], picked[1], picked[2]};
    std::stable_partition(shapes.begin(), shapes.end(),
                          [](const TangentShape& s) { return s.isLine; });
    const auto lines =
        std::count_if(shapes.begin(), shapes.end(), [](const TangentShape& s) { return s.isLine; });
    std::vector<TangentCircle> candidates;
    if (lines == 3)
        candidates = ThreeLines(shapes);
    else if (lines == 2)
        candidates = TwoLinesAndCircle(shapes[0], shapes[1], shapes[2]);
    else
        candidates = Apollonius({shapes.begin(), shapes.end()});
    return KeepTangent(candidates, shapes);
}
