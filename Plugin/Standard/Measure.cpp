// The two measuring tools: the length or area of a picked shape, and the angle between two
// picked lines, shown in a read-only field of the option bar. They change nothing.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

namespace {

constexpr int kMeasureImage = 119;
constexpr int kMeasurePanel = 118;
constexpr int kAngleImage = 175;
constexpr int kAnglePanel = 279;
constexpr int kResultControl = 1011;
constexpr int kKindControl = 1012; // 0 length, 1 area
constexpr int kUnitControl = 1010; // 0 millimetres, 1 metres
constexpr int kMeasureSelectFlags = 25;
constexpr int kLineTypes[] = {kTypeLine};
constexpr double kMillimetresPerMetre = 1000;

// Both tools keep their state at file scope because the callback is entered anew for every
// message; the option bar writes the kind and unit through the table of integer controls below.
CPluginTool* g_measureTool = nullptr;
int g_kind = 0;
int g_unit = 0;
CPluginTool* g_angleTool = nullptr;
// Kept from the selection until the field asks for its value, because the picks themselves are
// cleared as soon as they have been measured. It is 0 while no angle could be read.
double g_lastAngle = 0; // degrees

COptionDialog& MeasurePanel() {
    static COptionDialog panel(kMeasurePanel);
    return panel;
}
COptionDialog& AnglePanel() {
    static COptionDialog panel(kAnglePanel);
    return panel;
}

// The picked shape's length or area in drawing units of the current sheet.
double MeasuredValue() {
    double length = 0;
    double area = 0;
    CSelectionEntry pick{};
    if (GetToolPickCount(g_measureTool) >= 1 && GetToolPick(g_measureTool, 0, &pick)) {
        CCadObject* shape = AsObject(pick.location.shape);
        CC_ObjectParametersInfo(shape, OBJPI_MEASURE, &length, kMeasureLength);
        CC_ObjectParametersInfo(shape, OBJPI_MEASURE, &area, kMeasureArea);
    }
    if (g_kind == 0) {
        PaperToModel(&length);
        return g_unit ? length / kMillimetresPerMetre : length;
    }
    // Converting 1 yields the linear scale, and an area grows with its square. If 1 becomes 50, an
    // area of 4 becomes 50 * 50 * 4 = 10000, or 10000 / 1000000 = 0.01 in metres.
    double factor = 1;
    PaperToModel(&factor);
    const double model = factor * factor * area;
    return g_unit ? model / (kMillimetresPerMetre * kMillimetresPerMetre) : model;
}

// Acts on exactly two picks. Any other count only resets the result, so the first pick of a new
// pair also wipes the previous angle from the field.
void MeasureAngle() {
    g_lastAngle = 0;
    if (GetToolPickCount(g_angleTool) == 2) {
        CSelectionEntry picks[2]{};
        LineShapeData lines[2];
        bool read = true;
        // The running flag is the last operand, so both picks are tried and a good second one
        // can't hide a failed first one.
        for (int j = 0; j < 2; ++j)
            read = GetToolPick(g_angleTool, j, &picks[j]) &&
                   ReadBlock(AsObject(picks[j].location.shape), lines[j]) && read;
        // The points and line ends are already copied into locals. Clearing before the result is
        // known also drops a pair that can't be measured, and the next pick starts a new pair.
        ClearToolPicks(g_angleTool, 0);
        CFloatPoint crossing;
        double angle = 0;
        // An angle above 180 is replaced by the rest of the full turn, so 250 is shown as 360 -
        // 250 = 110. If no crossing angle is found, the 0 set at the start stands.
        if (read && GetCrossingAngle(&lines[0].p0, &lines[1].p0, &picks[0].point, &picks[1].point,
                                     &crossing, &angle))
            g_lastAngle = angle > 180 ? 360 - angle : angle;
    }
    RefreshToolOptions(g_angleTool, kResultControl);
}

constexpr IntControl kMeasureInts[] = {{kUnitControl, &g_unit}, {kKindControl, &g_kind}};

} // namespace

intptr_t MeasureCallback(int message, void* data, intptr_t param) {
    // A new kind or unit changes the displayed number without any new pick, so the result field is
    // refreshed once the table has answered the change.
    static constexpr PluginCallback kInts = [](int message, void* data, intptr_t param) {
        const intptr_t answer = AnswerIntControls(kMeasureInts, message, data, param);
        if (answer && message == PLUGIN_MSG_SET_INT)
            RefreshToolOptions(g_measureTool, kResultControl);
        return answer;
    };
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_SET_INT, kInts},
        {PLUGIN_MSG_GET_INT, kInts},
        {PLUGIN_MSG_ON_SELECT,
         [](int, void*, intptr_t) -> intptr_t {
             RefreshToolOptions(g_measureTool, kResultControl);
             return 1;
         }},
        {PLUGIN_MSG_GET_VALUE,
         [](int, void* data, intptr_t) -> intptr_t {
             PluginValueData* values = ValuesOf(data);
             if (!values || values->controlId != kResultControl)
                 return 0;
             return ReportValue(values, MeasuredValue());
         }},
    };
    static const StandardTool tool{
        .frame = {kMeasureImage, &MeasurePanel(), {}, {}},
        .tool = g_measureTool,
        .onAttach =
            [] {
                AddToolRadioOption(g_measureTool, "LENGTH", kKindControl);
                AddToolRadioOption(g_measureTool, "UNIT", kUnitControl);
                AddToolValueOption(g_measureTool, "MEASURE", kResultControl, 0, 0, 1, 0);
            },
        .activation = {.selectFlags = kMeasureSelectFlags, .pickPrompt = 41},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}

intptr_t MeasureAngleCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<MeasureAngle>},
        {PLUGIN_MSG_GET_VALUE,
         [](int, void* data, intptr_t) -> intptr_t {
             PluginValueData* values = ValuesOf(data);
             if (!values || values->controlId != kResultControl)
                 return 0;
             // Reports the stored angle instead of measuring here, since the picks are gone by the
             // time the field asks.
             return ReportValue(values, g_lastAngle);
         }},
    };
    static const StandardTool tool{
        .frame = {kAngleImage, &AnglePanel(), {}, {}},
        .tool = g_angleTool,
        .onAttach = [] { AddToolValueOption(g_angleTool, "MEASURE", kResultControl, 0, 0, 1, 0); },
        .activation = {.selectFlags = 1, .pickTypes = kLineTypes, .pickPrompt = 70},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
