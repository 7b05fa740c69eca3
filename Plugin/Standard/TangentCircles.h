#pragma once
// Circles tangent to picked lines and circles: the candidates that the tangent circle tools
// preview. Every candidate they answer is finite, has a radius above 0 and touches each shape
// within kTouchTolerance; equal candidates appear once.

#include "BrivelTypes.h"

#include <cstddef>

#include <optional>
#include <span>
#include <vector>

inline constexpr double kTouchTolerance = 1e-6;
inline constexpr size_t kMaxCandidates = 8;

// A line through start and end, or a circle (an arc counts as its whole circle), with the
// point where it was picked.
struct TangentShape {
    bool isLine = true;
    CFloatPoint start;
    CFloatPoint end;
    CFloatPoint centre;
    double radius = 0;
    CFloatPoint pick;
};

struct TangentCircle {
    CFloatPoint centre;
    double radius = 0;
};

// Whether the circle touches the shape (a line anywhere along it), within the tolerance.
bool Touches(const TangentCircle& circle, const TangentShape& shape, double tolerance);

// The candidates for two shapes and the cursor P: circles through P; with centreMode the
// centre placed by P; with a radius the circles of that radius (the one on P's side along the
// bisector for two lines).
std::vector<TangentCircle> CirclesTangentToTwo(TangentShape a, TangentShape b, CFloatPoint p,
                                               bool centreMode, std::optional<double> radius);
// The candidates for three shapes; for lines those on the picked sides.
std::vector<TangentCircle> CirclesTangentToThree(std::span<const TangentShape, 3> shapes);

// The real roots of a·x² + b·x + c = 0, solved as linear when a vanishes against b and c; a
// double root once.
std::vector<double> SolveQuadratic(double a, double b, double c);
