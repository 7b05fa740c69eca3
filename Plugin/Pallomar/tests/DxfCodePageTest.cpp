// DXF files of releases before R2007 hold their strings in the code page their header names:
// each is read in it, and a character the drawing's code page (CP932) has no form for becomes
// "?" and is counted in the message the import ends with.

#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Ø25 ±0.1 90° Müller" in code page 1252.
const std::string kWestern = "\xD8"
                             "25 \xB1"
                             "0.1 90\xB0 M\xFC"
                             "ller";
// "±0.1 90° Müller 们" in code page 936 (GBK).
const std::string kChinese = "\xA1\xC0"
                             "0.1 90\xA1\xE3 M\xA8\xB9"
                             "ller \xC3\xC7";
// "±0.1 90° 日本" in code page 932.
const std::string kJapanese = "\x81\x7D"
                              "0.1 90\x81\x8B \x93\xFA\x96\x7B";
// What CP932 holds of the first two: the characters it has no form for are "?".
const std::string kWesternRead = "?25 \x81\x7D"
                                 "0.1 90\x81\x8B M?ller";
const std::string kChineseRead = "\x81\x7D"
                                 "0.1 90\x81\x8B M?ller ?";

std::string DrawingIn(const std::string& version, const std::string& codePage,
                      const std::string& text) {
    std::vector<std::pair<int, std::string>> header = {
        {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}};
    if (!codePage.empty())
        header.insert(header.end(), {{9, "$DWGCODEPAGE"}, {3, codePage}});
    header.push_back({0, "ENDSEC"});
    return DxfPairs(header) +
           DxfEntities({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "3"}, {1, text}});
}

TEST_F(DxfTest, StringsAreReadInTheCodePageTheHeaderNames) {
    const std::string replaced =
        "次のものは図面に合わせて変えて読み込みました\nシフト JIS (CP932) にない文字 "
        "(「?」で読み込み): ";
    const struct {
        const char* version;
        const char* codePage;
        const std::string& text;
        const std::string& read;
        int replacedCount;
    } cases[] = {
        {"AC1009", "ANSI_1252", kWestern, kWesternRead, 2},
        {"AC1015", "ANSI_1252", kWestern, kWesternRead, 2},
        {"AC1009", "ansi_1252", kWestern, kWesternRead, 2},
        {"AC1009", "ANSI_936", kChinese, kChineseRead, 2},
        {"AC1015", "ANSI_936", kChinese, kChineseRead, 2},
        {"AC1009", "ANSI_932", kJapanese, kJapanese, 0},
        {"AC1015", "ANSI_932", kJapanese, kJapanese, 0},
        {"AC1015", "", kJapanese, kJapanese, 0}, // no code page named: Shift-JIS
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.codePage);
        m_leftOut.clear();
        ASSERT_EQ(ImportText(DrawingIn(c.version, c.codePage, c.text)), 1);
        EXPECT_EQ(DescribePage().back().shapes,
                  std::vector<std::string>{"TEXT #000000 s0 '" + c.read + "'"});
        EXPECT_EQ(m_leftOut,
                  c.replacedCount
                      ? std::vector<std::string>{replaced + std::to_string(c.replacedCount) + "件"}
                      : std::vector<std::string>{});
    }
    EXPECT_TRUE(m_failures.empty());
}

// A UTF-8 string of a later release with characters CP932 has no form for: counted as well.
TEST_F(DxfTest, Utf8CharactersWithoutACp932FormAreCounted) {
    ASSERT_EQ(ImportText(DrawingIn("AC1024", "ANSI_1252",
                                   "\xC3\x98"
                                   "25 \xC2\xB1"
                                   "0.1")),
              1);
    EXPECT_EQ(DescribePage().back().shapes, std::vector<std::string>{"TEXT #000000 s0 '?25 \x81\x7D"
                                                                     "0.1'"});
    EXPECT_EQ(m_leftOut, std::vector<std::string>{
                             "次のものは図面に合わせて変えて読み込みました\nシフト JIS (CP932) "
                             "にない文字 (「?」で読み込み): 1件"});
}

} // namespace
