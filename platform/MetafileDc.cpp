#include "platform/MetafileDc.h"

#include "platform/LogFont.h"
#include "platform/Printer.h"
#include "platform/TextCodec.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QPrinter>

#include <uemf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>

namespace plat {
namespace {

constexpr double kMillimetresPerInch = 25.4;
// Device coordinates stay well inside the records' 32-bit range, so bounds grown by a pen
// width cannot overflow.
constexpr qint64 kDeviceCoordinateLimit = qint64(1) << 30;
// The device metafiles are made for when the program's printer is no system printer: a
// printer of the resolution the program prints PDF files at, on A4 paper. It does not change
// in a run, whether or not a PDF file was printed meanwhile.
constexpr int kMetafileResolution = 1200;
constexpr QSize kMetafilePaperMm{210, 297};
// A colour table holds at most this many colours (8 bits a pixel).
constexpr size_t kMaxTableColours = 256;
constexpr QRgb kRgbBits = 0x00FFFFFF;
// A bitmap record larger than this is left out (and counted): the size fields of the records
// are 32 bits, and no player takes a single picture of gigabytes.
constexpr size_t kMaxBitmapBytes = size_t(1) << 30;
// EMR_EXTSELECTCLIPRGN with no region data: the clip becomes the whole device again.
constexpr std::uint32_t kEmptyClipRecordSize = 16;
// How far a mitred corner may reach, in line widths across the corner: twice as far as it
// may reach from the corner's point.
constexpr std::uint32_t kMiterLimit = 2;
// A picture holds three objects at a time; the table grows by this many slots when needed.
constexpr std::uint32_t kHandleTableSlots = 16;

U_POINTL ToPointL(QPoint point) {
    return {point.x(), point.y()};
}

U_RECTL ToRectL(const QRect& rect) {
    return {rect.left(), rect.top(), rect.right(), rect.bottom()};
}

U_COLORREF ToColorRef(COLORREF color) {
    return colorref3_set(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The inclusive bounds of points grown by half a pen width, as a record's rclBounds.
U_RECTL BoundsOf(std::span<const QPoint> points, int penWidth) {
    if (points.empty()) {
        return {0, 0, -1, -1};
    }
    QRect bounds(points.front(), points.front());
    for (const QPoint& point : points) {
        bounds.setLeft(std::min(bounds.left(), point.x()));
        bounds.setTop(std::min(bounds.top(), point.y()));
        bounds.setRight(std::max(bounds.right(), point.x()));
        bounds.setBottom(std::max(bounds.bottom(), point.y()));
    }
    const int grow = std::max(penWidth, 1) / 2;
    return ToRectL(bounds.adjusted(-grow, -grow, grow, grow));
}

bool CountsValid(std::span<const QPoint> points, std::span<const int> counts) {
    qint64 total = 0;
    for (const int count : counts) {
        if (count < 2) {
            return false;
        }
        total += count;
    }
    return total <= qint64(points.size());
}

std::vector<std::uint16_t> ToUtf16(const QString& text) {
    std::vector<std::uint16_t> units(size_t(text.size()));
    std::copy(text.utf16(), text.utf16() + text.size(), units.begin());
    return units;
}

// A face name as the font records hold it: UTF-16, cut so that its terminating zero fits.
std::array<std::uint16_t, U_LF_FACESIZE> FaceField(const QString& name) {
    std::array<std::uint16_t, U_LF_FACESIZE> face{};
    const QString cut = name.left(U_LF_FACESIZE - 1);
    std::copy(cut.utf16(), cut.utf16() + cut.size(), face.begin());
    return face;
}

// The font of a QFont sized in pixels: its em height, natural width, no turn.
U_LOGFONT ToLogFont(const QFont& font) {
    std::array<std::uint16_t, U_LF_FACESIZE> face = FaceField(font.family());
    return logfont_set(-std::max(font.pixelSize(), 1), 0, 0, 0, font.weight(),
                       font.italic() ? 1 : 0, font.underline() ? 1 : 0, font.strikeOut() ? 1 : 0,
                       U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS,
                       U_NONANTIALIASED_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
}

// The drawing's font record as it is, its CP932 face name in UTF-16.
U_LOGFONT ToLogFont(const LOGFONT& font) {
    const size_t length = strnlen(font.lfFaceName, sizeof font.lfFaceName);
    std::array<std::uint16_t, U_LF_FACESIZE> face =
        FaceField(ToQString(std::string_view(font.lfFaceName, length)));
    return logfont_set(font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation,
                       font.lfWeight, font.lfItalic, font.lfUnderline, font.lfStrikeOut,
                       font.lfCharSet, font.lfOutPrecision, font.lfClipPrecision, font.lfQuality,
                       font.lfPitchAndFamily, face.data());
}

bool SameLogFont(const U_LOGFONT& a, const U_LOGFONT& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The paint engine under the Dc base of a MetafileDc, which records every drawing call itself
// and never paints: whatever reaches the engine is a drawing call that was not recorded. It is
// left out, counted and reported.
class RefusingPaintEngine final : public QPaintEngine {
public:
    RefusingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { Refuse("pixmap"); }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        Refuse("image");
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {
        Refuse("tiled pixmap");
    }
    void drawPath(const QPainterPath&) override { Refuse("path"); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { Refuse("polygon"); }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { Refuse("polygon"); }
    void drawLines(const QLineF*, int) override { Refuse("lines"); }
    void drawLines(const QLine*, int) override { Refuse("lines"); }
    void drawRects(const QRectF*, int) override { Refuse("rectangles"); }
    void drawRects(const QRect*, int) override { Refuse("rectangles"); }
    void drawEllipse(const QRectF&) override { Refuse("ellipse"); }
    void drawEllipse(const QRect&) override { Refuse("ellipse"); }
    void drawPoints(const QPointF*, int) override { Refuse("points"); }
    void drawPoints(const QPoint*, int) override { Refuse("points"); }
    void drawTextItem(const QPointF&, const QTextItem&) override { Refuse("text"); }
    Type type() const override { return QPaintEngine::User; }

    int RefusedCount() const { return m_refused; }

private:
    void Refuse(const char* what) {
        if (m_refused++ == 0) {
            qWarning("MetafileDc: a drawing call without a record of its own (%s) was left out "
                     "of the metafile",
                     what);
        }
    }

    int m_refused = 0;
};

// A picture as the bits of a device-independent bitmap: rows bottom-up, each padded to four
// bytes, at the least depth that keeps every colour (1, 4 or 8 bits with a colour table of the
// colours it has, else 24 bits), so that a scanned plan of two colours stays as small as it was.
struct PackedBitmap {
    int bitCount = 24;
    std::vector<U_RGBQUAD> colors;
    std::vector<std::uint8_t> bits;
};

// The colours of image in order of their first pixel; empty when there are more than the
// largest table holds.
std::vector<QRgb> ColourTable(const QImage& image) {
    std::vector<QRgb> table;
    std::unordered_map<QRgb, int> seen;
    std::optional<QRgb> last;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb color = line[x] & kRgbBits;
            if (color == last) {
                continue;
            }
            last = color;
            if (seen.emplace(color, int(table.size())).second) {
                if (table.size() == kMaxTableColours) {
                    return {};
                }
                table.push_back(color);
            }
        }
    }
    return table;
}

int BitCountFor(size_t colours) {
    if (colours == 0) {
        return 24;
    }
    if (colours <= 2) {
        return 1;
    }
    return colours <= 16 ? 4 : 8;
}

// image is in Format_RGB32.
PackedBitmap PackBitmap(const QImage& image) {
    PackedBitmap packed;
    const std::vector<QRgb> table = ColourTable(image);
    packed.bitCount = BitCountFor(table.size());
    std::unordered_map<QRgb, std::uint32_t> index;
    for (const QRgb color : table) {
        index.emplace(color, std::uint32_t(packed.colors.size()));
        packed.colors.push_back(rgbquad_set(std::uint8_t(qRed(color)), std::uint8_t(qGreen(color)),
                                            std::uint8_t(qBlue(color)), 0));
    }
    const size_t stride = (size_t(image.width()) * size_t(packed.bitCount) + 31) / 32 * 4;
    packed.bits.assign(stride * size_t(image.height()), 0);
    const auto bitCount = size_t(packed.bitCount);
    std::optional<QRgb> last;
    std::uint32_t lastIndex = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* row = packed.bits.data() + size_t(image.height() - 1 - y) * stride;
        for (size_t x = 0; x < size_t(image.width()); ++x) {
            const QRgb color = line[x] & kRgbBits;
            if (bitCount == 24) {
                row[3 * x] = std::uint8_t(qBlue(color));
                row[3 * x + 1] = std::uint8_t(qGreen(color));
                row[3 * x + 2] = std::uint8_t(qRed(color));
                continue;
            }
            if (color != last) {
                last = color;
                lastIndex = index.at(color);
            }
            // The first pixel of a byte in its highest bits.
            const size_t bitOffset = x * bitCount;
            const size_t shift = 8 - bitCount - bitOffset % 8;
            row[bitOffset / 8] |= std::uint8_t(lastIndex << shift);
        }
    }
    return packed;
}

} // namespace

namespace detail {

// A paint device with the size and resolution of the picture being recorded.
class RecordingSurface final : public QPaintDevice {
public:
    RecordingSurface(QSize size, Resolution resolution)
        : m_size(size.expandedTo({1, 1})), m_resolution(resolution) {}
    ~RecordingSurface() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    int RefusedCount() const { return m_engine.RefusedCount(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * kMillimetresPerInch / m_resolution.x);
        case PdmHeightMM:
            return qRound(m_size.height() * kMillimetresPerInch / m_resolution.y);
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_resolution.x;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_resolution.y;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    Resolution m_resolution;
    mutable RefusingPaintEngine m_engine;
};

RecordingSurfaceHolder::RecordingSurfaceHolder(QSize size, Resolution resolution)
    : m_surface(std::make_unique<RecordingSurface>(size, resolution)) {}

RecordingSurfaceHolder::~RecordingSurfaceHolder() = default;

} // namespace detail

MetafileReference DefaultMetafileReference() {
    if (HasSystemPrinter()) {
        const QPrinter& printer = GetAppPrinter();
        const int dpi = printer.resolution();
        const QRect pixels = printer.pageLayout().paintRectPixels(dpi);
        const QRectF millimetres = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        if (dpi > 0 && !pixels.isEmpty() && !millimetres.isEmpty()) {
            return {{dpi, dpi},
                    pixels.size(),
                    QSize(qRound(millimetres.width()), qRound(millimetres.height()))};
        }
    }
    return {{kMetafileResolution, kMetafileResolution},
            QSize(qRound(kMetafilePaperMm.width() * kMetafileResolution / kMillimetresPerInch),
                  qRound(kMetafilePaperMm.height() * kMetafileResolution / kMillimetresPerInch)),
            kMetafilePaperMm};
}

// The record buffer, the object handles and the state the records leave the player in.
class MetafileDc::Recorder {
public:
    Recorder(const MetafileReference& reference, QSize pictureSize, const QRect& frame,
             const QString& description)
        : m_textScale{float(reference.millimetres.width() * 100.0 /
                            std::max(reference.pixels.width(), 1)),
                      float(reference.millimetres.height() * 100.0 /
                            std::max(reference.pixels.height(), 1))},
          m_hairline(std::max(1, qRound(double(reference.resolution.x) / kScreenDpi))) {
        if (emf_htable_create(kHandleTableSlots, kHandleTableSlots, &m_handles) != 0) {
            throw std::bad_alloc();
        }
        // The application's name, an empty picture name and the closing zero.
        std::vector<std::uint16_t> text = ToUtf16(description);
        text.insert(text.end(), {0, 0});
        const QSize picture = pictureSize.expandedTo({1, 1});
        const QRect bounds(QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1));
        Append(U_EMRHEADER_set(ToRectL(bounds), ToRectL(frame), nullptr, U_CBSTR(text.size()),
                               text.data(), {reference.pixels.width(), reference.pixels.height()},
                               {reference.millimetres.width(), reference.millimetres.height()}, 0));
        Append(U_EMRSETARCDIRECTION_set(U_AD_COUNTERCLOCKWISE));
        // A mitre that would reach further from its corner than the pen is wide is cut off, as
        // the program draws it.
        Append(U_EMRSETMITERLIMIT_set(kMiterLimit));
        m_preludeEnd = m_bytes.size();
    }
    // The records of the fills that let what lies under them show (see RecorderFor): no
    // header of their own, played at the start of picture.
    struct UnderPicture {};
    Recorder(UnderPicture, const Recorder& picture)
        : m_textScale(picture.m_textScale), m_hairline(picture.m_hairline) {
        if (emf_htable_create(kHandleTableSlots, kHandleTableSlots, &m_handles) != 0) {
            throw std::bad_alloc();
        }
    }
    ~Recorder() { emf_htable_free(&m_handles); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Adds a record made by libUEMF and frees it; a record that could not be made (no
    // memory) is left out.
    void Append(char* record) {
        if (!record) {
            return;
        }
        const auto* header = reinterpret_cast<const U_EMR*>(record);
        m_bytes.insert(m_bytes.end(), record, record + header->nSize);
        ++m_records;
        free(record);
    }

    // How wide the pen's lines are drawn, in device pixels.
    int DrawnWidth(const Pen& pen) const {
        return pen.style == PS_NULL ? 0 : std::max(pen.width, m_hairline);
    }

    // Brings the recorded state to what the next drawing uses: the given pen, brush (either
    // left as recorded when null, for drawings that do not use it) and raster operation, and
    // the Dc's fill mode, background and clip.
    // bkMode, when given, stands for the Dc's background mode.
    void Sync(const Dc& dc, const Pen* pen, const Brush* brush, RasterOp rop,
              std::optional<BkMode> bkMode = std::nullopt) {
        if (pen) {
            SyncPen(*pen);
        }
        if (brush) {
            SyncBrush(*brush);
        }
        SyncValue(m_rop, rop, [](RasterOp value) { return U_EMRSETROP2_set(value); });
        SyncValue(m_fillMode, dc.GetPolyFillMode(),
                  [](PolyFillMode value) { return U_EMRSETPOLYFILLMODE_set(value); });
        SyncValue(m_bkMode, bkMode.value_or(dc.GetBkMode()),
                  [](BkMode value) { return U_EMRSETBKMODE_set(value); });
        SyncValue(m_bkColor, dc.GetBkColor(),
                  [](COLORREF value) { return U_EMRSETBKCOLOR_set(ToColorRef(value)); });
        SyncClip(dc.GetClipRegion());
    }

    void SyncText(COLORREF color, unsigned align, const U_LOGFONT& font) {
        SyncValue(m_textColor, color,
                  [](COLORREF value) { return U_EMRSETTEXTCOLOR_set(ToColorRef(value)); });
        SyncValue(m_textAlign, align, [](unsigned value) { return U_EMRSETTEXTALIGN_set(value); });
        SyncFont(font);
    }

    // One EMR_EXTTEXTOUTW: the text at the reference point (device pixels), each character
    // advancing as given, bounds the pixels it covers.
    void AppendText(QPoint reference, const QRect& bounds, const QString& text,
                    std::vector<std::uint32_t> advances) {
        std::vector<std::uint16_t> units = ToUtf16(text);
        advances.resize(units.size(), 0);
        char* emrText = emrtext_set(ToPointL(reference), U_NUM_STR(units.size()), 2, units.data(),
                                    U_ETO_NONE, {0, 0, -1, -1}, advances.data());
        if (!emrText) {
            return;
        }
        Append(U_EMREXTTEXTOUTW_set(ToRectL(bounds), U_GM_COMPATIBLE, m_textScale[0],
                                    m_textScale[1], reinterpret_cast<PU_EMRTEXT>(emrText)));
        free(emrText);
    }

    // One EMR_STRETCHDIBITS: the whole of packed (width x height pixels) stretched onto the
    // device rectangle dest, nearest pixel, copied as it is. False, recording nothing, when
    // the record would be too large.
    bool AppendBitmap(const QRect& dest, QSize size, PackedBitmap packed) {
        const size_t bytes = packed.bits.size() + 4 * packed.colors.size();
        if (bytes > kMaxBitmapBytes) {
            return false;
        }
        SyncValue(m_stretchMode, std::uint32_t(U_COLORONCOLOR),
                  [](std::uint32_t value) { return U_EMRSETSTRETCHBLTMODE_set(value); });
        const U_BITMAPINFOHEADER header = bitmapinfoheader_set(
            size.width(), size.height(), 1, std::uint16_t(packed.bitCount), U_BI_RGB,
            std::uint32_t(packed.bits.size()), 0, 0, std::uint32_t(packed.colors.size()), 0);
        PU_BITMAPINFO info =
            bitmapinfo_set(header, packed.colors.empty() ? nullptr : packed.colors.data());
        if (!info) {
            return false;
        }
        Append(U_EMRSTRETCHDIBITS_set(
            ToRectL(dest), ToPointL(dest.topLeft()), {dest.width(), dest.height()}, {0, 0},
            {size.width(), size.height()}, U_DIB_RGB_COLORS, U_SRCCOPY, info,
            std::uint32_t(packed.bits.size()), reinterpret_cast<char*>(packed.bits.data())));
        free(info);
        return true;
    }

    void MoveTo(QPoint device) {
        if (m_position != device) {
            Append(U_EMRMOVETOEX_set(ToPointL(device)));
        }
    }
    // Where the player's current position is after a record that moves it.
    void SetPosition(QPoint device) { m_position = device; }

    // Ends the recording; the records of under, when given, are played first, right after the
    // header and the settings that open every picture.
    std::unique_ptr<EnhMetafile> Finish(Recorder* under) {
        std::uint32_t peakHandle = m_handles->peak;
        if (under) {
            under->LeaveNothingSelected();
            m_bytes.insert(m_bytes.begin() + std::ptrdiff_t(m_preludeEnd), under->m_bytes.begin(),
                           under->m_bytes.end());
            m_records += under->m_records;
            peakHandle = std::max(peakHandle, under->m_handles->peak);
        }
        EMFTRACK track{};
        Append(U_EMREOF_set(0, nullptr, &track));
        // Taken after the last append, which may move the bytes.
        U_EMRHEADER& header = *reinterpret_cast<U_EMRHEADER*>(m_bytes.data());
        header.nBytes = std::uint32_t(m_bytes.size());
        header.nRecords = m_records;
        header.nHandles = std::uint16_t(peakHandle + 1);
        header.nPalEntries = 0;
        return std::make_unique<EnhMetafile>(std::move(m_bytes));
    }

private:
    // Leaves the player as a picture starts: no clip, and none of these records' objects.
    void LeaveNothingSelected() {
        if (m_clip) {
            AppendWholeDeviceClip();
            m_clip.reset();
        }
        Append(U_EMRSELECTOBJECT_set(U_BLACK_PEN));
        Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH));
        for (std::uint32_t* handle : {&m_penHandle, &m_brushHandle, &m_fontHandle}) {
            if (*handle != 0) {
                Append(deleteobject_set(handle, m_handles));
                *handle = 0;
            }
        }
    }

    template <class T, class MakeRecord>
    void SyncValue(std::optional<T>& recorded, T wanted, MakeRecord make) {
        if (recorded != wanted) {
            Append(make(wanted));
            recorded = wanted;
        }
    }

    // Selects a new object in place of the one selected before, which is then deleted.
    void Replace(std::uint32_t& selected, std::uint32_t created, char* createRecord) {
        Append(createRecord);
        Append(selectobject_set(created, m_handles));
        if (selected != 0) {
            Append(deleteobject_set(&selected, m_handles));
        }
        selected = created;
    }

    // A drawing pen is a geometric pen with the flat ends and mitred corners the program draws
    // with, never thinner than a pixel of the screen: a pen of one device pixel at a printer's
    // resolution is too thin to see in a player.
    void SyncPen(const Pen& pen) {
        if (m_pen == pen) {
            return;
        }
        std::uint32_t handle = 0;
        char* record = nullptr;
        if (pen.style == PS_NULL) {
            record = createpen_set(&handle, m_handles,
                                   logpen_set(U_PS_NULL, {0, 0}, ToColorRef(pen.color)));
        } else {
            PU_EXTLOGPEN logPen = extlogpen_set(
                U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER | std::uint32_t(pen.style),
                std::uint32_t(DrawnWidth(pen)), U_BS_SOLID, ToColorRef(pen.color), 0, 0, nullptr);
            if (logPen) {
                record = extcreatepen_set(&handle, m_handles, nullptr, 0, nullptr, logPen);
                free(logPen);
            }
        }
        if (!record) {
            return;
        }
        Replace(m_penHandle, handle, record);
        m_pen = pen;
    }

    void SyncBrush(const Brush& brush) {
        if (m_brush == brush) {
            return;
        }
        std::uint32_t handle = 0;
        const U_LOGBRUSH logBrush =
            logbrush_set(std::uint32_t(brush.style), ToColorRef(brush.color), brush.hatch);
        char* record = createbrushindirect_set(&handle, m_handles, logBrush);
        Replace(m_brushHandle, handle, record);
        m_brush = brush;
    }

    // The font is recorded with the full description players read (LOGFONT and the
    // fields after it, left empty).
    void SyncFont(const U_LOGFONT& font) {
        if (m_font && SameLogFont(*m_font, font)) {
            return;
        }
        std::array<std::uint16_t, U_LF_FULLFACESIZE> noName{};
        const U_LOGFONT_PANOSE described =
            logfont_panose_set(font, noName.data(), noName.data(), 0, U_PANOSE{});
        std::uint32_t handle = 0;
        // libUEMF takes a bare LOGFONT as its third argument and the full description as
        // its fourth.
        char* record = extcreatefontindirectw_set(&handle, m_handles, nullptr,
                                                  reinterpret_cast<const char*>(&described));
        Replace(m_fontHandle, handle, record);
        m_font = font;
    }

    // A clip of one rectangle is recorded as an intersecting rectangle, any other as a clip
    // path of the region's outline: players apply both, and few apply region data. The clip
    // before it is removed first.
    void SyncClip(const std::optional<QRegion>& clip) {
        if (m_clip == clip) {
            return;
        }
        if (m_clip) {
            AppendWholeDeviceClip();
        }
        m_clip = clip;
        if (!clip) {
            return;
        }
        if (clip->rectCount() <= 1) {
            // A region's rectangle excludes its right and bottom edges, as the record's does;
            // an empty region clips everything away.
            const QRect box = clip->boundingRect();
            Append(U_EMRINTERSECTCLIPRECT_set(
                {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()}));
            return;
        }
        QPainterPath area;
        area.addRegion(*clip);
        std::vector<U_POINTL> points;
        std::vector<std::uint32_t> counts;
        for (const QPolygonF& outline : area.simplified().toSubpathPolygons()) {
            for (const QPointF& point : outline) {
                points.push_back({qRound(point.x()), qRound(point.y())});
            }
            counts.push_back(std::uint32_t(outline.size()));
        }
        if (points.empty()) {
            Append(U_EMRINTERSECTCLIPRECT_set({0, 0, 0, 0}));
            return;
        }
        const QRect box = clip->boundingRect();
        Append(U_EMRBEGINPATH_set());
        Append(U_EMRPOLYPOLYGON_set(ToRectL(box), std::uint32_t(counts.size()), counts.data(),
                                    std::uint32_t(points.size()), points.data()));
        Append(U_EMRENDPATH_set());
        Append(U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    }

    void AppendWholeDeviceClip() {
        const std::array<std::uint32_t, 4> record{U_EMR_EXTSELECTCLIPRGN, kEmptyClipRecordSize, 0,
                                                  U_RGN_COPY};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
        m_bytes.insert(m_bytes.end(), bytes, bytes + kEmptyClipRecordSize);
        ++m_records;
    }

    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_records = 0;
    EMFHANDLES* m_handles = nullptr;
    std::array<float, 2> m_textScale;
    int m_hairline = 1;

    std::optional<Pen> m_pen;
    std::uint32_t m_penHandle = 0;
    std::optional<Brush> m_brush;
    std::uint32_t m_brushHandle = 0;
    std::optional<U_LOGFONT> m_font;
    std::uint32_t m_fontHandle = 0;
    std::optional<RasterOp> m_rop;
    std::optional<PolyFillMode> m_fillMode;
    std::optional<BkMode> m_bkMode;
    std::optional<COLORREF> m_bkColor;
    std::optional<COLORREF> m_textColor;
    std::optional<unsigned> m_textAlign;
    std::optional<std::uint32_t> m_stretchMode;
    // A player starts without a clip.
    std::optional<QRegion> m_clip;
    std::optional<QPoint> m_position;
    // Where the records after the header and the opening settings begin.
    size_t m_preludeEnd = 0;
};

MetafileDc::MetafileDc(const MetafileReference& reference, QSize pictureSize, const QRect& frame,
                       const QString& description)
    : detail::RecordingSurfaceHolder(pictureSize, reference.resolution),
      Dc(*m_surface, DeviceKind::Metafile, reference.resolution),
      m_recorder(std::make_unique<Recorder>(reference, pictureSize, frame, description)) {}

MetafileDc::~MetafileDc() = default;

std::unique_ptr<EnhMetafile> MetafileDc::Close() {
    if (!m_recorder) {
        return nullptr;
    }
    std::unique_ptr<EnhMetafile> metafile = m_recorder->Finish(m_under.get());
    m_recorder.reset();
    m_under.reset();
    return metafile;
}

QPoint MetafileDc::ToDevice(QPoint logical) const {
    const QPoint offset = GetViewportOrg() - GetWindowOrg();
    const auto clamp = [](qint64 value) {
        return int(std::clamp(value, -kDeviceCoordinateLimit, kDeviceCoordinateLimit));
    };
    return {clamp(qint64(logical.x()) + offset.x()), clamp(qint64(logical.y()) + offset.y())};
}

std::vector<QPoint> MetafileDc::ToDevice(std::span<const QPoint> points) const {
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& point : points) {
        device.push_back(ToDevice(point));
    }
    return device;
}

int MetafileDc::RefusedDrawings() const {
    return m_surface->RefusedCount() + m_leftOut;
}

// A fill without an outline that the raster operation blends with what lies under it (the
// transparent fill mode) goes under everything drawn before it, copied: players draw such a
// fill opaque or leave its raster operation out, and drawn first it hides nothing of the
// lines and texts it lies over, as the blend does on white paper. Drawings after it still
// cover it.
MetafileDc::Recorder& MetafileDc::RecorderFor(bool fills) {
    const RasterOp rop = GetROP2();
    const bool blends = rop == R2_MASKPEN || rop == R2_MERGEPEN;
    if (!fills || !blends || GetPen().style != PS_NULL) {
        return *m_recorder;
    }
    if (!m_under) {
        m_under = std::make_unique<Recorder>(Recorder::UnderPicture{}, *m_recorder);
    }
    return *m_under;
}

RasterOp MetafileDc::RecordedRop(const Recorder& recorder) const {
    return &recorder == m_under.get() ? R2_COPYPEN : GetROP2();
}

// The drawing calls record and never paint: the Dc base keeps the state alone.

void MetafileDc::LineTo(int x, int y) {
    const QPoint from = ToDevice(GetCurrentPosition());
    // Where a line leaves the current position.
    Dc::MoveTo(x, y);
    if (!m_recorder) {
        return;
    }
    const QPoint to = ToDevice(GetCurrentPosition());
    m_recorder->Sync(*this, &GetPen(), nullptr, GetROP2());
    m_recorder->MoveTo(from);
    m_recorder->Append(U_EMRLINETO_set(ToPointL(to)));
    m_recorder->SetPosition(to);
}

void MetafileDc::Polyline(std::span<const QPoint> points) {
    if (points.size() >= 2) {
        RecordPolys(false, points, {});
    }
}

bool MetafileDc::PolyPolyline(std::span<const QPoint> points, std::span<const int> counts) {
    if (!CountsValid(points, counts)) {
        return false;
    }
    if (!counts.empty()) {
        RecordPolys(false, points, counts);
    }
    return true;
}

void MetafileDc::Polygon(std::span<const QPoint> points) {
    if (points.size() >= 2) {
        RecordPolys(true, points, {});
    }
}

bool MetafileDc::PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) {
    if (!CountsValid(points, counts)) {
        return false;
    }
    if (!counts.empty()) {
        RecordPolys(true, points, counts);
    }
    return true;
}

// One run of points becomes EMR_POLYLINE or EMR_POLYGON; several runs (counts given) one
// EMR_POLYPOLYLINE or EMR_POLYPOLYGON.
void MetafileDc::RecordPolys(bool closed, std::span<const QPoint> points,
                             std::span<const int> counts) {
    if (!m_recorder || !CountsValid(points, counts)) {
        return;
    }
    qint64 used = qint64(points.size());
    if (!counts.empty()) {
        used = 0;
        for (const int count : counts) {
            used += count;
        }
    }
    const std::vector<QPoint> device = ToDevice(points.first(size_t(used)));
    std::vector<U_POINTL> pointLs;
    pointLs.reserve(device.size());
    for (const QPoint& point : device) {
        pointLs.push_back(ToPointL(point));
    }
    Recorder& recorder = RecorderFor(closed);
    const U_RECTL bounds = BoundsOf(device, recorder.DrawnWidth(GetPen()));
    recorder.Sync(*this, &GetPen(), closed ? &GetBrush() : nullptr, RecordedRop(recorder));
    const auto count = std::uint32_t(pointLs.size());
    if (counts.empty()) {
        recorder.Append(closed ? U_EMRPOLYGON_set(bounds, count, pointLs.data())
                               : U_EMRPOLYLINE_set(bounds, count, pointLs.data()));
        return;
    }
    const std::vector<std::uint32_t> runs(counts.begin(), counts.end());
    const auto runCount = std::uint32_t(runs.size());
    recorder.Append(
        closed ? U_EMRPOLYPOLYGON_set(bounds, runCount, runs.data(), count, pointLs.data())
               : U_EMRPOLYPOLYLINE_set(bounds, runCount, runs.data(), count, pointLs.data()));
}

void MetafileDc::Rectangle(const PixelRect& box) {
    RecordFigure(U_EMR_RECTANGLE, box, nullptr, nullptr);
}

void MetafileDc::Ellipse(const PixelRect& box) {
    RecordFigure(U_EMR_ELLIPSE, box, nullptr, nullptr);
}

void MetafileDc::Arc(const PixelRect& box, QPoint start, QPoint end) {
    RecordFigure(U_EMR_ARC, box, &start, &end);
}

void MetafileDc::Pie(const PixelRect& box, QPoint start, QPoint end) {
    RecordFigure(U_EMR_PIE, box, &start, &end);
}

void MetafileDc::Chord(const PixelRect& box, QPoint start, QPoint end) {
    RecordFigure(U_EMR_CHORD, box, &start, &end);
}

// Rectangles, ellipses and the three arc figures keep GDI's box, whose right and bottom
// edges lie outside the figure; arcs run counter-clockwise from start to end.
void MetafileDc::RecordFigure(std::uint32_t type, const PixelRect& box, const QPoint* start,
                              const QPoint* end) {
    if (!m_recorder) {
        return;
    }
    const PixelRect normalized = Normalized(box);
    const QPoint first = ToDevice({normalized.left, normalized.top});
    const QPoint second = ToDevice({normalized.right, normalized.bottom});
    if (first.x() == second.x() || first.y() == second.y()) {
        return;
    }
    const U_RECTL rect{first.x(), first.y(), second.x(), second.y()};
    Recorder& recorder = RecorderFor(type != U_EMR_ARC);
    recorder.Sync(*this, &GetPen(), type == U_EMR_ARC ? nullptr : &GetBrush(),
                  RecordedRop(recorder));
    switch (type) {
    case U_EMR_RECTANGLE:
        recorder.Append(U_EMRRECTANGLE_set(rect));
        return;
    case U_EMR_ELLIPSE:
        recorder.Append(U_EMRELLIPSE_set(rect));
        return;
    default:
        break;
    }
    const U_POINTL from = ToPointL(ToDevice(*start));
    const U_POINTL to = ToPointL(ToDevice(*end));
    if (type == U_EMR_ARC) {
        recorder.Append(U_EMRARC_set(rect, from, to));
    } else if (type == U_EMR_PIE) {
        recorder.Append(U_EMRPIE_set(rect, from, to));
    } else {
        recorder.Append(U_EMRCHORD_set(rect, from, to));
    }
}

void MetafileDc::SetPixel(int x, int y, COLORREF color) {
    if (!m_recorder) {
        return;
    }
    m_recorder->Sync(*this, nullptr, nullptr, R2_COPYPEN);
    m_recorder->Append(U_EMRSETPIXELV_set(ToPointL(ToDevice({x, y})), ToColorRef(color)));
}

// The source pixels become a bitmap of their own, whole, so that every player finds them the
// same way up whatever it makes of a source rectangle in a bottom-up bitmap.
void MetafileDc::StretchImage(const PixelRect& dest, const QImage& image, const QRect& source) {
    const QRect area = source & image.rect();
    if (!m_recorder || dest.IsEmpty() || area.isEmpty()) {
        return;
    }
    const PixelRect normalized = Normalized(dest);
    const QPoint first = ToDevice({normalized.left, normalized.top});
    const QPoint second = ToDevice({normalized.right, normalized.bottom});
    if (first.x() == second.x() || first.y() == second.y()) {
        return;
    }
    const QImage pixels = image.copy(area).convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) {
        ++m_leftOut;
        return;
    }
    m_recorder->Sync(*this, nullptr, nullptr, GetROP2());
    if (!m_recorder->AppendBitmap(QRect(first, second - QPoint(1, 1)), pixels.size(),
                                  PackBitmap(pixels))) {
        ++m_leftOut;
    }
}

// The glyphs as their outlines, in the text colour; a printer writes such texts, so they come
// here only when a picture of a printout is recorded.
void MetafileDc::FillText(const QFont& font, const QTransform& transform, QPointF baseline,
                          const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    QPainterPath glyphs;
    glyphs.addText(baseline, font, text);
    FillPath(transform.map(glyphs), GetTextColor());
}

// The glyphs of a run (a vertical text's vertical forms on a printout) as their outlines, in
// the text colour.
void MetafileDc::FillGlyphs(const QGlyphRun& glyphs, const QTransform& transform) {
    const QRawFont face = glyphs.rawFont();
    const QList<quint32> indexes = glyphs.glyphIndexes();
    const QList<QPointF> positions = glyphs.positions();
    QPainterPath outlines;
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
        outlines.addPath(face.pathForGlyph(indexes[i]).translated(positions[i]));
    }
    if (outlines.isEmpty()) {
        return;
    }
    outlines.setFillRule(Qt::WindingFill);
    FillPath(transform.map(outlines), GetTextColor());
}

// A rectangle without an outline, whose fill reaches the box's right and bottom edges.
void MetafileDc::FillRect(const PixelRect& rect, COLORREF color) {
    if (!m_recorder || rect.IsEmpty()) {
        return;
    }
    const QPoint first = ToDevice({rect.left, rect.top});
    const QPoint second = ToDevice({rect.right, rect.bottom});
    const Pen noPen{PS_NULL};
    const Brush fill{BS_SOLID, color};
    m_recorder->Sync(*this, &noPen, &fill, R2_COPYPEN);
    // A rectangle drawn without a pen leaves out one pixel on the right and at the bottom.
    m_recorder->Append(U_EMRRECTANGLE_set({first.x(), first.y(), second.x() + 1, second.y() + 1}));
}

// The text's reference point and the alignment flags go to the player, which places the
// text by them; the advance of every character is recorded so that the text keeps the width
// it has here.
void MetafileDc::TextOut(int x, int y, const QString& text) {
    if (!m_recorder || text.isEmpty()) {
        return;
    }
    const QFont font = DeviceFont();
    const QFontMetricsF metrics(font, m_surface.get());
    std::vector<std::uint32_t> advances(size_t(text.size()), 0);
    double position = 0;
    int placed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
            continue;
        }
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        position += metrics.horizontalAdvance(text.mid(i, length));
        const int next = ToDeviceCoordinate(position);
        advances[size_t(i)] = std::uint32_t(std::max(next - placed, 0));
        placed = next;
    }
    const QPoint anchor = ToDevice({x, y});
    const QRect cell(anchor,
                     QSize(std::max(placed, 1), ToDeviceCoordinate(std::ceil(metrics.height()))));
    m_recorder->Sync(*this, nullptr, nullptr, R2_COPYPEN);
    m_recorder->SyncText(GetTextColor(), GetTextAlign(), ToLogFont(font));
    m_recorder->AppendText(anchor, cell, text, std::move(advances));
}

// Placed by its baseline start alone, so that a player whose font is taller or shorter
// still writes the text on the line the view draws it on; the background stays.
bool MetafileDc::WriteTextRun(const TextRun& run) {
    if (!m_recorder || run.text.isEmpty()) {
        return true;
    }
    m_recorder->Sync(*this, nullptr, nullptr, R2_COPYPEN, TRANSPARENT);
    m_recorder->SyncText(GetTextColor(), TA_LEFT | TA_BASELINE, ToLogFont(run.font));
    // A player that gathers text records into paragraphs (Inkscape) takes records standing one
    // under the other, as the upright characters of a vertical text do, for lines and spaces
    // them by its own fonts; a move of the current position between two records keeps each
    // where it is recorded. The text itself does not use the current position.
    const QPoint baselineStart = ToDevice(run.baselineStart);
    m_recorder->MoveTo(baselineStart);
    m_recorder->SetPosition(baselineStart);
    std::vector<std::uint32_t> advances;
    advances.reserve(run.advances.size());
    for (const int advance : run.advances) {
        advances.push_back(std::uint32_t(std::max(advance, 0)));
    }
    m_recorder->AppendText(
        baselineStart, QRect(ToDevice(run.bounds.topLeft()), ToDevice(run.bounds.bottomRight())),
        run.text, std::move(advances));
    return true;
}

void MetafileDc::FillPath(const QPainterPath& path, COLORREF color) {
    std::vector<QPoint> points;
    std::vector<int> counts;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        if (polygon.size() < 3) {
            continue;
        }
        for (const QPointF& point : polygon) {
            points.push_back(ToDevicePoint(point));
        }
        counts.push_back(int(polygon.size()));
    }
    if (counts.empty()) {
        return;
    }
    const Pen oldPen = SelectPen({PS_NULL, 0, 0});
    const Brush oldBrush = SelectBrush({BS_SOLID, color});
    const PolyFillMode oldFill = SetPolyFillMode(WINDING);
    PolyPolygon(points, counts);
    SetPolyFillMode(oldFill);
    SelectBrush(oldBrush);
    SelectPen(oldPen);
}

// One record per pixel, as SetPixel records them.
void MetafileDc::SetPixelsInRow(int y, std::span<const int> xs, COLORREF color) {
    if (!m_recorder || xs.empty()) {
        return;
    }
    m_recorder->Sync(*this, nullptr, nullptr, R2_COPYPEN);
    for (const int x : xs) {
        m_recorder->Append(U_EMRSETPIXELV_set(ToPointL(ToDevice({x, y})), ToColorRef(color)));
    }
}

} // namespace plat
