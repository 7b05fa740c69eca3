#pragma once
// What the writers of the exchange formats share when a drawing's values are put into fields
// narrower than the program's own: checked conversions that answer nothing instead of a value
// the field cannot hold (a conversion out of range would be undefined), and the one message
// that tells the user which shape could not be saved.
//
// A value that does not fit fails the export: the writer shows OutOfRangeMessage, answers
// PLUGIN_STATUS_WRITE_FAILED and abandons its temporary file, so the file it would replace
// stays as it was and no file that its own reader refuses is ever written.

#include "BrivelTypes.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace export_range {

// The value as the nearest float; nothing when it is not finite or lies beyond the largest
// float.
inline std::optional<float> ToFloat(double value) {
    if (!(std::abs(value) <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    return static_cast<float>(value);
}

// A whole value as Integer when it lies within Integer's range; nothing for a non-finite
// value. Both bounds are exact doubles (a power of two and its negative or zero).
template <std::integral Integer>
std::optional<Integer> FromWhole(double whole) {
    constexpr double lowest = double(std::numeric_limits<Integer>::min());
    const double beyondHighest = std::ldexp(1.0, std::numeric_limits<Integer>::digits);
    if (!(whole >= lowest && whole < beyondHighest))
        return std::nullopt;
    return static_cast<Integer>(whole);
}

// The value cut toward zero, as a cast would, when the result fits Integer.
template <std::integral Integer>
std::optional<Integer> Truncate(double value) {
    return FromWhole<Integer>(std::trunc(value));
}

// The value rounded to the nearest whole number (halves away from zero) when it fits Integer.
template <std::integral Integer>
std::optional<Integer> Round(double value) {
    return FromWhole<Integer>(std::round(value));
}

// An integer of a wider type when it fits Integer.
template <std::integral Integer, std::integral From>
std::optional<Integer> Narrow(From value) {
    if (!std::in_range<Integer>(value))
        return std::nullopt;
    return static_cast<Integer>(value);
}

// True when every value is finite: what a text format needs of the reals it writes.
inline bool AllFinite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// The name the user knows a shape kind by, from the type id that OBJPI_GET_TYPE answers
// (UTF-8); "図形" for a kind without a name of its own.
inline std::string_view ShapeKindName(int type) {
    static constexpr struct {
        int type;
        std::string_view name;
    } kNames[] = {
        {kTypeLine, "線"},
        {kTypeCircle, "円"},
        {kTypeArc, "円弧"},
        {kTypePolygon, "多角形"},
        {kTypeText, "文字"},
        {kTypeGroup, "グループ"},
        {kTypeOle, "OLEオブジェクト"},
        {kTypeBitmap, "ビットマップ"},
        {kTypeSize, "寸法線"},
        {kTypeRadius, "半径寸法"},
        {kTypeDiameter, "直径寸法"},
        {kTypeLabel, "ラベル"},
        {kTypeAngle, "角度寸法"},
        {kTypeBalloon, "バルーン"},
        {kTypeSpline, "スプライン"},
        {kTypeMultiText, "複数行文字"},
        {kTypeMark, "マーク"},
    };
    for (const auto& entry : kNames)
        if (entry.type == type)
            return entry.name;
    return "図形";
}

// The message of a save that failed because what subject names (e.g. "用紙の大きさと縮尺")
// does not fit the format (UTF-8); format is the file type as the user sees it, e.g. "JWC".
inline std::string OutOfRangeMessage(std::string_view subject, std::string_view format) {
    std::string text(subject);
    text += "が ";
    text += format;
    text += " ファイルで表せる範囲を超えているため、保存できませんでした。";
    return text;
}

// The message of a save that failed because a value of a shape of the given type does not fit
// the format.
inline std::string OutOfRangeMessage(int shapeType, std::string_view format) {
    std::string subject = "図形「";
    subject += ShapeKindName(shapeType);
    subject += "」の値";
    return OutOfRangeMessage(subject, format);
}

} // namespace export_range
