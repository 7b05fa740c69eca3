#include "platform/Number.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>

namespace plat {

namespace {

constexpr int kDefaultPrecision = 6;
// Digits before the point in the fixed form of the largest double, plus its sign.
constexpr size_t kMaxIntegerDigits = std::numeric_limits<double>::max_exponent10 + 2;

// The program never changes LC_NUMERIC away from "C", but formatting goes through
// to_chars anyway so that a plug-in or library that sets a locale cannot change a file.
std::string ToCharsGeneral(double value, int precision, bool upper) {
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        if (std::signbit(value) && std::isnan(value))
            text = "-nan";
        if (upper)
            for (char& c : text)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    std::string text(buffer, result.ptr);
    if (upper)
        for (char& c : text)
            if (c == 'e')
                c = 'E';
    return text;
}

// The significant digits of "%.15g".
constexpr int kRealDigits = 15;

// A value rounded to 15 significant digits: digits * 10^(exponent - 14), digits holding 15.
struct FifteenDigits {
    uint64_t digits;
    int exponent;
};

// Powers of five up to 5^20, each below 2^47.
constexpr int kMaxPowerOfFive = 20;

constexpr std::array<uint64_t, kMaxPowerOfFive + 1> MakePowersOfFive() {
    std::array<uint64_t, kMaxPowerOfFive + 1> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}

constexpr std::array<uint64_t, kMaxPowerOfFive + 1> kPowersOfFive = MakePowersOfFive();
constexpr uint64_t kFifteenDigitsLow = 100'000'000'000'000;
constexpr uint64_t kFifteenDigitsHigh = 1'000'000'000'000'000;

// The 15 digits of a magnitude from 1e-4 up to 1e15, rounded to nearest from its exact
// decimal value as to_chars rounds them. With the magnitude m * 2^e (m the 53-bit
// significand), m * 10^power = m * 5^power * 2^(e + power) is worked out exactly in 128 bits.
// An exact half, values rounding up to 1e15 and all others are left to the general conversion.
#if defined(__SIZEOF_INT128__)
__extension__ using Uint128 = unsigned __int128;
#endif

std::optional<FifteenDigits> FifteenDigitsOf(double magnitude) {
#if defined(__SIZEOF_INT128__)
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return std::nullopt;
    // A normal double: magnitude = significand * 2^twos, the significand of 53 bits.
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biasedExponent = static_cast<int>(bits >> 52);
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int twos = biasedExponent - 1075;
    const int binaryExponent = twos + 53; // magnitude lies in [2^(b - 1), 2^b)
    // log10(2) is a little above 0.30103: the first guess is off by one at most.
    int exponent = static_cast<int>(std::floor((binaryExponent - 1) * 0.30102999566398120));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int power = kRealDigits - 1 - exponent;
        const int shift = -(twos + power);
        if (power < 0 || power > kMaxPowerOfFive || shift < 1 || shift > 100)
            return std::nullopt;
        const Uint128 product = static_cast<Uint128>(significand) * kPowersOfFive[size_t(power)];
        const auto whole = static_cast<uint64_t>(product >> shift);
        if (whole < kFifteenDigitsLow) {
            --exponent;
            continue;
        }
        if (whole >= kFifteenDigitsHigh) {
            ++exponent;
            continue;
        }
        const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
        const Uint128 rest = product & ((half << 1) - 1);
        if (rest == half)
            return std::nullopt;
        const uint64_t digits = whole + (rest > half ? 1 : 0);
        if (digits >= kFifteenDigitsHigh)
            return std::nullopt;
        return FifteenDigits{digits, exponent};
    }
#endif
    return std::nullopt;
}

// "00" to "99".
constexpr std::array<char, 200> MakeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}

// The fixed form "%g" takes for exponents from -4 to 14: the digits with the point after
// exponent + 1 of them, trailing zeros of the fraction and a bare point left out.
char* WriteFixed(char* out, const FifteenDigits& value) {
    // Two digits at a time, the seven high and eight low digits apart in 32 bits.
    static constexpr std::array<char, 200> kPairs = MakeDigitPairs();
    char digits[16];
    auto high = static_cast<uint32_t>(value.digits / 100'000'000);
    auto low = static_cast<uint32_t>(value.digits % 100'000'000);
    for (int i = 14; i >= 8; i -= 2) {
        std::memcpy(digits + i, kPairs.data() + 2 * (low % 100), 2);
        low /= 100;
    }
    for (int i = 6; i >= 0; i -= 2) {
        std::memcpy(digits + i, kPairs.data() + 2 * (high % 100), 2);
        high /= 100;
    }
    // digits[1..15] hold the fifteen digits.
    const char* first = digits + 1;
    int used = kRealDigits;
    const int whole = value.exponent + 1;
    while (used > std::max(whole, 0) && first[used - 1] == '0')
        --used;
    if (whole <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = whole; i < 0; ++i)
            *out++ = '0';
        return std::copy(first, first + used, out);
    }
    out = std::copy(first, first + whole, out);
    if (used > whole) {
        *out++ = '.';
        out = std::copy(first + whole, first + used, out);
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

struct ParsedReal {
    double value = 0;
    size_t length = 0; // characters used; 0 when nothing was read
};

bool IsNanCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// "nan" may carry a parenthesised payload of letters, digits and '_', as strtod allows.
size_t NanLength(std::string_view text) {
    size_t end = 3;
    if (end < text.size() && text[end] == '(') {
        size_t close = end + 1;
        while (close < text.size() && IsNanCharacter(text[close]))
            ++close;
        if (close < text.size() && text[close] == ')')
            return close + 1;
    }
    return end;
}

// from_chars leaves the value alone when the number is out of range, where strtod answers
// HUGE_VAL or a value near zero. The C locale's strtod gives that answer without ever
// depending on the process locale.
double OutOfRangeValue(std::string_view number) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    std::string copy(number);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}

ParsedReal ParseHexReal(std::string_view text) {
    std::string_view digits = text.substr(2);
    // from_chars would take a sign here; strtod reads "0x-1" as the "0" alone.
    if (digits.empty() ||
        !(std::isxdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.'))
        return {0, 1};
    double value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                  std::chars_format::hex);
    if (result.ptr == digits.data())
        return {0, 1};
    size_t length = static_cast<size_t>(result.ptr - text.data());
    if (result.ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(text.substr(0, length));
    return {value, length};
}

ParsedReal ParseDecimalReal(std::string_view text) {
    // A second sign is not a number; from_chars alone would accept "-" here.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return {};
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    size_t length = static_cast<size_t>(result.ptr - text.data());
    if (result.ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(text.substr(0, length));
    return {value, length};
}

ParsedReal ParseUnsignedReal(std::string_view text) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (StartsWithNoCase(text, "infinity"))
        return {kInfinity, 8};
    if (StartsWithNoCase(text, "inf"))
        return {kInfinity, 3};
    if (StartsWithNoCase(text, "nan"))
        return {std::numeric_limits<double>::quiet_NaN(), NanLength(text)};
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseHexReal(text);
    return ParseDecimalReal(text);
}

} // namespace

std::string FormatInt(long long value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatG(double value) {
    return ToCharsGeneral(value, kDefaultPrecision, false);
}
std::string FormatUpperG(double value) {
    return ToCharsGeneral(value, kDefaultPrecision, true);
}
std::string FormatReal(double value) {
    if (!std::isfinite(value))
        return ToCharsGeneral(value, kRealDigits, false);
    char buffer[kMaxRealText];
    return std::string(buffer, WriteReal(buffer, value));
}

char* WriteReal(char* first, double value) {
    const std::optional<FifteenDigits> digits = FifteenDigitsOf(std::abs(value));
    if (!digits)
        return std::to_chars(first, first + kMaxRealText, value, std::chars_format::general,
                             kRealDigits)
            .ptr;
    if (std::signbit(value))
        *first++ = '-';
    return WriteFixed(first, *digits);
}
std::string FormatF(double value) {
    return FormatFixed(value, kDefaultPrecision);
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return ToCharsGeneral(value, kDefaultPrecision, false);
    // printf takes a negative precision as if none had been given.
    if (decimals < 0)
        decimals = kDefaultPrecision;
    // The integer part of a large double can take over 300 digits.
    std::string text(kMaxIntegerDigits + 2 + static_cast<size_t>(decimals), '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                std::chars_format::fixed, decimals);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

int Atoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double Strtod(std::string_view text, size_t* used) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    ParsedReal parsed = ParseUnsignedReal(text.substr(i));
    if (used)
        *used = parsed.length == 0 ? 0 : i + parsed.length;
    if (parsed.length == 0)
        return 0;
    return negative ? -parsed.value : parsed.value;
}

double Atof(std::string_view text) {
    return Strtod(text, nullptr);
}

int RealToInt(double value) {
    if (std::isnan(value))
        return 0;
    // INT_MAX + 1.0 and INT_MIN - 1.0 are exact as doubles; between them the cut fits.
    if (value >= double(INT_MAX) + 1.0)
        return INT_MAX;
    if (value <= double(INT_MIN) - 1.0)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace plat
