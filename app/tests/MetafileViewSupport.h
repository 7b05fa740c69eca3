#pragma once
// The texts of an exported metafile against the view the export draws through: the texts
// played from the records alone and the page as the view draws it, each over a small part of
// the picture (a whole page at the metafile's resolution would take hundreds of megabytes).

#include "app/DocumentDrawing.h"
#include "core/CadDocument.h"
#include "core/ScreenViewProxy.h"
#include "platform/Dc.h"
#include "platform/MetafileDc.h"
#include "tests/EmfRecords.h"
#include "tools/CadTool.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <vector>

// The view the metafile export draws the document through: 1:1 on the metafile's reference
// device, the paper's top-left corner on the picture's pixel (0, 0).
class MetafileView {
public:
    explicit MetafileView(CCadDocument& document)
        : m_reference(plat::DefaultMetafileReference()),
          m_referenceDc(m_probe, plat::DeviceKind::Image, m_reference.resolution),
          m_proxy(&m_view, &m_referenceDc) {
        m_view.SetDocument(&document);
        const CFloatPoint paper = document.GetPaperExtent();
        const plat::PixelRect pixels = m_proxy.PaperToLPRect(CFloatRect(0, paper.y, paper.x, 0));
        m_origin = QPoint(std::min(pixels.left, pixels.right), std::min(pixels.top, pixels.bottom));
    }

    CScreenViewProxy& Proxy() { return m_proxy; }
    // The picture's pixel where the proxy's logical pixel lands.
    QPoint ToPicture(QPoint logical) const { return logical - m_origin; }

    // The page as the export draws it, over the picture's pixels of area.
    QImage Viewed(const QRect& area) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        plat::Dc dc(image, plat::DeviceKind::Image, m_reference.resolution);
        dc.SetWindowOrg(m_origin.x() + area.left(), m_origin.y() + area.top());
        DrawCurrentPage(m_proxy, dc, OTHERLAYER_NORMAL, 1.0, PageOutput::Print);
        return image;
    }

    // The texts of the records as a player draws them, over the picture's pixels of area.
    static QImage Played(const std::vector<emf_test::Record>& records, const QRect& area) {
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        emf_test::PlayTexts(records, image, area.topLeft());
        return image;
    }

private:
    CScreenView m_view;
    plat::MetafileReference m_reference;
    QImage m_probe{1, 1, QImage::Format_RGB32};
    const plat::Dc m_referenceDc;
    CScreenViewProxy m_proxy;
    QPoint m_origin;
};

// The bounds an EMR_EXTTEXTOUTW states for its text, in picture pixels.
inline QRect RecordBounds(const emf_test::Record& text) {
    const std::vector<std::int32_t> bounds = text.Ints(8, 4);
    return QRect(QPoint(bounds[0], bounds[1]), QPoint(bounds[2], bounds[3]));
}

// The box of the pixels darker than the paper's near-white.
inline QRect InkedBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 224)
                box |= QRect(x, y, 1, 1);
    return box;
}
