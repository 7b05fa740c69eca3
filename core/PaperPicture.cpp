/*
 * Lets the caller draw on a white image through a device context that is gone before the image is
 * returned.
 */
#include "core/PaperPicture.h"

#include "platform/Dc.h"

QImage DrawPaperPicture(QSize size, const std::function<void(plat::Dc& dc)>& draw) {
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(kPaperPictureWhite);
    {
        plat::Dc dc(image, plat::DeviceKind::Image);
        draw(dc);
    }
    return image;
}
