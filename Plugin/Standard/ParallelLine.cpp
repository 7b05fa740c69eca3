// The parallel line tool: a line parallel to a picked line or polygon edge, optionally at a
// fixed distance from it and with a fixed length.

#include "PendingLine.h"
#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 113;
constexpr int kPanel = 183;
constexpr int kLengthControl = 1004;
constexpr int kLengthCheck = 1003;
constexpr int kSpaceControl = 1024;
constexpr int kSpaceCheck = 1005;
constexpr int kPickTypes[] = {kTypeLine, kTypePolygon};

CPluginTool* g_tool = nullptr;
double g_length = 5.0;
double g_space = 5.0;
int g_lengthCheck = 0;
int g_spaceCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Negative values pass on purpose of the test: only zero is refused. A negative distance puts the
// line on the side away from the cursor, and a negative length runs it the other way from its
// start.
bool NotZero(double v) {
    return !CC_FLOAT_EQ(v, 0);
}

struct Segment {
    CFloatPoint a;
    CFloatPoint b;
};

// The picked line, or the polygon edge nearest to the picked point.
std::optional<Segment> ReferenceSegment() {
    CSelectionEntry pick{};
    if (!GetToolPick(g_tool, 0, &pick))
        return std::nullopt;
    CCadObject* shape = AsObject(pick.location.shape);
    if (GetObjectType(shape) == kTypeLine) {
        LineShapeData line;
        if (!ReadBlock(shape, line))
            return std::nullopt;
        return Segment{line.p0, line.p1};
    }
    std::vector<CFloatPoint> points = PolygonVertices(shape);
    if (points.size() < 2)
        return std::nullopt;
    // Repeating the first point turns the closing edge into an ordinary segment. Four corners
    // become five points, and edge 3 then runs from corner 3 back to corner 0.
    if (IsClosed(shape))
        points.push_back(points.front());
    const int edge = FindNearestSegment(points.data(), int(points.size()), &pick.point);
    if (edge < 0)
        return std::nullopt;
    return Segment{points[size_t(edge)], points[size_t(edge) + 1]};
}

// The start: the cursor, or with the distance fixed the point that far from the reference on
// the cursor's side (on the left of A to B when the cursor lies on the line).
CFloatPoint PlaceStart(const Segment& ref, CFloatPoint s) {
    if (!g_spaceCheck)
        return s;
    CFloatPoint foot;
    if (!CC_PerpPoint(&ref.a, &ref.b, &s, &foot))
        return s;
    CFloatPoint n = s - foot;
    // A cursor on the reference gives a vector of no length, which names no side, so the normal is
    // built from the reference's own direction instead.
    if (!n.Normalize()) {
        n = ref.b - ref.a;
        n.Normalize();
        n.Perpendicular();
    }
    return foot + n * ModelToPaperValue(g_space);
}

// Both stages take only the direction from the reference: first the start is placed, then the end
// slides along the parallel through it. It answers 0 until the mouse is released in step 2.
intptr_t Step(const PluginStepData* step) {
    std::optional<PendingLine> line = ReadPendingLine(g_tool);
    const std::optional<Segment> ref = ReferenceSegment();
    if (!step || !line || !ref)
        return 0;
    LineShapeData& ends = line->ends;
    const CFloatPoint direction = ref->b - ref->a;
    // Until the start is fixed both ends coincide, and the guide shows the direction the line will
    // take.
    if (step->stepCount < 2) {
        const CFloatPoint start = PlaceStart(*ref, step->point);
        ends = {start, start};
        const CFloatPoint guide[2] = {start, start + direction};
        if (IsFinitePoint(start))
            SetToolGuide(g_tool, guide, 1);
    } else {
        // Projecting onto the parallel through the start keeps the line parallel wherever the
        // cursor goes. If the projection fails, the end from the previous step stays.
        const CFloatPoint along = ends.p0 + direction;
        CFloatPoint foot;
        if (CC_PerpPoint(&ends.p0, &along, &step->point, &foot))
            ends.p1 = foot;
        SetToolGuide(g_tool, nullptr, 0);
        // The direction is normalised only when the length is fixed. If the end lies on the start
        // there is no direction to extend, and the end is left where it is.
        CFloatPoint run = ends.p1 - ends.p0;
        if (g_lengthCheck && run.Normalize())
            ends.p1 = ends.p0 + run * ModelToPaperValue(g_length);
    }
    WritePendingLine(*line);
    if (step->phase != kStepRelease || step->stepCount != 2)
        return 0;
    // Comes only at the very end, because ReferenceSegment needs pick 0 during every step; mode 1
    // then returns the tool to picking.
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

// Step 1 with the distance fixed: the reference's direction through the middle of the new
// line; step 2: the new line doubled about its middle.
intptr_t SnapShape(int stepCount) {
    if (stepCount == 2)
        return DoubledPendingLine(g_tool);
    const std::optional<PendingLine> line = ReadPendingLine(g_tool);
    const std::optional<Segment> ref = ReferenceSegment();
    if (stepCount != 1 || !g_spaceCheck || !line || !ref)
        return 0;
    const CFloatPoint middle = (line->ends.p0 + line->ends.p1) * 0.5;
    const CFloatPoint half = ref->b - ref->a;
    return reinterpret_cast<intptr_t>(NewLine(middle - half, middle + half));
}

constexpr IntControl kIntControls[] = {{kLengthCheck, &g_lengthCheck},
                                       {kSpaceCheck, &g_spaceCheck}};
constexpr ValueControl kValueControls[] = {{kLengthControl, &g_length, nullptr, NotZero},
                                           {kSpaceControl, &g_space, nullptr, NotZero}};

} // namespace

intptr_t ParallelLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        // Every record counts, not only the first.
        {PLUGIN_MSG_IS_VALID_VALUE,
         [](int, void* data, intptr_t) -> intptr_t {
             const PluginValueData* values = ValuesOf(data);
             return values && (values->controlId == kLengthControl ||
                               values->controlId == kSpaceControl)
                        ? AllValuesValid(values, NotZero)
                        : 0;
         }},
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 0); }},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t { return AddPickedPointLine(g_tool); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_GET_SNAP_SHAPE,
         [](int, void* data, intptr_t) { return SnapShape(ControlIdOf(data)); }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolValueOption(g_tool, "LENGTH", kLengthControl, kLengthCheck, 0, 1, 1);
                AddToolValueOption(g_tool, "SPACE", kSpaceControl, kSpaceCheck, 0, 1, 1);
            },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 27, .pickPrompt = 26},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
