// The tangent line tool: a line tangent to a picked circle, ellipse or arc, from the cursor, at
// a fixed angle, or at the picked point. Of two tangents the one touching nearer to the picked
// point is drawn.

#include "PendingLine.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>

namespace {

constexpr int kImage = 111;
constexpr int kPanel = 182;
constexpr int kFromPointCheck = 1002;
constexpr int kAngleControl = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kLengthControl = 1004;
constexpr int kLengthCheck = 1003;
constexpr int kPickTypes[] = {kTypeCircle, kTypeArc};
constexpr double kQuotientGrain = 1e9;

CPluginTool* g_tool = nullptr;
int g_fromPoint = 0;
double g_angle = 0.0;
int g_angleCheck = 0;
double g_length = 100.0;
int g_lengthCheck = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The curve's frame in which it is the circle of radius a about the origin.
struct CircleFrame {
    CFloatPoint centre;
    double a;
    double flatness;
    double rotation; // radians

    CFloatPoint In(CFloatPoint p) const {
        p = (p - centre).GetRotated(-rotation);
        return {p.x, p.y / flatness};
    }
    CFloatPoint Out(CFloatPoint p) const {
        return CFloatPoint(p.x, p.y * flatness).GetRotated(rotation) + centre;
    }
    CFloatPoint DirectionIn(CFloatPoint d) const {
        d = d.GetRotated(-rotation);
        return {d.x, d.y / flatness};
    }
    CFloatPoint DirectionOut(CFloatPoint d) const {
        return CFloatPoint(d.x, d.y * flatness).GetRotated(rotation);
    }
};

struct Tangent {
    CFloatPoint touch;
    CFloatPoint end;
};

CFloatPoint QuarterTurn(CFloatPoint p) {
    p.Perpendicular();
    return p;
}

// The foot of p on the line through t along d (drawing frame); t itself when d has no length.
CFloatPoint FootOnTangent(CFloatPoint t, CFloatPoint d, CFloatPoint p) {
    const CFloatPoint along = t + d;
    CFloatPoint foot = t;
    CC_PerpPoint(&t, &along, &p, &foot);
    return foot;
}

// The tangent for the cursor p on the curve picked at k; nullopt when there is none.
std::optional<Tangent> ComputeTangent(const EllipseRecord& curve, CFloatPoint k, CFloatPoint p) {
    if (CC_FLOAT_EQ(curve.flatness, 0) || !std::isfinite(curve.flatness) ||
        !std::isfinite(curve.radius))
        return std::nullopt;
    const CircleFrame frame{curve.centre, std::abs(curve.radius), curve.flatness,
                            CC_DegToRad(curve.angle)};
    const double a = frame.a;
    std::vector<Tangent> results;
    if (g_angleCheck) {
        const double alpha = CC_DegToRad(g_angle);
        const CFloatPoint direction(std::cos(alpha), std::sin(alpha));
        CFloatPoint local = frame.DirectionIn(direction);
        if (!local.Normalize())
            return std::nullopt;
        for (double side : {1.0, -1.0}) {
            const CFloatPoint t = frame.Out(QuarterTurn(local) * (a * side));
            results.push_back({t, FootOnTangent(t, direction, p)});
        }
    } else if (g_fromPoint) {
        CFloatPoint u = frame.In(k);
        if (!u.Normalize())
            return std::nullopt;
        const CFloatPoint t = frame.Out(u * a);
        results.push_back({t, FootOnTangent(t, frame.DirectionOut(QuarterTurn(u)), p)});
    } else {
        const CFloatPoint q = frame.In(p);
        const double d = DotProduct(q, q);
        if (d - a * a < 0 || CC_FLOAT_EQ(d, 0) || CC_FLOAT_EQ(d - a * a, 0))
            return std::nullopt;
        const double h = std::sqrt(d);
        const CFloatPoint u = q * (1 / h);
        const double across = a * std::sqrt(1 - (a / h) * (a / h));
        for (double side : {1.0, -1.0})
            results.push_back({frame.Out(u * (a * a / h) + QuarterTurn(u) * (across * side)), p});
    }
    const Tangent* chosen = &results.front();
    if (results.size() == 2 && (results[1].touch - k).Length() < (results[0].touch - k).Length())
        chosen = &results[1];
    if (!IsFinitePoint(chosen->touch) || !IsFinitePoint(chosen->end))
        return std::nullopt;
    return *chosen;
}

std::optional<Tangent> TangentFor(CFloatPoint p) {
    CSelectionEntry pick{};
    EllipseRecord curve;
    if (!GetToolPick(g_tool, 0, &pick) || !ReadBlock(AsObject(pick.location.shape), curve))
        return std::nullopt;
    return ComputeTangent(curve, pick.point, p);
}

intptr_t Step(const PluginStepData* step) {
    std::optional<PendingLine> line = ReadPendingLine(g_tool);
    if (!step || !line)
        return 0;
    if (const std::optional<Tangent> tangent = TangentFor(step->point)) {
        CFloatPoint end = tangent->end;
        CFloatPoint run = end - tangent->touch;
        if (g_lengthCheck && run.Normalize())
            end = tangent->touch + run * g_length;
        line->ends = {tangent->touch, end};
        WritePendingLine(*line);
    }
    if (step->phase != kStepRelease || step->stepCount != 1)
        return 0;
    // A line that never found a tangent is not drawn.
    if (line->ends.p0 == line->ends.p1)
        RemoveAllPending(g_tool);
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    return 1;
}

// The tangent point as the base and the tangent's direction rounded to the step, halves away
// from zero.
intptr_t SnapAngle(PluginSnapAngleData* record) {
    if (!record || ToolInfo(g_tool, TOOLI_GET_SELECT_MODE) != 0 || record->angleStep == 0 ||
        !std::isfinite(record->angleStep))
        return 0;
    const std::optional<Tangent> tangent = TangentFor(record->point);
    if (!tangent)
        return 0;
    const CFloatPoint run = tangent->end - tangent->touch;
    const double degrees = CC_RadToDeg(std::atan2(run.y, run.x));
    // Rounding in the tangent's computation must not carry an exact half below it.
    const double quotient =
        std::round(degrees / record->angleStep * kQuotientGrain) / kQuotientGrain;
    record->basePoint = tangent->touch;
    record->angle = std::trunc(quotient + (quotient > 0 ? 0.5 : -0.5)) * record->angleStep;
    return 1;
}

// With the angle fixed: the pending line doubled from its tangent point.
intptr_t SnapShape() {
    const std::optional<PendingLine> line = ReadPendingLine(g_tool);
    if (!g_angleCheck || !line)
        return 0;
    const LineShapeData& ends = line->ends;
    return reinterpret_cast<intptr_t>(NewLine(ends.p0, ends.p0 + (ends.p1 - ends.p0) * 2));
}

constexpr IntControl kIntControls[] = {
    {kFromPointCheck, &g_fromPoint}, {kAngleCheck, &g_angleCheck}, {kLengthCheck, &g_lengthCheck}};
constexpr ValueControl kValueControls[] = {{kAngleControl, &g_angle, nullptr, AnyNumber},
                                           {kLengthControl, &g_length, nullptr, Positive}};

} // namespace

intptr_t TangentialLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 0); }},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t { return AddPickedPointLine(g_tool); }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_GET_SNAP_SHAPE, [](int, void*, intptr_t) { return SnapShape(); }},
        {PLUGIN_MSG_SNAP_ANGLE,
         [](int, void* data, intptr_t) {
             return SnapAngle(static_cast<PluginSnapAngleData*>(data));
         }},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolCheckOption(g_tool, "FROMPOINT", kFromPointCheck);
                AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 1, 1, 1);
                AddToolValueOption(g_tool, "LENGTH", kLengthControl, kLengthCheck, 1, 1, 1);
            },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 23, .pickPrompt = 24},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
