// The circular copy tool: N copies of the picked shapes evenly round a circle, each turned
// with its position when asked; without "コピー" the picked shapes are moved instead.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kImage = 120;
constexpr int kPanel = 267;
constexpr int kCountControl = 1121;
constexpr int kRadiusControl = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngleControl = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kRotateCheck = 1124;
constexpr int kCopyCheck = 1026;
constexpr int kPickAndBand = 3;
// More copies than this are refused: each is a shape of the drawing.
constexpr double kMaxCopies = 3600;

bool AcceptedCount(double v) {
    return v >= 2 && v <= kMaxCopies;
}

CPluginTool* g_tool = nullptr;
int g_count = 6;
double g_radius = 10.0;
int g_radiusCheck = 0;
double g_angle = 0.0; // degrees
int g_angleCheck = 0;
int g_rotateCheck = 1;
int g_copyCheck = 0;
CFloatPoint g_reference;
CFloatPoint g_centre;
double g_currentRadius = 0.1;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    const int k = step->stepCount;
    if (k == 0) {
        g_centre = step->point;
        g_currentRadius = 0.1;
    }
    const CFloatPoint v = step->point - g_centre;
    if (k == 1) {
        if (g_radiusCheck) {
            ToolInfo(g_tool, TOOLI_NEXT_STEP);
            g_currentRadius = ModelToPaperValue(g_radius);
        } else {
            g_currentRadius = v.Length();
        }
    }
    double theta = 0;
    if (g_angleCheck)
        theta = CC_DegToRad(g_angle);
    else if (k == 2)
        theta = v.GetAngle();
    RemoveAllPending(g_tool);
    for (int j = 0; j < g_count; ++j) {
        const double thetaJ = theta + j * 2 * std::numbers::pi / g_count;
        const CFloatPoint place =
            g_centre + CFloatPoint(std::cos(thetaJ), std::sin(thetaJ)) * g_currentRadius;
        if (!IsFinitePoint(place))
            continue;
        AddPickCopies(g_tool, 0, [&](CCadObject* copy) {
            if (g_rotateCheck)
                RotateObject(copy, g_reference, thetaJ);
            MoveObject(copy, place - g_reference);
        });
    }
    const bool finished = step->phase == kStepRelease &&
                          (step->stepCount == 2 || (step->stepCount == 1 && g_angleCheck));
    if (!finished)
        return 0;
    if (!g_copyCheck)
        DeleteAllPicks(g_tool);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kRadiusCheck, &g_radiusCheck},
                                       {kAngleCheck, &g_angleCheck},
                                       {kCopyCheck, &g_copyCheck},
                                       {kRotateCheck, &g_rotateCheck}};
constexpr ValueControl kValueControls[] = {{kCountControl, nullptr, &g_count, AcceptedCount},
                                           {kRadiusControl, &g_radius, nullptr, Positive},
                                           {kAngleControl, &g_angle, nullptr, AnyNumber}};

} // namespace

intptr_t CopyCircleCallback(int message, void* data, intptr_t param) {
    const ToolFrame frame{kImage, &Panel(), kIntControls, kValueControls};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        AddToolValueOption(g_tool, "PIECE", kCountControl, 0, 0, 1, 1);
        AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
        AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 1, 1, 1);
        AddToolCheckOption(g_tool, "ROTATE", kRotateCheck);
        AddToolCheckOption(g_tool, "COPY", kCopyCheck);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(g_tool, 1);
        SetToolSelectFlags(g_tool, kPickAndBand);
        SetToolPrompts(g_tool, StandardString(43), StandardString(44));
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
