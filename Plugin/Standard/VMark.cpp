// The temporary point tool: a point mark in the current mark style at each click.

#include "StandardFrame.h"
#include "StandardText.h"
#include "StandardTools.h"

namespace {

constexpr int kImage = 118;

CPluginTool* g_tool = nullptr;

intptr_t Step(const PluginStepData* step) {
    CCadObject* mark = nullptr;
    if (!step || !GetToolPending(g_tool, 0, &mark, nullptr))
        return 0;
    if (IsFinitePoint(step->point))
        WriteBlock(mark, MarkShapeData{step->point, 0});
    return step->phase == kStepRelease ? 1 : 0;
}

} // namespace

intptr_t VMarkCallback(int message, void* data, intptr_t param) {
    const ToolFrame frame{kImage, nullptr, {}, {}};
    if (const std::optional<intptr_t> answer = AnswerFrameMessage(frame, message, data, param))
        return *answer;
    switch (message) {
    case PLUGIN_MSG_ATTACH:
        g_tool = ToolOf(data);
        return 1;
    case PLUGIN_MSG_ACTIVATE:
        SetToolSelectMode(g_tool, 0);
        SetToolPrompts(g_tool, StandardString(38), nullptr);
        return 1;
    case PLUGIN_MSG_CREATE_SHAPE: {
        const MarkShapeData block{};
        ObjectRef mark(CC_CreateObject(kTypeMark, &block, sizeof block));
        AddNewShape(g_tool, nullptr, mark.get(), 1);
        return 1;
    }
    case PLUGIN_MSG_STEP:
        return Step(StepOf(data));
    default:
        return 0;
    }
}
