/*
 * Keeps the table of built-in tools and answers questions about tools and their menu groups from
 * it. A command id leads to a row, the row's group leads to a caption through a second array
 * indexed by group number, and the row's factory makes the tool object. The group functions share
 * one range check, so a group outside the menus gets the same treatment in each. All data is
 * constant, so the spans and pointers handed out stay valid while the program runs.
 */
#include "tools/ToolTable.h"

#include "tools/AngleTool.h"
#include "tools/ArcTool.h"
#include "tools/BalloonTool.h"
#include "tools/CadTool.h"
#include "tools/CircleTool.h"
#include "tools/CopyLineTool.h"
#include "tools/CornerTool.h"
#include "tools/EllipseTool.h"
#include "tools/HatchingTool.h"
#include "tools/LabelTool.h"
#include "tools/LineTool.h"
#include "tools/MeasureTool.h"
#include "tools/MultiTextTool.h"
#include "tools/OriginTool.h"
#include "tools/PolygonTool.h"
#include "tools/PrintAreaTool.h"
#include "tools/RadiusTool.h"
#include "tools/RectTool.h"
#include "tools/SelectDialogBar.h"
#include "tools/SelectTool.h"
#include "tools/SizeTool.h"
#include "tools/SplineTool.h"
#include "tools/TextTool.h"
#include "tools/ZoomTool.h"

#include <algorithm>
#include <array>

namespace {

// Gives each tool class a plain function whose address fits the create field of a row. The class
// must derive from CCadTool and be constructible without arguments; the caller owns the new
// object, and each call makes another one.
template <typename Tool>
std::unique_ptr<CCadTool> Make() {
    return std::make_unique<Tool>();
}

// A short name to keep the rows narrow. Rows with it belong to no group menu.
constexpr int kNone = kNoToolGroup;

// Registration order: the first row is the tool that is current at start.
constexpr auto kBuiltinTools = std::to_array<BuiltinToolInfo>({
    // command, name, group, option bar, bitmap, draw prompts, select prompts, factory
    {ID_TOOL_LINE, "LineTool", 0, 103, 151, 155, 0, &Make<CLineTool>},
    {ID_TOOL_CIRCLE, "CircleTool", 1, 104, 154, 187, 0, &Make<CCircleTool>},
    {ID_TOOL_3P_CIRCLE, "3PCircleTool", 1, 104, 155, 156, 0, &Make<C3PCircleTool>},
    {ID_TOOL_ELLIPSE, "EllipseTool", 1, 182, 163, 163, 0, &Make<CEllipseTool>},
    {ID_TOOL_2P_ELLIPSE, "2PEllipseTool", 1, 0, 164, 0, 0, &Make<C2PEllipseTool>},
    {ID_TOOL_ANGLE_ELLIPSE, "AngleEllipseTool", 1, 183, 165, 165, 0, &Make<CAngleEllipseTool>},
    {ID_TOOL_SELECT, "SelectTool", kNone, IDD_SELECT_BAR, 152, 0, 0, &Make<CSelectTool>},
    {ID_TOOL_TEXT, "TextTool", 4, 0, 173, 0, 0, &Make<CTextTool>},
    {ID_TOOL_CIRCLE_ARC, "CircleArcTool", 2, 180, 180, 164, 0, &Make<CCircleArcTool>},
    {ID_TOOL_POLYGON, "PolygonTool", 0, 193, 184, 208, 0, &Make<CPolygonTool>},
    {ID_TOOL_RECT, "RectTool", 3, 188, 186, 214, 0, &Make<CRectTool>},
    {ID_TOOL_SIZE, "SizeTool", 5, 200, 202, 229, 0, &Make<CSizeTool>},
    {ID_TOOL_SIZE_X, "SizeXTool", 5, 200, 197, 229, 0, &Make<CSizeXTool>},
    {ID_TOOL_SIZE_Y, "SizeYTool", 5, 200, 201, 229, 0, &Make<CSizeYTool>},
    {ID_TOOL_RADIUS, "RadiusTool", 5, 255, 200, 231, 230, &Make<CRadiusTool>},
    {ID_TOOL_DIAMETER, "DiameterTool", 5, 256, 206, 231, 230, &Make<CDiamterTool>},
    {ID_TOOL_ANGLE, "AngleTool", 5, 213, 203, 189, 0, &Make<CAngleTool>},
    {ID_TOOL_LABEL, "LabelTool", 5, 257, 198, 209, 0, &Make<CLabelTool>},
    {ID_TOOL_BALLOON, "BalloonTool", 5, 203, 204, 0, 0, &Make<CBalloonTool>},
    {ID_TOOL_SPLINE, "SplineTool", 0, 202, 205, 228, 0, &Make<CSplineTool>},
    {ID_TOOL_PRINT_AREA, "PrintAreaTool", kNone, 208, 207, 0, 0, &Make<CPrintAreaTool>},
    {ID_TOOL_ZOOM, "ZoomTool", kNone, 0, 208, 0, 0, &Make<CZoomTool>},
    {ID_TOOL_MULTI_TEXT, "MultiTextTool", 4, 0, 209, 0, 0, &Make<CMultiTextTool>},
    {ID_TOOL_HATCHING, "HatchingTool", 9, IDD_HATCHING_BAR, 210, 0, 191, &Make<CHatchingTool>},
    {ID_TOOL_CORNER, "CornerTool", 6, 0, 178, 0, 188, &Make<CCornerTool>},
    {ID_TOOL_3P_ARC, "3PArcTool", 2, 214, 211, 190, 0, &Make<C3PArcTool>},
    {ID_TOOL_ORIGIN, "OriginTool", kNone, 0, 4109, 0, 0, &Make<COriginTool>},
    {ID_TOOL_MEASURE, "MeasureLengthTool", 8, 266, 4110, 215, 0, &Make<CMeasureLengthTool>},
    {ID_TOOL_COPY_LINE, "CopyLineTool", 7, 267, 4112, 233, 232, &Make<CCopyLineTool>},
});

// The caption string of each group menu, by group.
constexpr std::array<int, kToolGroupCount> kGroupCaptionIds = {180, 181, 227, 182, 183,
                                                               184, 185, 234, 226, 186};

} // namespace

// The span shows the rows in the order they are written, which is the registration order, so
// moving a row changes more than the look of the table.
std::span<const BuiltinToolInfo> BuiltinTools() {
    return kBuiltinTools;
}

// Compares command ids row by row and stops at the first match, so a second row with the same id
// would never be found here. The result points into the constant table: callers must check it for
// null but not free it.
const BuiltinToolInfo* FindBuiltinTool(int commandId) {
    const auto found = std::find_if(
        kBuiltinTools.begin(), kBuiltinTools.end(),
        [commandId](const BuiltinToolInfo& info) { return info.commandId == commandId; });
    return found != kBuiltinTools.end() ? &*found : nullptr;
}

// The upper bound is exclusive: with kToolGroupCount at 10, group 9 passes and 10 does not.
bool IsToolMenuGroup(int group) {
    return group >= 0 && group < kToolGroupCount;
}

// The check must come before the index, because a negative group cast to size_t would become a
// huge number and read outside the array. Group 7, the one of the copy-line tool, gives string
// 234; kNoToolGroup gives 0.
int ToolGroupCaptionId(int group) {
    return IsToolMenuGroup(group) ? kGroupCaptionIds[size_t(group)] : 0;
}

// A menu kind is used unchanged as the group number, so kind 9 gives group 9, while 10 and -1 both
// give kNoToolGroup.
int ToolGroupOfEntryKind(int kind) {
    return IsToolMenuGroup(kind) ? kind : kNoToolGroup;
}
