/*
 * Draws styled polylines and style samples into small in-memory images and probes single pixels to
 * show where ink falls and where gaps stay. Several polyline tests share DrawHorizontalLine, which
 * maps paper millimetres to pixels through a TestProxy. The XOR tests draw over a patterned
 * background and compare the whole image with the original. The sample tests call DrawSample
 * directly with a pixel rectangle. Each test makes its own image, so the tests don't depend on
 * their order.
 */
#include "shapes/LineStyle.h"

#include "core/ScreenViewProxy.h"
#include "platform/Dc.h"
#include "shapes/tests/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 10 pixels per mm; paper y = 10 mm is pixel row 0, so y = 5 mm is row 50.
constexpr double kPixelsPerMm = 10;
constexpr int kRow = 50;
constexpr double kLineY = 5;
constexpr double kStartX = 1;
constexpr double kEndX = 37;

// The image is 400 pixels wide to leave room beyond the line's end at column 370. The line width
// is in paper millimetres, and the default colour value 0 comes out as black.
QImage DrawHorizontalLine(int styleIndex, double lineWidth, std::uint32_t colorValue = 0) {
    QImage image = WhiteImage(400, 100);
    plat::Dc dc(image);
    const TestProxy proxy(kPixelsPerMm, 10);
    const std::vector<CFloatPoint> line{{kStartX, kLineY}, {kEndX, kLineY}};
    DrawStyledPolyline(proxy, dc, line, styleIndex, lineWidth, colorValue, PolylineClosure::Open);
    return image;
}

TEST(LineStyleDrawingTest, ContinuousDrawsEveryPixelOfTheLine) {
    // Indices 99 and -1 name no registered style; drawing must then fall back to the same solid
    // line as index 0.
    for (int styleIndex : {0, 99, -1}) {
        SCOPED_TRACE(styleIndex);
        const QImage image = DrawHorizontalLine(styleIndex, 0);
        // The start, 1 mm, is column 10 and is drawn. The end, 37 mm, is column 370 and is not, so
        // the loop stops at 369. Width 0 still gives a line one pixel thick, with white rows on
        // both sides.
        for (int x = 10; x < 370; ++x)
            ASSERT_EQ(PixelAt(image, {x, kRow}), kBlack) << "x " << x;
        EXPECT_EQ(PixelAt(image, {370, kRow}), kWhite);
        EXPECT_EQ(PixelAt(image, {100, kRow - 1}), kWhite);
        EXPECT_EQ(PixelAt(image, {100, kRow + 1}), kWhite);
    }
}

TEST(LineStyleDrawingTest, DashedStylesLeaveTheirGaps) {
    struct Case {
        int styleIndex;
        std::vector<double> elementsMm; // as drawn on a thin line
    };
    // Each row is half the registered pattern: "dashed" is stored as 6 and 1.5 mm, and a 0.25 mm
    // line gets 3 and 0.75.
    const Case cases[] = {
        {1, {3, 0.75}},
        {6, {0.25, 0.75}},
        {7, {6, 0.75, 1.75, 0.75}},
        {2, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styleIndex);
        const QImage image = DrawHorizontalLine(c.styleIndex, 0.25);
        double position = kStartX;
        size_t element = 0;
        while (position < kEndX) {
            const double length = c.elementsMm[element];
            // A last piece shorter than a few pixels is left unprobed.
            if (kEndX - position < 0.3)
                break;
            // The line may end inside an element, so the probe goes to the middle of what is left.
            // For style 1 the last dash starts at 34.75 mm and would end at 37.75; the probe is at
            // (34.75 + 37) / 2 = 35.875 mm, column 358.
            const double middle = std::min(position + length / 2, (position + kEndX) / 2);
            const int x = int(std::floor(middle * kPixelsPerMm));
            // Even elements are dashes and odd ones gaps. This still holds after the wrap to 0
            // because each pattern here has an even number of elements.
            const plat::COLORREF expected = element % 2 == 0 ? kBlack : kWhite;
            EXPECT_EQ(PixelAt(image, {x, kRow}), expected) << "element " << element << " at " << x;
            position += length;
            element = (element + 1) % c.elementsMm.size();
        }
    }
}

TEST(LineStyleDrawingTest, AWideLineIsDrawnWithItsPixelWidth) {
    // At 10 pixels per mm the 1 mm line is 10 pixels thick, about 5 rows either side of row 50.
    // Rows 46 and 54 are therefore inside it and row 42 is outside.
    const QImage solid = DrawHorizontalLine(0, 1);
    EXPECT_EQ(PixelAt(solid, {100, kRow - 4}), kBlack);
    EXPECT_EQ(PixelAt(solid, {100, kRow + 4}), kBlack);
    EXPECT_EQ(PixelAt(solid, {100, kRow - 8}), kWhite);

    // "dashed" on a 1 mm line: 6 mm dashes and 1.5 mm gaps, from x = 10 px.
    const QImage dashed = DrawHorizontalLine(1, 1);
    // The first dash covers columns 10 to 70, the gap 70 to 85 and the second dash 85 to 145, so
    // the probes at 40, 77 and 110 stay well away from the edges.
    EXPECT_EQ(PixelAt(dashed, {40, kRow}), kBlack);
    EXPECT_EQ(PixelAt(dashed, {77, kRow}), kWhite);
    EXPECT_EQ(PixelAt(dashed, {110, kRow}), kBlack);
}

TEST(LineStyleDrawingTest, TheColourValueIsMappedForTheDevice) {
    EXPECT_EQ(PixelAt(DrawHorizontalLine(0, 0, 0x0000FF), {100, kRow}), plat::RGB(255, 0, 0));
    // The auxiliary colour is shown in the "HOJOCOLOR" colour (0xFFA0A0 by default).
    EXPECT_EQ(PixelAt(DrawHorizontalLine(0, 0, 0x02000000), {100, kRow}), 0xFFA0A0u);
}

TEST(LineStyleDrawingTest, DrawingRestoresThePen) {
    QImage image = WhiteImage(100, 100);
    plat::Dc dc(image);
    // A dotted pen in an unusual colour, so that a pen left selected by the drawing call would
    // differ from it.
    const plat::Pen pen{plat::PS_DOT, 0, plat::RGB(1, 2, 3)};
    dc.SelectPen(pen);
    const TestProxy proxy(kPixelsPerMm, 10);
    const std::vector<CFloatPoint> line{{0, 5}, {9, 5}};
    DrawStyledPolyline(proxy, dc, line, 1, 0.5, 0xFF, PolylineClosure::Closed);
    EXPECT_EQ(dc.GetPen(), pen);
}

TEST(LineStyleDrawingTest, DrawsThroughTheScreenProxyAtTrueSize) {
    QImage image = WhiteImage(200, 50);
    plat::Dc dc(image);
    CScreenViewProxy proxy(nullptr, &dc);
    // 96 pixels per inch: 25.4 mm are 96 pixels; y = -5 mm is row 19.
    const std::vector<CFloatPoint> line{{0, -5}, {25.4, -5}};
    DrawStyledPolyline(proxy, dc, line, 2, 0.25, 0, PolylineClosure::Open);
    // "dashed spaced" on a thin line: 3 mm (11.3 px) dashes and gaps.
    EXPECT_EQ(PixelAt(image, {5, 19}), kBlack);
    // The gap runs from about 11.3 to 22.7 pixels and the second dash from there to 34, so 17 and
    // 28 are near their middles.
    EXPECT_EQ(PixelAt(image, {17, 19}), kWhite);
    EXPECT_EQ(PixelAt(image, {28, 19}), kBlack);
}

// Neighbouring pixels differ in colour, so restoring the image means giving each pixel its own old
// value back, which a plain background would not prove. Doubling stays within a byte (119 * 2 =
// 238); the blue sum can exceed it and is masked.
QImage PatternedImage() {
    QImage image(120, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x * 7 + y * 3) & 0xFF));
    }
    return image;
}

// DrawXorStyledPolyline takes no colour or width, so the raster mode and pen are set on the Dc
// first. XOR with white flips every colour bit: each touched pixel changes, and a second identical
// call changes it back. Paper y = 12 mm is row 0 here, so y = 1 mm is row 110.
void DrawXorFeedback(QImage& image, const std::vector<CFloatPoint>& points, int styleIndex,
                     PolylineClosure closure) {
    plat::Dc dc(image);
    dc.SetROP2(plat::R2_XORPEN);
    dc.SelectPen({plat::PS_SOLID, 0, plat::RGB(255, 255, 255)});
    const TestProxy proxy(kPixelsPerMm, 12);
    DrawXorStyledPolyline(proxy, dc, points, styleIndex, closure);
}

TEST(LineStyleDrawingTest, XorFeedbackIsSolidAndDrawingItTwiceRemovesIt) {
    struct Case {
        const char* what;
        std::vector<CFloatPoint> points;
        PolylineClosure closure;
        QPoint drawnPixel;
    };
    // Each probe lies on the first side, at x = 4 mm. The closed two-point case matters because
    // drawing the line out and back would XOR it twice and leave nothing visible.
    const Case cases[] = {
        {"closed triangle", {{1, 1}, {10, 1}, {5, 10}}, PolylineClosure::Closed, {40, 110}},
        {"open polyline", {{1, 6}, {11, 6}, {11, 1}}, PolylineClosure::Open, {40, 60}},
        {"closed two points", {{1, 6}, {11, 6}}, PolylineClosure::Closed, {40, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage original = PatternedImage();
        QImage image = original;
        // Style 1 is dashed; x = 4 mm lies in its first gap, yet feedback is solid.
        DrawXorFeedback(image, c.points, 1, c.closure);
        EXPECT_NE(image.pixel(c.drawnPixel), original.pixel(c.drawnPixel));
        DrawXorFeedback(image, c.points, 1, c.closure);
        EXPECT_EQ(image, original);
    }
}

TEST(LineStyleDrawingTest, XorFeedbackOfOnePointDrawsNothing) {
    const QImage original = PatternedImage();
    QImage image = original;
    DrawXorFeedback(image, {{5, 5}}, 0, PolylineClosure::Closed);
    EXPECT_EQ(image, original);
}

struct SampleCase {
    const char* what;
    int styleIndex;
    std::vector<int> drawnColumns;
    std::vector<int> blankColumns;
};

TEST(LineStyleSampleTest, DrawsThePatternAtHalfSizeOnTheMiddleRow) {
    // At 96 dpi half size is 1.89 pixels per mm: "dashed" is 11 pixels on, 2 off; "dotted"
    // 1 on (0.94 rounds down to nothing, so 1), 2 off.
    const SampleCase cases[] = {
        {"continuous", 0, {0, 10, 30, 59}, {60}},
        {"dashed", 1, {0, 10, 13, 23, 26}, {11, 12, 24, 25}},
        {"dotted", 6, {0, 3, 6, 57}, {1, 2, 4, 5, 58}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image = WhiteImage(100, 20);
        {
            plat::Dc dc(image);
            // Row 10 is the middle of rows 4 to 16. "Dashed" repeats every 13 pixels: 0 to 10 on,
            // 11 and 12 off, 13 to 23 on. The right edge, 60, is not drawn.
            GetLineStyleByIndex(c.styleIndex)->DrawSample(dc, {0, 4, 60, 16});
        }
        for (int x : c.drawnColumns)
            EXPECT_EQ(PixelAt(image, {x, 10}), kBlack) << "x " << x;
        for (int x : c.blankColumns)
            EXPECT_EQ(PixelAt(image, {x, 10}), kWhite) << "x " << x;
        EXPECT_EQ(PixelAt(image, {5, 9}), kWhite);
    }
}

TEST(LineStyleSampleTest, TheLastRoundMayRunPastTheRightEdge) {
    QImage image = WhiteImage(100, 20);
    {
        plat::Dc dc(image);
        // "dashed" in a 20-pixel rectangle: the second dash starts at 13 and runs to 24.
        GetLineStyleByIndex(1)->DrawSample(dc, {0, 4, 20, 16});
    }
    EXPECT_EQ(PixelAt(image, {23, 10}), kBlack);
    EXPECT_EQ(PixelAt(image, {24, 10}), kWhite);
    // A third round would start at 26 and blacken column 27. It must not begin, because 26 is
    // already past the right edge at 20.
    EXPECT_EQ(PixelAt(image, {27, 10}), kWhite);
}

} // namespace
