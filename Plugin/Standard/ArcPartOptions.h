#pragma once
// The options that the half-circle and quarter-circle tools share on their panel 180: a fixed
// radius, a fixed direction of the radius and the fan flag.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"

#include <array>
#include <cmath>

struct ArcPartOptions {
    static constexpr int kRadiusControl = 1027;
    static constexpr int kRadiusCheck = 1005;
    static constexpr int kAngleControl = 1031;
    static constexpr int kAngleCheck = 1008;
    static constexpr int kFanCheck = 1006;

    double radius = 100.0; // model length
    int radiusCheck = 0;
    double angle = 0.0; // degrees
    int angleCheck = 0;
    int fanCheck = 0;

    // "FAN", "RADIUS" and "ANGLE", in this order.
    void Declare(CPluginTool* tool) const {
        AddToolCheckOption(tool, "FAN", kFanCheck);
        AddToolValueOption(tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
        AddToolValueOption(tool, "ANGLE", kAngleControl, kAngleCheck, 0, 1, 1);
    }
    // The direction of the drawn vector s in radians. With the direction fixed, s turns to it,
    // keeping its length, or taking the fixed radius times lengthFactor when that is fixed too.
    double AimRadius(CFloatPoint& s, double lengthFactor) const {
        if (!angleCheck)
            return s.GetAngle();
        const double theta = CC_DegToRad(angle);
        const double length = radiusCheck ? lengthFactor * ModelToPaperValue(radius) : s.Length();
        s = CFloatPoint(std::cos(theta), std::sin(theta)) * length;
        return theta;
    }
    std::array<IntControl, 3> Ints() {
        return {{{kRadiusCheck, &radiusCheck}, {kFanCheck, &fanCheck}, {kAngleCheck, &angleCheck}}};
    }
    // A radius of 0 or more, any direction.
    std::array<ValueControl, 2> Values() {
        return {{{kRadiusControl, &radius, nullptr, NotNegative},
                 {kAngleControl, &angle, nullptr, AnyNumber}}};
    }
};

// What tells the half-circle and quarter-circle tools apart when they answer their messages.
struct ArcPartTool {
    int imageId;
    COptionDialog& panel;
    CPluginTool*& tool;
    ArcPartOptions& options;
    int promptString;
    // The span of the new pending arc, degrees.
    double start;
    double end;
    intptr_t (*step)(const PluginStepData*);
};

// The frame's messages with the shared options, then the tool's own: the options declared on
// attach, the prompt on activation, a pending arc of the tool's span, and its steps.
inline intptr_t AnswerArcPartMessage(const ArcPartTool& part, int message, void* data,
                                     intptr_t param) {
    const std::array<IntControl, 3> ints = part.options.Ints();
    const std::array<ValueControl, 2> values = part.options.Values();
    const ToolFrame frame{part.imageId, &part.panel, ints, values};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        part.tool = ToolOf(data);
        part.options.Declare(part.tool);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(part.tool, 0);
        SetToolPrompts(part.tool, StandardString(part.promptString), nullptr);
        return 1;
    case PLUGIN_MSG_CREATE_SHAPE: {
        const ArcShapeData block{.ellipse = {}, .start = part.start, .end = part.end};
        ObjectRef arc(CC_CreateObject(kTypeArc, &block, sizeof block));
        AddNewShape(part.tool, nullptr, arc.get(), 1);
        return 1;
    }
    case PLUGIN_MSG_STEP:
        return part.step(StepOf(data));
    default:
        return 0;
    }
}
