#pragma once
// Two-dimensional point, vector and polyline helpers that each plug-in compiles in. Points are
// paper millimetres with y up, angles radians counter-clockwise unless a name says degrees.
//
// Tolerant comparisons ("equal within tolerance", "at least", "at most") go through the host's
// CC_FLOAT_* functions, so a plug-in compares exactly as the program does. Everything here runs
// on the user-interface thread only: the distance sort keeps its reference point in static data.

#include "BrivelPlugin.h"

#include <vector>

// CFloatPoint, with CrossProduct and DotProduct, is the point of the plug-in contract: the
// program's own.

// Makes p horizontal (y of base) when it is farther from base in x than in y, otherwise
// vertical (x of base); a tie gives vertical.
void ConstrainOrthogonal(const CFloatPoint* base, CFloatPoint* p);
// ConstrainOrthogonal on the step's point while the Shift key is held.
void ConstrainStepPoint(PluginStepData* step, const CFloatPoint* base);

// The line midway between the segments P1-Q1 and P2-Q2: out1 between their starts and out2
// between their ends, with segment 1 taken reversed when the two run in opposite directions.
// Answers out2.
CFloatPoint* SegmentMidLine(double p1x, double p1y, double q1x, double q1y, double p2x, double p2y,
                            double q2x, double q2y, CFloatPoint* out1, CFloatPoint* out2);

// line1 and line2 are two points each; pick1 lies near line 1 and pick2 near line 2. The
// crossing of the lines and the directions from it towards the feet of the picks: angles[0]
// towards line 1's, angles[1] towards line 2's (radians). 0, with nothing written, when a line
// has coinciding points or the lines are parallel.
int GetCrossingRayAngles(const CFloatPoint* line1, const CFloatPoint* line2,
                         const CFloatPoint* pick1, const CFloatPoint* pick2, CFloatPoint* crossing,
                         double angles[2]);
// As GetCrossingRayAngles, with the counter-clockwise angle from ray 1 to ray 2 in degrees
// [0, 360) in angle. 0 also when a pick's foot is the crossing itself.
int GetCrossingAngle(const CFloatPoint* line1, const CFloatPoint* line2, const CFloatPoint* pick1,
                     const CFloatPoint* pick2, CFloatPoint* crossing, double* angle);

// The index i of the segment points[i]-points[i+1] nearest to p among those onto which p's
// perpendicular foot falls; the earlier of equal ones. -1 when count is below 2 or none.
int FindNearestSegment(const CFloatPoint* points, int count, const CFloatPoint* p);
// 1 when p lies on the segment a-b, end points included (tolerant). a and b must differ.
int IsPointOnSegment(const CFloatPoint* a, const CFloatPoint* b, const CFloatPoint* p);
// 1 when p lies strictly inside an edge of the closed polygon; the corners do not count.
int IsPointOnPolygonEdge(const CFloatPoint* points, int count, const CFloatPoint* p);

// Nearest to reference first; equal distances keep no particular order.
void SortByDistance(std::vector<CFloatPoint>& points, const CFloatPoint* reference);
void SortByDistance(CFloatPoint* points, int count, const CFloatPoint* reference);

// A line through the crossing of P1-Q1 and P2-Q2 that halves the angle between them on the
// side of the picked points R1 (on line 1) and R2 (on line 2): out1 is the crossing, out2 a
// point on the bisector about half a millimetre from it. For parallel lines the mid-line of
// SegmentMidLine. Answers out2.
CFloatPoint* GetBisector(CFloatPoint p1, CFloatPoint q1, CFloatPoint p2, CFloatPoint q2,
                         CFloatPoint r1, CFloatPoint r2, CFloatPoint* out1, CFloatPoint* out2);

// Removes each point equal (within tolerance) to the point that followed it, cyclically: the
// last point goes when it repeats the first. Equal points all go, leaving an empty list.
void RemoveDuplicatePoints(std::vector<CFloatPoint>& points);
