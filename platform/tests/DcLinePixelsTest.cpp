/*
 * Compares two ways of drawing thin lines, pixel by pixel, over many random cases. A seeded
 * generator makes each case: the image format, pen, raster operation, clip, origins and points.
 * The test fills an image with noise, copies it, draws the lines on one through the public Dc
 * calls and on the other through the painter path, and compares the bytes. Cases and noise come
 * from the same generator, so the order of its calls fixes what every later case looks like. The
 * first mismatch stops the run and prints the case.
 */
#include "platform/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace plat {

// One-pixel lines on 32-bit images are written straight into the scanlines; everywhere else
// they go through the painter. Both must give the same pixels, so each case is drawn once
// through the public calls and once through the painter path, and the images compared.
class DcLinePixelsTest : public ::testing::Test {
protected:
    // Counts gives the number of points in each run. For a lone segment the test passes an empty
    // span instead.
    static void DrawThroughPainter(Dc& dc, std::span<const QPoint> points,
                                   std::span<const int> counts) {
        dc.DrawLinesThroughPainter(points, counts);
    }
};

namespace {

// The odd width leaves padding at the end of some scanlines: 61 pixels of three bytes take 183
// bytes, in a scanline of 184.
constexpr int kImageWidth = 61;
constexpr int kImageHeight = 47;
constexpr int kCaseCount = 2500;
// Fixed, so that each run of the same build draws the same cases and a failing index can be found
// again.
constexpr unsigned kSeed = 20240611;

enum class LineCall { LineTo, Polyline, PolyPolyline };

// One random case. The counts cut points into consecutive runs and add up to its size.
struct LineCase {
    QImage::Format format = QImage::Format_RGB32;
    qreal devicePixelRatio = 1;
    DeviceKind kind = DeviceKind::Image;
    Pen pen;
    BkMode bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    RasterOp rop = R2_COPYPEN;
    // No value means no clip at all, while an empty region clips everything away. The two must not
    // be confused.
    std::optional<QRegion> clip;
    QPoint windowOrg;
    QPoint viewportOrg;
    LineCall call = LineCall::Polyline;
    std::vector<QPoint> points;
    std::vector<int> counts;
};

// Leaves out the colours and gives only the number of clip rectangles. To see those, run the
// generator from the seed up to the printed index, as a case can't be made on its own.
std::string Describe(int index, const LineCase& line) {
    std::ostringstream text;
    text << "case " << index << ": format " << int(line.format) << ", ratio "
         << line.devicePixelRatio << ", kind " << int(line.kind) << ", pen style " << line.pen.style
         << " width " << line.pen.width << ", bk mode " << line.bkMode << ", rop " << line.rop
         << ", clip ";
    if (!line.clip) {
        text << "none";
    } else {
        text << line.clip->rectCount() << " rects";
    }
    text << ", window org " << line.windowOrg.x() << "," << line.windowOrg.y() << ", viewport org "
         << line.viewportOrg.x() << "," << line.viewportOrg.y() << ", call " << int(line.call)
         << ", points";
    for (const QPoint& point : line.points) {
        text << " (" << point.x() << "," << point.y() << ")";
    }
    text << ", counts";
    for (const int count : line.counts) {
        text << " " << count;
    }
    return text.str();
}

// One generator feeds both Make and MakeImage. An added, removed or reordered draw changes all the
// cases after it.
class CaseMaker {
public:
    explicit CaseMaker(unsigned seed) : m_random(seed) {}

    LineCase Make() {
        LineCase line;
        MakeDevice(line);
        MakePens(line);
        line.clip = MakeClip();
        if (Chance(50)) {
            line.windowOrg = {Between(-30, 30), Between(-30, 30)};
            line.viewportOrg = {Between(-30, 30), Between(-30, 30)};
        }
        MakeLines(line);
        return line;
    }

    // The noise gives the raster operations varied pixels to combine with. It has to be made valid
    // for the format afterwards, because the painter may take invalid pixels differently from code
    // that works on the words.
    QImage MakeImage(const LineCase& line) {
        QImage image(kImageWidth, kImageHeight, line.format);
        for (int y = 0; y < image.height(); ++y) {
            uchar* row = image.scanLine(y);
            for (qsizetype i = 0; i < image.bytesPerLine(); ++i) {
                row[i] = uchar(m_random());
            }
        }
        if (line.format == QImage::Format_RGB32) {
            // Qt expects the unused top byte of this format to be 0xFF.
            ForEachWord(image, [](QRgb& pixel) { pixel |= 0xFF000000; });
        } else if (line.format == QImage::Format_ARGB32_Premultiplied) {
            ForEachWord(image, [](QRgb& pixel) {
                // A premultiplied colour can't exceed its alpha: with alpha 100, a red of 200
                // becomes 100 and a red of 40 stays.
                const int alpha = qAlpha(pixel);
                pixel = qRgba(std::min(qRed(pixel), alpha), std::min(qGreen(pixel), alpha),
                              std::min(qBlue(pixel), alpha), alpha);
            });
        }
        image.setDevicePixelRatio(line.devicePixelRatio);
        return image;
    }

private:
    // For 32-bit formats only, as it reads each scanline as whole words.
    template <typename Change>
    static void ForEachWord(QImage& image, Change change) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                change(row[x]);
            }
        }
    }

    // Both ends can come up, and high must not be below low. Between(-60, 60) takes a remainder of
    // 0 to 120 and subtracts 60.
    int Between(int low, int high) { return low + int(m_random() % unsigned(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T, size_t N>
    T OneOf(const T (&choices)[N]) {
        return choices[Between(0, int(N) - 1)];
    }

    void MakeDevice(LineCase& line) {
        const QImage::Format directFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                                QImage::Format_ARGB32_Premultiplied};
        const QImage::Format otherFormats[] = {QImage::Format_RGB888, QImage::Format_RGB16};
        line.format = Chance(90) ? OneOf(directFormats) : OneOf(otherFormats);
        line.devicePixelRatio = Chance(5) ? 2 : 1;
        line.kind = Chance(80) ? DeviceKind::Image : DeviceKind::Screen;
    }

    void MakePens(LineCase& line) {
        const PenStyle styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
        line.pen.style = Chance(3) ? PS_NULL : OneOf(styles);
        // Width 2 is rare and not a one-pixel line, so it tests that the public calls hand such
        // pens to the painter.
        line.pen.width = Chance(5) ? 2 : Between(0, 1);
        line.pen.color = RGB(uchar(m_random()), uchar(m_random()), uchar(m_random()));
        line.bkMode = Chance(50) ? OPAQUE : TRANSPARENT;
        line.bkColor = RGB(uchar(m_random()), uchar(m_random()), uchar(m_random()));
        const RasterOp rops[] = {R2_COPYPEN, R2_XORPEN, R2_MERGEPEN, R2_MASKPEN, R2_NOT};
        line.rop = OneOf(rops);
    }

    // May hang over an edge or miss the image altogether, as with a left of 64 on an image 61
    // wide.
    QRect RandomRect() {
        const int left = Between(-15, kImageWidth + 5);
        const int top = Between(-15, kImageHeight + 5);
        return {left, top, Between(1, 40), Between(1, 40)};
    }

    // Out of 100 cases about 40 have no clip, 25 one rectangle and 15 a union of a few. Empty
    // regions, regions beside the image, stripes and ellipses get about 5 each.
    std::optional<QRegion> MakeClip() {
        const int kind = Between(1, 100);
        if (kind <= 40) {
            return std::nullopt;
        }
        if (kind <= 65) {
            return QRegion(RandomRect());
        }
        if (kind <= 80) {
            QRegion region;
            for (int i = Between(2, 4); i > 0; --i) {
                region |= RandomRect();
            }
            return region;
        }
        if (kind <= 85) {
            return QRegion();
        }
        if (kind <= 90) {
            // Starts at x 64, right of the last column 60: the region isn't empty, yet no pixel
            // may change.
            return QRegion(kImageWidth + 3, 2, 10, 10);
        }
        if (kind <= 95) {
            // Stripes: more rectangles than are written directly.
            QRegion stripes;
            // The blank row between two stripes keeps them from merging, so the region has 24
            // rectangles.
            for (int y = 0; y < kImageHeight; y += 2) {
                stripes |= QRect(Between(0, 20), y, Between(5, 40), 1);
            }
            return stripes;
        }
        return QRegion(RandomRect().adjusted(0, 0, 20, 20), QRegion::Ellipse);
    }

    int FarCoordinate() {
        const int magnitudes[] = {1000,    65536,         1 << 20, (1 << 27) - 1,
                                  1 << 27, (1 << 27) + 5, INT_MAX};
        const int magnitude = OneOf(magnitudes);
        // Negating INT_MAX would give INT_MIN + 1, so the lowest int is named outright.
        return Chance(50) ? magnitude : (magnitude == INT_MAX ? INT_MIN : -magnitude);
    }

    QPoint NearPoint() { return {Between(-20, kImageWidth + 20), Between(-20, kImageHeight + 20)}; }

    // last + (dx, dy), held to the int range, as a far point may lie at its edge.
    static QPoint Shifted(QPoint last, int dx, int dy) {
        // Added in 64 bits: INT_MAX + 60 would overflow an int, and here it is held at INT_MAX.
        const auto shift = [](int value, int delta) {
            return int(std::clamp<qint64>(qint64(value) + delta, INT_MIN, INT_MAX));
        };
        return {shift(last.x(), dx), shift(last.y(), dy)};
    }

    // Half the points are near the image. The rest aim at special cases: level, upright and
    // 45-degree lines, far ends, repeated points and returns. The first point is always near,
    // since the other kinds build on the last one.
    QPoint NextPoint(const std::vector<QPoint>& run) {
        const int kind = Between(1, 100);
        if (run.empty() || kind <= 50) {
            return NearPoint();
        }
        const QPoint last = run.back();
        const int length = Between(-60, 60);
        if (kind <= 60) {
            return Shifted(last, length, 0);
        }
        if (kind <= 70) {
            return Shifted(last, 0, length);
        }
        if (kind <= 78) {
            return Shifted(last, length, Chance(50) ? length : -length);
        }
        if (kind <= 85) {
            // Each axis goes far by itself, so the result may be a level or upright line to a
            // distant point, or the last point again.
            return {Chance(50) ? FarCoordinate() : last.x(),
                    Chance(50) ? FarCoordinate() : last.y()};
        }
        if (kind <= 90) {
            return {FarCoordinate(), FarCoordinate()};
        }
        if (kind <= 95) {
            return last;
        }
        // Back to an earlier point, so that the run crosses its own pixels.
        return run[size_t(Between(0, int(run.size()) - 1))];
    }

    std::vector<QPoint> MakeRun(int pointCount) {
        std::vector<QPoint> run;
        while (int(run.size()) < pointCount) {
            run.push_back(NextPoint(run));
        }
        return run;
    }

    void MakeLines(LineCase& line) {
        const int kind = Between(1, 100);
        line.call = kind <= 30 ? LineCall::LineTo
                               : (kind <= 65 ? LineCall::Polyline : LineCall::PolyPolyline);
        // Only PolyPolyline takes several runs. Each has at least two points, because PolyPolyline
        // rejects a run of one.
        const int runCount = line.call == LineCall::PolyPolyline ? Between(1, 4) : 1;
        for (int i = 0; i < runCount; ++i) {
            const std::vector<QPoint> run = MakeRun(Between(2, 8));
            line.points.insert(line.points.end(), run.begin(), run.end());
            line.counts.push_back(int(run.size()));
        }
    }

    std::mt19937 m_random;
};

// Both Dcs go through this, so that they differ in nothing but the way the lines are drawn.
void Prepare(Dc& dc, const LineCase& line) {
    dc.SelectPen(line.pen);
    dc.SetBkMode(line.bkMode);
    dc.SetBkColor(line.bkColor);
    dc.SetROP2(line.rop);
    dc.SelectClipRgn(line.clip);
    dc.SetWindowOrg(line.windowOrg.x(), line.windowOrg.y());
    dc.SetViewportOrg(line.viewportOrg.x(), line.viewportOrg.y());
}

void DrawThroughCalls(Dc& dc, const LineCase& line) {
    switch (line.call) {
    case LineCall::LineTo:
        dc.MoveTo(line.points.front().x(), line.points.front().y());
        for (size_t i = 1; i < line.points.size(); ++i) {
            dc.LineTo(line.points[i].x(), line.points[i].y());
        }
        return;
    case LineCall::Polyline:
        dc.Polyline(line.points);
        return;
    case LineCall::PolyPolyline:
        // A failed ASSERT returns from this helper only; the caller goes on to compare the images.
        ASSERT_TRUE(dc.PolyPolyline(line.points, line.counts));
        return;
    }
}

std::string PixelBytes(const QImage& image, int x, int y) {
    const int bytesPerPixel = image.depth() / 8;
    const uchar* pixel = image.constScanLine(y) + qsizetype(x) * bytesPerPixel;
    std::ostringstream text;
    text << std::hex;
    for (int i = 0; i < bytesPerPixel; ++i) {
        text << (i ? " " : "") << int(pixel[i]);
    }
    return text.str();
}

// The first pixel whose bytes differ, as text; empty when the images are equal.
std::string FirstDifference(const QImage& actual, const QImage& expected) {
    const int bytesPerPixel = actual.depth() / 8;
    // Leaves out the padding behind the last pixel, whose bytes are no part of the picture.
    const qsizetype rowBytes = qsizetype(actual.width()) * bytesPerPixel;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar* actualRow = actual.constScanLine(y);
        const uchar* expectedRow = expected.constScanLine(y);
        const auto differs = std::mismatch(actualRow, actualRow + rowBytes, expectedRow);
        if (differs.first == actualRow + rowBytes) {
            continue;
        }
        // Turns a byte offset into a column: byte 10 at four bytes a pixel is in pixel 2.
        const int x = int((differs.first - actualRow) / bytesPerPixel);
        return "first difference at (" + std::to_string(x) + "," + std::to_string(y) + "): bytes " +
               PixelBytes(actual, x, y) + " instead of " + PixelBytes(expected, x, y);
    }
    return {};
}

} // namespace

TEST_F(DcLinePixelsTest, DirectLinePixelsMatchThePainterPath) {
    CaseMaker maker(kSeed);
    for (int index = 0; index < kCaseCount; ++index) {
        const LineCase line = maker.Make();
        QImage direct = maker.MakeImage(line);
        // A deep copy, so both sides start from the same noise and drawing on one can't change the
        // other.
        QImage painted = direct.copy();
        painted.setDevicePixelRatio(line.devicePixelRatio);
        {
            // The Dc ends with its block, before the pixels are read.
            Dc dc(direct, line.kind);
            Prepare(dc, line);
            DrawThroughCalls(dc, line);
        }
        {
            Dc dc(painted, line.kind);
            Prepare(dc, line);
            if (line.call == LineCall::LineTo) {
                // Each LineTo call is a line of its own, so the painter gets the same pieces:
                // points 0 and 1, then 1 and 2, and so on.
                for (size_t i = 1; i < line.points.size(); ++i) {
                    DrawThroughPainter(dc, std::span(line.points).subspan(i - 1, 2), {});
                }
            } else {
                DrawThroughPainter(dc, line.points, line.counts);
            }
        }
        const std::string difference = FirstDifference(direct, painted);
        ASSERT_TRUE(difference.empty()) << Describe(index, line) << "\n" << difference;
    }
}

} // namespace plat
