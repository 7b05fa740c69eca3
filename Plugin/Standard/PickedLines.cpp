/*
 * Turns a tool's picks into plain records, marking those that are readable lines with finite ends
 * and adding colour and style only to them.
 */
#include "PickedLines.h"

#include "StandardFrame.h"

#include <algorithm>

namespace {

int32_t IntProperty(CCadObject* shape, int index) {
    PropValue value;
    if (!CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, index))
        return 0;
    return value.GetInt();
}

} // namespace

std::vector<PickedLine> ReadPickedLines(CPluginTool* tool) {
    const int count = GetToolPickCount(tool);
    std::vector<PickedLine> lines;
    lines.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        PickedLine line;
        if (GetToolPick(tool, i, &line.pick)) {
            CCadObject* shape = AsObject(line.pick.location.shape);
            line.isLine = GetObjectType(shape) == kTypeLine && ReadBlock(shape, line.ends) &&
                          IsFinitePoint(line.ends.p0) && IsFinitePoint(line.ends.p1);
            if (line.isLine) {
                line.color = IntProperty(shape, PROP_LINE_COLOR);
                line.style = IntProperty(shape, PROP_LINE_STYLE);
            }
        }
        // Added even when the pick can't be read or isn't a line, so entry i still belongs to pick
        // i and callers must check isLine.
        lines.push_back(line);
    }
    return lines;
}
