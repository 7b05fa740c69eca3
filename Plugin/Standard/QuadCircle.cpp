// The quarter-circle tool: a quarter circle (or quarter fan) from its centre, a radius point and
// the side of the radius direction it lies on; a typed radius or angle can fix the radius.

#include "ArcPartOptions.h"
#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 109;
constexpr int kPanel = 180;

CPluginTool* g_tool = nullptr;
ArcPartOptions g_options;
CFloatPoint g_centre;
CFloatPoint g_radiusPoint;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Redraws pending shape 0 on each step message. Step 0 sets the centre, step 1 the radius point
// and step 2 chooses the quarter; releasing at step 2 answers 1, everything else answers 0.
intptr_t Step(const PluginStepData* given) {
    CCadObject* shape = nullptr;
    ArcShapeData arc;
    if (!given || !GetToolPending(g_tool, 0, &shape, nullptr) || !ReadBlock(shape, arc))
        return 0;
    // A copy is needed because ConstrainStepPoint takes the step by non-const pointer, while the
    // given record is const.
    PluginStepData step = *given;
    const int k = step.stepCount;
    if (k == 0)
        g_centre = g_radiusPoint = step.point;
    ConstrainStepPoint(&step, &g_centre);
    if (k == 1)
        g_radiusPoint = step.point;
    CFloatPoint s = g_radiusPoint - g_centre;
    const double theta = g_options.AimRadius(s, 1);
    if (k == 2) {
        // Turning the mouse by -theta lays the radius direction on the x axis, so the sign of y
        // alone tells the side. With theta at 90 degrees and the centre at (0, 0), the mouse at
        // (-3, 1) becomes (1, 3), which selects 0 to 90.
        const CFloatPoint q = (step.point - g_centre).GetRotated(-theta);
        arc.start = q.y >= 0 ? 0 : 270;
        arc.end = q.y >= 0 ? 90 : 0;
    }
    arc.ellipse.centre = g_centre;
    arc.ellipse.radius = g_options.radiusCheck ? ModelToPaperValue(g_options.radius) : s.Length();
    // The start and end angles stay relative to the radius direction, because the ellipse itself
    // carries theta.
    arc.ellipse.angle = CC_RadToDeg(theta);
    arc.flag = g_options.fanCheck;
    // When a number is unusable nothing is written, so the pending arc keeps its last block.
    if (IsFinitePoint(arc.ellipse.centre) && std::isfinite(arc.ellipse.radius) &&
        arc.ellipse.radius >= 0 && std::isfinite(arc.ellipse.angle))
        WriteBlock(shape, arc);
    return step.phase == kStepRelease && k == 2 ? 1 : 0;
}

} // namespace

intptr_t QuadCircleCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) { return AddPendingArc(g_tool, 270.0, 90.0); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const std::array<IntControl, 3> ints = g_options.Ints();
    static const std::array<ValueControl, 2> values = g_options.Values();
    static const StandardTool tool{
        .frame = {kImage, &Panel(), ints, values},
        .tool = g_tool,
        .onAttach = [] { g_options.Declare(g_tool); },
        .activation = {.selectMode = 0, .drawPrompt = 18},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
