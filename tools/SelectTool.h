#pragma once
// The selection tool: picks shapes by a click or a band and edits the picked ones directly.
// A drag of picked shapes moves them (with Control: copies them), a drag of a handle reshapes
// one shape through its own handles or scales several about the opposite handle of their box,
// point-edit mode adds and removes vertices of a polygon or spline, a double click edits a
// shape through its own dialog, and the attribute bars read and change the picked shapes.
// Every change works on copies that replace the picked shapes in one undo step.

#include "tools/CadTool.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// The command that makes the selection tool current.
inline constexpr int ID_TOOL_SELECT = 32800;

// EditVertex modes.
inline constexpr int kEditVertexAdd = 0;
inline constexpr int kEditVertexDelete = 1;

// The selection tool's mode commands.
inline constexpr int ID_SELECT_MOVE_BY_HANDLE = 37274;
inline constexpr int ID_SELECT_POINT_EDIT = 37286;
inline constexpr int ID_SELECT_BAND_CROSSING = 37345;
inline constexpr int ID_SELECT_CHAIN = 37374;
inline constexpr int ID_SELECT_MOVE_HERE = 37399;
// The view's vertex commands, which run the vertex edit of the selection tool; its context
// menu offers them in point-edit mode.
inline constexpr int ID_EDIT_ADD_VERTEX = 37326;
inline constexpr int ID_EDIT_DELETE_VERTEX = 37327;

// The select flags of the selection tool after construction.
inline constexpr int kSelectToolSelectFlags = SELECT_CLICK | SELECT_BAND | SELECT_KEEP_SELECTED |
                                              SELECT_CLEAR_ON_MISS | SELECT_REPLACE |
                                              SELECT_HANDLES;

// A box scaled by dragging one of its eight handles (BoxHandlePoint's numbering) to a point,
// about the opposite handle. A direction whose box extent is 0, or whose handle is an edge's
// middle, keeps factor 1; with keepProportion the larger travel sets both factors.
struct CHandleBoxScale {
    CFloatPoint anchor;
    double sx = 1;
    double sy = 1;
    // The dragged handle's index after the scale: a negative factor turns the box over.
    int handle = 0;
    // False when a factor would be exactly 0: the box is left as it is.
    bool valid = false;
};
CHandleBoxScale ScaleBoxByHandle(const CFloatRect& box, int handle, const CFloatPoint& point,
                                 bool keepProportion);

class CSelectTool : public CCadTool {
public:
    // Picking mode, select flags kSelectToolSelectFlags, tool flags select-added and
    // clear-selection.
    CSelectTool();

    void Activate(CCadDocument* document) override;
    void Reset(CCadDocument* document) override;
    // The button bar of the editing commands and modes (CSelectDialogBar).
    std::unique_ptr<CToolOptionDialogBar> CreateOptionBar() override;
    // Also abandons a paste or a move that follows the pointer: back to picking mode.
    void Cancel(CCadDocument* document) override;
    // Lets only the matching picks go; back to picking mode when none is left.
    void DropPicks(CCadDocument* document, const PickFilter& drop) override;
    // 1 in picking mode: a synthetic click there only presses.
    int IsClickDownOnly() override;
    // While moving with Shift held, horizontal or vertical relative to the press point.
    void ConstrainPoint(CViewProxy& proxy, CFloatPoint& point, unsigned keyFlags) override;
    // Grabs a selection handle under the point (1); otherwise, with Shift, lets the pick of
    // this press add to or toggle the selection (0).
    int BeginHandleDrag(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) override;
    // Restores the select flags of the press; a pick that is not a band leaves a non-empty
    // selection in drawing mode, so that the movement that follows drives Step.
    void OnSelect(CViewProxy& proxy, int pickCode) override;
    // A band adds to the selection.
    void BeginBand(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags) override;
    // Movement: copies of the picked shapes (made at the first movement) follow the pointer
    // or the dragged handle. Release: the copies replace the picked shapes (with Control
    // they are added beside them); 1 so that the base commits them as one undo step.
    int Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) override;
    // The one picked shape's own edit dialog on a copy; 1 when the copy replaces it.
    int FinishOnDblClk(CViewProxy& proxy) override;
    void FillContextMenu(CViewProxy& proxy, CToolContextMenu& menu, int screenX,
                         int screenY) override;
    // The handle cursor over a selection handle, the four-way cursor over a shape a press
    // would pick, set on the proxy's view; 0 (the view's own cursor) elsewhere.
    int OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest) override;
    // The attribute common to the picked shapes that hold it (0: mixed); without such a
    // shape the current attribute.
    int GetProperty(int index, PropValue* out) override;
    // The attribute to the picked shapes in one undo step; without a selection to the
    // current attributes.
    int SetProperty(CCadDocument* document, int index, const PropValue* value) override;

    bool HasCommandHandler(int commandId) const override;
    int OnCommand(CCadDocument* document, int commandId) override;
    int OnUpdateCommand(int commandId, plat::CommandUI& ui) override;

    // Reshapes the one pending copy through its handle, or scales several about the handle
    // opposite to handle on the handle rectangle; handle follows a flipped box.
    virtual void DragHandles(CCadDocument* document, int* handle, const CFloatPoint& point,
                             int keepProportion);
    // 1 when the global snap point lies on a vertex handle of the one picked polygon or
    // spline in point-edit mode.
    virtual int CanEditVertex(CViewProxy& proxy);
    // Adds (kEditVertexAdd: the midpoint towards the next vertex) or deletes
    // (kEditVertexDelete, never below two vertices) that vertex in one undo step; 1 when
    // done, 0 changing nothing when CanEditVertex answers 0.
    virtual int EditVertex(CViewProxy& proxy, int mode);
    // Picks every pickable shape of the current sheet on the layers that may be edited.
    void SelectAll(CCadDocument* document);

    // The editing commands (SelectToolCommands.h): 1 when the id is one of them, run (doing
    // nothing with an empty selection) or with its menu state filled.
    int OnEditCommand(CCadDocument* document, int commandId);
    int OnUpdateEditCommand(int commandId, plat::CommandUI& ui);

    // The clipboard (SelectToolClipboard.cpp). Copy puts the selection on the clipboard
    // through the clipboard host; Cut then deletes it in one undo step. Both do nothing with
    // an empty selection.
    void Copy(CCadDocument* document);
    void Cut(CCadDocument* document);
    // The SELECT text of the selection, in selection order.
    void WriteSelection(CCadDocument* document, plat::Archive& archive) const;
    // The paste entry points: the lists are emptied, the new shapes become pending (keeping
    // their own attributes) centred on the current point, and the tool follows the pointer
    // in drawing mode until a click places them. PasteFromArchive raises the archive
    // exception kMalformed on malformed text (the shapes read before stay pending); without
    // intoCurrentLayer each LAYER block goes to the layer of its name, made when missing.
    void PasteFromArchive(CCadDocument* document, plat::Archive& archive, int intoCurrentLayer);
    void PasteShape(CCadDocument* document, CCadShape* shape);
    // A packed DIB; 0, changing nothing, when it is no valid bitmap.
    int PasteBitmap(CCadDocument* document, std::span<const std::uint8_t> packedDib);
    int PasteDeviceBitmap(CCadDocument* document, const QImage& image);
    // As PasteShape, with the button held, so that the release of the drag commits it.
    void DropShape(CCadDocument* document, CCadShape* shape);

    int GetDraggedHandle() const { return m_draggedHandle; }
    const CFloatRect& GetHandleRect() const { return m_handleRect; }

private:
    // Each picked shape replaced by a copy that edit (copy, selection index) changed.
    using ShapeEdit = std::function<void(CCadShape&, int)>;
    void ReplaceEach(CCadDocument* document, const ShapeEdit& edit);
    CFloatPoint SelectionCentre(CCadDocument* document) const;
    void RotateSelection(CCadDocument* document, const CFloatPoint& centre, double degrees);
    void RotateByDialog(CCadDocument* document, const CFloatPoint& centre);
    void MoveByDialog(CCadDocument* document);
    void ScaleByDialog(CCadDocument* document);
    void MoveToLayerByDialog(CCadDocument* document);
    void MirrorCopyAcrossLine(CCadDocument* document);
    void GroupSelection(CCadDocument* document);
    void UngroupSelection(CCadDocument* document);
    void BreakIntoLines(CCadDocument* document);
    void JoinIntoPolylines(CCadDocument* document);
    void ChangeDrawingOrder(CCadDocument* document, bool toFront);
    void DeleteSelection(CCadDocument* document);
    void Distribute(CCadDocument* document, bool horizontal);
    void Align(CCadDocument* document, int commandId);
    void AddSelectionAsParts(CCadDocument* document);
    void BeginPaste(CCadDocument* document);
    void EndPaste(CCadDocument* document);

    void MakePendingCopies(CCadDocument* document);
    // The vertex handle under the global snap point of the one picked polygon or spline.
    int FindEditableVertex(CViewProxy& proxy);
    void ToggleHandleMoveMode(CCadDocument* document);
    void TogglePointEditMode(CCadDocument* document);
    void StartMoveHere(CCadDocument* document);

    int m_draggedHandle = -1;
    CFloatRect m_handleRect;
    CFloatPoint m_pressPoint;
    int m_savedSelectFlags = kSelectToolSelectFlags;
    // With the move-by-handle mode, the grabbed handle's position: the first movement is
    // measured from it, so that the handle lands on the snapped point.
    std::optional<CFloatPoint> m_moveReference;
};
