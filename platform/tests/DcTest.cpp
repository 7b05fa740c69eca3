/*
 * Tests the Dc drawing class by painting on small images and reading the pixels back. Most tests
 * list their cases in a table, draw each on a fresh image inside a block that ends the Dc, and
 * then probe chosen pixels or the bounds of the ink. They cover lines, figures, text, clipping,
 * origins, raster operations, saved state, device measures and printing. Some draw the same thing
 * in two ways and compare whole images: single pixels against rows, 32-bit against 24-bit images,
 * and one Dc against its bands.
 */
#include "platform/Dc.h"

#include <QImage>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace plat {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

using DrawStep = std::function<void(Dc&)>;

// White stands for untouched: HasInkNear and InkBounds count any other colour as ink, so the tests
// that use them start from this image.
QImage WhiteImage(int width = 100, int height = 100) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// An image whose pixels all differ from their neighbours, so that a raster operation that
// loses bits shows.
QImage PatternedImage() {
    QImage image(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Red grows by 2 with each column and green by 2 with each row, which makes neighbours
            // differ. Blue wraps at 256 to vary the low bits as well.
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x * 7 + y * 3) & 0xFF));
        }
    }
    return image;
}

// QRgb holds red in its high colour byte and COLORREF in its lowest, so the value is repacked
// before it is compared. Alpha is dropped.
COLORREF PixelAt(const QImage& image, QPoint at) {
    const QRgb pixel = image.pixel(at);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// Allows one pixel of rounding on curves. The centre must lie at least one pixel inside the image,
// since all eight neighbours are read too.
bool HasInkNear(const QImage& image, QPoint centre) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (PixelAt(image, centre + QPoint(dx, dy)) != kWhite) {
                return true;
            }
        }
    }
    return false;
}

// Returns an empty rectangle when all is white. As with any QRect, right() and bottom() are the
// last inked column and row, not one past them.
QRect InkBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, {x, y}) != kWhite) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// A five-pointed star drawn in one stroke: its centre is wound twice.
std::vector<QPoint> Pentagram() {
    return {{50, 10}, {74, 82}, {12, 37}, {88, 37}, {26, 82}};
}

TEST(DcTest, LineToStopsBeforeItsEndPixel) {
    struct Case {
        const char* name;
        QPoint from;
        QPoint to;
    };
    const Case cases[] = {
        {"rightwards", {10, 20}, {30, 20}},
        {"leftwards", {30, 20}, {10, 20}},
        {"downwards", {20, 10}, {20, 30}},
        {"diagonal", {10, 10}, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage();
        {
            Dc dc(image);
            dc.MoveTo(c.from.x(), c.from.y());
            dc.LineTo(c.to.x(), c.to.y());
            EXPECT_EQ(dc.GetCurrentPosition(), c.to);
        }
        // The sign of the direction on each axis. Leftwards from 30 to 10 gives (-1, 0), so the
        // last pixel drawn should be at x 11 and the one at x 10 stays white.
        const QPoint step((c.to.x() > c.from.x()) - (c.to.x() < c.from.x()),
                          (c.to.y() > c.from.y()) - (c.to.y() < c.from.y()));
        EXPECT_EQ(PixelAt(image, c.from), kBlack);
        EXPECT_EQ(PixelAt(image, c.to - step), kBlack);
        EXPECT_EQ(PixelAt(image, c.to), kWhite);
    }
}

TEST(DcTest, PenWidthCountsDevicePixelsAcrossTheLine) {
    struct Case {
        int width;
        int firstRow;
        int lastRow;
    };
    // Widths 0 and 1 both give a single row. Width 3 is centred on the line at y 20 and covers
    // rows 19 to 21. The probes sit at x 25, well away from the line's ends.
    const Case cases[] = {{0, 20, 20}, {1, 20, 20}, {3, 19, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        QImage image = WhiteImage();
        {
            Dc dc(image);
            dc.SelectPen({PS_SOLID, c.width, kBlack});
            dc.MoveTo(10, 20);
            dc.LineTo(40, 20);
        }
        EXPECT_EQ(PixelAt(image, {25, c.firstRow - 1}), kWhite);
        EXPECT_EQ(PixelAt(image, {25, c.firstRow}), kBlack);
        EXPECT_EQ(PixelAt(image, {25, c.lastRow}), kBlack);
        EXPECT_EQ(PixelAt(image, {25, c.lastRow + 1}), kWhite);
    }
}

// However sharp a corner of a wide line, its ink stays within the pen's width of the points:
// shapes' drawing rectangles grow by no more.
TEST(DcTest, SharpCornersOfWideLinesStayWithinThePensWidthOfThePoints) {
    // Half of this lies on each side of the line. The test allows the full width around the
    // points, which leaves room for a corner to stick out a little but not for the long spike of
    // an unlimited mitre.
    constexpr int kWidth = 8;
    const std::vector<QPoint> corners[] = {
        {{20, 80}, {50, 20}, {80, 80}},
        {{10, 60}, {90, 50}, {10, 40}},
        {{20, 90}, {30, 10}, {40, 90}, {50, 10}},
    };
    for (const std::vector<QPoint>& points : corners) {
        QImage image = WhiteImage();
        {
            Dc dc(image);
            dc.SelectPen({PS_SOLID, kWidth, kBlack});
            dc.Polyline(points);
        }
        QRect reach;
        // Each point counts as a rectangle of one pixel. For the first corner the union spans 20
        // to 80 on both axes, and 12 to 88 once it has grown by the pen's width.
        for (const QPoint& point : points)
            reach |= QRect(point, point);
        reach.adjust(-kWidth, -kWidth, kWidth, kWidth);
        const QRect ink = InkBounds(image);
        // An empty rectangle would say nothing about the corner, so the line must have left some
        // ink first.
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(reach.contains(ink)) << ink.top() << " above " << reach.top();
    }
}

TEST(DcTest, FiguresCoverTheirPixels) {
    struct Probe {
        QPoint at;
        COLORREF expected;
    };
    struct Case {
        const char* name;
        DrawStep draw;
        std::vector<Probe> probes;
    };
    // The outline of a polygon runs through its points, so (40, 40) is black. This differs from
    // Rectangle, which leaves out its right and bottom edges.
    const std::vector<QPoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}};
    const std::vector<QPoint> star = Pentagram();
    // Right and bottom are one past the last pixel: the circle covers 10 to 70, with its centre at
    // (40, 40) and a radius of 30.
    const PixelRect circleBox{10, 10, 71, 71};
    // These two points mark the rays that bound the upper right quarter. The chord cuts it along x
    // - y = 30, so (50, 30) with 20 is in the pie but outside the chord, while (60, 22) with 38 is
    // in both.
    const QPoint east(70, 40);
    const QPoint north(40, 10);
    const Case cases[] = {
        {"rectangle leaves out its right and bottom edges",
         [](Dc& dc) {
             // Covers columns 10 to 29 and rows 10 to 19. The outline is black without a pen being
             // selected, so it also checks the pen that a new Dc starts with.
             dc.Rectangle({10, 10, 30, 20});
         },
         {{{10, 10}, kBlack},
          {{29, 19}, kBlack},
          {{30, 15}, kWhite},
          {{20, 20}, kWhite},
          {{20, 15}, kRed}}},
        {"ellipse fills its inside within its box",
         [](Dc& dc) {
             // The curve touches columns 10 and 50 and rows 10 and 40, the outermost pixels of the
             // box. The corner pixel (12, 12) lies inside the box but outside the curve.
             dc.Ellipse({10, 10, 51, 41});
         },
         {{{30, 25}, kRed},
          {{10, 25}, kBlack},
          {{50, 25}, kBlack},
          {{51, 25}, kWhite},
          {{30, 40}, kBlack},
          {{30, 41}, kWhite},
          {{12, 12}, kWhite}}},
        {"polygon",
         [&](Dc& dc) { dc.Polygon(square); },
         {{{25, 25}, kRed},
          {{10, 10}, kBlack},
          {{40, 40}, kBlack},
          {{41, 41}, kWhite},
          {{5, 25}, kWhite}}},
        {"pentagram, alternate fill",
         [&](Dc& dc) {
             // The outline winds round the centre twice, which this mode counts as outside. The
             // tip at (50, 25) is wound once and is filled in both modes.
             dc.SetPolyFillMode(ALTERNATE);
             dc.Polygon(star);
         },
         {{{50, 50}, kWhite}, {{50, 25}, kRed}, {{5, 5}, kWhite}}},
        {"pentagram, winding fill",
         [&](Dc& dc) {
             dc.SetPolyFillMode(WINDING);
             dc.Polygon(star);
         },
         {{{50, 50}, kRed}, {{50, 25}, kRed}, {{5, 5}, kWhite}}},
        {"pie takes the sector",
         [&](Dc& dc) { dc.Pie(circleBox, east, north); },
         {{{50, 30}, kRed}, {{60, 22}, kRed}, {{30, 50}, kWhite}}},
        {"chord takes the segment",
         [&](Dc& dc) { dc.Chord(circleBox, east, north); },
         {{{50, 30}, kWhite}, {{60, 22}, kRed}, {{30, 50}, kWhite}}},
        {"null pen and hollow brush draw nothing",
         [](Dc& dc) {
             dc.SelectPen({PS_NULL, 0, kBlack});
             dc.SelectBrush({BS_NULL, kRed});
             dc.Rectangle({10, 10, 30, 20});
         },
         {{{10, 10}, kWhite}, {{20, 15}, kWhite}}},
        {"dotted line leaves its gaps alone when transparent",
         [](Dc& dc) {
             // The pattern is three pixels on and three off: 0 to 2 black, 3 to 5 left alone, and
             // black again from 6.
             dc.SelectPen({PS_DOT, 0, kBlack});
             dc.SetBkMode(TRANSPARENT);
             dc.MoveTo(0, 5);
             dc.LineTo(20, 5);
         },
         {{{0, 5}, kBlack},
          {{2, 5}, kBlack},
          {{3, 5}, kWhite},
          {{5, 5}, kWhite},
          {{6, 5}, kBlack}}},
        {"dotted line fills its gaps when opaque",
         [](Dc& dc) {
             // Sets a background colour but no mode, so the blue gap shows that a new Dc is
             // opaque.
             dc.SelectPen({PS_DOT, 0, kBlack});
             dc.SetBkColor(kBlue);
             dc.MoveTo(0, 5);
             dc.LineTo(20, 5);
         },
         {{{2, 5}, kBlack}, {{3, 5}, kBlue}, {{6, 5}, kBlack}, {{20, 5}, kWhite}}},
        {"line from far outside the device",
         [](Dc& dc) {
             // One end lies far off the image. The visible part must still come out exactly, up to
             // the pixel before the end point: x 49 on this line and y 1 on the next.
             dc.MoveTo(-100000000, 50);
             dc.LineTo(50, 50);
             dc.MoveTo(60, 100000000);
             dc.LineTo(60, 0);
         },
         {{{0, 50}, kBlack},
          {{49, 50}, kBlack},
          {{50, 50}, kWhite},
          {{60, 99}, kBlack},
          {{60, 1}, kBlack},
          {{60, 0}, kWhite}}},
        {"fill rect",
         [](Dc& dc) {
             // Columns 5 to 7 and rows 5 and 6: right and bottom are left out, and no outline is
             // drawn.
             dc.FillRect({5, 5, 8, 7}, kBlue);
         },
         {{{5, 5}, kBlue}, {{7, 6}, kBlue}, {{8, 6}, kWhite}, {{7, 7}, kWhite}}},
        {"set pixel",
         [](Dc& dc) { dc.SetPixel(3, 4, kBlue); },
         {{{3, 4}, kBlue}, {{4, 4}, kWhite}, {{3, 5}, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage();
        {
            Dc dc(image);
            // Selected before the case's own step, so that a step can replace it. Red then means
            // inside and black means outline.
            dc.SelectBrush({BS_SOLID, kRed});
            c.draw(dc);
        }
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(PixelAt(image, probe.at), probe.expected)
                << "at " << probe.at.x() << "," << probe.at.y();
        }
    }
}

TEST(DcTest, ArcRunsCounterClockwiseBetweenTheRays) {
    struct Case {
        const char* name;
        PixelRect box;
        QPoint start;
        QPoint end;
        // Points the arc must pass, and points on the rest of the curve that it must leave white.
        std::vector<QPoint> lit;
        std::vector<QPoint> dark;
    };
    // Start and end only give directions from the centre. The upper right quarter of the circle
    // has its middle at 40 + 21 and 40 - 21, hence (61, 19). On the wide ellipse, (150, 7) is at
    // parameter angle 60 and so before the end at 63.4, while (134, 3) is at about 70 and past it.
    // Taking the ray's 45 degrees as the parameter would leave (150, 7) white.
    const Case cases[] = {
        {"east to north: upper right quarter",
         {10, 10, 71, 71},
         {70, 40},
         {40, 10},
         {{61, 19}},
         {{19, 19}, {19, 61}, {61, 61}}},
        {"north to east: the other three quarters",
         {10, 10, 71, 71},
         {40, 10},
         {70, 40},
         {{19, 19}, {19, 61}, {61, 61}},
         {{61, 19}}},
        // The end ray at 45 degrees meets this 2:1 ellipse at its parameter angle 63.4.
        {"wide ellipse ends where the ray meets it",
         {0, 0, 201, 101},
         {200, 50},
         {110, 40},
         {{150, 7}},
         {{134, 3}, {100, 99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(210, 110);
        {
            Dc dc(image);
            dc.Arc(c.box, c.start, c.end);
        }
        for (const QPoint& at : c.lit) {
            EXPECT_TRUE(HasInkNear(image, at)) << "at " << at.x() << "," << at.y();
        }
        for (const QPoint& at : c.dark) {
            EXPECT_FALSE(HasInkNear(image, at)) << "at " << at.x() << "," << at.y();
        }
    }
}

TEST(DcTest, TextIsPlacedByItsAlignment) {
    const QPoint anchor(60, 50);
    struct Case {
        const char* name;
        unsigned align;
        std::function<void(const QRect&)> check;
    };
    // The ink's right and bottom are its last pixels, so right or bottom alignment keeps them
    // strictly below the anchor. The baseline case allows two rows of play above the anchor, as H
    // and X have no parts that hang below the baseline.
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP,
         [&](const QRect& ink) {
             EXPECT_GE(ink.left(), anchor.x());
             EXPECT_GE(ink.top(), anchor.y());
         }},
        {"right bottom", TA_RIGHT | TA_BOTTOM,
         [&](const QRect& ink) {
             EXPECT_LT(ink.right(), anchor.x());
             EXPECT_LT(ink.bottom(), anchor.y());
         }},
        {"centre baseline", TA_CENTER | TA_BASELINE,
         [&](const QRect& ink) {
             EXPECT_LT(ink.left(), anchor.x());
             EXPECT_GT(ink.right(), anchor.x());
             EXPECT_LT(ink.bottom(), anchor.y());
             EXPECT_GE(ink.bottom(), anchor.y() - 2);
         }},
    };
    QFont font("DejaVu Sans");
    // A size in pixels keeps the placement independent of the device's resolution.
    font.setPixelSize(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(120, 100);
        {
            Dc dc(image);
            dc.SelectFont(font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            dc.TextOut(anchor.x(), anchor.y(), "HXH");
        }
        const QRect ink = InkBounds(image);
        // An empty rectangle has meaningless edges, so the checks run only when there is ink.
        ASSERT_FALSE(ink.isEmpty());
        c.check(ink);
    }
}

TEST(DcTest, FontInPointsIsSizedByTheDeviceResolution) {
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    // Draws one letter at the given resolution and measures its ink. 12 points are a sixth of an
    // inch: 16 pixels at 96 per inch and 32 at twice that. The tolerance of 2 takes up rounding of
    // the glyph.
    const auto inkHeight = [&](int dpi) {
        QImage image = WhiteImage(200, 100);
        {
            Dc dc(image, DeviceKind::Image, {dpi, dpi});
            dc.SelectFont(font);
            dc.TextOut(5, 5, "H");
        }
        return InkBounds(image).height();
    };
    const int atScreen = inkHeight(kScreenDpi);
    EXPECT_NEAR(inkHeight(2 * kScreenDpi), 2 * atScreen, 2);
}

TEST(DcTest, ClipKeepsDrawingInside) {
    struct Case {
        const char* name;
        DrawStep clip;
        // Given in logical units, while inside and outside are pixels of the image. The two differ
        // once a case moves the origin.
        PixelRect clipBox;
        std::vector<QPoint> inside;
        std::vector<QPoint> outside;
    };
    const Case cases[] = {
        {"intersected rectangle",
         [](Dc& dc) {
             dc.IntersectClipRect({10, 10, 20, 20});
         },
         {10, 10, 20, 20},
         {{10, 10}, {19, 19}},
         {{9, 15}, {20, 20}}},
        {"selected region",
         [](Dc& dc) { dc.SelectClipRgn(QRegion(10, 10, 10, 10)); },
         {10, 10, 20, 20},
         {{10, 10}, {19, 19}},
         {{9, 9}, {20, 19}}},
        {"rectangles that do not meet",
         [](Dc& dc) {
             dc.IntersectClipRect({10, 10, 20, 20});
             // Shares no pixel with the clip before it. The result must be an empty clip that
             // stops all drawing, not a clip that has gone away.
             dc.IntersectClipRect({30, 30, 40, 40});
         },
         {},
         {},
         {{15, 15}, {35, 35}}},
        {"logical rectangle under a window origin",
         [](Dc& dc) {
             // A window origin of -5 adds 5 to each coordinate. The rectangle was logical, so it
             // clips pixels 15 to 24, while the clip box still reads 10 to 20.
             dc.SetWindowOrg(-5, -5);
             dc.IntersectClipRect({10, 10, 20, 20});
         },
         {10, 10, 20, 20},
         {{15, 15}, {24, 24}},
         {{14, 14}, {25, 25}}},
        {"region stays in device pixels when the origin moves",
         [](Dc& dc) {
             // The region was given in pixels and stays at 10 to 19 after the origin has moved.
             // Only its logical description changes, to 5 up to 15.
             dc.SelectClipRgn(QRegion(10, 10, 10, 10));
             dc.SetWindowOrg(-5, -5);
         },
         {5, 5, 15, 15},
         {{10, 10}, {19, 19}},
         {{9, 9}, {20, 20}}},
        {"clip removed",
         [](Dc& dc) {
             dc.IntersectClipRect({10, 10, 20, 20});
             // No value takes the clip away, and the box is the whole image again. Pixel (45, 45)
             // stays white only because the fills end before it.
             dc.SelectClipRgn(std::nullopt);
         },
         {0, 0, 100, 100},
         {{5, 5}, {35, 35}},
         {{45, 45}}},
    };
    // Each clip is tried with a plain fill and with a figure under XOR, so that a way of drawing
    // that skips the clip is noticed.
    const DrawStep fills[] = {
        [](Dc& dc) {
            dc.FillRect({0, 0, 40, 40}, kRed);
        },
        [](Dc& dc) {
            dc.SetROP2(R2_XORPEN);
            dc.SelectPen({PS_NULL, 0, kBlack});
            dc.Rectangle({0, 0, 41, 41});
        },
    };
    for (const Case& c : cases) {
        for (const DrawStep& fill : fills) {
            SCOPED_TRACE(c.name);
            QImage image = WhiteImage();
            {
                Dc dc(image);
                dc.SelectBrush({BS_SOLID, kRed});
                c.clip(dc);
                EXPECT_EQ(dc.GetClipBox(), c.clipBox);
                fill(dc);
            }
            for (const QPoint& at : c.inside) {
                // Only asks for a change of colour: the plain fill leaves red, but XOR of red onto
                // white leaves cyan.
                EXPECT_NE(PixelAt(image, at), kWhite) << "at " << at.x() << "," << at.y();
            }
            for (const QPoint& at : c.outside) {
                EXPECT_EQ(PixelAt(image, at), kWhite) << "at " << at.x() << "," << at.y();
            }
        }
    }
}

TEST(DcTest, RectIsVisibleWhenItSharesAPixelWithTheClipBox) {
    QImage image = WhiteImage();
    Dc dc(image);
    // The clip holds pixels 10 to 19. A rectangle up to 11 shares pixel 10 with it, and one that
    // ends at 10 or starts at 20 only touches its border and isn't visible.
    dc.IntersectClipRect({10, 10, 20, 20});
    const struct {
        PixelRect rect;
        bool visible;
    } cases[] = {{{15, 15, 16, 16}, true}, {{0, 0, 11, 11}, true},    {{19, 19, 30, 30}, true},
                 {{0, 0, 10, 30}, false},  {{20, 10, 30, 20}, false}, {{10, 20, 20, 30}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(dc.RectVisible(c.rect), c.visible)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    // Everything clipped away: nothing is visible.
    dc.IntersectClipRect({30, 30, 40, 40});
    EXPECT_FALSE(dc.RectVisible({0, 0, 100, 100}));
}

TEST(DcTest, OriginsShiftLogicalToDevicePixels) {
    QImage image = WhiteImage();
    {
        Dc dc(image);
        // A device coordinate is the logical one minus the window origin plus the viewport origin:
        // 0 + 5 + 10 = 15 across and 0 + 5 + 0 = 5 down.
        dc.SetWindowOrg(-5, -5);
        dc.SetViewportOrg(10, 0);
        EXPECT_EQ(dc.LPtoDP({0, 0}), QPoint(15, 5));
        EXPECT_EQ(dc.DPtoLP({15, 5}), QPoint(0, 0));
        dc.SetPixel(0, 0, kBlue);
    }
    EXPECT_EQ(PixelAt(image, {15, 5}), kBlue);
}

// A 32-bit image takes single pixels straight into its words, a 24-bit one through the
// painter: both must leave the same pixels, whatever the origins, clip and raster operation.
TEST(DcTest, SetPixelLeavesThePainterPathsPixels) {
    // The origins below add 6 to x and 4 to y. The list holds points inside both clip rectangles,
    // such as (0, 0) at pixel (6, 4), points between or beside them, such as (20, 10) at pixel
    // (26, 14), and points off the image.
    const std::vector<QPoint> pixels{{0, 0},   {-6, -4},   {-7, 3},  {12, 9},  {13, 9},
                                     {30, 20}, {33, 24},   {53, 35}, {54, 35}, {200, 5},
                                     {5, 300}, {-40, -40}, {20, 10}};
    const auto paint = [&](QImage::Format format) {
        QImage image(48, 32, format);
        image.fill(Qt::white);
        {
            Dc dc(image);
            dc.SetWindowOrg(-5, -3);
            dc.SetViewportOrg(1, 1);
            QRegion clip(QRect(0, 0, 20, 16));
            clip += QRect(30, 20, 18, 12);
            dc.SelectClipRgn(clip);
            // Must have no effect on single pixels: (6, 4) is expected to be plain blue, where XOR
            // onto white would give yellow.
            dc.SetROP2(R2_XORPEN);
            for (const QPoint& pixel : pixels)
                dc.SetPixel(pixel.x(), pixel.y(), kBlue);
        }
        // Both images are brought to one format, as they could not be compared otherwise.
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage direct = paint(QImage::Format_RGB32);
    const QImage painted = paint(QImage::Format_RGB888);
    EXPECT_EQ(direct, painted);
    // The comparison would also hold if neither image had been drawn on, so known pixels are
    // checked as well.
    EXPECT_EQ(PixelAt(direct, {6, 4}), kBlue);
    EXPECT_EQ(PixelAt(direct, {26, 14}), kWhite) << "outside the clip";
}

// A row of pixels leaves what SetPixel leaves for each of them: on an image written directly
// and on one drawn through the painter, without a clip, with one, and with more clip
// rectangles than the row's own check takes.
TEST(DcTest, PixelsInARowLeaveWhatSinglePixelsLeave) {
    // With 6 added to each, -6 lands in the first column, 13 in the last column of the first clip
    // rectangle and 42 just past the right edge. INT_MAX would overflow if the origin were added
    // in an int.
    const std::vector<int> xs{INT_MIN, -40, -6, -5, 0, 3, 12, 13, 26, 30, 42, 43, 200, INT_MAX};
    // With 4 added to each, -4 lands in the first row and 28 just below the last one, 31. The row
    // at 17 falls between the two clip rectangles, so it leaves nothing there.
    const std::vector<int> rows{INT_MIN, -40, -4, 0, 3, 9, 17, 20, 26, 28, 300, INT_MAX};
    QRegion twoRects(QRect(0, 0, 20, 16));
    twoRects += QRect(30, 20, 18, 12);
    QRegion manyRects;
    // Each rectangle is one column wide with a free column beside it, so that they can't join into
    // larger ones.
    for (int i = 0; i < 24; ++i)
        manyRects += QRect(2 * i, i, 1, 1 + i % 3);
    const struct {
        const char* name;
        QImage::Format format;
        std::optional<QRegion> clip;
    } cases[] = {
        {"32-bit, no clip", QImage::Format_RGB32, std::nullopt},
        {"32-bit, two clip rectangles", QImage::Format_ARGB32_Premultiplied, twoRects},
        {"32-bit, many clip rectangles", QImage::Format_RGB32, manyRects},
        {"24-bit, two clip rectangles", QImage::Format_RGB888, twoRects},
    };
    const QImage blank = WhiteImage(48, 32).convertToFormat(QImage::Format_RGB32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets up the same image and state for both ways of drawing, so that only the step passed
        // in differs.
        const auto paint = [&](const DrawStep& drawRow) {
            QImage image(48, 32, c.format);
            image.fill(Qt::white);
            {
                Dc dc(image);
                dc.SetWindowOrg(-5, -3);
                dc.SetViewportOrg(1, 1);
                dc.SelectClipRgn(c.clip);
                dc.SetROP2(R2_XORPEN);
                drawRow(dc);
            }
            return image.convertToFormat(QImage::Format_RGB32);
        };
        const QImage inRows = paint([&](Dc& dc) {
            for (const int y : rows)
                dc.SetPixelsInRow(y, xs, kBlue);
        });
        const QImage oneByOne = paint([&](Dc& dc) {
            for (const int y : rows)
                for (const int x : xs)
                    dc.SetPixel(x, y, kBlue);
        });
        EXPECT_EQ(inRows, oneByOne);
        // Rules out that both ways agree merely because neither drew anything.
        EXPECT_NE(inRows, blank);
    }
}

TEST(DcTest, XorDrawnTwiceLeavesTheImageAsItWas) {
    struct Case {
        const char* name;
        DrawStep draw;
    };
    // Ends on its first point, so the outline meets itself there.
    const std::vector<QPoint> closed{{10, 10}, {60, 15}, {40, 70}, {10, 10}};
    const std::vector<QPoint> zigzag{{5, 90}, {30, 60}, {55, 90}, {80, 60}};
    const std::vector<QPoint> star = Pentagram();
    const Case cases[] = {
        {"closed thin polyline",
         [&](Dc& dc) {
             dc.SelectPen({PS_SOLID, 0, kRed});
             dc.Polyline(closed);
         }},
        {"wide polyline",
         [&](Dc& dc) {
             dc.SelectPen({PS_SOLID, 5, kBlue});
             dc.Polyline(zigzag);
         }},
        {"filled rectangle with its outline",
         [](Dc& dc) {
             dc.SelectPen({PS_SOLID, 1, kBlue});
             dc.SelectBrush({BS_SOLID, RGB(0, 200, 100)});
             dc.Rectangle({15, 15, 70, 60});
         }},
        {"dotted line with opaque gaps",
         [](Dc& dc) {
             dc.SelectPen({PS_DOT, 0, kRed});
             dc.SetBkMode(OPAQUE);
             dc.MoveTo(0, 50);
             dc.LineTo(99, 52);
         }},
        {"hatched ellipse",
         [](Dc& dc) {
             dc.SelectBrush({BS_HATCHED, kBlue, HS_DIAGCROSS});
             dc.Ellipse({20, 20, 90, 70});
         }},
        {"self-intersecting polygon, winding fill",
         [&](Dc& dc) {
             dc.SelectBrush({BS_SOLID, RGB(10, 20, 30)});
             dc.SetPolyFillMode(WINDING);
             dc.Polygon(star);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = PatternedImage();
        // QImage copies on write: the two share pixels until drawing changes image, and original
        // keeps the old ones.
        const QImage original = image;
        // The Dc stays alive while the images are compared, so each step's pixels must be in the
        // image as soon as the call returns.
        Dc dc(image);
        dc.SetROP2(R2_XORPEN);
        c.draw(dc);
        // Proves that the step drew something. Without it, a step that did nothing would pass the
        // check below.
        EXPECT_NE(image, original);
        c.draw(dc);
        EXPECT_EQ(image, original);
    }
}

// On black, one XOR with white gives white and a second one gives black again. A corner shared by
// two sides, or the point where the outline closes, would turn black if it were combined twice.
TEST(DcTest, XorCombinesEachPixelOfAFigureOnce) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        Dc dc(image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen({PS_SOLID, 0, kWhite});
        const std::vector<QPoint> square{{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
        dc.Polyline(square);
        dc.SelectPen({PS_SOLID, 0, kRed});
        dc.SelectBrush({BS_SOLID, kBlue});
        // The outline must be red alone and the inside blue alone. If the fill also reached under
        // the outline, (45, 45) would come out as red and blue together.
        dc.Rectangle({45, 45, 55, 55});
    }
    for (const QPoint corner : {QPoint(10, 10), QPoint(40, 10), QPoint(40, 40), QPoint(10, 40)}) {
        EXPECT_EQ(PixelAt(image, corner), kWhite) << "at " << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(PixelAt(image, {45, 45}), kRed);
    EXPECT_EQ(PixelAt(image, {50, 50}), kBlue);
}

TEST(DcTest, RasterOperationsCombinePenAndPixel) {
    // The bytes differ in enough bits to tell the operations apart: XOR gives CC 33 66, OR gives
    // FC 3F EE, AND gives 30 0C 88 and NOT gives 0F F0 33.
    constexpr COLORREF under = RGB(0xF0, 0x0F, 0xCC);
    constexpr COLORREF pen = RGB(0x3C, 0x3C, 0xAA);
    struct Case {
        RasterOp rop;
        COLORREF expected;
    };
    const Case cases[] = {
        {R2_COPYPEN, pen},         {R2_XORPEN, under ^ pen},    {R2_MERGEPEN, under | pen},
        {R2_MASKPEN, under & pen}, {R2_NOT, ~under & 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rop);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(GetRValue(under), GetGValue(under), GetBValue(under)));
        {
            Dc dc(image);
            // Returns the operation that was set before, which also shows what a new Dc starts
            // with.
            EXPECT_EQ(dc.SetROP2(c.rop), R2_COPYPEN);
            dc.SelectPen({PS_SOLID, 0, pen});
            dc.MoveTo(5, 10);
            dc.LineTo(30, 10);
            // Area fills and pixels are copied whatever the raster operation.
            dc.FillRect({5, 20, 30, 25}, kRed);
        }
        EXPECT_EQ(PixelAt(image, {15, 10}), c.expected);
        EXPECT_EQ(PixelAt(image, {15, 22}), kRed);
    }
}

TEST(DcTest, RestoreDcBringsBackTheSavedState) {
    QImage image = WhiteImage();
    Dc dc(image);
    dc.SelectPen({PS_SOLID, 0, kBlue});
    // The level names this save. A later save gets the next number, and restoring this one
    // discards the later ones too.
    const int level = dc.SaveDC();
    dc.SelectPen({PS_SOLID, 0, kRed});
    dc.SetROP2(R2_XORPEN);
    dc.IntersectClipRect({0, 0, 5, 5});
    EXPECT_EQ(dc.SaveDC(), level + 1);
    dc.SelectPen({PS_SOLID, 0, kBlack});

    ASSERT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetPen(), (Pen{PS_SOLID, 0, kBlue}));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetClipBox(), (PixelRect{0, 0, 100, 100}));
    // The getters could be right while the drawing still used the red pen, XOR or the small clip,
    // so a line is drawn beyond that clip and read back.
    dc.MoveTo(10, 50);
    dc.LineTo(60, 50);
    EXPECT_EQ(PixelAt(image, {30, 50}), kBlue);
    // The later save went with the one restored.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(DcTest, PolyFiguresRejectCountsThatDoNotFitThePoints) {
    const std::vector<QPoint> points{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    struct Case {
        const char* name;
        std::vector<int> counts;
        bool accepted;
    };
    // Counts may not ask for more than the four points, as 2 + 3 does, and each run needs at least
    // two. The negative count must be refused by itself, whatever the sum comes to.
    const Case cases[] = {
        {"two runs", {2, 2}, true},
        {"more points than given", {2, 3}, false},
        {"run of one point", {1, 3}, false},
        {"negative count", {-2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage();
        {
            Dc dc(image);
            EXPECT_EQ(dc.PolyPolyline(points, c.counts), c.accepted);
            EXPECT_EQ(dc.PolyPolygon(points, c.counts), c.accepted);
        }
        // A refused call must draw nothing at all, not even the runs that came before the bad
        // count.
        EXPECT_EQ(InkBounds(image).isEmpty(), !c.accepted);
    }
}

TEST(DcTest, DeviceCapsOfAnImage) {
    QImage image = WhiteImage(200, 150);
    {
        Dc dc(image, DeviceKind::Screen);
        EXPECT_FALSE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 150);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), kScreenDpi);
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 53); // 200 px at 96 per inch
    }
    // Resolution is kept for each axis: 150 pixels at 150 per inch are one inch, or 25.4 mm, which
    // rounds to 25.
    Dc dc(image, DeviceKind::Image, {300, 150});
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 150);
    EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 25);
}

TEST(DcTest, NullImageDrawsNothingAndSaysSo) {
    QImage image;
    Dc dc(image);
    EXPECT_FALSE(dc.IsValid());
    // No check follows these calls. It is enough that they return without an image to draw on.
    dc.Rectangle({0, 0, 10, 10});
    dc.TextOut(0, 0, "x");
}

// Global because Qt takes a plain function as message handler, which can't carry a pointer of its
// own. Null outside the test that uses it.
std::vector<QString>* g_caughtWarnings = nullptr;

// Keeps all messages but debug output. While it is installed they are collected and not printed.
void CatchWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && g_caughtWarnings) {
        g_caughtWarnings->push_back(message);
    }
}

TEST(DcTest, PrinterUsesItsResolutionAndCopiesInsteadOfRasterOps) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("page.pdf"));
    printer.setResolution(300);
    // Declared before the handler is installed and still alive when the old one is put back, so
    // the global pointer never outlasts it.
    std::vector<QString> warnings;
    g_caughtWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(CatchWarning);
    {
        Dc dc(printer);
        EXPECT_TRUE(dc.IsValid());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_NEAR(dc.GetDeviceCaps(HORZSIZE), printer.widthMM(), 1);
        // Qt warns when a raster operation is set on a painter whose device can't do it. The empty
        // list checked below therefore shows that the operation was not passed on to the printer.
        dc.SetROP2(R2_XORPEN);
        dc.Rectangle({100, 100, 400, 300});
    }
    // The block above uses only EXPECT: an ASSERT would return early and leave the handler and its
    // pointer to a dead list in place.
    qInstallMessageHandler(previous);
    g_caughtWarnings = nullptr;
    // The message is built only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
}

TEST(DcTest, AFilledPathUnderXorTakesItselfAwayAndOneFarOffDrawsNothing) {
    // Fractional edges make partly covered pixels. Those too must come back exactly when the same
    // fill is drawn a second time.
    QPainterPath blob;
    blob.addEllipse(QRectF(10.3, 20.6, 50.5, 30.25));
    blob.addText(15.5, 80.25, QFont("DejaVu Sans", 9), QStringLiteral("Ei_"));
    QPainterPath farOff;
    // Lies beyond the range of an int, which ends near 2.1e9. Only the small rectangle added next
    // is on the image, and it must still be drawn.
    farOff.addRect(QRectF(-3e9, 4e9, 1e9, 1e9));
    farOff.addRect(QRectF(40, 40, 5, 5));
    for (const QPainterPath& path : {blob, farOff}) {
        const QImage original = PatternedImage();
        QImage image = original;
        Dc dc(image, DeviceKind::Screen);
        dc.SetROP2(R2_XORPEN);
        dc.FillPath(path, kGreen);
        EXPECT_NE(image, original);
        dc.FillPath(path, kGreen);
        EXPECT_EQ(image, original);
    }
    QPainterPath notANumber;
    // Whatever the path holds after this, filling it may not touch the image.
    notANumber.addRect(QRectF(std::nan(""), 0, 10, 10));
    QImage image = WhiteImage();
    Dc dc(image);
    dc.FillPath(notANumber, kBlack);
    EXPECT_EQ(image, WhiteImage());
}

// A device context split into bands leaves, with the same things drawn into every band, the
// pixels that drawing them once leaves.
class BandingDc : public Dc {
public:
    // The permission is given in the constructor because a plain Dc returns no bands, as
    // OnlyADcThatAllowsItSplitsIntoBands shows.
    explicit BandingDc(QImage& image) : Dc(image, DeviceKind::Screen) { AllowDrawingInBands(); }
};

// Something of every way the Dc draws: lines it places itself (solid, dashed with and without
// gaps, combined by a raster operation), wide lines, fills and figures through the painter,
// figures combined pixel by pixel, single pixels, rectangles filled, text, smooth and XOR-ed
// paths.
void DrawEverything(Dc& dc) {
    dc.LineTo(95, 90); // from the position set before the split
    const std::vector<QPoint> zigzag{{5, 95}, {30, 3}, {55, 90}, {80, 2}, {98, 98}};
    dc.Polyline(zigzag);
    dc.SelectPen({PS_DASH, 0, kBlue});
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kGreen);
    const std::vector<QPoint> runs{{0, 10}, {99, 60}, {10, 99}, {90, 0}};
    // Two separate runs of two points. The Polyline below takes the same four points as one line.
    const int counts[] = {2, 2};
    dc.PolyPolyline(runs, counts);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen({PS_DASHDOT, 0, kBlack});
    dc.Polyline(runs);
    dc.SelectPen({PS_SOLID, 5, kRed});
    dc.Polyline(zigzag);
    dc.SelectPen({PS_SOLID, 1, kBlack});
    dc.SelectBrush({BS_HATCHED, kBlue, HS_DIAGCROSS});
    dc.Ellipse({20, 15, 95, 70});
    dc.Arc({10, 5, 60, 85}, {60, 5}, {10, 85});
    // From here on the figures combine with what the earlier calls left, so a pixel drawn by two
    // bands, or by none, would differ from the whole.
    dc.SetROP2(R2_XORPEN);
    dc.SelectBrush({BS_SOLID, kGreen});
    dc.Rectangle({40, 20, 90, 75});
    dc.Polyline(zigzag);
    dc.SetROP2(R2_COPYPEN);
    for (int y = 1; y < 100; y += 7)
        for (int x = 2; x < 100; x += 9)
            dc.SetPixel(x, y, kRed);
    dc.FillRect({70, 40, 100, 60}, kBlue);
    dc.TextOut(15, 30, QStringLiteral("Band 帯"));
    QPainterPath blob;
    blob.addEllipse(QRectF(7.3, 11.6, 61.5, 77.2));
    blob.addEllipse(QRectF(30.5, 40.25, 9.5, 8.75));
    dc.FillPath(blob, kGreen);
    dc.SetROP2(R2_XORPEN);
    dc.FillPath(blob.translated(20.4, -6.7), kRed);
    // Ends in the plain mode, so nothing of the XOR carries over to what a caller draws next.
    dc.SetROP2(R2_COPYPEN);
}

TEST(DcTest, BandsLeaveThePixelsOfTheWholeDc) {
    struct Case {
        // Asking for 200 bands on 100 rows tests the limit of one row a band. The last case's clip
        // has empty rows from 35 to 49 and runs past the right edge of the image.
        const char* name;
        int bands;
        std::optional<QRegion> clip;
        QPoint windowOrigin;
    };
    const Case cases[] = {
        {"two bands", 2, std::nullopt, {0, 0}},
        {"seven bands under a window origin", 7, std::nullopt, {-3, 4}},
        {"a band a row", 200, std::nullopt, {0, 0}},
        {"a clip of two rectangles", 5, QRegion(10, 5, 50, 30) + QRegion(30, 50, 80, 35), {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the state before the split. Origin, clip, pen and current position must all reach
        // the bands, as DrawEverything begins with a LineTo and doesn't select a pen for it.
        const auto prepare = [&](Dc& dc) {
            dc.SetWindowOrg(c.windowOrigin.x(), c.windowOrigin.y());
            dc.SelectClipRgn(c.clip);
            dc.SelectPen({PS_SOLID, 0, kRed});
            dc.MoveTo(3, 2);
        };
        QImage whole = PatternedImage();
        {
            Dc dc(whole);
            prepare(dc);
            DrawEverything(dc);
        }
        QImage banded = PatternedImage();
        {
            BandingDc dc(banded);
            prepare(dc);
            const std::span<Dc* const> bands = dc.Bands(c.bands);
            ASSERT_FALSE(bands.empty());
            for (Dc* band : bands)
                DrawEverything(*band);
        }
        EXPECT_TRUE(banded == whole);
    }
}

TEST(DcTest, BandsShareTheClipBoxRowByRow) {
    QImage image = PatternedImage();
    BandingDc dc(image);
    // Moves the rows 10 down, so the clip covers pixel rows 10 to 79 while the boxes below are
    // still read as 0 to 70.
    dc.SetWindowOrg(0, -10);
    dc.IntersectClipRect({5, 0, 100, 70});
    const std::span<Dc* const> bands = dc.Bands(3);
    ASSERT_EQ(bands.size(), 3u);
    int row = 0;
    for (const Dc* band : bands) {
        const PixelRect box = band->GetClipBox();
        EXPECT_EQ(box.left, 5);
        EXPECT_EQ(box.right, 100);
        // Each band must begin on the row where the last one ended. That rules out gaps and
        // overlaps, and the check after the loop makes sure the last band reaches row 70.
        EXPECT_EQ(box.top, row);
        row = box.bottom;
    }
    EXPECT_EQ(row, 70);
    // Splitting again takes the Dc's state as it is now.
    dc.IntersectClipRect({0, 0, 100, 2});
    // Only two rows are left in the clip, so three bands are asked for and two come back. No band
    // is ever without a row here.
    EXPECT_EQ(dc.Bands(3).size(), 2u);
    dc.IntersectClipRect({50, 50, 60, 60});
    // With an empty clip there is nothing to split, and the answer is no bands rather than empty
    // ones.
    EXPECT_TRUE(dc.Bands(3).empty());
}

TEST(DcTest, OnlyADcThatAllowsItSplitsIntoBands) {
    QImage image = PatternedImage();
    Dc plain(image);
    EXPECT_TRUE(plain.Bands(4).empty());
    QImage other = PatternedImage();
    BandingDc banding(other);
    // A single band would be no split, so the result is empty just as when splitting isn't
    // allowed.
    EXPECT_TRUE(banding.Bands(1).empty());
    // Has to stop the test on failure, because front() below needs a band to exist.
    ASSERT_EQ(banding.Bands(4).size(), 4u);
    // A band does not split further.
    EXPECT_TRUE(banding.Bands(4).front()->Bands(2).empty());
    // Splitting is allowed here, but the image has 24 bits a pixel, and that alone must prevent
    // it.
    QImage small(100, 100, QImage::Format_RGB888);
    BandingDc notThirtyTwoBit(small);
    EXPECT_TRUE(notThirtyTwoBit.Bands(4).empty());
}

} // namespace
} // namespace plat
