// The centre-cross tool: two lines crossing at the centre of a picked circle, ellipse or arc,
// along its axes, as long as the mouse says or a percentage of the radius.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"

namespace {

constexpr int kImage = 127;
constexpr int kPanel = 273;
constexpr int kSizeControl = 1001;
constexpr int kSizeCheck = 1000;
constexpr int kPickTypes[] = {kTypeCircle, kTypeArc};

CPluginTool* g_tool = nullptr;
double g_size = 120.0; // percent of the radius
int g_sizeCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Reads the picked shape anew at each step and rewrites both pending lines, which the create
// message must have added before.
intptr_t Step(const PluginStepData* step) {
    CSelectionEntry pick{};
    EllipseRecord circle;
    if (!step || !GetToolPick(g_tool, 0, &pick) ||
        !ReadBlock(AsObject(pick.location.shape), circle))
        return 0;
    // With a radius of 50 and 120 percent, half is 60, so each line reaches 10 past the circle.
    const double half =
        g_sizeCheck ? circle.radius * g_size / 100 : (step->point - circle.centre).Length();
    const double rotation = CC_DegToRad(circle.angle);
    const CFloatPoint axes[2] = {{1, 0}, {0, 1}};
    for (int i = 0; i < 2; ++i) {
        CCadObject* line = nullptr;
        if (!GetToolPending(g_tool, i, &line, nullptr))
            return 0;
        // The ends are laid out about the origin in the ellipse's own axes. Flattening must come
        // before the rotation, because it acts on the ellipse's own y axis, and the move to the
        // centre comes last. With half 60 and flatness 0.5, the second line reaches 30 to each
        // side; on a circle both reach 60.
        CFloatPoint ends[2] = {axes[i] * half, axes[i] * -half};
        for (CFloatPoint& end : ends) {
            end.y *= circle.flatness;
            end.Rotate(rotation);
            end += circle.centre;
        }
        if (IsFinitePoint(ends[0]) && IsFinitePoint(ends[1]))
            WriteBlock(line, LineShapeData{ends[0], ends[1]});
    }
    // A typed percentage finishes at any release; a size taken from the mouse also needs stepCount
    // to be 1.
    if (step->phase != kStepRelease || (!g_sizeCheck && step->stepCount != 1))
        return 0;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kSizeCheck, &g_sizeCheck}};
// A size of zero would shrink both lines to the centre point, hence the Positive check.
constexpr ValueControl kValueControls[] = {{kSizeControl, &g_size, nullptr, Positive}};

} // namespace

intptr_t CircleCenterCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 1); }},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             // Adds the lines without geometry; Step fills them in as pending shapes 0 and 1, so
             // their number must match its loop.
             for (int i = 0; i < 2; ++i) {
                 ObjectRef line(CC_CreateObject(kTypeLine, nullptr, 0));
                 AddNewShape(g_tool, nullptr, line.get(), 1);
             }
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach = [] { AddToolValueOption(g_tool, "SIZE", kSizeControl, kSizeCheck, 0, 1, 1); },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 62, .pickPrompt = 61},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
