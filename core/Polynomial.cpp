/*
 * Solves quadratics in closed form and breaks polynomials of higher degree into quadratic factors
 * by Newton steps. Bairstow has FindQuadraticFactor search for a factor, stores its two roots and
 * goes on with the quotient, which it writes over the caller's coefficients, until degree 2 or 1
 * is left for SolveQuadratic or SolveLinear. QuadEQ stands apart from that path and reports the
 * kind of solution by its own result codes.
 */
#include "core/Polynomial.h"

#include "core/FloatCompare.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

void SetRealPair(double first, double second, std::span<double, 2> re, std::span<double, 2> im) {
    re[0] = first;
    re[1] = second;
    im[0] = 0;
    im[1] = 0;
}

void SetComplexPair(double real, double imaginary, std::span<double> re, std::span<double> im) {
    re[0] = real;
    re[1] = real;
    im[0] = imaginary;
    im[1] = -imaginary;
}

// coefficients[0] x + coefficients[1] = 0.
bool SolveLinear(std::span<const double> coefficients, std::span<double> re, std::span<double> im) {
    if (FloatEq(coefficients[0], 0))
        return false;
    re[0] = -coefficients[1] / coefficients[0];
    im[0] = 0;
    return true;
}

// coefficients[0] x² + coefficients[1] x + coefficients[2] = 0, by the usual formula.
bool SolveQuadratic(std::span<const double> coefficients, std::span<double> re,
                    std::span<double> im) {
    double a = coefficients[0];
    double b = coefficients[1];
    double c = coefficients[2];
    if (FloatEq(a, 0)) {
        // A linear equation in disguise: its one root fills both places.
        if (FloatEq(b, 0))
            return false;
        re[0] = re[1] = -c / b;
        im[0] = im[1] = 0;
        return true;
    }
    double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) {
        // The order of the pair follows the sign of a: for -x² - 1 the imaginary parts are -1 and
        // then 1, whereas QuadEQ puts the positive one first.
        SetComplexPair(-b / (2 * a), std::sqrt(-discriminant) / (2 * a), re, im);
        return true;
    }
    double root = std::sqrt(discriminant);
    re[0] = (-b + root) / (2 * a);
    re[1] = (-b - root) / (2 * a);
    im[0] = im[1] = 0;
    return true;
}

// The roots of x² + r x + s.
void StoreFactorRoots(double r, double s, std::span<double> re, std::span<double> im) {
    // For r = -3 and s = 2 the discriminant is 1 and the roots are 2 and 1.
    double discriminant = r * r - 4 * s;
    if (discriminant < 0) {
        SetComplexPair(-r / 2, std::sqrt(-discriminant) / 2, re, im);
        return;
    }
    double root = std::sqrt(discriminant);
    re[0] = (root - r) / 2;
    re[1] = (-r - root) / 2;
    im[0] = im[1] = 0;
}

// quotient[j] = dividend[j] - r quotient[j-1] - s quotient[j-2]: the quotient of the division
// by x² + r x + s in quotient[0..n-2], the remainder terms in quotient[n-1] and quotient[n].
void DivideByQuadratic(std::span<const double> dividend, double r, double s,
                       std::span<double> quotient) {
    // Each term needs the two before it, so the order is fixed. Dividing x³ - 6x² + 11x - 6 by x²
    // - 3x + 2 (r = -3, s = 2) gives 1, -3, 0, 0: the quotient x - 3 and no remainder.
    quotient[0] = dividend[0];
    quotient[1] = dividend[1] - r * quotient[0];
    for (size_t j = 2; j < dividend.size(); ++j)
        quotient[j] = dividend[j] - r * quotient[j - 1] - s * quotient[j - 2];
}

// Newton steps on (r, s) for a factor x² + r x + s of the polynomial of degree n >= 3.
// quotient ends holding the quotient of the last division.
bool FindQuadraticFactor(std::span<const double> polynomial, int maxIterations, double tolerance,
                         double& r, double& s, std::span<double> quotient,
                         std::span<double> derivative) {
    const size_t n = polynomial.size() - 1;
    const std::span<double> b = quotient.first(n + 1);
    const std::span<double> c = derivative.first(n + 1);
    // The counter is wider than int because maxIterations may be INT_MAX, which an int could not
    // pass without overflow.
    for (long long iteration = 0; iteration <= maxIterations; ++iteration) {
        DivideByQuadratic(polynomial, r, s, b);
        // Dividing the result by the same factor again yields the derivatives of both remainder
        // terms with respect to r and s. The lines below solve the resulting two linear equations
        // for dr and ds; n >= 3 keeps the index n - 3 valid.
        DivideByQuadratic(b, r, s, c);
        double denominator = c[n - 2] * c[n - 2] - (c[n - 1] - b[n - 1]) * c[n - 3];
        if (FloatEq(denominator, 0))
            return false;
        double dr = (b[n - 1] * c[n - 2] - b[n] * c[n - 3]) / denominator;
        double ds = (c[n - 2] * b[n] - b[n - 1] * (c[n - 1] - b[n - 1])) / denominator;
        r += dr;
        s += ds;
        // r and s are now one correction ahead of the quotient, by less than tolerance each.
        if (std::abs(dr) < tolerance && std::abs(ds) < tolerance)
            return true;
    }
    return false;
}

} // namespace

int QuadEQ(double a, double b, double c, std::span<double, 2> re, std::span<double, 2> im) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return 0;
    if (FloatEq(a, 0)) {
        if (FloatEq(b, 0))
            return FloatEq(c, 0) ? -1 : 0;
        SetRealPair(-c / b, -c / b, re, im);
        return 1;
    }
    // From here on the equation is x² + linear x + constant = 0, so the tolerance applies to the
    // ratios and not to the coefficients as given.
    double constant = c / a;
    double linear = b / a;
    if (FloatEq(constant, 0)) {
        SetRealPair(0, -linear, re, im);
        return 2;
    }
    double half = linear / 2;
    double discriminant = half * half - constant;
    if (FloatEq(discriminant, 0)) {
        SetRealPair(-half, -half, re, im);
        return 1;
    }
    if (discriminant < 0) {
        SetComplexPair(-half, std::sqrt(-discriminant), re, im);
        return -2;
    }
    // The root of larger magnitude first, without cancellation; the other from the product
    // of the roots.
    double larger = half > 0 ? -half - std::sqrt(discriminant) : std::sqrt(discriminant) - half;
    // The divisor cannot be 0, since the discriminant is positive here. For x² - 5x + 6, half is
    // -2.5 and the discriminant 0.25, so larger is 0.5 + 2.5 = 3 and the other root 6 / 3 = 2.
    SetRealPair(larger, constant / larger, re, im);
    return 2;
}

int Bairstow(int degree, int maxIterations, double tolerance, double r0, double s0,
             std::span<double> coefficients, std::span<double> re, std::span<double> im) {
    if (degree < 1)
        return 1;
    size_t n = static_cast<size_t>(degree);
    if (coefficients.size() < n + 1 || re.size() < n || im.size() < n)
        return 1;
    std::vector<double> quotient(n + 1);
    std::vector<double> derivative(n + 1);
    size_t next = 0;
    // A degree of 5 runs through 5, 3 and 1, an even one ends at 2. next + n stays equal to
    // degree, which keeps the subspans within the checked lengths.
    while (n > 2) {
        double r = r0;
        double s = s0;
        // On failure the roots already stored and the coefficients already overwritten stay as
        // they are.
        if (!FindQuadraticFactor(coefficients.first(n + 1), maxIterations, tolerance, r, s,
                                 quotient, derivative))
            return 1;
        StoreFactorRoots(r, s, re.subspan(next, 2), im.subspan(next, 2));
        // The quotient of degree n - 2 has n - 1 coefficients; the two remainder terms after them
        // are dropped.
        std::copy_n(quotient.begin(), n - 1, coefficients.begin());
        n -= 2;
        next += 2;
    }
    bool solved =
        n == 2 ? SolveQuadratic(coefficients.first(3), re.subspan(next, 2), im.subspan(next, 2))
               : SolveLinear(coefficients.first(2), re.subspan(next, 1), im.subspan(next, 1));
    return solved ? 0 : 1;
}
