#pragma once
// View proxies: the one place where paper millimetres (y up) become the integer logical pixels
// (y down) of a screen, printer, image or metafile, and back. Every draw, hit test, snap and
// tool event receives the proxy of the view it concerns and reaches the document through it.
//
// Rounding: a paper coordinate becomes a pixel by adding 0.5 and truncating toward zero, so
// -1.7 gives -1 and -0.7 gives 0; results are clamped to +-kMaxLogicalCoordinate, which keeps
// far-off shapes at high zoom from overflowing the integer arithmetic that follows, and a
// value that is not a number gives 0.

#include "core/FloatPoint.h"
#include "platform/DcTypes.h"

#include <QPoint>
#include <QSize>

#include <cmath>
#include <memory>

class CCadDocument;
namespace plat {
class Dc;
}

// What a proxy needs of the view it serves. The main view, the overview and the off-screen
// view implement it; the view owns its proxy and outlives it.
class CProxyOwner {
public:
    virtual ~CProxyOwner() = default;

    // The view's document; null when the view has none. Borrowed.
    virtual CCadDocument* GetDocument() const = 0;
    // The client area in pixels; empty for a view without a window.
    virtual QSize GetClientSize() const = 0;
    // A device context on the client area, not yet prepared; null for a view without a
    // window. The caller owns it and drops it before the view paints again.
    virtual std::unique_ptr<plat::Dc> CreateClientDC() = 0;
    // Prepares a client device context exactly as for painting: scroll position and window
    // origin applied, so that logical pixels of the proxy land on the right client pixels.
    virtual void OnPrepareDC(plat::Dc& dc) = 0;
    // Marks a rectangle of client (device) pixels for repainting, background erased.
    virtual void InvalidateDeviceRect(const plat::PixelRect& deviceRect) = 0;
    // A client pixel in screen coordinates, where pop-up menus open; unchanged for a view
    // without a window.
    virtual QPoint ClientToScreen(QPoint client) const { return client; }
};

inline constexpr int kMaxLogicalCoordinate = 1 << 30;
inline constexpr double kMillimetresPerInch = 25.4;

class CViewProxy {
public:
    // Origin (0, 0); scale, inverse scale, pixel diagonal and line factor 1. The owner may be
    // null: the proxy then has no document and invalidates nothing.
    explicit CViewProxy(CProxyOwner* owner);
    virtual ~CViewProxy();
    CViewProxy(const CViewProxy&) = delete;
    CViewProxy& operator=(const CViewProxy&) = delete;

    // Sets the scale for a device context and a zoom; each kind decides how.
    virtual void SetScale(const plat::Dc& dc, double zoom) = 0;
    // Repaints the client pixels of a paper rectangle (any corner order), 2 pixels more on
    // every side. Nothing happens when the owner has no window.
    virtual void InvalidatePaperRect(const CFloatRect& paperRect);

    CFloatPoint LPToPaper(QPoint logical) const;
    // Inline: drawing converts every point of every shape on the screen.
    QPoint PaperToLP(const CFloatPoint& paper) const {
        // The two products are formed separately and then subtracted: that order decides on
        // which pixel a position exactly between two pixels falls.
        return {RoundToLogical(m_scaleX * paper.x - m_origin.x * m_scaleX),
                RoundToLogical(m_scaleY * paper.y - m_origin.y * m_scaleY)};
    }
    // (left, top) <-> the first corner, (right, bottom) <-> the second; never normalised.
    CFloatRect LPToPaperRect(const plat::PixelRect& rect) const;
    plat::PixelRect PaperToLPRect(const CFloatRect& rect) const {
        const QPoint first = PaperToLP({rect.left, rect.top});
        const QPoint second = PaperToLP({rect.right, rect.bottom});
        return {first.x(), first.y(), second.x(), second.y()};
    }
    // The pixel under a paper point grown by halfSide pixels on every side, in paper mm,
    // normalised: the reach of searches around the pointer.
    CFloatRect PixelSquareAround(const CFloatPoint& paper, int halfSide) const;
    // A paper vector in pixels, without the origin; the height is negative for dy > 0.
    QSize PaperToLPSize(const CFloatPoint& vector) const;
    // As PaperToLPRect and LPToPaperRect, but through the scale that places the origin; the
    // way back divides by that scale instead of multiplying by the stored inverse.
    plat::PixelRect PaperToLPRectOriginScale(const CFloatRect& rect) const;
    CFloatRect LPToPaperRectOriginScale(const plat::PixelRect& rect) const;
    // Dash lengths of line styles: lengthened when the main view is zoomed out.
    double ScaleLength(double length) const { return length * m_lineFactor; }
    // The owner's document, or null.
    CCadDocument* GetDocument() const;

    CProxyOwner* GetOwner() const { return m_owner; }
    // The paper point that maps to logical pixel (0, 0).
    const CFloatPoint& GetOrigin() const { return m_origin; }
    void SetOrigin(const CFloatPoint& origin) { m_origin = origin; }
    // Logical pixels per millimetre; the y scale is negative.
    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    // The paper length of one pixel's diagonal; tolerances are multiples of it.
    double GetPixelDiagonal() const { return m_pixelDiagonal; }
    double GetLineFactor() const { return m_lineFactor; }

protected:
    // Sets both scales (the y scale negative), their inverses and the pixel diagonal.
    void SetPixelsPerMm(double scaleX, double scaleY);
    void SetLineFactor(double lineFactor) { m_lineFactor = lineFactor; }

private:
    // Adds 0.5 and truncates toward zero, so negative values round toward zero; out-of-range
    // values are clamped and a value that is not a number gives 0. Within the range the
    // integer conversion itself truncates, which spares the rounding of the whole range.
    static int RoundToLogical(double value) {
        const double shifted = value + 0.5;
        constexpr double kLimit = kMaxLogicalCoordinate;
        if (shifted > -kLimit && shifted < kLimit)
            return static_cast<int>(shifted);
        if (std::isnan(shifted))
            return 0;
        return shifted > 0 ? kMaxLogicalCoordinate : -kMaxLogicalCoordinate;
    }

    CProxyOwner* m_owner; // not owned
    CFloatPoint m_origin;
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_inverseScaleX = 1;
    double m_inverseScaleY = 1;
    double m_pixelDiagonal = 1;
    double m_lineFactor = 1;
};

// The proxy of the main drawing view: device resolution times zoom; when zoomed out, dashes
// grow by 1 / zoom so that patterns stay readable. The origin is the view's business. The
// zoom must be above 0; the view refuses zero zoom factors before they get here.
class CBrivelViewProxy : public CViewProxy {
public:
    using CViewProxy::CViewProxy;
    void SetScale(const plat::Dc& dc, double zoom) override;
};
