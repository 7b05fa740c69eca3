#pragma once
// Locale-independent number formatting and parsing. The drawing files, the profile and the
// option fields all carry numbers in the C locale's form whatever the user's locale is.

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// "%d".
std::string FormatInt(long long value);
// "%g": six significant digits, as printf in the C locale.
std::string FormatG(double value);
// "%G": as FormatG with upper-case exponent and non-finite letters.
std::string FormatUpperG(double value);
// "%.15g": the form in which reals are written to drawing files and to the profile.
std::string FormatReal(double value);
// FormatReal of a finite value written to first, where kMaxRealText characters must fit;
// answers the end. Drawing files hold millions of reals, so the usual values, from 1e-4 up to
// 1e15, are worked out here without the general conversion.
inline constexpr size_t kMaxRealText = 32;
char* WriteReal(char* first, double value);
// "%f".
std::string FormatF(double value);
// "%.*f".
std::string FormatFixed(double value, int decimals);

// A real as an int, cut toward zero as a cast does, but defined for every value: beyond the
// int range it is the nearest end of the range, and NaN is 0. Every real from a file, a
// plug-in or a computation on them that becomes an int goes through here.
int RealToInt(double value);

// atoi: leading blanks, an optional sign and the longest run of decimal digits; 0 when
// there are none. Values beyond the int range are clamped.
int Atoi(std::string_view text);
// atof/strtod: leading blanks, then the longest prefix that reads as a decimal or
// hexadecimal real, "inf" or "nan"; 0 when there is none.
double Atof(std::string_view text);
// As Atof, and tells how many characters were used (0 when nothing was read).
double Strtod(std::string_view text, size_t* used);

} // namespace plat
