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

// A new pending arc of the span (degrees) for the tool; 1.
inline intptr_t AddPendingArc(CPluginTool* tool, double start, double end) {
    const ArcShapeData block{.ellipse = {}, .start = start, .end = end};
    ObjectRef arc(CC_CreateObject(kTypeArc, &block, sizeof block));
    AddNewShape(tool, nullptr, arc.get(), 1);
    return 1;
}
