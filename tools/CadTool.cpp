// The tool base: life cycle, the lists of pending, picked and deleted shapes, the commit of
// an action as one undo step, prompts and the tool's own commands.

#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolTable.h"
#include "tools/icons/ToolIcons.h"

#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "core/UpdateHint.h"
#include "platform/CommandRouter.h"
#include "platform/StringTable.h"
#include "shapes/ShapeStyle.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Shared by all tools, so a newly chosen tool measures its first delta from the point confirmed
// under the former one.
CFloatPoint g_lastConfirmedPoint;
// Null until SetToolHost is called, so each use tests it first.
CToolHost* g_toolHost = nullptr;

// The commands of the tool base's own command map.
constexpr int kBaseCommands[] = {ID_TOOL_PARALLEL, ID_TOOL_PERPENDICULAR, ID_SNAP_CENTER_POINT,
                                 ID_SNAP_MIDPOINT, ID_TOOL_FINISH,        ID_TOOL_CANCEL};

// The latest copy of each style attribute that the style-copy step made; each lives until
// the next copy for its attribute, or the program's end.
CObjectPtr<CCadObject>& ToolStyleCopy(int attribute) {
    // One slot for each attribute from PROP_SIZE_STYLE to PROP_BALLOON_STYLE, both included, hence
    // the + 1. The attribute's offset from the first is the index, and at() throws for one outside
    // the range.
    static std::array<CObjectPtr<CCadObject>, PROP_BALLOON_STYLE - PROP_SIZE_STYLE + 1> copies;
    return copies.at(static_cast<size_t>(attribute - PROP_SIZE_STYLE));
}

template <class List>
const typename List::value_type& CheckedAt(const List& list, int index) {
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw std::out_of_range("tool list index out of range");
    return list[static_cast<size_t>(index)];
}

QString LoadString(int id) {
    // An id of 0 stands for no text, as for a tool that has no row in the tool table.
    return id ? QString::fromUtf8(plat::LoadStringUtf8(id)) : QString();
}

// The prompts of successive steps: the pieces between "\n", runs of separators counting as one.
std::vector<QString> SplitPrompts(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return {pieces.begin(), pieces.end()};
}

// A pending shape goes before its location's shape, or at the end without one; a location
// whose shape has left that list no longer names a place.
bool IsInsertPlaceValid(const CShapeLocation& location) {
    if (location.IsEmpty() || !location.GetShapeList())
        return false;
    return !location.m_shape || IsInItsList(location);
}

// 0 for a selection without shapes, else 1 with the union of rectOf over the picked shapes.
template <class RectOf>
int UniteSelected(const std::vector<CSelectionEntry>& selection, CFloatRect& bounds,
                  RectOf rectOf) {
    // The first rectangle replaces the caller's bounds instead of joining them, so their old
    // content has no influence. With no shape picked they are left untouched.
    bool any = false;
    for (const CSelectionEntry& entry : selection) {
        if (!entry.m_location.m_shape)
            continue;
        const CFloatRect rect = rectOf(*entry.m_location.m_shape);
        if (any)
            bounds |= rect;
        else
            bounds = rect;
        any = true;
    }
    return any ? 1 : 0;
}

} // namespace

void CToolContextMenu::InsertAtTop(CToolMenuItem item) {
    // Each item goes above those inserted before it, so a group must be inserted from its last
    // item to its first.
    items.insert(items.begin(), std::move(item));
}

void CToolContextMenu::InsertSeparatorAtTop() {
    InsertAtTop(CToolMenuItem{});
}

void SetToolHost(CToolHost* host) {
    g_toolHost = host;
}

CToolHost* GetToolHost() {
    return g_toolHost;
}

CCadTool::CCadTool(int commandId) : m_commandId(commandId) {
    // Constructing a tool already changes shared state: the last snap point is cleared here, and
    // the next call sets the global point edit mode to 0 along with the tool's own.
    GetLastSnapPoint() = CSnapPoint();
    CCadTool::SetPointEditMode(0);
}

CCadTool::~CCadTool() = default;

const char* CCadTool::GetToolName() const {
    // This and the getters below look the command id up in the built-in table. A tool without a
    // row gets neutral values: an empty name, kNoToolGroup or an id of 0.
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->name : "";
}

QString CCadTool::GetDisplayName() const {
    return m_commandId == 0 ? QString() : CommandCaption(m_commandId);
}

int CCadTool::GetToolGroup() const {
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->group : kNoToolGroup;
}

int CCadTool::GetBitmapId() const {
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->bitmapId : 0;
}

QImage CCadTool::CreateToolBitmap() const {
    return DrawToolBitmap(GetBitmapId());
}

int CCadTool::GetDrawPromptId() const {
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->drawPromptId : 0;
}

int CCadTool::GetSelectPromptId() const {
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->selectPromptId : 0;
}

int CCadTool::GetOptionDialogId() const {
    const BuiltinToolInfo* row = FindBuiltinTool(m_commandId);
    return row ? row->optionBarId : 0;
}

// --- Life cycle ----------------------------------------------------------------------------

void CCadTool::Activate(CCadDocument* document) {
    m_stateBits = 0;
    m_buttonDown = false;
    m_dragging = false;
    m_stepCount = 0;
    m_bandActive = false;
    // Puts this tool's mode back into the global setting, which the constructor or
    // SetPointEditMode of another tool may have overwritten.
    SetGlobalPointEditMode(GetPointEditMode());
    m_midpointMode = false;
    ActivateOptionBar();
    // Must come before UpdatePrompt, which builds its line from the prompt lists filled here.
    InitPrompts();
    if (g_toolHost) {
        UpdatePrompt();
        // Restart sets this flag so that the keyboard focus stays where the user has it.
        if (!m_keepFocus)
            g_toolHost->FocusMainWindow();
    }
    SetStatusText({});
}

void CCadTool::Deactivate(CCadDocument* document) {
    // The feedback is hidden while the lists still name the shapes it belongs to; the lists are
    // emptied further down.
    SetOverlayVisible(document, 0);
    SetHandlesVisible(document, 0);
    SetPendingVisible(document, 0);
    SetSelectionVisible(document, 0);
    ShowGuide(0);
    ShowHandles(0);
    m_midpointMode = false;
    GetLastSnapPoint().kind = 0;
    // Called before the lists are cleared, so an override can still read the pending shapes and
    // picks.
    OnDeactivate(document);
    DeactivateOptionBar();
    ClearLists();
    // Passing 0 leaves the saved selection as it was, so it still holds the picks of the last
    // commit that saved them.
    ClearSelection(0);
    SetOverlayVisible(document, 1);
}

void CCadTool::Reset(CCadDocument* document) {
    // Lighter than Cancel: the option bar, prompts and point edit mode stay as they are, and
    // OnDeactivate is not called.
    m_buttonDown = false;
    m_dragging = false;
    m_stepCount = 0;
    m_bandActive = false;
    SetSelectionVisible(document, 0);
    SetPendingVisible(document, 0);
    SetHandlesVisible(document, 0);
    ClearLists();
    ClearSelection(0);
    m_stateBits = 0;
}

void CCadTool::Cancel(CCadDocument* document) {
    // Goes through the full cycle, so the clean-up in OnDeactivate runs and the prompts begin
    // again at the first step.
    Deactivate(document);
    Activate(document);
}

void CCadTool::Restart(CCadDocument* document) {
    Deactivate(document);
    // Set only around Activate, so the next ordinary activation takes the focus again.
    m_keepFocus = true;
    Activate(document);
    m_keepFocus = false;
}

void CCadTool::DropPicks(CCadDocument* document, const PickFilter& drop) {
    // A single matching pick restarts the whole tool, which also drops the other picks and the
    // pending shapes. Without a match nothing changes.
    if (std::any_of(m_selection.begin(), m_selection.end(), drop))
        Restart(document);
}

void CCadTool::OnDeactivate(CCadDocument* document) {}

int CCadTool::CanCancel() {
    return !m_selection.empty() || !m_pending.empty();
}

int CCadTool::CanFinish() {
    return 0;
}

void CCadTool::Finish(CCadDocument* document) {}

// Every list that names shapes of the drawing except the selection, which callers empty with
// or without saving. After a reset or an undo none of them may point at a shape that moved.
void CCadTool::ClearLists() {
    m_pending.clear();
    m_deleteList.clear();
    m_lastAdded.clear();
    m_currentLocation = CShapeLocation();
}

// --- Lists ---------------------------------------------------------------------------------

int CCadTool::AddNewShape(CCadDocument* document, CCadShape* shape, int apply) {
    if (!document)
        return 0;
    const CObjectPtr<CCadPage> page = document->GetCurrentPage();
    const CObjectPtr<CCadSheet> sheet = document->GetCurrentSheet();
    const CObjectPtr<CCadLayer> layer = document->GetCurrentLayer();
    if (!page || !sheet || !layer)
        return 0;
    // The null shape in the location means the end of the current layer's list.
    return AddPendingAt(document, CShapeLocation(page.Get(), sheet.Get(), layer.Get(), nullptr),
                        shape, apply);
}

int CCadTool::AddPendingAt(CCadDocument* document, const CShapeLocation& location, CCadShape* shape,
                           int apply) {
    if (!shape)
        return 0;
    // With apply at 0 the shape keeps the attributes it came with.
    if (apply)
        ApplyProperties(document, shape);
    // Sent after the attributes are set, so the shape handles the command with its final styles.
    shape->DoCommand(document, kCommandAdopted, 0);
    // The entry holds its own reference, so the shape lives on when the caller's pointer goes.
    m_pending.push_back(CPendingEntry{location, CObjectPtr<CCadShape>(shape)});
    return 1;
}

void CCadTool::AddDeleteEntry(CCadDocument* document, const CShapeLocation& location) {
    m_deleteList.push_back(location);
}

void CCadTool::AddSelection(CCadDocument* document, const CShapeLocation& location,
                            const CFloatPoint& point) {
    // Duplicates are not looked for; FindSelection tells whether a location is already picked.
    m_selection.push_back(CSelectionEntry{location, point});
}

void CCadTool::ClearSelection(int save) {
    // Saving replaces the former saved selection, even when the current one is empty.
    if (save)
        m_savedSelection = m_selection;
    m_selection.clear();
}

void CCadTool::RemoveSelection(int index) {
    // Called only for its range check: erasing at a bad index would be undefined, whereas this
    // throws. The other two removers do the same.
    CheckedAt(m_selection, index);
    m_selection.erase(m_selection.begin() + index);
}

int CCadTool::FindSelection(const CShapeLocation& location) const {
    for (size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i].m_location == location)
            return static_cast<int>(i);
    return -1;
}

int CCadTool::GetPendingCount() const {
    return static_cast<int>(m_pending.size());
}

bool CCadTool::IsPendingEmpty() const {
    return m_pending.empty();
}

CCadShape* CCadTool::GetPendingShape(int index) const {
    return CheckedAt(m_pending, index).m_newShape.Get();
}

const CPendingEntry& CCadTool::GetPendingEntry(int index) const {
    return CheckedAt(m_pending, index);
}

const CShapeLocation& CCadTool::GetPendingLocation(int index) const {
    return CheckedAt(m_pending, index).m_location;
}

void CCadTool::RemovePending(int index) {
    CheckedAt(m_pending, index);
    m_pending.erase(m_pending.begin() + index);
}

void CCadTool::RemoveDeleteEntry(int index) {
    CheckedAt(m_deleteList, index);
    m_deleteList.erase(m_deleteList.begin() + index);
}

int CCadTool::GetPickCount() const {
    return static_cast<int>(m_selection.size());
}

CCadShape* CCadTool::GetPickShape(int index) const {
    // Null for an entry whose location names no shape, such as those UniteSelected passes over.
    return CheckedAt(m_selection, index).m_location.m_shape.Get();
}

const CSelectionEntry& CCadTool::GetSelectionEntry(int index) const {
    return CheckedAt(m_selection, index);
}

int CCadTool::GetSavedSelectionCount() const {
    return static_cast<int>(m_savedSelection.size());
}

const CSelectionEntry& CCadTool::GetSavedSelectionEntry(int index) const {
    return CheckedAt(m_savedSelection, index);
}

int CCadTool::GetDeleteCount() const {
    return static_cast<int>(m_deleteList.size());
}

const CShapeLocation& CCadTool::GetDeleteEntry(int index) const {
    return CheckedAt(m_deleteList, index);
}

int CCadTool::GetLastAddedCount() const {
    return static_cast<int>(m_lastAdded.size());
}

const CShapeLocation& CCadTool::GetLastAddedEntry(int index) const {
    return CheckedAt(m_lastAdded, index);
}

int CCadTool::GetSelectionBounds(CCadDocument* document, CFloatRect& bounds) const {
    return UniteSelected(m_selection, bounds, [document](const CCadShape& shape) {
        return shape.GetBoundRect(document);
    });
}

int CCadTool::GetSelectionDrawBounds(CCadDocument* document, CFloatRect& bounds) const {
    return UniteSelected(m_selection, bounds, [document](const CCadShape& shape) {
        return shape.GetDrawRect(document);
    });
}

void CCadTool::MovePendingToCurrentPoint(CCadDocument* document) {
    if (m_pending.empty())
        return;
    // Starts from a real rectangle, so no empty one at the origin can stretch the union. Joining
    // the first shape again in the loop changes nothing.
    CFloatRect bounds = m_pending.front().m_newShape->GetBoundRect(document);
    for (const CPendingEntry& entry : m_pending)
        bounds |= entry.m_newShape->GetBoundRect(document);
    // One offset for all shapes keeps their arrangement, so the union must be complete before any
    // shape moves. Bounds from (0,0) to (10,4) have their centre at (5,2); a current point of
    // (20,20) then moves each shape by (15,18).
    const CFloatPoint offset = GetCurrentPoint() - bounds.CenterPoint();
    for (const CPendingEntry& entry : m_pending)
        entry.m_newShape->Move(offset);
}

// --- Commit --------------------------------------------------------------------------------

void CCadTool::Commit(CCadDocument* document) {
    // Without a document the lists stay as they are, so nothing pending is lost.
    if (!document)
        return;
    // Done before the pending shapes are added: a tool that also has TOOL_SELECT_ADDED then ends
    // with only the new shapes selected. The old picks go to the saved selection.
    if (m_toolFlags & TOOL_CLEAR_SELECTION)
        ClearSelection(1);
    document->BeginUndoPack();
    // Holds the shapes of the latest commit only; CommitPending fills it again.
    m_lastAdded.clear();
    // Insert before removing, so that a pending shape located at a shape on the delete list
    // takes that shape's place in the list.
    CommitPending(document);
    CommitDeletions(document);
    m_stepCount = 0;
    document->SetModifiedFlag(true);
    document->EndUndoPack();
}

void CCadTool::CommitPending(CCadDocument* document) {
    // The member is emptied before the document is touched. Calls that come back to the tool
    // during the loop find nothing pending, and whatever they add cannot disturb the iteration.
    std::vector<CPendingEntry> pending;
    pending.swap(m_pending);
    for (const CPendingEntry& entry : pending) {
        CCadShape* shape = entry.m_newShape.Get();
        // An entry skipped here is gone for good, since it has already left the pending list.
        if (!shape || !shape->IsValid() || !IsInsertPlaceValid(entry.m_location))
            continue;
        // An empty location is the document's answer that the shape was not added, so it must not
        // be recorded or selected.
        if (document->AddShape(entry.m_location, shape).IsEmpty())
            continue;
        // Names the new shape itself, whereas the entry's location names the shape it was put
        // before, or none.
        const CShapeLocation added(entry.m_location, shape);
        // There was no click on the shape, so its centre stands in as the pick point.
        if (m_toolFlags & TOOL_SELECT_ADDED)
            AddSelection(document, added, shape->GetBoundRect(document).CenterPoint());
        m_lastAdded.push_back(added);
        document->UpdateAllViews(nullptr, HINT_SHAPE, static_cast<const CCadShape*>(shape));
    }
}

// A delete entry whose shape is no longer in its list (stale, or removed already because it
// is on the list twice) is skipped: removing it again would unlink it from a list it is not in.
void CCadTool::CommitDeletions(CCadDocument* document) {
    // Swapped out for the same reason as the pending list in CommitPending.
    std::vector<CShapeLocation> deletions;
    deletions.swap(m_deleteList);
    for (const CShapeLocation& location : deletions) {
        if (!IsInItsList(location))
            continue;
        // Keeps the shape alive past its removal, because the update hint below still points at
        // it.
        const CObjectPtr<CCadShape> shape = location.m_shape;
        CShapeLocation following;
        if (document->RemoveShape(following, location))
            document->UpdateAllViews(nullptr, HINT_SHAPE,
                                     static_cast<const CCadShape*>(shape.Get()));
    }
}

void CCadTool::OnCommitted(CCadDocument* document) {}

void CCadTool::BeginEdit(CCadDocument* document) {
    // First half of a pair: change the lists after this call, then call EndEdit, which commits and
    // shows again what is hidden here.
    SetPendingVisible(document, 0);
    SetSelectionVisible(document, 0);
    SetHandlesVisible(document, 0);
}

void CCadTool::EndEdit(CCadDocument* document) {
    // Commits while the feedback is still hidden, so what is shown afterwards matches the lists as
    // the commit left them.
    Commit(document);
    SetPendingVisible(document, 1);
    SetSelectionVisible(document, 1);
    SetHandlesVisible(document, 1);
}

int CCadTool::ApplyProperties(CCadDocument* document, CCadShape* shape) {
    if (!shape)
        return 0;
    int applied = 0;
    for (int index = 0; index < kAttributeCount; ++index) {
        PropValue value;
        // An attribute without a current value is passed over, and the shape keeps its own.
        if (!GetProperty(index, &value))
            continue;
        // The shape is given a copy of a style object, so it does not share the one in the
        // attribute store.
        PrepareStyleValue(document, index, value);
        applied |= shape->SetProperty(index, &value) ? 1 : 0;
    }
    return applied;
}

int CCadTool::GetProperty(int index, PropValue* out) {
    return GetCurrentAttribute(index, out);
}

int CCadTool::SetProperty(CCadDocument* document, int index, const PropValue* value) {
    if (!value)
        return 0;
    // Works on a copy because PrepareStyleValue may replace the object in it, while the caller's
    // value must reach the store unchanged.
    PropValue copy = *value;
    PrepareStyleValue(document, index, copy);
    ApplyPropertyToPending(document, index, copy);
    // The store keeps the caller's object; only the shapes get the copy.
    const int result = SetCurrentAttribute(index, value);
    // With this option on, the current layer saves its attributes at each change, after the store
    // has taken the new value.
    if (GetOptionManager().layerSaveColor && document) {
        if (const CObjectPtr<CCadLayer> layer = document->GetCurrentLayer())
            layer->SaveAttributes();
    }
    // Reports what the store answered; whether a pending shape took the value is not told.
    return result;
}

void CCadTool::PrepareStyleValue(CCadDocument* document, int attribute, PropValue& value) {
    // Only a non-null object under one of the style attributes is copied; any other value passes
    // through unchanged. The range test also keeps the index for ToolStyleCopy within its array.
    if (attribute < PROP_SIZE_STYLE || attribute > PROP_BALLOON_STYLE ||
        value.kind != PROP_TYPE_OBJECT || !value.GetObject())
        return;
    CObjectPtr<CCadObject> copy(value.GetObject()->Clone());
    if (!copy)
        return;
    // The style is adjusted to the document on the copy, so the original keeps its values. An
    // object of another class is copied without this step.
    if (auto* style = dynamic_cast<CShapeStyle*>(copy.Get()))
        style->OnToolCopy(document);
    // This reference outlasts the local pointer, so the object behind value still exists when the
    // caller passes it to a shape. The earlier copy for the attribute loses its slot here.
    ToolStyleCopy(attribute) = copy;
    value = PropValue::FromObject(copy.Get());
}

int CCadTool::ApplyPropertyToPending(CCadDocument* document, int attribute,
                                     const PropValue& value) {
    if (m_pending.empty())
        return 0;
    // Lives to the end of the function, so the loop changes the shapes while their feedback is
    // hidden.
    const CFeedbackHidden hidden(*this, document, CFeedbackHidden::kPending);
    int result = 0;
    for (const CPendingEntry& entry : m_pending)
        result |= entry.m_newShape->SetProperty(attribute, &value);
    return result;
}

int CCadTool::CreateShape(CCadDocument* document) {
    return 0;
}

int CCadTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    // 0 is also what the drawing tools answer while their shape is unfinished.
    return 0;
}

// --- Modes and options ---------------------------------------------------------------------

void CCadTool::SetSelectMode(int mode) {
    m_selectMode = mode;
}

int CCadTool::GetSelectMode() const {
    return m_selectMode;
}

int CCadTool::GetSelectFlags() const {
    return m_selectFlags;
}

void CCadTool::SetSelectFlags(int flags) {
    m_selectFlags = flags;
}

int CCadTool::GetOtherLayerMode() {
    return GetOptionManager().otherLayer;
}

int CCadTool::EditOtherLayers() {
    const int mode = GetOtherLayerMode();
    // The edit bit counts only while other layers are displayed: a mode with the bit set but the
    // display part hidden gives 0. The mask keeps the edit and snap bits out of that comparison.
    return (mode & OTHERLAYER_EDIT) && (mode & kOtherLayerDisplayMask) != OTHERLAYER_HIDDEN;
}

int CCadTool::SnapOtherLayers() {
    const int mode = GetOtherLayerMode();
    return (mode & OTHERLAYER_SNAP) && (mode & kOtherLayerDisplayMask) != OTHERLAYER_HIDDEN;
}

void CCadTool::SetPointEditMode(int mode) {
    m_pointEditMode = mode;
    // The global mode changes at once, even if this tool is not the active one.
    SetGlobalPointEditMode(mode);
}

CFloatPoint CCadTool::GetCurrentPoint() {
    return GetLastSnapPoint().position;
}

CFloatPoint CCadTool::GetCurrentDelta() {
    // A confirmed point of (10,10) and a snap point of (13,14) give (3,4).
    return GetCurrentPoint() - g_lastConfirmedPoint;
}

const CFloatPoint& CCadTool::GetLastConfirmedPoint() {
    return g_lastConfirmedPoint;
}

void CCadTool::SetLastConfirmedPoint(const CFloatPoint& point) {
    g_lastConfirmedPoint = point;
}

// --- Prompts -------------------------------------------------------------------------------

void CCadTool::SetPrompts(const QString& drawText, const QString& selectText) {
    m_drawPrompts = SplitPrompts(drawText);
    m_selectPrompts = SplitPrompts(selectText);
}

void CCadTool::SetPromptIds(int drawId, int selectId) {
    SetPrompts(LoadString(drawId), LoadString(selectId));
}

void CCadTool::InitPrompts() {
    SetPromptIds(GetDrawPromptId(), GetSelectPromptId());
    SetStatusText({});
}

void CCadTool::SetStatusText(const QString& text) {
    m_statusText = text;
}

QString CCadTool::GetPromptLine() const {
    // A negative step count means the tool is still picking shapes, even when its select mode is
    // 0.
    const bool picking = m_selectMode != 0 || m_stepCount < 0;
    const std::vector<QString>& prompts = picking ? m_selectPrompts : m_drawPrompts;
    // Needed by the clamp below as well: with no prompts its upper bound would be -1, under the
    // lower one.
    if (prompts.empty())
        return {};
    const int reached = picking ? GetPickCount() : GetDrawPromptIndex();
    // The last prompt stays up when there are more picks or steps than texts: three prompts and
    // five picks give index 2.
    const int index = std::clamp(reached, 0, static_cast<int>(prompts.size()) - 1);
    QString line = QStringLiteral("[%1]:%2").arg(GetDisplayName(), prompts[size_t(index)]);
    if (picking && !m_statusText.isEmpty())
        line += QStringLiteral("...") + m_statusText;
    return line;
}

int CCadTool::GetDrawPromptIndex() const {
    return m_stepCount;
}

void CCadTool::UpdatePrompt() {
    if (g_toolHost)
        g_toolHost->SetMessageText(GetPromptLine());
}

// --- Commands ------------------------------------------------------------------------------

bool CCadTool::HasCommandHandler(int commandId) const {
    // Must agree with the cases of OnCommand: a command added there needs its id in kBaseCommands
    // too, or this answers that the tool does not handle it.
    return std::find(std::begin(kBaseCommands), std::end(kBaseCommands), commandId) !=
               std::end(kBaseCommands) ||
           IsAttributeCommand(commandId);
}

int CCadTool::OnCommand(CCadDocument* document, int commandId) {
    switch (commandId) {
    case ID_TOOL_PARALLEL:
        DoParallel(document);
        return 1;
    case ID_TOOL_PERPENDICULAR:
        DoPerpendicular(document);
        return 1;
    case ID_SNAP_MIDPOINT:
        BeginMidpointInput(document);
        return 1;
    case ID_SNAP_CENTER_POINT:
        // Without a host or a current view no click is made, yet the command still counts as
        // handled.
        if (CViewProxy* proxy = g_toolHost ? g_toolHost->GetCurrentViewProxy() : nullptr)
            ClickSnapCenters(*proxy);
        return 1;
    case ID_TOOL_FINISH:
        Finish(document);
        return 1;
    case ID_TOOL_CANCEL:
        Cancel(document);
        return 1;
    default:
        // Any other id is tried as an attribute command, whose answer tells the caller whether it
        // was handled.
        return OnAttributeCommand(document, commandId);
    }
}

int CCadTool::OnUpdateCommand(int commandId, plat::CommandUI& ui) {
    switch (commandId) {
    case ID_TOOL_PARALLEL:
        ui.Enable(CanParallel() != 0);
        return 1;
    case ID_TOOL_PERPENDICULAR:
        ui.Enable(CanPerpendicular() != 0);
        return 1;
    case ID_TOOL_FINISH:
        ui.Enable(CanFinish() != 0);
        return 1;
    case ID_TOOL_CANCEL:
        ui.Enable(CanCancel() != 0);
        return 1;
    default:
        // The midpoint and centre snap commands have no case above, so they come here too.
        return OnUpdateAttributeCommand(commandId, ui);
    }
}

int CCadTool::CanParallel() {
    // The base offers no parallel input, which greys the command. A tool that overrides DoParallel
    // must override this as well, or the command stays disabled; the same holds for the
    // perpendicular and finish pairs.
    return 0;
}

void CCadTool::DoParallel(CCadDocument* document) {}

int CCadTool::CanPerpendicular() {
    return 0;
}

void CCadTool::DoPerpendicular(CCadDocument* document) {}

void CCadTool::BeginProgress(int lower, int upper, int step) {
    // Without a host the three progress calls do nothing, so a long operation can make them
    // without testing for one.
    if (g_toolHost)
        g_toolHost->BeginProgress(lower, upper, step);
}

int CCadTool::StepProgress() {
    // Answers 0 when there is no host to ask.
    return g_toolHost ? g_toolHost->StepProgress() : 0;
}

void CCadTool::EndProgress() {
    if (g_toolHost)
        g_toolHost->EndProgress();
}
