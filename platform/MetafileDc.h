#pragma once
// Enhanced metafiles: a device context that records what is drawn on it as EMF records in
// memory, for the metafile export of a page and the clipboard.
//
// The records are in pixels of the reference device (the printer or screen the picture is
// made for), with the picture's top-left pixel at (0, 0): the window and viewport origins
// are applied while recording and are never recorded themselves, so clip regions (device
// pixels) and drawing share one coordinate system in every player.
//
// Pens, brushes, the font, colours, modes and the clip are recorded just before the drawing
// that uses them, and only where they differ from what the records already set. A picture
// therefore holds at most one pen, one brush and one font object at a time, and SaveDC and
// RestoreDC need no records of their own: what a restore changes is recorded with the next
// drawing. Raster operations are recorded as they are set; players other than GDI may ignore
// them (XOR feedback never goes to a metafile), so a fill that blends with what lies under it
// is drawn under the picture instead (RecorderFor).
//
// What the records hold is what the players on Linux apply: a clip is an intersecting
// rectangle or a clip path of the region's outline (not region data), and a pen is a
// geometric pen with flat ends and mitred corners at least one screen pixel wide (not a
// cosmetic pen of one printer pixel with round ends).
//
// Every drawing call of the Dc is recorded here and none is painted: the Dc base paints on an
// engine that keeps nothing, and anything that reaches it is a drawing left out of the
// picture, counted by RefusedDrawings.

#include "platform/Dc.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

// The device a metafile is made for: one unit of the records is one of its pixels.
struct MetafileReference {
    Resolution resolution;
    QSize pixels;      // HORZRES x VERTRES
    QSize millimetres; // HORZSIZE x VERTSIZE
};

// The printable area of the program's printer (Printer.h) when it is a system printer, else a
// printer of 1200 dots per inch on A4 paper. A PDF file is no device to make a picture for:
// printing one leaves the metafiles of the run as they were.
MetafileReference DefaultMetafileReference();

// An enhanced metafile in memory: the records from EMR_HEADER to EMR_EOF, byte for byte what
// an .emf file holds. The header's nBytes is the length, so the address of the first byte
// alone describes the whole metafile.
class EnhMetafile {
public:
    explicit EnhMetafile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

namespace detail {
class RecordingSurface;
// Holds the paint device of a MetafileDc, so that it exists before the Dc base begins on it
// and goes after the Dc has ended.
struct RecordingSurfaceHolder {
    RecordingSurfaceHolder(QSize size, Resolution resolution);
    ~RecordingSurfaceHolder();
    std::unique_ptr<RecordingSurface> m_surface;
};
} // namespace detail

class MetafileDc : private detail::RecordingSurfaceHolder, public Dc {
public:
    // A picture of pictureSize pixels of the reference device (at least 1 x 1). frame is the
    // header's frame in 0.01 mm, with QRect's inclusive right and bottom as the header keeps
    // them; the header's bounds are the picture's pixels, (0, 0) to (width - 1, height - 1).
    // description is the application's name; the header holds it followed by an empty
    // picture name.
    MetafileDc(const MetafileReference& reference, QSize pictureSize, const QRect& frame,
               const QString& description);
    ~MetafileDc() override;

    // Ends the recording with EMR_EOF and hands the metafile over. The first call only; the
    // Dc records nothing afterwards and later calls answer null.
    std::unique_ptr<EnhMetafile> Close();

    // How many drawings were left out of the metafile: drawing calls of the Dc that this one
    // does not record (each warned of once, and a fault of the program), and bitmaps too large
    // for a record.
    int RefusedDrawings() const;

    void LineTo(int x, int y) override;
    void Polyline(std::span<const QPoint> points) override;
    bool PolyPolyline(std::span<const QPoint> points, std::span<const int> counts) override;
    void Polygon(std::span<const QPoint> points) override;
    bool PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) override;
    void Rectangle(const PixelRect& box) override;
    void Ellipse(const PixelRect& box) override;
    void Arc(const PixelRect& box, QPoint start, QPoint end) override;
    void Pie(const PixelRect& box, QPoint start, QPoint end) override;
    void Chord(const PixelRect& box, QPoint start, QPoint end) override;
    void SetPixel(int x, int y, COLORREF color) override;
    void FillRect(const PixelRect& rect, COLORREF color) override;
    // Recorded as EMR_STRETCHDIBITS of the source pixels alone, nearest pixel
    // (COLORONCOLOR), SRCCOPY.
    void StretchImage(const PixelRect& dest, const QImage& image, const QRect& source) override;
    void TextOut(int x, int y, const QString& text) override;
    // Recorded as one EMR_POLYPOLYGON of the path's outlines at whole pixels, winding fill,
    // no outline.
    void FillPath(const QPainterPath& path, COLORREF color) override;
    // Recorded as EMR_EXTTEXTOUTW at the run's baseline start (alignment TA_LEFT |
    // TA_BASELINE, background TRANSPARENT, the text colour) with the run's font and a
    // character advance for every UTF-16 unit, after a move of the current position to the
    // same point. Always true: nothing else is drawn.
    bool WriteTextRun(const TextRun& run) override;
    // Recorded as FillPath records the glyphs' outlines.
    void FillText(const QFont& font, const QTransform& transform, QPointF baseline,
                  const QString& text) override;
    void FillGlyphs(const QGlyphRun& glyphs, const QTransform& transform) override;
    void SetPixelsInRow(int y, std::span<const int> xs, COLORREF color) override;

private:
    // The records, their object handles and the player's state as they leave it.
    class Recorder;

    std::vector<QPoint> ToDevice(std::span<const QPoint> points) const;
    QPoint ToDevice(QPoint logical) const;
    void RecordFigure(std::uint32_t type, const PixelRect& box, const QPoint* start,
                      const QPoint* end);
    void RecordPolys(bool closed, std::span<const QPoint> points, std::span<const int> counts);
    Recorder& RecorderFor(bool fills);
    RasterOp RecordedRop(const Recorder& recorder) const;

    std::unique_ptr<Recorder> m_recorder; // null once closed
    std::unique_ptr<Recorder> m_under;    // fills drawn under the picture, made when needed
    int m_leftOut = 0;
};

} // namespace plat
