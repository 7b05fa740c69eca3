// The checked conversions at the edges of their fields, and the message that names the shape.

#include "ExportRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Neither of these special values equals or lies below a limit in the usual way: infinity is above
// every finite bound, and NaN fails every ordered comparison, so a range check has to refuse it
// explicitly or by the way it is phrased.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Every float is exact as a double, so this is the true limit, and the double just above it can be
// built from it in the table.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// The limit is about 3.4028e38, so 3.5e38 is refused. The double just above the limit would round
// back to it in a cast, yet must be refused too. 1e-300 becomes 0 as a float and still counts as
// fitting: loss of precision is not an error.
TEST(ExportRange, FloatsTakeFiniteValuesUpToTheLargestFloat) {
    const struct {
        double value;
        bool fits;
    } cases[] = {
        {0, true},           {-2.5, true},   {kFloatMax, true},
        {-kFloatMax, true},  {1e-300, true}, {3.5e38, false},
        {-3.5e38, false},    {1e300, false}, {kInfinity, false},
        {-kInfinity, false}, {kNaN, false},  {std::nextafter(kFloatMax, kInfinity), false},
    };
    for (const auto& c : cases) {
        const std::optional<float> value = export_range::ToFloat(c.value);
        EXPECT_EQ(value.has_value(), c.fits) << c.value;
        // The cast stays inside this branch because casting a finite double beyond the range of
        // float is undefined.
        if (value) {
            EXPECT_EQ(*value, static_cast<float>(c.value)) << c.value;
        }
    }
}

// The range applies to the result, not to the input: 32767.9 truncates to 32767 and fits, but
// rounds to 32768, which only the unsigned type holds. Likewise -0.4 gives 0 even when unsigned,
// and 65535.5 is refused because it rounds to 65536.
TEST(ExportRange, IntegersTakeWholeValuesWithinTheirType) {
    const struct {
        double value;
        std::optional<std::int16_t> truncated, rounded;
        std::optional<std::uint16_t> unsignedRounded;
    } cases[] = {
        {32767.9, 32767, std::nullopt, 32768},
        {32767.4, 32767, 32767, 32767},
        {-32768.9, -32768, std::nullopt, std::nullopt},
        {-32768.4, -32768, -32768, std::nullopt},
        {-0.4, 0, 0, 0},
        {65535.4, std::nullopt, std::nullopt, 65535},
        {65535.5, std::nullopt, std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt, std::nullopt},
        {kInfinity, std::nullopt, std::nullopt, std::nullopt},
        {kNaN, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(export_range::Truncate<std::int16_t>(c.value), c.truncated) << c.value;
        EXPECT_EQ(export_range::Round<std::int16_t>(c.value), c.rounded) << c.value;
        EXPECT_EQ(export_range::Round<std::uint16_t>(c.value), c.unsignedRounded) << c.value;
    }
    // The top of a 64-bit range, where the double next to it is no longer an integer of it.
    EXPECT_FALSE(export_range::Round<std::int64_t>(9.3e18));
    // 2^63 is about 9.223e18, so this value lies just below the limit and 9.3e18 just above.
    EXPECT_TRUE(export_range::Round<std::int64_t>(9.2e18));
    EXPECT_EQ(export_range::Narrow<std::uint8_t>(255), std::uint8_t(255));
    EXPECT_FALSE(export_range::Narrow<std::uint8_t>(256));
    // A plain cast would wrap -1 to 4294967295; the next line is 2^31, one more than the largest
    // 32-bit signed value.
    EXPECT_FALSE(export_range::Narrow<std::uint32_t>(-1));
    EXPECT_FALSE(export_range::Narrow<std::int32_t>(std::size_t(1) << 31));
}

TEST(ExportRange, TheMessageNamesTheKindOfShape) {
    EXPECT_EQ(
        export_range::OutOfRangeMessage(kTypeArc, "JWC"),
        "図形「円弧」の値が JWC ファイルで表せる範囲を超えているため、保存できませんでした。");
    EXPECT_EQ(export_range::ShapeKindName(kTypeMultiText), "複数行文字");
    // This kind answers with the general word for a shape.
    EXPECT_EQ(export_range::ShapeKindName(kTypeFace), "図形");
}

} // namespace
