#pragma once
// Roots of polynomials with real coefficients: a quadratic solver and Bairstow's method for
// higher degrees, as the shapes and the plug-ins use them to intersect curves.

#include <span>

// Solves a x² + b x + c = 0 with tolerant tests for zero. Returns
//   2  two real roots in re (im both 0),
//   1  one real root, stored in both re (im both 0): a double root or a linear equation,
//  -2  a complex pair: re both the real part, im[0] = +imaginary part, im[1] = -imaginary part,
//   0  no solution (a and b are 0, c is not, or a coefficient is not finite),
//  -1  every x solves it (all three are 0).
// For 0 and -1 re and im are left unchanged.
int QuadEQ(double a, double b, double c, std::span<double, 2> re, std::span<double, 2> im);

// The roots of the polynomial of the given degree whose coefficients, highest power first,
// are coefficients[0..degree]. Quadratic factors x² + r x + s are searched from (r0, s0) with
// at most maxIterations + 1 Newton steps each, until both corrections are below tolerance,
// and divided out; the quotient of degree 2 or 1 that remains is solved directly. The roots
// go pairwise into re[0..degree-1] and im[0..degree-1]; the coefficients are overwritten by
// the quotients. Returns 0 when every root was found, 1 when not: a factor search that does
// not converge or meets a zero denominator, a remaining quotient without a root (leading
// coefficients 0 within the tolerance), a degree below 1, or spans too short for the degree
// (these last two change nothing).
int Bairstow(int degree, int maxIterations, double tolerance, double r0, double s0,
             std::span<double> coefficients, std::span<double> re, std::span<double> im);
