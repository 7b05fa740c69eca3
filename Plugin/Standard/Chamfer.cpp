// The chamfer tool: the corner between two picked lines cut by a straight line placed by the
// mouse (square to the corner's bisector) or by two typed lengths.

#include "LineCorner.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

namespace {

constexpr int kImage = 102;
constexpr int kPanel = 103;
constexpr int kSizeControl = 1001;
constexpr int kSizeCheck = 1000;
constexpr int kPickTypes[] = {kTypeLine};

CPluginTool* g_tool = nullptr;
double g_length0 = 5.0;
double g_length1 = 5.0;
int g_sizeCheck = 0;
LineCorner g_corner;
CFloatPoint g_direction;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The sum of the two unit vectors points along the bisector; turned square, it is the direction of
// every chamfer placed by the mouse. Must succeed before Step runs, which reads g_corner and
// g_direction.
bool Prepare() {
    if (!ReadLineCorner(g_tool, g_corner))
        return false;
    g_direction = g_corner.unit[0] + g_corner.unit[1];
    g_direction.Perpendicular();
    return true;
}

void OnSelect() {
    if (GetToolPickCount(g_tool) != 2)
        return;
    // Picks that give no corner are dropped, so that the next pick starts a new pair.
    if (!Prepare()) {
        ClearToolPicks(g_tool, 0);
        return;
    }
    SetToolSelectMode(g_tool, 0);
}

void CreateShapes() {
    // The order matters: the copies of the two picks become pending shapes 0 and 1 and the chamfer
    // 2, and Step writes its blocks by these indexes. The chamfer starts without length and gets
    // its ends there.
    AddPickCopies(g_tool, 0, [](CCadObject*) {});
    DeleteAllPicks(g_tool);
    ObjectRef chamfer(NewLine({}, {}));
    AddNewShape(g_tool, nullptr, chamfer.get(), 1);
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    CFloatPoint a;
    CFloatPoint b;
    if (g_sizeCheck) {
        a = g_corner.crossing + g_corner.unit[0] * ModelToPaperValue(g_length0);
        b = g_corner.crossing + g_corner.unit[1] * ModelToPaperValue(g_length1);
    } else {
        const CFloatPoint q = step->point;
        // A second point that gives the line through the mouse its direction. With the crossing at
        // (0,0), arms along the axes and the mouse at (3,1), the line is x + y = 4, so a is (4,0)
        // and b is (0,4).
        const CFloatPoint along = q + g_direction;
        if (!CC_CrossLinePoint(&g_corner.kept[0], &g_corner.crossing, &q, &along, &a) ||
            !CC_CrossLinePoint(&g_corner.kept[1], &g_corner.crossing, &q, &along, &b))
            return 0;
    }
    const LineShapeData blocks[3] = {{g_corner.kept[0], a}, {g_corner.kept[1], b}, {a, b}};
    // Ends that are not finite are not written, so the pending lines keep their last shape.
    for (int i = 0; i < 3 && IsFinitePoint(a) && IsFinitePoint(b); ++i) {
        CCadObject* line = nullptr;
        if (GetToolPending(g_tool, i, &line, nullptr))
            WriteBlock(line, blocks[i]);
    }
    // Typed lengths finish at any release; a chamfer placed by the mouse also needs stepCount to
    // be 1.
    if (step->phase != kStepRelease || (!g_sizeCheck && step->stepCount != 1))
        return 0;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kSizeCheck, &g_sizeCheck}};

} // namespace

intptr_t ChamferCallback(int message, void* data, intptr_t param) {
    // One control holds both lengths, so this callback answers its check, read and write messages
    // in place of the frame's value table, which is left empty.
    static constexpr PluginCallback kSizes = [](int message, void* data, intptr_t) {
        return AnswerLengthPair(kSizeControl, g_length0, g_length1, message, ValuesOf(data));
    };
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<OnSelect>},
        {PLUGIN_MSG_CREATE_SHAPE, RunAndAnswerOne<CreateShapes>},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_IS_VALID_VALUE, kSizes},
        {PLUGIN_MSG_GET_VALUE, kSizes},
        {PLUGIN_MSG_SET_VALUE, kSizes},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolValueOption(g_tool, "SIZE", kSizeControl, kSizeCheck, 0, 2, 1); },
        .activation = {.selectFlags = 1, .pickTypes = kPickTypes, .drawPrompt = 2, .pickPrompt = 3},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
