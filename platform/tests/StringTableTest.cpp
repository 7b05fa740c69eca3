/*
 * Pins chosen texts of the string table by id, in UTF-8 and CP932, and the splitting of a text
 * into fields at line feeds. The expected values are the table's own data, so a change of those
 * entries must be made here too.
 */
#include "platform/StringTable.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTableTest, LoadsTextsById) {
    EXPECT_EQ(plat::LoadStringUtf8(61440), "開く");
    EXPECT_EQ(plat::LoadStringUtf8(173), "A3,420,297");
    EXPECT_TRUE(plat::HasString(61728));
    // An id without a text loads as "", so only HasString tells that it is missing.
    EXPECT_FALSE(plat::HasString(0));
    EXPECT_FALSE(plat::HasString(-5));
    EXPECT_EQ(plat::LoadStringUtf8(0), "");
    EXPECT_EQ(plat::LoadStringCp932(0), "");
}

TEST(StringTableTest, HalfWidthKatakanaReachesCp932AsSingleBytes) {
    // Fields count from 0, so this is the fourth line. Its four half-width katakana must take one
    // byte each.
    std::string filter(plat::StringSubField(plat::LoadStringCp932(128), 3));
    EXPECT_EQ(filter, "Brivel \xCC\xA7\xB2\xD9 (*.bvx)");
}

// A character that CP932 lacks would come back as a question mark and fail here under its id.
TEST(StringTableTest, EveryTextSurvivesTheCp932RoundTrip) {
    for (const plat::StringEntry& entry : plat::StringEntries())
        EXPECT_EQ(plat::Cp932ToUtf8(plat::Utf8ToCp932(entry.utf8)), entry.utf8) << entry.id;
}

TEST(StringTableTest, SubFieldsSplitAtLineFeeds) {
    struct Case {
        const char* text;
        int index;
        const char* expected;
    };
    // An empty field, an index past the end and a negative index all give "", so the result alone
    // cannot tell them apart.
    const Case cases[] = {
        {"a\n\nb", 0, "a"}, {"a\n\nb", 1, ""}, {"a\n\nb", 2, "b"}, {"a\n\nb", 3, ""},
        {"a\n", 1, ""},     {"a", -1, ""},     {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::StringSubField(c.text, c.index), c.expected) << c.index;

    std::string_view versions = plat::LoadStringUtf8(238);
    EXPECT_EQ(plat::StringSubField(versions, 0), "0.9.5f");
    EXPECT_EQ(plat::StringSubField(versions, 1), "1.2.0");
    EXPECT_EQ(plat::StringSubField(plat::LoadStringUtf8(128), 4), ".bvx");
}

TEST(StringTableTest, ListsHaveOneEntryPerLine) {
    std::string_view papers = plat::LoadStringUtf8(172);
    EXPECT_EQ(plat::StringSubField(papers, 0), "A0,1189,841");
    EXPECT_EQ(plat::StringSubField(papers, 10), "B5,257,182");
    // The empty field after the last entry fixes the length: 11 papers here, 18 scales below.
    EXPECT_EQ(plat::StringSubField(papers, 11), "");
    std::string_view scales = plat::LoadStringUtf8(174);
    EXPECT_EQ(plat::StringSubField(scales, 0), "1:1000,-1000");
    EXPECT_EQ(plat::StringSubField(scales, 13), "1:1,1.0");
    EXPECT_EQ(plat::StringSubField(scales, 17), "200:1,200");
    EXPECT_EQ(plat::StringSubField(scales, 18), "");
}

} // namespace
