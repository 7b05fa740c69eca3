// The regular polygon tool: N corners round a centre, the first towards the mouse, or with a
// typed size and orientation; "外接" makes the size the distance to the edges.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kImage = 122;
constexpr int kPanel = 269;
constexpr int kCornerControl = 1018;
constexpr int kRadiusControl = 1027;
constexpr int kRadiusCheck = 1005;
constexpr int kAngleControl = 1031;
constexpr int kAngleCheck = 1008;
constexpr int kOuterCheck = 1040;
// More corners than this are refused: each is a vertex built at every mouse step.
constexpr double kMaxCorners = 3600;

// Both limits are included, and a NaN fails the comparisons and is refused. Step relies on at
// least 3 corners when it divides by the count and by the cosine.
bool AcceptedCorners(double v) {
    return v >= 3 && v <= kMaxCorners;
}

CPluginTool* g_tool = nullptr;
int g_corners = 3;
double g_radius = 100.0;
int g_radiusCheck = 0;
double g_angle = 0.0; // degrees
int g_angleCheck = 0;
int g_outerCheck = 0;
// Taken from the mouse during step 0 and then held, so later steps measure direction and size from
// it.
CFloatPoint g_centre;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

intptr_t Step(const PluginStepData* given) {
    CCadObject* polygon = nullptr;
    if (!given || !GetToolPending(g_tool, 0, &polygon, nullptr))
        return 0;
    PluginStepData step = *given;
    if (step.stepCount == 0)
        g_centre = step.point;
    // Runs after the centre is set, because the centre is the anchor for the constraint.
    ConstrainStepPoint(&step, &g_centre);
    const double delta = 2 * std::numbers::pi / g_corners;
    const CFloatPoint v = step.point - g_centre;
    // A typed angle is the direction of the edge that arrives at corner 0. For a square at 0
    // degrees the step is 90, so corner 0 lies at -(180 - 90) / 2 = -45 and corner 3 at 225, which
    // makes the edge between them horizontal. Otherwise corner 0 points at the mouse.
    double alpha =
        g_angleCheck ? CC_DegToRad(g_angle) - (std::numbers::pi - delta) / 2 : v.GetAngle();
    double rho = g_radiusCheck ? ModelToPaperValue(g_radius) : v.Length();
    // The size now reaches the middle of an edge, so the corners must lie further out: for a
    // square of size 10, 10 / cos(45 degrees) is about 14.14. The half step of turn puts an edge's
    // middle, not a corner, in the mouse's direction. With 3 or more corners the cosine is at
    // least 0.5.
    if (g_outerCheck) {
        rho /= std::cos(delta / 2);
        alpha += delta / 2;
    }
    std::vector<CFloatPoint> corners;
    for (int i = 0; i < g_corners; ++i)
        corners.push_back(
            g_centre + CFloatPoint(std::cos(alpha + i * delta), std::sin(alpha + i * delta)) * rho);
    // One non-finite corner rejects the whole set, and the polygon keeps the vertices of the
    // previous step.
    if (std::all_of(corners.begin(), corners.end(), IsFinitePoint))
        ReplaceVertices(polygon, corners);
    return step.phase == kStepRelease && step.stepCount == 1 ? 1 : 0;
}

constexpr IntControl kIntControls[] = {
    {kRadiusCheck, &g_radiusCheck}, {kAngleCheck, &g_angleCheck}, {kOuterCheck, &g_outerCheck}};
// Each row fills one of the two pointers: the corner count is stored as an integer, the radius and
// angle as doubles.
constexpr ValueControl kValueControls[] = {{kCornerControl, nullptr, &g_corners, AcceptedCorners},
                                           {kRadiusControl, &g_radius, nullptr, NotNegative},
                                           {kAngleControl, &g_angle, nullptr, AnyNumber}};

} // namespace

intptr_t NPolygonCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             ObjectRef polygon(CC_CreateObject(kTypePolygon, nullptr, 0));
             // The closing edge comes from this flag; Step doesn't repeat the first corner at the
             // end of its list.
             SetClosed(polygon.get(), 1);
             AddNewShape(g_tool, nullptr, polygon.get(), 1);
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolValueOption(g_tool, "NUMBER", kCornerControl, 0, 0, 1, 1);
                AddToolValueOption(g_tool, "RADIUS", kRadiusControl, kRadiusCheck, 0, 1, 1);
                AddToolValueOption(g_tool, "ANGLE", kAngleControl, kAngleCheck, 0, 1, 1);
                AddToolCheckOption(g_tool, "OUTER", kOuterCheck);
            },
        .activation = {.selectMode = 0, .drawPrompt = 48},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
