/*
 * Turns one backslash escape of a quoted text into CP932 bytes and tells the caller how far to
 * advance. DecodeEscape picks the form by the bytes after the backslash and passes the hex runs to
 * DecodeEncoded; character codes from either end in AppendCp932, which puts "?" where no CP932
 * form can be had. Code points from 0x80 up go through a single iconv descriptor shared by all
 * callers, so a mutex guards each conversion. A malformed escape is reported as length 0 before
 * anything is added to out.
 */
#include "EncodedText.h"

#include <iconv.h>

#include <mutex>

namespace sxf {

namespace {

constexpr char kUnmappable = '?';
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr size_t kUnitDigits = 4;      // \X2\: one UTF-16 code unit
constexpr size_t kCodePointDigits = 8; // \X4\: one code point
constexpr std::string_view kEncodedEnd = "\\X0\\";

bool IsSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// One descriptor for the life of the program; a conversion holds the lock, since a descriptor
// keeps state between calls.
class Cp932Encoder {
public:
    Cp932Encoder() : m_descriptor(iconv_open("CP932", "WCHAR_T")) {}
    ~Cp932Encoder() {
        if (IsOpen())
            iconv_close(m_descriptor);
    }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    // False when CP932 has no form for the code point (or the system no converter).
    bool Append(std::string& out, char32_t codePoint) {
        // Read without the lock: the descriptor is set in the constructor and not changed
        // afterwards.
        if (!IsOpen())
            return false;
        std::lock_guard lock(m_mutex);
        wchar_t in = static_cast<wchar_t>(codePoint);
        char bytes[8];
        char* inBytes = reinterpret_cast<char*>(&in);
        size_t inLeft = sizeof in;
        char* outBytes = bytes;
        size_t outLeft = sizeof bytes;
        // Puts the descriptor back in its initial state, so nothing left by an earlier failed
        // conversion reaches this one.
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_descriptor, &inBytes, &inLeft, &outBytes, &outLeft) ==
                static_cast<size_t>(-1) ||
            inLeft != 0)
            return false;
        // Reached only after a full conversion, so a failure leaves out untouched and the caller
        // can add its "?" instead.
        out.append(bytes, static_cast<size_t>(outBytes - bytes));
        return true;
    }

private:
    bool IsOpen() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }

    std::mutex m_mutex;
    iconv_t m_descriptor;
};

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// The value of the hex digits; false when one is no hex digit.
bool ParseHex(std::string_view digits, char32_t& value) {
    value = 0;
    for (char digit : digits) {
        const int nibble = HexValue(digit);
        if (nibble < 0)
            return false;
        // Eight digits fill the 32 bits exactly; a longer run would push the first digits out.
        value = value << 4 | static_cast<char32_t>(nibble);
    }
    return true;
}

// "\X2\...\X0\" or "\X4\...\X0\" at the start of text, with digitsPerChar hex digits per
// UTF-16 code unit or code point. 0 when malformed.
size_t DecodeEncoded(std::string_view text, size_t digitsPerChar, std::string& out) {
    constexpr size_t kOpening = 4; // "\X2\"
    size_t digits = 0;
    while (kOpening + digits < text.size() && HexValue(text[kOpening + digits]) >= 0)
        ++digits;
    if (digits == 0 || digits % digitsPerChar != 0 ||
        text.substr(kOpening + digits, kEncodedEnd.size()) != kEncodedEnd)
        return 0;
    std::string decoded;
    char32_t pendingHigh = 0;
    for (size_t at = kOpening; at < kOpening + digits; at += digitsPerChar) {
        char32_t value = 0;
        // The result needs no check, since the scan above counted hex digits only.
        ParseHex(text.substr(at, digitsPerChar), value);
        if (digitsPerChar == kUnitDigits && IsHighSurrogate(value)) {
            if (pendingHigh)
                decoded += kUnmappable;
            pendingHigh = value;
            continue;
        }
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half followed by
        // anything else becomes "?", and the unit after it is still converted by itself.
        if (pendingHigh && IsLowSurrogate(value))
            value = 0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00);
        else if (pendingHigh)
            decoded += kUnmappable;
        pendingHigh = 0;
        AppendCp932(decoded, value);
    }
    // A high half that ends the run has no partner left to wait for.
    if (pendingHigh)
        decoded += kUnmappable;
    out += decoded;
    return kOpening + digits + kEncodedEnd.size();
}

} // namespace

void AppendCp932(std::string& out, char32_t codePoint) {
    static Cp932Encoder encoder;
    if (codePoint == 0 || codePoint > kLastCodePoint || IsSurrogate(codePoint)) {
        out += kUnmappable;
    } else if (codePoint < 0x80) {
        // ASCII bypasses the converter, so it needs no lock and works even when iconv_open failed.
        out += static_cast<char>(codePoint);
    } else if (!encoder.Append(out, codePoint)) {
        out += kUnmappable;
    }
}

size_t DecodeEscape(std::string_view text, std::string& out) {
    // Reads past the end yield '\0', which matches no escape form, so a text cut short needs no
    // separate length checks here.
    const auto at = [&](size_t index) { return index < text.size() ? text[index] : '\0'; };
    const char kind = at(1);
    if (kind == '\\') {
        out += '\\';
        return 2;
    }
    if (static_cast<unsigned char>(kind) >= 0x80) {
        out += kind;
        return 2;
    }
    if (kind == 'S' && at(2) == '\\') {
        const auto character = static_cast<unsigned char>(at(3));
        // At the end of the text character is 0 and is refused here as well.
        if (character < 0x20 || character > 0x7E)
            return 0;
        // For example, "\S\1" gives 0x80 + 0x31 = 0xB1, the plus-minus sign.
        AppendCp932(out, 0x80 + character);
        return 4;
    }
    if (kind == 'P' && at(2) >= 'A' && at(2) <= 'I' && at(3) == '\\')
        return 4;
    if (kind == 'X') {
        if (at(2) == '\\') {
            char32_t value = 0;
            // The size check comes first because substr would otherwise hand over fewer than two
            // digits, which ParseHex accepts.
            if (text.size() < 5 || !ParseHex(text.substr(3, 2), value))
                return 0;
            AppendCp932(out, value);
            return 5;
        }
        if (at(3) == '\\') {
            if (at(2) == '2')
                return DecodeEncoded(text, kUnitDigits, out);
            if (at(2) == '4')
                return DecodeEncoded(text, kCodePointDigits, out);
            if (at(2) == '0')
                return 0; // an end without its start
        }
    }
    // Also reached by an X or P form that matched nothing above, such as "\X3\": only the
    // backslash is consumed, and the caller reads the rest as ordinary text.
    out += '\\';
    return 1;
}

} // namespace sxf
