#pragma once
// The base of every drawing and editing tool. The current tool (CCadToolManager) receives the
// drawing view's mouse events in client pixels, turns them into paper points and keeps the
// interaction state between them; it draws its feedback (pending shapes, selection outlines,
// overlay, handles) in XOR into the view, so that drawing the same picture twice erases it.
//
// A tool sees the document only through CCadDocument and the view only through the proxy
// (CViewProxy) and its owner (CProxyOwner).
//
// The base holds what the view and the document rely on: the life cycle (activate,
// deactivate, reset, cancel), the pointer's paper position, the press and drag state, and the
// four feedback flags with their show/hide protocol. It has no pending shapes, selection,
// handles, snapping, option bar, prompts or context menu: those come with the concrete tools.
// Its feedback drawing therefore draws nothing and its right button opens no menu.

#include "core/FloatPoint.h"

#include <QPoint>
#include <QString>

class CCadDocument;
class CViewProxy;
namespace plat {
class Dc;
}

// Key flags of the mouse handlers: which buttons and keys were down.
inline constexpr unsigned MK_LBUTTON = 0x1;
inline constexpr unsigned MK_RBUTTON = 0x2;
inline constexpr unsigned MK_SHIFT = 0x4;
inline constexpr unsigned MK_CONTROL = 0x8;
inline constexpr unsigned MK_MBUTTON = 0x10;

// The pointer drags once it is this many pixels (Euclidean) from the press point.
inline constexpr double kDragThresholdPixels = 8.0;
// GetToolGroup of a tool that is in no tool-group menu.
inline constexpr int kNoToolGroup = -1;

// Bits of the option "OTHERLAYER" (GetOtherLayerMode): the display of the layers other than
// the current one, and whether tools snap to and edit them.
inline constexpr int kOtherLayerDisplayMask = 0x3;
inline constexpr int OTHERLAYER_NORMAL = 0;
inline constexpr int OTHERLAYER_HIDDEN = 1;
inline constexpr int OTHERLAYER_GREY = 2;
inline constexpr int OTHERLAYER_TRANSPARENT = 3;
inline constexpr int OTHERLAYER_SNAP = 0x4;
inline constexpr int OTHERLAYER_EDIT = 0x8;

class CCadTool {
public:
    // Feedback flags set, nothing pressed, point-edit mode 0; the tools' last snap result is
    // cleared.
    explicit CCadTool(int commandId);
    virtual ~CCadTool();
    CCadTool(const CCadTool&) = delete;
    CCadTool& operator=(const CCadTool&) = delete;

    // The command that makes the tool current.
    int GetCommandId() const { return m_commandId; }

    // The tool becomes current: press and drag state cleared, the global point-edit mode
    // follows this tool's.
    virtual void Activate(CCadDocument* document);
    // The tool stops being current: overlay, handles, pending shapes and selection hidden,
    // the last snap result cleared, then the overlay shown again.
    virtual void Deactivate(CCadDocument* document);
    // Press and drag state cleared; selection, pending shapes and handles hidden, and they
    // stay hidden until the tool shows them again.
    virtual void Reset(CCadDocument* document);
    // Abandons the current operation: Deactivate, then Activate.
    virtual void Cancel(CCadDocument* document);

    // The drawing view's mouse events, in client pixels of the proxy's view. Each turns the
    // position into a paper point (SnapToWorld) with the overlay hidden around the work.
    // The left button and the movement do nothing past the press while the document has no
    // current layer.
    virtual void OnLButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnLButtonUp(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnLButtonDblClk(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnRButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    // Ignored until the pointer is kDragThresholdPixels from the last press, then dragging.
    virtual void OnMouseMove(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    // Non-zero when the tool set the cursor itself; 0 here.
    virtual int OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest);

    // The same events at paper level. The base keeps the current point; a release also
    // makes the point the last confirmed one.
    virtual void ButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    virtual void DragAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    virtual void ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    virtual void RButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);

    // The whole feedback, drawn by the view at the end of its paint: pending shapes,
    // selection, overlay, handles, each only while its flag is set.
    virtual void Draw(CViewProxy& proxy, plat::Dc& dc);
    // One part of the feedback in XOR, into a device context the view prepared; drawing a
    // part twice removes it. An override draws only while that part's flag is set.
    virtual void DrawOverlay(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawPending(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawSelection(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawHandles(CViewProxy& proxy, plat::Dc& dc);
    // Marks the device rectangles of the selection handles for repainting.
    virtual void InvalidateHandles(CViewProxy& proxy);

    // Switch a feedback part on or off and answer the previous flag. Switching on sets the
    // flag, then asks the views to draw the part; switching off asks them first (the second
    // XOR drawing erases), then clears the flag; a call that changes nothing sends nothing.
    int SetOverlayVisible(CCadDocument* document, int on);
    int SetPendingVisible(CCadDocument* document, int on);
    int SetSelectionVisible(CCadDocument* document, int on);
    // Stores the flag and always asks the views to repaint the handles.
    int SetHandlesVisible(CCadDocument* document, int on);
    bool IsOverlayShown() const { return m_overlayShown; }
    bool IsPendingShown() const { return m_pendingShown; }
    bool IsSelectionShown() const { return m_selectionShown; }
    bool IsHandlesVisible() const { return m_handlesShown; }

    // The names of the snap kinds of the last snap result, joined by "+"; empty when nothing
    // snapped. The view shows it as its tool tip.
    virtual QString GetSnapStatusText() const;
    // The tool-group menu the tool appears in; kNoToolGroup here.
    virtual int GetToolGroup() const;
    // The tool's point-edit mode; setting it also sets the global copy the shapes read.
    virtual void SetPointEditMode(int mode);
    virtual int GetPointEditMode() const { return m_pointEditMode; }

    // The option "OTHERLAYER" (the OTHERLAYER_ values and bits).
    static int GetOtherLayerMode();
    // The pointer's paper point as the last snap left it.
    static CFloatPoint GetCurrentPoint();
    // The current point minus the last confirmed point (the last left-button release).
    static CFloatPoint GetCurrentDelta();

protected:
    // The paper point of a client pixel of the proxy's view, through the view's own
    // device-context preparation; it becomes the last snap result (of no snap kind: the base
    // snaps to nothing).
    virtual CFloatPoint SnapToWorld(CViewProxy& proxy, plat::Dc& dc, int x, int y,
                                    unsigned keyFlags);
    static void SetLastConfirmedPoint(const CFloatPoint& point);

    bool IsButtonDown() const { return m_buttonDown; }
    bool IsDragging() const { return m_dragging; }
    QPoint GetPressPoint() const { return m_pressPoint; }

private:
    using FeedbackFlag = bool CCadTool::*;
    int SetFeedbackVisible(CCadDocument* document, FeedbackFlag flag, int hint, int on);
    static bool HasCurrentLayer(const CViewProxy& proxy);

    int m_commandId;
    bool m_overlayShown = true;
    bool m_pendingShown = true;
    bool m_selectionShown = true;
    bool m_handlesShown = true;
    bool m_buttonDown = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
    int m_pointEditMode = 0;
};
