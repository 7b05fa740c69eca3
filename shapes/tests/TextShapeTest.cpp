/*
 * Exercises a CAD text shape end to end: its attributes, its font record, its block in the file,
 * its geometry, its pixels and its dialog. The tests build a shape with MakeText, change it
 * through setters or transforms, then compare it with the box that BoxOf measures, since real
 * glyph widths depend on the font. Drawing tests render into a white image through a proxy that
 * maps paper millimetres to pixels, and count or sample the ink. Stored text and display text are
 * separate, so a refresh command has to follow SetText before the new string shows. The display
 * background and the dialog's last entry outlive a single object.
 */
#include "shapes/TextShape.h"

#include "core/Arrays.h"
#include "core/DispColorManager.h"
#include "core/FaceColor.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "platform/InkedPixels.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/TextDialog.h"
#include "shapes/tests/TextTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-9;

// Sets the text, then sends the refresh command, because SetText leaves the display text as it
// was. Without that step the new shape would still have an empty display text. The point becomes
// the anchor: with the default bases of 0 and 0 it is the top-left corner of the box. The height
// is in millimetres.
CObjectPtr<CTextShape> MakeText(const char* text, const CFloatPoint& point, double fontHeight = 3) {
    CObjectPtr<CTextShape> shape(new CTextShape);
    shape->SetText(text);
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetTextPoint(point);
    shape->SetFontHeight(fontHeight);
    return shape;
}

// Measures without a document and drops the font that GetTextBox also fills in. The result
// describes the unturned text: origin is its lower-left corner and size runs along and across the
// line, so tests that turn the text swap or rotate these values themselves. A failed measurement
// is reported but does not stop the test.
TextBox BoxOf(const CTextShape& shape) {
    plat::LOGFONT font;
    TextBox box;
    EXPECT_TRUE(shape.GetTextBox(nullptr, font, box));
    return box;
}

// Reads one of the two base settings. Horizontal runs 0 left, 1 centre, 2 right; vertical runs 0
// top, 1 middle, 2 bottom. The start value -1 lies outside that range, so a getter that writes
// nothing cannot look like a base of 0.
int Base(const CTextShape& shape, bool horizontal) {
    int value = -1;
    if (horizontal)
        shape.GetHorzBase(value);
    else
        shape.GetVertBase(value);
    return value;
}

TEST(TextShapeBaseTest, ANewTextHasTheDefaultAttributes) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    double real = 0;
    int integer = -1;
    // Starts as a non-null marker so that the null expected below has to come from the getter. The
    // pointer is compared but not dereferenced.
    CFaceColor* face = reinterpret_cast<CFaceColor*>(1);
    EXPECT_TRUE(text->GetFontHeight(real));
    EXPECT_EQ(real, 3.0);
    EXPECT_TRUE(text->GetFontWidthScale(real));
    EXPECT_EQ(real, 1.0);
    EXPECT_TRUE(text->GetTextAngle(real));
    EXPECT_EQ(real, 0.0);
    EXPECT_TRUE(text->GetTextColor(integer));
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(text->GetTextStyle(integer));
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(text->GetFillMode(integer));
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(text->GetFaceColor(face));
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(text->GetDataSize(), 24);
    // The whole 24-byte data block of a new shape must be zero, so the comparison covers the full
    // length reported by GetDataSize.
    const char zeroes[24] = {};
    EXPECT_EQ(std::memcmp(text->GetDataPtr(), zeroes, sizeof zeroes), 0);
    EXPECT_EQ(text->GetTypeId(), kTypeText);
    EXPECT_STREQ(text->GetTypeName(), "TEXT");
}

TEST(TextShapeBaseTest, AWidthScaleAtOrBelowZeroBecomesOne) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    // The cut-off is not exactly zero: 0.00005 is positive and still turns into 1, while 0.5 is
    // kept. Factors too small to give a usable width are replaced along with zero and negative
    // ones.
    const struct {
        double value;
        double stored;
    } cases[] = {{0, 1}, {-2, 1}, {0.00005, 1}, {0.5, 0.5}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        text->SetFontWidthScale(c.value);
        double stored = 0;
        text->GetFontWidthScale(stored);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(TextShapeBaseTest, TheFontDescriptionFollowsTheAttributes) {
    const std::string gothic = plat::LoadStringCp932(kDefaultFaceString);
    // Angles become tenths of a degree, cut towards zero: 45.37 gives 453 and -10.05 gives -100.
    // Vertical writing puts "@" before the face name and takes off a quarter turn, so 453 - 900 =
    // -447. Empty or blank names fall back to the default face, and spaces around a name are
    // dropped.
    const struct {
        const char* name;
        int style;
        double angle;
        std::string face;
        int escapement;
        int weight;
        int italic;
        int underline;
    } cases[] = {
        {"", 0, 0, gothic, 0, 0, 0, 0},
        {"   ", 0, 0, gothic, 0, 0, 0, 0},
        {"  Arial ", 0, 45.37, "Arial", 453, 0, 0, 0},
        {"Arial", kTextStyleVertical, 45.37, "@Arial", -447, 0, 0, 0},
        {"", kTextStyleVertical, 0, "@" + gothic, -900, 0, 0, 0},
        {"Arial", 0, -10.05, "Arial", -100, 0, 0, 0},
        // Turned past the record's range, a vertical face's quarter turn comes a whole turn
        // back.
        {"Arial", kTextStyleVertical, -214748365, "@Arial", INT_MIN + 2700, 0, 0, 0},
        {"Arial", kTextStyleVertical, -1e308, "@Arial", INT_MIN + 2700, 0, 0, 0},
        {"Arial", kTextStyleVertical, 214748365, "@Arial", INT_MAX - 900, 0, 0, 0},
        {"Arial", kTextStyleBold | kTextStyleUnderline, 0, "Arial", 0, 700, 0, 1},
        {"Arial", kTextStyleItalic, 0, "Arial", 0, 0, 1, 0},
        // A name longer than the record is cut to 31 bytes.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 0, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectPtr<CTextShape> text(new CTextShape);
        text->SetFontName(c.name);
        text->SetTextStyle(c.style);
        text->SetTextAngle(c.angle);
        plat::LOGFONT font;
        EXPECT_EQ(text->GetLogFont(font), 1);
        EXPECT_EQ(std::string(font.lfFaceName), c.face);
        // Huge angles are limited to the int range before the quarter turn comes off. -214748365
        // degrees would be -2147483650 tenths, so INT_MIN is used; subtracting 900 from that would
        // overflow, hence -900 + 3600 = 2700 is added instead. At the upper end INT_MAX - 900 fits
        // without help.
        EXPECT_EQ(font.lfEscapement, c.escapement);
        // Orientation turns the single glyphs and escapement the line they stand on, so both must
        // match for letters to stay upright on a turned line.
        EXPECT_EQ(font.lfOrientation, c.escapement);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfUnderline, c.underline);
        EXPECT_EQ(font.lfCharSet, plat::DEFAULT_CHARSET);
        // The height stays 0 although the shape has a font height of 3, because no scale is passed
        // in that could turn millimetres into device units.
        EXPECT_EQ(font.lfHeight, 0);
    }
}

TEST(TextShapeBaseTest, TheDefaultFaceResolvesToAnInstalledJapaneseFont) {
    plat::LOGFONT font;
    plat::SetFaceName(font, plat::LoadStringCp932(kDefaultFaceString));
    // A positive lfHeight asks for the height of the whole character cell, which is why CellHeight
    // is expected to return the same 100.
    font.lfHeight = 100;
    const plat::FontInstance instance(font);
    // QFontInfo reports the font that was really matched, not the one requested, so this check
    // depends on IPAGothic being installed on the test machine.
    EXPECT_EQ(QFontInfo(instance.ReferenceFont()).family(), "IPAGothic");
    EXPECT_NEAR(instance.CellHeight(), 100, 1e-6);
    // A full-width character measures about one em, twice a half-width one.
    const double wide = instance.TextExtent(plat::ToQString("\x82\xa0")).width();
    const double narrow = instance.TextExtent("A").width();
    EXPECT_NEAR(wide, 2 * narrow, 1);
}

TEST(TextShapeBaseTest, TheDisplayTextChangesOnlyWhenRefreshed) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    // The return value is the length of the text, without a terminator.
    EXPECT_EQ(text->SetText("abc"), 3);
    EXPECT_EQ(text->DisplayText(), "");
    for (int code : {1000, 1006})
        EXPECT_EQ(text->DoCommand(nullptr, code, 0), 0);
    EXPECT_EQ(text->DisplayText(), "");
    // These codes copy the stored text to the display text. Clearing it first in each round makes
    // every code prove its own copy, since the return value is 0 for the codes that refresh and
    // for those that do not.
    for (int code : {1001, 1002, 1003, 1005}) {
        SCOPED_TRACE(code);
        text->SetDisplayText("");
        EXPECT_EQ(text->DoCommand(nullptr, code, 0), 0);
        EXPECT_EQ(text->DisplayText(), "abc");
    }
    std::string out;
    EXPECT_EQ(text->GetText(out), 3);
    EXPECT_EQ(out, "abc");
}

TEST(TextShapeBaseTest, TheDisplayTextQueryAnswersItsSizeAndNeverOverrunsTheBuffer) {
    const CObjectPtr<CTextShape> text(new CTextShape);
    // The size counts the terminating zero, so an empty text answers 1 and "hello" answers 6. A
    // null buffer just asks for that size.
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, nullptr, 0), 1);
    text->SetDisplayText("hello");
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, nullptr, 0), 6);
    char buffer[8];
    // The filler makes bytes that the query did not write recognisable afterwards.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "hello");
    std::memset(buffer, 'x', sizeof buffer);
    // Three bytes hold two characters and the terminator. The answer is still the full 6, which
    // lets a caller notice that the text was cut, and buffer[3] must keep its filler.
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_DISPLAY_TEXT, buffer, 3), 6);
    EXPECT_STREQ(buffer, "he");
    EXPECT_EQ(buffer[3], 'x');
}

TEST(TextShapeFileTest, BlocksDivideLengthsAndFontHeightByThePaperScaleAndReadBackEqual) {
    const CObjectPtr<CTextShape> text = MakeText("AB", {10, 20}, 4);
    text->SetFontName("Arial");
    text->SetTextAngle(30);
    text->SetTextColor(255);
    text->SetHorzBase(1);
    text->SetFontWidthScale(0.5);
    // Lengths are divided by the factor on writing: at 1:2 the point (10,20) becomes 10 / 0.5 = 20
    // and 20 / 0.5 = 40, and the height 4 becomes 8. Width scale, colour, angle and style are not
    // lengths and stay the same. TS(8192) is horizontal base 1 in its place within the style,
    // 0x2000.
    const struct {
        const char* scale;
        double factor;
        const char* expected;
    } cases[] = {
        {"1:1", 1,
         "TEXT(PARAM(P0(10,20))ATTR(LC(0)FONTNAME(\"Arial\")FONTHEIGHT(4)FONTWIDTHSCALE(0.5)"
         "TC(255)TA(30)TS(8192))TEXT(SRC(\"AB\"))\n)\n"},
        {"1:2", 0.5,
         "TEXT(PARAM(P0(20,40))ATTR(LC(0)FONTNAME(\"Arial\")FONTHEIGHT(8)FONTWIDTHSCALE(0.5)"
         "TC(255)TA(30)TS(8192))TEXT(SRC(\"AB\"))\n)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CScaleTestDocument document(c.factor);
        EXPECT_EQ(WrittenTextBlock(*text, &document), c.expected);
        // Reading needs a document of the same scale, because the block itself does not record
        // one: FONTHEIGHT(8) means 4 mm at 1:2 but 8 mm at 1:1.
        const CObjectPtr<CCadShape> read = ReadTextBlock(c.expected, &document);
        ASSERT_TRUE(read);
        // The type is asserted before the cast below, which relies on it.
        ASSERT_EQ(read->GetTypeId(), kTypeText);
        const auto& copy = static_cast<const CTextShape&>(*read);
        ExpectPoint(copy.GetTextPoint(), {10, 20});
        double height = 0;
        copy.GetFontHeight(height);
        EXPECT_NEAR(height, 4, kTolerance);
        EXPECT_EQ(WrittenTextBlock(*read, &document), c.expected);
    }
}

TEST(TextShapeFileTest, TheBaseKeySetsBothBasePoints) {
    CScaleTestDocument document;
    const CObjectPtr<CCadShape> read =
        ReadTextBlock("TEXT(PARAM(P0(1,2)TB(6))TEXT(SRC(\"x\")))", &document);
    ASSERT_TRUE(read);
    const auto& text = static_cast<const CTextShape&>(*read);
    // One number carries both bases: 6 stands for horizontal 2 and vertical 1. It is not the
    // dialog's button index, which is 5 for the same pair.
    EXPECT_EQ(Base(text, true), 2);
    EXPECT_EQ(Base(text, false), 1);
}

TEST(TextShapeFileTest, TheLegacyVerticalBitBecomesVerticalWriting) {
    CScaleTestDocument document;
    // 0x80 with horizontal base 1 (0x2000): only the bits change.
    CObjectPtr<CCadShape> read =
        ReadTextBlock("TEXT(PARAM(P0(5,5))ATTR(TS(8320))TEXT(SRC(\"AB\")))", &document);
    ASSERT_TRUE(read);
    int style = 0;
    read->GetTextStyle(style);
    // 8320 is 8192 + 128, so the horizontal base must survive while the old vertical bit is
    // exchanged for the current flag.
    EXPECT_EQ(style, kTextStyleVertical | (1 << kTextStyleHorzBaseShift));
    ExpectPoint(static_cast<CTextShape&>(*read).GetTextPoint(), {5, 5});
    // Reading a block fills the display text as well; no refresh command is sent here.
    EXPECT_EQ(static_cast<CTextShape&>(*read).DisplayText(), "AB");

    // Base left: the point moves across the text by the box's height, along the angle.
    read = ReadTextBlock("TEXT(PARAM(P0(5,5))ATTR(TS(128)TA(90))TEXT(SRC(\"AB\")))", &document);
    ASSERT_TRUE(read);
    const auto& text = static_cast<const CTextShape&>(*read);
    read->GetTextStyle(style);
    EXPECT_EQ(style, kTextStyleVertical);
    // At 90 degrees the direction of the text is straight up, so the whole shift lands in y and x
    // keeps its 5. The box is measured from the converted, vertical text.
    ExpectPoint(text.GetTextPoint(), {5, 5 + BoxOf(text).size.y});
}

TEST(TextShapeTest, TheBoxLiesAboutTheAnchorAsTheBasePointSays) {
    const CObjectPtr<CTextShape> text = MakeText("ABC", {10, 10});
    const TextBox box = BoxOf(*text);
    // Three half-width characters of a 3 mm font: half an em each, the em being a little
    // less than the cell.
    EXPECT_GT(box.size.x, 3.6);
    EXPECT_LT(box.size.x, 4.6);
    EXPECT_NEAR(box.size.y, 3, 0.05);
    // The origin is the lower-left corner and paper y grows upwards. With a box about 3 mm high, a
    // top-left anchor at (10, 10) puts the origin near (10, 7), a centred one near y 8.5, and a
    // bottom-right one at y 10 with x moved left by the full width.
    const struct {
        int h;
        int v;
        CFloatPoint origin;
    } cases[] = {
        {0, 0, {10, 10 - box.size.y}},
        {1, 1, {10 - box.size.x / 2, 10 - box.size.y / 2}},
        {2, 2, {10 - box.size.x, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        text->SetHorzBase(c.h);
        text->SetVertBase(c.v);
        ExpectPoint(BoxOf(*text).origin, c.origin);
    }
    // The box scales with the font height and the width scale.
    text->SetFontHeight(6);
    EXPECT_NEAR(BoxOf(*text).size.x, 2 * box.size.x, 0.05);
    // The doubled height and the halved width scale cancel out, 2 * 0.5 = 1, so the width returns
    // to the first measurement.
    text->SetFontWidthScale(0.5);
    EXPECT_NEAR(BoxOf(*text).size.x, box.size.x, 0.1);
}

TEST(TextShapeTest, SnapPointsAndHandlesTurnWithTheText) {
    const CObjectPtr<CTextShape> text = MakeText("ABC", {10, 10});
    text->SetTextAngle(90);
    const TextBox box = BoxOf(*text);
    CFloatPoint point;
    // Turned a quarter: the top-left corner (the anchor) stays, the box extends up and right.
    EXPECT_EQ(text->GetSnapPoint(nullptr, 0, point), kSnapEndPoint);
    ExpectPoint(point, {10, 10});
    // Snap points form a grid of three by three, with 0 and 8 at opposite corners and 4 in the
    // centre. Unturned, point 8 lies at (+width, -height) from the anchor; a quarter turn maps (x,
    // y) to (-y, x), which gives (+height, +width).
    EXPECT_EQ(text->GetSnapPoint(nullptr, 8, point), kSnapEndPoint);
    ExpectPoint(point, {10 + box.size.y, 10 + box.size.x});
    EXPECT_EQ(text->GetSnapPoint(nullptr, 4, point), kSnapCenter);
    ExpectPoint(point, {10 + box.size.y / 2, 10 + box.size.x / 2});
    EXPECT_EQ(text->GetSnapPoint(nullptr, 1, point), kSnapMidPoint);
    // Index 9 is one past the last point and answers 0, meaning no snap.
    EXPECT_EQ(text->GetSnapPoint(nullptr, 9, point), 0u);
    EXPECT_EQ(text->GetSnapCount(nullptr), 9);

    EXPECT_EQ(text->GetHandleCount(), 4);
    // Handles go round the corners, while snap points count through the grid, so handles 2 and 3
    // map to points 8 and 6.
    const int snapOfHandle[] = {0, 2, 8, 6};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CFloatPoint handle;
        EXPECT_EQ(text->GetHandlePoint(nullptr, i, handle), 1);
        text->GetSnapPoint(nullptr, snapOfHandle[i], point);
        ExpectPoint(handle, point);
    }
    EXPECT_EQ(text->GetHandlePoint(nullptr, 4, point), 0);
    // The quarter turn swaps the sides: the bounds are as wide as the box is high. Top is the
    // larger y on paper.
    const CFloatRect bounds = text->CalcBoundRect(nullptr);
    EXPECT_NEAR(bounds.right - bounds.left, box.size.y, 1e-6);
    EXPECT_NEAR(bounds.top - bounds.bottom, box.size.x, 1e-6);

    // Dragging a corner moves the whole text onto the pointer; no fifth handle.
    CFloatPoint corner;
    text->GetHandlePoint(nullptr, 2, corner);
    int index = 2;
    // Moving the corner by (1, 2) has to move the anchor by the same amount, from (10, 10) to (11,
    // 12). The text is neither resized nor turned.
    text->DragHandle(nullptr, index, corner + CFloatPoint(1, 2), AspectMode::Free);
    ExpectPoint(text->GetTextPoint(), {11, 12});
    index = 4;
    text->DragHandle(nullptr, index, {50, 50}, AspectMode::Free);
    ExpectPoint(text->GetTextPoint(), {11, 12});
}

TEST(TextShapeTest, TransformsMoveThePointAndFlipTheBaseButNeverTheGlyphs) {
    // The centre of scaling is the anchor, so the point itself stays put. The height takes the
    // size of the y factor and the width scale takes |x| / |y|: (1, 2) gives height 6 and width
    // scale 0.5. A negative factor changes base 0 to 2 on its axis, so the text covers the
    // mirrored area while its letters stay readable.
    const struct {
        const char* what;
        CFloatPoint s;
        CFloatPoint point;
        int h;
        int v;
        double widthScale;
        double height;
    } cases[] = {
        {"mirror by scale", {-1, 1}, {10, 10}, 2, 0, 1, 3},
        {"wide", {2, 1}, {10, 10}, 0, 0, 2, 3},
        {"tall", {1, 2}, {10, 10}, 0, 0, 0.5, 6},
        {"both negative", {-2, -2}, {10, 10}, 2, 2, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CTextShape> text = MakeText("A", {10, 10});
        text->Scale({10, 10}, c.s.x, c.s.y);
        ExpectPoint(text->GetTextPoint(), c.point);
        EXPECT_EQ(Base(*text, true), c.h);
        EXPECT_EQ(Base(*text, false), c.v);
        double real = 0;
        text->GetFontWidthScale(real);
        EXPECT_NEAR(real, c.widthScale, kTolerance);
        text->GetFontHeight(real);
        EXPECT_NEAR(real, c.height, kTolerance);
    }
    const CObjectPtr<CTextShape> text = MakeText("A", {10, 10});
    // A zero factor leaves the shape alone; applied literally, it would have pulled the point to
    // (0, 10).
    text->Scale({0, 0}, 0, 1);
    ExpectPoint(text->GetTextPoint(), {10, 10});

    text->SetHorzBase(1);
    // A centred base is its own mirror image and stays 1, while the top base 0 becomes bottom 2.
    text->Mirror({0, 0}, kMirrorX | kMirrorY);
    ExpectPoint(text->GetTextPoint(), {-10, -10});
    EXPECT_EQ(Base(*text, true), 1);
    EXPECT_EQ(Base(*text, false), 2);

    text->SetTextAngle(350);
    // Rotate takes radians, unlike the text angle in degrees. The point (-10, -10) turns to (10,
    // -10), and 350 + 90 = 440 comes back into one turn as 80.
    text->Rotate({0, 0}, kPi / 2);
    ExpectPoint(text->GetTextPoint(), {10, -10});
    double angle = 0;
    text->GetTextAngle(angle);
    EXPECT_NEAR(angle, 80, kTolerance);
    text->Move({1, 1});
    ExpectPoint(text->GetTextPoint(), {11, -9});
}

TEST(TextShapeTest, ExplodeGivesTheFramePiecesThenTheText) {
    const CObjectPtr<CTextShape> text = MakeText("AB", {0, 0});
    CShapeArray target;
    EXPECT_EQ(text->Explode(nullptr, target, 0), 1);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(ShapeAt(target, 0)->GetTypeId(), kTypeText);

    text->SetTextFrame(1);
    CShapeArray framed;
    // The result counts the pieces added: four frame lines, then the text at index 4.
    EXPECT_EQ(text->Explode(nullptr, framed, 0), 5);
    ASSERT_EQ(framed.GetCount(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ShapeAt(framed, i)->GetTypeId(), kTypeLine);
    const auto* clone = static_cast<const CTextShape*>(ShapeAt(framed, 4));
    EXPECT_EQ(clone->DisplayText(), "AB");
}

// Drawing at 10 pixels per mm; paper y = 20 mm on pixel row 0.
class TextShapeDrawingTest : public ::testing::Test {
protected:
    // The image covers 20 mm of paper from top to bottom, with y turned over: paper y 15 falls on
    // pixel row (20 - 15) * 10 = 50.
    TextShapeDrawingTest() : m_image(WhiteImage(200, 200)), m_proxy(10, 20) {}

    void Draw(const CCadShape& shape) {
        // The device context ends with this call, before a test reads the image or replaces it.
        plat::Dc dc(m_image);
        shape.Draw(m_proxy, dc, DrawMode::Normal);
    }
    int Ink(const CFloatRect& paper) const { return InkInside(m_image, m_proxy, paper); }

    QImage m_image;
    TestProxy m_proxy;
};

TEST_F(TextShapeDrawingTest, TextLandsInsideItsTurnedBox) {
    // "HHH" of 5 mm at (5, 5), turned a quarter counter-clockwise: the box runs upwards from
    // the anchor, its height lying to the right of it.
    const CObjectPtr<CTextShape> text = MakeText("HHH", {5, 5}, 5);
    text->SetTextColor(0x0000FF);
    text->SetTextAngle(90);
    Draw(*text);
    const TextBox box = BoxOf(*text);
    // The sides are swapped for the quarter turn: the text's length goes up from y 5 and its
    // height goes right from x 5.
    const CFloatRect turned(5, 5 + box.size.x, 5 + box.size.y, 5);
    const int inside = Ink(turned);
    EXPECT_GT(inside, 100);
    // Equal counts mean that no ink fell outside the turned box.
    EXPECT_EQ(InkTotal(m_image), inside);
    // The ink runs up the page: three letters high, one letter wide.
    const QRect ink = InkBounds(m_image);
    EXPECT_GT(ink.height(), 3 * ink.width() / 2);

    // Unturned, the same text lies to the right of the anchor, below it.
    m_image = WhiteImage(200, 200);
    text->SetTextAngle(0);
    Draw(*text);
    // The box was measured while the text was turned, but its size does not depend on the angle,
    // so it still fits here.
    EXPECT_EQ(Ink(CFloatRect(5, 5, 5 + box.size.x, 5 - box.size.y)), InkTotal(m_image));
    EXPECT_GT(InkTotal(m_image), 100);
}

TEST_F(TextShapeDrawingTest, FrameAndFillFollowTheStyleAndTheFaceColour) {
    const CObjectPtr<CTextShape> text = MakeText("A", {5, 15}, 5);
    text->SetTextColor(0x01000000);
    // The temporary holder ends with this statement, so the shape has to keep the colour on its
    // own until Draw.
    text->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(0x00FF00))).Get());
    Draw(*text);
    const TextBox box = BoxOf(*text);
    const CFloatPoint centre = box.origin + box.size * 0.5;
    EXPECT_EQ(PixelAt(m_image, m_proxy.PaperToLP(centre)), plat::RGB(0, 255, 0));

    m_image = WhiteImage(200, 200);
    text->SetFaceColor(nullptr);
    text->SetTextFrame(1);
    // Colours keep red in the lowest byte, so 0x0000FF is the pure red expected on the frame's
    // left edge. With the face colour gone, the centre must stay white.
    text->SetLineColor(0x0000FF);
    Draw(*text);
    EXPECT_EQ(PixelAt(m_image, m_proxy.PaperToLP({box.origin.x, centre.y})), plat::RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(m_image, m_proxy.PaperToLP(centre)), kWhite);
}

TEST_F(TextShapeDrawingTest, UnderlineAndStrikeOutReachTheGlyphs) {
    // "nn" has no ink below its baseline nor in its upper cell but for those lines.
    const CObjectPtr<CTextShape> text = MakeText("nn", {5, 15}, 8);
    const TextBox box = BoxOf(*text);
    // For a box about 8 mm high with its top at y 15, this is the lowest 0.8 mm, from y 7 to 7.8.
    // The middle band runs from about y 10.2 to 12.2.
    const CFloatRect descent(box.origin.x, box.origin.y + 0.1 * box.size.y,
                             box.origin.x + box.size.x, box.origin.y);
    const CFloatRect middle(box.origin.x, box.origin.y + 0.65 * box.size.y,
                            box.origin.x + box.size.x, box.origin.y + 0.4 * box.size.y);
    Draw(*text);
    // The letters themselves may ink this band, so strike-out is judged by the increase over this
    // count, whereas the descent can be compared with zero.
    const int plainMiddle = Ink(middle);
    EXPECT_EQ(Ink(descent), 0);
    m_image = WhiteImage(200, 200);
    text->SetUnderline(1);
    Draw(*text);
    EXPECT_GT(Ink(descent), 0);
    m_image = WhiteImage(200, 200);
    text->SetUnderline(0);
    text->SetStrikeOut(1);
    Draw(*text);
    EXPECT_GT(Ink(middle), plainMiddle);
}

TEST_F(TextShapeDrawingTest, ATextTooSmallForTheDeviceDrawsNothing) {
    const CObjectPtr<CTextShape> text = MakeText("A", {5, 15}, 5);
    text->SetTextFrame(1);
    text->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(0x00FF00))).Get());
    // At 0.01 pixels per millimetre a 5 mm text is 0.05 pixels high. The frame and the face fill
    // must disappear with the glyphs.
    TestProxy tiny(0.01, 20);
    plat::Dc dc(m_image);
    text->DrawShape(tiny, dc);
    EXPECT_EQ(InkTotal(m_image), 0);
}

TEST_F(TextShapeDrawingTest, HitsFallOnTheGlyphsOrOnTheWholeBoxWithAFaceColour) {
    const CObjectPtr<CTextShape> text = MakeText("I", {5, 15}, 10);
    const TextBox box = BoxOf(*text);
    const QPoint centre = m_proxy.PaperToLP(box.origin + box.size * 0.5);
    // A point 0.2 mm, or 2 pixels, in from the lower-left corner: inside the box but away from the
    // stem of the "I", so it becomes a hit once the face colour is set.
    const QPoint corner = m_proxy.PaperToLP(box.origin + CFloatPoint(0.2, 0.2));
    const QPoint far = m_proxy.PaperToLP({18, 2});
    EXPECT_EQ(text->HitTestPixel(m_proxy, centre.x(), centre.y(), 2), 1);
    EXPECT_EQ(text->HitTestPixel(m_proxy, corner.x(), corner.y(), 1), 0);
    EXPECT_EQ(text->HitTestPixel(m_proxy, far.x(), far.y(), 2), 0);
    text->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(0x00FF00))).Get());
    EXPECT_EQ(text->HitTestPixel(m_proxy, corner.x(), corner.y(), 1), 1);
}

// Small texts are drawn with smooth edges: their thin strokes are grey, often without one
// pixel of full ink. Every pixel a text inks is a hit, in its own colour or in the
// display's black background colours; a pixel next to none is not.
TEST_F(TextShapeDrawingTest, EveryPixelASmallTextInksIsAHit) {
    const struct Case {
        const char* name;
        std::string text; // CP932
        double height;    // mm
        double pixelsPerMm;
        bool blackBackground;
    } cases[] = {
        {"5 mm", "Plan", 5, 1.3, false},
        {"3.5 mm", "Wall 1", 3.5, 1.3, false},
        {"2.5 mm Japanese", plat::Utf8ToCp932("居間 LDK"), 2.5, 1.3, false},
        {"2.5 mm Japanese at 100 %", plat::Utf8ToCp932("居間 LDK"), 2.5, 3.78, false},
        {"2.5 mm on black", "Door", 2.5, 2, true},
    };
    // The background setting is shared by the whole program, so it is saved here and put back
    // after the loop; otherwise later tests would draw in the last case's mode.
    const bool wasBlack = CDispColorManager::IsBlackBackground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDispColorManager::SetBlackBackground(c.blackBackground);
        const QRgb background = c.blackBackground ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        const CObjectPtr<CTextShape> text = MakeText(c.text.c_str(), {10, 30}, c.height);
        text->SetTextColor(0x0000C0);
        TestProxy proxy(c.pixelsPerMm, 40);
        QImage shown(200, 80, QImage::Format_RGB32);
        shown.fill(background);
        {
            plat::Dc dc(shown);
            text->Draw(proxy, dc, DrawMode::Normal);
        }
        // How far a pixel lies from the background, by its most changed channel.
        const auto distance = [background](QRgb pixel) {
            return std::max({std::abs(qRed(pixel) - qRed(background)),
                             std::abs(qGreen(pixel) - qGreen(background)),
                             std::abs(qBlue(pixel) - qBlue(background))});
        };
        // The full colour has red 0xC0 = 192. Its distance is 255 on white, from green and blue,
        // and 192 on black, from red.
        const int fullInk = distance(qRgb(0xC0, 0, 0));
        int inked = 0;
        int faint = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                if (!plat::IsInkedPixel(pixel, background))
                    continue;
                ++inked;
                // Counts pixels under half of full ink. At least one is required, so the case
                // really covers smooth edges and not just solid strokes.
                faint += distance(pixel) < fullInk / 2;
                EXPECT_EQ(text->HitTestPixel(proxy, x, y, 1), 1) << x << ", " << y;
            }
        }
        EXPECT_GT(inked, 10);
        EXPECT_GT(faint, 0);
        // This lies 10 mm above the top of the text, at least 13 pixels at the smallest scale used
        // here.
        const QPoint away = proxy.PaperToLP({10, 40});
        EXPECT_EQ(text->HitTestPixel(proxy, away.x(), away.y(), 4), 0);
    }
    CDispColorManager::SetBlackBackground(wasBlack);
}

TEST_F(TextShapeDrawingTest, XorFeedbackTakesItselfAway) {
    const CObjectPtr<CTextShape> text = MakeText("AB", {5, 15}, 5);
    text->SetTextAngle(30);
    // White under XOR inverts a pixel, so a second draw restores the image if it touches the same
    // pixels in the same way. The helper uses its own image and takes just the proxy from the
    // fixture.
    ExpectXorTakesItselfAway(*text, m_proxy);
}

TEST_F(TextShapeDrawingTest, GreyedTextIsGrey) {
    const CObjectPtr<CTextShape> text = MakeText("HH", {5, 15}, 8);
    text->SetTextColor(0x0000FF);
    {
        plat::Dc dc(m_image);
        EXPECT_EQ(text->Draw(m_proxy, dc, DrawMode::Greyed), 1);
    }
    // Each pixel is white, the grey, or on the glyphs' smooth edges a blend of the two.
    const plat::COLORREF grey = CDispColorManager::GetGrayColor();
    const auto channels = [](plat::COLORREF colour) {
        return std::array<int, 3>{plat::GetRValue(colour), plat::GetGValue(colour),
                                  plat::GetBValue(colour)};
    };
    int greyPixels = 0;
    for (int y = 0; y < m_image.height(); ++y)
        for (int x = 0; x < m_image.width(); ++x) {
            const plat::COLORREF pixel = PixelAt(m_image, {x, y});
            const std::array<int, 3> got = channels(pixel);
            const std::array<int, 3> ink = channels(grey);
            // How far towards the grey the pixel lies, by its red; the others must agree.
            const double share = (255.0 - got[0]) / std::max(1, 255 - ink[0]);
            // The lower limit of 1 in the share avoids dividing by zero for a grey whose red is
            // 255. A white pixel has share 0 and expects 255 in each channel. A leftover pure red
            // pixel also has share 0, but its green and blue are 0, so it fails.
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], 255 - share * (255 - ink[i]), 2) << x << "," << y;
            // Counting exact grey keeps an empty white image, which would satisfy the blend check,
            // from passing.
            greyPixels += pixel == grey;
        }
    EXPECT_GT(greyPixels, 50);
}

// Accepts the dialog with the angle typed; the text of a message it shows instead, if any.
QString AcceptWithAngle(QDialog& dialog, const QString& angle) {
    // Widgets are looked up by object name, which is the control's number: 1007 holds the angle
    // and 1008 the text.
    dialog.findChild<QLineEdit*>("1007")->setText(angle);
    return AcceptShowingMessage(dialog);
}

TEST(TextDialogTest, LoadsTheShapeAndWritesTheCheckedValuesBack) {
    const CObjectPtr<CTextShape> text = MakeText("old", {0, 0});
    text->SetHorzBase(2);
    text->SetVertBase(1);
    text->SetTextAngle(15);
    CTextDialog dialog(nullptr, text.Get());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("文字列入力"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1008")->text(), "old");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1007")->text(), "15");
    // Index 5 (vertical 1 * 3 + horizontal 2) is the sixth button, "右中".
    EXPECT_TRUE(dialog.findChild<QAbstractButton*>("1018")->isChecked());

    // Refused entries come first, because after a successful accept the dialog's result would stay
    // Accepted and hide a refusal.
    for (const char* outOfRange : {"361", "-361", "abc"}) {
        SCOPED_TRACE(outOfRange);
        EXPECT_FALSE(AcceptWithAngle(dialog, outOfRange).isEmpty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    dialog.findChild<QLineEdit*>("1008")->setText(QString::fromUtf8("新しい"));
    // Button numbers do not follow the base index: 1018 is index 5, but 1017 is index 7. That
    // splits into 7 = 2 * 3 + 1, so vertical 2 and horizontal 1.
    dialog.findChild<QAbstractButton*>("1017")->setChecked(true);
    dialog.findChild<QCheckBox*>("1010")->setChecked(true);
    EXPECT_TRUE(AcceptWithAngle(dialog, "-90").isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A static call: the values come from the last accepted entry, not from a particular dialog
    // object.
    CTextDialog::ApplyToShape(*text);
    std::string stored;
    text->GetText(stored);
    EXPECT_EQ(stored, plat::FromQString(QString::fromUtf8("新しい")));
    // Applying replaces the stored text alone; the display text waits for a refresh command.
    EXPECT_EQ(text->DisplayText(), "old");
    double angle = 0;
    text->GetTextAngle(angle);
    // The shape stores the angle within one turn, -90 + 360 = 270.
    EXPECT_EQ(angle, 270);
    // Index 7, "中下": horizontal centre, vertical bottom.
    EXPECT_EQ(Base(*text, true), 1);
    EXPECT_EQ(Base(*text, false), 2);
    int vertical = 0;
    text->GetVerticalWriting(vertical);
    EXPECT_EQ(vertical, 1);

    // A dialog without a shape shows the last entry.
    CTextDialog next(nullptr, nullptr);
    // The remembered entry is the angle as typed, -90, and not the 270 that the shape stored.
    EXPECT_EQ(next.findChild<QLineEdit*>("1007")->text(), "-90");
    EXPECT_TRUE(next.findChild<QAbstractButton*>("1017")->isChecked());
}

} // namespace
