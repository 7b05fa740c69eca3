#pragma once
// The corner between the two lines a corner tool (chamfer, fillet) has picked: where the lines
// cross, and on each line the end on the picked side of the crossing.

#include "StandardApi.h"

struct LineCorner {
    LineShapeData lines[2]; // as picked
    CFloatPoint crossing;   // of the two infinite lines
    CFloatPoint kept[2];    // each line's end on the picked side of the crossing
    CFloatPoint unit[2];    // from the crossing towards that end, of length 1
};

// The corner of the tool's first two picks; false when a pick is not a readable line, the
// lines are parallel or a picked side ends at the crossing.
bool ReadLineCorner(CPluginTool* tool, LineCorner& corner);
