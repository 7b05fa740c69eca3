/*
 * Zooms the view to a dragged band, or by a fixed factor about a point where a context menu would
 * otherwise open.
 */
#include "tools/ZoomTool.h"

#include "core/ViewProxy.h"

#include <algorithm>

namespace {

// Null when the proxy's owner is not a CZoomView; both callers then do nothing.
CZoomView* ZoomViewOf(CViewProxy& proxy) {
    return dynamic_cast<CZoomView*>(proxy.GetOwner());
}

} // namespace

CZoomTool::CZoomTool() : CCadTool(ID_TOOL_ZOOM) {
    SetSelectMode(1);
    SetSelectFlags(SELECT_BAND);
}

void CZoomTool::SelectInBand(CViewProxy& proxy, unsigned) {
    CZoomView* view = ZoomViewOf(proxy);
    const CFloatRect band = GetBandRect();
    const double bandWidth = band.right - band.left;
    const double bandHeight = band.top - band.bottom;
    // A band without width or height would make the divisions below divide by zero.
    if (!view || bandWidth == 0 || bandHeight == 0)
        return;
    CFloatRect visible = view->GetVisiblePaperRect();
    visible.Normalize();
    if (visible.IsRectEmpty())
        return;
    // The smaller ratio keeps the whole band in view: 200 by 100 visible and a 50 by 50 band give
    // min(2, 4) = 2.
    const double factor = std::min((visible.top - visible.bottom) / bandHeight,
                                   (visible.right - visible.left) / bandWidth);
    if (!FloatEq(factor, 0))
        view->ZoomAtRelative(band.CenterPoint() + view->GetHalfPaperOffset(), factor);
}

void CZoomTool::ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) {
    if (CZoomView* view = ZoomViewOf(proxy))
        view->ZoomAtRelative(point + view->GetHalfPaperOffset(), kZoomToolOutFactor);
}
