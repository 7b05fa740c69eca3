// The tool query of plug-ins: CC_ToolInfo drives a plug-in tool's lists, selection, options,
// prompts and state through the tool base's operations. The wrapper's own codes (settings,
// hatching, pick types, edit bracket) go to the wrapper. The document is the plug-in
// manager's current document; codes that change the drawing answer 0 without one.

#include "BrivelExports.h"

#include "core/CadDocument.h"
#include "core/ShapeLocation.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "tools/CadTool.h"

namespace {

// The two converters translate between the plug-ins' plain record and the program's location,
// field by field: page, sheet, layer, shape.
CShapeLocation ToLocation(const PluginShapeLocation& record) {
    return {record.page, record.sheet, record.layer, record.shape};
}

// The record gets bare pointers and no reference is added for them. A plug-in that keeps one
// beyond the tool's own hold on it must take its own with CC_AddObjectRef.
PluginShapeLocation ToRecord(const CShapeLocation& location) {
    return {location.m_page.Get(), location.m_sheet.Get(), location.m_layer.Get(),
            location.m_shape.Get()};
}

// Compares at full width, before callers narrow the index to int. Otherwise a param of 0x100000000
// would be cut to 0 and pass for the first entry.
bool IsIndex(intptr_t index, int count) {
    return index >= 0 && index < count;
}

// The tool, its document, and the query's arguments.
struct ToolCall {
    // A reference, because CC_ToolInfo has turned away a null tool before it builds the call.
    CCadTool& tool;
    // Null when no document is current; a handler that needs one tests for it.
    CCadDocument* document;
    // What this points to depends on the code: a record, four doubles, a shape or a text. Nothing
    // here can check the type, only whether it is null.
    void* data;
    // An index, a flag or a plain value, again depending on the code.
    intptr_t param;
};

// param names the property and data is the PropValue to fill. Reading works without a document;
// SetAttribute needs one.
intptr_t GetAttribute(const ToolCall& call) {
    if (!call.data)
        return 0;
    return call.tool.GetProperty(static_cast<int>(call.param), static_cast<PropValue*>(call.data));
}

intptr_t SetAttribute(const ToolCall& call) {
    if (!call.data || !call.document)
        return 0;
    return call.tool.SetProperty(call.document, static_cast<int>(call.param),
                                 static_cast<const PropValue*>(call.data));
}

// Fills four doubles in the order left, top, right, bottom, the order in which SetBandRect reads
// them.
intptr_t GetBandRect(const ToolCall& call) {
    if (!call.data)
        return 0;
    const CFloatRect& band = call.tool.GetBandRect();
    auto* out = static_cast<double*>(call.data);
    out[0] = band.left;
    out[1] = band.top;
    out[2] = band.right;
    out[3] = band.bottom;
    return 1;
}

intptr_t SetBandRect(const ToolCall& call) {
    if (!call.data)
        return 0;
    const auto* in = static_cast<const double*>(call.data);
    CFloatRect band(in[0], in[1], in[2], in[3]);
    // The corners may come in any order, as when a band is dragged backwards, so reading the band
    // back can give the same numbers in other places.
    band.Normalize();
    call.tool.SetBandRect(band);
    return 1;
}

// The feedback calls below hide what they change and show again only what was shown before
// the call: a plug-in calls them from inside its mouse steps too, where the step has hidden
// its feedback already and shows it once when it ends.

// A param of 0 clears without a redraw.
intptr_t ClearPicks(const ToolCall& call) {
    // A redraw needs both a non-zero param and a document to draw in; otherwise the guard below
    // gets no flags and has nothing to hide.
    const bool redraw = call.param != 0 && call.document;
    // The guard has to be a named local: it must last until ClearSelection is done, so that the
    // feedback comes back showing the cleared state.
    const CFeedbackHidden hidden(call.tool, call.document,
                                 redraw ? CFeedbackHidden::kHandles | CFeedbackHidden::kSelection
                                        : 0u);
    call.tool.ClearSelection(1);
    return 1;
}

// data is the shape itself, not a record around it. Any non-zero param counts as 1, and the tool's
// own answer is returned.
intptr_t AddShape(const ToolCall& call) {
    if (!call.data || !call.document)
        return 0;
    return call.tool.AddNewShape(call.document, static_cast<CCadShape*>(call.data),
                                 call.param != 0 ? 1 : 0);
}

intptr_t AddPending(const ToolCall& call) {
    const auto* entry = static_cast<const PluginPendingEntry*>(call.data);
    // The entry is tested before its field is read. An entry without a new shape is refused;
    // taking a shape away is the business of AddDelete.
    if (!entry || !entry->newShape || !call.document)
        return 0;
    return call.tool.AddPendingAt(call.document, ToLocation(entry->location), entry->newShape,
                                  call.param != 0 ? 1 : 0);
}

intptr_t AddDelete(const ToolCall& call) {
    const auto* location = static_cast<const PluginShapeLocation*>(call.data);
    if (!location || !call.document)
        return 0;
    call.tool.AddDeleteEntry(call.document, ToLocation(*location));
    return 1;
}

// A pick is a location together with the point that belongs to it, so both are taken from the
// record.
intptr_t AddPick(const ToolCall& call) {
    const auto* entry = static_cast<const PluginSelectionEntry*>(call.data);
    if (!entry || !call.document)
        return 0;
    call.tool.AddSelection(call.document, ToLocation(entry->location), entry->point);
    return 1;
}

intptr_t RemovePending(const ToolCall& call) {
    // The index is tested before the guard is made, so a wrong one causes no hiding and showing.
    if (!IsIndex(call.param, call.tool.GetPendingCount()))
        return 0;
    const CFeedbackHidden hidden(call.tool, call.document, CFeedbackHidden::kPending);
    call.tool.RemovePending(static_cast<int>(call.param));
    return 1;
}

// Unlike RemovePending and ClearPicks, this and RemovePick change the list without hiding any
// feedback.
intptr_t RemoveDelete(const ToolCall& call) {
    if (!IsIndex(call.param, call.tool.GetDeleteCount()))
        return 0;
    call.tool.RemoveDeleteEntry(static_cast<int>(call.param));
    return 1;
}

intptr_t RemovePick(const ToolCall& call) {
    if (!IsIndex(call.param, call.tool.GetPickCount()))
        return 0;
    call.tool.RemoveSelection(static_cast<int>(call.param));
    return 1;
}

// Copies the entry's location and new shape into the caller's record as bare pointers. The count
// from TOOLI_GET_PENDING_COUNT bounds param; a wrong index answers 0 and leaves the record
// untouched.
intptr_t GetPending(const ToolCall& call) {
    if (!call.data || !IsIndex(call.param, call.tool.GetPendingCount()))
        return 0;
    const CPendingEntry& entry = call.tool.GetPendingEntry(static_cast<int>(call.param));
    *static_cast<PluginPendingEntry*>(call.data) = {ToRecord(entry.m_location),
                                                    entry.m_newShape.Get()};
    return 1;
}

intptr_t GetDelete(const ToolCall& call) {
    if (!call.data || !IsIndex(call.param, call.tool.GetDeleteCount()))
        return 0;
    *static_cast<PluginShapeLocation*>(call.data) =
        ToRecord(call.tool.GetDeleteEntry(static_cast<int>(call.param)));
    return 1;
}

intptr_t GetPick(const ToolCall& call) {
    if (!call.data || !IsIndex(call.param, call.tool.GetPickCount()))
        return 0;
    const CSelectionEntry& entry = call.tool.GetSelectionEntry(static_cast<int>(call.param));
    *static_cast<PluginSelectionEntry*>(call.data) = {ToRecord(entry.m_location), entry.m_point};
    return 1;
}

// Reads the tool's list of last added shapes, which TOOLI_GET_ADDED_COUNT bounds. The record has
// the same form as that of GetDelete.
intptr_t GetAdded(const ToolCall& call) {
    if (!call.data || !IsIndex(call.param, call.tool.GetLastAddedCount()))
        return 0;
    *static_cast<PluginShapeLocation*>(call.data) =
        ToRecord(call.tool.GetLastAddedEntry(static_cast<int>(call.param)));
    return 1;
}

// The 1 says that the commit was run, not how many entries it took in.
intptr_t Commit(const ToolCall& call) {
    if (!call.document)
        return 0;
    call.tool.Commit(call.document);
    return 1;
}

intptr_t AddValueOption(const ToolCall& call) {
    const auto* def = static_cast<const ToolValueOptionDef*>(call.data);
    // The plug-in states the size of the record it was built with. A smaller one is refused,
    // because reading its last fields would run past its end; a larger one is accepted and the
    // rest ignored. The null test has to come first, since size is read through the pointer.
    if (!def || def->size < static_cast<int32_t>(sizeof(ToolValueOptionDef)) || !def->name)
        return 0;
    call.tool.AddValueOption(def->name, def->valueControlId, def->checkControlId, def->valueKind,
                             def->valueCount, def->withHistory);
    return 1;
}

// Checked like AddValueOption, with a record that has no kind or count of values.
intptr_t AddStringOption(const ToolCall& call) {
    const auto* def = static_cast<const ToolStringOptionDef*>(call.data);
    if (!def || def->size < static_cast<int32_t>(sizeof(ToolStringOptionDef)) || !def->name)
        return 0;
    call.tool.AddStringOption(def->name, def->valueControlId, def->checkControlId,
                              def->withHistory);
    return 1;
}

// data is the option's name itself, not a record, so there is no size to check; param goes along
// as the number. AddRadioOption works the same way.
intptr_t AddCheckOption(const ToolCall& call) {
    if (!call.data)
        return 0;
    call.tool.AddCheckOption(static_cast<const char*>(call.data), static_cast<int>(call.param));
    return 1;
}

intptr_t AddRadioOption(const ToolCall& call) {
    if (!call.data)
        return 0;
    call.tool.AddRadioOption(static_cast<const char*>(call.data), static_cast<int>(call.param));
    return 1;
}

// Lets a plug-in leave out either prompt: null becomes an empty string and is not handed to the
// decoder.
QString PromptText(const char* text) {
    return text ? plat::ToQString(text) : QString();
}

intptr_t SetPrompts(const ToolCall& call) {
    const auto* prompts = static_cast<const ToolPrompts*>(call.data);
    if (!prompts)
        return 0;
    // Both prompts are set in one call, so one left null is passed as empty rather than keeping
    // its earlier text.
    call.tool.SetPrompts(PromptText(prompts->drawPrompts), PromptText(prompts->selectPrompts));
    return 1;
}

intptr_t SetPointEditMode(const ToolCall& call) {
    // Without a document the mode stays as it was, yet the answer is 1. A caller that has to know
    // should read the mode back with TOOLI_GET_POINT_EDIT_MODE.
    if (!call.document)
        return 1;
    const CFeedbackHidden hidden(call.tool, call.document, CFeedbackHidden::kHandles);
    call.tool.SetPointEditMode(static_cast<int>(call.param));
    return 1;
}

intptr_t SetGuide(const ToolCall& call) {
    // Null data is a request here, not an error: it hides the guide and answers 1.
    if (!call.data) {
        call.tool.ShowGuide(0);
        return 1;
    }
    const auto* ends = static_cast<const CFloatPoint*>(call.data);
    // data must hold two points, the ends of the guide. They are set before the guide is shown, so
    // that it does not appear at its former place.
    call.tool.SetGuide(ends[0], ends[1], static_cast<int>(call.param));
    call.tool.ShowGuide(1);
    return 1;
}

// The codes every tool answers; 0 for any other.
intptr_t BaseToolInfo(const ToolCall& call, int code) {
    CCadTool& tool = call.tool;
    // Used only by the codes that take a plain int. The handlers get the whole param through call,
    // which IsIndex relies on.
    const int value = static_cast<int>(call.param);
    // A count, mode or flag word of 0 looks the same to the caller as an unknown code or a refused
    // call. The setters handled in the switch itself answer 1 whatever value they are given.
    switch (code) {
    case TOOLI_GET_ATTRIBUTE:
        return GetAttribute(call);
    case TOOLI_SET_ATTRIBUTE:
        return SetAttribute(call);
    case TOOLI_GET_PENDING_COUNT:
        return tool.GetPendingCount();
    case TOOLI_GET_PICK_COUNT:
        return tool.GetPickCount();
    case TOOLI_GET_DELETE_COUNT:
        return tool.GetDeleteCount();
    case TOOLI_GET_BAND_RECT:
        return GetBandRect(call);
    case TOOLI_SET_BAND_RECT:
        return SetBandRect(call);
    case TOOLI_CLEAR_PICKS:
        return ClearPicks(call);
    case TOOLI_ADD_SHAPE:
        return AddShape(call);
    case TOOLI_ADD_PENDING:
        return AddPending(call);
    case TOOLI_ADD_DELETE:
        return AddDelete(call);
    case TOOLI_ADD_PICK:
        return AddPick(call);
    case TOOLI_REMOVE_PENDING:
        return RemovePending(call);
    case TOOLI_REMOVE_DELETE:
        return RemoveDelete(call);
    case TOOLI_REMOVE_PICK:
        return RemovePick(call);
    case TOOLI_GET_PENDING:
        return GetPending(call);
    case TOOLI_GET_DELETE:
        return GetDelete(call);
    case TOOLI_GET_PICK:
        return GetPick(call);
    case TOOLI_COMMIT:
        return Commit(call);
    case TOOLI_GET_SELECT_MODE:
        return tool.GetSelectMode();
    case TOOLI_SET_SELECT_MODE:
        tool.SetSelectMode(value);
        return 1;
    case TOOLI_GET_SELECT_FLAGS:
        return tool.GetSelectFlags();
    case TOOLI_SET_SELECT_FLAGS:
        tool.SetSelectFlags(value);
        return 1;
    case TOOLI_ADD_VALUE_OPTION:
        return AddValueOption(call);
    case TOOLI_ADD_CHECK_OPTION:
        return AddCheckOption(call);
    case TOOLI_SET_PROMPTS:
        return SetPrompts(call);
    case TOOLI_ADD_STRING_OPTION:
        return AddStringOption(call);
    case TOOLI_ADD_RADIO_OPTION:
        return AddRadioOption(call);
    case TOOLI_GET_TOOL_FLAGS:
        return tool.GetToolFlags();
    case TOOLI_SET_TOOL_FLAGS:
        tool.SetToolFlags(value);
        return 1;
    case TOOLI_GET_POINT_EDIT_MODE:
        return tool.GetPointEditMode();
    case TOOLI_SET_POINT_EDIT_MODE:
        return SetPointEditMode(call);
    case TOOLI_REFRESH_OPTIONS:
        tool.RefreshOptions(value);
        return 1;
    case TOOLI_NEXT_STEP:
        // Moves on by one from the present count; param plays no part.
        tool.SetStepCount(tool.GetStepCount() + 1);
        return 1;
    case TOOLI_GET_AUX_STATE:
        return tool.GetStateBits();
    case TOOLI_SET_AUX_STATE:
        tool.SetStateBits(value);
        return 1;
    case TOOLI_SET_GUIDE:
        return SetGuide(call);
    case TOOLI_GET_ADDED_COUNT:
        return tool.GetLastAddedCount();
    case TOOLI_GET_ADDED:
        return GetAdded(call);
    default:
        return 0;
    }
}

} // namespace

extern "C" {

intptr_t CC_ToolInfo(CPluginTool* tool, int code, void* data, intptr_t param) {
    if (!tool)
        return 0;
    // The wrapper's codes are sorted out first, because BaseToolInfo would answer 0 to a code it
    // does not list. They also go ahead without the document being looked up here.
    if (CPluginTool::IsAdapterToolInfoCode(code))
        return tool->AdapterToolInfo(code, data, param);
    // The document is fetched anew for each query, since another may have become current since the
    // last one. The call record holds a reference and bare pointers, so it must not outlive this
    // function.
    const ToolCall call{*tool, GetPluginManager().GetCurrentDocument(), data, param};
    return BaseToolInfo(call, code);
}

} // extern "C"
