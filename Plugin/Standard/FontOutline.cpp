// The hollow-letter tool: the text of the option bar as outline polygons at the mouse point,
// in the current font, drawn with the current attributes.

#include "GlyphOutline.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kImage = 173;
constexpr int kPanel = 275;
constexpr int kTextControl = 1036;
constexpr double kCellHeight = 100;

// Step and AnswerString work on the state kept here between calls: AnswerString replaces g_text
// and the next Step draws whatever it then holds.
CPluginTool* g_tool = nullptr;
std::string g_text = "TEXT";

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// A failed query and an attribute of another type both read as 0, so CurrentFont takes bold and
// italic as off in those cases.
int IntAttribute(int index) {
    PropValue value;
    return ToolInfo(g_tool, TOOLI_GET_ATTRIBUTE, &value, index) && value.kind == PROP_TYPE_INT
               ? value.GetInt()
               : 0;
}

OutlineFont CurrentFont() {
    OutlineFont font;
    PropValue name;
    if (ToolInfo(g_tool, TOOLI_GET_ATTRIBUTE, &name, PROP_FONT_NAME) &&
        name.kind == PROP_TYPE_STRING && name.GetString()) {
        // As a font description holds it: at most 31 bytes.
        font.face = std::string(name.GetString()).substr(0, 31);
    }
    font.bold = IntAttribute(PROP_BOLD) != 0;
    font.italic = IntAttribute(PROP_ITALIC) != 0;
    return font;
}

// Paper millimetres per font unit: the current font height over the 100-unit cell.
double CurrentScale() {
    PropValue height;
    if (!ToolInfo(g_tool, TOOLI_GET_ATTRIBUTE, &height, PROP_FONT_HEIGHT) ||
        height.kind != PROP_TYPE_DOUBLE)
        return 0;
    // The height is converted as the gap between two values, h and 0, so an offset added to both
    // would cancel. A gap of 5 mm after conversion gives 5 / 100 = 0.05 mm per font unit. The 0
    // returned above for an unreadable height makes Step draw nothing.
    const double h = height.GetDouble();
    double values[4] = {0, h, h, 0};
    FixedToPaper(values);
    return (values[1] - values[3]) / kCellHeight;
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    // Each step rebuilds the whole text, so the polygons of the step before must go first or they
    // would pile up along the mouse path. They go even when the new outline then fails, which
    // leaves nothing pending.
    RemoveAllPending(g_tool);
    std::vector<Contour> contours;
    const double scale = CurrentScale();
    // The scale is tested before the text is outlined: zero, negative, infinite and NaN values all
    // stop here, and TextToPolygons is not called.
    if (std::isfinite(scale) && scale > 0 &&
        TextToPolygons(g_text, CurrentFont(), step->point, scale, contours)) {
        for (const Contour& contour : contours) {
            ObjectRef polygon(NewPolygon(contour, 1));
            if (polygon)
                AddNewShape(g_tool, nullptr, polygon.get(), 1);
        }
    }
    // A single click completes the tool: 1 is returned only for a release at step count 0, and
    // other phases just refresh the preview.
    return step->phase == kStepRelease && step->stepCount == 0 ? 1 : 0;
}

intptr_t AnswerString(int message, PluginStringData* record) {
    if (!record || record->controlId != kTextControl)
        return 0;
    switch (message) {
    case PLUGIN_MSG_IS_VALID_STRING:
        // An empty text is refused here, as is a missing buffer.
        return record->text && record->text[0] != '\0' ? 1 : 0;
    case PLUGIN_MSG_GET_STRING:
        if (record->text && record->length > 0) {
            // One byte of the buffer is kept for the terminator. With length 4 and the text
            // "TEXT", room is 3, so "TEX" and the closing zero are written.
            const size_t room = static_cast<size_t>(record->length) - 1;
            const size_t count = std::min(room, g_text.size());
            std::memcpy(record->text, g_text.data(), count);
            record->text[count] = '\0';
        }
        // The full byte length is returned even when the copy was cut short or there was no buffer
        // to fill, so the caller can tell how much text there is.
        return static_cast<intptr_t>(g_text.size());
    // Of the three messages routed here, only PLUGIN_MSG_SET_STRING is left for this branch.
    default:
        if (!record->text)
            return 0;
        g_text = record->text;
        return 1;
    }
}

} // namespace

intptr_t FontOutlineCallback(int message, void* data, intptr_t param) {
    static constexpr PluginCallback kText = [](int message, void* data, intptr_t) {
        return AnswerString(message, static_cast<PluginStringData*>(data));
    };
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_IS_VALID_STRING, kText},
        {PLUGIN_MSG_GET_STRING, kText},
        {PLUGIN_MSG_SET_STRING, kText},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), {}, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolStringOption(g_tool, "TEXT", kTextControl, 0, 1); },
        .activation = {.selectMode = 0},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
