#include "core/ScreenViewProxy.h"

#include "platform/Dc.h"

#include <algorithm>

namespace {

plat::Resolution ResolutionOf(const plat::Dc* dc) {
    if (!dc)
        return {};
    return {dc->GetDeviceCaps(plat::LOGPIXELSX), dc->GetDeviceCaps(plat::LOGPIXELSY)};
}

// The extent of a picture in pixels from its first to its last pixel, so that the far edge
// of what it shows lands on the last pixel. A picture of one pixel or less spans nothing.
CFloatPoint PictureSpan(QSize pixelSize) {
    return {double(std::max(pixelSize.width() - 1, 0)),
            double(std::max(pixelSize.height() - 1, 0))};
}

// The pixels per mm (both positive) that show paperRect whole across span, never more than
// 1:1 for the resolution; a direction that spans nothing sets no limit. A limiting span is
// divided by the paper length directly, rather than through a factor relative to 1:1, so that
// the edges and the centre land on whole and half pixels without round-off.
CFloatPoint FitScale(plat::Resolution resolution, const CFloatPoint& span,
                     const CFloatRect& paperRect) {
    const double width = paperRect.right - paperRect.left;
    const double height = paperRect.top - paperRect.bottom;
    CFloatPoint scale{resolution.x / kMillimetresPerInch, resolution.y / kMillimetresPerInch};
    if (span.x > 0 && width * scale.x > span.x)
        scale = {span.x / width, span.x / width * resolution.y / resolution.x};
    // Both directions keep the same ratio to 1:1, so comparing the y scales picks the
    // direction that needs the smaller picture.
    if (span.y > 0 && height * scale.y > span.y)
        scale = {span.y / height * resolution.x / resolution.y, span.y / height};
    return scale;
}

} // namespace

CScreenViewProxy::CScreenViewProxy(CProxyOwner* owner, const plat::Dc* dc) : CViewProxy(owner) {
    const plat::Resolution resolution = ResolutionOf(dc);
    SetPixelsPerMm(resolution.x / kMillimetresPerInch, -resolution.y / kMillimetresPerInch);
}

CScreenViewProxy::CScreenViewProxy(CProxyOwner* owner, const plat::Dc* dc, QSize pixelSize,
                                   const CFloatRect& paperRect)
    : CViewProxy(owner) {
    const CFloatPoint span = PictureSpan(pixelSize);
    const CFloatPoint scale = FitScale(ResolutionOf(dc), span, paperRect);
    // The pixel diagonal follows the fitted scale, so line styles and tolerances in the
    // picture see the real size of one of its pixels.
    SetPixelsPerMm(scale.x, -scale.y);
    // The centre of paperRect lands on the middle of the span.
    const CFloatPoint centre = paperRect.CenterPoint();
    SetOrigin({centre.x - span.x * 0.5 / scale.x, centre.y + span.y * 0.5 / scale.y});
}

void CScreenViewProxy::SetScale(const plat::Dc&, double) {}

CScreenView::~CScreenView() = default;

void CScreenView::FitPaperRect(QSize pixelSize, const CFloatRect& paperRect) {
    m_proxy.reset();
    m_proxy = std::make_unique<CScreenViewProxy>(this, nullptr, pixelSize, paperRect);
}

std::unique_ptr<plat::Dc> CScreenView::CreateClientDC() {
    return nullptr;
}

void CScreenView::OnPrepareDC(plat::Dc&) {}

void CScreenView::InvalidateDeviceRect(const plat::PixelRect&) {}
