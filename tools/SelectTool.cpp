// The selection tool's picking and dragging: grabbing handles, moving and copying the picked
// shapes, and scaling them by the handles of their box.

#include "tools/SelectTool.h"
#include "tools/SelectDialogBar.h"
#include "tools/ShapePicking.h"

#include "core/CadDocument.h"
#include "core/ObjectCopy.h"
#include "core/ViewProxy.h"

#include <QWidget>

#include <cmath>

namespace {

// Where the anchor of each handle lies in the box: anchor = (left + fx * width, top + fy *
// (bottom - top)), the handle opposite to the dragged one.
struct AnchorFractions {
    double fx;
    double fy;
};
constexpr AnchorFractions kAnchorFractions[kBoxHandleCount] = {
    {1, 1}, {0, 1}, {0, 0}, {1, 0}, {0.5, 1}, {0, 0.5}, {0.5, 0}, {1, 0.5}};
// The handle that takes a handle's place when the box turns over left to right, or top to
// bottom.
constexpr int kFlippedInX[kBoxHandleCount] = {1, 0, 3, 2, 4, 7, 6, 5};
constexpr int kFlippedInY[kBoxHandleCount] = {3, 2, 1, 0, 6, 5, 4, 7};

} // namespace

CHandleBoxScale ScaleBoxByHandle(const CFloatRect& box, int handle, const CFloatPoint& point,
                                 bool keepProportion) {
    CHandleBoxScale result;
    result.handle = handle;
    if (handle < 0 || handle >= kBoxHandleCount)
        return result;
    const AnchorFractions& f = kAnchorFractions[handle];
    const double width = box.right - box.left;
    const double height = box.top - box.bottom;
    result.anchor = {box.left + f.fx * width, box.top + f.fy * (box.bottom - box.top)};
    double dx = 0;
    double dy = 0;
    if (f.fx != 0.5 && width != 0) {
        dx = (1 - 2 * f.fx) * (point.x - result.anchor.x);
        result.sx = dx / width;
    }
    if (f.fy != 0.5 && height != 0) {
        dy = (1 - 2 * f.fy) * (point.y - result.anchor.y);
        result.sy = -dy / height;
    }
    if (keepProportion) {
        if (std::abs(dy) > std::abs(dx))
            result.sx = result.sy;
        else
            result.sy = result.sx;
    }
    if (result.sx == 0 || result.sy == 0)
        return result;
    result.valid = true;
    if (result.sx < 0)
        result.handle = kFlippedInX[result.handle];
    if (result.sy < 0)
        result.handle = kFlippedInY[result.handle];
    return result;
}

CSelectTool::CSelectTool() : CCadTool(ID_TOOL_SELECT) {
    SetSelectMode(1);
    SetSelectFlags(kSelectToolSelectFlags);
    SetToolFlags(TOOL_SELECT_ADDED | TOOL_CLEAR_SELECTION);
    SetPointEditMode(0);
}

// Activated with nothing picked, the tool is in picking mode: the first click picks.
void CSelectTool::Activate(CCadDocument* document) {
    CCadTool::Activate(document);
    ShowHandles(1);
    SetSelectMode(1);
    m_draggedHandle = -1;
    m_moveReference.reset();
}

void CSelectTool::Reset(CCadDocument* document) {
    CCadTool::Reset(document);
    m_draggedHandle = -1;
    m_moveReference.reset();
    ShowHandles(1);
}

// Only the picks that match go; the others stay picked with their handles. Copies that follow
// the pointer (a drag or a paste) are abandoned as Esc abandons them.
void CSelectTool::DropPicks(CCadDocument* document, const PickFilter& drop) {
    if (!IsPendingEmpty()) {
        CCadTool::DropPicks(document, drop);
        return;
    }
    std::vector<int> dropped;
    for (int i = 0; i < GetPickCount(); ++i)
        if (drop(GetSelectionEntry(i)))
            dropped.push_back(i);
    if (dropped.empty())
        return;
    const CFeedbackHidden hidden(*this, document,
                                 CFeedbackHidden::kSelection | CFeedbackHidden::kHandles);
    for (auto index = dropped.rbegin(); index != dropped.rend(); ++index)
        RemoveSelection(*index);
    if (FindSelection(GetCurrentLocation()) < 0)
        ClearCurrentLocation();
    if (GetPickCount() == 0)
        SetSelectMode(1);
}

int CSelectTool::IsClickDownOnly() {
    return GetSelectMode() ? 1 : 0;
}

void CSelectTool::ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) {
    if (IsPendingEmpty() || m_draggedHandle >= 0 || !(keyFlags & MK_SHIFT))
        return;
    if (std::abs(m_pressPoint.y - point.y) < std::abs(m_pressPoint.x - point.x))
        point.y = m_pressPoint.y;
    else
        point.x = m_pressPoint.x;
}

int CSelectTool::BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    m_pressPoint = point;
    m_savedSelectFlags = GetSelectFlags();
    m_draggedHandle = -1;
    m_moveReference.reset();
    CCadDocument* document = proxy.GetDocument();
    const int handle = GetPickCount() > 0 ? HandleFromPoint(proxy, point) : -1;
    if (handle >= 0) {
        if (IsHandleDragMoveMode()) {
            CFloatPoint handlePoint;
            int kind = 0;
            if (GetHandlePoint(document, handle, handlePoint, kind)) {
                m_pressPoint = handlePoint;
                m_moveReference = handlePoint;
            }
            return 1;
        }
        GetSelectionBounds(document, m_handleRect);
        m_draggedHandle = handle;
        return 1;
    }
    if (keyFlags & MK_SHIFT)
        SetSelectFlags(m_savedSelectFlags & ~(SELECT_CLEAR_ON_MISS | SELECT_REPLACE));
    return 0;
}

void CSelectTool::OnSelect(CViewProxy& proxy, int pickCode) {
    SetSelectFlags(m_savedSelectFlags);
    if (GetPickCount() > 0 && !(pickCode & PICK_BAND))
        SetSelectMode(0);
}

void CSelectTool::BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) {
    CCadTool::BeginBand(proxy, point, keyFlags);
    SetSelectFlags(m_savedSelectFlags & ~SELECT_REPLACE);
}

void CSelectTool::MakePendingCopies(CCadDocument* document) {
    for (int i = 0; i < GetPickCount(); ++i) {
        const CSelectionEntry& entry = GetSelectionEntry(i);
        if (!entry.m_location.m_shape)
            continue;
        CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
        AddPendingAt(document, entry.m_location, copy.Get(), 0);
    }
}

int CSelectTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCadDocument* document = proxy.GetDocument();
    // Copies are made at the first movement only, so a click without movement changes nothing.
    if (phase == STEP_MOVE && IsPendingEmpty())
        MakePendingCopies(document);
    // The release moves the copies too: it may come at another point than the last movement.
    if (!IsPendingEmpty()) {
        if (m_draggedHandle < 0) {
            const CFloatPoint from = m_moveReference.value_or(GetToolPoint());
            m_moveReference.reset();
            const CFloatPoint offset = point - from;
            for (int i = 0; i < GetPendingCount(); ++i)
                GetPendingShape(i)->Move(offset);
        } else {
            DragHandles(document, &m_draggedHandle, point, (keyFlags & MK_SHIFT) ? 1 : 0);
        }
    }
    if (phase != STEP_RELEASE)
        return 0;
    if (!IsPendingEmpty()) {
        // Without Control the copies replace the picked shapes: a move; with it, a copy.
        if (!(keyFlags & MK_CONTROL))
            for (int i = 0; i < GetPickCount(); ++i)
                AddDeleteEntry(document, GetSelectionEntry(i).m_location);
        ClearSelection(1);
        SetSelectMode(1);
        m_draggedHandle = -1;
        m_moveReference.reset();
        return 1;
    }
    // A click without a drag: Shift+click on a picked shape unpicks it at the release.
    if (keyFlags & MK_SHIFT) {
        const int index = FindSelection(GetCurrentLocation());
        if (!GetCurrentLocation().IsEmpty() && index >= 0)
            RemoveSelection(index);
    }
    ClearCurrentLocation();
    SetSelectMode(1);
    m_draggedHandle = -1;
    m_moveReference.reset();
    return 0;
}

void CSelectTool::DragHandles(CCadDocument* document, int* handle, const CFloatPoint& point,
                              int keepProportion) {
    if (IsPendingEmpty() || !handle)
        return;
    const AspectMode aspect = keepProportion ? AspectMode::Keep : AspectMode::Free;
    if (GetPendingCount() == 1) {
        GetPendingShape(0)->DragHandle(document, *handle, point, aspect);
        return;
    }
    const CHandleBoxScale scale = ScaleBoxByHandle(m_handleRect, *handle, point, keepProportion);
    if (!scale.valid)
        return;
    const auto scaled = [&](double x, double y) {
        return CFloatPoint(scale.anchor.x + (x - scale.anchor.x) * scale.sx,
                           scale.anchor.y + (y - scale.anchor.y) * scale.sy);
    };
    m_handleRect.SetFromCorners(scaled(m_handleRect.left, m_handleRect.top),
                                scaled(m_handleRect.right, m_handleRect.bottom));
    m_handleRect.Normalize();
    for (int i = 0; i < GetPendingCount(); ++i)
        GetPendingShape(i)->Scale(scale.anchor, scale.sx, scale.sy);
    *handle = scale.handle;
}

std::unique_ptr<CToolOptionDialogBar> CSelectTool::CreateOptionBar() {
    return std::make_unique<CSelectDialogBar>(this, GetOptionDialogId());
}
