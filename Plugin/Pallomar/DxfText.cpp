/*
 * Turns DXF string bytes into plain CP932 text, cleans text meant for output and reads numbers out
 * of strings. The free functions keep no state; only the MTEXT decoder does, holding its output
 * and the last width and oblique values, which it reads through ParseReal. The scanners work byte
 * by byte. Those looking for a backslash or another byte that can also be the second half of a
 * CP932 character test for a lead byte first and step over the pair, and that test has to stay
 * ahead of the others.
 */
#include "DxfText.h"
#include "HexDigit.h"

#include "Cp932Text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace dxf {

namespace {

// CP932 forms of the signs that percent codes stand for.
constexpr std::string_view kDiameterSign = "\x83\xB3";
constexpr std::string_view kDegreeSign = "\x81\x8B";
constexpr std::string_view kPlusMinusSign = "\x81\x7D";

// An unknown letter yields an empty view, which the caller appends as nothing, so the code
// vanishes from the text.
std::string_view PercentCodeSign(char code) {
    switch (code) {
    case 'c':
    case 'C':
        return kDiameterSign;
    case 'd':
    case 'D':
        return kDegreeSign;
    case 'p':
    case 'P':
        return kPlusMinusSign;
    default:
        return {};
    }
}

bool IsLead(char byte) {
    return cp932::IsLeadByte(static_cast<unsigned char>(byte));
}

// The code point of "\U+XXXX" at text[at], or -1 when no escape starts there.
long EscapeAt(std::string_view text, size_t at) {
    // The subtraction needs at <= text.size(), or it would wrap round; the caller's loop condition
    // ensures it.
    constexpr size_t kEscapeLength = 7;
    if (text.size() - at < kEscapeLength || text.compare(at, 3, "\\U+") != 0)
        return -1;
    long value = 0;
    for (size_t i = at + 3; i < at + kEscapeLength; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Three bytes are enough because four hexadecimal digits end at 0xFFFF. For example 0x3042 gives
// E3 81 82.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view SkipBlanks(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    // std::from_chars accepts a leading minus but no plus, so the plus is removed here.
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

// The cast matters where char is signed: without it bytes from 0x80 up would be negative and count
// as control characters.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

} // namespace

// Pure ASCII is the same in both encodings, so it is copied without conversion and leaves replaced
// untouched.
std::string Utf8ToCp932(std::string_view utf8, long& replaced) {
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return cp932::FromUtf8(utf8, replaced);
    }
    return std::string(utf8);
}

bool IsValidUtf8(std::string_view text) {
    // The range of the second byte after each lead byte; the bytes after it are 0x80-0xBF.
    const auto secondRange = [](unsigned char lead) -> std::pair<unsigned char, unsigned char> {
        switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF}; // no overlong three-byte form
        case 0xED:
            return {0x80, 0x9F}; // no surrogate
        case 0xF0:
            return {0x90, 0xBF}; // no overlong four-byte form
        case 0xF4:
            return {0x80, 0x8F}; // nothing past U+10FFFF
        default:
            return {0x80, 0xBF};
        }
    };
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a character: a continuation byte (0x80-0xBF),
        // 0xC0 and 0xC1, which could only begin overlong forms, and everything above 0xF4.
        const size_t length = lead < 0x80                    ? 1
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        if (length == 0 || text.size() - i < length)
            return false;
        if (length > 1) {
            const auto [low, high] = secondRange(lead);
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (second < low || second > high)
                return false;
            for (size_t k = 2; k < length; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                    return false;
        }
        i += length;
    }
    return true;
}

std::string DecodeUnicodeEscapes(std::string_view text, long* replaced) {
    if (text.find("\\U+") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // The second byte of a pair may be 0x5C, the backslash, so pairs are copied whole before
        // an escape is looked for.
        if (IsLead(text[i]) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        const long code = EscapeAt(text, i);
        if (code < 0) {
            out += text[i++];
            continue;
        }
        std::string utf8;
        AppendUtf8(utf8, static_cast<unsigned long>(code));
        long unheld = 0;
        // Code 0 is answered here with "?" and counted as one replacement, so that no NUL
        // character enters the string.
        out += code == 0 ? std::string("?") : cp932::FromUtf8(utf8, unheld);
        if (replaced)
            *replaced += code == 0 ? 1 : unheld;
        i += 7;
    }
    return out;
}

std::string DecodePercentCodes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // No lead byte test is needed, as "%" (0x25) lies below the range of second bytes. A "%%"
        // that ends the text has no letter after it and stays. Output is not scanned again:
        // "%%%%c" gives "%%c".
        if (text.compare(i, 2, "%%") != 0 || i + 2 >= text.size()) {
            out += text[i++];
            continue;
        }
        const char code = text[i + 2];
        if (code == '%')
            out += '%';
        else
            out += PercentCodeSign(code);
        i += 3;
    }
    return out;
}

size_t CMTextDecoder::CodeEnd(std::string_view text, size_t from) {
    // A plain byte search is enough: ";" (0x3B) is never the second byte of a CP932 character.
    const size_t end = text.find(';', from);
    return end == std::string_view::npos ? text.size() : end;
}

size_t CMTextDecoder::DecodeStack(std::string_view text, size_t from) {
    const size_t end = CodeEnd(text, from);
    for (size_t i = from; i < end; ++i) {
        const char c = text[i];
        m_out += (c == '^' || c == '#') ? '/' : c;
    }
    return end < text.size() ? end + 1 : end;
}

// Each call starts from the defaults, so the width factor and oblique angle describe only the text
// decoded last.
std::string CMTextDecoder::Decode(std::string_view text) {
    m_out.clear();
    m_oblique = 0;
    m_widthFactor = 1.0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsLead(c)) {
            // A lead byte that ends the text is copied alone; i then passes the end, which the
            // loop condition allows.
            m_out.append(text.substr(i, i + 1 < text.size() ? 2 : 1));
            i += 2;
            continue;
        }
        // Bare braces only group and are dropped; escaped ones arrive through the backslash branch
        // below.
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= text.size()) {
            m_out += c;
            ++i;
            continue;
        }
        const char code = text[i + 1];
        // From here i is just past the code letter and may equal text.size(), which CodeEnd and
        // substr both accept.
        i += 2;
        switch (code) {
        case 'A':
        case 'C':
        case 'H':
        case 'T':
        case 'f':
        case 'F':
        case 'p': {
            // The argument is skipped with its ";". When the ";" is absent, the rest of the text
            // counts as argument.
            const size_t end = CodeEnd(text, i);
            i = end < text.size() ? end + 1 : end;
            break;
        }
        case 'Q':
        case 'W': {
            const size_t end = CodeEnd(text, i);
            // For "\W0.8;AB" the slice is "0.8", and decoding resumes at "A".
            const double value = ParseReal(text.substr(i, end - i));
            (code == 'Q' ? m_oblique : m_widthFactor) = value;
            i = end < text.size() ? end + 1 : end;
            break;
        }
        case 'S':
            i = DecodeStack(text, i);
            break;
        case 'P':
            m_out += '\n';
            break;
        case '~':
            m_out += ' ';
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            // These codes take no argument, so only the backslash and the letter go.
            break;
        default:
            // "\\", "\{", "\}" and any code this decoder does not know: the character itself.
            m_out += code;
            break;
        }
    }
    return m_out;
}

std::string SanitizeString(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsLead(out[i])) {
            ++i;
            continue;
        }
        if (IsControl(out[i]))
            out[i] = ' ';
    }
    return out;
}

std::string SanitizeLayerName(std::string_view name) {
    constexpr std::string_view kForbidden = "<>/\\\":;?*|=`";
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        // Backslash, "|" and "`" can be second bytes. Without this skip the character 83 5C would
        // turn into 83 5F, a different one.
        if (IsLead(out[i])) {
            ++i;
            continue;
        }
        if (IsControl(out[i]) || kForbidden.find(out[i]) != std::string_view::npos)
            out[i] = '_';
    }
    return out;
}

int ParseInt(std::string_view text) {
    text = SkipBlanks(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On this error from_chars leaves value at 0, so the sign has to come from the text itself.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? INT_MIN : INT_MAX;
    if (error != std::errc())
        return 0;
    // Parsing in long long lets values just outside int be clamped: "3000000000" gives INT_MAX.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double ParseReal(std::string_view text) {
    text = SkipBlanks(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test; a value out of range, such
    // as "1e999", gives 0 as well.
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

} // namespace dxf
