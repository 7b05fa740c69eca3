#pragma once
// A device context: the drawing surface every view, printout, picture and metafile is drawn
// through, with the GDI semantics the drawing code relies on. Coordinates are integer logical
// pixels with y pointing down; logical and device pixels differ only by the window and
// viewport origins. Antialiasing is off for lines and figures; filled paths and text drawn by
// copying are anti-aliased on devices of pixels (FillPath, TextOut).
//
// Ownership: a Dc never owns its device. The image, printer or paint device passed to the
// constructor must outlive the Dc, and nothing else may paint on it while the Dc exists. The
// Dc owns the QPainter it draws with: the painter begins in the constructor and ends in the
// destructor (for a printer that ends the print job).
//
// Errors: when the painter cannot begin on the device (a null image, a device that is already
// being painted on, a printer that cannot start), IsValid() is false and every drawing call
// draws nothing; the state calls still work.
//
// Every state change and every drawing call is virtual so that a recording device context
// can see all of them; an override that keeps the state calls the base. A recording device
// context overrides every drawing call: what reaches its painter was not recorded, and it says
// so (MetafileDc::RefusedDrawings).

#include "platform/DcTypes.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTransform>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QGlyphRun;
class QImage;
class QPaintDevice;
class QPainterPath;
class QPainter;
class QPrinter;

namespace plat {

struct TextRun;

// A colour word as a Qt colour and back; the top byte of the word is ignored.
QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);

// Reals worked out in logical or device pixels (a text's baseline, a path's points) as whole
// pixels, held to the range every device context keeps its coordinates in, so that a value far
// beyond any device (a text a hundred kilometres tall) becomes the range's end instead of an
// int out of range; NaN is 0. The nearest pixel, and for a rectangle the smallest one of whole
// pixels that holds it.
int ToDeviceCoordinate(double value);
QPoint ToDevicePoint(QPointF point);
QRect ToDeviceRect(const QRectF& rect);

class Dc {
public:
    // Draws into image (any format; raster operations are exact on 32-bit formats).
    explicit Dc(QImage& image, DeviceKind kind = DeviceKind::Image, Resolution resolution = {});
    // Draws on a printer at its resolution; kind Printer.
    explicit Dc(QPrinter& printer);
    // Draws on any paint device, for which the caller states the kind and the resolution.
    Dc(QPaintDevice& device, DeviceKind kind, Resolution resolution);
    virtual ~Dc();

    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    bool IsValid() const;
    DeviceKind Kind() const { return m_kind; }
    bool IsPrinting() const { return m_kind == DeviceKind::Printer; }
    int GetDeviceCaps(DeviceCap cap) const;

    // Drawing state. Each setter returns the previous value.
    virtual Pen SelectPen(const Pen& pen);
    virtual Brush SelectBrush(const Brush& brush);
    virtual QFont SelectFont(const QFont& font);
    virtual COLORREF SetTextColor(COLORREF color);
    virtual COLORREF SetBkColor(COLORREF color);
    virtual BkMode SetBkMode(BkMode mode);
    virtual unsigned SetTextAlign(unsigned flags);
    // A value outside RasterOp is ignored.
    virtual RasterOp SetROP2(RasterOp rop);
    virtual PolyFillMode SetPolyFillMode(PolyFillMode mode);

    const Pen& GetPen() const { return m_state.pen; }
    const Brush& GetBrush() const { return m_state.brush; }
    const QFont& GetFont() const { return m_state.font; }
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF GetBkColor() const { return m_state.bkColor; }
    BkMode GetBkMode() const { return m_state.bkMode; }
    unsigned GetTextAlign() const { return m_state.textAlign; }
    RasterOp GetROP2() const { return m_state.rop; }
    PolyFillMode GetPolyFillMode() const { return m_state.fillMode; }

    // Saves the whole state (pen, brush, font, colours, modes, clip, origins, current
    // position) and returns its level, counting from 1.
    virtual int SaveDC();
    // Restores the state saved at that level (a negative level counts back from the latest,
    // -1 being the latest) and drops it and every later one. False for a level that was
    // never saved or is gone; the state is then unchanged.
    virtual bool RestoreDC(int savedLevel);

    // Device point = logical point - window origin + viewport origin.
    virtual QPoint SetWindowOrg(int x, int y);
    virtual QPoint SetViewportOrg(int x, int y);
    QPoint GetWindowOrg() const { return m_state.windowOrg; }
    QPoint GetViewportOrg() const { return m_state.viewportOrg; }
    QPoint LPtoDP(QPoint logical) const;
    QPoint DPtoLP(QPoint device) const;

    // Clip regions are in device pixels and stay put when the origins change; std::nullopt
    // removes the clip. An empty region clips everything away.
    virtual void SelectClipRgn(const std::optional<QRegion>& deviceRegion);
    virtual void IntersectClipRgn(const QRegion& deviceRegion);
    virtual void IntersectClipRect(const PixelRect& logicalRect);
    // Smallest logical rectangle around the drawable area: the clip region within the
    // device, or the whole device when there is no clip. Empty when everything is clipped.
    PixelRect GetClipBox() const;
    // Whether some part of the logical rectangle lies within the clip box.
    bool RectVisible(const PixelRect& logicalRect) const;
    // The clip region as selected, in device pixels; std::nullopt when there is none.
    const std::optional<QRegion>& GetClipRegion() const { return m_state.clip; }

    // Lines exclude their last pixel, so joined lines and closed figures touch every pixel once.
    virtual QPoint MoveTo(int x, int y);
    QPoint GetCurrentPosition() const { return m_state.currentPosition; }
    virtual void LineTo(int x, int y);
    // Fewer than two points draw nothing. The current position is not used.
    virtual void Polyline(std::span<const QPoint> points);
    // Consecutive runs of points, counts[i] points each. False, drawing nothing, when a count
    // is below 2 or the counts need more points than given.
    virtual bool PolyPolyline(std::span<const QPoint> points, std::span<const int> counts);

    // Closed figures are filled with the brush (by the fill mode for polygons) and outlined
    // with the pen.
    virtual void Polygon(std::span<const QPoint> points);
    // All runs together form one area under the fill mode. False as for PolyPolyline.
    virtual bool PolyPolygon(std::span<const QPoint> points, std::span<const int> counts);
    // The right and bottom edges of the box lie outside the figure.
    virtual void Rectangle(const PixelRect& box);
    virtual void Ellipse(const PixelRect& box);
    // Elliptic arcs of the ellipse in box, counter-clockwise on the screen from where the ray
    // from the centre through start meets the ellipse to where the ray through end does; the
    // whole ellipse when both rays coincide. Pie adds the two radii; Chord joins the ends.
    virtual void Arc(const PixelRect& box, QPoint start, QPoint end);
    virtual void Pie(const PixelRect& box, QPoint start, QPoint end);
    virtual void Chord(const PixelRect& box, QPoint start, QPoint end);

    // These four ignore the raster operation.
    virtual void SetPixel(int x, int y, COLORREF color);
    virtual void FillRect(const PixelRect& rect, COLORREF color);
    // Copies the source rectangle of image (pixels, y down) stretched onto the logical
    // rectangle dest, nearest pixel, as SRCCOPY; nothing for an empty source or destination.
    // The pixels stay as they are: a PDF file stores them without loss.
    virtual void StretchImage(const PixelRect& dest, const QImage& image, const QRect& source);
    // Draws text with the selected font, the text colour and the alignment flags, with
    // smooth edges; in OPAQUE mode the text's cell is filled with the background colour first. A
    // font given in points is sized by this device's resolution.
    virtual void TextOut(int x, int y, const QString& text);
    // Fills the area path encloses (logical pixels, by the path's own fill rule) with color,
    // without an outline, at the path's exact coordinates. Under the copy raster operation the
    // edges are anti-aliased. Under any other raster operation each pixel the area covers by
    // a quarter or more is combined once with color, so that thin parts of the area keep
    // their pixels and drawing the same path twice takes it away again bit for bit.
    virtual void FillPath(const QPainterPath& path, COLORREF color);
    // Text in the text colour as the glyphs of font, starting at baseline in the font's units,
    // which transform maps to logical pixels; the background is never filled. The text stays
    // text where the device keeps it (a PDF file).
    virtual void FillText(const QFont& font, const QTransform& transform, QPointF baseline,
                          const QString& text);
    // Glyphs in the text colour, at their positions in the raw font's units, which transform
    // maps to logical pixels; kept as glyphs of their font where the device keeps text.
    virtual void FillGlyphs(const QGlyphRun& glyphs, const QTransform& transform);
    // Writes a line of text as text where the device keeps texts so (a metafile's text
    // records), in the text colour on no background, the font and the run's baseline start
    // taking the place of the selected font and the alignment flags. False, with nothing
    // drawn, on a device that does not; the caller then draws the glyphs.
    virtual bool WriteTextRun(const TextRun& run);

    // Sets the pixels (x, y) for every x of xs, in that order, exactly as SetPixel would one
    // by one; one call for a row of a grid's dots spares the checks of each pixel.
    virtual void SetPixelsInRow(int y, std::span<const int> xs, COLORREF color);

    // Paper cannot combine colours, so a solid fill under R2_MASKPEN (a transparent fill on
    // white) would cover what lies under it on a printer. With an underlay painter set, which
    // draws again all that was drawn on this Dc since it was set (a printed page's drawing),
    // such a fill on a printer is drawn opaque and the painter is then called once more,
    // clipped to the fill, from the state this Dc had when it was set and with every colour
    // masked by the fill's: what lies under the fill shows through it as on the screen. The
    // painter's drawing ends by itself where it reaches the fill again. Fills nested more than
    // kMaxUnderlayDepth deep cover what lies under them. An empty function removes it.
    using UnderlayPainter = std::function<void()>;
    static constexpr int kMaxUnderlayDepth = 3;
    void SetUnderlayPainter(UnderlayPainter painter);

    // Device contexts that draw into this one's pixels side by side: band i is clipped to the
    // i-th of `count` even slices of the rows of this one's clip box and has this one's state
    // otherwise, so that drawing the same things into every band leaves what drawing them here
    // would. Made on the first call and kept with this Dc; every call brings their state up to
    // date. Empty when this Dc does not draw in bands or the clip box is empty; fewer bands
    // than asked for when it has fewer rows.
    std::span<Dc* const> Bands(int count);

protected:
    // The selected font sized in pixels of this device.
    QFont DeviceFont() const;
    // Lets Bands split this Dc, if it places its pixels itself: only for a Dc whose drawing
    // lands in its image and nowhere else, as a recording Dc must see every call itself.
    void AllowDrawingInBands() { m_drawsInBands = true; }

private:
    // Compares the direct line writer with the painter path it stands in for.
    friend class DcLinePixelsTest;

    struct State {
        Pen pen;
        Brush brush;
        QFont font;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        BkMode bkMode = OPAQUE;
        unsigned textAlign = TA_LEFT | TA_TOP;
        RasterOp rop = R2_COPYPEN;
        PolyFillMode fillMode = ALTERNATE;
        std::optional<QRegion> clip;
        QPoint windowOrg;
        QPoint viewportOrg;
        QPoint currentPosition;
    };
    using FigurePainter = std::function<void(QPainter&)>;
    enum class ArcClosing { Open, ThroughCentre, ByChord };

    // What the underlay painter works with: the state to draw it from, the colour mask of
    // the drawing under way, and where that drawing ends: at the fill of these device bounds
    // met for the stopOccurrence-th time (the fills seen of each bounds are counted; bounds
    // are the same in every drawing of the page, and a fill with the bounds of the one looked
    // for is never left out of a drawing clipped to it).
    struct Underlay {
        UnderlayPainter painter;
        State start;
        COLORREF mask = RGB(255, 255, 255);
        std::map<std::array<int, 4>, int> fillsSeen;
        std::optional<std::array<int, 4>> stopBounds;
        int stopOccurrence = 0;
        bool stopped = false;
        int depth = 0;
    };

    // The colour as the drawing under way puts it down: masked by the fills it lies under.
    COLORREF Inked(COLORREF color) const;
    bool FillsOverUnderlay() const;
    // Draws the fill of a figure opaque, what lies under it through it, then its outline.
    void FillOverUnderlay(const QRegion& deviceArea, const QRect& logicalBounds,
                          const FigurePainter& paint);
    void DrawUnderlay(const QRegion& deviceArea, COLORREF fill, std::array<int, 4> bounds,
                      int occurrence);

    QPoint LogicalToDeviceOffset() const;
    QRect DeviceRect() const;
    QRegion DrawableRegion() const;
    QRect DrawableBounds() const;
    bool IsAllClipped() const;
    bool CombinesPixelsItself() const;
    void ConfigureFigurePainter(QPainter& painter, QPoint deviceShift) const;
    void PrepareMainPainter();
    // The main painter set to draw text in the text colour through transform (then the
    // viewport's offset); false when nothing can be drawn.
    bool PrepareTextPainter(const QTransform& transform);
    void DrawFigure(const QRect& logicalBounds, const FigurePainter& paint);
    // With ink, the layer is painted anti-aliased and each of its pixels covered enough is
    // combined as one of that colour, the others left alone.
    void DrawFigureThroughLayer(const QRect& logicalBounds, const FigurePainter& paint,
                                std::optional<QRgb> ink = std::nullopt);
    void CombineLayer(const QImage& layer, QPoint deviceTopLeft, std::optional<QRgb> ink);
    void DrawArcFigure(const PixelRect& box, QPoint start, QPoint end, ArcClosing closing);
    // Lines through consecutive runs of points, counts[i] points each, or through all the
    // points when counts is empty; every run has two points or more. Points are clamped here,
    // so callers pass them as given.
    void DrawLines(std::span<const QPoint> points, std::span<const int> counts);
    void DrawLinesThroughPainter(std::span<const QPoint> points, std::span<const int> counts);
    // Whether the Dc may place pixels straight into the image's words; it is settled once,
    // as the device begins painting, since nothing it depends on changes afterwards.
    bool CanWritePixelsDirectly() const;
    bool WritesPixelsDirectly() const;
    bool WritesLinePixelsDirectly() const;
    void WriteLinePixels(std::span<const QPoint> points, std::span<const int> counts,
                         std::span<const QRect> deviceRects);

    DeviceKind m_kind;
    Resolution m_resolution;
    QSize m_deviceSize;
    QImage* m_image = nullptr; // the device when it is an image; not owned
    std::unique_ptr<QPainter> m_painter;
    State m_state;
    std::vector<State> m_savedStates;
    bool m_painterClipStale = true;
    bool m_writesPixelsDirectly = false;
    // Scratch space of WriteLinePixels, kept so that drawing many lines allocates once.
    std::vector<qsizetype> m_deferredGapWords;
    std::vector<quint64> m_combinedPixelKeys;
    bool m_drawsInBands = false;
    std::vector<std::unique_ptr<Dc>> m_bandDcs;
    std::vector<Dc*> m_bands;
    Underlay m_underlay;
};

} // namespace plat
