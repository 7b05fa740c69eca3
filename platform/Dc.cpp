#include "platform/Dc.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace plat {
namespace {

// Coordinates and pen widths are held to GDI's 28-bit range, so that origins, pen margins
// and box edges can be added without overflowing an int.
constexpr int kCoordinateLimit = 1 << 27;
// A figure's bounds grow by half the pen width and this many pixels, so that no pixel the
// rasterizer places on a figure's edge falls outside them.
constexpr int kFigureMargin = 2;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
constexpr QRgb kAlphaBits = 0xFF000000;
constexpr QRgb kColourBits = 0x00FFFFFF;
// One-pixel lines are written straight into a 32-bit image when its drawable area is made of
// at most this many rectangles; a more ragged clip goes through the painter.
constexpr size_t kMaxDirectClipRects = 16;
// The least alpha of an anti-aliased layer's pixel, a quarter of full coverage, for which
// it is combined as a whole pixel: a stroke half a pixel thin keeps a pixel wherever it lies.
constexpr int kMinimumCoverageAlpha = 64;

// Dash and gap lengths in pixels of the one-pixel styled pens.
struct DashPattern {
    PenStyle style;
    std::array<int, 6> lengths;
    int count;
};
constexpr std::array kDashPatterns{
    DashPattern{PS_DASH, {18, 6}, 2},
    DashPattern{PS_DOT, {3, 3}, 2},
    DashPattern{PS_DASHDOT, {9, 6, 3, 6}, 4},
    DashPattern{PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, 6},
};

struct HatchPattern {
    HatchStyle hatch;
    Qt::BrushStyle pattern;
};
constexpr std::array kHatchPatterns{
    HatchPattern{HS_HORIZONTAL, Qt::HorPattern},  HatchPattern{HS_VERTICAL, Qt::VerPattern},
    HatchPattern{HS_FDIAGONAL, Qt::FDiagPattern}, HatchPattern{HS_BDIAGONAL, Qt::BDiagPattern},
    HatchPattern{HS_CROSS, Qt::CrossPattern},     HatchPattern{HS_DIAGCROSS, Qt::DiagCrossPattern},
};

// The raster operations a device context accepts, with the painter's mode for devices whose
// pixels the Dc cannot combine itself.
struct RasterOpMode {
    RasterOp rop;
    QPainter::CompositionMode mode;
};
constexpr std::array kRasterOpModes{
    RasterOpMode{R2_COPYPEN, QPainter::CompositionMode_SourceOver},
    RasterOpMode{R2_XORPEN, QPainter::RasterOp_SourceXorDestination},
    RasterOpMode{R2_MERGEPEN, QPainter::RasterOp_SourceOrDestination},
    RasterOpMode{R2_MASKPEN, QPainter::RasterOp_SourceAndDestination},
    RasterOpMode{R2_NOT, QPainter::RasterOp_NotDestination},
};

const RasterOpMode* FindRasterOpMode(RasterOp rop) {
    const auto found = std::find_if(kRasterOpModes.begin(), kRasterOpModes.end(),
                                    [rop](const RasterOpMode& row) { return row.rop == rop; });
    return found == kRasterOpModes.end() ? nullptr : &*found;
}

// A raster operation code minus one is its truth table over (pen bit, destination bit):
// bit 3 for (1, 1), bit 2 for (1, 0), bit 1 for (0, 1), bit 0 for (0, 0).
QRgb ApplyRasterOp(RasterOp rop, QRgb pen, QRgb destination) {
    const unsigned table = unsigned(rop) - 1;
    QRgb result = 0;
    if (table & 8) {
        result |= pen & destination;
    }
    if (table & 4) {
        result |= pen & ~destination;
    }
    if (table & 2) {
        result |= ~pen & destination;
    }
    if (table & 1) {
        result |= ~pen & ~destination;
    }
    return result;
}

int ClampCoordinate(int value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

QPoint ClampPoint(QPoint point) {
    return {ClampCoordinate(point.x()), ClampCoordinate(point.y())};
}

QPolygon ToPolygon(std::span<const QPoint> points) {
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const QPoint& point : points) {
        polygon.append(ClampPoint(point));
    }
    return polygon;
}

// Normalized, with every coordinate clamped to what the painter takes.
PixelRect ClampedNormalized(const PixelRect& rect) {
    const int left = ClampCoordinate(rect.left);
    const int right = ClampCoordinate(rect.right);
    const int top = ClampCoordinate(rect.top);
    const int bottom = ClampCoordinate(rect.bottom);
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

QRect ToQRect(const PixelRect& normalized) {
    return {normalized.left, normalized.top, normalized.right - normalized.left,
            normalized.bottom - normalized.top};
}

// The figure of a box whose right and bottom edges lie outside: the painter outlines the
// rectangle from its left edge to its right edge inclusive.
QRectF FigureRect(const PixelRect& normalized) {
    return {qreal(normalized.left), qreal(normalized.top),
            qreal(normalized.right - normalized.left - 1),
            qreal(normalized.bottom - normalized.top - 1)};
}

const DashPattern* FindDashPattern(PenStyle style) {
    const auto found = std::find_if(kDashPatterns.begin(), kDashPatterns.end(),
                                    [style](const DashPattern& row) { return row.style == style; });
    return found == kDashPatterns.end() ? nullptr : &*found;
}

// Whether the pixel at this many steps from the start of a styled line is in a dash; every
// pixel is when there is no pattern.
bool IsInDash(const DashPattern* pattern, qint64 position) {
    if (!pattern) {
        return true;
    }
    qint64 period = 0;
    for (int i = 0; i < pattern->count; ++i) {
        period += pattern->lengths[size_t(i)];
    }
    qint64 offset = position % period;
    for (int i = 0; i < pattern->count; ++i) {
        offset -= pattern->lengths[size_t(i)];
        if (offset < 0) {
            return i % 2 == 0;
        }
    }
    return false;
}

// Pixels of a one-pixel pen, split into those of the dashes and those of the gaps between.
struct ThinLinePixels {
    QPolygon dashes;
    QPolygon gaps;
};

// Offset on one axis of the pixel i steps along a line that moves delta on that axis in
// steps steps: the nearest pixel to the true line, exact on the major axis.
qint64 AxisOffset(qint64 delta, qint64 i, qint64 steps) {
    const qint64 magnitude = (2 * i * std::abs(delta) + steps) / (2 * steps);
    return delta < 0 ? -magnitude : magnitude;
}

// Appends the pixels from `from` up to but not including `to` that lie in visible. Only the
// steps whose major-axis coordinate is visible are walked, so a line reaching far outside
// the device costs no more than one across it. The pattern position runs on through the
// segments of one polyline.
void AppendSegmentPixels(QPoint from, QPoint to, const QRect& visible, const DashPattern* pattern,
                         qint64& patternPosition, ThinLinePixels& pixels) {
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    const qint64 steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0 || visible.isEmpty()) {
        return;
    }
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const qint64 start = alongX ? from.x() : from.y();
    const qint64 low = alongX ? visible.left() : visible.top();
    const qint64 high = alongX ? visible.right() : visible.bottom();
    const bool forwards = (alongX ? dx : dy) > 0;
    const qint64 first = std::max<qint64>(0, forwards ? low - start : start - high);
    const qint64 last = std::min<qint64>(steps - 1, forwards ? high - start : start - low);
    for (qint64 i = first; i <= last; ++i) {
        const QPoint pixel(int(from.x() + AxisOffset(dx, i, steps)),
                           int(from.y() + AxisOffset(dy, i, steps)));
        if (visible.contains(pixel)) {
            (IsInDash(pattern, patternPosition + i) ? pixels.dashes : pixels.gaps).append(pixel);
        }
    }
    patternPosition += steps;
}

qint64 PatternPeriod(const DashPattern& pattern) {
    qint64 period = 0;
    for (int i = 0; i < pattern.count; ++i) {
        period += pattern.lengths[size_t(i)];
    }
    return period;
}

// A place in a dash pattern that moves one pixel at a time; always in a dash when there is no
// pattern. Answers as IsInDash does, without dividing at every pixel.
class DashCursor {
public:
    DashCursor(const DashPattern* pattern, qint64 position) : m_pattern(pattern) {
        if (!pattern) {
            return;
        }
        qint64 offset = position % PatternPeriod(*pattern);
        while (offset >= pattern->lengths[size_t(m_element)]) {
            offset -= pattern->lengths[size_t(m_element)];
            ++m_element;
        }
        m_remaining = int(pattern->lengths[size_t(m_element)] - offset);
    }
    bool InDash() const { return m_element % 2 == 0; }
    void Advance() {
        if (m_pattern && --m_remaining == 0) {
            m_element = (m_element + 1) % m_pattern->count;
            m_remaining = m_pattern->lengths[size_t(m_element)];
        }
    }

private:
    const DashPattern* m_pattern;
    int m_element = 0;
    int m_remaining = 0;
};

qint64 CeilDiv(qint64 numerator, qint64 positiveDenominator) {
    return numerator >= 0 ? (numerator + positiveDenominator - 1) / positiveDenominator
                          : -(-numerator / positiveDenominator);
}

// Steps first..last of a segment; empty when first > last.
struct StepRange {
    qint64 first;
    qint64 last;
};

// The steps i whose minor-axis offset, floor((2 * i * minorSize + steps) / (2 * steps)) as
// AxisOffset rounds it, lies in lowOffset..highOffset. The offset never falls as i grows, so
// the bounds follow from offset(i) >= n <=> 2 * i * minorSize >= 2 * steps * n - steps and
// offset(i) <= n <=> 2 * i * minorSize < 2 * steps * (n + 1) - steps.
StepRange StepsWithMinorOffsetIn(qint64 lowOffset, qint64 highOffset, qint64 minorSize,
                                 qint64 steps) {
    if (minorSize == 0) {
        return lowOffset <= 0 && highOffset >= 0 ? StepRange{0, steps - 1} : StepRange{1, 0};
    }
    return {CeilDiv(2 * steps * lowOffset - steps, 2 * minorSize),
            CeilDiv(2 * steps * (highOffset + 1) - steps, 2 * minorSize) - 1};
}

bool SegmentBoxMeets(QPoint from, QPoint to, const QRect& rect) {
    return std::max(from.x(), to.x()) >= rect.left() &&
           std::min(from.x(), to.x()) <= rect.right() && std::max(from.y(), to.y()) >= rect.top() &&
           std::min(from.y(), to.y()) <= rect.bottom();
}

// The 32-bit pixels of an image as words: the pixel at logical (x, y) is word
// (y + offset.y) * wordsPerLine + x + offset.x.
struct WordGrid {
    qsizetype wordsPerLine;
    QPoint offset;
    qsizetype WordAt(qint64 x, qint64 y) const {
        return qsizetype((y + offset.y()) * wordsPerLine + x + offset.x());
    }
};

// Hands visit(word, inDash) the pixels AppendSegmentPixels places for the segment within rect,
// in the same order. The visible steps are worked out beforehand on both axes, and the word
// and the pattern advance by adding, so a pixel costs a few additions.
template <typename Visit>
void VisitSegmentPixels(QPoint from, QPoint to, const QRect& rect, const WordGrid& grid,
                        const DashPattern* pattern, qint64 patternPosition, Visit& visit) {
    if (!SegmentBoxMeets(from, to, rect)) {
        return;
    }
    const qint64 dx = qint64(to.x()) - from.x();
    const qint64 dy = qint64(to.y()) - from.y();
    const qint64 steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) {
        return;
    }
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const qint64 majorStart = alongX ? from.x() : from.y();
    const qint64 minorStart = alongX ? from.y() : from.x();
    const qint64 majorDelta = alongX ? dx : dy;
    const qint64 minorDelta = alongX ? dy : dx;
    const qint64 majorLow = alongX ? rect.left() : rect.top();
    const qint64 majorHigh = alongX ? rect.right() : rect.bottom();
    const qint64 minorLow = alongX ? rect.top() : rect.left();
    const qint64 minorHigh = alongX ? rect.bottom() : rect.right();
    const bool forwards = majorDelta > 0;
    const qint64 minorSize = std::abs(minorDelta);
    const StepRange minorSteps =
        minorDelta >= 0 ? StepsWithMinorOffsetIn(minorLow - minorStart, minorHigh - minorStart,
                                                 minorSize, steps)
                        : StepsWithMinorOffsetIn(minorStart - minorHigh, minorStart - minorLow,
                                                 minorSize, steps);
    const qint64 first = std::max(
        {qint64(0), forwards ? majorLow - majorStart : majorStart - majorHigh, minorSteps.first});
    const qint64 last = std::min(
        {steps - 1, forwards ? majorHigh - majorStart : majorStart - majorLow, minorSteps.last});
    if (first > last) {
        return;
    }
    const qint64 twiceSteps = 2 * steps;
    const qint64 numerator = 2 * first * minorSize + steps;
    qint64 remainder = numerator % twiceSteps;
    const qint64 major = majorStart + (forwards ? first : -first);
    const qint64 minor = minorStart + (minorDelta < 0 ? -1 : 1) * (numerator / twiceSteps);
    qsizetype word = alongX ? grid.WordAt(major, minor) : grid.WordAt(minor, major);
    const qsizetype xStep = alongX ? (forwards ? 1 : -1) : (minorDelta < 0 ? -1 : 1);
    const qsizetype yStep =
        (alongX ? (minorDelta < 0 ? -1 : 1) : (forwards ? 1 : -1)) * grid.wordsPerLine;
    const qsizetype majorStep = alongX ? xStep : yStep;
    const qsizetype minorStep = alongX ? yStep : xStep;
    DashCursor dash(pattern, patternPosition + first);
    for (qint64 i = first; i <= last; ++i) {
        visit(word, dash.InDash());
        word += majorStep;
        remainder += 2 * minorSize;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            word += minorStep;
        }
        dash.Advance();
    }
}

// Calls draw with each run of points: all of them when counts is empty, else counts[i] each.
template <typename DrawRun>
void ForEachRun(std::span<const QPoint> points, std::span<const int> counts, DrawRun&& draw) {
    if (counts.empty()) {
        draw(points);
        return;
    }
    size_t next = 0;
    for (const int count : counts) {
        draw(points.subspan(next, size_t(count)));
        next += size_t(count);
    }
}

// Hands visit the pixels of every segment of every run within the rectangles, the dash
// pattern running on through the segments of a run.
template <typename Visit>
void VisitLinePixels(std::span<const QPoint> points, std::span<const int> counts,
                     std::span<const QRect> rects, const WordGrid& grid, const DashPattern* pattern,
                     Visit&& visit) {
    ForEachRun(points, counts, [&](std::span<const QPoint> run) {
        qint64 patternPosition = 0;
        QPoint from = ClampPoint(run.front());
        for (size_t i = 1; i < run.size(); ++i) {
            const QPoint to = ClampPoint(run[i]);
            for (const QRect& rect : rects) {
                VisitSegmentPixels(from, to, rect, grid, pattern, patternPosition, visit);
            }
            patternPosition +=
                std::max(std::abs(qint64(to.x()) - from.x()), std::abs(qint64(to.y()) - from.y()));
            from = to;
        }
    });
}

bool IsSingleSegment(std::span<const QPoint> points, std::span<const int> counts) {
    return counts.empty() ? points.size() == 2 : counts.size() == 1 && counts.front() == 2;
}

QRect BoundsOf(const std::vector<QPolygon>& runs) {
    QRect bounds;
    for (const QPolygon& run : runs) {
        bounds |= run.boundingRect();
    }
    return bounds;
}

// The pixels an area within rect may touch, rounded outwards by a pixel more and clamped, so
// that a path far off the device cannot overflow the bounds.
QRect PixelBoundsOf(const QRectF& rect) {
    return ToDeviceRect(rect).adjusted(-1, -1, 2, 2);
}

QRgb ToOpaquePixel(COLORREF color) {
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

int ClampedPenWidth(const Pen& pen) {
    return std::clamp(pen.width, 0, kCoordinateLimit);
}

QPen ToQPen(const Pen& pen) {
    if (pen.style == PS_NULL) {
        return QPen(Qt::NoPen);
    }
    const int width = ClampedPenWidth(pen);
    if (width > 1) {
        // A corner's miter reaches no further from the corner than the pen is wide: the
        // drawing rectangle of a shape grows by its line width, and a longer spike of a
        // sharp corner would stick out of it and stay behind when the shape is erased.
        QPen wide(ToQColor(pen.color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        wide.setMiterLimit(1);
        return wide;
    }
    // Width 0 makes the painter's one-pixel cosmetic pen; its flat cap leaves out a line's
    // last pixel as a GDI pen does.
    QPen thin(ToQColor(pen.color), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (const DashPattern* dashes = FindDashPattern(pen.style)) {
        QList<qreal> lengths;
        for (int i = 0; i < dashes->count; ++i) {
            lengths.append(dashes->lengths[size_t(i)]);
        }
        thin.setDashPattern(lengths);
    }
    return thin;
}

Qt::BrushStyle ToHatchPattern(HatchStyle hatch) {
    const auto found =
        std::find_if(kHatchPatterns.begin(), kHatchPatterns.end(),
                     [hatch](const HatchPattern& row) { return row.hatch == hatch; });
    return found == kHatchPatterns.end() ? Qt::SolidPattern : found->pattern;
}

QBrush ToQBrush(const Brush& brush) {
    switch (brush.style) {
    case BS_NULL:
        return QBrush(Qt::NoBrush);
    case BS_HATCHED:
        return QBrush(ToQColor(brush.color), ToHatchPattern(brush.hatch));
    case BS_SOLID:
        break;
    }
    return QBrush(ToQColor(brush.color));
}

bool IsThirtyTwoBit(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

int ValidDpi(int dpi) {
    return dpi > 0 ? dpi : kScreenDpi;
}

int MillimetresFromPixels(int pixels, int dpi) {
    return int(std::lround(pixels * kMillimetresPerInch / dpi));
}

// GDI names an arc's ends by rays from the centre; a painter path wants the angle of the
// ellipse's parameter, which differs from the ray's angle unless the ellipse is a circle.
qreal ParametricAngle(const QRectF& ellipse, QPoint radial) {
    const QPointF centre = ellipse.center();
    const qreal dx = radial.x() - centre.x();
    const qreal dy = centre.y() - radial.y(); // angles grow counter-clockwise on the screen
    const qreal a = ellipse.width() / 2;
    const qreal b = ellipse.height() / 2;
    if (a <= 0 || b <= 0) {
        return qRadiansToDegrees(std::atan2(dy, dx));
    }
    return qRadiansToDegrees(std::atan2(dy / b, dx / a));
}

// Sweep from start to end counter-clockwise; a whole turn when they coincide.
qreal CounterClockwiseSweep(qreal startAngle, qreal endAngle) {
    qreal sweep = std::fmod(endAngle - startAngle, 360.0);
    if (sweep <= 0) {
        sweep += 360.0;
    }
    return sweep;
}

int AlignedLeft(int x, int width, unsigned align) {
    switch (align & TA_CENTER) {
    case TA_CENTER:
        return x - width / 2;
    case TA_RIGHT:
        return x - width;
    default:
        return x;
    }
}

int AlignedBaseline(int y, const QFontMetrics& metrics, unsigned align) {
    switch (align & TA_BASELINE) {
    case TA_BASELINE:
        return y;
    case TA_BOTTOM:
        return y - metrics.descent();
    default:
        return y + metrics.ascent();
    }
}

// Whether counts split points into runs of two points or more.
bool CountsFit(size_t pointCount, std::span<const int> counts) {
    size_t next = 0;
    for (const int count : counts) {
        if (count < 2 || size_t(count) > pointCount - next) {
            return false;
        }
        next += size_t(count);
    }
    return true;
}

// Runs of points for the poly-figures; nullopt when a count is below 2 or the counts need
// more points than there are.
std::optional<std::vector<QPolygon>> SplitRuns(std::span<const QPoint> points,
                                               std::span<const int> counts) {
    if (!CountsFit(points.size(), counts)) {
        return std::nullopt;
    }
    std::vector<QPolygon> runs;
    runs.reserve(counts.size());
    ForEachRun(points, counts,
               [&](std::span<const QPoint> run) { runs.push_back(ToPolygon(run)); });
    return runs;
}

// The drawable area as disjoint device rectangles in rects; nullopt when it takes more
// rectangles than rects holds.
std::optional<size_t> DrawableRects(const std::optional<QRegion>& clip, const QRect& device,
                                    std::span<QRect> rects) {
    if (!clip) {
        if (device.isEmpty()) {
            return 0;
        }
        rects.front() = device;
        return 1;
    }
    size_t count = 0;
    for (const QRect& clipRect : *clip) {
        const QRect drawable = clipRect & device;
        if (drawable.isEmpty()) {
            continue;
        }
        if (count == rects.size()) {
            return std::nullopt;
        }
        rects[count++] = drawable;
    }
    return count;
}

} // namespace

Dc::Dc(QImage& image, DeviceKind kind, Resolution resolution)
    : Dc(static_cast<QPaintDevice&>(image), kind, resolution) {}

Dc::Dc(QPrinter& printer)
    : Dc(static_cast<QPaintDevice&>(printer), DeviceKind::Printer,
         Resolution{printer.resolution(), printer.resolution()}) {}

Dc::Dc(QPaintDevice& device, DeviceKind kind, Resolution resolution)
    : m_kind(kind), m_resolution{ValidDpi(resolution.x), ValidDpi(resolution.y)},
      m_image(device.devType() == QInternal::Image ? static_cast<QImage*>(&device) : nullptr),
      m_painter(std::make_unique<QPainter>()) {
    if (!m_painter->begin(&device)) {
        return;
    }
    m_deviceSize = QSize(device.width(), device.height());
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // Text drawn by TextOut copies its pixels whatever the raster operation, so it may be
    // smooth everywhere.
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A picture keeps its pixels on every device: a PDF file would otherwise store it as JPEG,
    // whose blur and colours a drawing's bitmap does not have.
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
    m_writesPixelsDirectly = CanWritePixelsDirectly();
}

Dc::~Dc() = default;

bool Dc::IsValid() const {
    return m_painter->isActive();
}

int Dc::GetDeviceCaps(DeviceCap cap) const {
    switch (cap) {
    case HORZSIZE:
        return MillimetresFromPixels(m_deviceSize.width(), m_resolution.x);
    case VERTSIZE:
        return MillimetresFromPixels(m_deviceSize.height(), m_resolution.y);
    case HORZRES:
        return m_deviceSize.width();
    case VERTRES:
        return m_deviceSize.height();
    case LOGPIXELSX:
        return m_resolution.x;
    case LOGPIXELSY:
        return m_resolution.y;
    }
    return 0;
}

Pen Dc::SelectPen(const Pen& pen) {
    Pen inked = pen;
    inked.color = Inked(pen.color);
    return std::exchange(m_state.pen, inked);
}

Brush Dc::SelectBrush(const Brush& brush) {
    Brush inked = brush;
    inked.color = Inked(brush.color);
    return std::exchange(m_state.brush, inked);
}

QFont Dc::SelectFont(const QFont& font) {
    return std::exchange(m_state.font, font);
}

COLORREF Dc::SetTextColor(COLORREF color) {
    return std::exchange(m_state.textColor, Inked(color));
}

COLORREF Dc::SetBkColor(COLORREF color) {
    return std::exchange(m_state.bkColor, Inked(color));
}

BkMode Dc::SetBkMode(BkMode mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return m_state.bkMode;
    }
    return std::exchange(m_state.bkMode, mode);
}

unsigned Dc::SetTextAlign(unsigned flags) {
    return std::exchange(m_state.textAlign, flags);
}

RasterOp Dc::SetROP2(RasterOp rop) {
    if (!FindRasterOpMode(rop)) {
        return m_state.rop;
    }
    return std::exchange(m_state.rop, rop);
}

PolyFillMode Dc::SetPolyFillMode(PolyFillMode mode) {
    if (mode != ALTERNATE && mode != WINDING) {
        return m_state.fillMode;
    }
    return std::exchange(m_state.fillMode, mode);
}

int Dc::SaveDC() {
    m_savedStates.push_back(m_state);
    return int(m_savedStates.size());
}

bool Dc::RestoreDC(int savedLevel) {
    const int savedCount = int(m_savedStates.size());
    const int level = savedLevel < 0 ? savedCount + 1 + savedLevel : savedLevel;
    if (level < 1 || level > savedCount) {
        return false;
    }
    m_state = m_savedStates[size_t(level - 1)];
    m_savedStates.erase(m_savedStates.begin() + (level - 1), m_savedStates.end());
    m_painterClipStale = true;
    return true;
}

QPoint Dc::SetWindowOrg(int x, int y) {
    return std::exchange(m_state.windowOrg, ClampPoint({x, y}));
}

QPoint Dc::SetViewportOrg(int x, int y) {
    return std::exchange(m_state.viewportOrg, ClampPoint({x, y}));
}

QPoint Dc::LPtoDP(QPoint logical) const {
    return ClampPoint(logical) + LogicalToDeviceOffset();
}

QPoint Dc::DPtoLP(QPoint device) const {
    return ClampPoint(device) - LogicalToDeviceOffset();
}

void Dc::SelectClipRgn(const std::optional<QRegion>& deviceRegion) {
    m_state.clip = deviceRegion;
    m_painterClipStale = true;
}

void Dc::IntersectClipRgn(const QRegion& deviceRegion) {
    m_state.clip = DrawableRegion() & deviceRegion;
    m_painterClipStale = true;
}

void Dc::IntersectClipRect(const PixelRect& logicalRect) {
    const QRect deviceRect =
        ToQRect(ClampedNormalized(logicalRect)).translated(LogicalToDeviceOffset());
    m_state.clip = DrawableRegion() & deviceRect;
    m_painterClipStale = true;
}

PixelRect Dc::GetClipBox() const {
    if (m_underlay.stopped) {
        return {};
    }
    const QRect box = DrawableBounds();
    if (box.isEmpty()) {
        return {};
    }
    const QPoint offset = LogicalToDeviceOffset();
    return {box.left() - offset.x(), box.top() - offset.y(), box.right() + 1 - offset.x(),
            box.bottom() + 1 - offset.y()};
}

bool Dc::RectVisible(const PixelRect& logicalRect) const {
    const PixelRect clip = GetClipBox();
    return !clip.IsEmpty() && logicalRect.left < clip.right && clip.left < logicalRect.right &&
           logicalRect.top < clip.bottom && clip.top < logicalRect.bottom;
}

QPoint Dc::MoveTo(int x, int y) {
    return std::exchange(m_state.currentPosition, ClampPoint({x, y}));
}

void Dc::LineTo(int x, int y) {
    const QPoint from = m_state.currentPosition;
    const QPoint to = ClampPoint({x, y});
    m_state.currentPosition = to;
    const std::array ends{from, to};
    DrawLines(ends, {});
}

void Dc::Polyline(std::span<const QPoint> points) {
    if (points.size() < 2) {
        return;
    }
    DrawLines(points, {});
}

bool Dc::PolyPolyline(std::span<const QPoint> points, std::span<const int> counts) {
    if (!CountsFit(points.size(), counts)) {
        return false;
    }
    if (!counts.empty()) {
        DrawLines(points, counts);
    }
    return true;
}

void Dc::Polygon(std::span<const QPoint> points) {
    if (points.size() < 2) {
        return;
    }
    const QPolygon polygon = ToPolygon(points);
    const Qt::FillRule rule = m_state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    const FigurePainter paint = [&](QPainter& painter) { painter.drawPolygon(polygon, rule); };
    if (FillsOverUnderlay()) {
        const QPoint offset = LogicalToDeviceOffset();
        FillOverUnderlay(QRegion(polygon.translated(offset), rule), polygon.boundingRect(), paint);
        return;
    }
    DrawFigure(polygon.boundingRect(), paint);
}

bool Dc::PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) {
    const std::optional<std::vector<QPolygon>> runs = SplitRuns(points, counts);
    if (!runs) {
        return false;
    }
    QPainterPath area;
    area.setFillRule(m_state.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygon& run : *runs) {
        area.addPolygon(QPolygonF(run));
        area.closeSubpath();
    }
    const FigurePainter paint = [&](QPainter& painter) { painter.drawPath(area); };
    if (FillsOverUnderlay()) {
        // Alternate filling leaves the parts covered twice; winding filling fills every run.
        const QPoint offset = LogicalToDeviceOffset();
        QRegion deviceArea;
        for (const QPolygon& run : *runs) {
            const QRegion inRun(run.translated(offset), area.fillRule());
            deviceArea =
                area.fillRule() == Qt::OddEvenFill ? deviceArea ^ inRun : deviceArea | inRun;
        }
        FillOverUnderlay(deviceArea, BoundsOf(*runs), paint);
        return true;
    }
    DrawFigure(BoundsOf(*runs), paint);
    return true;
}

void Dc::SetUnderlayPainter(UnderlayPainter painter) {
    m_underlay = Underlay{};
    m_underlay.painter = std::move(painter);
    m_underlay.start = m_state;
}

COLORREF Dc::Inked(COLORREF color) const {
    return (color & 0xFF000000) | (color & m_underlay.mask & 0x00FFFFFF);
}

bool Dc::FillsOverUnderlay() const {
    return m_underlay.painter && IsPrinting() && m_state.rop == R2_MASKPEN &&
           m_state.brush.style == BS_SOLID;
}

void Dc::FillOverUnderlay(const QRegion& deviceArea, const QRect& logicalBounds,
                          const FigurePainter& paint) {
    if (!IsValid() || IsAllClipped()) {
        return;
    }
    const QRect box = deviceArea.boundingRect();
    const std::array<int, 4> bounds{box.left(), box.top(), box.right(), box.bottom()};
    const int occurrence = m_underlay.fillsSeen[bounds]++;
    if (m_underlay.stopBounds == bounds && occurrence == m_underlay.stopOccurrence) {
        m_underlay.stopped = true;
        return;
    }
    const Pen outline = std::exchange(m_state.pen, Pen{PS_NULL, 0, 0});
    DrawFigure(logicalBounds, paint);
    m_state.pen = outline;
    DrawUnderlay(deviceArea, m_state.brush.color, bounds, occurrence);
    if (outline.style != PS_NULL) {
        const Brush fill = std::exchange(m_state.brush, Brush{BS_NULL});
        DrawFigure(logicalBounds, paint);
        m_state.brush = fill;
    }
}

void Dc::DrawUnderlay(const QRegion& deviceArea, COLORREF fill, std::array<int, 4> bounds,
                      int occurrence) {
    const QRegion area = DrawableRegion() & deviceArea;
    if (m_underlay.depth >= kMaxUnderlayDepth || area.isEmpty()) {
        return;
    }
    const State inside = m_state;
    const std::vector<State> insideSaved = m_savedStates;
    const COLORREF mask = m_underlay.mask;
    std::map<std::array<int, 4>, int> fillsSeen = std::move(m_underlay.fillsSeen);
    const std::optional<std::array<int, 4>> stopBounds = m_underlay.stopBounds;
    const int stopOccurrence = m_underlay.stopOccurrence;

    // The fill's colour is masked already by the fills it lies under.
    m_underlay.mask = fill & 0x00FFFFFF;
    m_state = m_underlay.start;
    m_state.clip = area;
    m_state.pen.color = Inked(m_state.pen.color);
    m_state.brush.color = Inked(m_state.brush.color);
    m_state.textColor = Inked(m_state.textColor);
    m_state.bkColor = Inked(m_state.bkColor);
    m_painterClipStale = true;
    m_underlay.fillsSeen.clear();
    m_underlay.stopBounds = bounds;
    m_underlay.stopOccurrence = occurrence;
    ++m_underlay.depth;
    m_underlay.painter();
    --m_underlay.depth;

    m_underlay.stopped = false;
    m_underlay.stopOccurrence = stopOccurrence;
    m_underlay.stopBounds = stopBounds;
    m_underlay.fillsSeen = std::move(fillsSeen);
    m_underlay.mask = mask;
    m_savedStates = insideSaved;
    m_state = inside;
    m_painterClipStale = true;
}

// The painter's one-pixel lines leave out the pixel at their lower-right end whichever way
// they run; GDI leaves out the end pixel. On pixel devices the Dc therefore places the pixels
// of one-pixel lines itself: straight into the scanlines of a 32-bit image, which is what
// views draw on, and through the painter's point drawing elsewhere. Other devices (printers,
// metafiles) and wider pens get real lines.
void Dc::DrawLines(std::span<const QPoint> points, std::span<const int> counts) {
    if (!IsValid() || m_state.pen.style == PS_NULL || IsAllClipped()) {
        return;
    }
    std::array<QRect, kMaxDirectClipRects> rects;
    const std::optional<size_t> rectCount = WritesLinePixelsDirectly()
                                                ? DrawableRects(m_state.clip, DeviceRect(), rects)
                                                : std::nullopt;
    if (!rectCount) {
        DrawLinesThroughPainter(points, counts);
        return;
    }
    WriteLinePixels(points, counts, std::span(rects).first(*rectCount));
}

// Pixels placed by AppendSegmentPixels and drawn as the painter's points, or real lines where
// the Dc does not place pixels: the way for every device and clip WriteLinePixels leaves out.
void Dc::DrawLinesThroughPainter(std::span<const QPoint> points, std::span<const int> counts) {
    std::vector<QPolygon> runs;
    ForEachRun(points, counts,
               [&](std::span<const QPoint> run) { runs.push_back(ToPolygon(run)); });
    if (!IsValid() || runs.empty() || m_state.pen.style == PS_NULL) {
        return;
    }
    const QRect bounds = BoundsOf(runs);
    const bool placesPixels = ClampedPenWidth(m_state.pen) <= 1 &&
                              m_painter->paintEngine()->type() == QPaintEngine::Raster;
    if (!placesPixels) {
        DrawFigure(bounds, [&](QPainter& painter) {
            for (const QPolygon& run : runs) {
                painter.drawPolyline(run);
            }
        });
        return;
    }
    const QRect visible = DrawableRegion().boundingRect().translated(-LogicalToDeviceOffset());
    const DashPattern* dashes = FindDashPattern(m_state.pen.style);
    ThinLinePixels pixels;
    for (const QPolygon& run : runs) {
        qint64 patternPosition = 0;
        for (qsizetype i = 1; i < run.size(); ++i) {
            AppendSegmentPixels(run[i - 1], run[i], visible, dashes, patternPosition, pixels);
        }
    }
    const QColor penColour = ToQColor(m_state.pen.color);
    const bool fillsGaps = m_state.bkMode == OPAQUE;
    const QColor gapColour = ToQColor(m_state.bkColor);
    DrawFigure(bounds, [&](QPainter& painter) {
        painter.setPen(QPen(penColour, 0));
        painter.drawPoints(pixels.dashes);
        if (fillsGaps && !pixels.gaps.isEmpty()) {
            painter.setPen(QPen(gapColour, 0));
            painter.drawPoints(pixels.gaps);
        }
    });
}

bool Dc::WritesLinePixelsDirectly() const {
    return ClampedPenWidth(m_state.pen) <= 1 && WritesPixelsDirectly();
}

bool Dc::WritesPixelsDirectly() const {
    return m_writesPixelsDirectly;
}

bool Dc::CanWritePixelsDirectly() const {
    return m_image && (m_kind == DeviceKind::Screen || m_kind == DeviceKind::Image) &&
           IsThirtyTwoBit(m_image->format()) && m_image->devicePixelRatio() == 1.0 &&
           m_painter->paintEngine()->type() == QPaintEngine::Raster;
}

// Gives the pixels the painter path gives: a copied pixel is opaque, the gaps of a dashed
// pen are painted after all the dashes, and any other raster operation combines each pixel
// once, with the colour the painter's layer would hold there, keeping the image's alpha.
void Dc::WriteLinePixels(std::span<const QPoint> points, std::span<const int> counts,
                         std::span<const QRect> deviceRects) {
    const QPoint offset = LogicalToDeviceOffset();
    std::array<QRect, kMaxDirectClipRects> logicalRects;
    std::transform(deviceRects.begin(), deviceRects.end(), logicalRects.begin(),
                   [offset](const QRect& rect) { return rect.translated(-offset); });
    const std::span rects = std::span(logicalRects).first(deviceRects.size());
    QRgb* const words = reinterpret_cast<QRgb*>(m_image->bits());
    const WordGrid grid{m_image->bytesPerLine() / qsizetype(sizeof(QRgb)), offset};
    const DashPattern* dashes = FindDashPattern(m_state.pen.style);
    const bool drawsGaps = dashes && m_state.bkMode == OPAQUE;
    const QRgb penPixel = ToOpaquePixel(m_state.pen.color);
    const QRgb gapPixel = ToOpaquePixel(m_state.bkColor);
    if (m_state.rop == R2_COPYPEN && !drawsGaps) {
        VisitLinePixels(points, counts, rects, grid, dashes,
                        [words, penPixel](qsizetype word, bool inDash) {
                            if (inDash) {
                                words[word] = penPixel;
                            }
                        });
        return;
    }
    if (m_state.rop == R2_COPYPEN) {
        m_deferredGapWords.clear();
        VisitLinePixels(points, counts, rects, grid, dashes, [&](qsizetype word, bool inDash) {
            if (inDash) {
                words[word] = penPixel;
            } else {
                m_deferredGapWords.push_back(word);
            }
        });
        for (const qsizetype word : m_deferredGapWords) {
            words[word] = gapPixel;
        }
        return;
    }
    const RasterOp rop = m_state.rop;
    const auto combine = [=](qsizetype word, bool inDash) {
        const QRgb combined = ApplyRasterOp(rop, inDash ? penPixel : gapPixel, words[word]);
        words[word] = (words[word] & kAlphaBits) | (combined & kColourBits);
    };
    if (IsSingleSegment(points, counts)) {
        // A segment visits no pixel twice.
        VisitLinePixels(points, counts, rects, grid, dashes, [&](qsizetype word, bool inDash) {
            if (inDash || drawsGaps) {
                combine(word, inDash);
            }
        });
        return;
    }
    // Pixels are gathered as (word << 1 | in a gap) and sorted, so that a pixel several
    // segments cross is combined once, and with the gap colour when a gap covers it, as the
    // gaps are painted last.
    m_combinedPixelKeys.clear();
    VisitLinePixels(points, counts, rects, grid, dashes, [&](qsizetype word, bool inDash) {
        if (inDash || drawsGaps) {
            m_combinedPixelKeys.push_back(quint64(word) << 1 | (inDash ? 0 : 1));
        }
    });
    std::sort(m_combinedPixelKeys.begin(), m_combinedPixelKeys.end());
    for (size_t i = 0; i < m_combinedPixelKeys.size(); ++i) {
        const quint64 key = m_combinedPixelKeys[i];
        const bool lastOfPixel =
            i + 1 == m_combinedPixelKeys.size() || (m_combinedPixelKeys[i + 1] >> 1) != (key >> 1);
        if (lastOfPixel) {
            combine(qsizetype(key >> 1), (key & 1) == 0);
        }
    }
}

void Dc::Rectangle(const PixelRect& box) {
    const PixelRect normalized = ClampedNormalized(box);
    if (normalized.IsEmpty()) {
        return;
    }
    const QRectF figure = FigureRect(normalized);
    DrawFigure(ToQRect(normalized), [&](QPainter& painter) { painter.drawRect(figure); });
}

void Dc::Ellipse(const PixelRect& box) {
    const PixelRect normalized = ClampedNormalized(box);
    if (normalized.IsEmpty()) {
        return;
    }
    const QRectF figure = FigureRect(normalized);
    DrawFigure(ToQRect(normalized), [&](QPainter& painter) { painter.drawEllipse(figure); });
}

void Dc::Arc(const PixelRect& box, QPoint start, QPoint end) {
    DrawArcFigure(box, start, end, ArcClosing::Open);
}

void Dc::Pie(const PixelRect& box, QPoint start, QPoint end) {
    DrawArcFigure(box, start, end, ArcClosing::ThroughCentre);
}

void Dc::Chord(const PixelRect& box, QPoint start, QPoint end) {
    DrawArcFigure(box, start, end, ArcClosing::ByChord);
}

void Dc::DrawArcFigure(const PixelRect& box, QPoint start, QPoint end, ArcClosing closing) {
    const PixelRect normalized = ClampedNormalized(box);
    if (normalized.IsEmpty()) {
        return;
    }
    const QRectF ellipse = FigureRect(normalized);
    const qreal startAngle = ParametricAngle(ellipse, ClampPoint(start));
    const qreal sweep =
        CounterClockwiseSweep(startAngle, ParametricAngle(ellipse, ClampPoint(end)));
    QPainterPath figure;
    if (closing == ArcClosing::ThroughCentre) {
        figure.moveTo(ellipse.center());
    } else {
        figure.arcMoveTo(ellipse, startAngle);
    }
    figure.arcTo(ellipse, startAngle, sweep);
    if (closing != ArcClosing::Open) {
        figure.closeSubpath();
    }
    DrawFigure(ToQRect(normalized), [&](QPainter& painter) {
        if (closing == ArcClosing::Open) {
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPath(figure);
    });
}

void Dc::SetPixel(int x, int y, COLORREF color) {
    if (!IsValid() || IsAllClipped()) {
        return;
    }
    if (WritesPixelsDirectly()) {
        // What the painter's fill of the one pixel leaves, without its set-up per pixel: a
        // grid is thousands of them.
        const QPoint device = ClampPoint({x, y}) + LogicalToDeviceOffset();
        const bool onDevice = device.x() >= 0 && device.y() >= 0 &&
                              device.x() < m_deviceSize.width() &&
                              device.y() < m_deviceSize.height();
        if (onDevice && (!m_state.clip || m_state.clip->contains(device))) {
            auto* const line = reinterpret_cast<QRgb*>(m_image->scanLine(device.y()));
            line[device.x()] = ToOpaquePixel(color);
        }
        return;
    }
    PrepareMainPainter();
    m_painter->fillRect(QRect(ClampPoint({x, y}), QSize(1, 1)), ToQColor(Inked(color)));
}

void Dc::FillRect(const PixelRect& rect, COLORREF color) {
    if (!IsValid() || IsAllClipped() || rect.IsEmpty()) {
        return;
    }
    PrepareMainPainter();
    m_painter->fillRect(ToQRect(ClampedNormalized(rect)), ToQColor(Inked(color)));
}

void Dc::StretchImage(const PixelRect& dest, const QImage& image, const QRect& source) {
    if (!IsValid() || IsAllClipped() || dest.IsEmpty() || source.isEmpty() || image.isNull()) {
        return;
    }
    PrepareMainPainter();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_underlay.mask == RGB(255, 255, 255)) {
        m_painter->drawImage(ToQRect(ClampedNormalized(dest)), image, source);
        return;
    }
    QImage masked = image.copy(source).convertToFormat(QImage::Format_RGB32);
    const QRgb mask = ToOpaquePixel(m_underlay.mask);
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            row[x] &= mask;
    }
    m_painter->drawImage(ToQRect(ClampedNormalized(dest)), masked, masked.rect());
}

void Dc::TextOut(int x, int y, const QString& text) {
    if (!IsValid() || IsAllClipped() || text.isEmpty()) {
        return;
    }
    const QFont font = DeviceFont();
    const QFontMetrics metrics(font, m_painter->device());
    const QPoint anchor = ClampPoint({x, y});
    const int width = metrics.horizontalAdvance(text);
    const int left = AlignedLeft(anchor.x(), width, m_state.textAlign);
    const int baseline = AlignedBaseline(anchor.y(), metrics, m_state.textAlign);
    PrepareMainPainter();
    if (m_state.bkMode == OPAQUE) {
        m_painter->fillRect(
            QRect(left, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
            ToQColor(m_state.bkColor));
    }
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setPen(ToQColor(m_state.textColor));
    m_painter->setFont(font);
    m_painter->drawText(QPoint(left, baseline), text);
}

void Dc::FillText(const QFont& font, const QTransform& transform, QPointF baseline,
                  const QString& text) {
    if (text.isEmpty() || !PrepareTextPainter(transform)) {
        return;
    }
    m_painter->setFont(font);
    m_painter->drawText(baseline, text);
}

void Dc::FillGlyphs(const QGlyphRun& glyphs, const QTransform& transform) {
    if (glyphs.isEmpty() || !PrepareTextPainter(transform)) {
        return;
    }
    m_painter->drawGlyphRun(QPointF(0, 0), glyphs);
}

bool Dc::PrepareTextPainter(const QTransform& transform) {
    if (!IsValid() || IsAllClipped()) {
        return false;
    }
    PrepareMainPainter();
    const QPoint offset = LogicalToDeviceOffset();
    m_painter->setTransform(transform * QTransform::fromTranslate(offset.x(), offset.y()));
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setPen(ToQColor(m_state.textColor));
    return true;
}

bool Dc::WriteTextRun(const TextRun&) {
    return false;
}

void Dc::FillPath(const QPainterPath& path, COLORREF color) {
    if (!IsValid() || IsAllClipped() || path.isEmpty()) {
        return;
    }
    const QRectF box = path.boundingRect();
    if (!std::isfinite(box.left()) || !std::isfinite(box.top()) || !std::isfinite(box.right()) ||
        !std::isfinite(box.bottom())) {
        return;
    }
    const QRect bounds = PixelBoundsOf(box);
    const QColor ink = ToQColor(Inked(color));
    // A printer copies whatever the raster operation.
    const bool smooth = m_state.rop == R2_COPYPEN || IsPrinting();
    const auto fill = [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(path);
        painter.setRenderHint(QPainter::Antialiasing, false);
    };
    if (!smooth && CombinesPixelsItself()) {
        DrawFigureThroughLayer(bounds, fill, ToOpaquePixel(color));
        return;
    }
    DrawFigure(bounds, [&](QPainter& painter) {
        if (smooth) {
            fill(painter);
            return;
        }
        // A device whose pixels the painter combines by the raster operation: whole pixels.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(path);
    });
}

QPoint Dc::LogicalToDeviceOffset() const {
    return m_state.viewportOrg - m_state.windowOrg;
}

QRect Dc::DeviceRect() const {
    return QRect(QPoint(0, 0), m_deviceSize);
}

QRegion Dc::DrawableRegion() const {
    return m_state.clip ? *m_state.clip & DeviceRect() : QRegion(DeviceRect());
}

// DrawableRegion().boundingRect() without building the region: views ask for it per shape.
QRect Dc::DrawableBounds() const {
    if (!m_state.clip) {
        return DeviceRect();
    }
    QRect bounds;
    for (const QRect& clipRect : *m_state.clip) {
        const QRect drawable = clipRect & DeviceRect();
        if (!drawable.isEmpty()) {
            bounds |= drawable;
        }
    }
    return bounds;
}

bool Dc::IsAllClipped() const {
    return m_underlay.stopped || (m_state.clip && m_state.clip->isEmpty());
}

bool Dc::CombinesPixelsItself() const {
    return m_image && m_kind != DeviceKind::Printer && m_state.rop != R2_COPYPEN &&
           IsThirtyTwoBit(m_image->format());
}

void Dc::ConfigureFigurePainter(QPainter& painter, QPoint deviceShift) const {
    painter.setTransform(QTransform::fromTranslate(deviceShift.x(), deviceShift.y()));
    // Hatches line up with the device's pixel grid whatever the origins, as in GDI.
    painter.setBrushOrigin(-LogicalToDeviceOffset());
    painter.setPen(ToQPen(m_state.pen));
    painter.setBrush(ToQBrush(m_state.brush));
    painter.setBackground(ToQColor(m_state.bkColor));
    painter.setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
}

void Dc::PrepareMainPainter() {
    QPainter& painter = *m_painter;
    if (m_painterClipStale) {
        // The clip is kept in device pixels, so it is set while no origin is in effect.
        painter.resetTransform();
        if (m_state.clip) {
            painter.setClipRegion(*m_state.clip);
        } else {
            painter.setClipping(false);
        }
        m_painterClipStale = false;
    }
    const QPoint offset = LogicalToDeviceOffset();
    painter.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Dc::DrawFigure(const QRect& logicalBounds, const FigurePainter& paint) {
    if (!IsValid() || IsAllClipped()) {
        return;
    }
    if (CombinesPixelsItself()) {
        DrawFigureThroughLayer(logicalBounds, paint);
        return;
    }
    PrepareMainPainter();
    ConfigureFigurePainter(*m_painter, LogicalToDeviceOffset());
    const bool paintsRasterOps = m_kind != DeviceKind::Printer &&
                                 m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    if (paintsRasterOps) {
        m_painter->setCompositionMode(FindRasterOpMode(m_state.rop)->mode);
    }
    paint(*m_painter);
}

// The figure is painted by copy into a transparent layer first and then combined with the
// image pixel by pixel. Every pixel is so combined exactly once, however often the outline
// and the fill overlap, which keeps XOR drawing reversible bit for bit.
void Dc::DrawFigureThroughLayer(const QRect& logicalBounds, const FigurePainter& paint,
                                std::optional<QRgb> ink) {
    const int margin = ClampedPenWidth(m_state.pen) / 2 + kFigureMargin;
    const QPoint offset = LogicalToDeviceOffset();
    const QRect area = logicalBounds.adjusted(-margin, -margin, margin, margin).translated(offset) &
                       DrawableRegion().boundingRect();
    if (area.isEmpty()) {
        return;
    }
    QImage layer(area.size(), ink ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (layer.isNull()) {
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (m_state.clip) {
            painter.setClipRegion(m_state.clip->translated(-area.topLeft()));
        }
        ConfigureFigurePainter(painter, offset - area.topLeft());
        paint(painter);
    }
    CombineLayer(layer, area.topLeft(), ink);
}

void Dc::CombineLayer(const QImage& layer, QPoint deviceTopLeft, std::optional<QRgb> ink) {
    const int minimumAlpha = ink ? kMinimumCoverageAlpha : 1;
    uchar* const bits = m_image->bits();
    const qsizetype stride = m_image->bytesPerLine();
    for (int y = 0; y < layer.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* target =
            reinterpret_cast<QRgb*>(bits + (deviceTopLeft.y() + y) * stride) + deviceTopLeft.x();
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(source[x]) < minimumAlpha) {
                continue;
            }
            const QRgb combined = ApplyRasterOp(m_state.rop, ink.value_or(source[x]), target[x]);
            target[x] = (target[x] & kAlphaBits) | (combined & kColourBits);
        }
    }
}

QFont Dc::DeviceFont() const {
    QFont font = m_state.font;
    if (font.pixelSize() <= 0 && font.pointSizeF() > 0) {
        const int pixels = ToDeviceCoordinate(font.pointSizeF() * m_resolution.y / kPointsPerInch);
        font.setPixelSize(std::max(1, pixels));
    }
    return font;
}

namespace {

// A band's own image header on the pixels of the image it splits: a painter paints one image
// object at a time, and the bands paint side by side.
struct ImageAlias {
    explicit ImageAlias(QImage& image)
        : alias(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format()) {
    }
    QImage alias;
};

class BandDc : private ImageAlias, public Dc {
public:
    BandDc(QImage& image, DeviceKind kind, Resolution resolution)
        : ImageAlias(image), Dc(alias, kind, resolution) {}
};

} // namespace

std::span<Dc* const> Dc::Bands(int count) {
    m_bands.clear();
    const QRect bounds = DrawableBounds();
    if (!m_drawsInBands || !m_writesPixelsDirectly || !IsValid() || bounds.isEmpty() || count < 2) {
        return {};
    }
    const int bandCount = std::min(count, bounds.height());
    while (m_bandDcs.size() < size_t(bandCount)) {
        m_bandDcs.push_back(std::make_unique<BandDc>(*m_image, m_kind, m_resolution));
    }
    const QRegion drawable = DrawableRegion();
    for (int i = 0; i < bandCount; ++i) {
        const int top = bounds.top() + int(qint64(bounds.height()) * i / bandCount);
        const int bottom = bounds.top() + int(qint64(bounds.height()) * (i + 1) / bandCount);
        Dc& band = *m_bandDcs[size_t(i)];
        band.m_state = m_state;
        band.m_state.clip = drawable & QRect(bounds.left(), top, bounds.width(), bottom - top);
        band.m_savedStates.clear();
        band.m_painterClipStale = true;
        m_bands.push_back(&band);
    }
    return m_bands;
}

int ToDeviceCoordinate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return int(std::clamp(std::round(value), double(-kCoordinateLimit), double(kCoordinateLimit)));
}

QPoint ToDevicePoint(QPointF point) {
    return {ToDeviceCoordinate(point.x()), ToDeviceCoordinate(point.y())};
}

// Outwards to whole pixels, as QRectF::toAlignedRect does.
QRect ToDeviceRect(const QRectF& rect) {
    const QRectF normal = rect.normalized();
    const QPoint topLeft(ToDeviceCoordinate(std::floor(normal.left())),
                         ToDeviceCoordinate(std::floor(normal.top())));
    const QPoint bottomRight(ToDeviceCoordinate(std::ceil(normal.right())),
                             ToDeviceCoordinate(std::ceil(normal.bottom())));
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color) {
    return RGB(std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue()));
}

// Rows of single pixels.

void Dc::SetPixelsInRow(int y, std::span<const int> xs, COLORREF color) {
    if (xs.empty() || !IsValid() || IsAllClipped()) {
        return;
    }
    std::array<QRect, kMaxDirectClipRects> rects;
    const std::optional<size_t> rectCount =
        WritesPixelsDirectly() ? DrawableRects(m_state.clip, DeviceRect(), rects) : std::nullopt;
    if (!rectCount) {
        for (const int x : xs) {
            Dc::SetPixel(x, y, color);
        }
        return;
    }
    const QPoint offset = LogicalToDeviceOffset();
    const int deviceY = ClampCoordinate(y) + offset.y();
    // The stretches of the row that the pixels may go to, in device pixels.
    std::array<std::pair<int, int>, kMaxDirectClipRects> stretches;
    size_t stretchCount = 0;
    for (const QRect& rect : std::span(rects).first(*rectCount)) {
        if (rect.top() <= deviceY && deviceY <= rect.bottom()) {
            stretches[stretchCount++] = {rect.left(), rect.right()};
        }
    }
    if (stretchCount == 0) {
        return;
    }
    const auto rowStretches = std::span(stretches).first(stretchCount);
    auto* const line = reinterpret_cast<QRgb*>(m_image->scanLine(deviceY));
    const QRgb pixel = ToOpaquePixel(color);
    for (const int x : xs) {
        const int deviceX = ClampCoordinate(x) + offset.x();
        for (const auto& [left, right] : rowStretches) {
            if (left <= deviceX && deviceX <= right) {
                line[deviceX] = pixel;
                break;
            }
        }
    }
}

} // namespace plat
