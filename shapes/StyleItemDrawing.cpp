/*
 * Paints one list or menu item off screen and copies the finished picture to the widget.
 * PaintItemThroughDc sets up the image and its background, then runs the caller's draw function,
 * which can use the frame functions here on the rectangle it is given. Nothing is kept between
 * calls.
 */
#include "shapes/StyleItemDrawing.h"

#include "platform/Dc.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QWidget>

namespace {

constexpr plat::COLORREF kSelectedFrameColor = plat::RGB(0, 0, 0);
constexpr plat::COLORREF kFocusFrameColor = plat::RGB(128, 128, 128);
constexpr plat::COLORREF kFocusRectColor = plat::RGB(255, 255, 255);

// The focus rectangle inverts every other pixel of its outline, so it shows on any
// background and drawing it twice removes it.
void DrawFocusRect(plat::Dc& dc, const plat::PixelRect& rect) {
    dc.SaveDC();
    dc.SetROP2(plat::R2_XORPEN);
    // Leaves the gaps between the dots untouched; an opaque background would draw in them too.
    dc.SetBkMode(plat::TRANSPARENT);
    // XOR with white flips every colour bit: a channel of 128 becomes 127, and 128 again on the
    // second draw.
    dc.SelectPen({plat::PS_DOT, 0, kFocusRectColor});
    dc.SelectBrush({plat::BS_NULL});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

} // namespace

// The edges may cross: 0..1 shrunk by 1 becomes 1..0, which is why FrameRect tests for an empty
// rectangle.
plat::PixelRect ShrinkRect(const plat::PixelRect& rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

void FrameRect(plat::Dc& dc, const plat::PixelRect& rect, plat::COLORREF color) {
    if (rect.IsEmpty())
        return;
    // Right and bottom are exclusive: in a rectangle 0..10 the last column is 9, hence the - 1
    // below.
    dc.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, color);
    dc.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    dc.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    dc.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void DrawItemSelectionFrame(plat::Dc& dc, const plat::PixelRect& itemRect, bool selected,
                            plat::COLORREF windowColor) {
    FrameRect(dc, itemRect, selected ? kSelectedFrameColor : windowColor);
}

void DrawItemFocusFrame(plat::Dc& dc, const plat::PixelRect& itemRect, bool focused,
                        plat::COLORREF windowColor) {
    FrameRect(dc, ShrinkRect(itemRect, 1), focused ? kFocusFrameColor : windowColor);
    // Must follow the selection frame, which covers the same edge pixels and would wipe out the
    // dots.
    if (focused)
        DrawFocusRect(dc, itemRect);
}

plat::COLORREF WindowColorOf(const QWidget& widget) {
    const QColor color = widget.palette().color(QPalette::Base);
    return plat::RGB(static_cast<std::uint8_t>(color.red()),
                     static_cast<std::uint8_t>(color.green()),
                     static_cast<std::uint8_t>(color.blue()));
}

void PaintItemThroughDc(QPainter& painter, const QRect& rect, const QWidget& widget,
                        const ItemDrawFunction& draw) {
    if (rect.isEmpty())
        return;
    // A new QImage holds undefined pixels, so the fill below has to cover the whole item before
    // draw runs.
    QImage image(rect.size(), QImage::Format_RGB32);
    const plat::Resolution resolution{widget.logicalDpiX(), widget.logicalDpiY()};
    {
        // A picture of its own, not a view of the drawing: a sample names the colour as
        // stored, whatever background the drawing is shown on.
        plat::Dc dc(image, plat::DeviceKind::Image, resolution);
        const plat::PixelRect itemRect{0, 0, rect.width(), rect.height()};
        dc.FillRect(itemRect, WindowColorOf(widget));
        draw(dc, itemRect);
    }
    painter.drawImage(rect.topLeft(), image);
}
