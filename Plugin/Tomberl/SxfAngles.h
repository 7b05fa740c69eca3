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

// The ends of an arc brought into range. Ends within kAngleSnap of a whole turn are taken as
// 0, unless that would make two ends the program tells apart alike: ends alike are an arc of
// no sweep, and an arc of almost a whole turn would become a point.
inline std::pair<double, double> ArcEnds(double start, double end) {
    const double snappedStart = NormalizeAngle(start);
    const double snappedEnd = NormalizeAngle(end);
    if (CC_FLOAT_EQ(snappedStart, snappedEnd)) {
        const double rawStart = CC_NormalizeAngle(start);
        const double rawEnd = CC_NormalizeAngle(end);
        if (!CC_FLOAT_EQ(rawStart, rawEnd))
            return {rawStart, rawEnd};
    }
    return {snappedStart, snappedEnd};
}

} // namespace sxf_angles
