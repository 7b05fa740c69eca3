// The offset tool: a copy of a picked line, circle, ellipse, arc, polygon, polyline or spline
// placed at the mouse's distance or at a fixed spacing on the mouse's side; the repeat button
// offsets the last result once more by the last distance.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardShapes.h"
#include "StandardText.h"
#include "StandardTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kImage = 123;
constexpr int kPanel = 270;
constexpr int kSpacingControl = 1024;
constexpr int kSpacingCheck = 1005;
constexpr int kCopyCheck = 1026;
constexpr int kFormatCheck = 1000;
constexpr int kRepeatButton = 1041;
constexpr int kPickTypes[] = {kTypeLine, kTypeCircle, kTypePolygon, kTypeSpline, kTypeArc};
constexpr int kNewtonIterations = 50;

// How the distance and side are found: from the mouse, the given distance on the mouse's
// side, or the given signed distance.
enum OffsetMode { kFromMouse = 0, kSpacingOnMouseSide = 1, kSignedDistance = 2 };

CPluginTool* g_tool = nullptr;
double g_spacing = 10.0;
int g_spacingCheck = 0;
int g_copyCheck = 1;
int g_formatCheck = 1;
double g_lastDistance = 10.0;
std::vector<CFloatPoint> g_ring;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

CFloatPoint LeftNormal(CFloatPoint direction) {
    direction.Perpendicular();
    direction.Normalize();
    return direction;
}

// The copy of the shape, handed to the tool as its pending shape; a polygon copy fills the
// ring, counter-clockwise.
void MakeCopy(CCadObject* shape) {
    ObjectRef copy(GetObjectType(shape) == kTypeSpline ? ObjectToPolygon(shape)
                                                       : CloneObject(shape));
    if (!copy)
        return;
    AddNewShape(g_tool, nullptr, copy.get(), g_formatCheck ? 0 : 1);
    if (GetObjectType(copy.get()) != kTypePolygon || GetVertexCount(copy.get()) < 2)
        return;
    g_ring = PolygonVertices(copy.get());
    RemoveDuplicatePoints(g_ring);
    if (g_ring.size() >= 2 && !IsLeftTurning(g_ring))
        std::reverse(g_ring.begin(), g_ring.end());
}

// Lines and circles are offset from the picked shape's own block, so that every mouse step
// starts again from the shape and a fixed spacing does not pile up.
void OffsetLine(CCadObject* copy, CCadObject* picked, CFloatPoint p, double& d, int mode) {
    LineShapeData line;
    if (!ReadBlock(picked, line))
        return;
    CFloatPoint foot;
    if (!CC_PerpPoint(&line.p0, &line.p1, &p, &foot))
        return;
    const CFloatPoint v = p - foot;
    double distance = mode == kFromMouse ? v.Length() : d;
    CFloatPoint normal = line.p1 - line.p0;
    normal.Perpendicular();
    if (!normal.Normalize())
        return;
    if (mode != kSignedDistance && DotProduct(normal, v) < 0)
        distance = -distance;
    line.p0 += normal * distance;
    line.p1 += normal * distance;
    if (!IsFinitePoint(line.p0) || !IsFinitePoint(line.p1))
        return;
    WriteBlock(copy, line);
    d = distance;
}

// The distance t by which the half axes a and b grow so that the ellipse passes through v
// (in the ellipse's own frame): Newton's method on the quartic, started on the side of the
// outline where v lies. False when the iteration meets a zero derivative or leaves the finite
// numbers.
bool EllipseDistanceThrough(double a, double b, CFloatPoint v, double& t) {
    const double x2 = v.x * v.x;
    const double y2 = v.y * v.y;
    const double c3Coefficient = 2 * (a + b);
    const double c2 = -(x2 + y2 - b * b - 4 * a * b - a * a);
    const double c1 = -2 * (b * x2 + a * y2 - b * b * a - b * a * a);
    const double c0 = a * a * b * b - b * b * x2 - a * a * y2;
    const double theta = v.GetAngle();
    t = (v - CFloatPoint(a * std::cos(theta), b * std::sin(theta))).Length();
    if (x2 / (a * a) + y2 / (b * b) < 1)
        t = -t;
    for (int i = 0; i < kNewtonIterations; ++i) {
        const double f = (((t + c3Coefficient) * t + c2) * t + c1) * t + c0;
        const double slope = ((4 * t + 3 * c3Coefficient) * t + 2 * c2) * t + c1;
        if (slope == 0)
            return false;
        const double next = t - f / slope;
        if (!std::isfinite(next))
            return false;
        const bool settled = CC_FLOAT_EQ(next, t);
        t = next;
        if (settled)
            break;
    }
    return std::isfinite(t);
}

void OffsetCircle(CCadObject* copy, CCadObject* picked, CFloatPoint p, double& d, int mode) {
    const intptr_t size = CC_ObjectParametersInfo(copy, OBJPI_GET_DATA, nullptr, 0);
    unsigned char block[sizeof(ArcShapeData)] = {};
    if (size < static_cast<intptr_t>(sizeof(EllipseRecord)) || size > intptr_t(sizeof block) ||
        CC_ObjectParametersInfo(picked, OBJPI_GET_DATA, nullptr, 0) != size ||
        GetObjectData(picked, block, static_cast<int>(size)) < int(sizeof(EllipseRecord)))
        return;
    EllipseRecord circle;
    std::memcpy(&circle, block, sizeof circle);
    CFloatPoint v = p - circle.centre;
    double distance = d;
    if (CC_FLOAT_EQ(circle.flatness, 1)) {
        const double b = v.Length();
        if (mode == kFromMouse)
            distance = b - circle.radius;
        else if (mode == kSpacingOnMouseSide && b < circle.radius)
            distance = -distance;
        const double radius = circle.radius + distance;
        if (CC_FLOAT_LE(radius, 0)) {
            distance = -circle.radius;
            circle.radius = 0;
        } else {
            circle.radius = radius;
        }
    } else {
        // Into the ellipse's own frame.
        v.Rotate(-CC_DegToRad(circle.angle));
        const double a = circle.radius;
        const double b = circle.flatness * circle.radius;
        if (mode == kFromMouse) {
            double t = 0;
            if (!EllipseDistanceThrough(a, b, v, t))
                return;
            if (CC_FLOAT_LE(a + t, 0) || CC_FLOAT_LE(b + t, 0)) {
                distance = -a;
                circle.radius = 0;
            } else {
                circle.flatness = (t + b) / (t + a);
                circle.radius = a + t;
                distance = t;
            }
        } else {
            if (mode == kSpacingOnMouseSide && CFloatPoint(v.x, v.y / circle.flatness).Length() < a)
                distance = -distance;
            const double grownA = a + distance;
            const double grownB = b + distance;
            if (CC_FLOAT_LE(grownA, 0) || CC_FLOAT_LE(grownB, 0)) {
                circle.radius = 0;
            } else {
                circle.radius = grownA;
                circle.flatness = grownB / grownA;
            }
        }
    }
    if (!std::isfinite(circle.radius) || !std::isfinite(circle.flatness) || circle.radius < 0)
        return;
    std::memcpy(block, &circle, sizeof circle);
    SetObjectData(copy, block, static_cast<int>(size));
    d = distance;
}

// A segment of the outline; source is its place in the list before any was trimmed.
struct Segment {
    CFloatPoint start;
    CFloatPoint end;
    size_t source = 0;
};

Segment Moved(const Segment& s, double distance, bool left) {
    const CFloatPoint normal = LeftNormal(s.end - s.start) * (left ? distance : -distance);
    return {s.start + normal, s.end + normal, s.source};
}

bool SamePoint(CFloatPoint a, CFloatPoint b) {
    return CC_FLOAT_EQ(a.x, b.x) && CC_FLOAT_EQ(a.y, b.y);
}

// A spike of zero width: at the corner the outline runs out to the tip and straight back, as
// a corner relief makes it (corner, tip, corner). It stands for the round notch that an end
// mill centred on the tip cuts into the corner; an offset outline is the path of a cutter
// larger or smaller by the distance, whose centre reaches the same notch when the tip moves
// by the distance along the spike (the corner moves farther). Where the corner has passed the
// tip, the offset has closed the notch and the spike goes.
struct Spike {
    CFloatPoint corner;
    CFloatPoint tip;
};

// The ring without its spikes, and the spikes taken out of it.
struct SpikedRing {
    std::vector<CFloatPoint> outline;
    std::vector<Spike> spikes;
};

// What is left keeps at least the points of an outline: three closed, two open.
SpikedRing SplitSpikes(std::vector<CFloatPoint> ring, bool closed) {
    SpikedRing split;
    for (bool found = true; found && ring.size() >= (closed ? 5u : 4u);) {
        found = false;
        const size_t n = ring.size();
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1) && !found; ++i) {
            const size_t before = (i + n - 1) % n;
            const size_t after = (i + 1) % n;
            if (!SamePoint(ring[before], ring[after]) || SamePoint(ring[i], ring[before]))
                continue;
            split.spikes.push_back({ring[before], ring[i]});
            // The return to the corner goes first, so that i still names the tip.
            ring.erase(ring.begin() + static_cast<ptrdiff_t>(after));
            ring.erase(ring.begin() + static_cast<ptrdiff_t>(after < i ? i - 1 : i));
            found = true;
        }
    }
    split.outline = std::move(ring);
    return split;
}

// The spike of the offset corner, where the offset keeps one: from the corner's new place out
// to the tip, moved by the distance the way the corner moves.
void AddOffsetSpike(const Spike& spike, CFloatPoint offsetCorner, double distance,
                    std::vector<CFloatPoint>& vertices) {
    CFloatPoint along = spike.tip - spike.corner;
    if (!along.Normalize())
        return;
    const double side = DotProduct(offsetCorner - spike.corner, along) >= 0 ? 1 : -1;
    const CFloatPoint tip = spike.tip + along * (std::abs(distance) * side);
    if (!CC_FLOAT_GT(DotProduct(tip - offsetCorner, along), 0))
        return;
    vertices.push_back(tip);
    vertices.push_back(offsetCorner);
}

// The crossing of the two segments' lines; fallback when they are parallel.
CFloatPoint Crossing(const Segment& a, const Segment& b, CFloatPoint fallback) {
    CFloatPoint point;
    return CC_CrossLinePoint(&a.start, &a.end, &b.start, &b.end, &point) ? point : fallback;
}

std::vector<Segment> SegmentsOf(const std::vector<CFloatPoint>& ring, bool closed) {
    const size_t n = ring.size();
    std::vector<Segment> segments;
    if (closed) {
        segments.push_back({ring[n - 1], ring[0]});
    } else {
        CFloatPoint cap = ring[1] - ring[0];
        cap.Perpendicular();
        segments.push_back({ring[0] + cap, ring[0]});
    }
    for (size_t i = 1; i < n; ++i)
        segments.push_back({ring[i - 1], ring[i]});
    if (!closed) {
        CFloatPoint cap = ring[n - 1] - ring[n - 2];
        cap.Perpendicular();
        segments.push_back({ring[n - 1], ring[n - 1] + cap});
    }
    for (size_t i = 0; i < segments.size(); ++i)
        segments[i].source = i;
    return segments;
}

// The ring's point where segment source starts: segment 0 of a closed ring starts at its last
// point, segment i otherwise at point i - 1 (an open ring's segment 0 is its start cap).
size_t StartPointOf(size_t source, size_t ringSize, bool closed) {
    return closed && source == 0 ? ringSize - 1 : source - 1;
}

// The segment nearest to p whose offset through p keeps p between its moved corners; -1
// when none.
int NearestSegment(const std::vector<Segment>& segments, bool closed, CFloatPoint p) {
    const int count = static_cast<int>(segments.size());
    const int last = closed ? count - 1 : count - 2;
    double best = std::numeric_limits<double>::max();
    int found = -1;
    for (int i = 0; i <= last; ++i) {
        const int previous = closed ? (i + count - 1) % count : std::max(i - 1, 0);
        const int next = closed ? (i + 1) % count : i + 1;
        const Segment& current = segments[size_t(i)];
        CFloatPoint foot;
        if (!CC_PerpPoint(&current.start, &current.end, &p, &foot))
            continue;
        const double delta = (p - foot).Length();
        const bool left = CrossProduct(current.end - current.start, p - foot) >= 0;
        const Segment movedPrevious = Moved(segments[size_t(previous)], delta, left);
        const Segment movedCurrent = Moved(current, delta, left);
        const Segment movedNext = Moved(segments[size_t(next)], delta, left);
        const CFloatPoint j = Crossing(movedPrevious, movedCurrent, current.start);
        const CFloatPoint k = Crossing(movedCurrent, movedNext, segments[size_t(next)].start);
        const CFloatPoint span = k - j;
        const double lengthSquared = DotProduct(span, span);
        if (lengthSquared == 0)
            continue;
        const double along = DotProduct(span, p - j) / lengthSquared;
        if (CC_FLOAT_GE(along, 0) && CC_FLOAT_LE(along, 1) && delta < best) {
            best = delta;
            found = i;
        }
    }
    return found;
}

// Drops the segments that the offset turned round, pass after pass.
void TrimReversed(std::vector<Segment>& segments, bool closed) {
    for (bool removed = true; removed && segments.size() >= 2;) {
        removed = false;
        size_t previous = closed ? segments.size() - 1 : 0;
        size_t i = closed ? 0 : 1;
        while (segments.size() >= 2 && i < (closed ? segments.size() : segments.size() - 1)) {
            const Segment& current = segments[i];
            const Segment& next = segments[(i + 1) % segments.size()];
            const CFloatPoint x1 = Crossing(segments[previous], current, current.start);
            const CFloatPoint x2 = Crossing(current, next, current.end);
            if (DotProduct(current.end - current.start, x2 - x1) <= 0) {
                segments.erase(segments.begin() + static_cast<ptrdiff_t>(i));
                removed = true;
                if (previous > i)
                    --previous;
                continue;
            }
            previous = i++;
        }
    }
}

void OffsetPolygon(CCadObject* copy, CCadObject* picked, CFloatPoint p, double& d, int mode) {
    if (g_ring.size() < 2)
        return;
    const bool closed = IsClosed(picked) != 0;
    const SpikedRing ring = SplitSpikes(g_ring, closed);
    const std::vector<Segment> original = SegmentsOf(ring.outline, closed);
    std::vector<Segment> segments = original;
    double distance = d;
    if (mode != kSignedDistance) {
        const int nearest = NearestSegment(segments, closed, p);
        if (nearest < 0)
            return;
        const Segment& winner = segments[size_t(nearest)];
        CFloatPoint foot;
        if (!CC_PerpPoint(&winner.start, &winner.end, &p, &foot))
            return;
        if (mode == kFromMouse)
            distance = (p - foot).Length();
        CFloatPoint normal = winner.end - winner.start;
        normal.Perpendicular();
        if (DotProduct(p - foot, normal) < 0)
            distance = -distance;
    }
    for (Segment& segment : segments)
        segment = Moved(segment, distance, true);
    TrimReversed(segments, closed);
    if (segments.size() < 2)
        return;
    std::vector<CFloatPoint> vertices;
    for (size_t i = closed ? 0 : 1; i < segments.size(); ++i) {
        const Segment& previous = segments[(i + segments.size() - 1) % segments.size()];
        const Segment& current = segments[i];
        vertices.push_back(Crossing(previous, current, current.start));
        // A corner whose segments both remain keeps its spikes; a corner the trim merged has
        // none left.
        if ((previous.source + 1) % original.size() != current.source)
            continue;
        const CFloatPoint corner =
            ring.outline[StartPointOf(current.source, ring.outline.size(), closed)];
        for (const Spike& spike : ring.spikes)
            if (SamePoint(spike.corner, corner))
                AddOffsetSpike(spike, vertices.back(), distance, vertices);
    }
    if (!std::all_of(vertices.begin(), vertices.end(), IsFinitePoint))
        return;
    ReplaceVertices(copy, vertices);
    d = distance;
}

void Offset(CCadObject* copy, CCadObject* picked, CFloatPoint p, double& d, int mode) {
    switch (GetObjectType(copy)) {
    case kTypeLine:
        OffsetLine(copy, picked, p, d, mode);
        break;
    case kTypeCircle:
    case kTypeArc:
        OffsetCircle(copy, picked, p, d, mode);
        break;
    case kTypePolygon:
        OffsetPolygon(copy, picked, p, d, mode);
        break;
    default:
        break;
    }
}

intptr_t Step(const PluginStepData* step) {
    CSelectionEntry pick{};
    CCadObject* copy = nullptr;
    if (!step || !GetToolPick(g_tool, 0, &pick) || !GetToolPending(g_tool, 0, &copy, nullptr))
        return 0;
    double d = ModelToPaperValue(g_spacing);
    Offset(copy, AsObject(pick.location.shape), step->point, d,
           g_spacingCheck ? kSpacingOnMouseSide : kFromMouse);
    if (step->phase != kStepRelease || step->stepCount != 1)
        return 0;
    if (!g_copyCheck)
        AddToolDelete(g_tool, &pick.location);
    ClearToolPicks(g_tool, 0);
    SetToolSelectMode(g_tool, 1);
    g_lastDistance = d;
    return 1;
}

void Repeat() {
    CShapeLocation last{};
    if (GetToolAddedCount(g_tool) <= 0 || !GetToolAdded(g_tool, 0, &last) ||
        !DocumentContainsShape(&last))
        return;
    CCadObject* shape = AsObject(last.shape);
    MakeCopy(shape);
    CCadObject* copy = nullptr;
    const int index = GetToolPendingCount(g_tool) - 1;
    if (index >= 0 && GetToolPending(g_tool, index, &copy, nullptr)) {
        double d = g_lastDistance;
        Offset(copy, shape, CFloatPoint(0, 0), d, kSignedDistance);
    }
    if (!g_copyCheck)
        AddToolDelete(g_tool, &last);
}

constexpr IntControl kIntControls[] = {
    {kSpacingCheck, &g_spacingCheck}, {kFormatCheck, &g_formatCheck}, {kCopyCheck, &g_copyCheck}};
constexpr ValueControl kValueControls[] = {{kSpacingControl, &g_spacing, nullptr, Positive}};

} // namespace

intptr_t DuplicateLineCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, [](int, void*, intptr_t) { return DrawAfterPicks(g_tool, 1); }},
        {PLUGIN_MSG_CREATE_SHAPE,
         [](int, void*, intptr_t) -> intptr_t {
             CSelectionEntry pick{};
             if (GetToolPick(g_tool, 0, &pick))
                 MakeCopy(AsObject(pick.location.shape));
             return 1;
         }},
        {PLUGIN_MSG_STEP, AnswerStep<Step>},
        {PLUGIN_MSG_EDIT, RunAndAnswerOne<Repeat>},
        {PLUGIN_MSG_DEACTIVATE, AnswerOne},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, kValueControls},
        .tool = g_tool,
        .onAttach =
            [] {
                AddToolValueOption(g_tool, "SPACE", kSpacingControl, kSpacingCheck, 0, 1, 1);
                AddToolCheckOption(g_tool, "STYLE", kFormatCheck);
                AddToolCheckOption(g_tool, "COPY", kCopyCheck);
                Panel().SetCommandHandler(kRepeatButton,
                                          [] { ToolInfo(g_tool, TOOLI_CALL_EDIT, nullptr, 0); });
            },
        .activation = {.pickTypes = kPickTypes, .drawPrompt = 51, .pickPrompt = 50},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
