/*
 * Reads the first two picks as lines, crosses them, and then decides for each line which end to
 * keep by comparing, from the pick point, the directions to the crossing and to the line's start.
 */
#include "LineCorner.h"

bool ReadLineCorner(CPluginTool* tool, LineCorner& corner) {
    CSelectionEntry picks[2]{};
    LineShapeData* lines = corner.lines;
    for (int j = 0; j < 2; ++j)
        if (!GetToolPick(tool, j, &picks[j]) ||
            !ReadBlock(AsObject(picks[j].location.shape), lines[j]))
            return false;
    if (!CC_CrossLinePoint(&lines[0].p0, &lines[0].p1, &lines[1].p0, &lines[1].p1,
                           &corner.crossing))
        return false;
    for (int j = 0; j < 2; ++j) {
        // The end is kept when the start lies on the crossing's side of the pick, or at it.
        const CFloatPoint k = picks[j].point;
        const CFloatPoint start = lines[j].p0;
        // With the crossing at 0, the pick at 4 and the line from 1 to 10, the product is (-4) *
        // (-3) = 12, so the end at 10 is kept.
        const bool keepEnd =
            DotProduct(corner.crossing - k, start - k) > 0 || CC_FLOAT_EQ((start - k).Length(), 0);
        corner.kept[j] = keepEnd ? lines[j].p1 : start;
        corner.unit[j] = corner.kept[j] - corner.crossing;
        if (!corner.unit[j].Normalize())
            return false;
    }
    return true;
}
