// The tool of a circle tangent to one picked line or circle, placed by the cursor: its centre
// at the cursor, or with a fixed radius touching the shape on the cursor's side.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"
#include "TangentCircleTool.h"

#include <cmath>

namespace {

constexpr int kImage = 114;
constexpr int kPanel = 184;
constexpr int kRadiusControl = 1027;
constexpr int kRadiusCheck = 1005;

CPluginTool* g_tool = nullptr;
double g_radius = 100.0;
int g_radiusCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The circle for the cursor c; nullopt when it would not touch the shape: the cursor on the
// line or the circle, or with a fixed radius no side to put it on.
std::optional<TangentCircle> Place(const TangentShape& shape, CFloatPoint c) {
    const double fixed = ModelToPaperValue(g_radius);
    TangentCircle circle;
    if (shape.isLine) {
        CFloatPoint foot;
        if (!CC_PerpPoint(&shape.start, &shape.end, &c, &foot))
            return std::nullopt;
        CFloatPoint side = c - foot;
        if (g_radiusCheck) {
            if (!side.Normalize())
                return std::nullopt;
            circle = {foot + side * fixed, fixed};
        } else {
            circle = {c, side.Length()};
        }
    } else if (g_radiusCheck) {
        CFloatPoint side = c - shape.centre;
        if (!side.Normalize())
            return std::nullopt;
        circle = {shape.centre + side * (shape.radius + fixed), fixed};
    } else {
        // Outside the circle it touches from outside, inside from inside.
        circle = {c, std::abs((c - shape.centre).Length() - shape.radius)};
    }
    if (!IsFinitePoint(circle.centre) || !std::isfinite(circle.radius) ||
        CC_FLOAT_LE(circle.radius, 0))
        return std::nullopt;
    return circle;
}

intptr_t Step(const PluginStepData* step) {
    CCadObject* pending = nullptr;
    TangentShape shape;
    if (!step || !GetToolPending(g_tool, 0, &pending, nullptr) ||
        !ReadTangentPick(g_tool, 0, shape))
        return 0;
    const std::optional<TangentCircle> circle = Place(shape, step->point);
    if (circle)
        WriteBlock(pending, EllipseRecord{circle->centre, circle->radius, 1, 0});
    if (step->phase != kStepRelease || step->stepCount != 1)
        return 0;
    // A release where no circle touches the shape adds nothing.
    if (!circle)
        RemoveAllPending(g_tool);
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

intptr_t CreateCircle() {
    CSelectionEntry pick{};
    GetToolPick(g_tool, 0, &pick);
    AddPendingCircle(g_tool, {pick.point, 1});
    return 1;
}

constexpr IntControl kIntControls[] = {{kRadiusCheck, &g_radiusCheck}};
constexpr ValueControl kValueControls[] = {{kRadiusControl, &g_radius, nullptr, NotNegative}};

} // namespace

intptr_t TangentialCircle1Callback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CAN_PICK,
         [](int, void* data, intptr_t param) { return AnswerTangentCanPick(data, param); }},
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 0); }},
        {PLUGIN_MSG_CREATE_SHAPE, [](int, void*, intptr_t) { return CreateCircle(); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] { AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1); },
        .activation = {.drawPrompt = 31, .pickPrompt = 30},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
