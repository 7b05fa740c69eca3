// The selection tool's edits outside a drag: the shape's own dialog, vertex insertion and
// removal, the attributes of the picked shapes, select all, its mode commands, its context
// menu and its cursors.

#include "tools/CadToolHelpers.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/ShapePicking.h"
#include "tools/icons/ToolCursors.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ObjectCopy.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/UnknownShape.h"
#include "core/ViewProxy.h"
#include "platform/CommandRouter.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapeStyle.h"
#include "shapes/SplineShape.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace {

// The hit-test code of the view's client area.
constexpr int kHitTestClient = 1;

// HasCommandHandler looks ids up in this list, while OnCommand and OnUpdateCommand handle the same
// five in their switches. A new mode command needs an entry here and a case in both, or the three
// answers disagree.
constexpr int kSelectToolModeCommands[] = {ID_SELECT_MOVE_BY_HANDLE, ID_SELECT_POINT_EDIT,
                                           ID_SELECT_BAND_CROSSING, ID_SELECT_CHAIN,
                                           ID_SELECT_MOVE_HERE};

// The context menu with a selection starts with these rows; where a vertex can be edited,
// the vertex rows come before them. The commands of the sub-menu act at the snapped point
// where the menu was opened.
constexpr CToolMenuRow kVertexMenuRows[] = {
    {ID_EDIT_ADD_VERTEX, nullptr},
    {ID_EDIT_DELETE_VERTEX, nullptr},
    {0, ""},
};
// Row order matters: the sub-menu runs from the row with the opening flag to the one with the
// closing flag, so a command for this sub-menu belongs between them.
constexpr CToolMenuRow kSelectionMenuRows[] = {
    {0, "ここを基準に", kMenuRowOpensSubMenu},
    {ID_SELECT_MOVE_HERE, nullptr},
    {ID_SELECT_ROTATE_LEFT_AT_POINT, nullptr},
    {ID_SELECT_ROTATE_RIGHT_AT_POINT, nullptr},
    {ID_SELECT_ROTATE_ANGLE_AT_POINT, nullptr},
    {ID_SELECT_MIRROR_COPY_LINE, nullptr, kMenuRowClosesSubMenu},
    {0, ""},
};

// The copy of each style attribute that reading the selection made; each lives until the
// next read of its attribute, or the program's end.
CObjectPtr<CCadObject>& SelectionStyleCopy(int attribute) {
    // One slot per style attribute, both ends of the range included: PROP_SIZE_STYLE uses slot 0
    // and PROP_BALLOON_STYLE the last. An attribute outside the range makes at() throw, so
    // GetProperty tests the range before it calls this.
    static std::array<CObjectPtr<CCadObject>, PROP_BALLOON_STYLE - PROP_SIZE_STYLE + 1> copies;
    return copies.at(static_cast<size_t>(attribute - PROP_SIZE_STYLE));
}

// What SelectAll walks the layers with.
struct SelectAllWalk {
    // Plain pointers that own nothing. SelectAll keeps the page and the sheet in owning pointers
    // while the walk runs.
    CSelectTool* tool;
    CCadDocument* document;
    CCadSheet* sheet;
    CCadLayer* pageCurrentLayer;
};

// Callback for EnumLayers; the first user pointer carries the SelectAllWalk, the second is unused.
// It answers 1 for a skipped layer just as for one whose shapes were added.
int SelectLayerShapes(CCadPage* page, CCadLayer* layer, void* a, void*) {
    const auto& walk = *static_cast<SelectAllWalk*>(a);
    const int flag = layer->GetFlag();
    // Three tests must all pass: the layer is selectable; it is shown or is the page's current
    // layer; it is the document's current layer or editing other layers is on. So a hidden current
    // layer still takes part if selectable, while a shown layer that isn't current needs
    // EditOtherLayers.
    const bool taken =
        (flag & LAYER_SELECT) && (layer == walk.pageCurrentLayer || (flag & LAYER_SHOW)) &&
        (layer == walk.document->GetCurrentLayer().Get() || CCadTool::EditOtherLayers());
    // The list may be null for a layer on this sheet; such a layer is passed over like one that
    // fails the tests.
    const CObjectPtr<CShapeList> list = walk.sheet->GetShapeList(layer);
    if (!taken || !list)
        return 1;
    for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
        if (!IsUnknownShape(shape) && walk.tool->CanPickShape(shape))
            walk.tool->AddSelection(walk.document, CShapeLocation(page, walk.sheet, layer, shape),
                                    {0, 0});
    return 1;
}

} // namespace

// --- Double click --------------------------------------------------------------------------

int CSelectTool::FinishOnDblClk(CViewProxy& proxy) {
    // The dialog works on a copy, so cancelling it leaves the picked shape as it was. On OK the
    // copy and the removal of the original are queued together; this method doesn't commit them
    // itself, unlike EditVertex, which has its own BeginEdit and EndEdit.
    if (!GetSelectMode() || GetPickCount() != 1)
        return 0;
    CCadDocument* document = proxy.GetDocument();
    const CSelectionEntry entry = GetSelectionEntry(0);
    if (!entry.m_location.m_shape)
        return 0;
    const CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
    // The cast gives null when the view's owner is not a widget, and the dialog command then
    // receives 0 as its window.
    auto* window = dynamic_cast<QWidget*>(proxy.GetOwner());
    if (!copy || !copy->DoCommand(document, kCommandEditDialog, reinterpret_cast<intptr_t>(window)))
        return 0;
    AddPendingAt(document, entry.m_location, copy.Get(), 0);
    AddDeleteEntry(document, entry.m_location);
    return 1;
}

// --- Vertices ------------------------------------------------------------------------------

int CSelectTool::FindEditableVertex(CViewProxy& proxy) {
    // Answers the index of the handle under the snapped point, or -1 unless point editing is on
    // and exactly one polygon or spline is picked. EditVertex uses this index directly as a vertex
    // index, so handle and vertex numbering must agree for these shapes.
    if (!GetPointEditMode() || GetPickCount() != 1)
        return -1;
    const CCadShape* shape = GetPickShape(0);
    if (!dynamic_cast<const CPolygonShape*>(shape) && !dynamic_cast<const CSplineShape*>(shape))
        return -1;
    return HandleFromPoint(proxy, GetSnapPoint().position);
}

int CSelectTool::CanEditVertex(CViewProxy& proxy) {
    return FindEditableVertex(proxy) >= 0 ? 1 : 0;
}

// Changes a copy and swaps it for the picked shape. Any mode other than kEditVertexDelete inserts
// a vertex, halfway to the neighbour.
int CSelectTool::EditVertex(CViewProxy& proxy, int mode) {
    const int vertex = FindEditableVertex(proxy);
    if (vertex < 0)
        return 0;
    CCadDocument* document = proxy.GetDocument();
    const CSelectionEntry entry = GetSelectionEntry(0);
    const CObjectPtr<CCadShape> copy = CopyOf(*entry.m_location.m_shape);
    auto* vertices = dynamic_cast<CVertexListShape*>(copy.Get());
    if (!vertices)
        return 0;
    const int count = vertices->GetVertexCount();
    if (mode == kEditVertexDelete) {
        // Never below two vertices: the copy then replaces the shape unchanged.
        if (count > 2)
            vertices->RemoveVertex(vertex);
    } else if (count >= 2) {
        // The neighbour is the next vertex; for the last one it is vertex 0 if the shape is
        // closed, otherwise the previous vertex. With four vertices, vertex 1 inserts at index 2.
        // Vertex 3 inserts at index 0 when closed, so the midpoint becomes the new first vertex,
        // and at index 3 when open.
        const bool last = vertex == count - 1;
        const int neighbour = !last ? vertex + 1 : (vertices->IsClosed() ? 0 : vertex - 1);
        CFloatPoint a;
        CFloatPoint b;
        vertices->GetVertex(vertex, a);
        vertices->GetVertex(neighbour, b);
        // Insertion goes before the index: between the two vertices either way.
        vertices->InsertVertex(neighbour == vertex - 1 ? vertex : neighbour, (a + b) * 0.5);
    }
    // The added copy and the deletion of the original stay inside one edit, so that the
    // replacement is handled as a whole.
    BeginEdit(document);
    AddPendingAt(document, entry.m_location, copy.Get(), 0);
    AddDeleteEntry(document, entry.m_location);
    EndEdit(document);
    return 1;
}

// --- Attributes ----------------------------------------------------------------------------

int CSelectTool::GetProperty(int index, PropValue* out) {
    // Looks for one value shared by the picked shapes. Shapes without the attribute are ignored,
    // so a mixed pick still reports what the others agree on. If two values differ, the answer is
    // 0 and out stays untouched; if no shape has the attribute, the base tool answers.
    PropValue common;
    bool found = false;
    for (int i = 0; i < GetPickCount(); ++i) {
        const CCadShape* shape = GetPickShape(i);
        PropValue value;
        if (!shape || !shape->GetProperty(index, &value))
            continue;
        if (!found) {
            common = value;
            found = true;
        } else if (!IsEqualPropValue(common, value)) {
            return 0;
        }
    }
    if (!found)
        return CCadTool::GetProperty(index, out);
    // A style is handed out as a clone, so a caller that edits it doesn't alter the style object
    // held by the picked shapes.
    if (index >= PROP_SIZE_STYLE && index <= PROP_BALLOON_STYLE &&
        common.kind == PROP_TYPE_OBJECT && common.GetObject()) {
        CObjectPtr<CCadObject> copy(common.GetObject()->Clone());
        if (copy) {
            if (auto* style = dynamic_cast<CShapeStyle*>(copy.Get()))
                style->OnSelectionCopy(GetCommandDocument());
            SelectionStyleCopy(index) = copy;
            common = PropValue::FromObject(copy.Get());
        }
    }
    // A null out only asks whether a common value exists, but even then a style read has already
    // replaced the stored copy.
    if (out)
        *out = common;
    return 1;
}

// The value goes to the first target that applies: the base tool for the zoom, then the pending
// shapes, then the base tool again if nothing is picked, and finally copies of the picked shapes.
int CSelectTool::SetProperty(CCadDocument* document, int index, const PropValue* value) {
    if (!value)
        return 0;
    // The zoom is the view's, whatever is picked or pending.
    if (index == PROP_VIEW_ZOOM)
        return CCadTool::SetProperty(document, index, value);
    // Style preparation changes the value, so it works on a local one. The pending and picked
    // shapes get the prepared value, while the base tool gets the caller's original.
    PropValue prepared = *value;
    PrepareStyleValue(document, index, prepared);
    if (!IsPendingEmpty())
        return ApplyPropertyToPending(document, index, prepared);
    if (GetPickCount() == 0)
        return CCadTool::SetProperty(document, index, value);
    // Runs parallel to the selection by index; an entry without a shape leaves a null slot, which
    // the adding loop skips.
    std::vector<CObjectPtr<CCadShape>> copies(static_cast<size_t>(GetPickCount()));
    int result = 0;
    for (int i = 0; i < GetPickCount(); ++i) {
        if (const CCadShape* shape = GetSelectionEntry(i).m_location.m_shape.Get()) {
            copies[size_t(i)] = CopyOf(*shape);
            // The results are OR-ed, so one shape that accepts the attribute is enough. If one of
            // three picked shapes takes it, all three are still replaced, two of them by unchanged
            // copies.
            result |= copies[size_t(i)]->SetProperty(index, &prepared);
        }
    }
    // A change that no picked shape takes leaves the drawing, and the undo steps, as they are.
    if (!result)
        return 0;
    // Handles and selection are hidden while the old shapes are still in place, and shown again
    // only after the commit has exchanged them.
    SetHandlesVisible(document, 0);
    SetSelectionVisible(document, 0);
    for (int i = 0; i < GetPickCount(); ++i)
        if (copies[size_t(i)])
            AddPendingAt(document, GetSelectionEntry(i).m_location, copies[size_t(i)].Get(), 0);
    for (int i = 0; i < GetPickCount(); ++i)
        AddDeleteEntry(document, GetSelectionEntry(i).m_location);
    Commit(document);
    SetSelectionVisible(document, 1);
    SetHandlesVisible(document, 1);
    return result;
}

// --- Select all ----------------------------------------------------------------------------

void CSelectTool::SelectAll(CCadDocument* document) {
    if (!document)
        return;
    // Everything is hidden before the selection is cleared, while the tool still knows what was
    // displayed.
    SetPendingVisible(document, 0);
    SetSelectionVisible(document, 0);
    SetHandlesVisible(document, 0);
    ClearSelection(1);
    const CObjectPtr<CCadPage> page = document->GetCurrentPage();
    const CObjectPtr<CCadSheet> sheet = document->GetCurrentSheet();
    if (page && sheet) {
        SelectAllWalk walk{this, document, sheet.Get(), page->GetCurrentLayer()};
        page->EnumLayers(ENUM_LAYER_CURRENT_FIRST | ENUM_LAYER_FORWARD, &SelectLayerShapes, &walk,
                         nullptr);
    }
    // Runs even without a page or sheet, so the three hiding calls above are always matched.
    SetPendingVisible(document, 1);
    SetSelectionVisible(document, 1);
    SetHandlesVisible(document, 1);
}

// --- Mode commands -------------------------------------------------------------------------

bool CSelectTool::HasCommandHandler(int commandId) const {
    return std::ranges::find(kSelectToolModeCommands, commandId) !=
               std::end(kSelectToolModeCommands) ||
           IsSelectEditCommand(commandId) || CCadTool::HasCommandHandler(commandId);
}

// The handles are hidden under the old mode and shown under the new one; changing the mode between
// the two calls keeps the display in step with it.
void CSelectTool::ToggleHandleMoveMode(CCadDocument* document) {
    SetHandlesVisible(document, 0);
    SetHandleDragMoveMode(!IsHandleDragMoveMode());
    SetHandlesVisible(document, 1);
}

void CSelectTool::TogglePointEditMode(CCadDocument* document) {
    SetHandlesVisible(document, 0);
    SetPointEditMode(GetPointEditMode() ? 0 : 1);
    SetHandlesVisible(document, 1);
}

// The selection follows the pointer from here until the next click places it.
void CSelectTool::StartMoveHere(CCadDocument* document) {
    // Press point and tool point both start at the current point, so the move begins with no
    // offset. Handle index -1 means no handle is being dragged, and leaving select mode also makes
    // FinishOnDblClk refuse. The handles stay hidden on return.
    SetHandlesVisible(document, 0);
    m_draggedHandle = -1;
    m_moveReference.reset();
    SetToolPoint(GetCurrentPoint());
    m_pressPoint = GetCurrentPoint();
    SetSelectMode(0);
}

int CSelectTool::OnCommand(CCadDocument* document, int commandId) {
    switch (commandId) {
    case ID_SELECT_MOVE_BY_HANDLE:
        ToggleHandleMoveMode(document);
        return 1;
    case ID_SELECT_POINT_EDIT:
        TogglePointEditMode(document);
        return 1;
    case ID_SELECT_BAND_CROSSING:
        // The exclusive or flips this one flag and leaves the other selection flags alone; the
        // chain command does the same with its own.
        SetSelectFlags(GetSelectFlags() ^ SELECT_BAND_CROSSING);
        return 1;
    case ID_SELECT_CHAIN:
        SetSelectFlags(GetSelectFlags() ^ SELECT_CHAIN);
        return 1;
    case ID_SELECT_MOVE_HERE:
        // With nothing picked the command does nothing but still counts as handled, so it isn't
        // passed on to the base tool.
        if (GetPickCount() > 0)
            StartMoveHere(document);
        return 1;
    default:
        if (IsSelectEditCommand(commandId))
            return OnEditCommand(document, commandId);
        return CCadTool::OnCommand(document, commandId);
    }
}

// Counterpart of OnCommand: the check marks read the same state that the commands toggle. The four
// toggles are enabled even with an empty selection, whereas moving from here needs at least one
// picked shape.
int CSelectTool::OnUpdateCommand(int commandId, plat::CommandUI& ui) {
    switch (commandId) {
    case ID_SELECT_MOVE_BY_HANDLE:
        ui.Enable();
        ui.SetCheck(IsHandleDragMoveMode() ? 1 : 0);
        return 1;
    case ID_SELECT_POINT_EDIT:
        ui.Enable();
        ui.SetCheck(GetPointEditMode() ? 1 : 0);
        return 1;
    case ID_SELECT_BAND_CROSSING:
        ui.Enable();
        ui.SetCheck((GetSelectFlags() & SELECT_BAND_CROSSING) ? 1 : 0);
        return 1;
    case ID_SELECT_CHAIN:
        ui.Enable();
        ui.SetCheck((GetSelectFlags() & SELECT_CHAIN) ? 1 : 0);
        return 1;
    case ID_SELECT_MOVE_HERE:
        ui.Enable(GetPickCount() > 0);
        return 1;
    default:
        if (IsSelectEditCommand(commandId))
            return OnUpdateEditCommand(commandId, ui);
        return CCadTool::OnUpdateCommand(commandId, ui);
    }
}

// --- Context menu and cursor ---------------------------------------------------------------

// The standard items without a selection; with one, the selection's rows before them.
void CSelectTool::FillContextMenu(CViewProxy& proxy, CToolContextMenu& menu, int screenX,
                                  int screenY) {
    menu.items.clear();
    const auto append = [&menu](std::vector<CToolMenuItem> items) {
        std::ranges::move(items, std::back_inserter(menu.items));
    };
    // The vertex rows depend on the snapped point lying on a handle, so the same selection can
    // give a longer or shorter menu.
    if (GetPickCount() > 0) {
        if (CanEditVertex(proxy))
            append(MenuItemsFromRows(kVertexMenuRows));
        append(MenuItemsFromRows(kSelectionMenuRows));
    }
    append(ResourceMenuItems());
    AddConstraintItems(menu);
    AddSnapItems(menu);
}

// Answers 0, leaving the cursor alone, outside the client area or when neither a handle nor a
// pickable shape is under the point.
int CSelectTool::OnSetCursor(CViewProxy& proxy, const CFloatPoint& point, int hitTest) {
    if (hitTest != kHitTestClient)
        return 0;
    std::optional<AppCursor> cursor;
    CShapeLocation location;
    // Handles are tested first, so where a handle of the selection lies over a shape, the handle
    // cursor wins.
    if (GetPickCount() > 0 && HandleFromPoint(proxy, point) >= 0)
        cursor = AppCursor::Handle;
    else if (FindShapeToPick(proxy, point, location))
        cursor = AppCursor::Track;
    if (!cursor)
        return 0;
    // An owner that isn't a widget gets no cursor, yet the answer is still 1.
    if (auto* view = dynamic_cast<QWidget*>(proxy.GetOwner()))
        view->setCursor(GetAppCursor(*cursor));
    return 1;
}
