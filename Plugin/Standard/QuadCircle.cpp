// The quarter-circle tool: a quarter circle (or quarter fan) from its centre, a radius point and
// the side of the radius direction it lies on; a typed radius or angle can fix the radius.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 109;
constexpr int kPanel = 180;
constexpr int kRadiusControl = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngleControl = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kFanCheck = 1006;

CPluginTool* g_tool = nullptr;
double g_radius = 100.0;
int g_radiusCheck = 0;
double g_angle = 0.0; // degrees
int g_angleCheck = 0;
int g_fanCheck = 0;
CFloatPoint g_centre;
CFloatPoint g_radiusPoint;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

intptr_t Step(const PluginStepData* given) {
    CCadObject* shape = nullptr;
    ArcData arc;
    if (!given || !GetToolPending(g_tool, 0, &shape, nullptr) || !ReadBlock(shape, arc))
        return 0;
    PluginStepData step = *given;
    const int k = step.stepCount;
    if (k == 0)
        g_centre = g_radiusPoint = step.point;
    ConstrainStepPoint(&step, &g_centre);
    if (k == 1)
        g_radiusPoint = step.point;
    CFloatPoint s = g_radiusPoint - g_centre;
    double theta = s.GetAngle();
    if (g_angleCheck) {
        theta = CC_DegToRad(g_angle);
        const double length = g_radiusCheck ? ModelToPaperValue(g_radius) : s.Length();
        s = CFloatPoint(std::cos(theta), std::sin(theta)) * length;
    }
    if (k == 2) {
        const CFloatPoint q = (step.point - g_centre).GetRotated(-theta);
        arc.start = q.y >= 0 ? 0 : 270;
        arc.end = q.y >= 0 ? 90 : 0;
    }
    arc.centre = g_centre;
    arc.radius = g_radiusCheck ? ModelToPaperValue(g_radius) : s.Length();
    arc.rotation = CC_RadToDeg(theta);
    arc.flag = g_fanCheck;
    if (IsFinitePoint(arc.centre) && std::isfinite(arc.radius) && arc.radius >= 0 &&
        std::isfinite(arc.rotation))
        WriteBlock(shape, arc);
    return step.phase == kStepRelease && k == 2 ? 1 : 0;
}

constexpr IntControl kIntControls[] = {
    {kRadiusCheck, &g_radiusCheck}, {kFanCheck, &g_fanCheck}, {kAngleCheck, &g_angleCheck}};
constexpr ValueControl kValueControls[] = {{kRadiusControl, &g_radius, nullptr, NotNegative},
                                           {kAngleControl, &g_angle, nullptr, AnyNumber}};

} // namespace

intptr_t QuadCircleCallback(int message, void* data, intptr_t param) {
    const ToolFrame frame{kImage, &Panel(), kIntControls, kValueControls};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        AddToolCheckOption(g_tool, "FAN", kFanCheck);
        AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
        AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 0, 1, 1);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(g_tool, 0);
        SetToolPrompts(g_tool, StandardString(18), nullptr);
        return 1;
    case PLUGIN_MSG_CREATE_SHAPE: {
        const ArcData block{{0, 0}, 0, 1, 0, 270.0, 90.0, 0};
        ObjectRef arc(CC_CreateObject(kTypeArc, &block, sizeof block));
        AddNewShape(g_tool, nullptr, arc.get(), 1);
        return 1;
    }
    case PLUGIN_MSG_STEP:
        return Step(StepOf(data));
    default:
        return 0;
    }
}
