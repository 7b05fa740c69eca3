#pragma once
// The escapes that a quoted text of the clear-text form may hold, decoded into CP932, the
// encoding of every text the library hands out.

#include <cstddef>
#include <string>
#include <string_view>

namespace sxf {

// Appends the CP932 form of a Unicode code point to out: "?" for one CP932 has no form for,
// for U+0000 and for what is no code point.
void AppendCp932(std::string& out, char32_t codePoint);

// Decodes the escape at the start of text (which starts with a backslash) onto out and answers
// the number of bytes it took; 0 when the escape is malformed (out is then left as it was).
//   \\                a backslash
//   \X\hh             the ISO 8859-1 character of the two hex digits
//   \S\c              the ISO 8859-1 character c + 0x80
//   \X2\hhhh...\X0\   UTF-16 code units, four hex digits each (pairs of surrogates joined)
//   \X4\hhhhhhhh...\X0\  code points, eight hex digits each
//   \P?\              a code page switch, which changes nothing here
//   \ and a byte of 0x80 or above: that byte (older files escaped a lone lead byte so)
// After anything else the backslash stands for itself (a yen sign in CP932) and takes 1 byte.
std::size_t DecodeEscape(std::string_view text, std::string& out);

} // namespace sxf
