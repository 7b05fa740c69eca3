#pragma once
// Angles as SXF files hold them: in degrees, in [0, 360), with a value within kAngleSnap of a
// whole turn taken as 0. The reader and the writer bring angles into range through these alone.

#include "BrivelExports.h"

#include <cmath>
#include <utility>

namespace sxf_angles {

constexpr double kAngleSnap = 0.01;

inline double NormalizeAngle(double degrees) {
    const double angle = CC_NormalizeAngle(degrees);
    return std::fabs(angle - 360) < kAngleSnap || std::fabs(angle) < kAngleSnap ? 0 : angle;
}

// Degrees in [0, 360) without any tolerance, so that ends a hair apart stay apart.
inline double ExactAngle(double degrees) {
    if (!std::isfinite(degrees))
        return 0;
    double angle = std::fmod(degrees, 360.0) + 0.0;
    if (angle < 0)
        angle += 360;
    return angle < 360 ? angle : 0;
}

// The counter-clockwise sweep of an arc from start to end as the program draws it: both ends
// brought into range, the end raised a turn when it lies below the start. 0 when the ends are
// one angle: the arc is a point.
inline double DrawnSweep(double start, double end) {
    const double from = CC_NormalizeAngle(start);
    const double to = CC_NormalizeAngle(end);
    return to < from ? to + 360 - from : to - from;
}

// True when an arc's ends, read from a file, mean a whole turn that the program's arc of those
// ends would not draw: ends a whole number of turns apart, or the end a turn or more past the
// start. Ends that are one angle make an arc of no sweep, and ends close together across 0
// (359.99998 to 0.00002) the small arc between them.
inline bool IsWholeTurn(double start, double end) {
    if (CC_FLOAT_EQ(start, end))
        return false;
    return std::fmod(end - start, 360.0) == 0 ||
           (end > start && CC_FLOAT_EQ(DrawnSweep(start, end), 0));
}

// The ends of an arc as a file holds them, and whether they stand for the whole turn.
struct ArcEnds {
    double start;
    double end;
    bool whole;
};

// The ends to write for an arc drawn from start to end, rotation added to both: snapped to 0
// within kAngleSnap of a whole turn where that keeps the arc a point or not one, else as they
// are, so that the arc reads back with its sweep; the whole turn when not even those tell its
// ends apart (rotation added may round them together). An arc is never written as a point that
// the program draws as more.
inline ArcEnds ArcEndsOf(double start, double end, double rotation = 0) {
    const bool point = DrawnSweep(start, end) == 0;
    const auto readsAsDrawn = [point](double from, double to) {
        return !IsWholeTurn(from, to) && (DrawnSweep(from, to) == 0) == point;
    };
    const double snapped[2] = {NormalizeAngle(start + rotation), NormalizeAngle(end + rotation)};
    if (readsAsDrawn(snapped[0], snapped[1]))
        return {snapped[0], snapped[1], false};
    const double exact[2] = {ExactAngle(start + rotation), ExactAngle(end + rotation)};
    if (readsAsDrawn(exact[0], exact[1]) || DrawnSweep(start, end) < 180)
        return {exact[0], exact[1], false};
    return {exact[0], exact[0], true};
}

} // namespace sxf_angles
