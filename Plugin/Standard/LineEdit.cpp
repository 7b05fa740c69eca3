// Two line tools without options: extending (or trimming) a line to a target line, and
// cutting a line where another crosses it.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"

namespace {

constexpr int kExtensionImage = 104;
constexpr int kCutImage = 105;
constexpr int kPickTypes[] = {kTypeLine};
constexpr int kCrossInsideFirst = 0x1;

CPluginTool* g_extensionTool = nullptr;
CPluginTool* g_cutTool = nullptr;

bool ReadPicks(CPluginTool* tool, CSelectionEntry (&picks)[2], LineShapeData (&lines)[2]) {
    for (int j = 0; j < 2; ++j)
        if (!GetToolPick(tool, j, &picks[j]) ||
            !ReadBlock(AsObject(picks[j].location.shape), lines[j]))
            return false;
    return true;
}

// A copy of the picked line with new ends, at the pick's place.
void AddChangedCopy(CPluginTool* tool, const CSelectionEntry& pick, const LineShapeData& ends) {
    ObjectRef copy(CloneObject(AsObject(pick.location.shape)));
    if (copy && WriteBlock(copy.get(), ends))
        AddNewShape(tool, &pick.location, copy.get(), 0);
}

// Pick 0 is the target, pick 1 the line to change; the target stays picked for the next.
void Extend() {
    if (GetToolPickCount(g_extensionTool) != 2)
        return;
    CSelectionEntry picks[2]{};
    LineShapeData lines[2];
    CFloatPoint crossing;
    if (!ReadPicks(g_extensionTool, picks, lines) ||
        !CC_CrossLinePoint(&lines[0].p0, &lines[0].p1, &lines[1].p0, &lines[1].p1, &crossing)) {
        RemoveToolPick(g_extensionTool, 1);
        return;
    }
    LineShapeData changed = lines[1];
    const CFloatPoint r = picks[1].point;
    if (DotProduct(r - crossing, r - changed.p0) > 0)
        changed.p0 = crossing;
    else
        changed.p1 = crossing;
    AddChangedCopy(g_extensionTool, picks[1], changed);
    AddToolDelete(g_extensionTool, &picks[1].location);
    RemoveToolPick(g_extensionTool, 1);
    CommitTool(g_extensionTool);
}

// Pick 0 is the line to cut, pick 1 the line that cuts it.
void Cut() {
    if (GetToolPickCount(g_cutTool) != 2)
        return;
    CSelectionEntry picks[2]{};
    LineShapeData lines[2];
    CFloatPoint crossing;
    if (!ReadPicks(g_cutTool, picks, lines) ||
        !(CC_CrossLinePoint(&lines[0].p0, &lines[0].p1, &lines[1].p0, &lines[1].p1, &crossing) &
          kCrossInsideFirst)) {
        ClearToolPicks(g_cutTool, 0);
        return;
    }
    AddChangedCopy(g_cutTool, picks[0], {crossing, lines[0].p1});
    AddChangedCopy(g_cutTool, picks[0], {lines[0].p0, crossing});
    AddToolDelete(g_cutTool, &picks[0].location);
    CommitTool(g_cutTool);
}

} // namespace

intptr_t LineExtensionCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<Extend>},
    };
    static const StandardTool tool{
        .frame = {kExtensionImage, nullptr, {}, {}},
        .tool = g_extensionTool,
        .activation = {.pickTypes = kPickTypes, .pickPrompt = 7, .toolFlags = 0},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}

intptr_t LineLineCutCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<Cut>},
    };
    static const StandardTool tool{
        .frame = {kCutImage, nullptr, {}, {}},
        .tool = g_cutTool,
        .activation = {.pickTypes = kPickTypes, .pickPrompt = 9},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
