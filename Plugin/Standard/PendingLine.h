#pragma once
// What the tools that draw one new line from a picked shape share.

#include "StandardApi.h"

#include <optional>

// A new line whose both ends are pick 0's picked point, added with the current attributes; 1.
int AddPickedPointLine(CPluginTool* tool);

// The line in pending entry 0 and its ends; nullopt when there is none.
struct PendingLine {
    CCadObject* object = nullptr;
    LineShapeData ends;
};
std::optional<PendingLine> ReadPendingLine(CPluginTool* tool);
// Writes the ends when every coordinate is finite: a step never puts a non-finite point into
// the shape.
void WritePendingLine(const PendingLine& line);

// The pending line doubled about its middle, for snapping; null without a pending line.
intptr_t DoubledPendingLine(CPluginTool* tool);
