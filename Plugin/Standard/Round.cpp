// The fillet tool: the corner between two picked lines rounded by an arc of a typed radius or
// through the mouse; both lines end at the arc's tangent points, all in one undo step.

#include "LineCorner.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kImage = 106;
constexpr int kPanel = 104;
constexpr int kSizeControl = 1001;
constexpr int kSizeCheck = 1000;
constexpr int kPickTypes[] = {kTypeLine};

CPluginTool* g_tool = nullptr;
double g_size = 5.0;
int g_sizeCheck = 0;

// The corner, fixed when the second line is picked, and its directions turned by -angle, so
// that line 0 runs along the x axis from the crossing.
struct TurnedCorner {
    // The corner stays in drawing coordinates, while d0, d1 and bisector are in the turned frame;
    // Step has to turn results back before writing them.
    LineCorner corner;
    CFloatPoint d0;
    CFloatPoint d1;
    CFloatPoint bisector;
    double angle = 0;
};
TurnedCorner g_corner;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// Works on a local corner and stores it only when complete, so a failed read leaves g_corner as it
// was.
bool PrepareCorner() {
    TurnedCorner turned;
    if (!ReadLineCorner(g_tool, turned.corner))
        return false;
    const CFloatPoint* unit = turned.corner.unit;
    turned.angle = unit[0].GetAngle();
    turned.d0 = unit[0].GetRotated(-turned.angle);
    turned.d1 = unit[1].GetRotated(-turned.angle);
    // Half the sum of the two unit directions, not a unit vector itself: for (1, 0) and (0, 1) it
    // is (0.5, 0.5).
    turned.bisector = ((unit[0] + unit[1]) * 0.5).GetRotated(-turned.angle);
    g_corner = turned;
    return true;
}

// Waits for the second pick. If the two lines give no corner, the picks are dropped so that the
// user can start again; otherwise the tool leaves picking for the drawing steps.
void OnSelect() {
    if (GetToolPickCount(g_tool) != 2)
        return;
    if (!PrepareCorner()) {
        ClearToolPicks(g_tool, 0);
        return;
    }
    SetToolSelectMode(g_tool, 0);
}

// The order of the additions matters: Step expects the two line copies as pending shapes 0 and 1
// and the arc as 2. The arc starts with radius 0 at the crossing and gets its real block from
// Step.
void CreateShapes() {
    AddPickCopies(g_tool, 0, [](CCadObject*) {});
    DeleteAllPicks(g_tool);
    const ArcShapeData block{{g_corner.corner.crossing, 0, 1, 0}, 0, 0, 0};
    ObjectRef arc(CC_CreateObject(kTypeArc, &block, sizeof block));
    AddNewShape(g_tool, nullptr, arc.get(), 1);
}

struct Circle {
    CFloatPoint centre;
    double radius = 0;
};

// The arc's circle in the turned frame (the crossing at the origin).
Circle FilletCircle(CFloatPoint point) {
    const TurnedCorner& c = g_corner;
    if (g_sizeCheck) {
        const double radius = ModelToPaperValue(g_size);
        const double cy = c.bisector.y > 0 ? radius : -radius;
        return {{cy * c.bisector.x / c.bisector.y, cy}, radius};
    }
    const CFloatPoint p = (point - c.corner.crossing).GetRotated(-c.angle);
    // Opposite signs mean that the mouse is in a neighbouring corner, whose bisector is half the
    // difference. The opposite corner needs no case of its own, since a negative root reaches it.
    const CFloatPoint b =
        DotProduct(p, c.d0) * DotProduct(p, c.d1) < 0 ? (c.d0 - c.d1) * 0.5 : c.bisector;
    double re[2] = {0, 0};
    double im[2] = {0, 0};
    // For a centre b * t, the distance to p must equal the distance to the x axis, |b.y * t|.
    // Squaring both gives b.x² t² - 2 (p·b) t + p·p = 0.
    const int roots = CC_QuadEQ(b.x * b.x, -2 * DotProduct(p, b), DotProduct(p, p), re, im);
    Circle best;
    double bestDistance = -1;
    for (int i = 0; i < roots; ++i) {
        const CFloatPoint centre = b * re[i];
        // The root farther from the crossing wins, which puts the mouse on the side of the circle
        // facing the corner. For p (1, 1) and b (0.5, 0.5) the roots are about 1.17 and 6.83, so
        // the centre is about (3.41, 3.41).
        if (!IsFinitePoint(centre) || centre.Length() < bestDistance)
            continue;
        bestDistance = centre.Length();
        best = {centre, (centre - p).Length()};
    }
    return best;
}

// Degrees in [0, 360) of the direction from the centre to the point.
double DirectionDegrees(CFloatPoint centre, CFloatPoint point) {
    return CC_NormalizeAngle(CC_RadToDeg((point - centre).GetAngle()));
}

intptr_t Step(const PluginStepData* step) {
    if (!step)
        return 0;
    const TurnedCorner& c = g_corner;
    const Circle circle = FilletCircle(step->point);
    CFloatPoint feet[2];
    const CFloatPoint origin;
    // The feet of the perpendiculars from the centre are the tangent points, one on each line.
    CC_PerpPoint(&origin, &c.d0, &circle.centre, &feet[0]);
    CC_PerpPoint(&origin, &c.d1, &circle.centre, &feet[1]);
    const CFloatPoint centre = circle.centre.GetRotated(c.angle) + c.corner.crossing;
    for (CFloatPoint& foot : feet)
        foot = foot.GetRotated(c.angle) + c.corner.crossing;
    double start = DirectionDegrees(centre, feet[0]);
    double end = DirectionDegrees(centre, feet[1]);
    // Keeps the sweep at no more than a half turn. With the centre at (5, 5) and feet (5, 0) and
    // (0, 5) the angles are 270 and 180; the difference normalizes to 270, so they swap to 180 and
    // 270.
    if (CC_NormalizeAngle(end - start) > 180)
        std::swap(start, end);
    const ArcShapeData arc{{centre, circle.radius, 1.0, 0}, start, end, 0};
    if (IsFinitePoint(centre) && IsFinitePoint(feet[0]) && IsFinitePoint(feet[1]) &&
        std::isfinite(circle.radius)) {
        for (int j = 0; j < 2; ++j) {
            // The ends come from the corner read at picking, not from the pending copies, so mouse
            // moves do not add up.
            const LineShapeData& line = c.corner.lines[j];
            // The end on the centre's side of the crossing is kept, and the other end moves to the
            // tangent point.
            const bool keepStart = DotProduct(centre - c.corner.crossing, line.p1 - line.p0) <= 0;
            const LineShapeData block =
                keepStart ? LineShapeData{line.p0, feet[j]} : LineShapeData{feet[j], line.p1};
            CCadObject* shape = nullptr;
            if (GetToolPending(g_tool, j, &shape, nullptr))
                WriteBlock(shape, block);
        }
        CCadObject* shape = nullptr;
        if (GetToolPending(g_tool, 2, &shape, nullptr))
            WriteBlock(shape, arc);
    }
    // With a typed radius the first release finishes the fillet; without it, only the release at
    // step 1 does.
    if (step->phase != kStepRelease || (!g_sizeCheck && step->stepCount != 1))
        return 0;
    SetToolSelectMode(g_tool, 1);
    return 1;
}

constexpr IntControl kIntControls[] = {{kSizeCheck, &g_sizeCheck}};
constexpr ValueControl kValueControls[] = {{kSizeControl, &g_size, nullptr, NotNegative}};

} // namespace

intptr_t RoundCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<OnSelect>},
        {PLUGIN_MSG_CREATE_SHAPE, RunAndAnswerOne<CreateShapes>},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach = [] { AddToolValueOption(g_tool, "SIZE", kSizeControl, kSizeCheck, 0, 1, 1); },
        .activation = {.selectFlags = 1,
                       .pickTypes = kPickTypes,
                       .drawPrompt = 11,
                       .pickPrompt = 12},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
