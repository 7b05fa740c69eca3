/*
 * Checks the text format from both sides: writers are compared byte for byte with expected text,
 * readers run on written or handmade text, and round trips chain the two. WrittenBytes gives the
 * text a writer produced, and TextSource pairs an archive with a lexer over a text. Value readers
 * start at the opening bracket, so a test either cuts the key off the text or takes it with
 * NextToken first. Tables of good and malformed input go through ExpectOutcomes, which compares
 * outcome codes, not values. Another group compares the lexer's one-step reading of plain numbers
 * with reading token by token.
 */
#include "core/TextArchive.h"
#include "core/Arrays.h"
#include "core/tests/TextArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMalformed = plat::ArchiveException::kMalformed;

// The fixed seed gives the same bytes on every run. Random bytes hardly shrink under zlib, so
// their compressed form stays long enough to fill many lines and chunks.
std::vector<char> RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Bytes that compress well: runs and a slowly changing pattern.
std::vector<char> PatternBytes(size_t count) {
    std::vector<char> bytes(count);
    // Each stretch of 679 bytes starts with 97 zeros, followed by 582 bytes that cycle through the
    // letters a to e. Index 96 is still zero, and index 97 is 'c', since 97 % 5 is 2.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i / 97) % 7 == 0 ? 0 : 'a' + i % 5);
    return bytes;
}

// Inner quotes are not doubled as WriteKeyString does, so this fits text without quotes, such as
// Base64.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The std::function member lets lambdas of different types share one table.
struct WriterCase {
    const char* name;
    std::function<void(plat::Archive&)> write;
    std::string expected;
};

TEST(TextArchiveTest, WritersWriteExactBytes) {
    // Line ends are part of the expected bytes. LineEnd::Lf gives a bare "\n" and WriteLineBreak
    // gives "\r\n"; a binary value has both, "\r\n" around its data lines and "\n" after its
    // closing bracket.
    const WriterCase cases[] = {
        {"block begin with line flag", [](auto& a) { WriteBlockBegin(a, "SHAPES", LineEnd::Lf); },
         "SHAPES(\n"},
        {"block begin", [](auto& a) { WriteBlockBegin(a, "LINE", LineEnd::None); }, "LINE("},
        {"block end with line flag", [](auto& a) { WriteBlockEnd(a, LineEnd::Lf); }, ")\n"},
        {"block end", [](auto& a) { WriteBlockEnd(a, LineEnd::None); }, ")"},
        {"line break", [](auto& a) { WriteLineBreak(a); }, "\r\n"},
        {"colour as decimal", [](auto& a) { WriteKeyInt(a, "LC", 33554432); }, "LC(33554432)"},
        {"negative int", [](auto& a) { WriteKeyInt(a, "I", INT_MIN); }, "I(-2147483648)"},
        {"real", [](auto& a) { WriteKeyReal(a, "LW", 0.25); }, "LW(0.25)"},
        {"real to 15 digits", [](auto& a) { WriteKeyReal(a, "R", 1.0 / 3); },
         "R(0.333333333333333)"},
        {"sum rounds at 15 digits", [](auto& a) { WriteKeyReal(a, "R", 0.1 + 0.2); }, "R(0.3)"},
        {"large real", [](auto& a) { WriteKeyReal(a, "R", 123456789012345678.0); },
         "R(1.23456789012346e+17)"},
        {"small real", [](auto& a) { WriteKeyReal(a, "R", -1e-5); }, "R(-1e-05)"},
        {"fifteen digit integer", [](auto& a) { WriteKeyReal(a, "R", 100000000000000.0); },
         "R(100000000000000)"},
        {"infinity is written as 0", [](auto& a) { WriteKeyReal(a, "R", -kInfinity); }, "R(0)"},
        {"NaN is written as 0",
         [](auto& a) { WriteKeyReal(a, "R", std::numeric_limits<double>::quiet_NaN()); }, "R(0)"},
        {"point",
         [](auto& a) {
             WriteKeyPoint(a, "P1", {100, 50});
         },
         "P1(100,50)"},
        {"negative zero is written without its sign",
         [](auto& a) {
             // Plain formatting of -0.0 would give "-0", so the writer has to drop the sign
             // itself.
             WriteKeyPoint(a, "V0", {-0.0, 1});
         },
         "V0(0,1)"},
        {"non-finite point",
         [](auto& a) {
             // Each coordinate is judged by itself: the infinite x becomes 0 while y keeps its
             // 2.5.
             WriteKeyPoint(a, "P", {kInfinity, 2.5});
         },
         "P(0,2.5)"},
        {"string with quotes", [](auto& a) { WriteKeyString(a, "SRC", "a\"b\"c"); },
         "SRC(\"a\"\"b\"\"c\")"},
        {"empty string", [](auto& a) { WriteKeyString(a, "SRC", ""); }, "SRC(\"\")"},
        {"string bytes unchanged", [](auto& a) { WriteKeyString(a, "S", "\x95\x5c\r\n()"); },
         "S(\"\x95\x5c\r\n()\")"},
        {"id and size", [](auto& a) { WriteKeyIdSize(a, "ARROW", 1, 2.5); },
         "ARROW(ID(1)SIZE(2.5))"},
        {"id 0 writes nothing", [](auto& a) { WriteKeyIdSize(a, "ARROW", 0, 2.5); }, ""},
        {"empty binary", [](auto& a) { WriteKeyBinary(a, "IMAGE", {}); }, "IMAGE(0,\r\n)\n"},
        {"binary of one byte", [](auto& a) { WriteKeyBinary(a, "B", std::span("A", 1)); },
         "B(1,\r\n\"QQ==\"\r\n)\n"},
        {"vertex list",
         [](auto& a) {
             // The writer divides by the factor: with 0.5 the vertex (2,-1) is written as V(4,-2).
             // ReadVertexList multiplies by the same factor to undo this.
             const CFloatPoint vertices[] = {{0, 0}, {2, -1}};
             WriteVertexList(a, "VERTEX", vertices, 0.5);
         },
         "VERTEX(\nV(0,0)\r\nV(4,-2)\r\n)\n"},
        {"empty vertex list writes nothing", [](auto& a) { WriteVertexList(a, "VERTEX", {}, 1); },
         ""},
        {"long key", [](auto& a) { WriteKeyInt(a, std::string(600, 'K'), 7); },
         std::string(600, 'K') + "(7)"},
    };
    for (const WriterCase& c : cases)
        EXPECT_EQ(WrittenBytes(c.write), c.expected) << c.name;
}

TEST(TextArchiveTest, ShapeListOfOneLineWritesItsExactBytesAndReadsBack) {
    // A shape list holding one line, written the way the shape list, shape and line
    // writers compose it.
    const auto writeShapes = [](plat::Archive& a) {
        // The two LineEnd::Lf ends at the bottom close LINE and SHAPES; PARAM and ATTR close
        // without a line end, so the whole line shape stays on one line of text.
        WriteBlockBegin(a, "SHAPES", LineEnd::Lf);
        WriteBlockBegin(a, "LINE", LineEnd::None);
        WriteBlockBegin(a, "PARAM", LineEnd::None);
        WriteKeyPoint(a, "P0", {0, 0});
        WriteKeyPoint(a, "P1", {100, 50});
        WriteBlockEnd(a, LineEnd::None);
        WriteBlockBegin(a, "ATTR", LineEnd::None);
        WriteKeyInt(a, "LC", 0);
        WriteKeyReal(a, "LW", 0.25);
        WriteBlockEnd(a, LineEnd::None);
        WriteBlockEnd(a, LineEnd::Lf);
        WriteBlockEnd(a, LineEnd::Lf);
    };
    const std::string bytes = WrittenBytes(writeShapes);
    EXPECT_EQ(bytes, "SHAPES(\nLINE(PARAM(P0(0,0)P1(100,50))ATTR(LC(0)LW(0.25)))\n)\n");

    TextSource source(bytes);
    auto& archive = source.archive;
    auto& lexer = source.lexer;
    // The start values differ from the expected ones, so a key that is never dispatched shows up
    // as a wrong value: P0 should become (0,0), the colour 0 and the width 0.25.
    CFloatPoint p0{-1, -1}, p1;
    int lineColour = -1;
    double lineWidth = 0;
    int lines = 0;
    // ReadBlock begins at the opening bracket, so the key in front of it must already have been
    // taken as the current token. The comma operator does both steps, reading the token and then
    // testing it.
    ASSERT_TRUE((lexer.NextToken(archive), lexer.IsName("SHAPES")));
    // The callback gets each key with its value still unread. It returns true after reading that
    // value, or false to leave the skipping to ReadBlock. Returning true without reading the value
    // would leave the lexer in front of the bracket.
    ReadBlock(archive, lexer, [&](const std::string& shapeKey) {
        if (shapeKey != "LINE")
            return false;
        ++lines;
        // The nested call shares the outer archive and lexer and consumes the closing bracket of
        // LINE, so the outer ReadBlock goes on with whatever follows the shape.
        ReadBlock(archive, lexer, [&](const std::string& blockKey) {
            if (blockKey == "PARAM") {
                ReadBlock(archive, lexer, [&](const std::string& key) {
                    if (key == "P0")
                        p0 = ReadPoint(archive, lexer);
                    else if (key == "P1")
                        p1 = ReadPoint(archive, lexer);
                    else
                        return false;
                    return true;
                });
            } else if (blockKey == "ATTR") {
                ReadBlock(archive, lexer, [&](const std::string& key) {
                    if (key == "LC")
                        lineColour = ReadInt(archive, lexer);
                    else if (key == "LW")
                        lineWidth = ReadReal(archive, lexer);
                    else
                        return false;
                    return true;
                });
            } else {
                return false;
            }
            return true;
        });
        return true;
    });
    // The end token here shows that the outermost ReadBlock took its own closing bracket and that
    // nothing but white space came after it.
    EXPECT_EQ(lexer.NextToken(archive), TOKEN_END);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(p0.x, 0);
    EXPECT_EQ(p0.y, 0);
    EXPECT_EQ(p1.x, 100);
    EXPECT_EQ(p1.y, 50);
    EXPECT_EQ(lineColour, 0);
    EXPECT_EQ(lineWidth, 0.25);
}

TEST(TextArchiveTest, Base64ValueOf100BytesHasTwoLines) {
    const std::vector<char> bytes = RandomBytes(100, 7);
    const std::string written =
        WrittenBytes([&](plat::Archive& a) { WriteKeyBinary(a, "IMAGE", bytes); });
    // A line holds 54 bytes, which make 18 groups of three and so 72 characters. The other 46
    // bytes make 15 full groups and one byte over, so 16 groups or 64 characters, the last one
    // padded with "==".
    std::string first, second;
    EncodeBase64(std::span(bytes).first(54), first);
    EncodeBase64(std::span(bytes).subspan(54), second);
    ASSERT_EQ(first.size(), 72u);
    ASSERT_EQ(second.size(), 64u);
    EXPECT_EQ(second.substr(62), "==");
    EXPECT_EQ(written, "IMAGE(100,\r\n" + Quoted(first) + ",\r\n" + Quoted(second) + "\r\n)\n");
}

TEST(TextArchiveTest, Base64MatchesTheStandardAlphabet) {
    // The last case reaches the end of the alphabet: the bits of ff fe 00 split into 63, 63, 56
    // and 0, which are "//4A". Its length is passed explicitly because a plain C string would stop
    // at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        std::string encoded;
        EncodeBase64(bytes, encoded);
        EXPECT_EQ(encoded, text);
        // The buffer has exactly the size of the original bytes, so padding characters must not
        // produce output of their own. The return value is the end offset in the buffer, which
        // equals the byte count here because decoding starts at 0.
        std::vector<char> decoded(bytes.size());
        EXPECT_EQ(DecodeBase64(text, decoded, 0), bytes.size());
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), bytes);
    }
}

TEST(TextArchiveTest, DecodeBase64TakesWholeGroupsAndStopsWhenFull) {
    struct Case {
        const char* text;
        size_t limit;
        std::string expected;
    };
    // In "Q!JD" the values 16, 0, 9 and 3 join to the bytes 40 02 43. The last case shows that a
    // padded group does not end decoding: "QQ==" gives one byte, and the next group goes on right
    // behind it.
    const Case cases[] = {
        {"QUJD", 2, "AB"},
        {"QUJDRA", 9, "ABC"},                     // two trailing characters are ignored
        {"====QUJD", 9, "ABC"},                   // a group starting with "=" gives nothing
        {"Q!JD", 9, std::string("@\x02\x43", 3)}, // "!" counts as 0
        {"QQ==QUI=", 9, "AAB"},
    };
    for (const Case& c : cases) {
        // The fill byte is neither zero nor part of an expected result, so a returned end that
        // counts bytes never written makes the comparison fail.
        std::vector<char> buffer(c.limit, '\x7f');
        const size_t end = DecodeBase64(c.text, buffer, 0);
        EXPECT_EQ(std::string(buffer.data(), end), c.expected) << c.text;
    }
}

// Reads the value of one item after its key.
template <class Read>
auto ReadValue(std::string_view text, Read read) {
    // The text must begin with the value's bracket, since no token is taken before the reader
    // runs. Only the result is returned; where the lexer stopped is not checked here.
    TextSource source(text);
    return read(source.archive, source.lexer);
}

TEST(TextArchiveTest, ValuesRoundTrip) {
    // The extremes matter because ReadInt clamps what lies outside the range of int: INT_MIN and
    // INT_MAX must still come back as themselves.
    for (const int value : {0, 1, -1, 33554432, INT_MAX, INT_MIN}) {
        const std::string text = WrittenBytes([&](auto& a) { WriteKeyInt(a, "I", value); });
        // The substr(1) drops the one-letter key, so that the reader starts at the bracket.
        EXPECT_EQ(ReadValue(text.substr(1), ReadInt), value) << text;
    }
    // Values of up to 15 significant digits come back exactly.
    for (const double value : {0.0, 0.25, 215.9, -123.456, 0.1, 1e-300, 1.23456789012345e100,
                               -999999999999999.0, 5e-324}) {
        // Fifteen significant digits are enough to bring back a decimal that has no more than
        // that. The smallest double, 5e-324, survives too, because its neighbours lie far wider
        // apart than the rounding error.
        const std::string text = WrittenBytes([&](auto& a) { WriteKeyReal(a, "R", value); });
        EXPECT_EQ(ReadValue(text.substr(1), ReadReal), value) << text;
    }
    // Others come back within the 15th digit.
    for (const double value :
         {1.0 / 3, std::numbers::pi, -std::exp(100.0), 1.7976931348623157e308 / 3}) {
        const std::string text = WrittenBytes([&](auto& a) { WriteKeyReal(a, "R", value); });
        // Rounding to 15 digits moves a value by at most half a unit in the last digit, which is
        // at most 5e-15 of the value. The largest double is divided by 3 because by itself it
        // would round up to 1.79769313486232e+308, which is out of range and so refused on
        // reading.
        EXPECT_NEAR(ReadValue(text.substr(1), ReadReal), value, std::abs(value) * 5e-15) << text;
    }
    // Quotes at the start, at the end and in pairs try the doubling rule at its edges: a string of
    // one quote is written as four in a row. Brackets, commas and line breaks inside the quotes
    // must not end the value.
    const std::string strings[] = {
        "",
        "a\"b\"c",
        "\"start",
        "end\"",
        "two\"\"quotes",
        "\"",
        "line\r\nbreaks (and) commas,",
        "\x93\xfa\x96\x7b\x8c\xea\x95\x5c\x8e\xa6",
    };
    for (const std::string& value : strings) {
        const std::string text = WrittenBytes([&](auto& a) { WriteKeyString(a, "S", value); });
        EXPECT_EQ(ReadValue(text.substr(1), ReadString), value) << text;
    }
    const CFloatPoint point{-12.5, 1e-9};
    const std::string pointText = WrittenBytes([&](auto& a) { WriteKeyPoint(a, "P", point); });
    const CFloatPoint readPoint = ReadValue(pointText.substr(1), ReadPoint);
    EXPECT_EQ(readPoint.x, point.x);
    EXPECT_EQ(readPoint.y, point.y);

    const std::string idSizeText =
        WrittenBytes([&](auto& a) { WriteKeyIdSize(a, "ARROW", 6, 3.5); });
    int id = 0;
    double size = 0;
    // Five characters are dropped here, the length of the key ARROW. ReadIdSize hands its results
    // back through references, so the lambda returns a dummy value.
    ReadValue(idSizeText.substr(5), [&](auto& a, auto& l) {
        ReadIdSize(a, l, id, size);
        return 0;
    });
    EXPECT_EQ(id, 6);
    EXPECT_EQ(size, 3.5);
}

TEST(TextArchiveTest, VertexListRoundTripsThroughThePaperScale) {
    const CFloatPoint vertices[] = {{0, 0}, {10.5, -3}, {1e-3, 250}};
    const double factor = 0.01;
    // Writing divides by 0.01, so 10.5 is stored as 1050, and reading multiplies it back.
    const std::string text =
        WrittenBytes([&](auto& a) { WriteVertexList(a, "VERTEX", vertices, factor); });
    EXPECT_EQ(text.substr(0, 16), "VERTEX(\nV(0,0)\r\n");

    TextSource source(text);
    CVertexArray read;
    // A vertex already in the array shows that reading appends: the return value 3 counts the
    // vertices read, while the array ends up with 4.
    read.Add(CFloatPoint{7, 7});
    // Takes the key VERTEX, because ReadVertexList starts at the bracket.
    source.lexer.NextToken(source.archive);
    EXPECT_EQ(ReadVertexList(source.archive, source.lexer, factor, read), 3);
    ASSERT_EQ(read.GetCount(), 4);
    for (int i = 0; i < 3; ++i) {
        CFloatPoint p;
        read.GetAt(i + 1, p);
        // Compared with a tolerance, because dividing and multiplying by 0.01, with rounding to 15
        // digits in between, need not give the same double.
        EXPECT_NEAR(p.x, vertices[i].x, 1e-12);
        EXPECT_NEAR(p.y, vertices[i].y, 1e-12);
    }
}

TEST(TextArchiveTest, ByteBlocksRoundTrip) {
    // The counts sit on the edges of the layout: 54 bytes fill one Base64 line and 1728 bytes are
    // 32 full lines, each tried with a neighbour. For compressed values the edges apply to the
    // deflated length, not to these counts, so the large random block is what reaches several
    // chunks.
    for (const size_t count : {0, 1, 53, 54, 55, 1728, 1729, 100000}) {
        for (const std::vector<char>& bytes : {RandomBytes(count, 11), PatternBytes(count)}) {
            const std::string binary =
                WrittenBytes([&](auto& a) { WriteKeyBinary(a, "B", bytes); });
            EXPECT_EQ(ReadValue(binary.substr(1), ReadBinary), bytes) << count;
            const std::string compressed =
                WrittenBytes([&](auto& a) { WriteKeyCompressed(a, "Z", "ZLIB", bytes); });
            EXPECT_EQ(ReadValue(compressed.substr(1), ReadCompressed), bytes) << count;
        }
    }
}

// The decoded sizes of the chunks of a compressed value; a chunk ends at a line that is
// followed by "," at the start of the next line.
std::vector<size_t> CompressedChunkSizes(const std::string& written) {
    // Returns one sum per chunk, built up line by line. Inside a chunk a line ends with a comma
    // before its line break; between chunks the comma stands after the break instead.
    std::vector<size_t> sizes;
    // Skips the head line with the length and the method name, whose quotes would otherwise be
    // taken for data.
    size_t at = written.find("\r\n") + 2;
    bool newChunk = true;
    // A line that starts with ")" ends the value, so the text has to be a complete written value.
    while (written[at] != ')') {
        if (written[at] == ',') {
            newChunk = true;
            ++at;
        }
        const size_t lineEnd = written.find("\r\n", at);
        const std::string line = written.substr(at, lineEnd - at);
        // The search starts at 1 because position 0 holds the opening quote. Anything after the
        // closing quote, such as a comma, is left out of the decoding.
        const size_t close = line.find('"', 1);
        // Four characters give at most three bytes, so a buffer as long as the line cannot fill up
        // and cut the count short.
        std::vector<char> buffer(line.size());
        const size_t bytes = DecodeBase64(line.substr(1, close - 1), buffer, 0);
        // The flag starts out true, so the first line adds an entry before back() is used.
        if (newChunk)
            sizes.push_back(0);
        sizes.back() += bytes;
        newChunk = false;
        at = lineEnd + 2;
    }
    return sizes;
}

TEST(TextArchiveTest, CompressedValueIsWrittenInChunksOf1728Bytes) {
    const std::vector<char> bytes = RandomBytes(100000, 3);
    const std::string written =
        WrittenBytes([&](auto& a) { WriteKeyCompressed(a, "Z", "ZLIB", bytes); });
    // The 19 characters run from the key up to and including the opening quote of the first data
    // line.
    EXPECT_EQ(written.substr(0, 19), "Z(100000,\"ZLIB\",\r\n\"");
    EXPECT_EQ(written.substr(written.size() - 5), "\"\r\n)\n");

    const std::vector<size_t> sizes = CompressedChunkSizes(written);
    // compress2 uses this variable both ways: it passes in the capacity of the buffer and comes
    // back holding the compressed length, which the checks below rely on.
    uLongf bound = compressBound(bytes.size());
    std::vector<Bytef> reference(bound);
    ASSERT_EQ(compress2(reference.data(), &bound, reinterpret_cast<const Bytef*>(bytes.data()),
                        bytes.size(), Z_DEFAULT_COMPRESSION),
              Z_OK);
    // Division rounded up: 1728 compressed bytes need one chunk, 1729 need two. The writer's
    // stream must be as long as the one compress2 makes at the default level; the bytes themselves
    // are not compared.
    ASSERT_EQ(sizes.size(), (bound + kCompressedChunkBytes - 1) / kCompressedChunkBytes);
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], static_cast<size_t>(kCompressedChunkBytes)) << i;
    // The last chunk holds what the full ones leave over, between 1 and 1728 bytes.
    EXPECT_EQ(sizes.back(), bound - (sizes.size() - 1) * kCompressedChunkBytes);
    // A full chunk is 32 Base64 lines.
    EXPECT_EQ(written.find(",\r\n,"), std::string::npos);
}

// Writers report refusals as kGeneric, unlike the readers, which report bad input as kMalformed.
TEST(TextArchiveTest, WritersRefuseWhatCouldNotBeReadBack) {
    const std::vector<char> bytes(10);
    EXPECT_EQ(ReadOutcome([&] {
                  WrittenBytes([&](auto& a) { WriteKeyCompressed(a, "Z", "GZIP", bytes); });
              }),
              plat::ArchiveException::kGeneric);
    // A span that claims more than the limit; it is refused before any byte is touched.
    const std::span<const char> tooLong(bytes.data(), static_cast<size_t>(kMaxBlockBytes) + 1);
    // One byte over the limit is the smallest length that must be refused. The length has to be
    // checked first, as only 10 bytes really stand behind the span.
    EXPECT_EQ(ReadOutcome([&] { WrittenBytes([&](auto& a) { WriteKeyBinary(a, "B", tooLong); }); }),
              plat::ArchiveException::kGeneric);
    EXPECT_EQ(ReadOutcome([&] {
                  WrittenBytes([&](auto& a) { WriteKeyCompressed(a, "Z", "ZLIB", tooLong); });
              }),
              plat::ArchiveException::kGeneric);
}

// The outcome is either kReadOk or the cause of the exception the reader is expected to throw.
struct ReaderCase {
    const char* name;
    std::string input;
    int outcome;
};

void ExpectOutcomes(const std::vector<ReaderCase>& cases,
                    const std::function<void(plat::Archive&, CBrivelLex&)>& read) {
    // Each case gets its own source, so a read that fails halfway cannot disturb the next one.
    // What a successful read returned is dropped, and text left after the value goes unnoticed.
    for (const ReaderCase& c : cases) {
        TextSource source(c.input);
        EXPECT_EQ(ReadOutcome([&] { read(source.archive, source.lexer); }), c.outcome) << c.name;
    }
}

TEST(TextArchiveTest, NumberReadersRefuseMalformedValues) {
    const std::vector<ReaderCase> realCases = {
        {"plain", "(1.5)", kReadOk},
        {"hash suffix reads the number before it", "(1.#INF)", kReadOk},
        {"lone sign", "(+)", kReadOk},
        {"exponent", "(1e+020)", kReadOk},
        {"exponent without digits", "(1e)", kMalformed},
        {"overflow to infinity", "(1e999)", kMalformed},
        {"negative overflow", "(-1e400)", kMalformed},
        {"inf", "(inf)", kMalformed},
        {"nan", "(nan)", kMalformed},
        {"hexadecimal", "(0x10)", kMalformed},
        {"missing open", "1.5)", kMalformed},
        {"missing close", "(1.5", kMalformed},
        {"two numbers", "(1,2)", kMalformed},
        {"string", "(\"1\")", kMalformed},
        {"empty", "()", kMalformed},
        {"end of input", "", kMalformed},
    };
    ExpectOutcomes(realCases, [](auto& a, auto& l) { ReadReal(a, l); });
    // Unlike reals, where overflow is an error, integers out of range are clamped, and a fraction
    // is cut off. The exact results are checked further down.
    ExpectOutcomes(
        {
            {"int", "(42)", kReadOk},
            {"int from a real", "(4.9)", kReadOk},
            {"int beyond range is clamped", "(99999999999)", kReadOk},
            {"name", "(x)", kMalformed},
            {"missing close", "(4", kMalformed},
        },
        [](auto& a, auto& l) { ReadInt(a, l); });

    // Conversion takes the longest number at the front and ignores the rest of the token, so
    // "1.#INF" gives 1. A token with no digits, like "+" or ".", gives 0.
    EXPECT_EQ(ReadValue("(1.#INF)", ReadReal), 1.0);
    EXPECT_EQ(ReadValue("(+)", ReadReal), 0.0);
    EXPECT_EQ(ReadValue("(.)", ReadReal), 0.0);
    EXPECT_EQ(ReadValue("( 1e+020 )", ReadReal), 1e20);
    EXPECT_EQ(ReadValue("(4.9)", ReadInt), 4);
    EXPECT_EQ(ReadValue("(99999999999)", ReadInt), INT_MAX);
}

TEST(TextArchiveTest, CompoundReadersFollowTheirGrammar) {
    ExpectOutcomes(
        {
            {"point", "(1,2)", kReadOk},
            {"third number ignored", "(1,2,3)", kReadOk},
            {"one number", "(1)", kMalformed},
            {"four numbers", "(1,2,3,4)", kMalformed},
            {"third not a number", "(1,2,x)", kMalformed},
            {"infinite", "(1,1e999)", kMalformed},
        },
        [](auto& a, auto& l) { ReadPoint(a, l); });
    const CFloatPoint point = ReadValue("(1,2,3)", ReadPoint);
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 2);

    ExpectOutcomes(
        {
            {"string", "(\"x\")", kReadOk},
            {"number", "(5)", kMalformed},
            {"two strings", "(\"x\",\"y\")", kMalformed},
        },
        [](auto& a, auto& l) { ReadString(a, l); });

    double real = 0;
    int integer = 0;
    ExpectOutcomes(
        {
            {"pair", "(2.5,-3)", kReadOk},
            {"one number", "(2.5)", kMalformed},
            {"infinite real", "(1e999,3)", kMalformed},
        },
        [&](auto& a, auto& l) { ReadRealInt(a, l, real, integer); });
    // Read once more on its own, because ExpectOutcomes checks no values and its cases have
    // already written to these two variables.
    ReadValue("(0.75,12)", [&](auto& a, auto& l) {
        ReadRealInt(a, l, real, integer);
        return 0;
    });
    EXPECT_EQ(real, 0.75);
    EXPECT_EQ(integer, 12);
}

// What a number reader made of a text: the numbers, or where it failed; then what follows.
struct ReadOutcome {
    // Stays empty when the read fails, since the reader throws before the assignment.
    std::vector<double> numbers;
    // Holds the error as cause@offset and is empty on success, so two failures are equal only if
    // they also report the same position.
    std::string failure;
    // The current token's text, a "|" and then the unread input. It catches a reader that gets the
    // right numbers but leaves the lexer in another state or place.
    std::string rest;
    // Compares all three members. From this struct on, the plain name ReadOutcome means the type
    // and hides the function that returns outcome codes, so the tests that call that function
    // stand above.
    bool operator==(const ReadOutcome&) const = default;
};

// Reads the value of the key K, as shapes read theirs: the key's token fills the buffer.
template <class Read>
ReadOutcome ReadOutcomeOf(const std::string& text, Read read, bool tokenByToken) {
    TextSource source("K" + text);
    source.lexer.NextToken(source.archive);
    // A recorder keeps the lexer from taking plain numbers in one step.
    std::optional<CLexRecorder> recorder;
    // The recorder is made only on request and stays alive for the whole read. It is declared
    // after the source, so it is destroyed before the lexer it was given.
    if (tokenByToken)
        recorder.emplace(source.lexer);
    ReadOutcome outcome;
    try {
        outcome.numbers = read(source.archive, source.lexer);
        outcome.rest = source.lexer.GetTokenText() + "|" + source.Rest();
    } catch (const plat::ArchiveException& error) {
        outcome.failure =
            std::to_string(error.GetCause()) + "@" + std::to_string(error.GetOffset());
    }
    return outcome;
}

// Plain numbers are taken in one step when the lexer's buffer holds them; every other form,
// and a value cut by the end of the buffer, is read token by token. Both ways give the same.
TEST(TextArchiveTest, NumberReadersTakePlainNumbersAsTokenByTokenReadingDoes) {
    const auto point = [](plat::Archive& a, CBrivelLex& l) {
        const CFloatPoint p = ReadPoint(a, l);
        return std::vector<double>{p.x, p.y};
    };
    const auto real = [](plat::Archive& a, CBrivelLex& l) {
        return std::vector<double>{ReadReal(a, l)};
    };
    const auto integer = [](plat::Archive& a, CBrivelLex& l) {
        return std::vector<double>{double(ReadInt(a, l))};
    };
    // The value then starts 4 bytes before the end of the lexer's first chunk.
    const std::string atChunkEnd(CBrivelLex::kChunkSize - 5, ' ');
    // With the key K in front, the padding puts the value at kChunkSize - 4. So "(1.2" ends the
    // first chunk and "5,-2.5)z" comes with the next, and the number itself is split. The last
    // text passes its length of 7 to keep the zero byte inside it.
    const std::string points[] = {
        "(1,2)x",
        "( -1.5 ,\r\n 2.25 ) y",
        "(1e3,2)",
        "(+1,2)",
        "(.5,2)",
        "(1.,2)",
        "(12-3,4)",
        "(1.#INF,2)",
        "(1,2,3)",
        "(1,2",
        "(1;2)",
        "(1 2)",
        "(1a,2)",
        "(0x1,2)",
        "(1,2)(3,4)",
        "(" + std::string(400, '9') + ",1)",
        "(-,1)",
        "(1,-)",
        atChunkEnd + "(1.25,-2.5)z",
        atChunkEnd + "  (1,2)",
        std::string("(1,\0 2)", 7),
    };
    for (const std::string& text : points) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcomeOf(text, point, false), ReadOutcomeOf(text, point, true));
    }
    for (const char* text : {"(0.35)", "( -0 )", "(1e400)", "(7)", "(3.25e1)", "(.25)", "(4)5"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcomeOf(text, real, false), ReadOutcomeOf(text, real, true));
    }
    // The two ten-digit values just outside the range of int check that both ways treat overflow
    // alike, next to INT_MAX, which still fits.
    for (const char* text : {"(255)", "( -7 )", "(2147483647)", "(2147483648)", "(-2147483649)",
                             "(1.5)", "(+3)", "(08)", "(5 )x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcomeOf(text, integer, false), ReadOutcomeOf(text, integer, true));
    }
    // Comparing the two ways would also pass if both were wrong in the same manner, so one result
    // is pinned to its actual numbers.
    EXPECT_EQ(ReadOutcomeOf("( -1.5 , 2.25 )", point, false).numbers,
              (std::vector<double>{-1.5, 2.25}));
    // Decimals of every length, short ones worked out directly and long ones not, round the
    // same way.
    std::mt19937 random(7);
    // Leading zeros are possible, so a number like 007.50 occurs as well.
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 2000; ++i) {
        // Gives 1 to 12 digits before the point and, in about three of four cases, 1 to 24 after
        // it. This covers numbers well below and well above the 15 to 17 digits a double can tell
        // apart.
        const std::string number = (random() % 2 ? "-" : "") + digits(1 + int(random() % 12)) +
                                   (random() % 4 ? "." + digits(1 + int(random() % 24)) : "");
        const std::string text = "(" + number + ",0.1)";
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadOutcomeOf(text, point, false), ReadOutcomeOf(text, point, true));
    }

    // The one step takes only the plain form, and leaves anything else where it was.
    for (const auto& [text, taken] : {std::pair{"K ( 1 , -2.5 ) x", true},
                                      {"K (1e3,2) x", false},
                                      {"K (1,2,3) x", false},
                                      {"K (1, x", false}}) {
        SCOPED_TRACE(text);
        TextSource source(text);
        source.lexer.NextToken(source.archive);
        std::array<double, 2> xy{};
        // The count must match the array exactly: "(1,2,3)" is refused for two numbers, although
        // ReadPoint accepts it by the slower way.
        EXPECT_EQ(source.lexer.TakePlainNumbers(xy), taken);
        if (taken)
            EXPECT_EQ(xy, (std::array<double, 2>{1, -2.5}));
        // After success the lexer stands right behind the closing bracket. After a refusal
        // everything behind the key is still unread, the leading space included, so token by token
        // reading can start from the same place.
        EXPECT_EQ(source.Rest(), taken ? " x" : std::string(text).substr(1));
    }
}

TEST(TextArchiveTest, ReadIdSizeKeepsAPresetIdAndSkipsOtherItems) {
    struct Case {
        const char* input;
        int id;
        double size;
    };
    // The id starts as 9 and survives when ID is missing, but the size starts as 7 and becomes 0
    // when SIZE is missing. In the last case the bracket inside the quoted string must not close X
    // early, or ID(4) would not be reached.
    const Case cases[] = {
        {"(SIZE(2.5))", 9, 2.5},
        {"(ID(3))", 3, 0},
        {"(SIZE(1)X(Y(\")\"))ID(4))", 4, 1},
    };
    for (const Case& c : cases) {
        int id = 9;
        double size = 7;
        ReadValue(c.input, [&](auto& a, auto& l) {
            ReadIdSize(a, l, id, size);
            return 0;
        });
        EXPECT_EQ(id, c.id) << c.input;
        EXPECT_EQ(size, c.size) << c.input;
    }
    int id = 0;
    double size = 0;
    ExpectOutcomes(
        {{"bare number", "(ID(3)5)", kMalformed}, {"unterminated", "(ID(3)", kMalformed}},
        [&](auto& a, auto& l) { ReadIdSize(a, l, id, size); });
}

TEST(TextArchiveTest, ReadBinaryFillsItsStatedLength) {
    EXPECT_EQ(ReadValue("(3,\"QUJD\")", ReadBinary), (std::vector<char>{'A', 'B', 'C'}));
    // The stated length wins over the data: "QUJD" holds three bytes, but only two are kept.
    EXPECT_EQ(ReadValue("(2,\"QUJD\")", ReadBinary), (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(ReadValue("(4,\r\n\"QUJD\",\r\n\"RA==\")", ReadBinary),
              (std::vector<char>{'A', 'B', 'C', 'D'}));
    // Padding, or a stated length beyond the data, leaves a tail unreached; it is zero.
    EXPECT_EQ(ReadValue("(3,\"QQ==\")", ReadBinary), (std::vector<char>{'A', 0, 0}));
    EXPECT_EQ(ReadValue("(5,\"QUJD\")", ReadBinary), (std::vector<char>{'A', 'B', 'C', 0, 0}));
    EXPECT_EQ(ReadValue("(2,\r\n)", ReadBinary), (std::vector<char>{0, 0}));
    EXPECT_EQ(ReadValue("(0,\r\n)", ReadBinary), std::vector<char>{});
    // Data that are too short or missing are no error here, because the rest of the buffer is
    // zero. The refusals concern the length itself and the punctuation around the strings.
    ExpectOutcomes(
        {
            {"negative length", "(-1,\"QUJD\")", kMalformed},
            {"more than the strings hold", "(4,\"QUJD\")", kReadOk},
            {"length without data", "(1000000)", kReadOk},
            {"beyond the limit", "(268435457,\"QUJD\")", kMalformed},
            {"beyond int", "(99999999999,\"QUJD\")", kMalformed},
            {"no length", "(\"QUJD\")", kMalformed},
            {"missing comma", "(3 \"QUJD\")", kMalformed},
            {"comma without string", "(3,)", kReadOk},
            {"unquoted data", "(3,QUJD)", kMalformed},
            {"unterminated", "(3,\"QUJD\" ", kMalformed},
            {"comma after the last string", "(3,\"QUJD\",)", kReadOk},
        },
        [](auto& a, auto& l) { ReadBinary(a, l); });
}

// The strings of a compressed value, and the value put back together from some of them.
std::vector<std::string> CompressedStrings(const std::string& written) {
    std::vector<std::string> strings;
    // The search starts after the head line, so the quoted method name is not collected. Base64
    // contains no quotes, so the next quote closes the string.
    for (size_t at = written.find("\r\n") + 2; (at = written.find('"', at)) != std::string::npos;) {
        const size_t close = written.find('"', at + 1);
        strings.push_back(written.substr(at + 1, close - at - 1));
        at = close + 1;
    }
    return strings;
}

// Builds the value on one line with a single comma between strings, without the writer's line
// breaks and chunk marks. The length is free to disagree with the data: 100 and one string s give
// (100,"ZLIB","s").
std::string CompressedValue(size_t length, const std::vector<std::string>& strings) {
    std::string value = "(" + std::to_string(length) + ",\"ZLIB\"";
    for (const std::string& s : strings)
        value += "," + Quoted(s);
    return value + ")";
}

TEST(TextArchiveTest, ReadCompressedZeroFillsWhatTheDataDoNotReach) {
    const std::vector<char> bytes = RandomBytes(10000, 5);
    const std::string written =
        WrittenBytes([&](auto& a) { WriteKeyCompressed(a, "Z", "ZLIB", bytes); });
    const std::vector<std::string> strings = CompressedStrings(written);
    // About 10000 compressed bytes at 54 per line give more than 180 strings, so taking half of
    // them really cuts the stream in the middle.
    ASSERT_GT(strings.size(), 100u);

    // The stream cut short: what was inflated stands, the rest is zero.
    const std::vector<std::string> half(strings.begin(), strings.begin() + strings.size() / 2);
    const std::vector<char> partial =
        ReadValue(CompressedValue(bytes.size(), half), ReadCompressed);
    ASSERT_EQ(partial.size(), bytes.size());
    // Searching from the back stops at the last byte that is not zero, and the distance to rend()
    // is the length up to and including it. For 5 0 3 0 0 that is 3: zeros inside the data count,
    // the zero tail does not.
    const auto firstZero = std::find_if(partial.rbegin(), partial.rend(), [](char c) { return c; });
    const size_t inflated = static_cast<size_t>(partial.rend() - firstZero);
    // Half of the strings carry about half of the bytes. The bound of a third leaves room for data
    // that the inflater has taken in but not yet given out.
    EXPECT_GT(inflated, bytes.size() / 3);
    EXPECT_TRUE(std::equal(partial.begin(), partial.begin() + inflated, bytes.begin()));

    // A stated length above the data: the stream ends, the tail is zero.
    const std::vector<char> longer = ReadValue(CompressedValue(12000, strings), ReadCompressed);
    ASSERT_EQ(longer.size(), 12000u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), longer.begin()));
    // The stream yields 10000 bytes, so the last 2000 of the stated 12000 must be zero.
    EXPECT_TRUE(std::all_of(longer.begin() + 10000, longer.end(), [](char c) { return !c; }));

    // A shorter stated length: inflation stops when the buffer is full.
    const std::vector<char> shorter = ReadValue(CompressedValue(100, strings), ReadCompressed);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), bytes.begin()));
}

TEST(TextArchiveTest, ReadCompressedRefusesMalformedValues) {
    const std::string empty = "eJwDAAAAAAE="; // the zlib stream of no bytes
    // A length of 0 needs no data at all, but the method name is required. The 12 characters of
    // the empty stream decode to 8 bytes, and deflate shrinks data by at most about 1032 to 1, so
    // 100000 bytes cannot come from them and the length is refused.
    ExpectOutcomes(
        {
            {"empty", "(0,\"ZLIB\",\"" + empty + "\")", kReadOk},
            {"no data", "(0,\"ZLIB\")", kReadOk},
            {"other method", "(0,\"GZIP\",\"" + empty + "\")", kMalformed},
            {"no method", "(0)", kMalformed},
            {"negative length", "(-5,\"ZLIB\",\"" + empty + "\")", kMalformed},
            {"beyond the limit", "(300000000,\"ZLIB\",\"" + empty + "\")", kMalformed},
            {"more than the data can inflate to", "(100000,\"ZLIB\",\"" + empty + "\")",
             kMalformed},
            {"corrupt stream", "(10,\"ZLIB\",\"AAAAAAAA\")", kMalformed},
            {"number in place of a string", "(0,\"ZLIB\",5)", kMalformed},
            {"unterminated", "(0,\"ZLIB\",\"" + empty + "\" ", kMalformed},
        },
        [](auto& a, auto& l) { ReadCompressed(a, l); });
}

TEST(TextArchiveTest, ReadVertexListScalesAndSkips) {
    // Between the vertices, both the unknown item W(9) and the bare 7 are skipped, whereas
    // ReadBlock refuses a bare number. The third number of the last vertex is ignored, and the
    // factor 2 turns (3,4) into (6,8).
    TextSource source("(V(1,2)\r\nW(9)7 V(3,4,5)\r\n)Z");
    CVertexArray vertices;
    EXPECT_EQ(ReadVertexList(source.archive, source.lexer, 2, vertices), 2);
    ASSERT_EQ(vertices.GetCount(), 2);
    CFloatPoint p;
    vertices.GetAt(1, p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    // The reader stops right behind the list's closing bracket, so the next item is untouched.
    EXPECT_EQ(source.Rest(), "Z");

    // The check for range comes after scaling: 1e300 is a valid number, but times 1e10 it exceeds
    // the largest double.
    ExpectOutcomes(
        {
            {"unterminated", "(V(1,2)", kMalformed},
            {"missing open", "V(1,2))", kMalformed},
            {"scaled beyond range", "(V(1e300,0))", kMalformed},
            {"bad point", "(V(1))", kMalformed},
        },
        [&](auto& a, auto& l) { ReadVertexList(a, l, 1e10, vertices); });
}

TEST(TextArchiveTest, ReadBlockDispatchesKeysAndRefusesOtherTokens) {
    ExpectOutcomes(
        {
            {"keys", "(A(1)B(C(2)))", kReadOk},
            {"empty", "()", kReadOk},
            {"bare number", "(A(1)2)", kMalformed},
            {"bare string", "(\"s\")", kMalformed},
            {"missing open", "A(1))", kMalformed},
            {"unterminated", "(A(1)", kMalformed},
            {"key without value", "(A)", kMalformed},
        },
        [](auto& a, auto& l) {
            // For B the callback returns false, and ReadBlock then skips the whole value,
            // including the nested C(2). For A it has to read the value through its closing
            // bracket, which is why "(A)" fails in ReadInt.
            ReadBlock(a, l, [&](const std::string& key) {
                if (key != "A")
                    return false;
                ReadInt(a, l);
                return true;
            });
        });
}

} // namespace
