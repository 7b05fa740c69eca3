#pragma once
// The base of every drawing and editing tool. The current tool (CCadToolManager) receives the
// drawing view's mouse events in client pixels, turns them into snapped paper points and
// keeps the interaction state between them: the step counter of the shape under construction,
// the shapes made but not yet committed (pending), the shapes picked by the user (selection),
// the shapes to remove when the action completes (delete list) and the shapes the last commit
// added. A finished action is committed into the document as one undo step.
//
// The tool draws its feedback (pending shapes, selection outlines, overlay, handles) in XOR
// into the view on the view's request, so that drawing the same picture twice erases it;
// every change of what a feedback part shows is bracketed by hiding and showing that part.
//
// A tool sees the document only through CCadDocument, the view only through the proxy
// (CViewProxy) and its owner (CProxyOwner), and the main window only through CToolHost.
//
// The methods are implemented in several files: CadTool.cpp (life cycle, lists, commit,
// prompts, commands), CadToolInput.cpp (mouse input), CadToolFeedback.cpp (feedback drawing,
// handles' rectangles, context menu), CadToolSnap.cpp (snapping) and CadToolPick.cpp
// (picking and the handles of the selection).

#include "core/CadObject.h"
#include "core/CadShape.h"
#include "core/FloatPoint.h"
#include "core/ShapeLocation.h"
#include "platform/DcTypes.h"
#include "tools/ToolOption.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCadDocument;
class CViewProxy;
struct CSnapPoint;
namespace plat {
class CommandUI;
class Dc;
} // namespace plat

// Key flags of the mouse handlers: which buttons and keys were down.
inline constexpr unsigned MK_LBUTTON = 0x1;
inline constexpr unsigned MK_RBUTTON = 0x2;
inline constexpr unsigned MK_SHIFT = 0x4;
inline constexpr unsigned MK_CONTROL = 0x8;
inline constexpr unsigned MK_MBUTTON = 0x10;

// The pointer drags once it is this many pixels (Euclidean) from the press point.
inline constexpr double kDragThresholdPixels = 8.0;
// GetToolGroup of a tool that is in no tool-group menu; the one value for every tool.
inline constexpr int kNoToolGroup = -2;

// Bits of the option "OTHERLAYER" (GetOtherLayerMode): the display of the layers other than
// the current one, and whether tools snap to and edit them.
inline constexpr int kOtherLayerDisplayMask = 0x3;
inline constexpr int OTHERLAYER_NORMAL = 0;
inline constexpr int OTHERLAYER_HIDDEN = 1;
inline constexpr int OTHERLAYER_GREY = 2;
inline constexpr int OTHERLAYER_TRANSPARENT = 3;
inline constexpr int OTHERLAYER_SNAP = 0x4;
inline constexpr int OTHERLAYER_EDIT = 0x8;

// Bits of the tool flags (GetToolFlags).
inline constexpr int TOOL_SELECT_ADDED = 0x1;    // a commit selects the shapes it added
inline constexpr int TOOL_CLEAR_SELECTION = 0x2; // a commit first empties the selection (saved)
inline constexpr int kDefaultToolFlags = TOOL_CLEAR_SELECTION;

// Bits of the state word (GetStateBits); the bits above these are the concrete tool's.
inline constexpr int TOOL_STATE_HANDLES = 0x1;
inline constexpr int TOOL_STATE_GUIDE = 0x2;

// Bits of the select flags (GetSelectFlags).
inline constexpr int SELECT_CLICK = 0x1;           // a click picks a shape
inline constexpr int SELECT_BAND = 0x2;            // a click on nothing starts a rubber band
inline constexpr int SELECT_KEEP_SELECTED = 0x4;   // clicking a picked shape makes it current
inline constexpr int SELECT_CLEAR_ON_MISS = 0x8;   // a click on nothing empties the selection
inline constexpr int SELECT_REPLACE = 0x10;        // picking replaces the selection (saved)
inline constexpr int SELECT_HANDLES = 0x20;        // a click first tries to grab a handle
inline constexpr int SELECT_CHAIN = 0x40;          // a click first tries a chain pick
inline constexpr int SELECT_BAND_CROSSING = 0x100; // the band picks what crosses it
inline constexpr int kDefaultSelectFlags = SELECT_CLICK;

// Pick codes handed to OnSelect.
inline constexpr int PICK_SHAPE = 0x1;
inline constexpr int PICK_BAND = 0x2;
inline constexpr int PICK_CLEARED = 0x8;
inline constexpr int PICK_HANDLE = 0x20;
inline constexpr int PICK_CHAIN = 0x40;

// Phases of Step.
inline constexpr int STEP_PRESS = 0;
inline constexpr int STEP_MOVE = 1;
inline constexpr int STEP_RELEASE = 2;

// The commands that the tool base handles itself (its command map).
inline constexpr int ID_TOOL_PARALLEL = 37277;
inline constexpr int ID_TOOL_PERPENDICULAR = 37278;
inline constexpr int ID_SNAP_CENTER_POINT = 37407;
inline constexpr int ID_SNAP_MIDPOINT = 37408;
inline constexpr int ID_TOOL_FINISH = 37411;
inline constexpr int ID_TOOL_CANCEL = 37412;

// A context menu as the tool builds it: items from the top, a separator has command id 0
// and no sub-items, a sub-menu has sub-items. The host turns it into a pop-up menu.
struct CToolMenuItem {
    int commandId = 0;
    QString text;
    std::vector<CToolMenuItem> subItems;

    bool IsSeparator() const { return commandId == 0 && subItems.empty(); }
};

struct CToolContextMenu {
    std::vector<CToolMenuItem> items;

    void InsertAtTop(CToolMenuItem item);
    void InsertSeparatorAtTop();
};

// What the coordinate dialog gives back.
struct CCoordinateInput {
    enum class Form { Rectangular, Polar };
    enum class Reference { GridOrigin = 0, LastConfirmedPoint = 1, GivenPoint = 2 };

    Form form = Form::Rectangular;
    // x and y, or length and angle in degrees, in real-world units.
    double first = 0;
    double second = 0;
    Reference reference = Reference::LastConfirmedPoint;
};

// What the tools need of the main window. The application installs it; without a host (the
// tests, a document without a main window) prompts go nowhere, no menu is shown, the
// coordinate dialog counts as cancelled and progress is not shown.
class QAction;

class CToolHost {
public:
    virtual ~CToolHost() = default;

    // The message text of the main window's status bar.
    virtual void SetMessageText(const QString& text) = 0;
    // Shows the menu as a pop-up at a screen point and waits; a chosen item's command goes
    // through the program's command routing.
    virtual void TrackPopupMenu(const CToolContextMenu& menu, QPoint screenPoint) = 0;
    // The coordinate dialog; allowOffset preselects the offset from the given point. True
    // on OK with input filled.
    virtual bool RunCoordinateDialog(CCoordinateInput& input, bool allowOffset) = 0;
    // The proxy of the current drawing view; null when there is none.
    virtual CViewProxy* GetCurrentViewProxy() = 0;
    // Gives the main window the keyboard focus.
    virtual void FocusMainWindow() = 0;
    // The status bar's progress control. StepProgress answers the position before the step;
    // a position that had reached the upper end goes back to the lower end.
    virtual void BeginProgress(int lower, int upper, int step) = 0;
    virtual int StepProgress() = 0;
    virtual void EndProgress() = 0;
    // Makes a button of a tool's option bar send its command to the main window as the
    // menu item does, enabled and checked as the command's update says. The action stays
    // the caller's.
    virtual void BindCommandAction(QAction* action, int commandId) = 0;
};

// What the zoom tool needs of a drawing view; the view's owner (CProxyOwner) implements it.
class CZoomView {
public:
    virtual ~CZoomView() = default;

    // The paper rectangle the window shows, normalised.
    virtual CFloatRect GetVisiblePaperRect() = 0;
    // Multiplies the zoom by factor and scrolls so that the paper point (plus the half-paper
    // offset) comes to the window's middle.
    virtual void ZoomAtRelative(const CFloatPoint& paperPoint, double factor) = 0;
    // The offset the zoom operations add to a paper place.
    virtual CFloatPoint GetHalfPaperOffset() const = 0;
};

// Installs the host (not owned; null removes it).
void SetToolHost(CToolHost* host);
CToolHost* GetToolHost();

class CCadTool : public CToolOptionOwner {
public:
    // Feedback flags set, tool flags kDefaultToolFlags, select flags kDefaultSelectFlags,
    // nothing pressed, point-edit mode 0; the global snap point is cleared.
    explicit CCadTool(int commandId);
    virtual ~CCadTool();
    CCadTool(const CCadTool&) = delete;
    CCadTool& operator=(const CCadTool&) = delete;

    // The command that makes the tool current.
    int GetCommandId() const { return m_commandId; }
    // The tool's name, which also names its option file. A built-in tool answers this and
    // the group, bitmap and prompt ids below from its row of the tool table (ToolTable.h);
    // any other tool answers "", kNoToolGroup and 0 unless it overrides them.
    const char* GetToolName() const override;
    // The command id's string up to its first "\n"; empty for command id 0.
    virtual QString GetDisplayName() const;
    // The tool-group menu the tool appears in.
    virtual int GetToolGroup() const;
    // The tool-bar bitmap resource; 0 = none.
    virtual int GetBitmapId() const;
    // The image that the tool menus and bars show for the tool: here the drawing of
    // GetBitmapId; a null image when there is none.
    virtual QImage CreateToolBitmap() const;
    // String ids of the drawing and picking prompts; 0 = none.
    virtual int GetDrawPromptId() const;
    virtual int GetSelectPromptId() const;
    // The template of the tool's option bar: a built-in tool's from its row of the tool
    // table; 0 = none.
    int GetOptionDialogId() const override;

    // Life cycle. Activate: press, drag, step and band state cleared, state bits 0, midpoint
    // mode off, the option bar made anew (and docked, its options loaded, when there is a
    // site), prompts loaded and shown; the lists are not touched. Deactivate: overlay,
    // handles, pending and selection hidden; guide, handles, midpoint mode and the global snap
    // kind cleared; the options saved and the bar let go; every list emptied (the selection
    // without saving); the overlay shown again.
    // Reset: press, drag, step and band state cleared; selection, pending and handles hidden
    // (left hidden); pending, selection and delete lists emptied; state bits 0. Cancel:
    // Deactivate, then Activate.
    virtual void Activate(CCadDocument* document);
    virtual void Deactivate(CCadDocument* document);
    virtual void Reset(CCadDocument* document);
    virtual void Cancel(CCadDocument* document);
    // Starts the tool afresh, as Esc does when it abandons everything: Deactivate, then
    // Activate, which tells a plug-in tool too. The keyboard focus stays where it is, since
    // the document restarts the tool when the user goes elsewhere (another page, say), from
    // a pane or a menu that may keep the focus.
    void Restart(CCadDocument* document);
    // Lets go of the picks the user could not make now: those off the current sheet,
    // on a layer that is neither the current layer nor shown among the other layers (hidden
    // by its flag or by the other-layer display mode), and those on a layer other than the
    // current one while the other layers may not be edited.
    void DropPicksOutOfReach(CCadDocument* document);
    // Called by Deactivate before the lists are emptied; nothing here.
    virtual void OnDeactivate(CCadDocument* document);
    // 1 when the selection or the pending list is not empty.
    virtual int CanCancel();
    // 0 here: the tool has no finish command.
    virtual int CanFinish();
    // The finish command; nothing here.
    virtual void Finish(CCadDocument* document);

    // --- Lists -----------------------------------------------------------------------------

    // The picks that match are let go. A tool that keeps picks while it builds something
    // cannot go on without them: here it restarts when any pick matches; the select tool
    // only lets those picks go.
    using PickFilter = std::function<bool(const CSelectionEntry&)>;
    virtual void DropPicks(CCadDocument* document, const PickFilter& drop);

    // A pending entry for the shape at the end of the document's current layer (its current
    // page and sheet), or at an explicit location (inserted before the location's shape,
    // replacing it when that is also on the delete list). With apply, ApplyProperties first;
    // then the shape learns it was adopted. The tool holds its own reference. A null shape or
    // a document without a current page adds nothing (answers 0; 1 when added).
    int AddNewShape(CCadDocument* document, CCadShape* shape, int apply);
    int AddPendingAt(CCadDocument* document, const CShapeLocation& location, CCadShape* shape,
                     int apply);
    void AddDeleteEntry(CCadDocument* document, const CShapeLocation& location);
    void AddSelection(CCadDocument* document, const CShapeLocation& location,
                      const CFloatPoint& point);
    // With save, the selection is first copied to the saved selection.
    void ClearSelection(int save);
    // Removes selection entry i (checked index).
    void RemoveSelection(int index);
    // The selection entry of the location, or -1.
    int FindSelection(const CShapeLocation& location) const;

    // Counts and checked accessors (an index out of range throws std::out_of_range).
    int GetPendingCount() const;
    bool IsPendingEmpty() const;
    CCadShape* GetPendingShape(int index) const;
    const CPendingEntry& GetPendingEntry(int index) const;
    const CShapeLocation& GetPendingLocation(int index) const;
    // Removes pending entry i (checked index); the caller hides the pending feedback first.
    void RemovePending(int index);
    // Removes delete entry i (checked index): the shape stays when the action is committed.
    void RemoveDeleteEntry(int index);
    int GetPickCount() const;
    CCadShape* GetPickShape(int index) const;
    const CSelectionEntry& GetSelectionEntry(int index) const;
    int GetSavedSelectionCount() const;
    const CSelectionEntry& GetSavedSelectionEntry(int index) const;
    int GetDeleteCount() const;
    const CShapeLocation& GetDeleteEntry(int index) const;
    int GetLastAddedCount() const;
    const CShapeLocation& GetLastAddedEntry(int index) const;

    // 0 with an empty selection, else 1 and the union of the picked shapes' bounding
    // rectangles; the second form unites their drawn rectangles (line width included).
    int GetSelectionBounds(CCadDocument* document, CFloatRect& bounds) const;
    int GetSelectionDrawBounds(CCadDocument* document, CFloatRect& bounds) const;
    // Moves every pending shape by the current point minus the centre of the union of their
    // bounding rectangles.
    void MovePendingToCurrentPoint(CCadDocument* document);

    // Commits the action as one undo step: with TOOL_CLEAR_SELECTION the selection is emptied
    // (saved); the pending shapes that are valid are inserted at their locations, then the
    // shapes on the delete list are removed; the lists are emptied, the step counter becomes
    // 0 and the document is marked modified. A pending entry whose location's shape is no
    // longer in its list, and a delete entry whose shape is not in its list (stale, or twice
    // on the list), is skipped.
    virtual void Commit(CCadDocument* document);
    // Called after a commit made by a button release; nothing here.
    virtual void OnCommitted(CCadDocument* document);
    // Pending, selection and handles hidden; EndEdit commits, then shows them again. Tools
    // bracket changes of their lists made outside a mouse event with these two.
    void BeginEdit(CCadDocument* document);
    void EndEdit(CCadDocument* document);

    // Gives a new shape the current drawing attributes: every index 0 to 39 that GetProperty
    // answers, through the style-copy step, in ascending order. 1 when the shape took any.
    virtual int ApplyProperties(CCadDocument* document, CCadShape* shape);
    // The attribute operations behind the attribute tool bar and the plug-in attribute codes.
    // The base answers from the store of current attributes; the select tool answers for its
    // selection. 1 and the value when the attribute is held, else 0 with out untouched.
    virtual int GetProperty(int index, PropValue* out);
    // In the base: the pending shapes take the value (through the style-copy step), the store
    // takes the caller's value, and with the option "LayerSaveColor" the current layer keeps
    // the current line colour and style. Answers the store's result.
    virtual int SetProperty(CCadDocument* document, int index, const PropValue* value);
    // The style-copy step: for the style attributes (PROP_SIZE_STYLE to PROP_BALLOON_STYLE)
    // value's object is replaced by a clone, told OnToolCopy, that stays referenced per
    // attribute until the next copy for it; so shapes never share the store's style. Other
    // attributes, and values without an object, are left as they are.
    void PrepareStyleValue(CCadDocument* document, int attribute, PropValue& value);
    // One attribute to every pending shape, with the pending feedback hidden around it: the
    // OR of the shapes' answers; 0, sending nothing, with no pending shape.
    virtual int ApplyPropertyToPending(CCadDocument* document, int attribute,
                                       const PropValue& value);

    // --- Construction steps ---------------------------------------------------------------

    // At the first press of a drawing step with nothing pending: makes the shape and adds it
    // with AddNewShape; 1 when it made one. Nothing here.
    virtual int CreateShape(CCadDocument* document);
    // One construction step (phase STEP_PRESS, STEP_MOVE or STEP_RELEASE); 1 when the shape is
    // finished. 0 here.
    virtual int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase);
    // The number of releases since the last commit; a negative count shows picking prompts.
    int GetStepCount() const { return m_stepCount; }
    void SetStepCount(int count) { m_stepCount = count; }

    // --- Mouse input (CadToolInput.cpp) ---------------------------------------------------

    // The drawing view's mouse events, in client pixels of the proxy's view. Each snaps the
    // position into a paper point (SnapToWorld) with the overlay hidden around the work and
    // updates the prompt. The left button and the movement do nothing past recording the
    // press while the document has no current layer; a second press before the release is
    // ignored; a move counts only from kDragThresholdPixels away from the last press.
    virtual void OnLButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnLButtonUp(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnMouseMove(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    // Arrives after the press and release of the first click, in place of the second press;
    // the release that follows it is ignored. Commits when FinishOnDblClk answers non-zero.
    virtual void OnLButtonDblClk(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    virtual void OnRButtonDown(CViewProxy& proxy, unsigned keyFlags, int x, int y);
    // A modal window took the pointer (a dialog that a step opened, a message): the release
    // of the press being tracked goes to that window, so the press and its drag end here,
    // without a step, and the next press in the view is a press of its own.
    void ForgetPress();
    // Non-zero when the tool set the cursor itself; 0 here.
    virtual int OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest);

    // The same events at paper level: picking or construction steps.
    virtual void ButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    virtual void DragAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    virtual void ButtonUpAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    // Shift opens the coordinate dialog, otherwise the context menu.
    virtual void RButtonDownAt(CViewProxy& proxy, unsigned keyFlags, const CFloatPoint& point);
    // A synthetic click: press at downPoint, then (unless downOnly) drag and release at
    // (upX, upY), key flags 0. No snapping, device context or overlay handling.
    virtual void ClickAt(CViewProxy& proxy, const CFloatPoint& downPoint, double upX, double upY,
                         int downOnly);
    // 1 when a synthetic click is a press only; 0 here.
    virtual int IsClickDownOnly();
    // Non-zero when a double click finishes the action (the base then commits); 0 here.
    virtual int FinishOnDblClk(CViewProxy& proxy);
    // The coordinate dialog (mode 1 offers the offset from point); on OK a synthetic click
    // from point to the typed point, converted to paper and made absolute.
    virtual void InputCoordinate(CViewProxy& proxy, const CFloatPoint& point, int mode);
    // Rubber band of picking: started at a point, ended with the normalised rectangle.
    virtual void BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags);
    virtual void EndBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags);

    // Midpoint input (command ID_SNAP_MIDPOINT): both midpoint points become the current snap
    // position; the next left release clicks at the midpoint of them and the released point.
    void BeginMidpointInput(CCadDocument* document);
    // Centre input (command ID_SNAP_CENTER_POINT): a synthetic click at the centre of each
    // circle or arc of the current snap point, through the proxy. 0 when neither is one.
    int ClickSnapCenters(CViewProxy& proxy);

    bool IsButtonDown() const { return m_buttonDown; }
    bool IsDragging() const { return m_dragging; }
    QPoint GetPressPoint() const { return m_pressPoint; }
    QPoint GetPressPointOnScreen() const { return m_pressPointOnScreen; }
    bool IsMidpointMode() const { return m_midpointMode; }
    const CFloatPoint& GetMidpointFirst() const { return m_midpointFirst; }
    const CFloatPoint& GetMidpointSecond() const { return m_midpointSecond; }
    bool IsBandActive() const { return m_bandActive; }
    const CFloatRect& GetBandRect() const { return m_bandRect; }
    // The last snapped pointer position this tool saw.
    const CFloatPoint& GetToolPoint() const { return m_currentPoint; }

    // --- Snapping (CadToolSnap.cpp, but for the four statics marked below) ----------------

    // A client pixel (device pixels of dc; logical pixels without dc) to a paper point,
    // snapped and constrained; the global snap point holds the result. Answers its kind.
    virtual uint32_t SnapToWorld(CViewProxy& proxy, plat::Dc* dc, int x, int y, CFloatPoint& point,
                                 unsigned keyFlags);
    // 1 with the direction (radians) of point from the base point rounded to the angle step,
    // when angle snapping applies; else 0 with angle untouched.
    virtual int SnapAngle(CCadDocument* document, const CFloatPoint& point, double& angle);
    // A temporary guide shape for surface and angle snapping; null here.
    virtual CObjectPtr<CCadShape> GetSnapShape(CCadDocument* document);
    // The tool's own constraint, the last step of snapping; nothing here.
    virtual void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags);
    // Stores the base point (the point itself here; a tool may store another).
    virtual void SetBasePoint(const CFloatPoint& point);
    const CFloatPoint& GetBasePoint() const { return m_basePoint; }
    const CFloatPoint& GetAngleGuideEnd() const { return m_angleGuideEnd; }
    void SetAngleGuideEnd(const CFloatPoint& end) { m_angleGuideEnd = end; }

    // The global snap point: kind, position and the shapes snapped to. Its position is the
    // latest pointer position after snapping.
    static CSnapPoint& GetSnapPoint();
    // The snap mode word (the option "SnapFlag"): the kSnap bits and kSnapExtendedCrossing.
    static int GetSnapMode();
    static void SetSnapMode(int mode);
    // 1 when the snap mode has the grid bit.
    static int IsGridSnap();
    // The direction of the last angle snap, degrees.
    static double GetSnapAngleDegrees();
    static void SetSnapAngleDegrees(double degrees);
    // The global snap position (these four in CadTool.cpp).
    static CFloatPoint GetCurrentPoint();
    // The current point minus the last confirmed point (the last left-button release).
    static CFloatPoint GetCurrentDelta();
    static const CFloatPoint& GetLastConfirmedPoint();
    static void SetLastConfirmedPoint(const CFloatPoint& point);

    // Picking mode (non-zero) or drawing mode (0), and the select flags (SELECT_ bits).
    virtual void SetSelectMode(int mode);
    virtual int GetSelectMode() const;
    virtual int GetSelectFlags() const;
    virtual void SetSelectFlags(int flags);

    // 1 when the option "OTHERLAYER" lets tools edit (EditOtherLayers) or snap to
    // (SnapOtherLayers) layers other than the current one, and does not hide them.
    static int EditOtherLayers();
    static int SnapOtherLayers();
    // The option "OTHERLAYER" (the OTHERLAYER_ values and bits).
    static int GetOtherLayerMode();

    // --- Picking (CadToolPick.cpp, up to SetBandRect) --------------------------------------

    // Picking at a press: handle, chain, shape under the pointer, or a band. 1 when something
    // was picked or grabbed.
    virtual int OnSelectDown(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags);
    // After a pick, with the pick code; nothing here.
    virtual void OnSelect(CViewProxy& proxy, int pickCode);
    // Grabs a handle under the point; 0 here.
    virtual int BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags);
    // Picks a chain of end-to-end connected open shapes; 1 when a chain was started.
    virtual int PickConnected(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags);
    // Picks the shapes in (or, with SELECT_BAND_CROSSING, crossing) the band rectangle.
    virtual void SelectInBand(CViewProxy& proxy, unsigned keyFlags);
    // May this shape be picked; 1 here.
    virtual int CanPickShape(CCadShape* shape);
    // The shape a press at point would pick (the active point snap's shape, else the shape
    // under the pointer), on a layer where it may be picked; 0 when there is none.
    int FindShapeToPick(CViewProxy& proxy, const CFloatPoint& point, CShapeLocation& location);
    // Picks again the saved entries whose shapes are still in their lists.
    virtual void ReselectSaved(CCadDocument* document);
    // The handles of the selection: none when empty, the shape's own for one shape, the
    // eight of the union of the bounding rectangles for several (TL, TR, BR, BL, T, R, B, L).
    virtual int GetHandleCount();
    // 1 with handle i's position and kind; 0 for an index out of range.
    virtual int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point, int& kind);
    // The shape most recently clicked again while selected (SELECT_KEEP_SELECTED); empty.
    const CShapeLocation& GetCurrentLocation() const { return m_currentLocation; }
    void SetCurrentLocation(const CShapeLocation& location) { m_currentLocation = location; }
    void ClearCurrentLocation() { m_currentLocation = CShapeLocation(); }
    void SetBandRect(const CFloatRect& rect) { m_bandRect = rect; }

    // --- Feedback (CadToolFeedback.cpp) ---------------------------------------------------

    // The whole feedback, drawn by the view at the end of its paint: DrawPending,
    // DrawSelection, DrawHandles, DrawOverlay.
    virtual void Draw(CViewProxy& proxy, plat::Dc& dc);
    // One part of the feedback in XOR, into a device context the view prepared; drawing a
    // part twice removes it. Each draws only while its flag is set. The overlay is the snap
    // marker, guide, band, two-point line and crosshair.
    virtual void DrawOverlay(CViewProxy& proxy, plat::Dc& dc);
    // More pending shapes than the option "MaxMove" draw as one rectangle around them all.
    virtual void DrawPending(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawSelection(CViewProxy& proxy, plat::Dc& dc);
    // Drawn with copying, not XOR: the view repaints the handle rectangles to remove them.
    virtual void DrawHandles(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawCrosshair(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawSnapMarker(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawGuide(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawBand(CViewProxy& proxy, plat::Dc& dc);
    virtual void DrawTwoPointLine(CViewProxy& proxy, plat::Dc& dc);

    // Handle i's rectangle in logical pixels (9 by 9 about the handle point) and its kind;
    // 0 when there is no handle i.
    virtual int GetHandleRect(CViewProxy& proxy, int index, plat::PixelRect& rect, int& kind);
    // The first handle whose rectangle holds the paper point, or -1.
    virtual int HandleFromPoint(CViewProxy& proxy, const CFloatPoint& point);
    // Marks the device rectangles of the handles, one pixel larger, for repainting.
    virtual void InvalidateHandles(CViewProxy& proxy);
    // State bits 0 and 1.
    virtual int IsHandlesShown() const;
    virtual void ShowHandles(int show);
    virtual void ShowGuide(int show);
    // The guide: the segment between two points (value 0) or the whole line through them.
    virtual void SetGuide(const CFloatPoint& start, const CFloatPoint& end, int value);
    int GetStateBits() const { return m_stateBits; }
    void SetStateBits(int bits) { m_stateBits = bits; }
    int GetToolFlags() const { return m_toolFlags; }
    void SetToolFlags(int flags) { m_toolFlags = flags; }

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

    // --- Prompts --------------------------------------------------------------------------

    // Each text split at "\n" into the prompts of successive steps; empty pieces dropped; a
    // null text leaves its list empty.
    virtual void SetPrompts(const QString& drawText, const QString& selectText);
    // The two string resources (0 = empty text), then SetPrompts.
    virtual void SetPromptIds(int drawId, int selectId);
    // SetPromptIds(GetDrawPromptId(), GetSelectPromptId()), then SetStatusText("").
    virtual void InitPrompts();
    // The text shown after a picking prompt.
    virtual void SetStatusText(const QString& text);
    // The status line: "[caption]:prompt" of the current step ("...status" after a picking
    // prompt); cleared when the list is empty.
    virtual void UpdatePrompt();
    // The line UpdatePrompt shows.
    QString GetPromptLine() const;
    // The drawing prompt of the step reached, as an index into the drawing prompts (the last
    // one serves every step beyond it): the step count, for tools whose clicks and prompts run
    // one for one.
    virtual int GetDrawPromptIndex() const;
    const std::vector<QString>& GetDrawPrompts() const { return m_drawPrompts; }
    const std::vector<QString>& GetSelectPrompts() const { return m_selectPrompts; }
    const QString& GetStatusText() const { return m_statusText; }
    // The names of the snap kinds of the global snap point joined by "+"; empty when nothing
    // snapped (CadToolFeedback.cpp).
    virtual QString GetSnapStatusText() const;

    // --- Context menu and commands --------------------------------------------------------

    // Builds the menu (FillContextMenu) and lets the host show it at the point's screen
    // position.
    virtual void ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point);
    // The resource items, then AddConstraintItems, AddSnapItems, AddFinishItems, each
    // inserting at the top.
    virtual void FillContextMenu(CViewProxy& proxy, CToolContextMenu& menu, int screenX,
                                 int screenY);
    virtual void AddConstraintItems(CToolContextMenu& menu);
    virtual void AddSnapItems(CToolContextMenu& menu);
    virtual void AddFinishItems(CToolContextMenu& menu);
    virtual int CanParallel();
    virtual void DoParallel(CCadDocument* document);
    virtual int CanPerpendicular();
    virtual void DoPerpendicular(CCadDocument* document);

    // The tool's own command map. HasCommandHandler: whether the tool handles the command.
    // OnCommand runs it with the document the command acts on (1 when handled);
    // OnUpdateCommand fills the menu state (1 when the tool answers for the id).
    virtual bool HasCommandHandler(int commandId) const;
    virtual int OnCommand(CCadDocument* document, int commandId);
    virtual int OnUpdateCommand(int commandId, plat::CommandUI& ui);
    CCadDocument* GetCommandDocument() const { return m_commandDocument; }
    void SetCommandDocument(CCadDocument* document) { m_commandDocument = document; }

    // --- Tool commands (CadToolCommands.cpp) ----------------------------------------------

    // The attribute tool bars, colour menus, text style buttons, other-layer modes and
    // coordinate input (ids in ToolCommands.h): whether an id is one of them, its command
    // (1 when it is one) and its menu state (1 when it is one).
    static bool IsAttributeCommand(int commandId);
    int OnAttributeCommand(CCadDocument* document, int commandId);
    int OnUpdateAttributeCommand(int commandId, plat::CommandUI& ui);
    // Stores the option "OTHERLAYER".
    static void SetOtherLayerMode(int mode);
    // The reference the coordinate dialog starts from; LastConfirmedPoint at start.
    static CCoordinateInput::Reference GetCoordinateReference();
    static void SetCoordinateReference(CCoordinateInput::Reference reference);
    // The line colour of the shape snapped to at an end point, midpoint, crossing or outline
    // (not of a group), else the colour of the screen pixel at the screen point.
    virtual uint32_t PickColor(int screenX, int screenY);

    // Progress of long operations, forwarded to the host. StepProgress answers the position
    // before the step (0 without a host).
    void BeginProgress(int lower, int upper, int step);
    int StepProgress();
    void EndProgress();

    // The tool's point-edit mode; setting it also sets the global copy the shapes read.
    virtual void SetPointEditMode(int mode);
    virtual int GetPointEditMode() const { return m_pointEditMode; }

protected:
    void SetButtonDown(bool down) { m_buttonDown = down; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    void SetToolPoint(const CFloatPoint& point) { m_currentPoint = point; }
    const CFloatPoint& GetGuideStart() const { return m_guideStart; }
    const CFloatPoint& GetGuideEnd() const { return m_guideEnd; }
    int GetGuideValue() const { return m_guideValue; }

private:
    using FeedbackFlag = bool CCadTool::*;
    int SetFeedbackVisible(CCadDocument* document, FeedbackFlag flag, int hint, int on);
    static bool HasCurrentLayer(const CViewProxy& proxy);
    // A client device context of the proxy's view, prepared as for painting; null when the
    // view has no window.
    static std::unique_ptr<plat::Dc> CreatePreparedDC(CViewProxy& proxy);
    void RecordPress(CViewProxy& proxy, int x, int y);
    void CommitPending(CCadDocument* document);
    void CommitDeletions(CCadDocument* document);
    void ClearLists();

    CFloatPoint m_midpointFirst;
    CFloatPoint m_midpointSecond;
    bool m_midpointMode = false;
    // Set while Restart activates the tool: the focus stays where it is.
    bool m_keepFocus = false;
    bool m_overlayShown = true;
    bool m_pendingShown = true;
    bool m_selectionShown = true;
    bool m_handlesShown = true;
    int m_commandId;
    int m_toolFlags = kDefaultToolFlags;
    int m_stateBits = 0;
    std::vector<QString> m_drawPrompts;
    std::vector<QString> m_selectPrompts;
    QString m_statusText;
    CFloatPoint m_guideStart;
    CFloatPoint m_guideEnd;
    int m_guideValue = 0;
    CShapeLocation m_currentLocation;
    CFloatPoint m_basePoint;
    CFloatPoint m_angleGuideEnd;
    CCadDocument* m_commandDocument = nullptr; // not owned
    int m_stepCount = 0;
    bool m_buttonDown = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QPoint m_pressPointOnScreen;
    int m_selectMode = 0;
    int m_selectFlags = kDefaultSelectFlags;
    CFloatPoint m_currentPoint;
    bool m_bandActive = false;
    CFloatPoint m_bandAnchor;
    CFloatRect m_bandRect;
    int m_pointEditMode = 0;
    std::vector<CPendingEntry> m_pending;
    std::vector<CSelectionEntry> m_selection;
    std::vector<CShapeLocation> m_deleteList;
    std::vector<CSelectionEntry> m_savedSelection;
    std::vector<CShapeLocation> m_lastAdded;
};

// Hides the named parts of a tool's feedback for its lifetime and then shows again only those
// that were shown before. A change made while a mouse step has hidden a part already (a
// plug-in's call from inside its step, say) therefore leaves the part hidden, and the step
// shows it once, with the change, when it ends.
class CFeedbackHidden {
public:
    enum Part : unsigned { kPending = 1, kSelection = 2, kHandles = 4 };

    CFeedbackHidden(CCadTool& tool, CCadDocument* document, unsigned parts);
    ~CFeedbackHidden();
    CFeedbackHidden(const CFeedbackHidden&) = delete;
    CFeedbackHidden& operator=(const CFeedbackHidden&) = delete;

private:
    CCadTool& m_tool;
    CCadDocument* m_document; // not owned
    unsigned m_parts;
    int m_pending = 0;
    int m_selection = 0;
    int m_handles = 0;
};
