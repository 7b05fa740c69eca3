// The mouse side of the tool base: how presses, moves, releases, double clicks and the right
// button in a view become snapped paper points and construction or picking steps.

#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"

#include <cmath>
#include <numbers>

namespace {

CFloatRect NormalizedRect(const CFloatPoint& a, const CFloatPoint& b) {
    CFloatRect rect;
    rect.SetFromCorners(a, b);
    rect.Normalize();
    return rect;
}

// The typed value in paper mm, relative to its reference.
CFloatPoint TypedOffset(const CCoordinateInput& input) {
    if (input.form == CCoordinateInput::Form::Rectangular)
        return {input.first, input.second};
    const double radians = input.second * std::numbers::pi / 180.0;
    return {input.first * std::cos(radians), input.first * std::sin(radians)};
}

// How deep the tools are in handling the view's mouse input: a modal window that opens then
// is the input's own (a dialog a press opens), not a command's while the button is held.
int g_mouseInputDepth = 0;

// Marks the tools as handling the view's mouse input while it lives.
class MouseInputScope {
public:
    MouseInputScope() { ++g_mouseInputDepth; }
    ~MouseInputScope() { --g_mouseInputDepth; }
    MouseInputScope(const MouseInputScope&) = delete;
    MouseInputScope& operator=(const MouseInputScope&) = delete;
};

CCadDocument* CurrentViewDocument() {
    CToolHost* host = GetToolHost();
    CViewProxy* proxy = host ? host->GetCurrentViewProxy() : nullptr;
    return proxy ? proxy->GetDocument() : nullptr;
}

} // namespace

bool CCadTool::HasCurrentLayer(const CViewProxy& proxy) {
    const CCadDocument* document = proxy.GetDocument();
    return document && document->GetCurrentLayer();
}

std::unique_ptr<plat::Dc> CCadTool::CreatePreparedDC(CViewProxy& proxy) {
    CProxyOwner* owner = proxy.GetOwner();
    if (!owner)
        return nullptr;
    std::unique_ptr<plat::Dc> dc = owner->CreateClientDC();
    if (dc)
        owner->OnPrepareDC(*dc);
    return dc;
}

void CCadTool::RecordPress(CViewProxy& proxy, int x, int y) {
    m_pressPoint = {x, y};
    const CProxyOwner* owner = proxy.GetOwner();
    m_pressPointOnScreen = owner ? owner->ClientToScreen(m_pressPoint) : m_pressPoint;
}

void CCadTool::OnLButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    const MouseInputScope input;
    if (m_buttonDown)
        return;
    m_buttonDown = true;
    m_dragging = false;
    RecordPress(proxy, x, y);
    const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy);
    if (!HasCurrentLayer(proxy))
        return;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    CFloatPoint point;
    SnapToWorld(proxy, dc.get(), x, y, point, keyFlags);
    if (m_midpointMode)
        m_midpointSecond = point;
    else
        ButtonDownAt(proxy, keyFlags, point);
    SetOverlayVisible(document, 1);
    UpdatePrompt();
}

// Moves count with or without the button held, so that after a click the shape under
// construction follows the pointer once it has left the press point.
void CCadTool::OnMouseMove(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    if (!m_dragging &&
        std::hypot(x - m_pressPoint.x(), y - m_pressPoint.y()) < kDragThresholdPixels)
        return;
    if (!HasCurrentLayer(proxy))
        return;
    m_dragging = true;
    const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy);
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    CFloatPoint point;
    SnapToWorld(proxy, dc.get(), x, y, point, keyFlags);
    if (m_midpointMode)
        m_midpointSecond = point;
    else
        DragAt(proxy, keyFlags, point);
    SetOverlayVisible(document, 1);
    UpdatePrompt();
}

void CCadTool::OnLButtonUp(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    const MouseInputScope input;
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    if (!HasCurrentLayer(proxy))
        return;
    const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy);
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    CFloatPoint point;
    SnapToWorld(proxy, dc.get(), x, y, point, keyFlags);
    if (m_midpointMode) {
        m_midpointSecond = point;
        m_midpointMode = false;
        const CFloatPoint midpoint = (m_midpointFirst + m_midpointSecond) * 0.5;
        ClickAt(proxy, midpoint, midpoint.x, midpoint.y, IsClickDownOnly());
    } else {
        ButtonUpAt(proxy, keyFlags, point);
    }
    SetOverlayVisible(document, 1);
    m_dragging = false;
    UpdatePrompt();
}

// Qt delivers a double click as press, release, double click, release: the double click
// stands in for the second press. The button is marked up here so that the release that
// follows is ignored, whether or not a second press came before the double click: the
// click that finished the shape must not start a step of the next one.
void CCadTool::OnLButtonDblClk(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    const MouseInputScope input;
    m_buttonDown = false;
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    SetHandlesVisible(document, 0);
    SetSelectionVisible(document, 0);
    SetPendingVisible(document, 0);
    if (FinishOnDblClk(proxy))
        Commit(document);
    SetSelectionVisible(document, 1);
    SetPendingVisible(document, 1);
    SetHandlesVisible(document, 1);
    SetOverlayVisible(document, 1);
    UpdatePrompt();
}

void CCadTool::OnRButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y) {
    const MouseInputScope input;
    RecordPress(proxy, x, y);
    const std::unique_ptr<plat::Dc> dc = CreatePreparedDC(proxy);
    CCadDocument* document = proxy.GetDocument();
    SetOverlayVisible(document, 0);
    CFloatPoint point;
    SnapToWorld(proxy, dc.get(), x, y, point, keyFlags);
    m_currentPoint = point;
    RButtonDownAt(proxy, keyFlags, point);
    SetOverlayVisible(document, 1);
    UpdatePrompt();
}

// A window that the input itself did not open (a command's dialog while the button is held)
// leaves the step the press began without its release: that step is abandoned, as Esc
// abandons it. Either way the prompt then says the step the tool is in.
void CCadTool::ForgetPress() {
    const bool stepLeftOpen = m_buttonDown && g_mouseInputDepth == 0;
    m_buttonDown = false;
    m_dragging = false;
    if (stepLeftOpen)
        if (CCadDocument* document = CurrentViewDocument())
            Cancel(document);
    UpdatePrompt();
}

int CCadTool::OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest) {
    return 0;
}

void CCadTool::ButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    CCadDocument* document = proxy.GetDocument();
    if (m_selectMode) {
        SetHandlesVisible(document, 0);
        SetSelectionVisible(document, 0);
        SetPendingVisible(document, 0);
        OnSelectDown(proxy, point, keyFlags);
        SetSelectionVisible(document, 1);
        SetPendingVisible(document, 1);
    }
    // Tested again: the pick may have switched the tool to drawing.
    if (!m_selectMode) {
        SetPendingVisible(document, 0);
        if (m_pending.empty())
            CreateShape(document);
        Step(proxy, point, keyFlags, STEP_PRESS);
        m_currentPoint = point;
        SetPendingVisible(document, 1);
    }
    m_currentPoint = point;
}

void CCadTool::DragAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    if (m_selectMode) {
        if (m_bandActive)
            m_bandRect = NormalizedRect(m_bandAnchor, point);
    } else {
        CCadDocument* document = proxy.GetDocument();
        SetPendingVisible(document, 0);
        Step(proxy, point, keyFlags, STEP_MOVE);
        SetPendingVisible(document, 1);
    }
    m_currentPoint = point;
}

void CCadTool::ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    CCadDocument* document = proxy.GetDocument();
    if (m_selectMode) {
        if (m_bandActive) {
            SetHandlesVisible(document, 0);
            SetSelectionVisible(document, 0);
            SetPendingVisible(document, 0);
            m_bandActive = false;
            EndBand(proxy, point, keyFlags);
            SelectInBand(proxy, keyFlags);
            OnSelect(proxy, PICK_BAND);
            SetHandlesVisible(document, 1);
            SetSelectionVisible(document, 1);
            SetPendingVisible(document, 1);
        }
    } else {
        SetSelectionVisible(document, 0);
        SetPendingVisible(document, 0);
        if (Step(proxy, point, keyFlags, STEP_RELEASE)) {
            Commit(document);
            OnCommitted(document);
        } else {
            ++m_stepCount;
        }
        SetPendingVisible(document, 1);
        SetSelectionVisible(document, 1);
    }
    SetBasePoint(point);
    SetLastConfirmedPoint(point);
    // A point taken on a pure angle snap is a plain point for the next step's snapping.
    CSnapPoint& snap = GetLastSnapPoint();
    if (snap.kind == kSnapAngle)
        snap = CSnapPoint(point, 0, nullptr);
    m_currentPoint = point;
    SetHandlesVisible(document, 1);
}

void CCadTool::RButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point) {
    if (keyFlags & MK_SHIFT)
        InputCoordinate(proxy, point, 1);
    else
        ShowContextMenu(proxy, point);
}

void CCadTool::ClickAt(CViewProxy& proxy, const CFloatPoint& downPoint, double upX, double upY,
                       int downOnly) {
    ButtonDownAt(proxy, 0, downPoint);
    if (downOnly)
        return;
    m_dragging = true;
    const CFloatPoint upPoint(upX, upY);
    DragAt(proxy, 0, upPoint);
    ButtonUpAt(proxy, 0, upPoint);
}

int CCadTool::IsClickDownOnly() {
    return 0;
}

int CCadTool::FinishOnDblClk(CViewProxy& proxy) {
    return 0;
}

void CCadTool::InputCoordinate(CViewProxy& proxy, const CFloatPoint& point, int mode) {
    CCadDocument* document = proxy.GetDocument();
    CCoordinateInput input;
    if (!document || !GetToolHost() || !GetToolHost()->RunCoordinateDialog(input, mode == 1))
        return;
    CFloatPoint reference;
    switch (input.reference) {
    case CCoordinateInput::Reference::GridOrigin:
        reference = document->GetGridOrigin();
        break;
    case CCoordinateInput::Reference::LastConfirmedPoint:
        reference = GetLastConfirmedPoint();
        break;
    case CCoordinateInput::Reference::GivenPoint:
        reference = point;
        break;
    }
    const CFloatPoint target = reference + document->RealToPaper(TypedOffset(input));
    ClickAt(proxy, point, target.x, target.y, 0);
}

void CCadTool::BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    m_bandActive = true;
    m_bandAnchor = point;
    m_bandRect = NormalizedRect(point, point);
}

void CCadTool::EndBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    m_bandActive = false;
    m_bandRect = NormalizedRect(m_bandAnchor, point);
}

void CCadTool::BeginMidpointInput(CCadDocument* document) {
    SetOverlayVisible(document, 0);
    m_midpointMode = true;
    m_midpointFirst = GetCurrentPoint();
    m_midpointSecond = m_midpointFirst;
    SetOverlayVisible(document, 1);
}

int CCadTool::ClickSnapCenters(CViewProxy& proxy) {
    // Copied: a click may replace the global snap point.
    const CSnapPoint snap = GetLastSnapPoint();
    CCadDocument* document = proxy.GetDocument();
    int clicks = 0;
    SetOverlayVisible(document, 0);
    for (const CObjectPtr<CCadShape>& shape : {snap.shape, snap.secondShape}) {
        if (!IsCircular(shape.Get()))
            continue;
        CFloatPoint centre;
        shape->GetCenter(centre);
        ClickAt(proxy, centre, centre.x, centre.y, IsClickDownOnly());
        ++clicks;
    }
    SetOverlayVisible(document, 1);
    return clicks;
}
