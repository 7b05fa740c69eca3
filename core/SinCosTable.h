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
