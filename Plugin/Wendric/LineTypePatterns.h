#pragma once
// The dash patterns of the format's line types 1 to 8, in millimetres with gaps negative.
// Type 0 is solid.

#include <array>

namespace kvd {

struct DashPattern {
    std::array<double, 6> values;
    int count;
};

inline constexpr DashPattern kLineTypePatterns[] = {
    {{1.25, -1.25}, 2},
    {{2.5, -2.5}, 2},
    {{3.75, -1.25}, 2},
    {{3.75, -1.25, 1.25, -1.25}, 4},
    {{6.25, -2.5, 2.5, -2.5}, 4},
    {{3.25, -1.25, 1.25, -1.25, 1.25, -1.25}, 6},
    {{8, -2.5, 1.25, -2.5, 1.25, -2.5}, 6},
    {{0.625, -1.875}, 2},
};

} // namespace kvd
