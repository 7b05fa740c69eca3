#pragma once
// The picks of the line tools that work on many lines at once, read once each: where the line
// lies, its ends, its colour and style, so that no pair of lines asks the host again.

#include "StandardApi.h"

#include <vector>

struct PickedLine {
    CSelectionEntry pick{};
    LineShapeData ends;
    int32_t color = 0;
    int32_t style = 0;
    bool isLine = false; // false: the pick is not a line, or its block could not be read
};

// Every pick of the tool in pick order.
std::vector<PickedLine> ReadPickedLines(CPluginTool* tool);

// Whether both picks lie on the same page, sheet and layer.
inline bool OnSameLayer(const PickedLine& a, const PickedLine& b) {
    const CShapeLocation& p = a.pick.location;
    const CShapeLocation& q = b.pick.location;
    return p.page == q.page && p.sheet == q.sheet && p.layer == q.layer;
}
