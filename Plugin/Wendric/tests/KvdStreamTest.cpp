// The text conventions and binary blocks of Corvane files, on their own.

#include "KvdStream.h"
#include "KvdBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <locale>
#include <random>

using kvdtest::BlockForm;
using kvdtest::KvdBuilder;
using kvdtest::LineEnd;

namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated. A shorter result
// is also the beginning of a longer one.
std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The lines go in unchanged, so a data line must bring its own TAB.
std::string Joined(const std::vector<std::string>& lines, LineEnd end) {
    KvdBuilder file(end);
    file.Lines(lines);
    return file.Bytes();
}

// The block as kvd::Output writes it, for comparison with literal text or for reading back.
std::string Written(const std::vector<std::uint8_t>& bytes, bool compress) {
    kvd::Output out;
    EXPECT_TRUE(out.WriteBinaryBlock(bytes.data(), bytes.size(), compress));
    return out.Bytes();
}

} // namespace

// Zero bytes encode to the digit A, which makes the expected text easy to spell out. 54 bytes fill
// one line of 72 digits, the 55th goes to a second line as "AA==", and an empty block is its
// header alone even when compression is asked for.
TEST(KvdStream, WrittenBlocksHaveTheirLineShapes) {
    const struct {
        std::size_t count;
        bool compress;
        std::string expected;
    } cases[] = {
        {0, true, "\t0 BASE64 1\r\n"},
        {54, false, "\t54 BASE64 0\r\n\t" + std::string(72, 'A') + "\r\n"},
        {55, false, "\t55 BASE64 0\r\n\t" + std::string(72, 'A') + "\r\n\tAA==\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(Written(std::vector<std::uint8_t>(row.count, 0), row.compress), row.expected);
    }
}

// Runs each block with both line ends and all three tails, 24 combinations. The sizes lie around
// the line limits: 32 bytes fill one hexadecimal line and 33 need another, while 55 bytes need a
// second base64 line.
TEST(KvdStream, BlocksOfEveryFormReadBackInBothLineEnds) {
    const std::vector<std::uint8_t> random = RandomBytes(10 * 1024);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        BlockForm form;
    } cases[] = {
        {"hex 32", RandomBytes(32), BlockForm::Hex},
        {"hex 33", RandomBytes(33), BlockForm::Hex},
        {"base64 55", RandomBytes(55), BlockForm::Base64},
        {"compressed 10 kB", random, BlockForm::Compressed},
    };
    // Blanks, TABs and CRs at the end of a line are no part of its data.
    const std::string tails[] = {"", " ", "\t \r"};
    for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf})
        for (const std::string& tail : tails)
            for (const auto& row : cases) {
                SCOPED_TRACE(std::string(row.name) + " " + kvdtest::LineEndName(end) + " tail " +
                             std::to_string(tail.size()));
                KvdBuilder file(end);
                // The LINE after the block shows that the reader stops right behind the data and
                // takes nothing of the next record.
                file.Block(row.bytes, row.form).Add("LINE");
                std::string bytes;
                // The tail goes directly before the LF. In a CR LF file it therefore follows the
                // CR, and a reader that removes only a CR next to the LF would leave stray
                // characters in the data.
                for (char c : file.Bytes())
                    bytes += c == '\n' ? tail + c : std::string(1, c);
                kvd::Input input(bytes);
                const auto block = input.ReadBinaryBlock();
                ASSERT_TRUE(block.has_value());
                EXPECT_EQ(*block, row.bytes);
                // Only the first four characters are compared, so the check does not depend on
                // whether a tail stays on this line.
                EXPECT_EQ(input.ReadLineText().substr(0, 4), "LINE");
            }
    // The hexadecimal form's line counts.
    KvdBuilder hex;
    // One header line and two data lines, of 32 bytes and 1 byte.
    EXPECT_EQ(hex.Block(RandomBytes(33), BlockForm::Hex).LineCount(), 3u);
    // And the writer's own compressed block of 10 kB.
    kvd::Input written(Written(random, true));
    // An optional without a value is unequal to any vector, so this also fails when no block is
    // read.
    EXPECT_EQ(written.ReadBinaryBlock(), random);
}

// Having no block and failing are different results. An unknown encoding word and a count of 0 or
// below give no block without a failure; a count that is no number fails. The word BASE64 is
// accepted in lower case too.
TEST(KvdStream, HeadersChooseTheFormOrNoBlock) {
    const struct {
        const char* text;
        bool block;
        bool failed;
    } cases[] = {
        {"\t3 base64 0\n\tAAAA\n", true, false}, {"\t3 UUENCODE\n\tAAAA\n", false, false},
        {"\t0 BASE64 0\n", false, false},        {"\t-4 BASE64 0\n", false, false},
        {"\tx BASE64 0\n", false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        kvd::Input input(row.text);
        EXPECT_EQ(input.ReadBinaryBlock().has_value(), row.block);
        EXPECT_EQ(input.Failed(), row.failed);
        EXPECT_FALSE(input.Bad());
    }
}

// Each case must fail in the same way: no block, Failed and BlockDamaged set, a fault text and its
// line, but not Bad.
TEST(KvdStream, DamagedBlocksFailTheirRecordQuicklyWithTheirLine) {
    const std::vector<std::uint8_t> bytes = RandomBytes(4000);
    KvdBuilder compressed;
    compressed.Add("LINE").Block(bytes, BlockForm::Compressed);
    const std::string whole = compressed.Bytes();
    std::string corrupt = whole;
    // The search finds the LF that ends the header line. One place further is the TAB, so 40
    // places further is the 39th digit of the first data line. The length stays the same; only the
    // content is wrong.
    corrupt[whole.find('\n', whole.find("BASE64")) + 40] ^= 0x01; // one base64 digit changed
    // Header and count stay as they were while the last two data lines are missing.
    const std::string truncated = compressed.Bytes(compressed.LineCount() - 2);
    // In the last case the replaced characters are the count behind the TAB: 4000 becomes 3000, so
    // the data inflates to more than its header declares.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated compressed", truncated},
        {"corrupt compressed", corrupt},
        {"badly padded", "LINE\n\t4 BASE64 0\n\tAAAAA=\n"},
        {"base64 too long", "LINE\n\t3 BASE64 0\n\tAAAAAAAA\n"},
        {"truncated hexadecimal", "LINE\n\t40\n\t00112233\n"},
        {"too large", "LINE\n\t2147483647 BASE64 1\n\tAAAA\n"},
        {"inflated beyond the count",
         "LINE\n" + KvdBuilder().Block(bytes, BlockForm::Compressed).Bytes().replace(1, 4, "3000")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        kvd::Input input(row.text);
        input.ReadLineText();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(input.ReadBinaryBlock().has_value());
        // The limit matters for the count of 2147483647 with 3 bytes of data: work in proportion
        // to the declared size would show up here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(input.Failed());
        EXPECT_FALSE(input.Bad());
        EXPECT_TRUE(input.BlockDamaged());
        EXPECT_FALSE(input.BlockFault().empty());
        EXPECT_GE(input.BlockFaultLine(), 2);
        // Clearing the failure also has to clear the damage mark, or the next record would seem
        // damaged too.
        input.ClearFailure();
        EXPECT_FALSE(input.BlockDamaged());
    }
}

// A block shorter than its count ends at a section header or at a line that the reader names
// (its record keywords), which stays to be read; a line in the first column that it does not
// name is data. The stray characters of a damaged block are not counted.
TEST(KvdStream, ABlockShortOfItsCountEndsAtTheNextRecord) {
    // A count of 6 needs 8 base64 digits, and the first data line brings 4. In the first two cases
    // the block ends there and is damaged; in the third, the QUJD in the first column supplies the
    // other 4.
    const struct {
        const char* name;
        std::string text;
        bool damaged;
        const char* next;
    } cases[] = {
        {"keyword", "\t6 BASE64 0\n\tQU*D\nLINE\n\t0 0\n", true, "LINE"},
        {"section header", "\t6 BASE64 0\n\tQUJD\r\n[EOF]\r\n", true, "[EOF]"},
        {"data in the first column", "\t6 BASE64 0\n\tQUJD\nQUJD\nLINE\n", false, "LINE"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        kvd::Input input(row.text);
        // Only LINE is named here, so [EOF] has to end its block by being a section header.
        input.SetDataLineEnd([](std::string_view line) { return line == "LINE"; });
        EXPECT_EQ(input.ReadBinaryBlock().has_value(), !row.damaged);
        EXPECT_EQ(input.BlockDamaged(), row.damaged);
        // The first case holds a "*", but its block is damaged, so the count must stay at 0.
        EXPECT_EQ(input.StrayLines(), 0);
        input.ClearFailure();
        // The line that ended the block must still be there to read; otherwise the record after a
        // damaged one would be lost.
        EXPECT_EQ(input.ReadLineText(), row.next);
    }
}

// A character that is no digit of its block's form reads as 0, as the format reads it; a
// base64 line whose length is no multiple of four loses its last characters. Each line that
// held such characters is counted once, and the first one's line kept.
TEST(KvdStream, ACharacterOutsideTheFormReadsAs0AndItsLineIsCounted) {
    // In "QU*D" the digits are 16, 20, 0 and 3, which make the bytes 41 40 03 in hexadecimal. In
    // "QUJD QUJD" the blank takes a place as 0, so the second group is " QUJ", giving 01 05 09,
    // and the final D is left over.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> block;
        int lines;
        int firstLine;
    } cases[] = {
        {"outside the alphabet", "LINE\n\t3 BASE64 0\n\tQU*D\n", {'A', 0x40, 0x03}, 1, 3},
        {"blank inside the data, the last character left over",
         "LINE\n\t6 BASE64 0\n\tQUJD QUJD\n",
         {'A', 'B', 'C', 0x01, 0x05, 0x09},
         1,
         3},
        {"padding in the middle",
         "LINE\n\t6 BASE64 0\n\tQU=DQUJD\n",
         {'A', 0x40, 3, 'A', 'B', 'C'},
         1,
         3},
        {"two lines, the second one sound",
         "LINE\n\t57 BASE64 0\n\t" + std::string(71, 'A') + "?\n\tQUJD\n",
         [] {
             // The 72 digits of the first line give 54 zero bytes, since "?" reads as 0 just like
             // A; the second line adds "ABC".
             std::vector<std::uint8_t> bytes(57, 0);
             bytes[54] = 'A', bytes[55] = 'B', bytes[56] = 'C';
             return bytes;
         }(),
         1, 3},
        {"second hexadecimal line, a comment after it",
         "LINE\n\t33\n\t" + std::string(64, '0') + "\n\t1Z\n#note\n",
         [] {
             // "1Z" is the 33rd byte: the high digit 1 is kept and Z reads as 0, which gives 0x10.
             std::vector<std::uint8_t> bytes(33, 0);
             bytes[32] = 0x10;
             return bytes;
         }(),
         1, 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        kvd::Input input(row.text);
        input.ReadLineText();
        const auto block = input.ReadBinaryBlock();
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(*block, row.block);
        EXPECT_FALSE(input.Failed());
        EXPECT_EQ(input.StrayLines(), row.lines);
        EXPECT_EQ(input.FirstStrayLine(), row.firstLine);
    }
    // Sound blocks leave the count at 0.
    kvd::Input sound(KvdBuilder().Block(RandomBytes(100), BlockForm::Base64).Bytes() +
                     KvdBuilder().Block(RandomBytes(40), BlockForm::Hex).Bytes());
    // The two blocks follow each other directly, so the second is found only if the first ends at
    // its exact place.
    EXPECT_TRUE(sound.ReadBinaryBlock().has_value());
    EXPECT_TRUE(sound.ReadBinaryBlock().has_value());
    EXPECT_EQ(sound.StrayLines(), 0);
}

// One input is read through in order, so each check relies on the reads before it having stopped
// at the right place.
TEST(KvdStream, LinesCommentsAndTextsReadAlikeWithEitherLineEnd) {
    for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
        SCOPED_TRACE(kvdtest::LineEndName(end));
        kvd::Input input(Joined({"first", "#comment", "#second comment", "\t2", "\ta", "\tb",
                                 "\t1.5e2 -7 4294967295 x"},
                                end));
        EXPECT_EQ(input.ReadLineText(), "first");
        EXPECT_EQ(input.ReadLineText(), "#second comment"); // only one comment line goes
        std::string text;
        ASSERT_TRUE(input.ReadMultiLineText(text));
        EXPECT_EQ(text, "a\nb");
        double real = 0;
        int integer = 0;
        std::uint32_t word = 0;
        // The three numbers stand on one line and are read from left to right. 4294967295 is the
        // largest 32-bit unsigned value and would not fit an int.
        EXPECT_TRUE(input.ReadReal(real) && input.ReadInt(integer) && input.ReadUnsigned(word));
        EXPECT_EQ(real, 150);
        EXPECT_EQ(integer, -7);
        EXPECT_EQ(word, 4294967295u);
        // The "x" left on the line is no number: the read fails, yet the input does not turn bad.
        EXPECT_FALSE(input.ReadReal(real));
        EXPECT_TRUE(input.Failed());
        EXPECT_FALSE(input.Bad());
    }
}

// Covers words that common number parsers accept, a real beyond the range of double, signs without
// a proper number, and empty input.
TEST(KvdStream, NumbersThatAreNoValuesOfTheFormatFail) {
    for (const char* text : {"inf", "nan", "1e999", "99999999999", "-", "+-1", ""}) {
        SCOPED_TRACE(text);
        kvd::Input input(text);
        double real = 0;
        int integer = 0;
        // 99999999999 is a valid real but too large for a 32-bit int, so this one text is read as
        // an integer.
        EXPECT_FALSE(std::string(text) == "99999999999" ? input.ReadInt(integer)
                                                        : input.ReadReal(real));
        EXPECT_TRUE(input.Failed());
    }
}

// A final line break counts as one more, empty line, so "c\n" is written with count 2 and a lone
// TAB, while an empty text is only its count of 0.
TEST(KvdStream, MultiLineTextsAreWrittenLineByLine) {
    kvd::Output out;
    out.WriteMultiLineText("a\nb");
    out.WriteMultiLineText("");
    out.WriteMultiLineText("c\n");
    EXPECT_EQ(out.Bytes(), "\t2\r\n\ta\r\n\tb\r\n\t0\r\n\t2\r\n\tc\r\n\t\r\n");
}

// A locale with a decimal comma.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(KvdStream, RealsIgnoreTheGlobalLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    kvd::Output out;
    // The first value is cut to 15 significant digits, the small one keeps its exponent, and
    // infinity is written as 0.
    out.Real(6.1086523819801535).Blank().Real(0.5).Blank().Real(1e-20).Blank().Real(1.0 / 0.0);
    // Restored before the check, so that the decimal comma does not reach the tests that run later
    // in the same process.
    std::locale::global(previous);
    EXPECT_EQ(out.Bytes(), "6.10865238198015 0.5 1e-20 0");
}

// -0.0 compares equal to 0, so only the written text can show a stray minus sign; -1.5 checks that
// a real sign is kept.
TEST(KvdStream, ANegativeZeroIsWrittenAs0) {
    kvd::Output out;
    out.Real(-0.0).Blank().Real(-1.5);
    EXPECT_EQ(out.Bytes(), "0 -1.5");
}
