// The temporary point tool: a point mark in the current mark style at each click.

#include "StandardFrame.h"
#include "StandardTools.h"

namespace {

// Answers the host's messages for a tool that draws point marks. The create-shape message adds a
// new mark made from a zeroed block, and each later step message fetches that pending mark through
// g_tool and rewrites its block with the step's point.
constexpr int kImage = 118;

CPluginTool* g_tool = nullptr;

intptr_t Step(const PluginStepData* step) {
    CCadObject* mark = nullptr;
    if (!step || !GetToolPending(g_tool, 0, &mark, nullptr))
        return 0;
    if (IsFinitePoint(step->point))
        WriteBlock(mark, MarkShapeData{step->point, 0});
    // A step whose point is not finite leaves the mark as it was, yet a release still answers 1.
    return step->phase == kStepRelease ? 1 : 0;
}

} // namespace

intptr_t VMarkCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             const MarkShapeData block{};
             ObjectRef mark(CC_CreateObject(kTypeMark, &block, sizeof block));
             AddNewShape(g_tool, nullptr, mark.get(), 1);
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, nullptr, {}, {}},
        .tool = g_tool,
        .activation = {.selectMode = 0, .drawPrompt = 38},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
