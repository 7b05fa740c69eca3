/*
 * Maps paper millimetres to logical pixels and back through one origin and a pair of scales, and
 * turns paper rectangles into repaint requests. SetScale derives the scales from device resolution
 * and zoom and hands them to SetPixelsPerMm, which also stores the inverses the way back
 * multiplies by. Until it is called, both scales are 1.
 */
#include "core/ViewProxy.h"

#include "platform/Dc.h"

#include <cmath>

namespace {

// Invalidation covers a little more than the extent, for pens that reach past it.
constexpr int kInvalidateMargin = 2;

} // namespace

CViewProxy::CViewProxy(CProxyOwner* owner) : m_owner(owner) {}

CViewProxy::~CViewProxy() = default;

void CViewProxy::InvalidatePaperRect(const CFloatRect& paperRect) {
    if (!m_owner)
        return;
    // Put in order first, since the margin below is subtracted from left and top and added to
    // right and bottom, which widens only an ordered rectangle.
    const plat::PixelRect logical = Normalized(PaperToLPRect(paperRect));
    const std::unique_ptr<plat::Dc> dc = m_owner->CreateClientDC();
    if (!dc)
        return;
    // Must come before LPtoDP, which would otherwise convert without the scroll position.
    m_owner->OnPrepareDC(*dc);
    const QPoint topLeft = dc->LPtoDP({logical.left, logical.top});
    const QPoint bottomRight = dc->LPtoDP({logical.right, logical.bottom});
    m_owner->InvalidateDeviceRect({topLeft.x() - kInvalidateMargin, topLeft.y() - kInvalidateMargin,
                                   bottomRight.x() + kInvalidateMargin,
                                   bottomRight.y() + kInvalidateMargin});
}

CFloatPoint CViewProxy::LPToPaper(QPoint logical) const {
    return {logical.x() * m_inverseScaleX + m_origin.x, logical.y() * m_inverseScaleY + m_origin.y};
}

CFloatRect CViewProxy::LPToPaperRect(const plat::PixelRect& rect) const {
    const CFloatPoint first = LPToPaper({rect.left, rect.top});
    const CFloatPoint second = LPToPaper({rect.right, rect.bottom});
    return {first.x, first.y, second.x, second.y};
}

CFloatRect CViewProxy::PixelSquareAround(const CFloatPoint& paper, int halfSide) const {
    const QPoint pixel = PaperToLP(paper);
    CFloatRect square = LPToPaperRect(
        {pixel.x() - halfSide, pixel.y() - halfSide, pixel.x() + halfSide, pixel.y() + halfSide});
    square.Normalize();
    return square;
}

QSize CViewProxy::PaperToLPSize(const CFloatPoint& vector) const {
    return {RoundToLogical(m_scaleX * vector.x), RoundToLogical(m_scaleY * vector.y)};
}

// Every scale setter keeps the origin scale equal to the scale, so the paper-to-pixel
// direction is PaperToLPRect itself.
plat::PixelRect CViewProxy::PaperToLPRectOriginScale(const CFloatRect& rect) const {
    return PaperToLPRect(rect);
}

CFloatRect CViewProxy::LPToPaperRectOriginScale(const plat::PixelRect& rect) const {
    return {m_origin.x + rect.left / m_scaleX, m_origin.y + rect.top / m_scaleY,
            m_origin.x + rect.right / m_scaleX, m_origin.y + rect.bottom / m_scaleY};
}

CCadDocument* CViewProxy::GetDocument() const {
    return m_owner ? m_owner->GetDocument() : nullptr;
}

// Neither scale may be 0. Scales 4 and -4 give inverses 0.25 and -0.25 and a diagonal of about
// 0.354 mm.
void CViewProxy::SetPixelsPerMm(double scaleX, double scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_inverseScaleX = 1 / scaleX;
    m_inverseScaleY = 1 / scaleY;
    m_pixelDiagonal = std::hypot(m_inverseScaleX, m_inverseScaleY);
}

// At 96 pixels per inch and zoom 2 the scales are about 7.56 and -7.56; zoom 0.5 gives line factor
// 2.
void CBrivelViewProxy::SetScale(const plat::Dc& dc, double zoom) {
    SetPixelsPerMm(dc.GetDeviceCaps(plat::LOGPIXELSX) / kMillimetresPerInch * zoom,
                   zoom * dc.GetDeviceCaps(plat::LOGPIXELSY) / -kMillimetresPerInch);
    SetLineFactor(zoom < 1 ? 1 / zoom : 1);
}
