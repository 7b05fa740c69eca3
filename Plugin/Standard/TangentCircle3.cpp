// The tool of a circle tangent to three picked lines or circles: every solution is previewed
// and the one whose circumference lies nearest to the cursor kept.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"
#include "TangentCircleTool.h"

#include <array>

namespace {

constexpr int kImage = 116;

CPluginTool* g_tool = nullptr;
std::vector<TangentCircle> g_candidates;

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    RemoveAllPending(g_tool);
    std::array<TangentShape, 3> shapes;
    for (int i = 0; i < 3; ++i)
        if (!ReadTangentPick(g_tool, i, shapes[size_t(i)]))
            return 0;
    if (step->stepCount == 0) {
        g_candidates = CirclesTangentToThree(shapes);
        for (const TangentCircle& candidate : g_candidates)
            AddPendingCircle(g_tool, candidate);
    } else if (step->stepCount == 1 && !g_candidates.empty()) {
        AddPendingCircle(g_tool, g_candidates[NearestCircumference(g_candidates, step->point)]);
    }
    if (step->phase != kStepRelease || (step->stepCount != 1 && !g_candidates.empty()))
        return 0;
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

} // namespace

intptr_t TangentialCircle3Callback(int message, void* data, intptr_t param) {
    const ToolFrame frame{kImage, nullptr, {}, {}};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(g_tool, 1);
        SetToolPrompts(g_tool, StandardString(37), StandardString(36));
        return 1;
    case PLUGIN_MSG_CAN_PICK:
        return AnswerTangentCanPick(data, param);
    case PLUGIN_MSG_ON_SELECT:
        if (GetToolPickCount(g_tool) >= 3)
            SetToolSelectMode(g_tool, 0);
        return 1;
    case PLUGIN_MSG_STEP:
        return Step(StepOf(data));
    default:
        return 0;
    }
}
