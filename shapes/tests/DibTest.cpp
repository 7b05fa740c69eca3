/*
 * Exercises a bitmap class: its sizes, BMP files, packed and text blocks, run-length decoding,
 * rotation, mirroring and drawing. Many tests build a patterned bitmap, send it through one
 * operation and compare either single pixels or the header, colour table and pixel block as bytes.
 * Malformed input, often a valid file with a field overwritten or its end cut off, must leave the
 * bitmap empty. In the bitmap's own coordinates row 0 is the bottom one. The drawing tests change
 * a global option, which their fixture puts back.
 */
#include "shapes/Dib.h"

#include "core/OptionManager.h"
#include "core/TextArchive.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "shapes/tests/BmpFixtures.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A value for pixel (x, y) that differs between neighbours, cut to the bit count.
std::uint32_t PatternValue(int x, int y, int bits) {
    // At (1, 0) this is 7 * 0x010305 = 0x071523, which an 8-bit bitmap cuts to 0x23. The
    // multiplier gives the three low bytes different factors, so swapped colour bytes show up as a
    // mismatch.
    const std::uint32_t value = static_cast<std::uint32_t>(x * 7 + y * 13 + x * y) * 0x010305u;
    return bits >= 32 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

// The section is created before colours and pixels are set. The colour entries differ from each
// other, for example entry 0 is 0x402000 and entry 1 is 0x412101, so a lost or shifted colour
// table shows in a comparison.
CObjectPtr<CDib> PatternDib(int width, int height, int bits) {
    CObjectPtr<CDib> dib(new CDib(width, height, bits));
    dib->CreateSection();
    for (int i = 0; i < dib->GetColorCount(); ++i)
        dib->SetColorEntry(i, static_cast<std::uint32_t>(i * 0x010101 ^ 0x00402000));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib->SetPixelValue(x, y, PatternValue(x, y, bits));
    return dib;
}

std::string BmpBytes(const CDib& dib) {
    return WrittenBytes([&](plat::Archive& archive) { EXPECT_EQ(dib.WriteBmp(archive), 1); });
}

// Joins the header, the colour table and the rows with their padding, so equal results mean that
// two bitmaps match byte for byte and not just in their visible pixels. The bitmap must hold bits.
std::vector<std::uint8_t> Bytes(const CDib& dib) {
    const auto* header = reinterpret_cast<const std::uint8_t*>(dib.GetHeader());
    std::vector<std::uint8_t> bytes(header, header + dib.GetBitmapInfoSize());
    bytes.insert(bytes.end(), dib.GetBits(), dib.GetBits() + dib.GetImageSize());
    return bytes;
}

// Gives 1 for a bitmap that was read and 0 for one that was refused. The error may be null, as in
// the test with random damage.
int ReadBmpText(CDib& dib, const std::string& bytes, std::string* error) {
    plat::Archive archive = plat::Archive::LoadMemory(bytes);
    return dib.ReadBmp(archive, error);
}

// The type of the argument sets how many bytes are overwritten: a two-byte field such as kPlanes
// needs a std::uint16_t, since a plain int would also overwrite the bit count after it. memcpy
// copes with fields that are not aligned. The offset is not checked against the length of the
// string.
template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Offsets in a BMP file of the fields the malformed cases change.
constexpr std::size_t kOffBits = 10;
// From here on an offset is the 14 bytes of the file header plus the place in the info header, so
// the width, 4 bytes into the latter, is at 18.
constexpr std::size_t kInfoSize = 14;
constexpr std::size_t kWidth = 18;
constexpr std::size_t kHeight = 22;
constexpr std::size_t kPlanes = 26;
constexpr std::size_t kBitCount = 28;
constexpr std::size_t kCompression = 30;
constexpr std::size_t kClrUsed = 46;

} // namespace

TEST(Dib, MetricsOfSizesAndBitCounts) {
    struct Case {
        int width, height, bits, stride, imageSize, infoSize;
    };
    // A row is rounded up to whole 4-byte units: 3 pixels at 24 bits are 9 bytes, so the stride is
    // 12 and two rows take 24. Up to 8 bits the info size is 40 plus 4 bytes per colour, 40 + 4 *
    // 256 = 1064 at 8 bits; at 16 bits and above it is 40 alone.
    for (const Case& c :
         {Case{3, 2, 24, 12, 24, 40}, Case{3, 2, 1, 4, 8, 48}, Case{3, 2, 4, 4, 8, 104},
          Case{3, 2, 8, 4, 8, 1064}, Case{3, 2, 32, 12, 24, 40}, Case{3, 2, 16, 8, 16, 40}}) {
        SCOPED_TRACE(c.bits);
        CDib dib(c.width, c.height, c.bits);
        EXPECT_EQ(dib.GetRowStride(), c.stride);
        EXPECT_EQ(dib.GetImageSize(), c.imageSize);
        EXPECT_EQ(dib.GetBitmapInfoSize(), c.infoSize);
        EXPECT_EQ(dib.ParametersInfo(OBJPI_DIB_HEADER_SIZE, nullptr, 0), c.infoSize);
    }
    // A zero side, a bit count of 7 and the largest side taken in both directions at 32 bits each
    // give an empty bitmap.
    EXPECT_TRUE(CDib(0, 5, 24).IsEmpty());
    EXPECT_TRUE(CDib(5, 5, 7).IsEmpty());
    EXPECT_TRUE(CDib(kMaxDibSide, kMaxDibSide, 32).IsEmpty());
}

TEST(Dib, BmpRoundTripKeepsHeaderPaletteAndBitsAtEveryDepth) {
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // Five pixels leave padding at the end of the row at each of these depths but 32 bits, for
        // instance 15 bytes padded to 16 at 24 bits, so the round trip covers padded rows.
        const CObjectPtr<CDib> dib = PatternDib(5, 3, bits);
        const std::string bmp = BmpBytes(*dib);
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        std::uint32_t fileSize = 0;
        std::memcpy(&fileSize, bmp.data() + 2, sizeof fileSize);
        EXPECT_EQ(fileSize, 14u + dib->GetBitmapInfoSize() + dib->GetImageSize());
        EXPECT_EQ(bmp.size(), fileSize);

        CDib read;
        std::string error;
        ASSERT_EQ(ReadBmpText(read, bmp, &error), 1) << error;
        EXPECT_EQ(Bytes(read), Bytes(*dib));
        EXPECT_EQ(BmpBytes(read), bmp);
        for (const int x : {0, 4})
            EXPECT_EQ(read.GetPixelValue(x, 2), PatternValue(x, 2, bits));
    }
}

TEST(Dib, TopDownAndLongerHeadersReadAsBottomUpWithTheShortHeader) {
    // Four pixels at 24 bits fill exactly 12 bytes, so the rows have no padding and can be moved
    // as 12-byte blocks below.
    const CObjectPtr<CDib> dib = PatternDib(4, 3, 24);
    std::string bmp = BmpBytes(*dib);
    // The same rows stored top row first under a negative height.
    std::string topDown = bmp;
    Poke(topDown, kHeight, -3);
    const std::size_t bits = 14 + 40;
    for (int row = 0; row < 3; ++row)
        std::memcpy(topDown.data() + bits + row * 12, bmp.data() + bits + (2 - row) * 12, 12);
    // A 124-byte header: the same first 40 bytes and zeros after them.
    std::string longer = bmp.substr(0, bits) + std::string(84, '\0') + bmp.substr(bits);
    // Both fields have to follow the 84 inserted bytes: the header is now 40 + 84 = 124 bytes long
    // and the pixels start at 138. The comparison with the original then shows that the extra
    // header bytes are dropped.
    Poke(longer, kInfoSize, 124u);
    Poke(longer, kOffBits, std::uint32_t(14 + 124));
    for (const std::string& variant : {topDown, longer}) {
        CDib read;
        std::string error;
        ASSERT_EQ(ReadBmpText(read, variant, &error), 1) << error;
        EXPECT_EQ(Bytes(read), Bytes(*dib));
    }
}

TEST(Dib, MalformedBmpFilesFailCleanlyWithTheReason) {
    // Two rows of 4 bytes after 14 + 40 + 1024 bytes make a file of 1086 bytes.
    const std::string valid = BmpBytes(*PatternDib(2, 2, 8));
    static constexpr const char* kInvalid = "Invalid bitmap file";
    static constexpr const char* kTruncated = "Read error 1";
    struct Case {
        const char* name;
        std::string bytes;
        // The reason, on the line after the message.
        const char* reason;
        // The message: the file ends inside the bitmap, or holds something else.
        const char* message = kInvalid;
    };
    const auto patched = [&](auto patch) {
        std::string bytes = valid;
        patch(bytes);
        return bytes;
    };
    // The palette count 0x40000001 times 4 bytes per entry is 2^32 + 4, which wraps to 4 in 32-bit
    // arithmetic and would pass a size check made that way. The offset 14 + 40 + 8 leaves room for
    // 2 colours where this 8-bit bitmap has 256.
    const Case cases[] = {
        {"shorter than the file header", valid.substr(0, 13), "", "read error 1"},
        {"not BM", patched([](std::string& b) { b[0] = 'X'; }), "no \"BM\""},
        {"truncated header", valid.substr(0, 30), "truncated header", kTruncated},
        {"header size 12", patched([](std::string& b) { Poke(b, kInfoSize, 12u); }),
         "header size 12"},
        {"header size huge", patched([](std::string& b) { Poke(b, kInfoSize, 0xFFFFFFF0u); }),
         "header size"},
        {"huge width", patched([](std::string& b) { Poke(b, kWidth, 0x7FFFFFFF); }), "width"},
        {"negative width", patched([](std::string& b) { Poke(b, kWidth, -2); }), "width"},
        {"huge height", patched([](std::string& b) { Poke(b, kHeight, 0x7FFFFFFF); }), "height"},
        {"most negative height", patched([](std::string& b) { Poke(b, kHeight, INT32_MIN); }),
         "height"},
        {"zero height", patched([](std::string& b) { Poke(b, kHeight, 0); }), "height"},
        {"too many pixels", patched([](std::string& b) {
             // The expected reason is the size and not a side: 60000 * 60000 pixels of one byte
             // are 3.6 billion bytes, more than a signed 32-bit integer holds.
             Poke(b, kWidth, 60000);
             Poke(b, kHeight, 60000);
         }),
         "too large"},
        {"no planes", patched([](std::string& b) { Poke(b, kPlanes, std::uint16_t(0)); }),
         "planes"},
        {"7 bits", patched([](std::string& b) { Poke(b, kBitCount, std::uint16_t(7)); }),
         "bits per pixel"},
        {"run-length at 24 bits", patched([](std::string& b) {
             // Compression 1 is run-length coding for 8 bits per pixel, so the bit count has to
             // change too; at the 8 bits of the valid file the value would be legal.
             Poke(b, kBitCount, std::uint16_t(24));
             Poke(b, kCompression, 1u);
         }),
         "compression"},
        {"palette count too big", patched([](std::string& b) { Poke(b, kClrUsed, 300u); }),
         "palette of 300"},
        {"palette count near 2^32", patched([](std::string& b) { Poke(b, kClrUsed, 0x40000001u); }),
         "palette of"},
        {"palette past the bits", patched([](std::string& b) { Poke(b, kOffBits, 14u + 40 + 8); }),
         "do not fit"},
        {"offset inside the header", patched([](std::string& b) { Poke(b, kOffBits, 20u); }),
         "inside the header"},
        {"offset past the end", patched([](std::string& b) { Poke(b, kOffBits, 0x7FFFFFFFu); }),
         "before the offset", kTruncated},
        {"truncated pixel data", valid.substr(0, valid.size() - 1), "truncated pixel data",
         kTruncated},
        {"truncated colour table", valid.substr(0, 14 + 40 + 100), "truncated colour table",
         kTruncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        std::string error;
        EXPECT_EQ(ReadBmpText(dib, c.bytes, &error), 0);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(dib.GetBits(), nullptr);
        // The message ends at the first line break. Without a line break find() gives npos and the
        // whole text is compared.
        EXPECT_EQ(error.substr(0, error.find('\n')), c.message);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The same block without its file header fails as packed data too.
        const std::string name = c.name;
        // Packed data has no file header, so cases that damage just the "BM" mark or the offset to
        // the pixels are left out. The choice goes by words in the case name: a new case named
        // with "offset" or "past" skips this check.
        if (c.bytes.size() > 14 && c.bytes.substr(0, 2) == "BM" &&
            name.find("offset") == std::string::npos && name.find("past") == std::string::npos) {
            const auto* tail = reinterpret_cast<const std::uint8_t*>(c.bytes.data()) + 14;
            EXPECT_EQ(dib.AttachPacked({tail, c.bytes.size() - 14}), 0);
            EXPECT_TRUE(dib.IsEmpty());
        }
    }
}

namespace {

// Rows of a bitmap, bottom row first, as colour indices.
using IndexRows = std::vector<std::vector<std::uint32_t>>;

IndexRows IndicesOf(const CDib& dib) {
    IndexRows rows(static_cast<std::size_t>(dib.GetHeight()));
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            rows[static_cast<std::size_t>(y)].push_back(dib.GetPixelValue(x, y));
    return rows;
}

} // namespace

// Runs of one index, indices one by one (padded to an even count of bytes), moves, ends of
// rows and the end of the bitmap, or no end at all: read as plain rows that keep the bit
// count, the colour table and the resolution.
TEST(Dib, RunLengthEncodedBmpFilesAreReadAsPlainRows) {
    struct Case {
        const char* name;
        int width;
        int height;
        int bitCount;
        std::vector<std::uint8_t> encoded;
        IndexRows expected;
    };
    // In the first case 2, 5 writes two pixels of index 5; 0, 3 takes the next three bytes as they
    // are, with a zero to make the count even; 0, 0 ends the row; 0, 2, 2, 1 moves two right and
    // one up, to (2, 2); 1, 10 writes one pixel and 0, 1 ends the bitmap. Pixels jumped over stay
    // 0. At 4 bits 3, 0x12 alternates the halves of the byte: 1, 2, 1.
    const Case cases[] = {
        {"8 bits: runs, a move, the end",
         5,
         3,
         8,
         {2, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 1, 1, 10, 0, 1},
         {{5, 5, 7, 8, 9}, {0, 0, 0, 0, 0}, {0, 0, 10, 0, 0}}},
        {"4 bits: runs of alternating halves, odd counts, no end",
         6,
         2,
         4,
         {3, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0x56, 0x78, 0x90, 0},
         {{1, 2, 1, 3, 4, 5}, {5, 6, 7, 8, 9, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file =
            RunLengthBmp(c.width, c.height, c.bitCount, c.encoded, k300DpiPerMetre);
        CDib read;
        std::string error;
        ASSERT_EQ(ReadBmpText(read, file, &error), 1) << error;
        EXPECT_EQ(IndicesOf(read), c.expected);
        EXPECT_EQ(read.GetBitCount(), c.bitCount);
        EXPECT_EQ(read.GetHeader()->biCompression, BI_RGB);
        EXPECT_EQ(read.GetHeader()->biXPelsPerMeter, k300DpiPerMetre);
        // Pixel (0, 0) has index 5 in the first case and index 1 in the second, so this looks its
        // colour up in the table that came with the file.
        EXPECT_EQ(read.GetPixelColor(0, 0), c.bitCount == 8 ? 0x050505u : 0x101010u);
        CDib packed;
        const auto* tail = reinterpret_cast<const std::uint8_t*>(file.data()) + 14;
        ASSERT_EQ(packed.AttachPacked({tail, file.size() - 14}), 1);
        EXPECT_EQ(Bytes(packed), Bytes(read));
        CDib again;
        // Written again, the bitmap is a plain file, since its header now states BI_RGB, and must
        // read back to the same bytes.
        ASSERT_EQ(ReadBmpText(again, BmpBytes(read), &error), 1) << error;
        EXPECT_EQ(Bytes(again), Bytes(read));
        // A drawing's bitmap block may hold the encoded rows too.
        const std::string header = file.substr(14, file.size() - 14 - c.encoded.size());
        const std::string block = WrittenBytes([&](plat::Archive& archive) {
            WriteKeyBinary(archive, "HEADER", header);
            WriteKeyCompressed(archive, "IMAGE", kCompressionZlib,
                               std::string(c.encoded.begin(), c.encoded.end()));
        });
        TextSource source("(" + block + ")");
        CDib fromText;
        fromText.ReadDibBlock(source.archive, source.lexer);
        EXPECT_EQ(Bytes(fromText), Bytes(read));
    }
}

// Every run and move is checked against the bitmap before a pixel is written.
TEST(Dib, MalformedRunLengthsFailCleanlyWithTheReason) {
    static constexpr const char* kInvalid = "Invalid bitmap file";
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
        const char* message = kInvalid;
    };
    std::string wrongDepth = RunLengthBmp(2, 2, 8, {0, 1});
    // States 4-bit run-length coding for a bitmap that still has 8 bits per pixel; the two have to
    // agree.
    Poke(wrongDepth, kCompression, BI_RLE4);
    const std::string cutShort = RunLengthBmp(2, 2, 8, {2, 1, 0, 0, 2, 1, 0, 1});
    // A move 0, 2, 0, 5 goes five rows up in a bitmap two rows high, and 0, 4, 1, 2 promises four
    // indices but holds two. The last case loses 3 bytes that the stated size still counts, so it
    // is reported as a truncated file and not as a bad run.
    const Case cases[] = {
        {"a run past the right edge", RunLengthBmp(2, 2, 8, {3, 1}), "leaves the bitmap"},
        {"indices past the right edge", RunLengthBmp(2, 2, 8, {0, 3, 1, 2, 3, 0}),
         "leaves the bitmap"},
        {"4-bit run past the right edge", RunLengthBmp(3, 1, 4, {4, 0x11}), "leaves the bitmap"},
        {"a run above the top row", RunLengthBmp(2, 1, 8, {2, 1, 0, 0, 2, 1}), "leaves the bitmap"},
        {"a move past the top", RunLengthBmp(2, 2, 8, {0, 2, 0, 5, 1, 1}), "move leaves"},
        {"a move past the right edge", RunLengthBmp(2, 2, 8, {0, 2, 3, 0}), "move leaves"},
        {"ends inside a move", RunLengthBmp(2, 2, 8, {0, 2, 1}), "inside a move"},
        {"ends inside the indices", RunLengthBmp(4, 1, 8, {0, 4, 1, 2}), "inside a run"},
        {"RLE4 at 8 bits", wrongDepth, "compression 2"},
        {"stated size beyond the file", cutShort.substr(0, cutShort.size() - 3),
         "truncated pixel data", "Read error 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        std::string error;
        EXPECT_EQ(ReadBmpText(dib, c.file, &error), 0);
        EXPECT_TRUE(dib.IsEmpty());
        EXPECT_EQ(error.substr(0, error.find('\n')), c.message);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Dib, RandomlyDamagedFilesReadWholeOrNotAtAll) {
    const std::string valid = BmpBytes(*PatternDib(3, 2, 8));
    // With a fixed seed std::mt19937 gives the same numbers on each run and platform, so a failing
    // round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = valid;
        // Positions 0 to 59 cover the file header, the 40-byte info header and the first 6 bytes
        // of the colour table. One place may be hit more than once.
        for (int change = 0; change < 3; ++change)
            bytes[random() % 60] = static_cast<char>(random());
        // About half the rounds also cut the file to a random shorter length, which may be 0.
        bytes.resize(random() % 2 ? bytes.size() : random() % bytes.size());
        CDib dib;
        if (ReadBmpText(dib, bytes, nullptr)) {
            ASSERT_NE(dib.GetBits(), nullptr);
            // Damage can still leave a readable bitmap. Its image size must then agree with its
            // own stride and height and be no larger than the file it came from.
            ASSERT_EQ(dib.GetImageSize(), dib.GetRowStride() * dib.GetHeight());
            ASSERT_LE(static_cast<std::size_t>(dib.GetImageSize()), bytes.size());
            // The result is dropped: the call is there to run the conversion over the full
            // rectangle of a bitmap with damaged fields.
            dib.ToImage(QRect(0, 0, dib.GetWidth(), dib.GetHeight()));
        } else {
            ASSERT_TRUE(dib.IsEmpty());
        }
    }
}

TEST(Dib, PackedFormRoundTripsAndIsTheFileWithoutItsHeader) {
    const CObjectPtr<CDib> dib = PatternDib(3, 4, 4);
    const std::vector<std::uint8_t> packed = dib->CopyToPacked();
    const std::string written =
        WrittenBytes([&](plat::Archive& archive) { EXPECT_EQ(dib->WritePackedDib(archive), 1); });
    EXPECT_EQ(written, BmpBytes(*dib).substr(14));
    EXPECT_EQ(std::string(packed.begin(), packed.end()), written);
    CDib attached;
    ASSERT_EQ(attached.AttachPacked(packed), 1);
    EXPECT_EQ(Bytes(attached), Bytes(*dib));
}

TEST(Dib, TextBlockRoundTripsAndRefusesMalformedBlocks) {
    const CObjectPtr<CDib> dib = PatternDib(7, 5, 8);
    const std::string text =
        WrittenBytes([&](plat::Archive& archive) { dib->WriteDibBlock(archive); });
    ASSERT_EQ(text.substr(0, 11), "DIB(HEADER(");
    // The 40 is the size before compression: 7 bytes per row padded to 8, times 5 rows.
    EXPECT_NE(text.find("IMAGE(40,\"ZLIB\""), std::string::npos);
    {
        TextSource source(text);
        // Steps over the leading DIB name, because ReadDibBlock starts at the opening parenthesis;
        // a source that begins with the parenthesis does without this call.
        source.lexer.NextToken(source.archive);
        CDib read;
        read.ReadDibBlock(source.archive, source.lexer);
        EXPECT_EQ(Bytes(read), Bytes(*dib));
    }
    const std::string header = text.substr(3, text.find("IMAGE") - 3);
    const std::string image = text.substr(text.find("IMAGE"));
    // A 2 x 1 header of 40 bytes whose width is -2.
    std::string badHeader(40, '\0');
    // These offsets count from the info header with no file header in front, so each is 14 less
    // than the matching constant above: the width is at 4 and not at 18.
    Poke(badHeader, 0, 40u);
    Poke(badHeader, 4, -2);
    Poke(badHeader, 8, 1);
    Poke(badHeader, 12, std::uint16_t(1));
    Poke(badHeader, 14, std::uint16_t(24));
    const std::string badHeaderText =
        WrittenBytes([&](plat::Archive& archive) { WriteKeyBinary(archive, "HEADER", badHeader); });
    // Unpacks to 10 bytes, against the 40 that the 7 x 5 bitmap takes.
    const std::string shortImage = WrittenBytes([&](plat::Archive& archive) {
        WriteKeyCompressed(archive, "IMAGE", kCompressionZlib, std::string(10, '\0'));
    });
    for (const std::string& body :
         {"(" + image.substr(0, image.size() - 1) + header + ")", "(" + header + ")",
          "(" + header.substr(0, header.size() - 1) + "X(1)" + image, "(" + badHeaderText + image,
          "(" + header + shortImage + ")"}) {
        SCOPED_TRACE(body.substr(0, 40));
        TextSource source(body);
        CDib read;
        EXPECT_EQ(ReadOutcome([&] { read.ReadDibBlock(source.archive, source.lexer); }),
                  plat::ArchiveException::kMalformed);
        // The exception ends the read part way through, and the bitmap must not be left half
        // filled.
        EXPECT_TRUE(read.IsEmpty());
    }
}

TEST(Dib, RotationByRightAnglesMovesEveryPixel) {
    for (const int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const CObjectPtr<CDib> dib = PatternDib(100, 50, bits);
        const CObjectPtr<CDib> turned = CDib::RotateDib(dib, std::numbers::pi / 2, 0xFFFFFF);
        ASSERT_TRUE(turned);
        // The sides swap exactly although pi / 2 is rounded in floating point and its cosine is
        // about 6e-17 instead of 0; rounding the size up could give a width of 51. Source pixel
        // (99, 0) lands on (49, 99).
        ASSERT_EQ(turned->GetWidth(), 50);
        ASSERT_EQ(turned->GetHeight(), 100);
        // Counter-clockwise with y up: source (x, y) lands on (height - 1 - y, x).
        for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {37, 21}})
            EXPECT_EQ(turned->GetPixelValue(49 - y, x), dib->GetPixelValue(x, y));
        // The bitmap already has one quarter turn, so a second quarter, a half turn and a turn by
        // 0 complete the circle, and the pixels must be back in their places.
        const CObjectPtr<CDib> back = CDib::RotateDib(
            CDib::RotateDib(CDib::RotateDib(turned, std::numbers::pi / 2, 0), std::numbers::pi, 0),
            0, 0);
        for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 49}, {37, 21}, {98, 48}})
            EXPECT_EQ(back->GetPixelValue(x, y), dib->GetPixelValue(x, y));
    }
}

TEST(Dib, RotationByHalfARightAngleFillsTheNewCorners) {
    for (const int bits : {1, 8, 24}) {
        SCOPED_TRACE(bits);
        const CObjectPtr<CDib> dib = PatternDib(100, 50, bits);
        // White must be in the colour table for the corners to come out as exactly 0xFFFFFF, and
        // the entries made by PatternDib do not include it. At 24 bits the pixel holds the colour
        // itself.
        if (bits <= 8) {
            dib->SetColorEntry(0, 0x000000);
            dib->SetColorEntry(1, 0xFFFFFF);
        }
        const CObjectPtr<CDib> turned = CDib::RotateDib(dib, std::numbers::pi / 4, 0xFFFFFF);
        // 100 * cos 45° + 50 * sin 45° is 106.07, and the same sum gives the height, so both sides
        // are 106.
        ASSERT_EQ(turned->GetWidth(), 106);
        ASSERT_EQ(turned->GetHeight(), 106);
        for (const auto& [x, y] : {std::pair{0, 0}, {105, 0}, {0, 105}, {105, 105}})
            EXPECT_EQ(turned->GetPixelColor(x, y), 0xFFFFFFu);
        // The new centre (52.5, 52.5) turns back onto the old one, (49.5, 24.5); pixel
        // (52, 52) onto (48.79, 24.5), which is nearest to (49, 25).
        EXPECT_EQ(turned->GetPixelValue(52, 52), dib->GetPixelValue(49, 25));
    }
}

namespace {

// A bitmap of 16 bits per pixel whose colour masks the header states, all black.
CObjectPtr<CDib> BitfieldsDib(int width, int height, std::array<std::uint32_t, 3> masks) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 16;
    info.biCompression = BI_BITFIELDS;
    // The three 4-byte masks sit between the header and the rows. Rows are padded to 4 bytes, so
    // 100 pixels take 200 bytes; the vector starts as zeros, which makes the pixels black.
    std::vector<std::uint8_t> packed(sizeof info + sizeof masks +
                                     static_cast<std::size_t>((width * 2 + 3) / 4 * 4 * height));
    std::memcpy(packed.data(), &info, sizeof info);
    std::memcpy(packed.data() + sizeof info, masks.data(), sizeof masks);
    CObjectPtr<CDib> dib(new CDib);
    EXPECT_EQ(dib->AttachPacked(packed), 1);
    return dib;
}

} // namespace

// The new corners of a turned bitmap are white whatever the depth and the colour masks.
TEST(Dib, RotationFillsTheNewCornersWhiteAtEveryDepthAndMask) {
    struct Case {
        const char* name;
        CObjectPtr<CDib> dib;
        // The pixel word of white.
        std::uint32_t white;
    };
    // Relies on CreateSection leaving the pixels zero: none is written here, and the test expects
    // the middle of the turned bitmap to be black.
    const auto blackDib = [](int bits) {
        CObjectPtr<CDib> dib(new CDib(100, 50, bits));
        dib->CreateSection();
        return dib;
    };
    // At 16 bits the word for white depends on the masks: 5-6-5 uses all the bits, 0xFFFF, while
    // 5-5-5 leaves the top bit clear, 0x7FFF. A 16-bit bitmap without stated masks is 5-5-5.
    const Case cases[] = {
        {"16 bits 5-6-5", BitfieldsDib(100, 50, {0xF800, 0x07E0, 0x001F}), 0xFFFF},
        {"16 bits 5-5-5", blackDib(16), 0x7FFF},
        {"16 bits 5-5-5 stated", BitfieldsDib(100, 50, {0x7C00, 0x03E0, 0x001F}), 0x7FFF},
        {"24 bits", blackDib(24), 0xFFFFFF},
        {"32 bits", blackDib(32), 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CDib> turned = CDib::RotateDib(c.dib, std::numbers::pi / 6, 0xFFFFFF);
        ASSERT_TRUE(turned);
        // At 30 degrees the sides are 86.6 + 25 = 111.6 and 50 + 43.3 = 93.3, so the new size is
        // cut down and not rounded to the nearest pixel.
        ASSERT_EQ(turned->GetWidth(), 111);
        ASSERT_EQ(turned->GetHeight(), 93);
        for (const auto& [x, y] : {std::pair{0, 0}, {110, 0}, {0, 92}, {110, 92}}) {
            EXPECT_EQ(turned->GetPixelColor(x, y), 0xFFFFFFu);
            // The mask drops the top byte of a 32-bit pixel, which is not part of the colour.
            EXPECT_EQ(turned->GetPixelValue(x, y) & 0xFFFFFF, c.white);
        }
        // The middle of the new bitmap lies inside the old one, so it must keep the source's
        // black; a fill that ran over the image would turn it white.
        EXPECT_EQ(turned->GetPixelColor(55, 46), 0u);
    }
}

TEST(Dib, MirroringReversesRowsOrColumnsAndTwiceGivesTheImageBack) {
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const CObjectPtr<CDib> dib = PatternDib(5, 3, bits);
        const CObjectPtr<CDib> leftRight = CDib::MirrorLeftRight(dib);
        const CObjectPtr<CDib> topBottom = CDib::MirrorTopBottom(dib);
        // In a 5 x 3 bitmap column x goes to 4 - x and row y to 2 - y, so column 0 is found at 4
        // and row 2 at 0.
        EXPECT_EQ(leftRight->GetPixelValue(4, 1), dib->GetPixelValue(0, 1));
        EXPECT_EQ(leftRight->GetPixelValue(1, 2), dib->GetPixelValue(3, 2));
        EXPECT_EQ(topBottom->GetPixelValue(1, 0), dib->GetPixelValue(1, 2));
        const CObjectPtr<CDib> twice = CDib::MirrorLeftRight(leftRight);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(twice->GetPixelValue(x, y), dib->GetPixelValue(x, y));
        // Compares the header, colour table and padding as well, where the left-right check above
        // looks at pixels alone.
        EXPECT_EQ(Bytes(*CDib::MirrorTopBottom(topBottom)), Bytes(*dib));
    }
    // An empty bitmap has nothing to mirror and gives a null pointer.
    EXPECT_FALSE(CDib::MirrorLeftRight(CObjectPtr<CDib>(new CDib)));
}

class DibDrawing : public ::testing::Test {
protected:
    // A 2 x 10 bitmap whose bottom row is red, top row blue and the rest green.
    DibDrawing() : m_dib(new CDib(2, 10, 24)) {
        m_dib->CreateSection();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 2; ++x)
                m_dib->SetPixelValue(x, y, y == 0 ? 0xFF0000 : y == 9 ? 0x0000FF : 0x00FF00);
    }
    // The option is global and would otherwise carry over into later tests. The old value is taken
    // by the member's initializer, before a test body can change it.
    ~DibDrawing() override { GetOptionManager().useBigDib = m_savedBigDib; }

    // Draws the whole bitmap into a rectangle 10 pixels wide with its corner at (5, 5), on white.
    // At height 35 each of the ten rows gets 3.5 pixels and the drawing covers y from 5 to 39.
    QImage DrawnAt(int height) {
        QImage image = WhiteImage(20, 50);
        plat::Dc dc(image);
        EXPECT_EQ(m_dib->Draw(dc, QRect(0, 0, 2, 10), {5, 5, 15, 5 + height}), 1);
        return image;
    }

    CObjectPtr<CDib> m_dib;
    int m_savedBigDib = GetOptionManager().useBigDib;
};

TEST_F(DibDrawing, StretchesTheBottomRowToTheBottomOfTheRectangle) {
    for (const int bands : {0, 1}) {
        SCOPED_TRACE(bands);
        // The loop ends with 1, so the drawing made after it is in bands too; changing the order
        // of the values would break the checks there.
        GetOptionManager().useBigDib = bands;
        const QImage image = DrawnAt(35);
        // Image y grows downwards and bitmap y upwards, so the blue top row is at 5 and the red
        // bottom row reaches 39.
        EXPECT_EQ(PixelAt(image, {5, 5}), plat::RGB(0, 0, 255));
        EXPECT_EQ(PixelAt(image, {14, 20}), plat::RGB(0, 255, 0));
        EXPECT_EQ(PixelAt(image, {10, 39}), plat::RGB(255, 0, 0));
        // The right edge of the rectangle is exclusive: columns 5 to 14 are painted, while 4 and
        // 15 stay white.
        EXPECT_EQ(PixelAt(image, {4, 20}), kWhite);
        EXPECT_EQ(PixelAt(image, {15, 20}), kWhite);
    }
    // Bands: the bottom row first at 5 + floor(3.5 * 9) = 36, four pixels high, then the
    // next row at 33 over its first pixel; the top row last at 5.
    const QImage bands = DrawnAt(35);
    // The band of the next row covers 33 to 36, so of the red band 36 to 39 the first pixel is
    // green again.
    EXPECT_EQ(PixelAt(bands, {10, 36}), plat::RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(bands, {10, 37}), plat::RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(bands, {10, 40}), kWhite);
    // The top row covers 5 to 8, and its last pixel overwrites the first of the row below, which
    // starts at 5 + floor(3.5) = 8.
    EXPECT_EQ(PixelAt(bands, {10, 8}), plat::RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(bands, {10, 9}), plat::RGB(0, 255, 0));
    CDib empty;
    QImage image = WhiteImage(2, 2);
    plat::Dc dc(image);
    // Drawing an empty bitmap reports 0, where a drawn one reports 1.
    EXPECT_EQ(empty.Draw(dc, QRect(0, 0, 1, 1), {0, 0, 2, 2}), 0);
}
