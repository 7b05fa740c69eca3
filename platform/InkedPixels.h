#pragma once
// Which pixels of a picture hold ink: the one rule for every reader of drawn pixels. A
// picture is filled with its background first and then drawn on. Text and filled paths are
// drawn with smooth edges, which blend the ink into the background, so the thin strokes of a
// small text are pixels between the two colours and may hold no pixel of the ink's own
// colour. Every pixel whose colour the drawing changed, however little, therefore holds ink,
// as it is seen on the screen.

#include <QRgb>

class QImage;

namespace plat {

// Whether the pixel differs in colour from the background; the alpha byte is not compared.
bool IsInkedPixel(QRgb pixel, QRgb background);

// Whether any pixel of the image holds ink on the background.
bool HasInkedPixel(const QImage& image, QRgb background);

} // namespace plat
