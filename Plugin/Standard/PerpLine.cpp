// The perpendicular line tool: a line at right angles to a picked line, circle, ellipse, arc,
// polygon or spline, from its foot on the shape, optionally with a fixed length.

#include "EllipseFoot.h"
#include "PendingLine.h"
#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kImage = 128;
constexpr int kPanel = 274;
constexpr int kLengthControl = 1004;
constexpr int kLengthCheck = 1003;
constexpr int kPickTypes[] = {kTypeLine, kTypeArc, kTypeCircle, kTypePolygon, kTypeSpline};

CPluginTool* g_tool = nullptr;
double g_length = 5.0;
int g_lengthCheck = 0;
// The polygon edge whose foot the start took, kept for the end.
std::optional<std::pair<CFloatPoint, CFloatPoint>> g_edge;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

bool NotZero(double v) {
    return !CC_FLOAT_EQ(v, 0);
}

// The quarter turn of the unit direction; nullopt for a direction of no length.
std::optional<CFloatPoint> UnitNormal(CFloatPoint direction) {
    if (!direction.Normalize())
        return std::nullopt;
    direction.Perpendicular();
    return direction;
}

// The free end along the normal n from the foot: LENGTH towards the cursor's side, or the
// cursor's projection onto the normal.
CFloatPoint FreeEnd(CFloatPoint foot, CFloatPoint n, CFloatPoint cursor) {
    if (g_lengthCheck) {
        if (DotProduct(n, cursor - foot) < 0)
            n = n * -1;
        return foot + n * ModelToPaperValue(g_length);
    }
    return foot + n * DotProduct(cursor - foot, n);
}

void StepOnLine(CCadObject* shape, const PluginStepData& step, LineShapeData& ends) {
    LineShapeData ref;
    if (!ReadBlock(shape, ref))
        return;
    if (step.stepCount < 2) {
        CFloatPoint foot;
        if (CC_PerpPoint(&ref.p0, &ref.p1, &step.point, &foot))
            ends = {step.point, foot};
        return;
    }
    if (const std::optional<CFloatPoint> n = UnitNormal(ref.p1 - ref.p0))
        ends.p0 = FreeEnd(ends.p1, *n, step.point);
}

// Circles, ellipses and arcs (an arc counts as its whole ellipse): the foot is the nearest
// point of the curve, the line runs along the curve's normal there.
void StepOnCurve(CCadObject* shape, const PluginStepData& step, LineShapeData& ends) {
    EllipseRecord curve;
    if (!ReadBlock(shape, curve))
        return;
    const EllipseFrame frame(curve);
    if (step.stepCount < 2) {
        if (const std::optional<CFloatPoint> foot = frame.NearestPoint(frame.ToLocal(step.point)))
            ends = {step.point, frame.ToDrawing(*foot)};
        return;
    }
    const CFloatPoint foot = frame.ToLocal(ends.p1);
    const std::optional<CFloatPoint> n = frame.Normal(foot);
    if (n)
        ends.p0 = frame.ToDrawing(FreeEnd(foot, *n, frame.ToLocal(step.point)));
}

// The polygon's edges in the order they compete: the closing edge first when it is closed.
std::vector<std::pair<CFloatPoint, CFloatPoint>> Edges(const std::vector<CFloatPoint>& points,
                                                       bool closed) {
    std::vector<std::pair<CFloatPoint, CFloatPoint>> edges;
    if (points.size() < 2)
        return edges;
    if (closed)
        edges.emplace_back(points.back(), points.front());
    for (size_t i = 0; i + 1 < points.size(); ++i)
        edges.emplace_back(points[i], points[i + 1]);
    return edges;
}

void StepOnPolygon(CCadObject* shape, const PluginStepData& step, LineShapeData& ends) {
    if (step.stepCount >= 2) {
        if (!g_edge)
            return;
        if (const std::optional<CFloatPoint> n = UnitNormal(g_edge->second - g_edge->first))
            ends.p1 = FreeEnd(ends.p0, *n, step.point);
        return;
    }
    ObjectRef converted;
    CCadObject* polygon = shape;
    if (GetObjectType(shape) != kTypePolygon) {
        converted.object = ObjectToPolygon(shape);
        polygon = converted.get();
    }
    if (!polygon)
        return;
    double best = std::numeric_limits<double>::max();
    for (const auto& edge : Edges(PolygonVertices(polygon), IsClosed(polygon) != 0)) {
        CFloatPoint foot;
        if (edge.first == edge.second ||
            !CC_PerpPoint(&edge.first, &edge.second, &step.point, &foot) ||
            !IsPointOnSegment(&edge.first, &edge.second, &foot))
            continue;
        const double distance = (foot - step.point).Length();
        if (distance < best) {
            best = distance;
            ends = {foot, step.point};
            g_edge = edge;
        }
    }
}

intptr_t Step(const PluginStepData* step) {
    std::optional<PendingLine> line = ReadPendingLine(g_tool);
    CSelectionEntry pick{};
    if (!step || !line || !GetToolPick(g_tool, 0, &pick))
        return 0;
    CCadObject* shape = AsObject(pick.location.shape);
    switch (GetObjectType(shape)) {
    case kTypeLine:
        StepOnLine(shape, *step, line->ends);
        break;
    case kTypeCircle:
    case kTypeArc:
        StepOnCurve(shape, *step, line->ends);
        break;
    default:
        StepOnPolygon(shape, *step, line->ends);
        break;
    }
    WritePendingLine(*line);
    if (step->phase != kStepRelease || step->stepCount != 2)
        return 0;
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kLengthCheck, &g_lengthCheck}};
constexpr ValueControl kValueControls[] = {{kLengthControl, &g_length, nullptr, NotZero}};

} // namespace

intptr_t PerpLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_IS_VALID_VALUE,
         [](int, void* data, intptr_t) -> intptr_t {
             const PluginValueData* values = ValuesOf(data);
             return values && values->controlId == kLengthControl ? AllValuesValid(values, NotZero)
                                                                  : 0;
         }},
        {PLUGIN_MSG_ON_SELECT,
         [](int, void*, intptr_t) {
             g_edge.reset();
             return DrawAfterPicks(g_tool, 0);
         }},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t { return AddPickedPointLine(g_tool); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_GET_SNAP_SHAPE,
         [](int, void* data, intptr_t) -> intptr_t {
             return ControlIdOf(data) == 2 ? DoubledPendingLine(g_tool) : 0;
         }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] { AddToolValueOption(g_tool, "LENGTH", kLengthControl, kLengthCheck, 0, 1, 1); },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 65, .pickPrompt = 64},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
