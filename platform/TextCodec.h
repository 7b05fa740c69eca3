#pragma once
// The program's text is CP932 (Shift-JIS) bytes in std::string, exactly as the drawing files
// store it. It becomes a QString only where Qt shows or measures it, through these helpers.

#include <QString>

#include <string>
#include <string_view>

namespace plat {

// True for a byte that starts a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char byte);
// Byte length of the character that starts at pos: 2 for a lead byte followed by a byte,
// else 1 (a lead byte at the very end counts as one byte). 0 at or past the end.
size_t CharLength(std::string_view text, size_t pos);
// The byte count of the longest prefix of text within limit bytes that does not end in the
// middle of a double-byte character.
size_t WholeCharacterPrefixLength(std::string_view text, size_t limit);

// CP932 bytes to Qt text. Bytes that are not valid CP932 become U+FFFD, one per bad byte;
// nothing is dropped silently and nothing past the input is read.
QString ToQString(std::string_view cp932);
// Qt text to CP932 bytes. Characters that CP932 cannot hold become '?'.
std::string FromQString(const QString& text);
// The same two conversions between CP932 and UTF-8 bytes.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

} // namespace plat
