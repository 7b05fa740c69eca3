#pragma once
// Value types of the drawing layer. Names and numeric values are GDI's, because the drawing
// code, the stored options and the metafile records all use them: colour words, pen and brush
// styles, raster operations, text alignment flags and device capabilities.

#include <cstdint>
#include <utility>

namespace plat {

// A colour word 0x00BBGGRR. Drawing uses the low 24 bits; the top byte is ignored.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF color) {
    return std::uint8_t(color & 0xFF);
}
constexpr std::uint8_t GetGValue(COLORREF color) {
    return std::uint8_t((color >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(COLORREF color) {
    return std::uint8_t((color >> 16) & 0xFF);
}

// What a device context draws on. Raster operations act only on screens and images; a
// printer always copies. A metafile records what is drawn. Screen is drawn for the screen,
// in the display's colours (a view of the drawing); Image is a picture in memory.
enum class DeviceKind { Screen, Image, Printer, Metafile };

// Resolution of a memory image or of the screen when nothing else is known.
inline constexpr int kScreenDpi = 96;

enum PenStyle {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5
};

enum BrushStyle { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };

enum HatchStyle {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5
};

// Binary raster operations: how a pen or brush pixel combines with the pixel under it.
enum RasterOp { R2_NOT = 6, R2_XORPEN = 7, R2_MASKPEN = 9, R2_COPYPEN = 13, R2_MERGEPEN = 15 };

enum PolyFillMode { ALTERNATE = 1, WINDING = 2 };

enum BkMode { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment flags: one horizontal value or-ed with one vertical value.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

enum DeviceCap {
    HORZSIZE = 4, // width of the drawing area in millimetres
    VERTSIZE = 6, // height of the drawing area in millimetres
    HORZRES = 8,  // width in pixels
    VERTRES = 10, // height in pixels
    LOGPIXELSX = 88,
    LOGPIXELSY = 90
};

// A pen. The width is in device pixels; 0 and 1 both give the thinnest pen, one pixel wide
// at any resolution. Dashed and dotted styles exist only for that pen: a wider pen of those
// styles draws solid, as a GDI pen does.
struct Pen {
    PenStyle style = PS_SOLID;
    int width = 0;
    COLORREF color = RGB(0, 0, 0);
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A brush. The hatch is used only by BS_HATCHED; the gaps of a hatch take the background
// colour when the background mode is OPAQUE.
struct Brush {
    BrushStyle style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    HatchStyle hatch = HS_HORIZONTAL;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// A pixel rectangle as GDI's RECT: left and top lie inside, right and bottom just outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The same rectangle with left <= right and top <= bottom. Rectangles that the view proxies
// make from paper rectangles have y turned downwards, so their top and bottom may come out
// exchanged.
inline PixelRect Normalized(PixelRect rect) {
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// Pixels per inch of a device in x and y.
struct Resolution {
    int x = kScreenDpi;
    int y = kScreenDpi;
};

} // namespace plat
