// The stretch tool: a band picks the shapes with a handle inside it; a drag inside the band
// moves those handles, and the shapes wholly inside it, with the mouse. The picked shapes are
// replaced by stretched copies in one undo step, and the band follows so that the user can
// stretch again.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardRect.h"
#include "StandardShapes.h"
#include "StandardTools.h"

#include <vector>

namespace {

constexpr int kImage = 110;
constexpr int kPanel = 181;
// Ties the check box added under POINTEDIT to PointEditInt, which ignores every other control id.
constexpr int kPointEditCheck = 1001;
constexpr int kSelectFlags = 298;
constexpr int kToolFlags = 3; // select the replacements; empty the selection before a commit
// Bits of the pick code that OnSelect receives. They are tested one by one, so a single code can
// carry both.
constexpr int kPickBandEnded = 0x2;
constexpr int kPickHandleGrabbed = 0x20;

// A handle of a shape as the band sees it.
enum class HandleKind {
    Stays = 0,      // outside the band
    Dragged = 1,    // inside the band
    MovesShape = 2, // the first handle of a shape wholly inside: the shape moves
    WithShape = 3,  // a further handle of such a shape
};

struct HandleEntry {
    CCadObject* shape; // borrowed
    // The place at collection time. Step never updates it, because each drag target is worked out
    // from it afresh.
    CFloatPoint position;
    // The handle's number within its shape. Step rewrites it when a drag reports a different
    // number.
    int index;
    HandleKind kind;
};
using HandleList = std::vector<HandleEntry>;

CPluginTool* g_tool = nullptr;
int g_pointEdit = 0;
// Elements 0 and 2 are the low and high limits along one axis, 3 and 1 the low and high limits
// along the other. Set when a band ends and shifted after each commit.
BandRect g_band{};
// The point where the drag began, the point of the latest step and the point of release. Dragged
// handles are measured from the first, whole shapes from the second, and the band is shifted by
// the third minus the first.
CFloatPoint g_start;
CFloatPoint g_last;
CFloatPoint g_final;
HandleList g_display; // handles of the picked shapes, shown as the tool's own
HandleList g_drag;    // handles of the replacements, moved by the drag

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Edges count as inside: with a band of {0, 10, 10, 0}, bounds of {2, 8, 10, 0} still pass.
bool LiesWhollyInside(const double bounds[4], const BandRect& band) {
    return bounds[0] >= band[0] && bounds[2] <= band[2] && bounds[3] >= band[3] &&
           bounds[1] <= band[1];
}

// Appends one entry for each handle, including those that stay. A group is opened recursively and
// each member judged by itself, so a group that is partly in the band can have some members moved,
// some stretched and some left alone.
void CollectHandles(HandleList& list, CCadObject* shape, const BandRect& band) {
    if (GetObjectType(shape) == kTypeGroup) {
        for (CCadObject* member : GroupMembers(shape))
            CollectHandles(list, member, band);
        return;
    }
    const std::vector<CFloatPoint> handles = ShapeHandles(shape);
    double bounds[4] = {};
    GetObjectBounds(shape, bounds);
    const bool whole = LiesWhollyInside(bounds, band);
    for (size_t i = 0; i < handles.size(); ++i) {
        HandleKind kind = HandleKind::Stays;
        // Just one handle of a whole shape gets MovesShape, because Step moves the shape once for
        // each such entry. If all four handles of a shape had it, the shape would travel four
        // times as far as the mouse.
        if (whole)
            kind = i == 0 ? HandleKind::MovesShape : HandleKind::WithShape;
        else if (CC_PtInRect(band.data(), &handles[i]))
            kind = HandleKind::Dragged;
        list.push_back({shape, handles[i], static_cast<int>(i), kind});
    }
}

void CollectPickHandles(HandleList& list, const BandRect& band) {
    list.clear();
    const int count = GetToolPickCount(g_tool);
    for (int i = 0; i < count; ++i) {
        CSelectionEntry pick{};
        if (GetToolPick(g_tool, i, &pick))
            CollectHandles(list, AsObject(pick.location.shape), band);
    }
}

void ClearLists() {
    g_display.clear();
    g_drag.clear();
}

// Answers 1 only when a handle was grabbed, after leaving select mode; Step turns that mode on
// again at release. A finished band merely refreshes the band and, if something was picked, the
// displayed handles.
intptr_t OnSelect(int pickCode) {
    if (pickCode & kPickBandEnded) {
        g_band = ReadToolBand(g_tool);
        g_drag.clear();
        if (GetToolPickCount(g_tool) > 0) {
            AddRectanglePolygon(g_tool, g_band);
            CollectPickHandles(g_display, g_band);
        }
    }
    if (!(pickCode & kPickHandleGrabbed))
        return 0;
    SetToolSelectMode(g_tool, 0);
    return 1;
}

// Accepts a drag only if something is picked and the point lies in the band. Shapes still pending
// from before are dropped first, together with both lists, even if the point is then refused.
intptr_t BeginHandleDrag(const CFloatPoint* point) {
    if (GetToolPendingCount(g_tool) > 0) {
        RemoveToolPending(g_tool, 0);
        ClearLists();
    }
    if (!point || GetToolPickCount(g_tool) < 1 || !CC_PtInRect(g_band.data(), point))
        return 0;
    // Both start at the same point, so the first step moves whole shapes by the full distance from
    // the press.
    g_start = g_last = *point;
    return 1;
}

void CreateShapes() {
    SetToolAuxState(g_tool, 0);
    g_drag.clear();
    // The copies must be made before the picks are deleted, since they are made from them. Each
    // copy's handles are sorted against the band here, and from then on Step works on the copies
    // alone.
    AddPickCopies(g_tool, 0, [](CCadObject* copy) { CollectHandles(g_drag, copy, g_band); });
    DeleteAllPicks(g_tool);
}

intptr_t Step(const PluginStepData* given) {
    if (!given)
        return 0;
    // The step is copied because the constraint changes the point, and the caller's record is
    // const.
    PluginStepData step = *given;
    ConstrainStepPoint(&step, &g_start);
    const CFloatPoint p = step.point;
    // Refused before any shape or g_last is touched, so one bad point cannot spoil the rest of the
    // drag.
    if (!IsFinitePoint(p))
        return 0;
    for (HandleEntry& entry : g_drag) {
        if (entry.kind == HandleKind::Dragged) {
            // The target is the original position plus the whole offset from the start, while a
            // whole shape below is moved by the offset since the last step. With a start at x = 0
            // and steps at 3 and 5, a handle at 10 is sent to 13 and then 15; a whole shape moves
            // by 3 and then 2, 5 in all.
            HandleDragParams drag{entry.position + (p - g_start), entry.index, 0};
            if (CC_ObjectParametersInfo(entry.shape, OBJPI_DRAG_HANDLE, &drag, 0))
                entry.index = drag.handle;
        } else if (entry.kind == HandleKind::MovesShape) {
            MoveObject(entry.shape, p - g_last);
        }
    }
    // Must follow the loop, or the offset for whole shapes would be zero.
    g_last = p;
    if (step.phase != kStepRelease)
        return 0;
    g_final = p;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

void OnCommitted() {
    // The band moves by the whole drag before the handles are collected, so the stretched shapes
    // are judged where the drag left them. A band from 0 to 10 dragged from x = 2 to x = 7 becomes
    // 5 to 15.
    g_band = OffsetRect(g_band, g_final - g_start);
    ToolInfo(g_tool, TOOLI_SET_BAND_RECT, g_band.data());
    AddRectanglePolygon(g_tool, g_band);
    CollectPickHandles(g_display, g_band);
    g_drag.clear();
    // Restores the state that CreateShapes switched off, the same one the activation settings ask
    // for.
    SetToolAuxState(g_tool, 1);
}

intptr_t HandlePoint(PluginHandlePoint* record, intptr_t index) {
    // The index refers to g_display, whose size is also the answer to the handle count message, so
    // the two must come from the same list.
    if (!record || index < 0 || index >= static_cast<intptr_t>(g_display.size()))
        return 0;
    const HandleEntry& entry = g_display[static_cast<size_t>(index)];
    record->point = entry.position;
    record->kind = entry.kind != HandleKind::Stays ? 1 : 0;
    return 1;
}

// Reads the band from the tool and not from g_band, which is not refreshed until the band has
// ended.
intptr_t CanPick(CCadObject* shape, intptr_t answer) {
    if (!shape || !answer)
        return 0;
    *reinterpret_cast<int*>(answer) = ShapeHasHandleInRect(shape, ReadToolBand(g_tool)) ? 1 : 0;
    return 1;
}

// Serves both the get and the set message: everything but a get is taken as a set and passed on to
// the host.
intptr_t PointEditInt(int message, void* data, intptr_t param) {
    if (ControlIdOf(data) != kPointEditCheck)
        return 0;
    if (message == PLUGIN_MSG_GET_INT)
        return ReportInt(param, g_pointEdit);
    g_pointEdit = static_cast<int>(param);
    ToolInfo(g_tool, TOOLI_SET_POINT_EDIT_MODE, nullptr, g_pointEdit);
    return 1;
}

} // namespace

intptr_t StretchCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_SET_INT, PointEditInt},
        {PLUGIN_MSG_GET_INT, PointEditInt},
        {PLUGIN_MSG_ACTIVATE,
         [](int, void*, intptr_t) -> intptr_t {
             // The host's mode replaces the stored one on activation, whereas attaching sends the
             // stored one to the host.
             g_pointEdit = static_cast<int>(ToolInfo(g_tool, TOOLI_GET_POINT_EDIT_MODE));
             ClearLists();
             return 1;
         }},
        {PLUGIN_MSG_DEACTIVATE,
         [](int, void*, intptr_t) -> intptr_t {
             // The entries hold borrowed shapes, so they are not kept past the tool's active time.
             ClearLists();
             SetToolAuxState(g_tool, 0);
             return 1;
         }},
        {PLUGIN_MSG_CAN_PICK,
         [](int, void* data, intptr_t param) {
             return CanPick(static_cast<CCadObject*>(data), param);
         }},
        {PLUGIN_MSG_ON_SELECT,
         [](int, void* data, intptr_t) { return OnSelect(ControlIdOf(data)); }},
        {PLUGIN_MSG_BEGIN_HANDLE_DRAG,
         [](int, void* data, intptr_t) {
             return BeginHandleDrag(static_cast<const CFloatPoint*>(data));
         }},
        {PLUGIN_MSG_CREATE_SHAPE, RunAndAnswerOne<CreateShapes>},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_COMMITTED, RunAndAnswerOne<OnCommitted>},
        {PLUGIN_MSG_GET_HANDLE_COUNT,
         [](int, void*, intptr_t) { return static_cast<intptr_t>(g_display.size()); }},
        {PLUGIN_MSG_GET_HANDLE_POINT,
         [](int, void* data, intptr_t param) {
             return HandlePoint(static_cast<PluginHandlePoint*>(data), param);
         }},
        {PLUGIN_MSG_SET_POINT_EDIT_MODE,
         [](int, void*, intptr_t) -> intptr_t {
             // Lists the handles again from the current picks with the last band.
             CollectPickHandles(g_display, g_band);
             return 1;
         }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), {}, {}},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolCheckOption(g_tool, "POINTEDIT", kPointEditCheck);
                ToolInfo(g_tool, TOOLI_SET_POINT_EDIT_MODE, nullptr, g_pointEdit);
            },
        .activation = {.selectFlags = kSelectFlags,
                       .auxState = 1,
                       .drawPrompt = 21,
                       .pickPrompt = 20,
                       .toolFlags = kToolFlags},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
