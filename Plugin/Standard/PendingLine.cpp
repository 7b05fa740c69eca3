/*
 * Gives the line-drawing tools one cycle: add a line of no length at the pick, read its ends at
 * each step, then write the changed ends back to the same object.
 */
#include "PendingLine.h"

#include "StandardFrame.h"
#include "StandardShapes.h"

int AddPickedPointLine(CPluginTool* tool) {
    CSelectionEntry pick{};
    GetToolPick(tool, 0, &pick);
    ObjectRef line(NewLine(pick.point, pick.point));
    if (line)
        AddNewShape(tool, nullptr, line.get(), 1);
    return 1;
}

std::optional<PendingLine> ReadPendingLine(CPluginTool* tool) {
    PendingLine line;
    if (!GetToolPending(tool, 0, &line.object, nullptr) || !ReadBlock(line.object, line.ends))
        return std::nullopt;
    return line;
}

void WritePendingLine(const PendingLine& line) {
    if (IsFinitePoint(line.ends.p0) && IsFinitePoint(line.ends.p1))
        WriteBlock(line.object, line.ends);
}

intptr_t DoubledPendingLine(CPluginTool* tool) {
    const std::optional<PendingLine> line = ReadPendingLine(tool);
    if (!line)
        return 0;
    // Here half is the pending line's full length: ends at 0 and 10 give -5 and 15, twice as long
    // about 5.
    const CFloatPoint middle = (line->ends.p0 + line->ends.p1) * 0.5;
    const CFloatPoint half = line->ends.p1 - line->ends.p0;
    return reinterpret_cast<intptr_t>(NewLine(middle - half, middle + half));
}
