/*
 * Checks the conversions between numbers and text in plat against hand-written tables and against
 * the C library's snprintf and strtod. Formatted reals are compared as text, so the sign of a zero
 * and the last rounded digit both count. The reference calls follow the process locale: one with a
 * decimal comma would change their results, so these tests need the C locale. Random inputs come
 * from fixed seeds, and the random loops use ASSERT to stop at the first mismatch, while the
 * tables use EXPECT to report every bad row.
 */
#include "platform/Number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Gives the reference text. snprintf would cut longer output silently, so the buffer must exceed
// the longest case: "%f" of a value near the double maximum takes 309 digits, a sign, a point and
// six decimals, 317 characters.
std::string Printf(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

TEST(NumberTest, FormsOfReals) {
    struct Case {
        double value;
        const char* g;
        const char* real;
    };
    // The two forms differ in significant digits, 6 against 15, which also moves the switch to
    // exponent notation: 1e6 is already "1e+06" in the short form, while the long form writes
    // 1000000 and switches at 1e15.
    const Case cases[] = {
        {0.1, "0.1", "0.1"},          {1e-5, "1e-05", "1e-05"},
        {1e20, "1e+20", "1e+20"},     {123456789, "1.23457e+08", "123456789"},
        {-0.0, "-0", "-0"},           {215.9, "215.9", "215.9"},
        {100000, "100000", "100000"}, {1e6, "1e+06", "1000000"},
        {0.0001, "0.0001", "0.0001"}, {1.0 / 3, "0.333333", "0.333333333333333"},
        {-2.5, "-2.5", "-2.5"},       {1e15, "1e+15", "1e+15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::FormatG(c.value), c.g) << c.g;
        EXPECT_EQ(plat::FormatReal(c.value), c.real) << c.real;
    }
    EXPECT_EQ(plat::FormatUpperG(1e-5), "1E-05");
    EXPECT_EQ(plat::FormatUpperG(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(plat::FormatF(0.1), "0.100000");
    // 2.5 and -1.25 are exact in binary, so these are true ties and go to the even digit: "2"
    // rather than "3", "-1.2" rather than "-1.3".
    EXPECT_EQ(plat::FormatFixed(2.5, 0), "2");
    EXPECT_EQ(plat::FormatFixed(-1.25, 1), "-1.2");
    EXPECT_EQ(plat::FormatFixed(3.0, -1), "3.000000") << "negative precision means none";
    // LLONG_MIN has no positive counterpart in long long, so formatting it by negating first would
    // overflow.
    EXPECT_EQ(plat::FormatInt(LLONG_MIN), "-9223372036854775808");
}

TEST(NumberTest, FormsAgreeWithPrintfInTheCLocale) {
    std::mt19937_64 random(7);
    // The range reaches subnormal values at the low end, and at the high end the product can
    // overflow to infinity, so that text can be compared too.
    std::uniform_real_distribution<double> exponent(-320, 308);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 2000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(plat::FormatG(value), Printf("%g", value));
        ASSERT_EQ(plat::FormatUpperG(value), Printf("%G", value));
        ASSERT_EQ(plat::FormatReal(value), Printf("%.15g", value));
        ASSERT_EQ(plat::FormatF(value), Printf("%f", value));
        ASSERT_EQ(plat::FormatFixed(value, 3), Printf("%.3f", value));
    }
    // Long results must come out whole: this one has 313 characters, the next 122.
    EXPECT_EQ(plat::FormatFixed(-1e308, 2), Printf("%.2f", -1e308));
    EXPECT_EQ(plat::FormatFixed(1.5, 120), Printf("%.120f", 1.5));
}

// Drawing files are written through WriteReal, which works the usual magnitudes out itself:
// it must give printf's "%.15g" byte for byte, rounding included.
TEST(NumberTest, WriteRealWritesWhatPrintfWrites) {
    // The string is built from the buffer and WriteReal's return value, so the test does not rely
    // on a terminating zero.
    const auto written = [](double value) {
        char buffer[plat::kMaxRealText];
        return std::string(buffer, plat::WriteReal(buffer, value));
    };
    // Many of these sit where rounding to 15 digits changes the result's shape. For example,
    // 999999999999999.4 stays at fifteen nines, but 999999999999999.5 is an exact tie that rounds
    // to even, gains a digit and so becomes "1e+15".
    const double edges[] = {0,
                            -0.0,
                            1,
                            -1,
                            0.1,
                            1.0 / 3,
                            2.0 / 3,
                            1e-4,
                            -1e-4,
                            9.99999999999999e-5,
                            9.999999999999995e-5,
                            0.00012345678901234567,
                            1e14,
                            99999999999999.95,
                            999999999999999.4,
                            999999999999999.5,
                            1e15,
                            123456789012345.5,
                            12345678901234.55,
                            0.5,
                            2.5e-3,
                            1234.5,
                            1e300,
                            5e-324,
                            std::numeric_limits<double>::max()};
    for (const double value : edges)
        EXPECT_EQ(written(value), Printf("%.15g", value)) << Printf("%.17g", value);
    std::mt19937_64 random(20261213);
    // These powers straddle both points where "%.15g" changes notation, below 1e-4 and from 1e15
    // up.
    std::uniform_int_distribution<int> exponent(-6, 16);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const int power = exponent(random);
        double value = mantissa(random) * std::pow(10.0, power);
        // Every third a value of few decimals, as drawings mostly hold, and every tenth any
        // bit pattern.
        if (i % 3 == 0)
            value = std::round(value * 1000) / 1000;
        if (i % 10 == 0) {
            const uint64_t pattern = bits(random);
            // Copying the bytes turns the bits into a double without breaking the aliasing rules.
            // Patterns that give infinity or NaN are skipped.
            std::memcpy(&value, &pattern, sizeof value);
            if (!std::isfinite(value))
                continue;
        }
        ASSERT_EQ(written(value), Printf("%.15g", value)) << Printf("%.17g", value);
    }
}

// Parsing skips leading white space, takes at most one sign and stops at the first non-digit, so
// "0x1A" gives 0. Values out of range clamp to the nearest int limit, even when, like the twenty
// nines, they would not fit 64 bits either.
TEST(NumberTest, AtoiReadsTheLeadingInteger) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"42", 42},
        {" \t\n-17xyz", -17},
        {"+5", 5},
        {"12.9", 12},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"0x1A", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::Atoi(c.text), c.expected) << '"' << c.text << '"';
    // The character after the view is a digit, so reading on to the terminator would give 123.
    EXPECT_EQ(plat::Atoi(std::string_view("123", 2)), 12) << "reads no byte past the view";
}

TEST(NumberTest, RealToIntIsDefinedForEveryReal) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.0, 0},
        {2.9, 2},
        {-2.9, -2},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {kInf, INT_MAX},
        {-kInf, INT_MIN},
        {std::nan(""), 0},
        {-std::nan(""), 0},
        {double(INT_MAX), INT_MAX},
        {double(INT_MAX) + 0.999, INT_MAX},
        {double(INT_MAX) + 1.0, INT_MAX},
        {double(INT_MIN), INT_MIN},
        {double(INT_MIN) - 0.999, INT_MIN},
        {double(INT_MIN) - 1.0, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::RealToInt(c.value), c.expected) << c.value;
}

TEST(NumberTest, StrtodReadsTheLongestRealPrefix) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double expected;
        size_t used;
    };
    // An incomplete tail is given back rather than failing the whole parse: "1e+" uses 1
    // character, "infinit" uses 3, and "0x" with no hex digit after it counts as just the zero.
    // Out-of-range text is still consumed in full.
    const Case cases[] = {
        {"1.5", 1.5, 3},
        {"  -2.5e3x", -2500, 8},
        {"+.5", 0.5, 3},
        {"5.", 5, 2},
        {"1e", 1, 1},
        {"1e+", 1, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {".", 0, 0},
        {"-", 0, 0},
        {"+-5", 0, 0},
        {"--5", 0, 0},
        {"0x1A", 26, 4},
        {"-0x1p4", -16, 6},
        {"0x", 0, 1},
        {"0xg", 0, 1},
        {"0x-1", 0, 1},
        {"0x.8", 0.5, 4},
        {"inf", kInf, 3},
        {"-Infinity", -kInf, 9},
        {"infinit", kInf, 3},
        {"1e400", kInf, 5},
        {"-1e400", -kInf, 6},
        {"1e-400", 0, 6},
        {"0x1p99999", kInf, 9},
    };
    for (const Case& c : cases) {
        // Starts at a count no row expects, so Strtod must store 0 itself when nothing can be
        // read.
        size_t used = 99;
        double value = plat::Strtod(c.text, &used);
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(used, c.used) << '"' << c.text << '"';
        char* end = nullptr;
        // Holds the table itself to the platform's strtod, in both value and length.
        EXPECT_EQ(value, std::strtod(c.text, &end)) << "strtod differs on \"" << c.text << '"';
        EXPECT_EQ(used, static_cast<size_t>(end - c.text)) << c.text;
        EXPECT_EQ(plat::Atof(c.text), value) << c.text;
    }
}

// NaN compares unequal even to itself, so these inputs need isnan instead of the equality checks
// above.
TEST(NumberTest, StrtodReadsNanWithAndWithoutPayload) {
    struct Case {
        const char* text;
        size_t used;
    };
    // A payload counts only when it is closed and made of letters, digits and underscores;
    // otherwise parsing falls back to the three letters.
    const Case cases[] = {{"nan", 3}, {"NaN(12_ab)x", 10}, {"nan(", 3}, {"nan(1 2)", 3}};
    for (const Case& c : cases) {
        size_t used = 0;
        EXPECT_TRUE(std::isnan(plat::Strtod(c.text, &used))) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

} // namespace
