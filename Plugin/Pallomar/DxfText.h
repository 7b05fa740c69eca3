#pragma once
// The text codes of DXF strings, on CP932 bytes: Unicode escapes ("\U+XXXX"), percent codes
// ("%%c" and its kin), the formatting codes of MTEXT, and what the writer must keep out of a
// string or a layer name.

#include <string>
#include <string_view>

namespace dxf {

// UTF-8 texts (files of version AC1021 and later) become CP932, "?" for what has none, each
// counted in replaced.
std::string Utf8ToCp932(std::string_view utf8, long& replaced);

// True when the text is well-formed UTF-8: no stray or missing continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF. A text of ASCII alone is.
bool IsValidUtf8(std::string_view text);

// Each "\U+XXXX" (four hexadecimal digits) becomes its character in CP932, "?" when CP932
// has no form for it (counted in replaced when given). A backslash that is the second byte of a
// two-byte character is left.
std::string DecodeUnicodeEscapes(std::string_view text, long* replaced = nullptr);

// "%%%" gives "%", "%%c" the diameter sign, "%%d" the degree sign, "%%p" plus-minus (either
// case); any other letter after "%%" is dropped with it. A "%" that starts no code stays.
std::string DecodePercentCodes(std::string_view text);

// The formatting codes of an MTEXT string taken out; the paragraph code becomes "\n".
class CMTextDecoder {
public:
    std::string Decode(std::string_view text);
    // The last width factor ("\W") and oblique angle ("\Q") met.
    double WidthFactor() const { return m_widthFactor; }
    double Oblique() const { return m_oblique; }

private:
    // Index of the ";" that ends the code starting at from, or the text's end.
    static size_t CodeEnd(std::string_view text, size_t from);
    // "\Sa^b;", "\Sa/b;" and "\Sa#b;": "a/b"; answers the index after the code.
    size_t DecodeStack(std::string_view text, size_t from);

    std::string m_out;
    double m_oblique = 0;
    double m_widthFactor = 1.0;
};

// Control characters become blanks, so that no value line can break the group structure.
std::string SanitizeString(std::string_view text);
// As SanitizeString, and the characters a layer name may not hold become "_".
std::string SanitizeLayerName(std::string_view name);

// Locale-free conversions with the C library's leniency: leading blanks skipped, trailing
// characters ignored, nothing readable gives 0. Reals that are not finite give 0.
int ParseInt(std::string_view text);
double ParseReal(std::string_view text);

} // namespace dxf
