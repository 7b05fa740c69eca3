// The tool of circles tangent to two picked lines or circles: every circle through the cursor,
// centred by it or of a fixed radius is previewed, and the one chosen with the cursor kept.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"
#include "TangentCircleTool.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kImage = 115;
constexpr int kPanel = 185;
constexpr int kRadiusControl = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kCentreCheck = 1006;

CPluginTool* g_tool = nullptr;
double g_radius = 100.0;
int g_radiusCheck = 0;
int g_centreCheck = 0;
// Filled by the steps with a count below 2 and read by the later ones, so the choice is made among
// the circles last previewed.
std::vector<TangentCircle> g_candidates;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// A candidate that contains p, the one whose centre is nearest; else the one whose
// circumference is nearest.
size_t Choose(CFloatPoint p) {
    // Only circles strictly containing p compete here. For circles at x = 0 with radius 5 and at x
    // = 8 with radius 2, a cursor at x = 4 is inside the first only, so that one is chosen. Of
    // equally near centres the earlier wins.
    std::optional<size_t> inside;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < g_candidates.size(); ++i) {
        const double distance = (p - g_candidates[i].centre).Length();
        if (distance < g_candidates[i].radius && distance < best) {
            best = distance;
            inside = i;
        }
    }
    // NearestCircumference needs a list that is not empty; Step checks this before calling.
    return inside ? *inside : NearestCircumference(g_candidates, p);
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    // The preview is rebuilt from nothing at each step, otherwise the circles of earlier cursor
    // positions would pile up.
    RemoveAllPending(g_tool);
    TangentShape shapes[2];
    if (!ReadTangentPick(g_tool, 0, shapes[0]) || !ReadTangentPick(g_tool, 1, shapes[1]))
        return 0;
    if (step->stepCount < 2) {
        // Left empty unless the box is checked, which makes the solver use the cursor in place of
        // a given radius.
        std::optional<double> radius;
        if (g_radiusCheck)
            radius = ModelToPaperValue(g_radius);
        g_candidates =
            CirclesTangentToTwo(shapes[0], shapes[1], step->point, g_centreCheck != 0, radius);
        for (const TangentCircle& candidate : g_candidates)
            AddPendingCircle(g_tool, candidate);
    } else if (!g_candidates.empty()) {
        AddPendingCircle(g_tool, g_candidates[Choose(step->point)]);
    }
    // A count of 2 means the choice was made, and at 1 there is nothing to choose among fewer than
    // two circles. With a fixed radius an empty result ends the tool at once, since moving the
    // cursor cannot make a circle fit; without one, another position may.
    const bool finished = step->stepCount == 2 ||
                          (step->stepCount == 1 && g_candidates.size() < 2) ||
                          (g_candidates.empty() && g_radiusCheck);
    // A release that does not finish leaves the previewed circles pending for the next step.
    if (step->phase != kStepRelease || !finished)
        return 0;
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kRadiusCheck, &g_radiusCheck},
                                       {kCentreCheck, &g_centreCheck}};
constexpr ValueControl kValueControls[] = {{kRadiusControl, &g_radius, nullptr, NotNegative}};

} // namespace

intptr_t TangentialCircle2Callback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CAN_PICK,
         [](int, void* data, intptr_t param) { return AnswerTangentCanPick(data, param); }},
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 2); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolCheckOption(g_tool, "CENTER", kCentreCheck);
                AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
            },
        .activation = {.drawPrompt = 34, .pickPrompt = 33},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
