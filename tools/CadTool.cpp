#include "tools/CadTool.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/UpdateHint.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "platform/StringTable.h"

#include <QStringList>

#include <cmath>
#include <memory>

namespace {

// The order in which the status text names the snap kinds of one result.
constexpr uint32_t kSnapStatusOrder[] = {kSnapEndPoint, kSnapCross, kSnapOnOutline, kSnapMidPoint,
                                         kSnapCenter};
constexpr int kGridSnapNameId = 162;

CFloatPoint g_lastConfirmedPoint;

QString SnapKindName(uint32_t kind) {
    for (const CSnapKindName& name : kSnapKindNames)
        if (name.kind == kind)
            return QString::fromUtf8(plat::LoadStringUtf8(name.stringId));
    return {};
}

// A client device context of the proxy's view, prepared as for painting; null when the view
// has no window.
std::unique_ptr<plat::Dc> PreparedClientDC(CViewProxy& proxy) {
    CProxyOwner* owner = proxy.GetOwner();
    if (!owner)
        return nullptr;
    std::unique_ptr<plat::Dc> dc = owner->CreateClientDC();
    if (dc)
        owner->OnPrepareDC(*dc);
    return dc;
}

} // namespace

CCadTool::CCadTool(int commandId) : m_commandId(commandId) {
    GetLastSnapPoint() = CSnapPoint();
    CCadTool::SetPointEditMode(0);
}

CCadTool::~CCadTool() = default;

void CCadTool::Activate(CCadDocument* document) {
    m_buttonDown = false;
    m_dragging = false;
    SetGlobalPointEditMode(GetPointEditMode());
}

void CCadTool::Deactivate(CCadDocument* document) {
    SetOverlayVisible(document, 0);
    SetHandlesVisible(document, 0);
    SetPendingVisible(document, 0);
    SetSelectionVisible(document, 0);
    GetLastSnapPoint().kind = 0;
    SetOverlayVisible(document, 1);
}

void CCadTool::Reset(CCadDocument* document) {
    m_buttonDown = false;
    m_dragging = false;
    SetSelectionVisible(document, 0);
    SetPendingVisible(document, 0);
    SetHandlesVisible(document, 0);
}

void CCadTool::Cancel(CCadDocument* document) {
    Deactivate(document);
    Activate(document);
}

bool CCadTool::HasCurrentLayer(const CViewProxy& proxy) {
    const CCadDocument* document = proxy.GetDocument();
    return document && document->GetCurrentLayer();
}

void CCadTool::OnLButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    if (m_buttonDown)
        return;
    m_buttonDown = true;
    m_dragging = false;
    m_pressPoint = {x, y};
    const std::unique_ptr<plat::Dc> dc = PreparedClientDC(proxy);
    if (!dc || !HasCurrentLayer(proxy))
        return;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    ButtonDownAt(proxy, keyFlags, SnapToWorld(proxy, *dc, x, y, keyFlags));
    SetOverlayVisible(document, 1);
}

void CCadTool::OnMouseMove(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    if (!m_dragging &&
        std::hypot(x - m_pressPoint.x(), y - m_pressPoint.y()) < kDragThresholdPixels)
        return;
    if (!HasCurrentLayer(proxy))
        return;
    const std::unique_ptr<plat::Dc> dc = PreparedClientDC(proxy);
    if (!dc)
        return;
    m_dragging = true;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    DragAt(proxy, keyFlags, SnapToWorld(proxy, *dc, x, y, keyFlags));
    SetOverlayVisible(document, 1);
}

void CCadTool::OnLButtonUp(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    if (!HasCurrentLayer(proxy))
        return;
    const std::unique_ptr<plat::Dc> dc = PreparedClientDC(proxy);
    if (!dc)
        return;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    ButtonUpAt(proxy, keyFlags, SnapToWorld(proxy, *dc, x, y, keyFlags));
    SetOverlayVisible(document, 1);
    m_dragging = false;
}

void CCadTool::OnLButtonDblClk(CViewProxy& proxy, unsigned keyFlags, int x, int y) {}

void CCadTool::OnRButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    m_pressPoint = {x, y};
    const std::unique_ptr<plat::Dc> dc = PreparedClientDC(proxy);
    if (!dc)
        return;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    RButtonDownAt(proxy, keyFlags, SnapToWorld(proxy, *dc, x, y, keyFlags));
    SetOverlayVisible(document, 1);
}

int CCadTool::OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest) {
    return 0;
}

void CCadTool::ButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {}

void CCadTool::DragAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {}

void CCadTool::ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    SetLastConfirmedPoint(point);
}

void CCadTool::RButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {}

CFloatPoint CCadTool::SnapToWorld(CViewProxy& proxy, plat::Dc& dc, int x, int y,
                                  unsigned keyFlags) {
    const CFloatPoint point = proxy.LPToPaper(dc.DPtoLP({x, y}));
    GetLastSnapPoint() = CSnapPoint(point, 0, nullptr);
    return point;
}

void CCadTool::Draw(CViewProxy& proxy, plat::Dc& dc) {
    DrawPending(proxy, dc);
    DrawSelection(proxy, dc);
    DrawOverlay(proxy, dc);
    DrawHandles(proxy, dc);
}

void CCadTool::DrawOverlay(CViewProxy& proxy, plat::Dc& dc) {}

void CCadTool::DrawPending(CViewProxy& proxy, plat::Dc& dc) {}

void CCadTool::DrawSelection(CViewProxy& proxy, plat::Dc& dc) {}

void CCadTool::DrawHandles(CViewProxy& proxy, plat::Dc& dc) {}

void CCadTool::InvalidateHandles(CViewProxy& proxy) {}

int CCadTool::SetFeedbackVisible(CCadDocument* document, FeedbackFlag flag, int hint, int on) {
    const bool previous = this->*flag;
    if (previous == (on != 0))
        return previous;
    // Shown: the flag is set before the views draw the part. Hidden: the views draw it once
    // more while the flag is still set, which erases it.
    if (on)
        this->*flag = true;
    if (document)
        document->UpdateAllViews(nullptr, hint, {});
    this->*flag = on != 0;
    return previous;
}

int CCadTool::SetOverlayVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_overlayShown, HINT_TOOL_OVERLAY, on);
}

int CCadTool::SetPendingVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_pendingShown, HINT_TOOL_PENDING, on);
}

int CCadTool::SetSelectionVisible(CCadDocument* document, int on) {
    return SetFeedbackVisible(document, &CCadTool::m_selectionShown, HINT_TOOL_SELECTION, on);
}

int CCadTool::SetHandlesVisible(CCadDocument* document, int on) {
    const bool previous = m_handlesShown;
    m_handlesShown = on != 0;
    if (document)
        document->UpdateAllViews(nullptr, HINT_TOOL_HANDLES, {});
    return previous;
}

QString CCadTool::GetSnapStatusText() const {
    const uint32_t kind = GetLastSnapPoint().kind;
    QStringList names;
    for (uint32_t named : kSnapStatusOrder)
        if (kind & named)
            names << SnapKindName(named);
    if ((kind & kSnapGrid) && GetOptionManager().gridMode == 1)
        names << QString::fromUtf8(plat::LoadStringUtf8(kGridSnapNameId));
    return names.join(QLatin1Char('+'));
}

int CCadTool::GetToolGroup() const {
    return kNoToolGroup;
}

void CCadTool::SetPointEditMode(int mode) {
    m_pointEditMode = mode;
    SetGlobalPointEditMode(mode);
}

int CCadTool::GetOtherLayerMode() {
    return GetOptionManager().otherLayer;
}

CFloatPoint CCadTool::GetCurrentPoint() {
    return GetLastSnapPoint().position;
}

CFloatPoint CCadTool::GetCurrentDelta() {
    return GetCurrentPoint() - g_lastConfirmedPoint;
}

void CCadTool::SetLastConfirmedPoint(const CFloatPoint& point) {
    g_lastConfirmedPoint = point;
}
