#pragma once
// The crossing functions of the five basic shapes (line, circle or ellipse, arc, polygon and
// spline) for the crossing table of core/CrossPoint.h, and the crossings of a polyline with
// an ellipse and with an elliptic arc that several of them are built from.
//
// An ellipse or an arc is the shapes' EllipseRecord: the point of parameter t is
// (R cos t, R F sin t) in its own frame. An arc's start and end are such parameters, in
// degrees, running counter-clockwise.

#include "core/Geometry.h"
#include "shapes/CircleShape.h"

#include <span>
#include <vector>

// Enters the crossing function of every pair of LINE, CIRCLE, ARC, POLYGON and SPLINE in the
// crossing table. Registering again changes nothing.
void RegisterShapeCrossings();

// The points where a polyline, open or closed, crosses the outline of the ellipse, appended
// to out with kCrossProper. A vertex on the outline counts once where the polyline passes
// through it and not where it turns back; the last point of an open polyline never counts.
// Exactly repeated points are passed over. Nothing for fewer than two points or an ellipse
// whose radius or flatness is 0 within the tolerance. Returns the number appended.
int CrossPolylineEllipse(std::span<const CFloatPoint> points, bool closed,
                         const EllipseRecord& ellipse, std::vector<CPointFlag>& out);

// The points where a polyline, open or closed, crosses the whole ellipse of an arc running
// from start to end (degrees), appended to out with kCrossComputed | kCrossInsideFirst, and
// kCrossInsideSecond when the point lies strictly between the arc's ends. Vertices and
// repeated points as in CrossPolylineEllipse, except that the first point of an open polyline
// on the ellipse counts where the polyline leaves it inwards as the second root of its first
// segment. Nothing for fewer than two points. Returns the number appended.
int CrossPolylineArc(std::span<const CFloatPoint> points, bool closed, const EllipseRecord& ellipse,
                     double start, double end, std::vector<CPointFlag>& out);
