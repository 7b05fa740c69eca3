#pragma once
// CP932 (Shift_JIS with its extensions) texts as the plug-ins meet them: the host hands over
// and takes CP932 bytes, files bring UTF-8 or CP932.

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

// True for the first byte of a two-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The longest prefix of at most maxBytes bytes that ends on a character boundary: a lead
// byte whose second byte would fall beyond maxBytes is left out with it.
std::size_t FittingLength(std::string_view text, std::size_t maxBytes);

// The text cut to at most maxBytes bytes at a character boundary.
std::string CutToFit(std::string_view text, std::size_t maxBytes);

// UTF-8 to CP932. A character CP932 has no form for, and each invalid byte, becomes "?".
std::string FromUtf8(std::string_view utf8);

// As FromUtf8, counting each "?" written for a character in replaced.
std::string FromUtf8(std::string_view utf8, long& replaced);

// A text in another encoding (an iconv name such as "CP1252") as CP932: each character CP932
// has no form for, and each byte that is no character of the encoding, becomes "?" and is
// counted in replaced. An encoding iconv does not know gives one "?".
std::string FromEncoding(std::string_view text, const char* encoding, long& replaced);

// CP932 to UTF-8. Each byte sequence that is no CP932 character becomes U+FFFD.
std::string ToUtf8(std::string_view text);

// CP932 to Unicode code points, with U+FFFD for what is no CP932 character.
std::u32string ToCodePoints(std::string_view text);

} // namespace cp932
