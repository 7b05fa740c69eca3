/*
 * Checks a multi-line text shape from its stored values to its pixels: line breaking, placement,
 * file blocks, transforms, handles, exploding, fitting, drawing and its dialog. Most tests build
 * the shape with MakeMultiText, change a few settings and compare the result with figures worked
 * out by hand for a box at the paper origin. Where a width depends on the font, MeasuredWidth
 * supplies the expected value instead of a fixed number. The drawing tests render into an image
 * through a TestProxy and judge the result by where the ink lies, so they need a fresh white image
 * before each drawing they measure.
 */
#include "shapes/MultiTextShape.h"

#include "core/Arrays.h"
#include "core/FaceColor.h"
#include "core/ObjectManager.h"
#include "core/SnapPoint.h"
#include "core/tests/TestDocument.h"
#include "platform/Dc.h"
#include "platform/TextCodec.h"
#include "shapes/TextDialog.h"
#include "shapes/TextShape.h"
#include "shapes/tests/TextTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>
#include <string>
#include <vector>

namespace {

// For values that went through arithmetic; values merely set and read back are mostly compared
// exactly.
constexpr double kTolerance = 1e-9;
// Three full-width hiragana in CP932.
const std::string kWideA = "\x82\xa0";
// Like the other two, this is a lead byte and a trail byte, so substr(0, 1) cuts the character in
// half. The wrapping test relies on that.
const std::string kWideI = "\x82\xa2";
const std::string kWideU = "\x82\xa4";

// Builds an unwrapped shape with its text point at (0, 0). The refresh command runs right after
// SetText, so the display text is brought up to date before a test asks for the layout; no
// document is needed for it.
CObjectPtr<CMultiTextShape> MakeMultiText(const std::string& text, double width, double height,
                                          double fontHeight = 5) {
    CObjectPtr<CMultiTextShape> shape(new CMultiTextShape);
    shape->SetText(text.c_str());
    shape->DoCommand(nullptr, kCommandRefreshDisplayText, 0);
    shape->SetWidth(width);
    shape->SetHeight(height);
    shape->SetFontHeight(fontHeight);
    return shape;
}

// The width, in mm of a font fontHeight high, that a text measures with the measuring font.
double MeasuredWidth(const std::string& text, double fontHeight) {
    // A single-line text shape serves as the ruler. With no proxy passed, GetTextBox works without
    // a view, and only the width of the box it fills in is used.
    const CObjectPtr<CTextShape> single(new CTextShape);
    single->SetDisplayText(text.c_str());
    single->SetFontHeight(fontHeight);
    plat::LOGFONT font;
    TextBox box;
    single->GetTextBox(nullptr, font, box);
    return box.size.x;
}

// The defaults other tests lean on: text point at the origin, a 20 by 20 box and a style of 0.
TEST(MultiTextShapeTest, ANewMultiLineTextHasATwentyMillimetreBox) {
    const CObjectPtr<CMultiTextShape> text(new CMultiTextShape);
    ExpectPoint(text->GetTextPoint(), {0, 0});
    EXPECT_EQ(text->GetWidth(), 20.0);
    EXPECT_EQ(text->GetHeight(), 20.0);
    // Starts at a value the getter should not return, so a getter that leaves it untouched fails
    // the check.
    int style = -1;
    text->GetTextStyle(style);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(text->GetDataSize(), 40);
    EXPECT_EQ(text->GetTypeId(), kTypeMultiText);
    EXPECT_STREQ(text->GetTypeName(), "MULTITEXT");
    // The type name must also be known to the object manager, since that is how a shape is made
    // from a name alone.
    const CObjectPtr<CCadObject> made = GetObjectManager().CreateByName("MULTITEXT", 0, nullptr);
    EXPECT_EQ(made->GetTypeId(), kTypeMultiText);
}

// Lengths are divided by the scale factor on writing and multiplied by it on reading. At 1:2 the
// factor is 0.5, so the width 30 is written as 60, the point (1,2) as (2,4) and the font height 4
// as 8, and the copy read back has 30, (1,2) and 10 again.
TEST(MultiTextShapeFileTest, BlocksDivideBoxAndFontHeightByThePaperScaleAndReadBackEqual) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("first\nsecond", 30, 10, 4);
    text->SetTextPoint({1, 2});
    text->SetWrap(1);
    const struct {
        const char* scale;
        double factor;
        const char* param;
        const char* fontHeight;
    } cases[] = {
        {"1:1", 1, "PARAM(P0(1,2)WIDTH(30)HEIGHT(10))", "FONTHEIGHT(4)"},
        {"1:2", 0.5, "PARAM(P0(2,4)WIDTH(60)HEIGHT(20))", "FONTHEIGHT(8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CScaleTestDocument document(c.factor);
        const std::string written = WrittenTextBlock(*text, &document);
        // A search that may only start at position 0 is a test for the prefix.
        EXPECT_EQ(written.rfind("MULTITEXT(", 0), 0u);
        EXPECT_NE(written.find(c.param), std::string::npos) << written;
        EXPECT_NE(written.find(c.fontHeight), std::string::npos) << written;
        // A new shape has style 0 and wrap is the only style setting changed here. The value is
        // the same at both scales because it is not a length.
        EXPECT_NE(written.find("TS(4096)"), std::string::npos) << written;
        const CObjectPtr<CCadShape> read = ReadTextBlock(written, &document);
        // Both assertions must precede the static_cast: reading may give no shape, or one of
        // another type.
        ASSERT_TRUE(read);
        ASSERT_EQ(read->GetTypeId(), kTypeMultiText);
        const auto& copy = static_cast<const CMultiTextShape&>(*read);
        ExpectPoint(copy.GetTextPoint(), {1, 2});
        EXPECT_NEAR(copy.GetWidth(), 30, kTolerance);
        EXPECT_NEAR(copy.GetHeight(), 10, kTolerance);
        std::string readText;
        copy.GetText(readText);
        EXPECT_EQ(readText, "first\nsecond");
        // Writing the copy again must give the same characters, which also covers fields not
        // checked one by one above.
        EXPECT_EQ(WrittenTextBlock(*read, &document), written);
    }
}

// A line feed ends a line rather than separating two. So "A\n" is one line, a lone line feed is
// one empty line and empty text has no lines. Carriage returns are dropped, both before a line
// feed and at the end of the text.
TEST(MultiTextShapeTest, LinesAreThePiecesBetweenLineFeeds) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"A\n\nB", {"A", "", "B"}}, {"A\n", {"A"}}, {"", {}},
        {"A\r\nB\r", {"A", "B"}},   {"\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeMultiText(c.text, 40, 20)->LayoutLines(nullptr).lines, c.lines);
    }
}

// The box is 40 by 20 with its lower left corner at the origin, and lines are 5 mm apart. From the
// top, line i starts at y = 20 - 5i. In the middle, two lines take 10 of the 20 mm, leaving 5
// above, so they start at 15 and 10. Turned by 90 degrees, a point (x, y) goes to (-y, x), so (0,
// 20) becomes (-20, 0).
TEST(MultiTextShapeTest, AlignmentPlacesTheBlockOfLinesInTheBox) {
    using Points = std::vector<CFloatPoint>;
    const struct {
        const char* what;
        const char* text;
        // 0, 1 and 2 stand for left, centre and right; in va they stand for top, middle and
        // bottom.
        int ha;
        int va;
        bool vertical;
        double angle;
        // In placement order, which is not reading order for bottom-aligned rows or left-aligned
        // columns: those are laid from the edge inwards, last line first.
        std::vector<std::string> lines;
        Points positions;
        unsigned align;
    } cases[] = {
        {"top left",
         "A\nB\nC",
         0,
         0,
         false,
         0,
         {"A", "B", "C"},
         Points{{0, 20}, {0, 15}, {0, 10}},
         plat::TA_LEFT | plat::TA_TOP},
        // The third line is placed first, on the bottom edge.
        {"bottom",
         "A\nB\nC",
         0,
         2,
         false,
         0,
         {"C", "B", "A"},
         Points{{0, 0}, {0, 5}, {0, 10}},
         plat::TA_LEFT | plat::TA_BOTTOM},
        // Two 5 mm lines centred in 20 mm: the first line's top 5 mm below the box top.
        {"middle centre",
         "A\nB",
         1,
         1,
         false,
         0,
         {"A", "B"},
         Points{{20, 15}, {20, 10}},
         plat::TA_CENTER},
        {"right", "A", 2, 0, false, 0, {"A"}, Points{{40, 20}}, plat::TA_RIGHT},
        // Columns from the right edge, stepping left by the font height.
        {"vertical right",
         "A\nB\nC",
         2,
         0,
         true,
         0,
         {"A", "B", "C"},
         Points{{40, 20}, {35, 20}, {30, 20}},
         plat::TA_LEFT | plat::TA_TOP},
        {"vertical left",
         "A\nB",
         0,
         0,
         true,
         0,
         {"B", "A"},
         Points{{0, 20}, {5, 20}},
         plat::TA_LEFT | plat::TA_BOTTOM},
        {"turned", "A\nB", 0, 0, false, 90, {"A", "B"}, Points{{-20, 0}, {-15, 0}}, plat::TA_LEFT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CMultiTextShape> text = MakeMultiText(c.text, 40, 20);
        text->SetHorzAlign(c.ha);
        text->SetVertAlign(c.va);
        text->SetVerticalWriting(c.vertical ? 1 : 0);
        text->SetTextAngle(c.angle);
        const MultiTextLayout layout = text->LayoutLines(nullptr);
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.align, c.align);
        // Stops the test before the loop indexes a shorter list of positions.
        ASSERT_EQ(layout.positions.size(), c.positions.size());
        for (size_t i = 0; i < c.positions.size(); ++i)
            ExpectPoint(layout.positions[i], c.positions[i]);
    }
}

// Wrapping works on each piece between line feeds, so the empty line in the middle stays. Widths
// are the measured ones plus 0.05 mm, which keeps rounding from pushing out a character that just
// fits.
TEST(MultiTextShapeTest, WrappingBreaksAtWholeCharactersWithinTheBoxWidth) {
    const double fh = 5;
    const double wide = MeasuredWidth(kWideA, fh);
    const double narrow = MeasuredWidth("A", fh);
    // The first case depends on this: a line that holds one wide and one narrow character must be
    // too short for the two wide ones at the end of the text.
    ASSERT_GT(wide, narrow);
    const std::string text = "A" + kWideA + "B\n\n" + kWideI + kWideU;
    const struct {
        const char* what;
        double width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one wide and one narrow", wide + narrow + 0.05, {"A" + kWideA, "B", "", kWideI, kWideU}},
        // Not even the wide character fits: one byte per line, cutting it.
        {"less than a wide character",
         narrow + 0.05,
         {"A", kWideA.substr(0, 1), kWideA.substr(1), "B", "", kWideI.substr(0, 1),
          kWideI.substr(1), kWideU.substr(0, 1), kWideU.substr(1)}},
        {"limit of one unit", fh / kMeasureFontHeight, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CObjectPtr<CMultiTextShape> shape = MakeMultiText(text, c.width, 20, fh);
        shape->SetWrap(1);
        EXPECT_EQ(shape->LayoutLines(nullptr).lines, c.lines);
    }
    // Vertical writing wraps at the box's height instead.
    const CObjectPtr<CMultiTextShape> vertical = MakeMultiText(kWideI + kWideU, 1, wide + 0.05, fh);
    // The box is only 1 mm wide but one character high, so whole characters come out only if the
    // height is the limit.
    vertical->SetWrap(1);
    vertical->SetVerticalWriting(1);
    // Right alignment keeps the columns in reading order; left-aligned columns would be listed
    // last first.
    vertical->SetHorzAlign(2);
    EXPECT_EQ(vertical->LayoutLines(nullptr).lines, (std::vector<std::string>{kWideI, kWideU}));
}

// The steps build on each other, so each expected value starts from the one before. Scaling by 2
// and 3 takes the point (1,1) to (2,3) and the box to 40 by 30. The font height follows the y
// factor, 5 * 3 = 15, while the font width scale stays 0.5.
TEST(MultiTextShapeTest, TransformsKeepTheBoxSignsAndScaleTheFont) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("A", 20, 10);
    text->SetTextPoint({1, 1});
    text->SetFontWidthScale(0.5);
    text->Scale({0, 0}, 2, 3);
    ExpectPoint(text->GetTextPoint(), {2, 3});
    EXPECT_NEAR(text->GetWidth(), 40, kTolerance);
    EXPECT_NEAR(text->GetHeight(), 30, kTolerance);
    double real = 0;
    text->GetFontHeight(real);
    EXPECT_NEAR(real, 15, kTolerance);
    text->GetFontWidthScale(real);
    EXPECT_NEAR(real, 0.5, kTolerance);
    // A zero factor makes the whole call do nothing: the height is still 30 in the checks after
    // the mirroring, so the y factor of 2 was not applied either.
    text->Scale({0, 0}, 0, 2);
    EXPECT_NEAR(text->GetWidth(), 40, kTolerance);

    // Reflecting x turns 2 into -2 and makes the width negative, so the box runs from -42 to -2.
    // The text point is then on its right side, while the first line starts at the upper left,
    // (-42, 3 + 30).
    text->Mirror({0, 0}, kMirrorX);
    ExpectPoint(text->GetTextPoint(), {-2, 3});
    EXPECT_NEAR(text->GetWidth(), -40, kTolerance);
    EXPECT_NEAR(text->GetHeight(), 30, kTolerance);
    // The box stays where it was reflected to, and the lines still start at its left edge.
    EXPECT_EQ(text->LayoutLines(nullptr).align, plat::TA_LEFT);
    ExpectPoint(text->LayoutLines(nullptr).positions[0], {-42, 33});
    // Reflected about y = 10, the point's y becomes 20 - 3 = 17, and the negative height makes the
    // box hang down from it to -13.
    text->Mirror({0, 10}, kMirrorY);
    ExpectPoint(text->GetTextPoint(), {-2, 17});
    EXPECT_NEAR(text->GetHeight(), -30, kTolerance);

    text->SetTextAngle(10);
    // Rotate takes radians while the text angle is in degrees: half a turn adds 180 to 10 and
    // takes (-2, 17) to (2, -17).
    text->Rotate({0, 0}, std::numbers::pi);
    double angle = 0;
    text->GetTextAngle(angle);
    EXPECT_NEAR(angle, 190, kTolerance);
    ExpectPoint(text->GetTextPoint(), {2, -17});
}

// With a quarter turn about (5,5), an offset (x, y) in the box becomes (-y, x) on paper. The
// corner (20, 10) lands on (-5, 25) and the centre (10, 5) on (0, 15).
TEST(MultiTextShapeTest, SnapPointsHandlesAndBoundsComeFromTheTurnedBox) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("A", 20, 10);
    text->SetTextPoint({5, 5});
    text->SetTextAngle(90);
    const CFloatPoint corners[] = {{5, 5}, {5, 25}, {-5, 25}, {-5, 5}};
    CFloatPoint point;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text->GetSnapPoint(nullptr, i, point), kSnapEndPoint);
        ExpectPoint(point, corners[i]);
        EXPECT_EQ(text->GetHandlePoint(nullptr, i, point), 1);
        ExpectPoint(point, corners[i]);
    }
    EXPECT_EQ(text->GetSnapPoint(nullptr, 4, point), kSnapCenter);
    ExpectPoint(point, {0, 15});
    // Snap points end after the centre at index 4, whereas handles go on: 4 to 7 are the middles
    // of the edges, and 8 is the first index refused.
    EXPECT_EQ(text->GetSnapPoint(nullptr, 5, point), 0u);
    EXPECT_EQ(text->GetHandlePoint(nullptr, 5, point), 1);
    ExpectPoint(point, {0, 25});
    EXPECT_EQ(text->GetHandlePoint(nullptr, 8, point), 0);
    const CFloatRect bounds = text->CalcBoundRect(nullptr);
    EXPECT_NEAR(bounds.left, -5, 1e-9);
    EXPECT_NEAR(bounds.right, 5, 1e-9);
    EXPECT_NEAR(bounds.bottom, 5, 1e-9);
    EXPECT_NEAR(bounds.top, 25, 1e-9);
}

// Handles 0 to 3 are the corners, counted from the lower left and around by the right. 4 to 7 are
// the bottom, right, top and left edges, which follow only one coordinate of the target. Dragging
// corner 0 to (2,3) holds (20,10), leaving 18 by 7; dragging edge 4 to (7,2) ignores the 7 and
// leaves a height of 8.
TEST(MultiTextShapeTest, DraggingAHandleKeepsTheOppositeCornerOrEdge) {
    const struct {
        int index;
        CFloatPoint to;
        CFloatPoint p0;
        double width;
        double height;
    } cases[] = {
        {0, {2, 3}, {2, 3}, 18, 7},    {1, {25, -2}, {0, -2}, 25, 12},
        {2, {30, 15}, {0, 0}, 30, 15}, {3, {-5, 12}, {-5, 0}, 25, 12},
        {4, {7, 2}, {0, 2}, 20, 8},    {5, {26, 7}, {0, 0}, 26, 10},
        {6, {7, 14}, {0, 0}, 20, 14},  {7, {-4, 7}, {-4, 0}, 24, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const CObjectPtr<CMultiTextShape> text = MakeMultiText("A", 20, 10);
        int index = c.index;
        text->DragHandle(nullptr, index, c.to, AspectMode::Free);
        ExpectPoint(text->GetTextPoint(), c.p0);
        EXPECT_NEAR(text->GetWidth(), c.width, 1e-9);
        EXPECT_NEAR(text->GetHeight(), c.height, 1e-9);
    }
    // Turned a quarter: the drag is measured in the box's own frame.
    const CObjectPtr<CMultiTextShape> turned = MakeMultiText("A", 20, 10);
    turned->SetTextAngle(90);
    int index = 1;
    // In the box's frame the target (-2, 25) is (25, 2). The opposite corner (0, 10) holds, which
    // gives a width of 25 and a height of 10 - 2 = 8. The new text point (0, 2) of that frame is
    // (-2, 0) on paper.
    turned->DragHandle(nullptr, index, {-2, 25}, AspectMode::Free);
    EXPECT_NEAR(turned->GetWidth(), 25, 1e-9);
    EXPECT_NEAR(turned->GetHeight(), 8, 1e-9);
    ExpectPoint(turned->GetTextPoint(), {-2, 0});
    // An index beyond the last handle leaves the box as it was.
    index = 9;
    turned->DragHandle(nullptr, index, {50, 50}, AspectMode::Free);
    EXPECT_NEAR(turned->GetWidth(), 25, 1e-9);
}

// The return value is the number of shapes added. With the keep flag the text stays one multi-line
// shape; without it, each line becomes a single-line text.
TEST(MultiTextShapeTest, ExplodeGivesOneTextPerLineOrAClone) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("A\nBC", 20, 20);
    text->SetHorzAlign(1);
    text->SetVertAlign(2);
    CShapeArray kept;
    EXPECT_EQ(text->Explode(nullptr, kept, kExplodeKeepMultiTexts), 1);
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_EQ(ShapeAt(kept, 0)->GetTypeId(), kTypeMultiText);

    // Taken before exploding as the reference. Pieces follow the layout's order, so with bottom
    // alignment "BC" comes before "A".
    const MultiTextLayout layout = text->LayoutLines(nullptr);
    CShapeArray pieces;
    EXPECT_EQ(text->Explode(nullptr, pieces, 0), 2);
    ASSERT_EQ(pieces.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ShapeAt(pieces, i)->GetTypeId(), kTypeText);
        const auto* line = static_cast<const CTextShape*>(ShapeAt(pieces, i));
        EXPECT_EQ(line->DisplayText(), layout.lines[size_t(i)]);
        ExpectPoint(line->GetTextPoint(), layout.positions[size_t(i)]);
        int base = -1;
        // Each piece carries the block's alignment as its base, centre and bottom here, because
        // its position is the one the layout gave for that alignment.
        line->GetHorzBase(base);
        EXPECT_EQ(base, 1);
        line->GetVertBase(base);
        EXPECT_EQ(base, 2);
    }

    text->SetTextFrame(1);
    CShapeArray framed;
    // Four sides of the frame and two texts, the frame lines first.
    EXPECT_EQ(text->Explode(nullptr, framed, 0), 6);
    EXPECT_EQ(ShapeAt(framed, 0)->GetTypeId(), kTypeLine);
}

// The widest line sets the width and the number of lines times the font height sets the height,
// here 2 * 5 = 10.
TEST(MultiTextShapeTest, FittingSizesTheBoxToTheLinesUpToTheFirstEmptyOne) {
    const double fh = 5;
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("AB\nCDEF", 1, 1, fh);
    EXPECT_EQ(text->ParametersInfo(OBJPI_FIT_TEXT_BOX, nullptr, 0), 1);
    // Measured at another size, the width differs by the rounding of the average width.
    EXPECT_NEAR(text->GetWidth(), MeasuredWidth("CDEF", fh), 0.2);
    EXPECT_NEAR(text->GetHeight(), 2 * fh, 0.1);

    // Only "CDEF" counts, as the empty second line ends the measuring. The height is therefore one
    // line, not four.
    text->SetText("CDEF\n\nmore lines\nbelow");
    EXPECT_TRUE(text->FitTextBox());
    EXPECT_NEAR(text->GetHeight(), fh, 0.1);

    text->SetText("wide text");
    // Half-width glyphs need half the measured width, so fitting has to take the font width scale
    // into account.
    text->SetFontWidthScale(0.5);
    EXPECT_TRUE(text->FitTextBox());
    EXPECT_NEAR(text->GetWidth(), MeasuredWidth("wide text", fh) / 2, 0.2);

    // With no font height there is nothing to measure by: the call returns 0 and must leave the
    // old box alone.
    text->SetFontHeight(0);
    const double width = text->GetWidth();
    EXPECT_EQ(text->ParametersInfo(OBJPI_FIT_TEXT_BOX, nullptr, 0), 0);
    EXPECT_EQ(text->GetWidth(), width);
}

// The box is reported unturned, with its own origin and size, and the angle is given separately.
// Here the box origin and the text point are the same.
TEST(MultiTextShapeTest, TheLayoutQueryReportsTheBox) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("A", 30, 12);
    text->SetTextPoint({3, 4});
    text->SetTextAngle(45);
    text->SetVerticalWriting(1);
    TextLayoutParams params{};
    // The caller states the record's size before the call; it is checked before anything is filled
    // in.
    params.size = sizeof params;
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_TEXT_LAYOUT, &params, 0), 1);
    EXPECT_EQ(params.size, int(sizeof params));
    // The record is packed: its points are read by copy.
    const CFloatPoint box = params.boxOrigin;
    const CFloatPoint point = params.textPoint;
    const CFloatPoint size = params.boxSize;
    const double reported[] = {box.x, box.y, point.x, point.y, size.x, size.y, params.angle};
    const double expected[] = {3, 4, 3, 4, 30, 12, 45};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(reported[i], expected[i]) << i;
    EXPECT_EQ(params.vertical, 1);
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_TEXT_LAYOUT, nullptr, 0), 0);
    // A record 4 bytes too short is refused, as is a null pointer above.
    TextLayoutParams small{};
    small.size = sizeof small - 4;
    EXPECT_EQ(text->ParametersInfo(OBJPI_GET_TEXT_LAYOUT, &small, 0), 0);
}

// Drawing at 10 pixels per mm; paper y = 20 mm on pixel row 0.
class MultiTextDrawingTest : public ::testing::Test {
protected:
    // 200 pixels at 10 per mm show x from 0 to 20 and y from 20 at the top down to 0.
    MultiTextDrawingTest() : m_image(WhiteImage(200, 200)), m_proxy(10, 20) {}

    // The device context lives only for this call, so it is gone before a test reads the image.
    // Drawing adds to what is already there.
    void Draw(const CCadShape& shape) {
        plat::Dc dc(m_image);
        shape.Draw(m_proxy, dc, DrawMode::Normal);
    }

    QImage m_image;
    TestProxy m_proxy;
};

TEST_F(MultiTextDrawingTest, WrappedLinesAreClippedToTheBox) {
    // Six 4 mm lines in a box 10 mm high at the top of the image.
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("H\nH\nH\nH\nH\nH", 10, 10, 4);
    // Puts the box at x 2 to 12 and y 8 to 18.
    text->SetTextPoint({2, 8});
    Draw(*text);
    const CFloatRect box(2, 18, 12, 8);
    const int all = InkTotal(m_image);
    EXPECT_GT(InkInside(m_image, m_proxy, box), 50);
    // Without wrap nothing is clipped: six lines need 24 mm, so they run out below the box, down
    // to the image's edge.
    EXPECT_GT(all, InkInside(m_image, m_proxy, box));

    m_image = WhiteImage(200, 200);
    text->SetWrap(1);
    Draw(*text);
    // Guards the next check, which an empty image would pass too.
    EXPECT_GT(InkTotal(m_image), 50);
    EXPECT_EQ(InkTotal(m_image), InkInside(m_image, m_proxy, box));
}

TEST_F(MultiTextDrawingTest, VerticalColumnsRunDownFromTheRightEdge) {
    const CObjectPtr<CMultiTextShape> text =
        MakeMultiText(kWideA + kWideI + kWideU + "\n" + kWideA, 10, 15, 4);
    // The box covers x 2 to 12 and y 2 to 17, so columns 4 mm wide take x 8 to 12 and then 4 to 8.
    text->SetTextPoint({2, 2});
    text->SetVerticalWriting(1);
    text->SetHorzAlign(2);
    Draw(*text);
    // The first column lies against the right edge (x 8 .. 12), three characters long.
    const QRect first = InkBounds(m_image);
    const int rightColumn = InkInside(m_image, m_proxy, CFloatRect(8, 17, 12, 2));
    const int secondColumn = InkInside(m_image, m_proxy, CFloatRect(4, 17, 8, 2));
    // Three characters against one; the factor of 2 leaves room for their differing amounts of
    // ink.
    EXPECT_GT(rightColumn, 2 * secondColumn);
    EXPECT_GT(secondColumn, 20);
    // No ink may lie outside the two columns.
    EXPECT_EQ(rightColumn + secondColumn, InkTotal(m_image));
    EXPECT_GT(first.height(), first.width());
}

// Broken into its lines, a multi-line text draws where it drew, vertical columns too, at every
// alignment: each line is a text whose base point holds it where the block put it.
TEST_F(MultiTextDrawingTest, ExplodedLinesDrawWhereTheTextDrew) {
    for (const bool vertical : {false, true}) {
        for (int horz = 0; horz < 3; ++horz) {
            for (int vert = 0; vert < 3; ++vert) {
                SCOPED_TRACE(testing::Message()
                             << "vertical " << vertical << " align " << horz << vert);
                const CObjectPtr<CMultiTextShape> text =
                    MakeMultiText(kWideA + kWideI + kWideU + "\n" + kWideA + "\nH", 16, 15, 4);
                text->SetTextPoint({2, 2});
                text->SetVerticalWriting(vertical ? 1 : 0);
                text->SetHorzAlign(horz);
                text->SetVertAlign(vert);
                // The image still holds the pieces of the previous round, and both drawings have
                // to be measured on their own.
                m_image = WhiteImage(200, 200);
                Draw(*text);
                const QRect whole = InkBounds(m_image);
                CShapeArray pieces;
                ASSERT_EQ(text->Explode(nullptr, pieces, 0), 3);
                m_image = WhiteImage(200, 200);
                for (int i = 0; i < pieces.GetCount(); ++i)
                    Draw(*ShapeAt(pieces, i));
                const QRect lines = InkBounds(m_image);
                // One pixel is allowed on each side, since a piece's base point is rounded to
                // pixels on its own path.
                EXPECT_LE(std::abs(lines.left() - whole.left()), 1);
                EXPECT_LE(std::abs(lines.right() - whole.right()), 1);
                EXPECT_LE(std::abs(lines.top() - whole.top()), 1);
                EXPECT_LE(std::abs(lines.bottom() - whole.bottom()), 1);
            }
        }
    }
}

TEST_F(MultiTextDrawingTest, HitsFallOnGlyphsAndFrameNeverOnTheFill) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("H", 15, 15, 5);
    text->SetTextPoint({2, 2});
    text->SetFaceColor(CObjectPtr<CFaceColor>(new CFaceColor(uint32_t(0x00FF00))).Get());
    // This point is inside the box, which spans 2 to 17 both ways, but far from the single H in
    // the upper left.
    const QPoint empty = m_proxy.PaperToLP({12, 6});
    EXPECT_EQ(text->HitTestPixel(m_proxy, empty.x(), empty.y(), 2), 0);
    Draw(*text);
    // Shows that the missed point really was painted by the fill, so the miss is not due to a
    // wrong position.
    EXPECT_EQ(PixelAt(m_image, empty), plat::RGB(0, 255, 0));
    // The hit-test drawing has no fill, so the ink bounds are those of the glyph alone. The middle
    // of an H lies on its crossbar, which makes the centre a point with ink.
    const QPoint glyph = InkBounds([&] {
                             QImage only = WhiteImage(200, 200);
                             plat::Dc dc(only);
                             text->DrawForHitTest(m_proxy, dc);
                             return only;
                         }())
                             .center();
    EXPECT_EQ(text->HitTestPixel(m_proxy, glyph.x(), glyph.y(), 3), 1);
    text->SetTextFrame(1);
    // The right edge of the box, x = 2 + 15 = 17, well away from the glyph.
    const QPoint edge = m_proxy.PaperToLP({17, 6});
    EXPECT_EQ(text->HitTestPixel(m_proxy, edge.x(), edge.y(), 2), 1);
}

// XOR drawing is undone by repeating it, provided both passes touch the same pixels the same
// number of times. The 20 degree turn makes the glyphs cross the pixel grid at a slant.
TEST_F(MultiTextDrawingTest, XorFeedbackTakesItselfAway) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("AB\nCD", 12, 12, 4);
    text->SetTextPoint({2, 2});
    text->SetTextAngle(20);
    ExpectXorTakesItselfAway(*text, m_proxy);
}

// The controls are found by their numeric object names. 1008 holds the text, 1007 the angle, 1084
// the alignment, 1010 vertical writing and 1011 wrap.
TEST(MultiTextDialogTest, LoadsTheShapeAndWritesTheValuesBack) {
    const CObjectPtr<CMultiTextShape> text = MakeMultiText("one\ntwo", 20, 20);
    text->SetHorzAlign(2);
    text->SetVertAlign(1);
    text->SetTextAngle(30);
    CMultiTextDialog dialog(nullptr, text.Get());
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("1008")->toPlainText(), "one\ntwo");
    auto* alignment = dialog.findChild<QComboBox*>("1084");
    ASSERT_EQ(alignment->count(), 9);
    EXPECT_EQ(alignment->itemText(4), QString::fromUtf8("中央"));
    // The nine entries run row by row, so the index is 3 * vertical + horizontal: middle right is
    // 3 * 1 + 2 = 5. Setting entry 7 below gives vertical 2 and horizontal 1.
    EXPECT_EQ(alignment->currentIndex(), 5);
    // Wrap is off on the shape.
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("1011")->isChecked());

    dialog.findChild<QLineEdit*>("1007")->setText("x");
    // An angle that is not a number brings up a message and keeps the dialog from being accepted,
    // so it can be corrected and accepted again below.
    EXPECT_FALSE(AcceptShowingMessage(dialog).isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.findChild<QPlainTextEdit*>("1008")->setPlainText("a\r\nb");
    dialog.findChild<QLineEdit*>("1007")->setText("-30");
    alignment->setCurrentIndex(7);
    dialog.findChild<QCheckBox*>("1010")->setChecked(true);
    dialog.findChild<QCheckBox*>("1011")->setChecked(true);
    EXPECT_TRUE(AcceptShowingMessage(dialog).isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Called on the class, not on the dialog object, so it works from what the accepted dialog
    // left behind. Accepting has to come first.
    CMultiTextDialog::ApplyToShape(*text);
    std::string stored;
    text->GetText(stored);
    // The carriage return typed into the box does not reach the shape; lines are stored with a
    // bare line feed.
    EXPECT_EQ(stored, "a\nb");
    double angle = 0;
    text->GetTextAngle(angle);
    // Negative angles are brought into the full circle: -30 + 360 = 330.
    EXPECT_EQ(angle, 330);
    int value = -1;
    text->GetHorzAlign(value);
    EXPECT_EQ(value, 1);
    text->GetVertAlign(value);
    EXPECT_EQ(value, 2);
    text->GetVerticalWriting(value);
    EXPECT_EQ(value, 1);
    text->GetWrap(value);
    EXPECT_EQ(value, 1);
}

} // namespace
