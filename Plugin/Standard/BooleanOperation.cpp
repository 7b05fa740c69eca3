// The Boolean tool: two picked closed shapes become their intersection, union or difference,
// in one undo step.

#include "BooleanRings.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"

namespace {

constexpr int kImage = 121;
constexpr int kPanel = 268;
constexpr int kModeControl = 1015;
constexpr int kPickTypes[] = {kTypePolygon, kTypeCircle, kTypeArc, kTypeSpline};

CPluginTool* g_tool = nullptr;
// Goes to CombineRings as it stands, so the values that the mode control stores must stay those of
// kBooleanAnd, kBooleanOr and kBooleanSub.
int g_mode = kBooleanAnd;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

bool ReadRing(const CSelectionEntry& pick, std::vector<CFloatPoint>& ring) {
    ring = ShapeVertices(AsObject(pick.location.shape));
    if (!ring.empty())
        ring.push_back(ring.front());
    return MakeCounterClockwiseRing(ring);
}

// The result rings as polygons of the first shape's properties at its place; whether any
// was handed over.
bool AddResult(const std::vector<std::vector<CFloatPoint>>& rings, const CSelectionEntry& first) {
    bool added = false;
    for (const std::vector<CFloatPoint>& ring : rings) {
        ObjectRef polygon(NewPolygon(ring, 1));
        if (!polygon)
            continue;
        CopyObjectProperties(polygon.get(), AsObject(first.location.shape));
        // AddNewShape stands left of the || so that it runs for every polygon; with added first,
        // the later rings of a result would be skipped once one had succeeded.
        added = AddNewShape(g_tool, &first.location, polygon.get(), 0) != 0 || added;
    }
    return added;
}

// Acts at exactly two picks. The originals are deleted and the step committed when at least one
// result polygon was handed over; an empty result leaves both shapes as they were.
void OnSelect() {
    if (GetToolPickCount(g_tool) != 2)
        return;
    CSelectionEntry picks[2]{};
    std::vector<CFloatPoint> a;
    std::vector<CFloatPoint> b;
    // Pick 0 is the first operand: a difference subtracts from it, and it gives the result its
    // properties and place.
    if (GetToolPick(g_tool, 0, &picks[0]) && GetToolPick(g_tool, 1, &picks[1]) &&
        ReadRing(picks[0], a) && ReadRing(picks[1], b) &&
        AddResult(CombineRings(a, b, g_mode), picks[0])) {
        AddToolDelete(g_tool, &picks[0].location);
        AddToolDelete(g_tool, &picks[1].location);
        CommitTool(g_tool);
    }
    // The picks go after a failed attempt as well, so that the next pick starts a new pair.
    ClearToolPicks(g_tool, 0);
}

constexpr IntControl kIntControls[] = {{kModeControl, &g_mode}};

} // namespace

intptr_t BooleanOperationCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<OnSelect>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolRadioOption(g_tool, "AND", kModeControl); },
        .activation = {.pickTypes = kPickTypes, .pickPrompt = 46},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
