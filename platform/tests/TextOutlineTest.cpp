// Small texts keep every glyph: a text drawn a few pixels high shows what the same text drawn
// eight times as large shows once shrunk to the same size, row by row and column by column;
// as XOR feedback it keeps the shape of its glyphs.

#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "platform/TextCodec.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plat {
namespace {

// The reference is drawn this many times as large.
constexpr int kScale = 8;
// Where the text starts, in pixels of the small drawing.
constexpr QPoint kAnchor(3, 2);
// Thin horizontal strokes at the foot of the line ("E", "I", "_", the stem of "i"), thin
// vertical ones ("i", "l", ":") and the words of a title block.
const QString kText = QStringLiteral("DESIGNED BY: DATE: Eiil_I 80.00");

// How dark each pixel of a drawing is, 0 (white) to 1 (black).
struct Darkness {
    int width = 0;
    int height = 0;
    std::vector<double> values;
    double At(int x, int y) const { return values[size_t(y * width + x)]; }
};

double DarknessOf(QRgb pixel) {
    return 1.0 - (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / (3.0 * 255.0);
}

LOGFONT FontOfCell(int cell) {
    LOGFONT font;
    font.lfHeight = cell;
    SetFaceName(font, "Arial");
    return font;
}

// The text drawn in black on white at cell height `cell` times scale, placed at kAnchor times
// scale; under XOR it is drawn in white, which XOR-ed on white is black too.
QImage DrawnText(int cell, int scale, RasterOp rop) {
    LOGFONT font = FontOfCell(cell);
    const int width = int(std::ceil(FontInstance(font).TextExtent(kText).width())) + 6;
    font.lfHeight = cell * scale;
    QImage image(width * scale, (cell + 4) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    Dc dc(image, DeviceKind::Screen);
    dc.SetROP2(rop);
    dc.SetTextColor(rop == R2_COPYPEN ? RGB(0, 0, 0) : RGB(255, 255, 255));
    DrawTextOutline(dc, kAnchor.x() * scale, kAnchor.y() * scale, font, kText, TA_LEFT | TA_TOP);
    return image;
}

// Each pixel the mean darkness of the scale x scale block of image it stands for.
Darkness Shrunk(const QImage& image, int scale) {
    Darkness shrunk{image.width() / scale, image.height() / scale, {}};
    shrunk.values.assign(size_t(shrunk.width * shrunk.height), 0.0);
    for (int y = 0; y < shrunk.height * scale; ++y)
        for (int x = 0; x < shrunk.width * scale; ++x)
            shrunk.values[size_t(y / scale * shrunk.width + x / scale)] +=
                DarknessOf(image.pixel(x, y)) / (scale * scale);
    return shrunk;
}

// Sums of darkness along each row (rows) or each column.
std::vector<double> Profile(const Darkness& darkness, bool rows) {
    std::vector<double> sums(size_t(rows ? darkness.height : darkness.width), 0.0);
    for (int y = 0; y < darkness.height; ++y)
        for (int x = 0; x < darkness.width; ++x)
            sums[size_t(rows ? y : x)] += darkness.At(x, y);
    return sums;
}

// The rows or columns of the reference with a pixel's worth of ink or more that the drawing
// gives less than half of it.
std::string MissingLines(const Darkness& drawn, const Darkness& reference, bool rows) {
    const std::vector<double> got = Profile(drawn, rows);
    const std::vector<double> wanted = Profile(reference, rows);
    std::string missing;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] >= 1.0 && got[i] < wanted[i] / 2)
            missing += (rows ? " row " : " column ") + std::to_string(i);
    return missing;
}

// Sum of the differences of darkness, per pixel's worth of ink in the reference.
double RelativeDifference(const Darkness& drawn, const Darkness& reference) {
    double difference = 0;
    double ink = 0;
    for (size_t i = 0; i < reference.values.size(); ++i) {
        difference += std::abs(drawn.values[i] - reference.values[i]);
        ink += reference.values[i];
    }
    return difference / ink;
}

TEST(TextOutlineTest, SmallTextsShowWhatTheSameTextDrawnLargeShowsShrunk) {
    for (const int cell : {9, 12, 16}) {
        SCOPED_TRACE(std::to_string(cell) + " px");
        const Darkness drawn = Shrunk(DrawnText(cell, 1, R2_COPYPEN), 1);
        const Darkness reference = Shrunk(DrawnText(cell, kScale, R2_COPYPEN), kScale);
        ASSERT_EQ(drawn.width, reference.width);
        ASSERT_EQ(drawn.height, reference.height);
        EXPECT_EQ(MissingLines(drawn, reference, true), "");
        EXPECT_EQ(MissingLines(drawn, reference, false), "");
        // Outlines rounded to whole pixels and filled without smoothing differ by half their
        // ink and more; smooth edges differ by a few hundredths.
        EXPECT_LT(RelativeDifference(drawn, reference), 0.1);
    }
}

// XOR feedback has whole pixels only: it inks every pixel the large text shrunk covers at least
// half and none it covers less than a tenth, so that its glyphs have their true shape; drawn
// a second time it takes itself away.
TEST(TextOutlineTest, XorFeedbackHasTheShapeOfTheGlyphs) {
    for (const int cell : {9, 12, 16}) {
        SCOPED_TRACE(std::to_string(cell) + " px");
        const Darkness reference = Shrunk(DrawnText(cell, kScale, R2_COPYPEN), kScale);
        QImage xored = DrawnText(cell, 1, R2_XORPEN);
        ASSERT_EQ(xored.width(), reference.width);
        ASSERT_EQ(xored.height(), reference.height);
        int lost = 0;
        int stray = 0;
        for (int y = 0; y < reference.height; ++y)
            for (int x = 0; x < reference.width; ++x) {
                const QRgb feedback = xored.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(feedback == 0 || feedback == 0xFFFFFF) << x << "," << y;
                lost += reference.At(x, y) >= 0.5 && feedback != 0;
                stray += reference.At(x, y) < 0.1 && feedback == 0;
            }
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(stray, 0);

        Dc dc(xored, DeviceKind::Screen);
        dc.SetROP2(R2_XORPEN);
        dc.SetTextColor(RGB(255, 255, 255));
        DrawTextOutline(dc, kAnchor.x(), kAnchor.y(), FontOfCell(cell), kText, TA_LEFT | TA_TOP);
        QImage white(xored.size(), xored.format());
        white.fill(Qt::white);
        EXPECT_EQ(xored, white);
    }
}

// What a text inks lies inside the rectangle worked out for it from metrics, whatever the face,
// style, writing direction, turn and alignment; a bold text in a face without a bold style
// inks more than the regular one, a face with its own bold style is not emboldened again.
TEST(TextInk, TheInkBoundsHoldTheOutlinesAndBoldTakesMoreInk) {
    struct Case {
        const char* name;
        const char* face; // UTF-8
        std::int32_t weight;
        bool italic;
        int escapement;
        unsigned align;
        QString text;
    };
    const QString mixed = QStringLiteral("fクローゼット W900 折戸 j");
    const Case cases[] = {
        {"regular", "ＭＳ ゴシック", 0, false, 0, TA_LEFT | TA_TOP, mixed},
        {"bold", "ＭＳ ゴシック", FW_BOLD, false, 300, TA_CENTER | TA_BOTTOM, mixed},
        {"italic", "ＭＳ 明朝", 0, true, 0, TA_RIGHT | TA_BASELINE, mixed},
        {"bold italic latin", "Arial", FW_BOLD, true, 1800, TA_LEFT | TA_TOP, mixed},
        {"vertical bold italic", "@ＭＳ ゴシック", FW_BOLD, true, -900, TA_LEFT | TA_TOP,
         QStringLiteral("押入れ収納 W900")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LOGFONT font;
        font.lfHeight = 40;
        font.lfWeight = c.weight;
        font.lfItalic = c.italic ? 1 : 0;
        font.lfEscapement = font.lfOrientation = c.escapement;
        SetFaceName(font, Utf8ToCp932(c.face));
        const QRectF outline = TextOutlineAt(300, 200, font, c.text, c.align).boundingRect();
        const QRectF bounds = TextInkBoundsAt(300, 200, font, c.text, c.align);
        ASSERT_FALSE(outline.isEmpty());
        EXPECT_TRUE(bounds.contains(outline));
        // Not much more than the glyphs: a fifth of the cell on each side at most beyond.
        EXPECT_LT(bounds.width() + bounds.height(),
                  outline.width() + outline.height() + 4 * 0.5 * font.lfHeight);
    }

    const auto ink = [](const char* face, std::int32_t weight,
                        const QString& text = QStringLiteral("太字 Bold 123")) {
        LOGFONT font;
        font.lfHeight = 40;
        font.lfWeight = weight;
        SetFaceName(font, Utf8ToCp932(face));
        QImage image(800, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        Dc dc(image, DeviceKind::Image);
        dc.SetTextColor(RGB(0, 0, 0));
        DrawTextOutline(dc, 5, 5, font, text, TA_LEFT | TA_TOP);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += DarknessOf(image.pixel(x, y));
        return sum;
    };
    EXPECT_GT(ink("ＭＳ ゴシック", FW_BOLD), 1.1 * ink("ＭＳ ゴシック", 0));
    // Arial's stand-in has a bold face: its own bold letters, which ink 1.7 times what its
    // regular ones do; emboldened again they would ink more than twice as much.
    const QString latin = QStringLiteral("Bold 123");
    const double regular = ink("Arial", 0, latin);
    const double bold = ink("Arial", FW_BOLD, latin);
    EXPECT_GT(bold, 1.1 * regular);
    EXPECT_LT(bold, 1.8 * regular);
}

// In a vertical face the double-byte characters of CP932, symbols and Greek letters among them,
// stand upright: each inks a box of the shape it inks in horizontal writing; a single-byte
// character lies along the line, its box turned a quarter. (→ is left out: the face states a
// vertical form for it, which points down the column.)
TEST(TextInk, DoubleByteSymbolsStandUprightInAVerticalFace) {
    const auto inkedSize = [](const char* face, int escapement, const QString& character) {
        LOGFONT font;
        font.lfHeight = 200;
        font.lfEscapement = font.lfOrientation = escapement;
        SetFaceName(font, Utf8ToCp932(face));
        return TextOutlineAt(0, 0, font, character, TA_LEFT | TA_TOP).boundingRect().size();
    };
    for (const QChar c : QStringLiteral("φ±°①℃※△○×Φ■A1")) {
        const QString character(c);
        SCOPED_TRACE(character.toStdString());
        const QSizeF horizontal = inkedSize("ＭＳ ゴシック", 0, character);
        const QSizeF vertical = inkedSize("@ＭＳ ゴシック", -900, character);
        ASSERT_GT(horizontal.width() * horizontal.height(), 0);
        const QSizeF expected = c.unicode() < 0x80 ? horizontal.transposed() : horizontal;
        EXPECT_NEAR(vertical.width(), expected.width(), 2);
        EXPECT_NEAR(vertical.height(), expected.height(), 2);
    }
}

} // namespace
} // namespace plat
