/*
 * Tests a shape that shows a device-independent bitmap on a rectangle given by a corner point, a
 * width and a height. PlacedShape puts a small image on such a rectangle, and the tests then write
 * and read it, turn, mirror, scale, drag, copy or draw it. Moving the rectangle and changing the
 * pixels are separate matters: GetBoundRect tells about the first and GetDib about the second.
 * Images count rows from the bottom, while the painted QImage counts them from the top.
 */
#include "shapes/BitmapShape.h"

#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr plat::COLORREF kRed = plat::RGB(255, 0, 0);
constexpr plat::COLORREF kGreen = plat::RGB(0, 255, 0);
constexpr plat::COLORREF kBlue = plat::RGB(0, 0, 255);

// The 24-bit value of a COLORREF.
std::uint32_t ValueOf(plat::COLORREF color) {
    // A COLORREF has red in its lowest byte and a 24-bit pixel value has blue there, so red and
    // blue change places: kRed, 0x0000FF, becomes 0xFF0000.
    return plat::GetBValue(color) | plat::GetGValue(color) << 8 | plat::GetRValue(color) << 16;
}

// A 2 x 2 image: bottom row red, green; top row blue, black.
CObjectPtr<CDib> QuarterDib() {
    CObjectPtr<CDib> dib(new CDib(2, 2, 24));
    // The section provides the pixel memory, so it must exist before a pixel is set. Pixel (1, 1)
    // is not written, and the drawing tests expect it to be black.
    dib->CreateSection();
    dib->SetPixelValue(0, 0, ValueOf(kRed));
    dib->SetPixelValue(1, 0, ValueOf(kGreen));
    dib->SetPixelValue(0, 1, ValueOf(kBlue));
    return dib;
}

CObjectPtr<CBitmapShape> PlacedShape(CObjectPtr<CDib> dib, CFloatPoint p0, double w, double h) {
    CObjectPtr<CBitmapShape> shape(new CBitmapShape);
    shape->SetImage(std::move(dib));
    // The size passed covers p0 alone, which leads the data block; SetSize supplies the width and
    // height afterwards.
    shape->SetData(sizeof(CFloatPoint), &p0);
    shape->SetSize(w, h);
    return shape;
}

std::string WrittenBlock(const CCadShape& shape, CCadDocument* document) {
    return WrittenBytes(
        [&](plat::Archive& archive) { WriteShapeObject(document, archive, &shape); });
}

CObjectPtr<CCadShape> ReadShapeText(std::string_view text, CCadDocument* document) {
    TextSource source(text);
    // The lexer has to stand on the first token before ReadShapeObject takes over.
    source.lexer.NextToken(source.archive);
    return ReadShapeObject(document, source.archive, source.lexer);
}

std::vector<std::uint32_t> Pixels(const CDib& dib) {
    std::vector<std::uint32_t> pixels;
    // The list runs from the bottom row up and from left to right. It holds pixel values and not
    // raw bytes, so row padding plays no part in a comparison.
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            pixels.push_back(dib.GetPixelValue(x, y));
    return pixels;
}

} // namespace

TEST(BitmapShapeFile, BlockWritesRealLengthsAndTheImageAndReadsBackEqual) {
    const CObjectPtr<CBitmapShape> shape = PlacedShape(QuarterDib(), {10, 20}, 30, 15);
    // Lengths are divided by 0.5 on writing: p0 (10, 20) becomes (20, 40), and 30 x 15 becomes 60
    // x 30. Reading with the same document multiplies them back.
    CScaleTestDocument document(0.5);
    const std::string text = WrittenBlock(*shape, &document);
    // The expected opening is exactly 50 characters long. It ends inside ATTR, before values that
    // this test does not fix.
    ASSERT_EQ(text.substr(0, 50), "BITMAP(PARAM(P0(20,40)WIDTH(60)HEIGHT(30))ATTR(LC(");
    EXPECT_NE(text.find(")DIB(HEADER(40,"), std::string::npos);
    const CObjectPtr<CCadShape> read = ReadShapeText(text, &document);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetTypeId(), kTypeBitmap);
    auto& bitmap = static_cast<CBitmapShape&>(*read);
    EXPECT_EQ(bitmap.GetData().p0, CFloatPoint(10, 20));
    EXPECT_DOUBLE_EQ(bitmap.GetData().width, 30);
    EXPECT_DOUBLE_EQ(bitmap.GetData().height, 15);
    EXPECT_EQ(Pixels(*bitmap.GetDib()), Pixels(*shape->GetDib()));
    EXPECT_EQ(WrittenBlock(bitmap, &document), text);

    // An image block that is not a bitmap drops the shape as malformed.
    const std::string broken = text.substr(0, text.find("DIB(") + 4) + "IMAGE(0,\"ZLIB\"))))";
    // The text was cut right after the opening of DIB and goes on with an IMAGE that has no HEADER
    // before it.
    EXPECT_EQ(ReadOutcome([&] { ReadShapeText(broken, &document); }),
              plat::ArchiveException::kMalformed);
}

TEST(BitmapShapeFile, WritingAPendingRotationWritesTheTurnedImageOnce) {
    const CObjectPtr<CBitmapShape> shape = PlacedShape(QuarterDib(), {0, 0}, 20, 10);
    // A quarter turn about the centre (10, 5) swaps the sides: the 20 x 10 rectangle becomes 10
    // wide and 20 high, so it spans 5 to 15 across and -5 to 15 up.
    shape->Rotate({10, 5}, std::numbers::pi / 2);
    const CFloatRect box = shape->GetBoundRect(nullptr);
    EXPECT_EQ(CFloatPoint(box.left, box.bottom), CFloatPoint(5, -5));
    EXPECT_EQ(CFloatPoint(box.right, box.top), CFloatPoint(15, 15));
    // The block is written before GetDib is called, so the writing itself has to deal with the
    // rotation. The comparison at the end shows that the turned pixels went into the text.
    const std::string text = WrittenBlock(*shape, nullptr);
    const CObjectPtr<CDib> turned = shape->GetDib();
    // Counter-clockwise: the red bottom-left pixel goes to the bottom right.
    EXPECT_EQ(turned->GetPixelValue(1, 0), ValueOf(kRed));
    EXPECT_EQ(turned->GetPixelValue(1, 1), ValueOf(kGreen));
    EXPECT_EQ(turned->GetPixelValue(0, 0), ValueOf(kBlue));
    // Asking again returns the same object, so the rotation is not applied a second time.
    EXPECT_EQ(shape->GetDib().Get(), turned.Get());
    const CObjectPtr<CCadShape> read = ReadShapeText(text, nullptr);
    EXPECT_EQ(Pixels(*static_cast<CBitmapShape&>(*read).GetDib()), Pixels(*turned));
}

TEST(BitmapShape, PendingTransformsCombineInTheOrderTheyCame) {
    // Six different values on an image that is not square make every pixel traceable: a wrong
    // order of turn and mirror gives another sequence.
    CObjectPtr<CDib> image(new CDib(3, 2, 8));
    image->CreateSection();
    for (int i = 0; i < 6; ++i)
        image->SetPixelValue(i % 3, i / 3, static_cast<std::uint32_t>(i + 1));
    // Every use works on a clone of its own, so no case can change the source image or the image
    // of another case.
    const auto copy = [&] { return CObjectPtr<CDib>(static_cast<CDib*>(image->Clone())); };
    const double quarter = std::numbers::pi / 2;
    struct Case {
        const char* name;
        // A plain function pointer accepts only lambdas without captures, which is why the
        // transforms spell out the angle and do not use quarter.
        void (*transform)(CBitmapShape&);
        CObjectPtr<CDib> expected;
    };
    // The expected images come from the CDib operations directly. Nested calls run from the inside
    // out, so the innermost is the transform that came first.
    const Case cases[] = {
        {"mirror, then turn",
         [](CBitmapShape& s) {
             s.Mirror({0, 0}, kMirrorX);
             s.Rotate({0, 0}, std::numbers::pi / 2);
         },
         CDib::RotateDib(CDib::MirrorLeftRight(copy()), quarter, 0)},
        {"turn, then mirror",
         [](CBitmapShape& s) {
             s.Rotate({0, 0}, std::numbers::pi / 2);
             s.Mirror({0, 0}, kMirrorY);
         },
         CDib::MirrorTopBottom(CDib::RotateDib(copy(), quarter, 0))},
        {"mirror both ways, then turn",
         [](CBitmapShape& s) {
             // Both flags in one call flip the image left to right and top to bottom.
             s.Mirror({0, 0}, kMirrorX | kMirrorY);
             s.Rotate({0, 0}, std::numbers::pi / 2);
         },
         CDib::RotateDib(CDib::MirrorTopBottom(CDib::MirrorLeftRight(copy())), quarter, 0)},
        {"mirror twice",
         [](CBitmapShape& s) {
             // Two flips in the same direction cancel in the pixels even though they are made
             // about different points.
             s.Mirror({0, 0}, kMirrorX);
             s.Mirror({5, 0}, kMirrorX);
         },
         copy()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CBitmapShape> shape = PlacedShape(copy(), {0, 0}, 3, 2);
        c.transform(*shape);
        EXPECT_EQ(Pixels(*shape->GetDib()), Pixels(*c.expected));
    }
}

TEST(BitmapShape, ScalingByANegativeFactorKeepsTheImageUnflipped) {
    const CObjectPtr<CBitmapShape> shape = PlacedShape(QuarterDib(), {10, 0}, 20, 10);
    const std::vector<std::uint32_t> before = Pixels(*shape->GetDib());
    // Scaling by -1 about the origin takes p0 from 10 to -10 and the width from 20 to -20. The
    // sign stays in the width, and the pixels are left as they are.
    shape->Scale({0, 0}, -1, 1);
    EXPECT_EQ(shape->GetData().p0, CFloatPoint(-10, 0));
    EXPECT_DOUBLE_EQ(shape->GetData().width, -20);
    // The bounds are put in order despite the negative width: from -10 the shape extends 20 to the
    // left, to -30.
    const CFloatRect box = shape->GetBoundRect(nullptr);
    EXPECT_EQ(CFloatPoint(box.left, box.right), CFloatPoint(-30, -10));
    EXPECT_EQ(Pixels(*shape->GetDib()), before);
    CFloatPoint centre;
    // Half the signed width is added to p0: -10 - 10 = -20.
    shape->GetCenter(centre);
    EXPECT_EQ(centre, CFloatPoint(-20, 5));
}

TEST(BitmapShape, SnapPointsHandlesAndHandleDrag) {
    const CObjectPtr<CBitmapShape> shape = PlacedShape(QuarterDib(), {0, 0}, 20, 10);
    struct Snap {
        CFloatPoint point;
        std::uint32_t kind;
    };
    // The order matters, as handles and snap points share their indices: corners clockwise from
    // the top left, then edge midpoints clockwise from the top, then the centre. The centre is a
    // snap point but has no handle, so handles end at index 7.
    const Snap expected[] = {
        {{0, 10}, kSnapEndPoint}, {{20, 10}, kSnapEndPoint}, {{20, 0}, kSnapEndPoint},
        {{0, 0}, kSnapEndPoint},  {{10, 10}, kSnapMidPoint}, {{20, 5}, kSnapMidPoint},
        {{10, 0}, kSnapMidPoint}, {{0, 5}, kSnapMidPoint},   {{10, 5}, kSnapCenter},
    };
    ASSERT_EQ(shape->GetSnapCount(nullptr), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        CFloatPoint point;
        EXPECT_EQ(shape->GetSnapPoint(nullptr, i, point), expected[i].kind);
        EXPECT_EQ(point, expected[i].point);
        CFloatPoint handle;
        EXPECT_EQ(shape->GetHandlePoint(nullptr, i, handle), i < 8 ? 1 : 0);
        if (i < 8)
            EXPECT_EQ(handle, expected[i].point);
    }
    CFloatPoint none;
    EXPECT_EQ(shape->GetSnapPoint(nullptr, 9, none), 0u);
    // The bottom-right handle dragged past the left edge: the top-right corner stays and the
    // handle under the pointer becomes the bottom-left one.
    int index = 2;
    // Handle 2 starts at (20, 0), and the corner opposite, (0, 10), stays in place. Dragging to
    // (-10, -10) gives a rectangle from -10 to 0 across and -10 to 10 up. The dragged corner is
    // now its bottom left, so index, passed by reference, changes to 3.
    shape->DragHandle(nullptr, index, {-10, -10}, AspectMode::Free);
    EXPECT_EQ(index, 3);
    const CFloatRect box = shape->GetBoundRect(nullptr);
    EXPECT_EQ(CFloatPoint(box.left, box.bottom), CFloatPoint(-10, -10));
    EXPECT_EQ(CFloatPoint(box.right, box.top), CFloatPoint(0, 10));
}

TEST(BitmapShape, SizeFollowsTheResolutionOrSeventyTwoDotsPerInch) {
    CDib dib(300, 150, 24);
    dib.CreateSection();
    std::vector<std::uint8_t> packed = dib.CopyToPacked();
    BITMAPINFOHEADER header{};
    // A packed DIB begins with its header. It is copied out, changed and copied back, which avoids
    // treating the byte vector as a struct.
    std::memcpy(&header, packed.data(), sizeof header);
    header.biXPelsPerMeter = header.biYPelsPerMeter = 11811;
    std::memcpy(packed.data(), &header, sizeof header);
    CBitmapShape shape;
    ASSERT_EQ(shape.SetFromPackedDib(packed), 1);
    // 300 pixels at 11811 per metre are 0.0254 m, or 25.4 mm. The tolerance is there because 11811
    // is 300 dots per inch rounded to a whole number.
    EXPECT_NEAR(shape.GetData().width, 25.4, 0.01);
    EXPECT_NEAR(shape.GetData().height, 12.7, 0.01);
    // Twenty bytes cannot hold the 40-byte header. The call fails and the image set before stays,
    // as the width of 300 shows.
    EXPECT_EQ(shape.SetFromPackedDib(std::span(packed).first(20)), 0);
    EXPECT_EQ(shape.GetDib()->GetWidth(), 300);

    QImage image(72, 36, QImage::Format_RGB32);
    image.fill(Qt::red);
    CBitmapShape pasted;
    // This path uses 72 dots per inch: 72 pixels make one inch, 25.4 mm, and 36 make half of that.
    ASSERT_EQ(pasted.SetFromImage(image), 1);
    EXPECT_EQ(pasted.GetData().p0, CFloatPoint(0, 0));
    EXPECT_DOUBLE_EQ(pasted.GetData().width, 25.4);
    EXPECT_DOUBLE_EQ(pasted.GetData().height, 12.7);
    EXPECT_EQ(pasted.GetDib()->GetPixelColor(71, 35), kRed);
}

TEST(BitmapShape, CloneAndDataBlockAreIndependentCopies) {
    const CObjectPtr<CBitmapShape> shape = PlacedShape(QuarterDib(), {1, 2}, 3, 4);
    // The clone is taken right after the turn, before GetDib is called, so the turn has to carry
    // over to the copy.
    shape->Rotate({0, 0}, std::numbers::pi / 2);
    const CObjectPtr<CBitmapShape> clone(static_cast<CBitmapShape*>(shape->Clone()));
    EXPECT_EQ(Pixels(*clone->GetDib()), Pixels(*shape->GetDib()));
    // Equal pixels but separate image objects: changing one shape's image cannot alter the
    // other's.
    EXPECT_NE(clone->GetDib().Get(), shape->GetDib().Get());
    ASSERT_EQ(shape->GetDataSize(), 40);
    const CObjectPtr<CCadObject> made(shape->CreateNew(shape->GetDataSize(), shape->GetDataPtr()));
    const auto& data = static_cast<CBitmapShape&>(*made).GetData();
    EXPECT_EQ(data.p0, shape->GetData().p0);
    EXPECT_DOUBLE_EQ(data.height, shape->GetData().height);
    double width = 0;
    EXPECT_EQ(shape->GetLineWidth(width), 0);
    EXPECT_EQ(GetObjectManager().CreateByName("BITMAP", 0, nullptr)->GetTypeId(), kTypeBitmap);
}

// GoogleTest builds this fixture anew for each test, so the canvas starts white every time.
class BitmapShapeDrawing : public ::testing::Test {
protected:
    // 10 pixels per mm, paper y = 10 at pixel row 0: the 4 x 4 mm shape at (1, 1) covers
    // pixels 10..49 across and 50..89 down.
    BitmapShapeDrawing() : m_proxy(10, 10), m_image(WhiteImage(60, 100)) {}

    TestProxy m_proxy;
    QImage m_image;
    // Two image pixels across 4 mm make each of them 20 screen pixels wide and high. The colours
    // therefore meet at column 30 and row 70.
    const CObjectPtr<CBitmapShape> m_shape = PlacedShape(QuarterDib(), {1, 1}, 4, 4);
};

TEST_F(BitmapShapeDrawing, EachImagePixelFillsItsQuarterAndNothingOutside) {
    {
        plat::Dc dc(m_image);
        EXPECT_EQ(m_shape->Draw(m_proxy, dc, DrawMode::Normal), 1);
    }
    // The image's bottom row is red and green, so on screen it fills rows 70 to 89. The probes sit
    // on the corners of the coloured squares and one pixel outside the shape.
    EXPECT_EQ(PixelAt(m_image, {10, 89}), kRed);
    EXPECT_EQ(PixelAt(m_image, {29, 70}), kRed);
    EXPECT_EQ(PixelAt(m_image, {30, 89}), kGreen);
    EXPECT_EQ(PixelAt(m_image, {10, 50}), kBlue);
    EXPECT_EQ(PixelAt(m_image, {49, 50}), kBlack);
    EXPECT_EQ(PixelAt(m_image, {50, 70}), kWhite);
    EXPECT_EQ(PixelAt(m_image, {20, 90}), kWhite);
    EXPECT_EQ(PixelAt(m_image, {9, 70}), kWhite);
}

TEST_F(BitmapShapeDrawing, APartlyVisibleImageKeepsItsPixelsInPlace) {
    {
        plat::Dc dc(m_image);
        // The right and bottom edges of the clip are exclusive: row 74 is painted and row 75 is
        // not. The colours still meet at column 30 and row 70, so the image is not squeezed into
        // the visible part.
        dc.IntersectClipRect({25, 0, 60, 75});
        EXPECT_EQ(m_shape->Draw(m_proxy, dc, DrawMode::Normal), 1);
    }
    EXPECT_EQ(PixelAt(m_image, {25, 74}), kRed);
    EXPECT_EQ(PixelAt(m_image, {30, 74}), kGreen);
    EXPECT_EQ(PixelAt(m_image, {29, 60}), kBlue);
    EXPECT_EQ(PixelAt(m_image, {30, 60}), kBlack);
    EXPECT_EQ(PixelAt(m_image, {24, 60}), kWhite);
    EXPECT_EQ(PixelAt(m_image, {30, 75}), kWhite);
}

TEST_F(BitmapShapeDrawing, HitOnTheWholeRectangleAndGreyedDrawsNoImage) {
    // The last argument is the tolerance in pixels. The shape's right edge is at 50, so with a
    // tolerance of 2 column 52 still hits and column 55 does not.
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 45, 55, 0), 1); // the black corner
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 30, 70, 2), 1);
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 55, 70, 2), 0);
    EXPECT_EQ(m_shape->HitTestPixel(m_proxy, 52, 70, 2), 1);
    {
        plat::Dc dc(m_image);
        // Something is drawn on the left edge in this mode, but the loop below finds no red in the
        // 40 x 40 pixels that the image would cover.
        EXPECT_EQ(m_shape->Draw(m_proxy, dc, DrawMode::Greyed), 1);
    }
    EXPECT_NE(PixelAt(m_image, {10, 70}), kWhite);
    EXPECT_NE(PixelAt(m_image, {10, 89}), kRed);
    int reds = 0;
    for (int y = 50; y < 90; ++y)
        for (int x = 10; x < 50; ++x)
            reds += PixelAt(m_image, {x, y}) == kRed;
    EXPECT_EQ(reds, 0);
}
