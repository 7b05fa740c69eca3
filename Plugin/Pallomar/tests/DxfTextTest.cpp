// Decoding and encoding of DXF strings: Unicode escapes, percent codes, MTEXT codes, the
// writer's cleaning of strings and layer names, and the lenient number conversions.

#include "DxfText.h"

#include <gtest/gtest.h>

namespace {

// CP932 forms used below.
constexpr char kMori[] = "\x90\x58"; // 森
constexpr char kGai[] = "\x8a\x4f";  // 外
constexpr char kSo[] = "\x83\x5c";   // ソ, whose second byte is a backslash
constexpr char kDiameter[] = "\x83\xb3";
constexpr char kDegree[] = "\x81\x8b";
constexpr char kPlusMinus[] = "\x81\x7d";

TEST(DxfText, UnicodeEscapesBecomeCp932) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"\\U+65E5\\U+672C", "\x93\xfa\x96\x7b"},                                  // 日本
        {std::string(kMori) + "\\U+9DD7" + kGai, std::string(kMori) + "?" + kGai}, // no CP932 form
        {"A\\U+00B1", "A" + std::string(kPlusMinus)},
        {"\\U+12G4 and \\U+12", "\\U+12G4 and \\U+12"},             // not escapes
        {std::string(kSo) + "U+0041", std::string(kSo) + "U+0041"}, // trail byte, no escape
        {"%%\\U+0063", "%%c"}, // decoded before percent codes, which come next
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf::DecodeUnicodeEscapes(c.in), c.out) << c.in;
}

// Only well-formed UTF-8 is taken as UTF-8: a CP932 text, and every malformed sequence, is not.
TEST(DxfText, Utf8IsRecognisedByItsWellFormedSequencesOnly) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"ROOM-A", true},
        {"\xe4\xbc\x9a\xe8\xad\xb0\xe5\xae\xa4", true}, // 会議室
        {"\xc2\xb1\xf0\x9f\x98\x80", true},             // ± and a character past U+FFFF
        {"\x89\xef\x8b\x63\x8e\xba", false},            // 会議室 in CP932
        {"\xc3\xb1", true},          // two half-width katakana in CP932 that are UTF-8 ñ as well
        {"\xe4\xbc", false},         // cut short
        {"\xc0\x80", false},         // overlong
        {"\xe0\x9f\xbf", false},     // overlong
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xf5\x80\x80\x80", false}, // no lead byte
        {"A\x80", false},            // a stray continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(DxfText, PercentCodesAreDecodedOnce) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"%%c20", std::string(kDiameter) + "20"},
        {"%%C%%D%%P", std::string(kDiameter) + kDegree + kPlusMinus},
        {"a%%ub%%oc", "abc"},
        {"100%%%", "100%"},
        {"50%", "50%"},
        {"%%", "%%"},
        {"%%%%c", "%%c"}, // the decoded percent sign starts no second code
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf::DecodePercentCodes(c.in), c.out) << c.in;
}

TEST(DxfText, MTextCodes) {
    const struct {
        std::string in;
        std::string out;
        double width;
    } cases[] = {
        {"One\\PTwo\\PThree", "One\nTwo\nThree", 1.0},
        {"\\H2.5;\\fArial|b0;Text", "Text", 1.0},
        {"\\FArial;Text", "Text", 1.0},
        {"\\W0.8;AB", "AB", 0.8},
        {"{\\LUnder}", "Under", 1.0},
        {"\\Ooverline\\o \\Kstrike\\k", "overline strike", 1.0},
        {"\\S1^2; \\S3/4; \\S5#6;", "1/2 3/4 5/6", 1.0},
        {"a\\~b\\\\c\\{d\\}", "a b\\c{d}", 1.0},
        {"50% off", "50% off", 1.0}, // a lone percent sign stays
        {std::string(kSo) + "\\P", std::string(kSo) + "\n", 1.0},
        // Codes cut off by the end of the text.
        {"end\\", "end\\", 1.0},
        {"end\\H3", "end", 1.0},
        {"end\\W", "end", 0.0},
        {"end\x83", "end\x83", 1.0},
    };
    for (const auto& c : cases) {
        dxf::CMTextDecoder decoder;
        EXPECT_EQ(decoder.Decode(c.in), c.out) << c.in;
        EXPECT_DOUBLE_EQ(decoder.WidthFactor(), c.width) << c.in;
    }
}

TEST(DxfText, WriterKeepsControlsAndForbiddenCharactersOut) {
    EXPECT_EQ(dxf::SanitizeString("a\r\nb\tc"), "a  b c");
    EXPECT_EQ(dxf::SanitizeString(std::string(kSo) + "\x01"), std::string(kSo) + " ");
    EXPECT_EQ(dxf::SanitizeLayerName("a<b>c/d\\e\"f:g;h?i*j|k=l`m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
    EXPECT_EQ(dxf::SanitizeLayerName(kSo), kSo); // a trail byte that looks like "\" stays
}

TEST(DxfText, NumbersConvertLikeTheCLibraryWithoutLocale) {
    EXPECT_EQ(dxf::ParseInt("  62"), 62);
    EXPECT_EQ(dxf::ParseInt("-3xyz"), -3);
    EXPECT_EQ(dxf::ParseInt("x"), 0);
    EXPECT_EQ(dxf::ParseInt("99999999999"), 2147483647);
    EXPECT_DOUBLE_EQ(dxf::ParseReal(" 1.5e2 "), 150);
    EXPECT_DOUBLE_EQ(dxf::ParseReal("+2.25"), 2.25);
    EXPECT_DOUBLE_EQ(dxf::ParseReal("1,5"), 1);
    EXPECT_DOUBLE_EQ(dxf::ParseReal("nan"), 0);
    EXPECT_DOUBLE_EQ(dxf::ParseReal("1e999"), 0);
}

} // namespace
