// The mid-line tool: a line on the bisector of two picked lines (midway between them when
// they are parallel), from a start to an end point projected onto it.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 126;
constexpr int kPanel = 282;
constexpr int kLengthControl = 1004;
constexpr int kLengthCheck = 1003;
constexpr int kPickTypes[] = {kTypeLine};

CPluginTool* g_tool = nullptr;
// A point on the bisector: where the two lines cross, or for parallel lines a point halfway
// between them. Step and SnapShape depend on Prepare having set it.
CFloatPoint g_crossing;
// The mean of two unit vectors, so it gives the bisector's direction but is usually shorter than
// 1: (1, 0) and (0, 1) give (0.5, 0.5), of length about 0.71.
CFloatPoint g_middle; // (d1 + d2) / 2
double g_guideLength = 0;
double g_length = 100.0;
int g_lengthCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The bisector of the two picked lines; false, with the picks cleared, for a line of no
// length or lines whose picked rays point apart.
bool Prepare() {
    CSelectionEntry picks[2]{};
    LineShapeData lines[2];
    for (int j = 0; j < 2; ++j)
        if (!GetToolPick(g_tool, j, &picks[j]) ||
            !ReadBlock(AsObject(picks[j].location.shape), lines[j]))
            return false;
    g_guideLength = (lines[0].p1 - lines[0].p0).Length() + (lines[1].p1 - lines[1].p0).Length();
    CFloatPoint directions[2];
    if (CC_CrossLinePoint(&lines[0].p0, &lines[0].p1, &lines[1].p0, &lines[1].p1, &g_crossing)) {
        for (int j = 0; j < 2; ++j) {
            const CFloatPoint r = picks[j].point;
            // Chooses the end on the picked side of the crossing. With the crossing at 0 and a
            // line from -10 to 10, a pick at 5 gives 5 * 15 > 0 and takes p1; a pick at -5 gives
            // -5 * 5 < 0 and takes p0. This decides which of the two bisectors is drawn.
            const bool towardsEnd = DotProduct(r - g_crossing, r - lines[j].p0) > 0;
            directions[j] = (towardsEnd ? lines[j].p1 : lines[j].p0) - g_crossing;
        }
    } else {
        // Parallel lines have no crossing to measure from. Using the first line's direction twice
        // keeps the mean from cancelling out when the second line was drawn the opposite way.
        directions[0] = directions[1] = lines[0].p1 - lines[0].p0;
        g_guideLength *= 2;
        CFloatPoint foot;
        if (!CC_PerpPoint(&lines[0].p0, &lines[0].p1, &lines[1].p0, &foot))
            return false;
        // For lines at y = 0 and y = 10 with the second starting at (3, 10), the foot is (3, 0)
        // and the point between them is (3, 5).
        g_crossing = (lines[1].p0 + foot) * 0.5;
    }
    if (!directions[0].Normalize() || !directions[1].Normalize())
        return false;
    g_middle = (directions[0] + directions[1]) * 0.5;
    // Opposite unit directions add up to nothing, which would leave Step without a line to project
    // onto.
    return !CC_FLOAT_EQ(g_middle.Length(), 0);
}

void OnSelect() {
    if (GetToolPickCount(g_tool) != 2)
        return;
    if (!Prepare()) {
        // Nothing to draw on: the tool keeps picking.
        ClearToolPicks(g_tool, 0);
        return;
    }
    // Mode 0 goes from picking to drawing; Step sets mode 1 again when the line is finished.
    SetToolSelectMode(g_tool, 0);
}

// Projects the cursor onto the bisector. Before step 2 both ends sit on the foot; in step 2 only
// the end moves. The answer is 1 only when the mouse is released in step 2.
intptr_t Step(const PluginStepData* step) {
    CCadObject* line = nullptr;
    if (!step || !GetToolPending(g_tool, 0, &line, nullptr))
        return 0;
    LineShapeData ends;
    if (!ReadBlock(line, ends))
        return 0;
    const CFloatPoint along = g_crossing + g_middle;
    CFloatPoint foot;
    if (!CC_PerpPoint(&g_crossing, &along, &step->point, &foot))
        return 0;
    if (step->stepCount < 2) {
        ends = {foot, foot};
        const CFloatPoint guide[2] = {g_crossing, along};
        SetToolGuide(g_tool, guide, 1);
    } else {
        ends.p1 = foot;
        SetToolGuide(g_tool, nullptr, 0);
        if (g_lengthCheck) {
            // Keeps the side the cursor is on but replaces the distance. If the end falls on the
            // start there is no direction and the line stays without length. A negative length is
            // accepted and runs away from the cursor.
            CFloatPoint direction = ends.p1 - ends.p0;
            if (direction.Normalize())
                ends.p1 = ends.p0 + direction * ModelToPaperValue(g_length);
        }
    }
    if (IsFinitePoint(ends.p0) && IsFinitePoint(ends.p1))
        WriteBlock(line, ends);
    if (step->phase != kStepRelease || step->stepCount != 2)
        return 0;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

// A line along the bisector through the point being placed, for snapping.
intptr_t SnapShape(int stepCount) {
    CCadObject* line = nullptr;
    LineShapeData ends;
    if (!GetToolPending(g_tool, 0, &line, nullptr) || !ReadBlock(line, ends))
        return 0;
    const CFloatPoint b = stepCount > 1 ? ends.p1 : ends.p0;
    return reinterpret_cast<intptr_t>(
        NewLine(b - g_middle * g_guideLength, b + g_middle * g_guideLength));
}

intptr_t AnswerValue(int message, PluginValueData* values) {
    if (!values || values->controlId != kLengthControl)
        return 0;
    switch (message) {
    case PLUGIN_MSG_IS_VALID_VALUE:
        return AllValuesValid(values, [](double v) { return !CC_FLOAT_EQ(v, 0); });
    case PLUGIN_MSG_GET_VALUE:
        return ReportValue(values, g_length);
    // Only three messages are routed here, so the default case is the one that stores a new
    // length.
    default:
        return StoreValue(values, g_length);
    }
}

constexpr IntControl kIntControls[] = {{kLengthCheck, &g_lengthCheck}};

} // namespace

intptr_t MidLineCallback(int message, void* data, intptr_t param) {
    static constexpr PluginCallback kLength = [](int message, void* data, intptr_t) {
        return AnswerValue(message, ValuesOf(data));
    };
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<OnSelect>},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             ObjectRef line(NewLine({}, {}));
             AddNewShape(g_tool, nullptr, line.get(), 1);
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_GET_SNAP_SHAPE,
         [](int, void* data, intptr_t) { return SnapShape(ControlIdOf(data)); }},
        {PLUGIN_MSG_IS_VALID_VALUE, kLength},
        {PLUGIN_MSG_GET_VALUE, kLength},
        {PLUGIN_MSG_SET_VALUE, kLength},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach =
            [] { AddToolValueOption(g_tool, "LENGTH", kLengthControl, kLengthCheck, 0, 1, 1); },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 59, .pickPrompt = 58},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
