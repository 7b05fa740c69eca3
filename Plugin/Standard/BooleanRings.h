#pragma once
// The polygon operations of the Boolean tool on two counter-clockwise rings (no repeated
// closing point): their intersection, their union, or the first minus the second. Points
// are compared with the host's tolerance.

#include "BrivelExports.h"

#include <vector>

inline constexpr int kBooleanAnd = 0;
inline constexpr int kBooleanOr = 1;
inline constexpr int kBooleanSub = 2;

// The result rings, each with at least three distinct points. Empty when the rings neither
// cross nor touch (apart, or one wholly inside the other) or nothing closes.
std::vector<std::vector<CFloatPoint>> CombineRings(const std::vector<CFloatPoint>& a,
                                                   const std::vector<CFloatPoint>& b, int mode);
