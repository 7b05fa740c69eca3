/*
 * Fills the shared table of sines and cosines once, on the first call, and picks from its cosines
 * how finely a circle is to be divided.
 */
#include "core/SinCosTable.h"

#include <cmath>
#include <numbers>

namespace {

SinCosTables MakeSinCosTables() {
    SinCosTables tables{};
    for (int i = 0; i < kSinCosSteps; ++i) {
        const double angle = i * std::numbers::pi / (kSinCosSteps / 2);
        tables.sine[i] = std::sin(angle);
        tables.cosine[i] = std::cos(angle);
    }
    return tables;
}

} // namespace

const SinCosTables& GetSinCosTables() {
    static const SinCosTables tables = MakeSinCosTables();
    return tables;
}

int SinCosStepFor(double minCosine) {
    const SinCosTables& tables = GetSinCosTables();
    int step = kCoarsestSinCosStep;
    // For 0.95, the cosines 0.707 at step 8 and 0.924 at step 4 fall short, and 0.981 at step 2 is
    // enough.
    if (minCosine > 0)
        while (step > 1 && minCosine > tables.cosine[static_cast<size_t>(step)])
            step /= 2;
    return step;
}
