/*
 * Scales the whole paper to the owner's client area, turning paper millimetres, client pixels and
 * device resolution into the base proxy's pixels per millimetre.
 */
#include "core/GlobalViewProxy.h"

#include "core/CadDocument.h"
#include "platform/Dc.h"

#include <algorithm>
#include <cmath>

void CGlobalViewProxy::SetScale(const plat::Dc& dc, double) {
    const CCadDocument* document = GetDocument();
    if (!document)
        return;
    const CFloatPoint paper = document->GetPaperExtent();
    const QSize client = GetOwner()->GetClientSize();
    // The negated test also turns away a NaN extent.
    if (!(paper.x > 0 && paper.y > 0) || client.isEmpty())
        return;
    const double dpiX = dc.GetDeviceCaps(plat::LOGPIXELSX);
    const double dpiY = dc.GetDeviceCaps(plat::LOGPIXELSY);
    // The share of true size at which the paper fits the client area in each direction.
    const double fit = std::min(client.height() * kMillimetresPerInch / dpiY / paper.y,
                                client.width() * kMillimetresPerInch / dpiX / paper.x);
    if (!std::isfinite(fit) || fit <= 0)
        return;
    // Y gets a negative scale because paper y points up while client y grows downwards.
    SetPixelsPerMm(fit * dpiX / kMillimetresPerInch, fit * dpiY / -kMillimetresPerInch);
    SetLineFactor(1);
}
