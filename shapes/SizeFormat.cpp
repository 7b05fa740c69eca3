/*
 * Turns a measured number into dimension text and moves the format behind it to and from drawings
 * and the profile. Format puts the result of FormatRoundedNumber between header and footer, and
 * ParametersInfo offers the same text through the general object interface. The step and flag word
 * form one data block, while header and footer are separate strings outside it. Those strings are
 * CP932 in memory and are converted to and from UTF-8 by the profile methods.
 */
#include "shapes/SizeFormat.h"

#include "core/FloatCompare.h"
#include "core/ProfileValues.h"
#include "core/TextArchive.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace {

constexpr double kProfileRound = 0.1;
constexpr int kDigitsPerGroup = 3;

constexpr const char* kKeyRound = "Round";
constexpr const char* kKeyFlag = "Flag";
constexpr const char* kKeyHeader = "Header";
constexpr const char* kKeyFooter = "Footer";

// The integer digits of magnitude, a whole number, most significant first.
std::string IntegerDigits(double magnitude, bool thousands) {
    // Digits are taken from the right and reversed at the end. A separator is added only when
    // another digit follows, so 123 gets none and 1234567 is built as "765,432,1" and becomes
    // "1,234,567". The loop runs at least once, so 0 gives "0".
    std::string reversed;
    int sinceSeparator = 0;
    do {
        if (thousands && sinceSeparator == kDigitsPerGroup) {
            reversed += ',';
            sinceSeparator = 0;
        }
        reversed += static_cast<char>('0' + static_cast<int>(std::fmod(magnitude, 10.0)));
        ++sinceSeparator;
        magnitude = std::floor(magnitude / 10);
    } while (magnitude > 0);
    std::ranges::reverse(reversed);
    return reversed;
}

} // namespace

std::string FormatRoundedNumber(double value, double step, bool thousands, bool keepZeros) {
    if (!std::isfinite(value))
        return plat::FormatG(value);
    step = step == 0 || !std::isfinite(step) ? kFormatFinestStep : std::fabs(step);
    // Adding 0.5 before floor sends halves towards positive infinity: with step 1, 2.5 becomes 3
    // and -2.5 becomes -2. With step 0.1, 12.34 becomes 123 steps, which is 12.3.
    const double steps = std::floor(value / step + 0.5);
    double rounded = steps * step;
    // The division overflows for a huge value with a tiny step, such as 1e300 with 1e-10; the
    // value itself is then used.
    if (!std::isfinite(steps) || !std::isfinite(rounded))
        rounded = value;

    double integer = std::floor(std::fabs(rounded));
    const double fraction = std::fabs(rounded) - integer;
    // Step 0.01 gives 2 decimals. A step of 1 or more gives zero or a negative count, and the text
    // then has no decimal part.
    const int decimals = static_cast<int>(std::ceil(-std::log10(step)));
    std::string decimalText;
    if (decimals > 0) {
        // Half a unit of the last decimal shown, so that each digit is taken away from its
        // boundary; a fraction that reaches 1 carries into the integer part.
        double rest = fraction + 0.5 * std::pow(10.0, -decimals);
        // A product such as 2.9999999999999996 has integer part 2 and a fraction just below 1;
        // adding 0.05 for one decimal passes 1, so the carry makes it 3.0.
        if (rest >= 1) {
            rest -= 1;
            integer += 1;
        }
        decimalText += '.';
        for (int i = 0; i < decimals; ++i) {
            rest *= 10;
            // The clamp keeps floating-point error from producing a character outside '0' to '9'.
            const double digit = std::clamp(std::floor(rest), 0.0, 9.0);
            decimalText += static_cast<char>('0' + static_cast<int>(digit));
            rest -= digit;
        }
        if (!keepZeros) {
            // The leading "." is not a zero, so the search always finds something: ".50" becomes
            // ".5", and ".00" becomes "." and is then cleared.
            decimalText.erase(decimalText.find_last_not_of('0') + 1);
            if (decimalText == ".")
                decimalText.clear();
        }
    }
    // The sign is taken after rounding, so -0.3 with step 1 is written as "0" and not "-0".
    std::string text = rounded < 0 ? "-" : "";
    text += IntegerDigits(integer, thousands);
    return text + decimalText;
}

CFormatStyle::CFormatStyle(double round, int thousands, int keepZeros, std::string header,
                           std::string footer)
    : m_header(std::move(header)), m_footer(std::move(footer)) {
    m_data.round = round;
    m_data.flag =
        (thousands ? FORMAT_FLAG_THOUSANDS : 0) | (keepZeros ? FORMAT_FLAG_KEEP_ZEROS : 0);
}

std::string CFormatStyle::Format(double value) const {
    return m_header +
           FormatRoundedNumber(value, m_data.round, (m_data.flag & FORMAT_FLAG_THOUSANDS) != 0,
                               (m_data.flag & FORMAT_FLAG_KEEP_ZEROS) != 0) +
           m_footer;
}

intptr_t CFormatStyle::ParametersInfo(int code, void* data, intptr_t param) {
    if (code != OBJPI_FORMAT_VALUE)
        return CShapeStyle::ParametersInfo(code, data, param);
    if (!data)
        return 0;
    auto& params = *static_cast<FormatValueParams*>(data);
    const std::string text = Format(params.value);
    if (params.buffer && params.size > 0) {
        // One byte is kept back for the terminating zero. A text of 10 bytes with a buffer of 8
        // copies at most 7 and still answers 10, so an answer not below the buffer size tells the
        // caller the text was cut.
        const size_t room = static_cast<size_t>(params.size) - 1;
        const size_t count =
            text.size() <= room ? text.size() : plat::WholeCharacterPrefixLength(text, room);
        std::memcpy(params.buffer, text.data(), count);
        params.buffer[count] = '\0';
    }
    return static_cast<intptr_t>(text.size());
}

void CFormatStyle::WriteText(CCadDocument*, plat::Archive& archive) const {
    WriteKeyReal(archive, "ROUND", m_data.round);
    WriteKeyInt(archive, "FLAG", m_data.flag);
    if (!m_header.empty())
        WriteKeyString(archive, "HEADER", m_header);
    if (!m_footer.empty())
        WriteKeyString(archive, "FOOTER", m_footer);
}

// A key that is absent leaves its member as it was. WriteText omits an empty header or footer, so
// reading into a new format restores them as empty.
void CFormatStyle::ReadText(CCadDocument*, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "ROUND")
            m_data.round = ReadReal(archive, lexer);
        else if (key == "FLAG")
            m_data.flag = ReadInt(archive, lexer);
        else if (key == "HEADER")
            m_header = ReadString(archive, lexer);
        else if (key == "FOOTER")
            m_footer = ReadString(archive, lexer);
        else
            return false;
        return true;
    });
}

int CFormatStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    // The exact type is compared before the cast, which depends on it. The inherited style name
    // takes no part in the comparison.
    if (!other || typeid(*other) != typeid(*this))
        return 0;
    const auto& format = static_cast<const CFormatStyle&>(*other);
    return m_data.flag == format.m_data.flag && FloatEq(m_data.round, format.m_data.round) &&
                   m_header == format.m_header && m_footer == format.m_footer
               ? 1
               : 0;
}

// The data block holds just the step and flags, so header and footer are not taken from it; Clone
// copies them too.
CCadObject* CFormatStyle::CreateNew(int size, const void* data) const {
    auto* format = new CFormatStyle;
    format->SetData(size, data);
    return format;
}

CCadObject* CFormatStyle::Clone() const {
    return new CFormatStyle(*this);
}

// The profile is UTF-8 on disk; the format keeps CP932.
void CFormatStyle::SaveProfile(std::string_view section) const {
    WriteProfileDouble(section, kKeyRound, m_data.round);
    plat::WriteProfileInt(section, kKeyFlag, m_data.flag);
    plat::WriteProfileString(section, kKeyHeader, plat::Cp932ToUtf8(m_header));
    plat::WriteProfileString(section, kKeyFooter, plat::Cp932ToUtf8(m_footer));
}

// The defaults are converted to UTF-8 first so that a stored string and a fallback pass through
// the same conversion back to CP932.
void CFormatStyle::LoadProfile(std::string_view section, std::string_view defaultHeader,
                               std::string_view defaultFooter) {
    m_data.round = GetProfileDouble(section, kKeyRound, kProfileRound);
    m_data.flag = plat::GetProfileInt(section, kKeyFlag, 0);
    m_header = plat::Utf8ToCp932(
        plat::GetProfileString(section, kKeyHeader, plat::Cp932ToUtf8(defaultHeader)));
    m_footer = plat::Utf8ToCp932(
        plat::GetProfileString(section, kKeyFooter, plat::Cp932ToUtf8(defaultFooter)));
}
