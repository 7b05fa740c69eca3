/*
 * Checks COleClientShape, a box that carries the bytes of an embedded item. The tests follow those
 * bytes through the text archive and through the plugin calls that set and fetch them, and check
 * that they come back unchanged and are never shared between owners. The remaining tests cover the
 * box's geometry, the placeholder drawn for it, hit testing, and the message shown when a user
 * tries to edit the item.
 */
#include "shapes/OleShape.h"

#include "BrivelExports.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/TextArchive.h"
#include "core/tests/TestDocument.h"
#include "shapes/TextShapeBase.h"
#include "shapes/tests/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);
constexpr plat::COLORREF kGrey = plat::RGB(128, 128, 128);

// The bytes of an item and the shape block a program that writes the item with another
// compression level, and a key this program does not read, stored them in.
const std::string kItemBytes = [] {
    // The length is given explicitly because the text contains a zero byte, at which the
    // one-argument constructor would stop. Two halves of 36 bytes make the 72 that the stored
    // block states as its size.
    const std::string half("Stored item of another program \0\1\2\xff\xfe", 36);
    return half + half;
}();
const std::string kStoredBlock =
    "OLE(PARAM(P0(10,20)WIDTH(50)HEIGHT(25))ATTR(LC(0))OLECLIENTITEM(\n"
    "OBJECT(72,\"ZLIB\",\r\n"
    "\"eNoLLskvSk1RyCxJzVXIT1NIzMsvyUgtUigoyk8vSsxVYGBk+v8vmAg1ANEBGv0=\"\r\n"
    ")\n"
    "VERB(0)\n"
    ")\n"
    ")\n";

// The block points into the string and copies nothing, so the string must outlive it and must not
// be a temporary. The const_cast is there because the block's pointer is not const.
PluginMemoryBlock BlockOf(const std::string& bytes) {
    return {const_cast<char*>(bytes.data()), static_cast<int64_t>(bytes.size())};
}

// The item's bytes through OBJPI_OLE_GET_DATA; empty when the shape answers 0.
std::string ItemOf(COleClientShape& shape) {
    PluginMemoryBlock block{};
    if (!shape.ParametersInfo(OBJPI_OLE_GET_DATA, &block, 0))
        return {};
    // The shape hands over a buffer that the caller owns: the bytes are copied out first, then
    // released with std::free.
    std::string bytes(static_cast<const char*>(block.bytes), static_cast<size_t>(block.size));
    std::free(block.bytes);
    return bytes;
}

// A shape of another type gives a null pointer, which the callers check with ASSERT_TRUE.
CObjectPtr<COleClientShape> ReadOle(const std::string& text, CCadDocument* document) {
    const CObjectPtr<CCadShape> shape = ReadTextBlock(text, document);
    return CObjectPtr<COleClientShape>(dynamic_cast<COleClientShape*>(shape.Get()));
}

} // namespace

TEST(OleShapeFile, AStoredItemIsWrittenBackAsItWasRead) {
    CScaleTestDocument document(0.5);
    const CObjectPtr<COleClientShape> shape = ReadOle(kStoredBlock, &document);
    ASSERT_TRUE(shape);
    // Reading multiplies by the document's factor of 0.5: P0 (10, 20) becomes (5, 10) and the
    // width 50 becomes 25.
    EXPECT_EQ(shape->GetData().p0, CFloatPoint(5, 10));
    EXPECT_DOUBLE_EQ(shape->GetData().width, 25);
    EXPECT_EQ(ItemOf(*shape), kItemBytes);
    // An exact match is possible only if the stored text is kept, since compressing the bytes anew
    // could give different text and the VERB key would be lost.
    EXPECT_EQ(WrittenTextBlock(*shape, &document), kStoredBlock);

    // Moving the shape keeps the stored item as it is.
    shape->Move({1, 0});
    const std::string moved = WrittenTextBlock(*shape, &document);
    // The move by 1 puts x at 6, which is written as 6 / 0.5 = 12.
    EXPECT_EQ(moved.substr(0, 18), "OLE(PARAM(P0(12,20");
    EXPECT_EQ(moved.substr(moved.find("OLECLIENTITEM(")),
              kStoredBlock.substr(kStoredBlock.find("OLECLIENTITEM(")));

    // A malformed item block fails the read.
    std::string broken = kStoredBlock;
    broken.replace(broken.find("\"ZLIB\""), 6, "\"NONE\"");
    EXPECT_THROW(ReadOle(broken, &document), plat::ArchiveException);
}

TEST(OleShapeFile, ItemBytesCrossThePluginBoundaryAsCopies) {
    COleClientShape shape;
    EXPECT_EQ(ItemOf(shape), "");

    std::string bytes("new\0item", 8);
    const struct {
        const char* name;
        PluginMemoryBlock block;
    } refused[] = {
        {"no bytes", {nullptr, 8}},
        {"empty", {bytes.data(), 0}},
        {"negative size", {bytes.data(), -1}},
        {"more than a file holds", {bytes.data(), int64_t{kMaxBlockBytes} + 1}},
    };
    EXPECT_EQ(shape.ParametersInfo(OBJPI_OLE_SET_DATA, nullptr, 0), 0);
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        PluginMemoryBlock block = row.block;
        EXPECT_EQ(shape.ParametersInfo(OBJPI_OLE_SET_DATA, &block, 0), 0);
        EXPECT_FALSE(shape.HasItem());
    }

    PluginMemoryBlock block = BlockOf(bytes);
    ASSERT_EQ(shape.ParametersInfo(OBJPI_OLE_SET_DATA, &block, 0), 1);
    // Changing the caller's buffer after the call must not reach the shape, which shows that
    // setting copies the bytes.
    bytes[0] = 'N';
    EXPECT_EQ(ItemOf(shape), std::string("new\0item", 8));

    // A clone has its own copy; the item travels through the file as a compressed value.
    const CObjectPtr<COleClientShape> clone(static_cast<COleClientShape*>(shape.Clone()));
    block = BlockOf(bytes);
    ASSERT_EQ(clone->ParametersInfo(OBJPI_OLE_SET_DATA, &block, 0), 1);
    EXPECT_EQ(ItemOf(shape), std::string("new\0item", 8));
    const std::string written = WrittenTextBlock(*clone, nullptr);
    // The number is the size before compression. The compressed text itself is not compared;
    // reading it back and matching the bytes checks it instead.
    EXPECT_NE(written.find("OLECLIENTITEM(\nOBJECT(8,\"ZLIB\",\r\n"), std::string::npos);
    const CObjectPtr<COleClientShape> reread = ReadOle(written, nullptr);
    ASSERT_TRUE(reread);
    EXPECT_EQ(ItemOf(*reread), bytes);
}

TEST(OleShape, PlacedMovedAndScaledLikeARectangleButNeverTurned) {
    COleClientShape shape;
    shape.SetBox({0, 0}, 20, 10);
    EXPECT_EQ(shape.GetHandleCount(), 8);
    CFloatPoint corner;
    ASSERT_EQ(shape.GetHandlePoint(nullptr, 2, corner), 1);
    // Handle 2 is the corner a full width from p0 along x, and snap point 8, the one after the
    // eight handle positions, is the centre.
    EXPECT_EQ(corner, CFloatPoint(20, 0));
    ASSERT_EQ(shape.GetSnapPoint(nullptr, 8, corner), kSnapCenter);
    EXPECT_EQ(corner, CFloatPoint(10, 5));

    shape.Rotate({3, 4}, 1.0);
    EXPECT_EQ(shape.GetData().p0, CFloatPoint(0, 0));
    EXPECT_EQ(shape.GetData().width, 20);

    // Reflected about x = 30, p0 goes to 60 and the width turns negative, so the box runs back to
    // 40. GetBoundRect puts the edges in order again.
    shape.Mirror({30, 0}, kMirrorX);
    EXPECT_EQ(shape.GetData().p0, CFloatPoint(60, 0));
    EXPECT_EQ(shape.GetData().width, -20);
    const CFloatRect mirrored = shape.GetBoundRect(nullptr);
    EXPECT_EQ(mirrored.left, 40);
    EXPECT_EQ(mirrored.right, 60);

    // Scaling gives p0 (30, 0), width -10 and height -20, and the move adds 1 to each coordinate.
    // The bounds therefore reach 31 - 10 = 21 on the left and 1 - 20 = -19 at the bottom.
    shape.Scale({0, 0}, 0.5, -2);
    shape.Move({1, 1});
    EXPECT_EQ(shape.GetData().p0, CFloatPoint(31, 1));
    EXPECT_EQ(shape.GetData().height, -20);
    const CFloatRect scaled = shape.GetBoundRect(nullptr);
    EXPECT_EQ(scaled.left, 21);
    EXPECT_EQ(scaled.bottom, -19);
}

class OleShapeDrawing : public ::testing::Test {
protected:
    // 10 pixels per mm, paper y = 10 at pixel row 0: the 8 x 8 mm box at (1, 1) covers
    // pixels 10..89 both ways.
    OleShapeDrawing() : m_proxy(10, 10), m_image(WhiteImage(100, 100)) {
        m_shape->SetBox({1, 1}, 8, 8);
    }

    int Draw(DrawMode mode) {
        plat::Dc dc(m_image);
        return m_shape->Draw(m_proxy, dc, mode);
    }

    TestProxy m_proxy;
    QImage m_image;
    const CObjectPtr<COleClientShape> m_shape{new COleClientShape};
};

TEST_F(OleShapeDrawing, APlaceholderFramesTheBoxOnceThereIsAnItem) {
    EXPECT_EQ(Draw(DrawMode::Normal), 0);
    EXPECT_EQ(InkTotal(m_image), 0);

    // One arbitrary byte is enough to count as an item; the placeholder does not depend on what
    // the bytes mean.
    m_shape->SetItemBytes({'x'});
    EXPECT_EQ(Draw(DrawMode::Normal), 1);
    EXPECT_EQ(PixelAt(m_image, {10, 70}), kRed);
    EXPECT_EQ(PixelAt(m_image, {89, 70}), kRed);
    EXPECT_EQ(PixelAt(m_image, {50, 50}), kRed);
    EXPECT_EQ(PixelAt(m_image, {95, 50}), kWhite);
    // The count starts at 11 to leave out the frame on pixel 10. It asks for a minimum amount of
    // grey and not for an exact pattern.
    int grey = 0;
    for (int y = 11; y < 60; ++y)
        for (int x = 11; x < 60; ++x)
            grey += PixelAt(m_image, {x, y}) == kGrey;
    EXPECT_GT(grey, 20);

    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 50, 50, 0), 1);
    // The box ends at pixel 90. With a last argument of 2, a point 3 pixels beyond still hits and
    // one 5 pixels beyond does not, so the reach is a little wider than the argument.
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 93, 50, 2), 1);
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 95, 50, 2), 0);
}

TEST(OleShape, EditingSaysTheObjectCannotBeOpened) {
    COleClientShape shape;
    shape.SetItemBytes({'x'});
    // A window value that is no widget of the program gives the message no parent.
    for (const intptr_t window : {intptr_t{0}, intptr_t{0x1234}}) {
        // Starting at -1 makes sure that the 0 checked below was really returned by DoCommand.
        int answer = -1;
        const QString shown =
            MessageShownBy([&] { answer = shape.DoCommand(nullptr, kCommandEditDialog, window); });
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(shown.contains(QStringLiteral("OLE")));
    }
}
