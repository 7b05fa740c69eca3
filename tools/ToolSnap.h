#pragma once
// The plain geometry of the tools' angle snapping: a direction rounded to the angle step, and
// the far end of the angle guide that the snap marker draws from the base point.

#include "core/FloatPoint.h"

#include <span>

// Half-side, in logical pixels, of the square about the pointer within which an angle snap
// (onto the ray or onto its crossing with the tool's guide shape) takes the point.
inline constexpr int kAngleSnapReachPixels = 4;

// The direction of vector, in [0, 2 pi), rounded to the nearest multiple of stepDegrees
// (halves away from zero); radians. With a 45-degree step every direction from 337.5 degrees
// on gives 2 pi. The step must not be 0.
double RoundDirectionToStep(const CFloatPoint& vector, double stepDegrees);

// Where the angle guide from base through point ends: of the crossings of that line with the
// lines of the window's four edges (windowCorners in order around the window) that do not lie
// behind base, the one nearest to point; point itself when there is none.
CFloatPoint AngleGuideEnd(const CFloatPoint& base, const CFloatPoint& point,
                          std::span<const CFloatPoint, 4> windowCorners);
