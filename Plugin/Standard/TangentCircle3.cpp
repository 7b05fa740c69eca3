// The tool of a circle tangent to three picked lines or circles: every solution is previewed
// and the one whose circumference lies nearest to the cursor kept.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"
#include "TangentCircleTool.h"

#include <array>

namespace {

constexpr int kImage = 116;

CPluginTool* g_tool = nullptr;
// Kept from step count 0 to step count 1, where one of them is chosen.
std::vector<TangentCircle> g_candidates;

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    // Clears the previous preview first, so a pick that cannot be read leaves no circle pending.
    RemoveAllPending(g_tool);
    std::array<TangentShape, 3> shapes;
    for (int i = 0; i < 3; ++i)
        if (!ReadTangentPick(g_tool, i, shapes[size_t(i)]))
            return 0;
    // The solutions depend on the picks alone and not on the cursor, so they are computed at count
    // 0 and merely chosen from at count 1.
    if (step->stepCount == 0) {
        g_candidates = CirclesTangentToThree(shapes);
        for (const TangentCircle& candidate : g_candidates)
            AddPendingCircle(g_tool, candidate);
    } else if (step->stepCount == 1 && !g_candidates.empty()) {
        AddPendingCircle(g_tool, g_candidates[NearestCircumference(g_candidates, step->point)]);
    }
    // A release at count 0 with solutions keeps them on show and waits for the choice. Without
    // solutions any release ends the round, adding nothing, so that the user can pick again.
    if (step->phase != kStepRelease || (step->stepCount != 1 && !g_candidates.empty()))
        return 0;
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

} // namespace

intptr_t TangentialCircle3Callback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CAN_PICK,
         [](int, void* data, intptr_t param) { return AnswerTangentCanPick(data, param); }},
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 3); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, nullptr, {}, {}},
        .tool = g_tool,
        .activation = {.drawPrompt = 37, .pickPrompt = 36},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
