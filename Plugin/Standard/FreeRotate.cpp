// The free rotate tool: the picked shapes turned about a centre by the mouse's angle from the
// reference point, or by a typed angle; copies unless "コピー" is cleared.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kImage = 124;
constexpr int kPanel = 271;
constexpr int kAngleControl = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kCopyCheck = 1026;
constexpr int kFormatCheck = 1000;
constexpr int kPickAndBand = 3;

CPluginTool* g_tool = nullptr;
double g_angle = 90.0; // degrees
int g_angleCheck = 0;
int g_copyCheck = 1;
int g_formatCheck = 1;
CFloatPoint g_reference;
CFloatPoint g_centre;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    const int k = step->stepCount;
    if (k == 0)
        g_centre = step->point;
    const double referenceAngle = (g_reference - g_centre).GetAngle();
    const double mouseAngle = (step->point - g_centre).GetAngle();
    double theta = 0;
    CFloatPoint guide[2] = {g_centre, g_reference};
    if (k >= 1) {
        theta = g_angleCheck ? CC_DegToRad(g_angle) : mouseAngle - referenceAngle;
        const double reach =
            std::max((step->point - g_centre).Length(), (g_reference - g_centre).Length());
        guide[1] =
            g_centre +
            CFloatPoint(std::cos(theta + referenceAngle), std::sin(theta + referenceAngle)) * reach;
    }
    SetToolGuide(g_tool, guide, 0);
    RemoveAllPending(g_tool);
    AddPickCopies(g_tool, 1 - g_formatCheck,
                  [&](CCadObject* copy) { RotateObject(copy, g_centre, theta); });
    if (step->phase != kStepRelease || k != 1)
        return 0;
    if (!g_copyCheck)
        DeleteAllPicks(g_tool);
    SetToolAuxState(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {
    {kFormatCheck, &g_formatCheck}, {kAngleCheck, &g_angleCheck}, {kCopyCheck, &g_copyCheck}};
constexpr ValueControl kValueControls[] = {{kAngleControl, &g_angle, nullptr, AnyNumber}};

} // namespace

intptr_t FreeRotateCallback(int message, void* data, intptr_t param) {
    const ToolFrame frame{kImage, &Panel(), kIntControls, kValueControls};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 1, 1, 1);
        AddToolCheckOption(g_tool, "COPY", kCopyCheck);
        AddToolCheckOption(g_tool, "STYLE", kFormatCheck);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(g_tool, 1);
        SetToolSelectFlags(g_tool, kPickAndBand);
        SetToolAuxState(g_tool, 0);
        SetToolPrompts(g_tool, StandardString(54), StandardString(53));
        return 1;
    case PLUGIN_MSG_RBUTTON:
        if (!data || GetToolPickCount(g_tool) < 1)
            return 0;
        g_reference = *static_cast<const CFloatPoint*>(data);
        SetToolSelectMode(g_tool, 0);
        return 1;
    case PLUGIN_MSG_STEP:
        return Step(StepOf(data));
    default:
        return 0;
    }
}
