/*
 * Checks two root finders: QuadEQ, which solves a quadratic directly, and Bairstow, which finds
 * all roots of a polynomial by iteration. Coefficients run from the highest power down, and roots
 * come back as separate arrays of real and imaginary parts. QuadEQ's return value tells the kind
 * of solution, while Bairstow returns 0 for success and 1 for failure. Bairstow's roots are sorted
 * before they are compared, so the tests do not depend on the order in which it finds them.
 */
#include "core/Polynomial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

// Fills the output arrays before a call; where it is also the expected value, the call must not
// have written there.
constexpr double kUnchanged = -99;

TEST(QuadEQTest, RootsAndKindsOfSolution) {
    struct Case {
        std::string name;
        double a, b, c;
        int result;
        double re[2], im[2];
        double tolerance;
    };
    // The result is 2 for two real roots, -2 for a complex pair, 1 for a single root, which fills
    // both places, -1 when every x solves the equation and 0 when none does or an input is not
    // finite. In the far-apart row the textbook formula subtracts two nearly equal numbers and
    // gives about 7.5e-9 instead of 1e-8, which the tight tolerance would catch.
    const std::vector<Case> cases = {
        {"two real roots", 1, -3, 2, 2, {2, 1}, {0, 0}, 1e-12},
        {"complex pair", 1, 0, 1, -2, {0, 0}, {1, -1}, 1e-12},
        {"double root", 1, -2, 1, 1, {1, 1}, {0, 0}, 1e-12},
        {"linear", 0, 2, -4, 1, {2, 2}, {0, 0}, 1e-12},
        {"zero constant", 2, 4, 0, 2, {0, -2}, {0, 0}, 1e-12},
        {"roots far apart keep their precision", 1, -1e8, 1, 2, {1e8, 1e-8}, {0, 0}, 1e-15},
        {"every x", 0, 0, 0, -1, {kUnchanged, kUnchanged}, {kUnchanged, kUnchanged}, 0},
        {"no solution", 0, 0, 5, 0, {kUnchanged, kUnchanged}, {kUnchanged, kUnchanged}, 0},
        {"not a number", NAN, 1, 1, 0, {kUnchanged, kUnchanged}, {kUnchanged, kUnchanged}, 0},
        {"infinite", 1, INFINITY, 1, 0, {kUnchanged, kUnchanged}, {kUnchanged, kUnchanged}, 0},
    };
    for (const Case& c : cases) {
        double re[2] = {kUnchanged, kUnchanged};
        double im[2] = {kUnchanged, kUnchanged};
        EXPECT_EQ(QuadEQ(c.a, c.b, c.c, re, im), c.result) << c.name;
        for (int i = 0; i < 2; ++i) {
            // Relative for roots above 1 in size and absolute below, so 1e8 may be off by 1e-7 but
            // 1e-8 only by 1e-15.
            double tolerance = c.tolerance * std::max(1.0, std::abs(c.re[i]));
            EXPECT_NEAR(re[i], c.re[i], tolerance) << c.name << " root " << i;
        }
        EXPECT_NEAR(im[0], c.im[0], c.tolerance) << c.name;
        EXPECT_NEAR(im[1], c.im[1], c.tolerance) << c.name;
    }
}

using Roots = std::vector<std::complex<double>>;

Roots SortedRoots(const std::vector<double>& re, const std::vector<double>& im) {
    Roots roots;
    for (size_t i = 0; i < re.size(); ++i)
        roots.push_back({re[i], im[i]});
    // Real parts within 1e-9 count as equal, so rounding cannot swap the two roots of a complex
    // pair; their imaginary parts decide. This is a consistent order only because the real parts
    // of the known roots are either equal or at least 0.5 apart.
    std::sort(roots.begin(), roots.end(), [](const auto& p, const auto& q) {
        return p.real() < q.real() - 1e-9 ||
               (std::abs(p.real() - q.real()) <= 1e-9 && p.imag() < q.imag());
    });
    return roots;
}

TEST(BairstowTest, FindsEveryRootOfKnownPolynomials) {
    const double halfRootThree = std::sqrt(3.0) / 2;
    struct Case {
        std::string name;
        std::vector<double> coefficients;
        Roots roots; // sorted by real, then imaginary part
    };
    // Quadratic factors are split off until a linear or quadratic quotient remains, so odd and
    // even degrees end differently and both are covered. The row with two complex pairs is (x² +
    // 1)(x² + 2x + 5).
    const std::vector<Case> cases = {
        {"degree 1", {2, -4}, {{2, 0}}},
        {"degree 2, real", {1, -3, 2}, {{1, 0}, {2, 0}}},
        {"degree 2, complex", {1, 0, 4}, {{0, -2}, {0, 2}}},
        {"degree 3, a linear quotient remains", {1, -6, 11, -6}, {{1, 0}, {2, 0}, {3, 0}}},
        {"degree 3, leading coefficient 2", {2, -12, 22, -12}, {{1, 0}, {2, 0}, {3, 0}}},
        {"degree 4, a quadratic quotient remains",
         {1, -10, 35, -50, 24},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"degree 4, two complex pairs", {1, 2, 6, 2, 5}, {{-1, -2}, {-1, 2}, {0, -1}, {0, 1}}},
        {"degree 5, mixed",
         {1, -3, -2, 3, 7, 6},
         {{-1, 0}, {-0.5, -halfRootThree}, {-0.5, halfRootThree}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        int degree = static_cast<int>(c.coefficients.size()) - 1;
        std::vector<double> coefficients = c.coefficients;
        // Exactly degree places, so that a write past them is caught.
        std::vector<double> re(degree), im(degree);
        ASSERT_EQ(Bairstow(degree, 500, 1e-12, 0.5, 0.5, coefficients, re, im), 0) << c.name;
        Roots roots = SortedRoots(re, im);
        // Checked first, because the loop below indexes both lists with one counter.
        ASSERT_EQ(roots.size(), c.roots.size()) << c.name;
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_LT(std::abs(roots[i] - c.roots[i]), 1e-8) << c.name << " root " << i;
    }
}

TEST(BairstowTest, ReportsRootsItCannotFind) {
    struct Case {
        std::string name;
        int degree;
        int maxIterations;
        std::vector<double> coefficients;
        // The number of places in re and im, set apart from the degree so that a row can offer too
        // few.
        size_t outputs;
    };
    // The rows cover sizes that do not fit the degree, equations without a root such as 0x + 5 =
    // 0, all-zero coefficients, an iteration limit that allows no step, and NaN.
    const std::vector<Case> cases = {
        {"degree 0", 0, 100, {1}, 1},
        {"negative degree", -3, 100, {1, 2}, 1},
        {"too few coefficients", 3, 100, {1, 2, 3}, 3},
        {"too few output places", 3, 100, {1, -6, 11, -6}, 2},
        {"linear without a leading coefficient", 1, 100, {0, 5}, 1},
        {"quadratic without x terms", 2, 100, {0, 0, 5}, 2},
        {"all coefficients zero", 3, 100, {0, 0, 0, 0}, 3},
        {"no iterations allowed", 4, -1, {1, -10, 35, -50, 24}, 4},
        {"not a number", 4, 100, {1, NAN, 35, -50, 24}, 4},
    };
    for (const Case& c : cases) {
        std::vector<double> coefficients = c.coefficients;
        std::vector<double> re(c.outputs, kUnchanged), im(c.outputs, kUnchanged);
        // Only the return value is checked; what a failed call leaves in the arrays is not fixed
        // here.
        EXPECT_EQ(Bairstow(c.degree, c.maxIterations, 1e-12, 0.5, 0.5, coefficients, re, im), 1)
            << c.name;
    }
}

TEST(BairstowTest, QuadraticWithoutLeadingCoefficientIsSolvedAsLinear) {
    // 0x² + 2x - 6 has the one root 3, which must fill both places. The marker in im shows that
    // the zeros were really written.
    std::vector<double> coefficients = {0, 2, -6};
    std::vector<double> re(2), im(2, kUnchanged);
    ASSERT_EQ(Bairstow(2, 100, 1e-12, 0, 0, coefficients, re, im), 0);
    EXPECT_DOUBLE_EQ(re[0], 3);
    EXPECT_DOUBLE_EQ(re[1], 3);
    EXPECT_EQ(im[0], 0);
    EXPECT_EQ(im[1], 0);
}

} // namespace
