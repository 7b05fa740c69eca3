#pragma once
// Plain geometric functions shared by the object model, the shapes, the tools and the
// plug-in interface: angle conversions, the crossing of two lines, the foot of a
// perpendicular, crossings of polylines, the orientation of a polygon, a point-in-polygon
// test, determinants and rounding to a power of ten. Lengths are paper millimetres with y
// pointing up; angles are radians unless a name says degrees.

#include "core/FloatPoint.h"

#include <cstdint>
#include <span>
#include <vector>

// A point with 32 flag bits: the element of point-flag arrays and the record of a crossing.
// It keeps the natural layout of its members (24 bytes): packing it to 20 bytes would leave
// the point at addresses that are not 8-byte aligned in an array. Plug-ins see the packed
// 20-byte form, into which the point-flag array converts.
struct CPointFlag {
    CFloatPoint point;
    uint32_t flags = 0;
};
static_assert(sizeof(CPointFlag) == 24);

// Crossing flags. kCrossComputed is set on every computed crossing; the other bits tell
// where the crossing lies on the first and on the second segment.
inline constexpr uint32_t kCrossComputed = 0x10000;
inline constexpr uint32_t kCrossInsideFirst = 0x1;
inline constexpr uint32_t kCrossAtFirstStart = 0x2;
inline constexpr uint32_t kCrossAtFirstEnd = 0x4;
inline constexpr uint32_t kCrossInsideSecond = 0x8;
inline constexpr uint32_t kCrossAtSecondStart = 0x10;
inline constexpr uint32_t kCrossAtSecondEnd = 0x20;
// A crossing strictly inside both segments.
inline constexpr uint32_t kCrossProper = kCrossComputed | kCrossInsideFirst | kCrossInsideSecond;

// Two directions count as parallel when their cross product is below this fraction of the
// size of the products it is made of: a few units of rounding error.
inline constexpr double kParallelRelativeTolerance = 2.220446e-13;

double DegToRad(double degrees);
double RadToDeg(double radians);
// Degrees into [0, 360), tolerantly: values within the tolerance below 360 come out just
// below 0 (359.99995 gives -0.00005) and values within the tolerance below 0 stay. A
// non-finite angle gives 0.
double NormalizeAngle(double degrees);

// The crossing of the lines through a1-a2 and b1-b2. Returns the crossing flags with out
// set to the crossing, or 0 with out unchanged when the lines are parallel (a zero-length
// segment counts as parallel to everything).
uint32_t CrossLinePoint(const CFloatPoint& a1, const CFloatPoint& a2, const CFloatPoint& b1,
                        const CFloatPoint& b2, CFloatPoint& out);

// The foot of the perpendicular from p on the line through a1 and a2. False, with out
// unchanged, when the two points coincide within the tolerance.
bool PerpPoint(const CFloatPoint& a1, const CFloatPoint& a2, const CFloatPoint& p,
               CFloatPoint& out);

// Crossings of a polyline with the infinite line through a and b, one record appended to
// out for every segment that is not parallel to the line (also where the crossing lies
// beyond the segment) and for a parallel segment that lies on the line after a turn.
// kCrossInsideFirst marks a crossing on the segment, counted once where the polyline passes
// through a vertex and not at all where it only touches; kCrossInsideSecond marks a
// crossing strictly between a and b. Returns the number of records appended.
int CrossPolylineLine(std::span<const CFloatPoint> points, bool closed, const CFloatPoint& a,
                      const CFloatPoint& b, std::vector<CPointFlag>& out);

// Where a walk along a polyline's segments starts: the point before the first iterated point,
// the direction of the segment that ends there, and how many points take part. A closed
// polyline starts from its last point and its last segment that has a length (trailing
// repeats of the last point are dropped while more than two points remain); an open one from
// its first point with no direction. Both then iterate over the points from the first; for an
// open polyline that first step is a zero-length segment, which every walk passes over.
struct PolylineWalk {
    CFloatPoint previous;
    CFloatPoint direction;
    size_t count = 0;
};
// points must hold at least two points.
PolylineWalk StartWalk(std::span<const CFloatPoint> points, bool closed);

// The points where two polylines cross, appended to out with kCrossProper. A vertex where
// one polyline passes through the other counts once; a vertex where they only touch does not
// count. Exactly repeated points are passed over. Returns the number of records appended.
int CrossPolygonPoint(std::span<const CFloatPoint> points1, bool closed1,
                      std::span<const CFloatPoint> points2, bool closed2,
                      std::vector<CPointFlag>& out);

// True when the polygon runs counter-clockwise (its signed area is above 0); false for two
// points or fewer.
bool IsPolygonLeft(std::span<const CFloatPoint> points);

// True when p lies inside the polygon, in either orientation. Exactly repeated points (also
// a last point that repeats the first) are passed over; fewer than three distinct points
// enclose nothing. For a point within the tolerance of an edge the answer depends on the
// polygon's orientation.
bool PtInPolygon(std::span<const CFloatPoint> points, const CFloatPoint& p);

// The determinant of the n x n matrix stored by rows, by expansion along the first row
// (time grows as n!, meant for small n). 0 when n < 1 or the matrix has fewer than n x n
// elements.
double Determinant(std::span<const double> matrix, int n);

// x rounded to a multiple of 10 to the power n, halves going up: 1234.5 with n = 2 gives
// 1200, 0.125 with n = -2 gives 0.13.
double RoundToPowerOfTen(double x, int n);

// The distance from p to the nearest point of the segment a-b, its ends included; the
// distance to a when the two ends coincide.
double DistanceToSegment(const CFloatPoint& p, const CFloatPoint& a, const CFloatPoint& b);
