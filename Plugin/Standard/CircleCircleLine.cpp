// The circle tangent line tool: the common tangent of two picked circles, ellipses or arcs
// whose tangent points lie nearest to where the shapes were picked.

#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardTools.h"
#include "TangentCircles.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kImage = 112;
constexpr int kQuarticDegree = 4;
constexpr int kSolverIterations = 40;
constexpr double kSolverTolerance = 0.001;

CPluginTool* g_tool = nullptr;

struct TangentPoints {
    CFloatPoint t0; // on the first shape
    CFloatPoint t1; // on the second
};

struct Picked {
    CFloatPoint point;
    EllipseRecord circle;
    CCadObject* shape;
};

// The candidate whose tangent points lie nearest to the picked points, by the sum of the
// two distances; a later candidate must be strictly nearer.
std::optional<TangentPoints> Nearest(const std::vector<TangentPoints>& candidates,
                                     const Picked (&picks)[2]) {
    std::optional<TangentPoints> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const TangentPoints& c : candidates) {
        if (!IsFinitePoint(c.t0) || !IsFinitePoint(c.t1))
            continue;
        const double distance = (picks[0].point - c.t0).Length() + (picks[1].point - c.t1).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

std::vector<TangentPoints> CircleTangents(const EllipseRecord& a, const EllipseRecord& b) {
    std::vector<TangentPoints> candidates;
    const CFloatPoint d = b.centre - a.centre;
    const double dd = DotProduct(d, d);
    const double w = b.radius - a.radius;
    if (dd - w * w <= 0)
        return candidates;
    const double u = std::sqrt(dd - w * w);
    const CFloatPoint outer[2] = {{(u * d.y - w * d.x) / dd, (-w * d.y - u * d.x) / dd},
                                  {(-w * d.x - u * d.y) / dd, (u * d.x - w * d.y) / dd}};
    for (const CFloatPoint& n : outer)
        candidates.push_back({a.centre + n * a.radius, b.centre + n * b.radius});
    const double f = -(a.radius + b.radius);
    if (dd - f * f >= 0) {
        const double g = std::sqrt(dd - f * f);
        const CFloatPoint inner[2] = {{(g * d.y - f * d.x) / dd, (-f * d.y - g * d.x) / dd},
                                      {(-f * d.x - g * d.y) / dd, (g * d.x - f * d.y) / dd}};
        for (const CFloatPoint& n : inner)
            candidates.push_back({a.centre + n * a.radius, b.centre - n * b.radius});
    }
    return candidates;
}

// The frame in which the tangency is solved: the first shape is the circle X² + Y² = m, the
// second an unrotated ellipse about (v, s) with squared half axes o across and o·u upright.
struct TangentFrame {
    double m;
    double o;
    double u;
    double v;
    double s;
};

// The tangent X·x + Y·y = m at (X, Y) on the circle and the point where it touches the
// ellipse: the ellipse's centre moved along the line's normal stretched by the squared half
// axes. Nothing is divided by v or Y, so centres one above the other and a tangent point on
// the circle's horizontal axis are solved too. Empty when (X, Y) is the circle's centre.
std::optional<TangentPoints> TouchingPoints(const TangentFrame& f, double x, double y) {
    const double spread = x * x + f.u * y * y;
    if (spread == 0)
        return std::nullopt;
    const double t = (f.m - x * f.v - y * f.s) / spread;
    return TangentPoints{{x, y}, {f.v + x * t, f.s + f.u * y * t}};
}

// The tangent points in the frame. The tangent at (X, Y) touches the ellipse when
// o·X² + o·u·Y² = (m - X·v - Y·s)²; X eliminated, that is a quartic in Y. With the centres
// one above the other (v = 0) it is the square of a quadratic and X = ±√(m - Y²).
std::vector<TangentPoints> FrameTangents(const TangentFrame& f) {
    std::vector<TangentPoints> candidates;
    const auto add = [&](double x, double y) {
        if (const std::optional<TangentPoints> points = TouchingPoints(f, x, y))
            candidates.push_back(*points);
    };
    const double w = f.v * f.v;
    // [a2 Y² + a1 Y + a0]² - 4w (m - sY)² (m - Y²).
    const double a2 = -f.o + f.o * f.u - f.s * f.s + w;
    const double a1 = 2 * f.m * f.s;
    const double a0 = f.o * f.m - f.m * f.m - w * f.m;
    if (CC_FLOAT_EQ(f.v, 0)) {
        for (const double y : SolveQuadratic(a2, a1, a0)) {
            const double across = f.m - y * y;
            if (across < 0)
                continue;
            const double x = std::sqrt(across);
            add(x, y);
            if (x != 0)
                add(-x, y);
        }
        return candidates;
    }
    double coefficients[kQuarticDegree + 1] = {
        a2 * a2 + 4 * w * f.s * f.s,
        2 * a2 * a1 - 8 * w * f.m * f.s,
        a1 * a1 + 2 * a2 * a0 - 4 * w * (f.s * f.s * f.m - f.m * f.m),
        2 * a1 * a0 + 8 * w * f.m * f.m * f.s,
        a0 * a0 - 4 * w * f.m * f.m * f.m,
    };
    double re[kQuarticDegree] = {};
    double im[kQuarticDegree] = {};
    CC_Bairstow(kQuarticDegree, kSolverIterations, kSolverTolerance, 0, 0, coefficients, re, im);
    for (int i = 0; i < kQuarticDegree; ++i) {
        if (!CC_FLOAT_EQ(im[i], 0))
            continue;
        const double y = re[i];
        const double across = 2 * f.v * (f.m - f.s * y);
        // Where m = s·Y the formula gives X no value: such a candidate is dropped.
        if (across == 0)
            continue;
        add(-(a2 * y * y + a1 * y + a0) / across, y);
    }
    return candidates;
}

// The shapes are brought into a frame where the first is a circle, the tangency is solved
// there, and the tangent points are taken back.
std::vector<TangentPoints> EllipseTangents(const Picked (&picks)[2]) {
    std::vector<TangentPoints> candidates;
    const CFloatPoint c0 = picks[0].circle.centre;
    const double k0 = picks[0].circle.flatness;
    const double phi0 = CC_DegToRad(picks[0].circle.angle);
    const double phi1 = CC_DegToRad(picks[1].circle.angle);
    if (CC_FLOAT_EQ(k0, 0))
        return candidates;
    EllipseRecord frame[2];
    for (int j = 0; j < 2; ++j) {
        ObjectRef clone(CloneObject(picks[j].shape));
        if (!clone)
            return candidates;
        RotateObject(clone.get(), c0, -phi0);
        ScaleObject(clone.get(), c0, k0, 1);
        RotateObject(clone.get(), c0, -phi1);
        if (!ReadBlock(clone.get(), frame[j]))
            return candidates;
    }
    const double l = frame[0].flatness;
    if (CC_FLOAT_EQ(l, 0) || CC_FLOAT_EQ(frame[1].flatness, 0))
        return candidates;
    const double x0 = frame[0].centre.x;
    const double y0 = frame[0].centre.y;
    const TangentFrame solved{(l * frame[0].radius) * (l * frame[0].radius),
                              (l * frame[1].radius) * (l * frame[1].radius),
                              (frame[1].flatness / l) * (frame[1].flatness / l),
                              l * (frame[1].centre.x - x0), frame[1].centre.y - y0};
    const auto back = [&](const CFloatPoint& inFrame) {
        CFloatPoint p(inFrame.x / l + x0, inFrame.y + y0);
        p.RotateAround(c0, phi1);
        p.x = c0.x + (p.x - c0.x) / k0;
        p.RotateAround(c0, phi0);
        return p;
    };
    for (const TangentPoints& points : FrameTangents(solved))
        candidates.push_back({back(points.t0), back(points.t1)});
    return candidates;
}

void Construct() {
    Picked picks[2]{};
    for (int j = 0; j < 2; ++j) {
        CSelectionEntry pick{};
        if (!GetToolPick(g_tool, j, &pick))
            return;
        picks[j].point = pick.point;
        picks[j].shape = AsObject(pick.location.shape);
        if (!ReadBlock(picks[j].shape, picks[j].circle))
            return;
    }
    const bool circles =
        CC_FLOAT_EQ(picks[0].circle.flatness, 1) && CC_FLOAT_EQ(picks[1].circle.flatness, 1);
    const std::optional<TangentPoints> best = Nearest(
        circles ? CircleTangents(picks[0].circle, picks[1].circle) : EllipseTangents(picks), picks);
    if (!best)
        return;
    ObjectRef line(NewLine(best->t0, best->t1));
    if (line && AddNewShape(g_tool, nullptr, line.get(), 1))
        CommitTool(g_tool);
}

} // namespace

intptr_t CircleCircleLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_CAN_PICK,
         [](int, void* data, intptr_t param) -> intptr_t {
             const int type = GetObjectType(AsObject(static_cast<CCadShape*>(data)));
             if (param && (type == kTypeCircle || type == kTypeArc))
                 *reinterpret_cast<int*>(param) = 1;
             return 1;
         }},
        {PLUGIN_MSG_ON_SELECT,
         [](int, void*, intptr_t) -> intptr_t {
             // The picks go after every attempt, whether or not a tangent was found.
             if (GetToolPickCount(g_tool) >= 2) {
                 Construct();
                 ClearToolPicks(g_tool, 0);
             }
             return 1;
         }},
    };
    static const StandardTool tool{
        .frame = {kImage, nullptr, {}, {}},
        .tool = g_tool,
        .activation = {.pickPrompt = 24},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
