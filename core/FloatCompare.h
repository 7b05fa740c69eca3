#pragma once
// Tolerant comparisons of reals. Lengths are paper millimetres, so two values closer than a
// tenth of a micrometre are the same value everywhere in the program.

inline constexpr double kFloatTolerance = 0.0001;

// |a - b| <= tolerance.
constexpr bool FloatEq(double a, double b) {
    double difference = a - b;
    return (difference < 0 ? -difference : difference) <= kFloatTolerance;
}
// a is greater than b by more than the tolerance.
constexpr bool FloatGt(double a, double b) {
    return a > b + kFloatTolerance;
}
// a is greater than b or equal within the tolerance.
constexpr bool FloatGe(double a, double b) {
    return a > b - kFloatTolerance;
}
// a is less than b by more than the tolerance.
constexpr bool FloatLt(double a, double b) {
    return a < b - kFloatTolerance;
}
// a is less than b or equal within the tolerance.
constexpr bool FloatLe(double a, double b) {
    return a < b + kFloatTolerance;
}
