// The free rotate tool: the picked shapes turned about a centre by the mouse's angle from the
// reference point, or by a typed angle; copies unless "コピー" is cleared.

#include "StandardFrame.h"
#include "StandardShapes.h"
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
// Used only while g_angleCheck is set; otherwise the mouse gives the angle.
double g_angle = 90.0; // degrees
int g_angleCheck = 0;
int g_copyCheck = 1;
int g_formatCheck = 1;
// The reference point comes from the right button message and the centre from step 0. Both outlive
// the call because later steps measure their angles from them.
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
    // During step 0 the centre follows the mouse and theta stays 0, so the pending copies lie
    // unturned on the originals.
    if (k == 0)
        g_centre = step->point;
    const double referenceAngle = (g_reference - g_centre).GetAngle();
    const double mouseAngle = (step->point - g_centre).GetAngle();
    double theta = 0;
    CFloatPoint guide[2] = {g_centre, g_reference};
    if (k >= 1) {
        // The turn is the mouse direction less the reference direction, both seen from the centre:
        // a reference at 30 degrees and the mouse at 75 turn the shapes by 45. A typed angle
        // replaces this difference and the mouse no longer matters.
        theta = g_angleCheck ? CC_DegToRad(g_angle) : mouseAngle - referenceAngle;
        // The guide takes the longer of the two distances, so it reaches at least as far from the
        // centre as both the mouse and the reference point.
        const double reach =
            std::max((step->point - g_centre).Length(), (g_reference - g_centre).Length());
        // The guide shows where the reference direction ends up. With a typed 90 and a reference
        // at 30 degrees it points to 120, wherever the mouse is.
        guide[1] =
            g_centre +
            CFloatPoint(std::cos(theta + referenceAngle), std::sin(theta + referenceAngle)) * reach;
    }
    SetToolGuide(g_tool, guide, 0);
    // The copies of the step before are dropped first, since each step adds a new set made from
    // the picks.
    RemoveAllPending(g_tool);
    AddPickCopies(g_tool, 1 - g_formatCheck,
                  [&](CCadObject* copy) { RotateObject(copy, g_centre, theta); });
    // Only the release of step 1 finishes the rotation; everything before it is preview.
    if (step->phase != kStepRelease || k != 1)
        return 0;
    // The picks are deleted after the turned copies have been made from them, so this must stay
    // below AddPickCopies. With the copy box set the originals remain.
    if (!g_copyCheck)
        DeleteAllPicks(g_tool);
    // The auxiliary state returns to the value the activation below gives it, ready for the next
    // rotation.
    SetToolAuxState(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {
    {kFormatCheck, &g_formatCheck}, {kAngleCheck, &g_angleCheck}, {kCopyCheck, &g_copyCheck}};
constexpr ValueControl kValueControls[] = {{kAngleControl, &g_angle, nullptr, AnyNumber}};

} // namespace

intptr_t FreeRotateCallback(int message, void* data, intptr_t param) {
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
                AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 1, 1, 1);
                AddToolCheckOption(g_tool, "COPY", kCopyCheck);
                AddToolCheckOption(g_tool, "STYLE", kFormatCheck);
            },
        .activation = {.selectFlags = kPickAndBand,
                       .auxState = 0,
                       .drawPrompt = 54,
                       .pickPrompt = 53},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
