#pragma once
// The sines and cosines of the 64 directions i * pi / 32, shared by everything that walks
// round a circle in fixed steps: circles and ellipses, point marks and circular gradations.
// Taking the values from one table keeps the vertices of these figures identical wherever
// they are computed.

#include <array>

inline constexpr int kSinCosSteps = 64;

struct SinCosTables {
    std::array<double, kSinCosSteps> sine;
    std::array<double, kSinCosSteps> cosine;
};

// Filled on first use and never changed afterwards.
const SinCosTables& GetSinCosTables();

// The step between table entries of the coarsest polygon round a circle: 8 entries (45
// degrees), halved while the cosine of the step is below minCosine, down to 1. A circle of
// radius r drawn with a chord error of at most e wants minCosine = 1 - e / r; a minCosine of 0
// or below keeps the coarsest step.
inline constexpr int kCoarsestSinCosStep = 8;
int SinCosStepFor(double minCosine);
