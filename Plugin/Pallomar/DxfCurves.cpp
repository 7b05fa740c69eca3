#include "DxfCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dxf {

long ChordsWithin(double radius, double sweep, double tolerance, long maxChords) {
    radius = std::abs(radius);
    sweep = std::abs(sweep);
    if (!(radius > tolerance) || !(sweep > 0) || !std::isfinite(radius) || !std::isfinite(sweep))
        return 1;
    // A chord over the angle a lies at most radius (1 - cos(a / 2)) from its arc.
    const double step = 2 * std::acos(1 - tolerance / radius);
    const double chords = std::ceil(sweep / step);
    return std::clamp(static_cast<long>(std::min(chords, double(maxChords))), 1L, maxChords);
}

BulgeArc BulgeArcOf(CFloatPoint from, CFloatPoint to, double bulge) {
    const double chord = (to - from).Length();
    if (bulge == 0 || !std::isfinite(bulge) || !(chord > 0))
        return {};
    const double sweep = 4 * std::atan(bulge);
    return {chord / (2 * std::abs(std::sin(sweep / 2))), sweep};
}

std::vector<CFloatPoint> BulgeArcPoints(CFloatPoint from, CFloatPoint to, double bulge,
                                        long chords) {
    const BulgeArc arc = BulgeArcOf(from, to, bulge);
    if (arc.sweep == 0 || chords <= 1)
        return {to};
    // The centre lies on the chord's perpendicular through its middle: to the left of the way
    // from start to end for a counter-clockwise arc of less than a half turn, to the right for
    // more, and on the chord for a half turn.
    const CFloatPoint run = to - from;
    const CFloatPoint left = CFloatPoint(-run.y, run.x) * (1 / run.Length());
    const double offset = arc.radius * std::cos(arc.sweep / 2) * (arc.sweep > 0 ? 1 : -1);
    const CFloatPoint centre = (from + to) * 0.5 + left * offset;
    const double start = (from - centre).GetAngle();
    std::vector<CFloatPoint> points;
    points.reserve(static_cast<size_t>(chords));
    for (long i = 1; i < chords; ++i) {
        CFloatPoint point;
        point.SetPolar(arc.radius, start + arc.sweep * static_cast<double>(i) / chords);
        point += centre;
        // An arc too large for the numbers (a bulge of a nearly whole turn far out) stays the
        // straight segment.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return {to};
        points.push_back(point);
    }
    points.push_back(to);
    return points;
}

std::vector<CFloatPoint> EllipseArcPoints(const EllipseRecord& ellipse, double start, double end,
                                          long chords) {
    const double turn = ellipse.angle * std::numbers::pi / 180;
    const double from = start * std::numbers::pi / 180;
    const double sweep = (end - start) * std::numbers::pi / 180;
    chords = std::max(chords, 1L);
    std::vector<CFloatPoint> points;
    points.reserve(static_cast<size_t>(chords) + 1);
    for (long i = 0; i <= chords; ++i) {
        const double t = from + sweep * static_cast<double>(i) / chords;
        CFloatPoint own(ellipse.radius * std::cos(t),
                        ellipse.radius * ellipse.flatness * std::sin(t));
        own.Rotate(turn);
        points.push_back(ellipse.centre + own);
    }
    return points;
}

} // namespace dxf
