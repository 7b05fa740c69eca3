// The slope correction tool: the picked shapes turned about a right-clicked centre so that a
// reference line drawn next becomes horizontal (or vertical), by at most a quarter turn, in
// one undo step.

#include "SlopeCorrect.h"

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"

#include <numbers>

namespace {

constexpr int kImage = 176;
constexpr int kPanel = 280;
constexpr int kVerticalCheck = 1010;
constexpr int kSelectFlags = 3;
constexpr double kPi = std::numbers::pi;

CPluginTool* g_tool = nullptr;
int g_vertical = 0;
CFloatPoint g_centre;
CFloatPoint g_from;
CFloatPoint g_to;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Needs at least one pick. The clicked point becomes the rotation centre, and the tool changes
// from picking to drawing the reference line.
intptr_t OnRightClick(const CFloatPoint* point) {
    if (!point || GetToolPickCount(g_tool) < 1)
        return 0;
    g_centre = *point;
    SetToolSelectMode(g_tool, 0);
    return 1;
}

// The turned copies are made from the picks, so they must be added before the originals are
// deleted.
void RotatePicks(double radians) {
    AddPickCopies(g_tool, 0, [&](CCadObject* copy) { RotateObject(copy, g_centre, radians); });
    DeleteAllPicks(g_tool);
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    // The start follows the mouse during step 0, so the guide has no length until step 1.
    if (step->stepCount == 0)
        g_from = step->point;
    g_to = step->point;
    const CFloatPoint guide[2] = {g_from, g_to};
    SetToolGuide(g_tool, guide, 0);
    if (step->phase != kStepRelease || step->stepCount != 1)
        return 0;
    const double slope = SlopeCorrection(g_to - g_from, g_vertical != 0);
    // A reference without a usable angle turns nothing, yet the guide, the auxiliary state and the
    // select mode are still reset below.
    if (std::isfinite(slope))
        RotatePicks(-slope);
    SetToolGuide(g_tool, nullptr, 0);
    SetToolAuxState(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kVerticalCheck, &g_vertical}};

} // namespace

double SlopeCorrection(CFloatPoint reference, bool vertical) {
    double angle = reference.GetAngle();
    // A line looks the same after a half turn, so half turns can be taken off. A reference at 200
    // degrees becomes 20 and one at 170 becomes -10, which RotatePicks corrects by turning 10
    // degrees the other way.
    if (CC_FLOAT_GE(angle, kPi))
        angle -= kPi;
    if (CC_FLOAT_GE(angle, kPi / 2))
        angle -= kPi;
    if (vertical) {
        // Measures from the vertical, then folds again: 80 degrees becomes -10, while -10 becomes
        // -100 and then 80.
        angle -= kPi / 2;
        if (CC_FLOAT_LT(angle, -kPi / 2))
            angle += kPi;
    }
    return angle;
}

intptr_t SlopeCorrectCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_RBUTTON,
         [](int, void* data, intptr_t) {
             return OnRightClick(static_cast<const CFloatPoint*>(data));
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolCheckOption(g_tool, "VERTICAL", kVerticalCheck); },
        .activation = {.selectFlags = kSelectFlags,
                       .auxState = 0,
                       .drawPrompt = 73,
                       .pickPrompt = 72},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
