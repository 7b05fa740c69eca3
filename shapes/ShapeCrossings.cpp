#include "shapes/ShapeCrossings.h"

#include "core/Arrays.h"
#include "core/CrossPoint.h"
#include "core/ObjectManager.h"
#include "core/Polynomial.h"
#include "shapes/CircleArcShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/SplineShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kFullTurnDegrees = 360;

// Two ellipses that are not both circles are crossed on inscribed polylines of this many
// segments per turn (an arc: over its sweep); each crossing found there is then refined on
// the curves themselves.
constexpr int kEllipseSegments = 64;
// Newton steps of that refinement, and the gap between the two curves' points, relative to
// the size of the coordinates, below which it has converged.
constexpr int kRefineSteps = 16;
constexpr double kRefinedRelativeGap = 1e-12;

// The parameter range of an arc in degrees: the start normalised, the end not below it.
struct ArcRange {
    double start;
    double end;
};

ArcRange NormalizedRange(double start, double end) {
    ArcRange range{NormalizeAngle(start), NormalizeAngle(end)};
    if (range.end < range.start)
        range.end += kFullTurnDegrees;
    return range;
}

// A circle or ellipse, or the ellipse of an arc together with the arc's range.
struct EllipseCurve {
    EllipseRecord ellipse;
    std::optional<ArcRange> range;
};

bool IsDegenerate(const EllipseRecord& ellipse) {
    return FloatEq(ellipse.radius, 0) || FloatEq(ellipse.flatness, 0);
}

bool IsZeroVector(const CFloatPoint& v) {
    return v.x == 0 && v.y == 0;
}

bool IsStrictlyBetweenZeroAndOne(double t) {
    return 0 < t && t < 1;
}

// The plane in which the ellipse is the circle of its radius about the origin: its own frame
// with y divided by the flatness. A point's polar angle there is its parameter on the ellipse.
CFloatPoint ToCirclePlane(const EllipseRecord& ellipse, const CFloatPoint& paper) {
    const CFloatPoint own = (paper - ellipse.centre).GetRotated(-DegToRad(ellipse.angle));
    return {own.x, own.y / ellipse.flatness};
}

CFloatPoint FromCirclePlane(const EllipseRecord& ellipse, const CFloatPoint& plane) {
    return EllipseFrameToPaper(ellipse, {plane.x, plane.y * ellipse.flatness});
}

// Whether a point of the circle plane lies strictly between the ends of the range.
bool IsInsideRange(const ArcRange& range, const CFloatPoint& plane) {
    double angle = NormalizeAngle(RadToDeg(plane.GetAngle()));
    if (angle < range.start)
        angle += kFullTurnDegrees;
    return range.start < angle && angle < range.end;
}

// A full ellipse contains every point of its outline; an arc those inside its range.
bool IsOnCurve(const EllipseCurve& curve, const CFloatPoint& paper) {
    return !curve.range || IsInsideRange(*curve.range, ToCirclePlane(curve.ellipse, paper));
}

// The real roots of a t² + b t + c = 0 in the order QuadEQ gives them; a double root is
// one root.
struct RealRoots {
    int count = 0;
    std::array<double, 2> values{};
};

RealRoots SolveSegmentQuadratic(double a, double b, double c) {
    // Divided by a first: QuadEQ compares a with the length tolerance and would take the
    // equation of a short segment for a linear one.
    if (a != 0) {
        b /= a;
        c /= a;
        a = 1;
    }
    std::array<double, 2> imaginary{};
    RealRoots roots;
    const int kind = QuadEQ(a, b, c, roots.values, imaginary);
    roots.count = kind == 2 ? 2 : kind == 1 ? 1 : 0;
    return roots;
}

// Whether a crossing at the vertex q (parameter 0 of the segment d, in the circle plane of
// the arc) counts: where the polyline runs through the circle there, not where it turns back.
// Without a radial component before q (the start of an open polyline), the point counts
// when it is the second root and the segment leaves inwards.
bool CountsAtArcVertex(const CFloatPoint& q, const CFloatPoint& d,
                       const CFloatPoint& previousDirection, bool closed, int rootIndex) {
    const double radialBefore = DotProduct(q, previousDirection);
    const double radialAfter = DotProduct(q, d);
    if (!FloatEq(radialBefore, 0))
        return radialAfter * radialBefore > 0 || (FloatEq(radialAfter, 0) && radialBefore > 0);
    return !closed && rootIndex == 1 && radialAfter < 0;
}

int CrossPolylineRange(std::span<const CFloatPoint> points, bool closed,
                       const EllipseRecord& ellipse, const ArcRange& range,
                       std::vector<CPointFlag>& out) {
    if (points.size() < 2)
        return 0;
    std::vector<CFloatPoint> plane;
    plane.reserve(points.size());
    for (const CFloatPoint& point : points)
        plane.push_back(ToCirclePlane(ellipse, point));
    const size_t before = out.size();
    const double squaredRadius = ellipse.radius * ellipse.radius;
    PolylineWalk walk = StartWalk(plane, closed);
    for (size_t i = 0; i < walk.count; ++i) {
        const CFloatPoint q = walk.previous;
        const CFloatPoint d = plane[i] - q;
        if (IsZeroVector(d))
            continue;
        const RealRoots roots = SolveSegmentQuadratic(DotProduct(d, d), 2 * DotProduct(q, d),
                                                      DotProduct(q, q) - squaredRadius);
        for (int k = 0; k < roots.count; ++k) {
            const double t = roots.values[static_cast<size_t>(k)];
            const bool counts = FloatEq(t, 0) ? CountsAtArcVertex(q, d, walk.direction, closed, k)
                                              : !FloatEq(t, 1) && IsStrictlyBetweenZeroAndOne(t);
            if (!counts)
                continue;
            const CFloatPoint crossing = q + t * d;
            const uint32_t flags = kCrossComputed | kCrossInsideFirst |
                                   (IsInsideRange(range, crossing) ? kCrossInsideSecond : 0);
            out.push_back({FromCirclePlane(ellipse, crossing), flags});
        }
        walk.previous = plane[i];
        walk.direction = d;
    }
    return static_cast<int>(out.size() - before);
}

// The line through the two points against the curve. A full ellipse gives one point where
// the line touches it; an arc gives points only where the line cuts through.
int CrossLineCurve(const std::array<CFloatPoint, 2>& line, const EllipseCurve& curve,
                   std::vector<CPointFlag>& out) {
    const EllipseRecord& ellipse = curve.ellipse;
    const CFloatPoint p0 = ToCirclePlane(ellipse, line[0]);
    const CFloatPoint d = ToCirclePlane(ellipse, line[1]) - p0;
    const RealRoots roots =
        SolveSegmentQuadratic(DotProduct(d, d), 2 * DotProduct(p0, d),
                              DotProduct(p0, p0) - ellipse.radius * ellipse.radius);
    if (curve.range && roots.count != 2)
        return 0;
    for (int k = 0; k < roots.count; ++k) {
        const double t = roots.values[static_cast<size_t>(k)];
        const CFloatPoint crossing = p0 + t * d;
        uint32_t flags = kCrossComputed;
        if (IsStrictlyBetweenZeroAndOne(t))
            flags |= kCrossInsideFirst;
        if (!curve.range || IsInsideRange(*curve.range, crossing))
            flags |= kCrossInsideSecond;
        out.push_back({FromCirclePlane(ellipse, crossing), flags});
    }
    return roots.count;
}

// The points a circle or ellipse is crossed on: kEllipseSegments points around it (closed),
// or an arc's kEllipseSegments + 1 points from its start to its end (open).
std::vector<CFloatPoint> SampleCurve(const EllipseCurve& curve) {
    std::vector<CFloatPoint> points;
    if (!curve.range) {
        for (int k = 0; k < kEllipseSegments; ++k)
            points.push_back(
                EllipsePoint(curve.ellipse, 2 * std::numbers::pi * k / kEllipseSegments));
        return points;
    }
    const double sweep = curve.range->end - curve.range->start;
    for (int i = 0; i <= kEllipseSegments; ++i)
        points.push_back(EllipsePoint(curve.ellipse,
                                      DegToRad(curve.range->start + sweep * i / kEllipseSegments)));
    return points;
}

double ParameterOf(const EllipseRecord& ellipse, const CFloatPoint& paper) {
    const CFloatPoint own = (paper - ellipse.centre).GetRotated(-DegToRad(ellipse.angle));
    return std::atan2(own.y / (ellipse.radius * ellipse.flatness), own.x / ellipse.radius);
}

CFloatPoint EllipseDerivative(const EllipseRecord& ellipse, double t) {
    return CFloatPoint(-ellipse.radius * std::sin(t),
                       ellipse.radius * ellipse.flatness * std::cos(t))
        .GetRotated(DegToRad(ellipse.angle));
}

// How far apart two neighbouring points of SampleCurve can lie, which bounds how far a
// crossing of the polylines lies from the crossing of the curves.
double SampleSpacing(const EllipseRecord& ellipse) {
    return 2 * std::numbers::pi * EllipseMajorRadius(ellipse) / kEllipseSegments;
}

double CoordinateScale(const EllipseRecord& a, const EllipseRecord& b) {
    return 1 + a.centre.Length() + b.centre.Length() + EllipseMajorRadius(a) +
           EllipseMajorRadius(b);
}

// Newton's method on EllipsePoint(a, ta) = EllipsePoint(b, tb) from the parameters of the
// guess. The guess stays when the steps do not converge near it (curves that touch there).
CFloatPoint RefineEllipseCrossing(const EllipseRecord& a, const EllipseRecord& b,
                                  const CFloatPoint& guess) {
    double ta = ParameterOf(a, guess);
    double tb = ParameterOf(b, guess);
    const double convergedGap = kRefinedRelativeGap * CoordinateScale(a, b);
    for (int step = 0; step < kRefineSteps; ++step) {
        const CFloatPoint gap = EllipsePoint(a, ta) - EllipsePoint(b, tb);
        if (gap.Length() <= convergedGap)
            break;
        const CFloatPoint da = EllipseDerivative(a, ta);
        const CFloatPoint db = EllipseDerivative(b, tb);
        // Solves da dta - db dtb = -gap.
        const double determinant = CrossProduct(db, da);
        if (determinant == 0)
            return guess;
        ta += CrossProduct(gap, db) / determinant;
        tb -= CrossProduct(da, gap) / determinant;
    }
    const CFloatPoint refined = EllipsePoint(a, ta);
    const bool converged = (refined - EllipsePoint(b, tb)).Length() <= convergedGap;
    const double maxShift = std::max(SampleSpacing(a), SampleSpacing(b));
    if (!converged || !std::isfinite(refined.x) || !std::isfinite(refined.y) ||
        (refined - guess).Length() > maxShift)
        return guess;
    return refined;
}

uint32_t CurveCrossFlags(const EllipseCurve& first, const EllipseCurve& second,
                         const CFloatPoint& point) {
    uint32_t flags = kCrossComputed;
    if (IsOnCurve(first, point))
        flags |= kCrossInsideFirst;
    if (IsOnCurve(second, point))
        flags |= kCrossInsideSecond;
    return flags;
}

// The two points where the circles about c1 and c2 cross, the one left of the direction from
// c1 to c2 first. Nothing where they do not cross, touch from outside or share the centre;
// circles touching from inside give the touching point twice.
std::optional<std::array<CFloatPoint, 2>> CrossCircles(const CFloatPoint& c1, double r1,
                                                       const CFloatPoint& c2, double r2) {
    const CFloatPoint between = c2 - c1;
    const double distance = between.Length();
    if (!(distance < r1 + r2 && distance >= std::abs(r1 - r2) && distance != 0))
        return std::nullopt;
    const double x = (r1 * r1 + distance * distance - r2 * r2) / (2 * distance);
    // Rounding can take x just beyond r1 where the circles touch from inside.
    const double y = std::sqrt(std::max(0.0, r1 * r1 - x * x));
    const CFloatPoint axis = between * (1 / distance);
    CFloatPoint normal = axis;
    normal.Perpendicular();
    const CFloatPoint foot = c1 + x * axis;
    return std::array<CFloatPoint, 2>{foot + y * normal, foot - y * normal};
}

bool IsTrueCircle(const EllipseRecord& ellipse) {
    return ellipse.flatness == 1;
}

int CrossEllipseCurves(const EllipseCurve& first, const EllipseCurve& second,
                       std::vector<CPointFlag>& out) {
    if (IsDegenerate(first.ellipse) || IsDegenerate(second.ellipse))
        return 0;
    if (IsTrueCircle(first.ellipse) && IsTrueCircle(second.ellipse)) {
        const auto points = CrossCircles(first.ellipse.centre, first.ellipse.radius,
                                         second.ellipse.centre, second.ellipse.radius);
        if (!points)
            return 0;
        for (const CFloatPoint& point : *points)
            out.push_back({point, CurveCrossFlags(first, second, point)});
        return 2;
    }
    std::vector<CPointFlag> found;
    const std::vector<CFloatPoint> samples = SampleCurve(first);
    const bool firstClosed = !first.range;
    if (second.range)
        CrossPolylineRange(samples, firstClosed, second.ellipse, *second.range, found);
    else
        CrossPolygonPoint(samples, firstClosed, SampleCurve(second), true, found);
    for (CPointFlag& record : found) {
        record.point = RefineEllipseCrossing(first.ellipse, second.ellipse, record.point);
        record.flags = CurveCrossFlags(first, second, record.point);
        out.push_back(record);
    }
    return static_cast<int>(found.size());
}

// What the crossing functions take from the shapes.

std::optional<std::array<CFloatPoint, 2>> LineEndsOf(CCadShape& shape) {
    const auto* line = dynamic_cast<const CLineShape*>(&shape);
    if (line == nullptr)
        return std::nullopt;
    std::array<CFloatPoint, 2> ends;
    line->GetHandlePoint(nullptr, 0, ends[0]);
    line->GetHandlePoint(nullptr, 1, ends[1]);
    return ends;
}

std::optional<EllipseCurve> EllipseCurveOf(CCadShape& shape) {
    if (const auto* arc = dynamic_cast<const CCircleArcShape*>(&shape))
        return EllipseCurve{arc->GetArc().ellipse,
                            NormalizedRange(arc->GetStartAngle(), arc->GetEndAngle())};
    if (const auto* circle = dynamic_cast<const CCircleShape*>(&shape))
        return EllipseCurve{circle->GetEllipse(), std::nullopt};
    return std::nullopt;
}

// A polygon's vertices, or a spline's sampled curve, with the shape's LOOP.
struct Polyline {
    std::vector<CFloatPoint> points;
    bool closed = false;
};

std::optional<Polyline> PolylineOf(CCadShape& shape) {
    if (const auto* spline = dynamic_cast<const CSplineShape*>(&shape)) {
        const std::span<const CFloatPoint> curve = spline->GetCurve();
        return Polyline{{curve.begin(), curve.end()}, spline->IsClosed()};
    }
    if (const auto* polygon = dynamic_cast<const CPolygonShape*>(&shape))
        return Polyline{polygon->GetVertices(), polygon->IsClosed()};
    return std::nullopt;
}

CrossOrder Exchanged(CrossOrder order) {
    return order == CrossOrder::AsGiven ? CrossOrder::Swapped : CrossOrder::AsGiven;
}

// The crossing functions of the table, by the kinds of shape they take.

// The crossing of the two lines extended without limit; none when they are parallel.
int CrossLineLine(CCadShape& first, CCadShape& second, CPointFlagArray& result, CrossOrder order) {
    const auto a = LineEndsOf(first);
    const auto b = LineEndsOf(second);
    if (!a || !b)
        return 0;
    CPointFlag crossing;
    crossing.flags = CrossLinePoint((*a)[0], (*a)[1], (*b)[0], (*b)[1], crossing.point);
    if (crossing.flags == 0)
        return 0;
    return MergeCrossPoints(result, std::span(&crossing, 1), order);
}

int CrossLineEllipse(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                     CrossOrder order) {
    const auto line = LineEndsOf(first);
    const auto curve = EllipseCurveOf(second);
    if (!line || !curve)
        return 0;
    std::vector<CPointFlag> found;
    CrossLineCurve(*line, *curve, found);
    return MergeCrossPoints(result, found, order);
}

int CrossLinePolyline(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                      CrossOrder order) {
    const auto line = LineEndsOf(first);
    const auto polyline = PolylineOf(second);
    if (!line || !polyline)
        return 0;
    std::vector<CPointFlag> found;
    CrossPolylineLine(polyline->points, polyline->closed, (*line)[0], (*line)[1], found);
    // The polyline is the first shape of those records.
    return MergeCrossPoints(result, found, Exchanged(order));
}

int CrossPolylinePolyline(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                          CrossOrder order) {
    const auto a = PolylineOf(first);
    const auto b = PolylineOf(second);
    if (!a || !b)
        return 0;
    std::vector<CPointFlag> found;
    CrossPolygonPoint(a->points, a->closed, b->points, b->closed, found);
    return MergeCrossPoints(result, found, order);
}

int CrossPolylineEllipseShape(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                              CrossOrder order) {
    const auto polyline = PolylineOf(first);
    const auto curve = EllipseCurveOf(second);
    if (!polyline || !curve)
        return 0;
    std::vector<CPointFlag> found;
    if (curve->range)
        CrossPolylineRange(polyline->points, polyline->closed, curve->ellipse, *curve->range,
                           found);
    else
        CrossPolylineEllipse(polyline->points, polyline->closed, curve->ellipse, found);
    return MergeCrossPoints(result, found, order);
}

int CrossEllipseEllipse(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                        CrossOrder order) {
    const auto a = EllipseCurveOf(first);
    const auto b = EllipseCurveOf(second);
    if (!a || !b)
        return 0;
    std::vector<CPointFlag> found;
    CrossEllipseCurves(*a, *b, found);
    return MergeCrossPoints(result, found, order);
}

struct CrossPairRow {
    int firstType;
    int secondType;
    CrossPointFunction function;
};

// Each pair once; the table finds it with the shapes in either order.
constexpr CrossPairRow kCrossPairs[] = {
    {kTypeLine, kTypeLine, &CrossLineLine},
    {kTypeLine, kTypeCircle, &CrossLineEllipse},
    {kTypeLine, kTypeArc, &CrossLineEllipse},
    {kTypeLine, kTypePolygon, &CrossLinePolyline},
    {kTypeLine, kTypeSpline, &CrossLinePolyline},
    {kTypePolygon, kTypePolygon, &CrossPolylinePolyline},
    {kTypePolygon, kTypeCircle, &CrossPolylineEllipseShape},
    {kTypePolygon, kTypeArc, &CrossPolylineEllipseShape},
    {kTypePolygon, kTypeSpline, &CrossPolylinePolyline},
    {kTypeSpline, kTypeSpline, &CrossPolylinePolyline},
    {kTypeSpline, kTypeCircle, &CrossPolylineEllipseShape},
    {kTypeSpline, kTypeArc, &CrossPolylineEllipseShape},
    {kTypeCircle, kTypeCircle, &CrossEllipseEllipse},
    {kTypeCircle, kTypeArc, &CrossEllipseEllipse},
    {kTypeArc, kTypeArc, &CrossEllipseEllipse},
};

} // namespace

void RegisterShapeCrossings() {
    for (const CrossPairRow& row : kCrossPairs)
        RegisterCrossFunction(TypeNameOf(row.firstType), TypeNameOf(row.secondType), row.function);
}

int CrossPolylineEllipse(std::span<const CFloatPoint> points, bool closed,
                         const EllipseRecord& ellipse, std::vector<CPointFlag>& out) {
    if (points.size() < 2 || IsDegenerate(ellipse))
        return 0;
    const size_t before = out.size();
    CFloatPoint axis;
    axis.SetUnitVector(DegToRad(ellipse.angle));
    const double radius = ellipse.radius;
    const double minorRadius = ellipse.radius * ellipse.flatness;
    PolylineWalk walk = StartWalk(points, closed);
    for (size_t i = 0; i < walk.count; ++i) {
        const CFloatPoint g = points[i] - walk.previous;
        if (IsZeroVector(g))
            continue;
        const CFloatPoint s = walk.previous - ellipse.centre;
        // The segment's start and direction in the frame where the ellipse is the unit circle.
        const double startX = DotProduct(s, axis) / radius;
        const double startY = CrossProduct(s, axis) / minorRadius;
        const double directionX = DotProduct(g, axis) / radius;
        const double directionY = CrossProduct(g, axis) / minorRadius;
        const RealRoots roots = SolveSegmentQuadratic(
            directionX * directionX + directionY * directionY,
            2 * (startX * directionX + startY * directionY), startX * startX + startY * startY - 1);
        // At the segment's start the polyline crosses when it moves away from the centre, or
        // towards it, on both sides of the vertex.
        const bool passesThroughStart =
            FloatGt(DotProduct(s, walk.direction) * DotProduct(s, g), 0);
        for (int k = 0; k < roots.count; ++k) {
            const double t = roots.values[static_cast<size_t>(k)];
            const bool counts = FloatEq(t, 0) ? passesThroughStart : FloatGt(t, 0) && FloatLt(t, 1);
            if (counts)
                out.push_back({walk.previous + t * g, kCrossProper});
        }
        walk.previous = points[i];
        walk.direction = g;
    }
    return static_cast<int>(out.size() - before);
}

int CrossPolylineArc(std::span<const CFloatPoint> points, bool closed, const EllipseRecord& ellipse,
                     double start, double end, std::vector<CPointFlag>& out) {
    return CrossPolylineRange(points, closed, ellipse, NormalizedRange(start, end), out);
}
