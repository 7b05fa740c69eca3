#pragma once
// Helpers of the style tests: a proxy with round numbers, white images and pixel probes.

#include "core/ViewProxy.h"
#include "platform/DcTypes.h"

#include <QImage>
#include <QPoint>

// A proxy of pixelsPerMm logical pixels per millimetre whose pixel row 0 is the paper's
// y = topMm, so that paper (x, y) lands on pixel (x * k, (topMm - y) * k).
class TestProxy : public CViewProxy {
public:
    explicit TestProxy(double pixelsPerMm, double topMm = 0, double lineFactor = 1)
        : CViewProxy(nullptr) {
        SetPixelsPerMm(pixelsPerMm, -pixelsPerMm);
        SetLineFactor(lineFactor);
        SetOrigin({0, topMm});
    }
    void SetScale(const plat::Dc&, double) override {}
};

inline constexpr plat::COLORREF kWhite = plat::RGB(255, 255, 255);
inline constexpr plat::COLORREF kBlack = plat::RGB(0, 0, 0);

inline QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline plat::COLORREF PixelAt(const QImage& image, QPoint at) {
    const QRgb pixel = image.pixel(at);
    return plat::RGB(std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)),
                     std::uint8_t(qBlue(pixel)));
}
