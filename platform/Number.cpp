#include "platform/Number.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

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
    return ToCharsGeneral(value, 15, false);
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
