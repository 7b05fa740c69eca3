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

// The count divides the full turn in Step, so zero must not get through; NaN fails both
// comparisons and is refused as well.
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
// In paper units, unlike g_radius. It has to outlive a call: stepCount 1 sets it, and stepCount 2
// goes on using it while the mouse turns the ring.
double g_currentRadius = 0.1;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Each call with a step rebuilds the whole ring: stepCount 0 fixes the centre, 1 the radius and 2
// the start angle. The answer is 1 when the ring is accepted and 0 while it is still a preview.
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
    // The given angle wins over the mouse. Until stepCount 2 a free angle stays 0, which puts the
    // first copy on the positive x side of the centre.
    if (g_angleCheck)
        theta = CC_DegToRad(g_angle);
    else if (k == 2)
        theta = v.GetAngle();
    // The loop below copies the picks afresh, so the copies made for the previous mouse position
    // must go first or they would pile up.
    RemoveAllPending(g_tool);
    for (int j = 0; j < g_count; ++j) {
        // With 6 copies and theta 0 the places are at 0, 60, 120, 180, 240 and 300 degrees.
        const double thetaJ = theta + j * 2 * std::numbers::pi / g_count;
        const CFloatPoint place =
            g_centre + CFloatPoint(std::cos(thetaJ), std::sin(thetaJ)) * g_currentRadius;
        if (!IsFinitePoint(place))
            continue;
        AddPickCopies(g_tool, 0, [&](CCadObject* copy) {
            // The turn comes before the move: it is about g_reference, which therefore stays put,
            // and the move then carries that point exactly onto place. In the other order the copy
            // would swing away from its place.
            if (g_rotateCheck)
                RotateObject(copy, g_reference, thetaJ);
            MoveObject(copy, place - g_reference);
        });
    }
    // With a fixed angle nothing is left to choose after the radius, so the release at stepCount 1
    // already finishes.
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
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_RBUTTON,
         [](int, void* data, intptr_t) { return TakeReferencePoint(g_tool, data, g_reference); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolValueOption(g_tool, "PIECE", kCountControl, 0, 0, 1, 1);
                AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
                AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 1, 1, 1);
                AddToolCheckOption(g_tool, "ROTATE", kRotateCheck);
                AddToolCheckOption(g_tool, "COPY", kCopyCheck);
            },
        .activation = {.selectFlags = kPickAndBand, .drawPrompt = 43, .pickPrompt = 44},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
