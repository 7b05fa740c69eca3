#pragma once
// Curves as the points of a polyline that stays within a tolerance of them: the arcs of a DXF
// polyline's bulged segments on import, and the ellipses a DXF of release 12 cannot hold on
// export. Lengths are paper millimetres.

#include "BrivelPlugin.h"

#include <cstddef>
#include <vector>

namespace dxf {

// How far a polyline made for a curve may lie from it on paper, in millimetres.
inline constexpr double kCurveTolerance = 0.01;

// The chords that follow an arc of the radius through sweep radians within tolerance, at least
// one, at most maxChords. A curve no wider than a circle of the radius (an ellipse of that major
// radius, divided evenly by its parameter) is followed as closely.
long ChordsWithin(double radius, double sweep, double tolerance, long maxChords);

// The points after from up to to (included) along the arc a DXF bulge gives the segment: the
// tangent of a quarter of its sweep, positive counter-clockwise, 0 for a straight segment (to
// alone). chords bounds the points; it is the count ChordsWithin gave the arc.
std::vector<CFloatPoint> BulgeArcPoints(CFloatPoint from, CFloatPoint to, double bulge,
                                        long chords);

// The arc a bulge gives the segment: its radius and sweep (radians, positive counter-clockwise).
struct BulgeArc {
    double radius = 0;
    double sweep = 0;
};
BulgeArc BulgeArcOf(CFloatPoint from, CFloatPoint to, double bulge);

// The points of the ellipse's arc from parameter start to end (degrees, as an arc shape holds
// them), the ends included, in chords steps.
std::vector<CFloatPoint> EllipseArcPoints(const EllipseRecord& ellipse, double start, double end,
                                          long chords);

} // namespace dxf
