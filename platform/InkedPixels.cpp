/*
 * Compares pixels with the background by colour alone and stops at the first that differs.
 */
#include "platform/InkedPixels.h"

#include <QImage>

namespace plat {

bool IsInkedPixel(QRgb pixel, QRgb background) {
    return (pixel & RGB_MASK) != (background & RGB_MASK);
}

bool HasInkedPixel(const QImage& image, QRgb background) {
    // In these two formats a pixel is one 32-bit QRgb, as the cast of the scan line below needs;
    // others are converted first.
    const QImage pixels =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (IsInkedPixel(line[x], background))
                return true;
        }
    }
    return false;
}

} // namespace plat
