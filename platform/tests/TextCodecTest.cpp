/*
 * Checks conversion between CP932, UTF-8 and QString, and the helpers that step through CP932
 * bytes. Valid text must survive both ways. Bad input does not stop a conversion: it becomes
 * U+FFFD on the way to Unicode and a question mark on the way to CP932.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// "日本語 ｶﾀｶﾅ" with ASCII around it, as CP932 bytes and as UTF-8.
const std::string kJapaneseCp932 = "A\x93\xFA\x96\x7B\x8C\xEA \xB6\xC0\xB6\xC5 \\~z";
// Must spell the same text as kJapaneseCp932, since each is the expected result of converting the
// other.
const std::string kJapaneseUtf8 = "A日本語 ｶﾀｶﾅ \\~z";

TEST(TextCodecTest, JapaneseWithHalfWidthKatakanaRoundTrips) {
    EXPECT_EQ(plat::Utf8ToCp932(kJapaneseUtf8), kJapaneseCp932);
    EXPECT_EQ(plat::Cp932ToUtf8(kJapaneseCp932), kJapaneseUtf8);
    QString text = plat::ToQString(kJapaneseCp932);
    EXPECT_EQ(text, QString::fromUtf8(kJapaneseUtf8.c_str()));
    EXPECT_EQ(plat::FromQString(text), kJapaneseCp932);
}

TEST(TextCodecTest, TextLongerThanOneConversionChunkRoundTrips) {
    std::string cp932;
    for (int i = 0; i < 5000; ++i)
        cp932 += "\x82\xA0"; // "あ"
    // An invalid byte after 10000 bytes of pairs; a pair torn at a chunk border would shift the
    // positions checked below. The literals are separate because the e of "end" is a hex digit and
    // would extend the escape.
    cp932 += "\x80"s + "end";
    QString text = plat::ToQString(cp932);
    ASSERT_EQ(text.size(), 5000 + 1 + 3);
    EXPECT_EQ(text[4999], QChar(u'あ'));
    EXPECT_EQ(text[5000], QChar(u'\uFFFD'));
    EXPECT_EQ(text.right(3), QStringLiteral("end"));
    // The replacement character is not in CP932 either, so the bad byte returns as a question
    // mark, not as 0x80.
    EXPECT_EQ(plat::FromQString(text), cp932.substr(0, 10000) + "?end");
}

TEST(TextCodecTest, InvalidBytesBecomeOneReplacementEach) {
    struct Case {
        const char* name;
        std::string cp932;
        std::u16string expected;
    };
    // Only the lead byte is replaced when the next byte cannot trail: "\x81\x20x" keeps its blank
    // and its x.
    const Case cases[] = {
        {"lone lead byte at the end", "A\x81", u"A\uFFFD"},
        {"lead byte alone", "\x9F", u"\uFFFD"},
        {"lead byte before a byte that cannot trail", "\x81\x20x", u"\uFFFD x"},
        {"bytes that are never valid", "\x80\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"valid text after a bad byte", "\xFF\x82\xA0", u"\uFFFDあ"},
        {"embedded NUL kept", "a\0b"s, u"a\0b"s},
        {"empty", "", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ToQString(c.cp932), QString::fromStdU16String(c.expected)) << c.name;
}

TEST(TextCodecTest, CharactersOutsideCp932BecomeOneQuestionMarkEach) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"letter outside the code page", u"a\u0101b", "a?b"},
        {"surrogate pair is one character", u"x\U0001F600y", "x?y"},
        {"lone high surrogate in the middle", u"x\xD800y", "x?y"},
        {"lone high surrogate at the end", u"x\xD800", "x?"},
        {"lone low surrogate",
         u"\xDC00"
         u"あ",
         "?\x82\xA0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::FromQString(QString::fromStdU16String(c.text)), c.expected) << c.name;
    EXPECT_EQ(plat::Utf8ToCp932("a\xFF"
                                "b"),
              "a?b")
        << "malformed UTF-8";
}

TEST(TextCodecTest, LeadBytesAreTheTwoCp932Ranges) {
    for (int byte = 0; byte < 256; ++byte) {
        bool expected = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        EXPECT_EQ(plat::IsLeadByte(static_cast<unsigned char>(byte)), expected) << byte;
    }
}

TEST(TextCodecTest, CharLengthCountsLeadBytePairs) {
    // Five bytes: a pair at 0, single bytes at 2 and 3, and at 4 a lead byte with nothing to pair
    // with. From the end on the length is 0, so a loop that advances by it must check for the end
    // itself.
    const std::string text = "\x82\xA0"
                             "A\xB1\x82";
    EXPECT_EQ(plat::CharLength(text, 0), 2u);
    EXPECT_EQ(plat::CharLength(text, 2), 1u);
    EXPECT_EQ(plat::CharLength(text, 3), 1u) << "half-width katakana is one byte";
    EXPECT_EQ(plat::CharLength(text, 4), 1u) << "lead byte at the very end";
    EXPECT_EQ(plat::CharLength(text, 5), 0u);
    EXPECT_EQ(plat::CharLength(text, 99), 0u);
}

} // namespace
