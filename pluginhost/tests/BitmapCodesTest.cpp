// The bitmap shape's image as plug-ins exchange it: copies out in new blocks that the caller
// frees, and copies in only from blocks that hold what the bitmap's header says.

#include "BrivelExports.h"

#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Exercises the codes that read and replace a bitmap shape's image through
// CC_ObjectParametersInfo. The helpers build a shape with a known image and packed blocks whose
// header can claim a height other than the real one. One test takes copies out, compares them with
// the image's own packed form and frees them. The other feeds in blocks that are too short for
// their header, checks that shape and image stay as they were, and then shows that the correct
// sizes are accepted.
constexpr std::uint32_t kOriginalPixel = 0x123456;

// A 3 x 2 bitmap at 24 bits per pixel (rows of 12 bytes) with one pixel set, in a 30 x 20 mm
// shape.
CObjectPtr<CBitmapShape> BitmapShape() {
    // Three pixels of 24 bits take 9 bytes, padded to a multiple of four: 12 bytes a row, 24 for
    // both rows.
    CObjectPtr<CDib> dib(new CDib(3, 2, 24));
    dib->CreateSection();
    dib->SetPixelValue(2, 1, kOriginalPixel);
    CObjectPtr<CBitmapShape> shape(new CBitmapShape);
    shape->SetImage(dib);
    shape->SetSize(30, 20);
    return shape;
}

// A packed 8-bit bitmap of width x height pixels with its 256-colour table; the header's
// height is claimedHeight.
std::vector<std::uint8_t> Packed8Bit(int width, int height, int claimedHeight) {
    // The bitmap is built at its real height and only the header is patched afterwards, so the
    // block keeps its real length. A height of 2 claimed as 200 therefore announces far more rows
    // than follow.
    CDib dib(width, height, 8);
    dib.CreateSection();
    std::vector<std::uint8_t> packed = dib.CopyToPacked();
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed.data(), sizeof header);
    header.biHeight = claimedHeight;
    std::memcpy(packed.data(), &header, sizeof header);
    return packed;
}

// The block only points into the vector, so the vector must outlive it and must not reallocate.
// The size is passed separately so that a case can understate it.
PluginMemoryBlock BlockOf(std::vector<std::uint8_t>& bytes, std::int64_t size) {
    return {bytes.data(), size};
}

TEST(BitmapCodes, CopiesOutAreTheCallersAndMatchTheImage) {
    const CObjectPtr<CBitmapShape> shape = BitmapShape();
    const std::vector<std::uint8_t> expected = shape->GetDib()->CopyToPacked();

    PluginMemoryBlock packed{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape.Get(), OBJPI_BITMAP_GET_PACKED, &packed, 0), 1);
    ASSERT_EQ(packed.size, static_cast<std::int64_t>(expected.size()));
    EXPECT_EQ(std::memcmp(packed.bytes, expected.data(), expected.size()), 0);
    std::free(packed.bytes);

    PluginDibBlocks blocks{};
    ASSERT_EQ(CC_ObjectParametersInfo(shape.Get(), OBJPI_BITMAP_GET_DIB, &blocks, 0), 1);
    EXPECT_EQ(blocks.header.size, static_cast<std::int64_t>(sizeof(BITMAPINFOHEADER)));
    EXPECT_EQ(blocks.bits.size, 24);
    // At 24 bits there is no colour table, so in the packed form the rows start right after the
    // header.
    EXPECT_EQ(std::memcmp(blocks.bits.bytes, expected.data() + sizeof(BITMAPINFOHEADER), 24), 0);
    std::free(blocks.header.bytes);
    std::free(blocks.bits.bytes);

    // Nothing to copy from a shape without an image, nor into a missing record.
    const CObjectPtr<CBitmapShape> empty(new CBitmapShape);
    EXPECT_EQ(CC_ObjectParametersInfo(empty.Get(), OBJPI_BITMAP_GET_PACKED, &packed, 0), 0);
    EXPECT_EQ(CC_ObjectParametersInfo(shape.Get(), OBJPI_BITMAP_GET_DIB, nullptr, 0), 0);
}

TEST(BitmapCodes, BlocksThatDoNotHoldWhatTheHeaderSaysAreRefusedAndChangeNothing) {
    std::vector<std::uint8_t> tall = Packed8Bit(4, 2, 200);
    std::vector<std::uint8_t> fitting = Packed8Bit(4, 2, 2);
    // The table has 256 entries of 4 bytes. With the 40-byte header that makes 1064 bytes, and the
    // 4 x 2 pixels follow as two rows of 4 bytes, 8 in all.
    const std::int64_t headerBlock = sizeof(BITMAPINFOHEADER) + 256 * 4;
    struct Case {
        const char* name;
        int code;
        PluginMemoryBlock first;
        PluginMemoryBlock second; // the bits, for OBJPI_BITMAP_SET_DIB
    };
    const Case cases[] = {
        {"packed: more rows than the block holds",
         OBJPI_BITMAP_SET_PACKED,
         BlockOf(tall, static_cast<std::int64_t>(tall.size())),
         {}},
        {"packed: the colour table cut off",
         OBJPI_BITMAP_SET_PACKED,
         BlockOf(fitting, headerBlock - 4),
         {}},
        {"packed: the header cut off", OBJPI_BITMAP_SET_PACKED, BlockOf(fitting, 20), {}},
        {"packed: the last row cut off",
         OBJPI_BITMAP_SET_PACKED,
         BlockOf(fitting, static_cast<std::int64_t>(fitting.size()) - 1),
         {}},
        {"packed: a negative size", OBJPI_BITMAP_SET_PACKED, BlockOf(fitting, -1), {}},
        {"packed: no bytes",
         OBJPI_BITMAP_SET_PACKED,
         {nullptr, static_cast<std::int64_t>(fitting.size())},
         {}},
        {"header and bits: more rows than the bits",
         OBJPI_BITMAP_SET_DIB,
         BlockOf(tall, headerBlock),
         {tall.data() + headerBlock, 8}},
        {"header and bits: the colour table outside the header block",
         OBJPI_BITMAP_SET_DIB,
         BlockOf(fitting, sizeof(BITMAPINFOHEADER)),
         {fitting.data() + headerBlock, 8}},
        {"header and bits: one byte of bits short",
         OBJPI_BITMAP_SET_DIB,
         BlockOf(fitting, headerBlock),
         {fitting.data() + headerBlock, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh shape, so a change let through by one case cannot hide or cause a
        // failure in the next.
        const CObjectPtr<CBitmapShape> shape = BitmapShape();
        const CObjectPtr<CDib> before = shape->GetDib();
        PluginDibBlocks blocks{c.first, c.second};
        // The packed code takes a single memory block and the other code a pair of them. The first
        // member of the pair serves as the single block.
        void* record = c.code == OBJPI_BITMAP_SET_PACKED ? static_cast<void*>(&blocks.header)
                                                         : static_cast<void*>(&blocks);
        EXPECT_EQ(CC_ObjectParametersInfo(shape.Get(), c.code, record, 0), 0);
        // The same address shows that the image was not replaced, and the pixel below that it was
        // not overwritten in place.
        EXPECT_EQ(shape->GetDib().Get(), before.Get());
        EXPECT_EQ(before->GetPixelValue(2, 1), kOriginalPixel);
        EXPECT_DOUBLE_EQ(shape->GetData().width, 30);
        EXPECT_DOUBLE_EQ(shape->GetData().height, 20);
    }

    // The same blocks with their true sizes are taken, as copies.
    const CObjectPtr<CBitmapShape> shape = BitmapShape();
    PluginDibBlocks blocks{BlockOf(fitting, headerBlock), {fitting.data() + headerBlock, 8}};
    ASSERT_EQ(CC_ObjectParametersInfo(shape.Get(), OBJPI_BITMAP_SET_DIB, &blocks, 0), 1);
    EXPECT_EQ(shape->GetDib()->GetWidth(), 4);
    EXPECT_EQ(shape->GetDib()->GetBitCount(), 8);
    // Assigning the same length reuses the vector's storage, so this overwrites the very bytes the
    // blocks pointed to. A shape that had kept the pointers would now read 0xEE in its first
    // pixel.
    fitting.assign(fitting.size(), 0xEE);
    EXPECT_EQ(shape->GetDib()->GetPixelValue(0, 0), 0u);
    EXPECT_EQ(CC_ObjectParametersInfo(shape.Get(), OBJPI_BITMAP_SET_PACKED, nullptr, 0), 0);
}

} // namespace
