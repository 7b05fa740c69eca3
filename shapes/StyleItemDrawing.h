#pragma once
// Shared drawing of the owner-drawn items of the style combo boxes and style menus. Items are
// drawn through a device context into an image of the item's size, which is then copied to
// the widget: Qt repaints an item whole, so an item is drawn entire and then gets its
// selection and focus frames, in the order the owner-draw actions would come.

#include "platform/DcTypes.h"

#include <functional>

class QPainter;
class QRect;
class QWidget;
namespace plat {
class Dc;
}

struct StyleItemState {
    bool disabled = false;
    bool selected = false;
    bool focused = false;
    bool checked = false;
};

plat::PixelRect ShrinkRect(const plat::PixelRect& rect, int by);
// A one-pixel frame just inside rect, whatever the raster operation.
void FrameRect(plat::Dc& dc, const plat::PixelRect& rect, plat::COLORREF color);
// The item framed in black when selected, else in the window colour.
void DrawItemSelectionFrame(plat::Dc& dc, const plat::PixelRect& itemRect, bool selected,
                            plat::COLORREF windowColor);
// The item shrunk by 1 framed in grey when focused, else in the window colour; a focused item
// also gets the dotted, inverting focus rectangle.
void DrawItemFocusFrame(plat::Dc& dc, const plat::PixelRect& itemRect, bool focused,
                        plat::COLORREF windowColor);

// The colour of a list's or menu's background on widget.
plat::COLORREF WindowColorOf(const QWidget& widget);

using ItemDrawFunction = std::function<void(plat::Dc& dc, const plat::PixelRect& itemRect)>;
// Draws an item through a device context on an image at widget's resolution: draw sees the
// item as the rectangle (0, 0, width, height), filled with the window colour, and the result
// is copied to painter at rect. Colours come out as stored, not in the drawing's display
// colours.
void PaintItemThroughDc(QPainter& painter, const QRect& rect, const QWidget& widget,
                        const ItemDrawFunction& draw);
