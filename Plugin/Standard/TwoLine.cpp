// The two-line tool: two lines from two base points to a common apex, the apex at the mouse
// or, with the side lengths, where the lengths meet nearest the mouse.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 125;
constexpr int kPanel = 272;
constexpr int kLengthControl = 1004;
constexpr int kLengthCheck = 1003;

CPluginTool* g_tool = nullptr;
CFloatPoint g_p1;
CFloatPoint g_p2;
double g_length1 = 100.0;
double g_length2 = 100.0;
int g_lengthCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The apex at the side lengths from P1 and P2 nearest to q, solved along P1→P2 so that any
// direction of the base works; false when the two circles do not meet.
bool SolveApex(double l1, double l2, CFloatPoint q, CFloatPoint& apex) {
    CFloatPoint u = g_p2 - g_p1;
    const double base = u.Length();
    if (!u.Normalize())
        return false;
    const double along = (l1 * l1 - l2 * l2 + base * base) / (2 * base);
    const double heightSquared = l1 * l1 - along * along;
    if (heightSquared < 0 || !std::isfinite(heightSquared))
        return false;
    CFloatPoint normal = u;
    normal.Perpendicular();
    const CFloatPoint foot = g_p1 + u * along;
    const CFloatPoint first = foot + normal * std::sqrt(heightSquared);
    const CFloatPoint second = foot - normal * std::sqrt(heightSquared);
    apex = (second - q).Length() < (first - q).Length() ? second : first;
    return true;
}

intptr_t Step(const PluginStepData* given) {
    CCadObject* lines[2] = {};
    if (!given || !GetToolPending(g_tool, 0, &lines[0], nullptr) ||
        !GetToolPending(g_tool, 1, &lines[1], nullptr))
        return 0;
    PluginStepData step = *given;
    if (step.stepCount == 0) {
        g_p1 = g_p2 = step.point;
    } else if (step.stepCount == 1) {
        ConstrainStepPoint(&step, &g_p1);
        g_p2 = step.point;
    } else {
        ConstrainStepPoint(&step, &g_p2);
    }
    const CFloatPoint q = step.point;
    CFloatPoint apex1 = q;
    CFloatPoint apex2 = q;
    if (g_lengthCheck) {
        const double l1 = ModelToPaperValue(g_length1);
        const double l2 = ModelToPaperValue(g_length2);
        CFloatPoint apex;
        if (SolveApex(l1, l2, q, apex)) {
            apex1 = apex2 = apex;
        } else {
            CFloatPoint u = g_p2 - g_p1;
            u.Normalize();
            apex1 = g_p1 + u * l1;
            apex2 = g_p2 - u * l2;
        }
    }
    if (IsFinitePoint(apex1) && IsFinitePoint(apex2)) {
        WriteBlock(lines[0], LineShapeData{g_p1, apex1});
        WriteBlock(lines[1], LineShapeData{g_p2, apex2});
    }
    return step.phase == kStepRelease && step.stepCount == 2 ? 1 : 0;
}

constexpr IntControl kIntControls[] = {{kLengthCheck, &g_lengthCheck}};

} // namespace

intptr_t TwoLineCallback(int message, void* data, intptr_t param) {
    static constexpr PluginCallback kLengths = [](int message, void* data, intptr_t) {
        return AnswerLengthPair(kLengthControl, g_length1, g_length2, message, ValuesOf(data));
    };
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             for (int i = 0; i < 2; ++i) {
                 ObjectRef line(NewLine({}, {}));
                 AddNewShape(g_tool, nullptr, line.get(), 1);
             }
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_IS_VALID_VALUE, kLengths},
        {PLUGIN_MSG_GET_VALUE, kLengths},
        {PLUGIN_MSG_SET_VALUE, kLengths},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        // The value option answers for its check box 1003 too; a second declaration of that
        // box would take the place of the value option.
        .onAttach =
            [] { AddToolValueOption(g_tool, "LENGTH", kLengthControl, kLengthCheck, 0, 2, 1); },
        .activation = {.selectMode = 0, .drawPrompt = 56},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
