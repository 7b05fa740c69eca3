#pragma once
// Pictures drawn as on white paper: the one way the program makes a picture that is not the
// screen's view of the drawing (the hit-test images, the page bitmap for the bitmap export,
// the clipboard's bitmap, the icons of parts). The picture is white first and drawn on through
// a device context of kind Image, which shows no display colours
// (CDispColorManager::ShowsBlackBackground): it comes out the same whatever background the
// screen shows.

#include <QImage>

#include <functional>

namespace plat {
class Dc;
}

// The paper's white, the background every such picture starts from.
inline constexpr QRgb kPaperPictureWhite = 0xFFFFFFFF;

// A 32-bit picture of size, white, with draw run on a device context over it; a null image,
// with draw not run, when the size is empty or the picture cannot be had.
QImage DrawPaperPicture(QSize size, const std::function<void(plat::Dc& dc)>& draw);
