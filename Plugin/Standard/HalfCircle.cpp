// The half-circle tool: a half circle (or half-circle fan) on a diameter given by two points,
// on the side of a third point; a typed radius or angle can fix the diameter.

#include "ArcPartOptions.h"
#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kImage = 108;
constexpr int kPanel = 180;

CPluginTool* g_tool = nullptr;
ArcPartOptions g_options;
// The ends of the diameter, kept between calls because each step fixes only one of them: g_p1 in
// step 0, g_p2 in step 1.
CFloatPoint g_p1;
CFloatPoint g_p2;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

intptr_t Step(const PluginStepData* given) {
    CCadObject* shape = nullptr;
    ArcShapeData arc;
    if (!given || !GetToolPending(g_tool, 0, &shape, nullptr) || !ReadBlock(shape, arc))
        return 0;
    // A copy, because the step given is const and ConstrainStepPoint is handed a pointer to change
    // the point through.
    PluginStepData step = *given;
    const int k = step.stepCount;
    // Both ends start on the same point, so the diameter has no length until step 1 moves g_p2.
    if (k == 0)
        g_p1 = g_p2 = step.point;
    // This comes before g_p2 is stored, so that the second end is taken from the constrained
    // point.
    ConstrainStepPoint(&step, &g_p1);
    if (k == 1)
        g_p2 = step.point;
    CFloatPoint s = g_p2 - g_p1;
    double theta = g_options.AimRadius(s, 2);
    if (k == 2) {
        // The third point is turned into the frame of the diameter, where the sign of y tells its
        // side. With g_p1 at the origin, theta 0 and the point at (3, -2), y is negative and half
        // a turn is added, which puts the arc on the other side of the same diameter.
        const CFloatPoint v = (step.point - g_p1).GetRotated(-theta);
        if (v.y < 0)
            theta += std::numbers::pi;
    }
    arc.ellipse.angle = CC_RadToDeg(theta);
    // With a fixed radius the centre lies one radius from g_p1 along the diameter, so the arc
    // still starts or ends at g_p1 and the distance to g_p2 has no effect.
    if (g_options.radiusCheck) {
        arc.ellipse.radius = ModelToPaperValue(g_options.radius);
        // A diameter without length has no direction, so the x axis stands in for it.
        if (!s.Normalize())
            s = {1, 0};
        arc.ellipse.centre = g_p1 + s * arc.ellipse.radius;
    } else {
        // Points at (0, 0) and (10, 0) give radius 5 and centre (5, 0).
        arc.ellipse.radius = s.Length() / 2;
        arc.ellipse.centre = g_p1 + s * 0.5;
    }
    arc.flag = g_options.fanCheck;
    // When a value is not finite the pending arc keeps its last good shape.
    if (IsFinitePoint(arc.ellipse.centre) && std::isfinite(arc.ellipse.radius) &&
        std::isfinite(arc.ellipse.angle))
        WriteBlock(shape, arc);
    return step.phase == kStepRelease && k == 2 ? 1 : 0;
}

} // namespace

intptr_t HalfCircleCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) { return AddPendingArc(g_tool, 0, 180.0); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const std::array<IntControl, 3> ints = g_options.Ints();
    static const std::array<ValueControl, 2> values = g_options.Values();
    static const StandardTool tool{
        .frame = {kImage, &Panel(), ints, values},
        .tool = g_tool,
        .onAttach = [] { g_options.Declare(g_tool); },
        .activation = {.selectMode = 0, .drawPrompt = 16},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
