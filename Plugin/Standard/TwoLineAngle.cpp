// The two-line angle dimension tool: an angle dimension between two picked lines, on the side
// of the crossing where the mouse is, its text centred or placed along the arc.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"
#include "TextPosition.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int kImage = 177;
constexpr int kPanel = 281;
constexpr int kCentredCheck = 1044;
constexpr int kPickTypes[] = {kTypeLine};
constexpr double kFullTurn = 360;

CPluginTool* g_tool = nullptr;
int g_textCentred = 1;
LineShapeData g_lines[2];
CFloatPoint g_crossing;
double g_angles[2]; // radians, a0 <= a1

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The picked lines, their crossing and ray angles, ordered; false for parallel lines or a
// line of no length.
bool ReadGeometry() {
    CSelectionEntry picks[2]{};
    for (int j = 0; j < 2; ++j)
        if (!GetToolPick(g_tool, j, &picks[j]) ||
            !ReadBlock(AsObject(picks[j].location.shape), g_lines[j]))
            return false;
    if (!GetCrossingRayAngles(&g_lines[0].p0, &g_lines[1].p0, &picks[0].point, &picks[1].point,
                              &g_crossing, g_angles))
        return false;
    if (g_angles[0] > g_angles[1]) {
        std::swap(g_angles[0], g_angles[1]);
        std::swap(g_lines[0], g_lines[1]);
    }
    return true;
}

void OnSelect() {
    if (GetToolPickCount(g_tool) != 2)
        return;
    if (!ReadGeometry()) {
        ClearToolPicks(g_tool, 0);
        return;
    }
    SetToolSelectMode(g_tool, 0);
}

void CreateDimension() {
    CSelectionEntry second{};
    if (!ReadGeometry() || !GetToolPick(g_tool, 1, &second))
        return;
    AngleShapeData block{};
    block.p0 = g_crossing;
    block.radius = (g_crossing - second.point).Length();
    block.start = CC_RadToDeg(g_angles[0]);
    block.end = CC_RadToDeg(g_angles[1]);
    block.textPos = 0.5;
    ObjectRef dimension(CC_CreateObject(kTypeAngle, &block, sizeof block));
    AddNewShape(g_tool, nullptr, dimension.get(), 1);
}

// The signed gap from the arc to the line along the ray: positive when the line ends short
// of the arc, negative when it lies wholly beyond, 0 when it crosses.
double Gap(const LineShapeData& line, double angle, double radius) {
    const CFloatPoint ray(std::cos(angle), std::sin(angle));
    double c = DotProduct(line.p0 - g_crossing, ray);
    double d = DotProduct(line.p1 - g_crossing, ray);
    if (c > d)
        std::swap(c, d);
    if (c > radius)
        return radius - c;
    if (d < radius)
        return radius - d;
    return 0;
}

intptr_t Step(const PluginStepData* step) {
    CCadObject* dimension = nullptr;
    AngleShapeData block;
    if (!step || !GetToolPending(g_tool, 0, &dimension, nullptr) || !ReadBlock(dimension, block))
        return 0;
    const double mouse = (step->point - g_crossing).GetAngle();
    const bool inside = mouse >= g_angles[0] && mouse <= g_angles[1];
    const double startAngle = inside ? g_angles[0] : g_angles[1];
    const double endAngle = inside ? g_angles[1] : g_angles[0];
    const LineShapeData& startLine = inside ? g_lines[0] : g_lines[1];
    const LineShapeData& endLine = inside ? g_lines[1] : g_lines[0];
    if (step->stepCount < 2) {
        block.radius = (step->point - g_crossing).Length();
        block.start = CC_RadToDeg(startAngle);
        block.end = CC_RadToDeg(endAngle);
        block.leg0 = Gap(startLine, startAngle, block.radius);
        block.leg1 = Gap(endLine, endAngle, block.radius);
    } else if (!g_textCentred) {
        block.textPos = TextPositionOnArc(block.start, block.end, CC_RadToDeg(mouse));
    }
    if (std::isfinite(block.radius) && std::isfinite(block.textPos))
        WriteBlock(dimension, block);
    const int lastStep = g_textCentred ? 1 : 2;
    if (step->phase != kStepRelease || step->stepCount != lastStep)
        return 0;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kCentredCheck, &g_textCentred}};

} // namespace

double TextPositionOnArc(double start, double end, double mouse) {
    // Normalised, the ends lie within a turn of each other and the mouse angle is taken in
    // the turn that starts at the start, however far off any of them was.
    start = CC_NormalizeAngle(start);
    end = CC_NormalizeAngle(end);
    const double sweepEnd = end < start ? end + kFullTurn : end;
    if (CC_FLOAT_EQ(sweepEnd, start))
        return 0.5;
    mouse = start + CC_NormalizeAngle(mouse - start);
    const double f = (mouse - start) / (sweepEnd - start);
    if (f > 1) {
        const double g = (mouse - kFullTurn - start) / (sweepEnd - start);
        if (std::abs(g) < f - 1)
            return g;
    }
    return f;
}

intptr_t TwoLineAngleCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<OnSelect>},
        {PLUGIN_MSG_CREATE_SHAPE, RunAndAnswerOne<CreateDimension>},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolCheckOption(g_tool, "TEXTPOS", kCentredCheck); },
        .activation = {.selectFlags = 1,
                       .pickTypes = kPickTypes,
                       .drawPrompt = 76,
                       .pickPrompt = 75},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
