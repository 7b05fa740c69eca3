#pragma once
// CP932 text of the host and the other encodings the Standard tools meet, through iconv.

#include <string>
#include <string_view>

// Characters that CP932 cannot hold are left out.
std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);
// The code points of a CP932 text; bytes that do not decode are left out.
std::u32string Cp932ToCodePoints(std::string_view cp932);
