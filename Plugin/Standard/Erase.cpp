// The partial erase tool: the parts of the band-picked lines, circles, arcs, polygons,
// polylines and splines inside the dragged band go (or, with "中を残す", the parts outside),
// every touched shape replaced by its remaining pieces in one undo step.

#include "PluginGeometry.h"
#include "StandardFrame.h"
#include "StandardRect.h"
#include "StandardShapes.h"
#include "StandardTools.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kImage = 103;
constexpr int kPanel = 278;
constexpr int kKeepInsideCheck = 1042;
constexpr int kBandSelectFlags = 258;
constexpr int kPickTypes[] = {kTypeLine, kTypeCircle, kTypePolygon, kTypeSpline, kTypeArc};
constexpr uint32_t kCrossingFlags = 0x1 | 0x8;

CPluginTool* g_tool = nullptr;
int g_keepInside = 0;

COptionDialog& Panel() {
    static COptionDialog panel(kPanel);
    return panel;
}

// The band of the erase and the pick being cut.
struct EraseJob {
    // Top is the larger y, as the comparisons in StrictlyInside need it.
    double rect[4]; // left, top, right, bottom
    std::vector<CFloatPoint> ring;
    // Refilled for each pick by EraseInBand; AddPiece takes the place and properties of its pieces
    // from here.
    CSelectionEntry pick;
};

bool StrictlyInside(const EraseJob& job, CFloatPoint p) {
    return CC_FLOAT_GT(p.x, job.rect[0]) && CC_FLOAT_LT(p.x, job.rect[2]) &&
           CC_FLOAT_GT(p.y, job.rect[3]) && CC_FLOAT_LT(p.y, job.rect[1]);
}

// The test is inverted when the inside is kept, so a point on the band's edge, which is not
// strictly inside, then counts as erased.
bool OnEraseSide(const EraseJob& job, CFloatPoint p) {
    return StrictlyInside(job, p) != (g_keepInside != 0);
}

CFloatPoint Middle(CFloatPoint a, CFloatPoint b) {
    return (a + b) * 0.5;
}

// The crossings whose flags mark them inside both polylines, in the order found.
std::vector<CFloatPoint> ProperCrossings(CCadObject* array) {
    std::vector<CFloatPoint> points;
    const int count = GetArrayCount(array);
    for (int i = 0; i < count; ++i) {
        CPointFlagRecord record{};
        if (!GetArrayElement(array, i, &record))
            continue;
        const uint32_t flags = record.flags;
        if ((flags & kCrossingFlags) == kCrossingFlags)
            points.push_back({record.x, record.y});
    }
    return points;
}

// The crossings of the band with the open polyline a-b; whether the host found any.
std::vector<CFloatPoint> BandCrossings(const EraseJob& job, CFloatPoint a, CFloatPoint b,
                                       bool& any) {
    ObjectRef array(CC_CreateObject(kTypePointFlagArray, nullptr, 0));
    const CFloatPoint segment[2] = {a, b};
    CC_CrossPolygonPoint(job.ring.data(), 4, 1, segment, 2, 0,
                         reinterpret_cast<CPointFlagArray*>(array.get()));
    // Counts the crossings that ProperCrossings drops too, so that a caller can tell a segment
    // with no crossing from one whose crossings are all improper.
    any = GetArrayCount(array.get()) > 0;
    return ProperCrossings(array.get());
}

// Hands a piece to the tool with the picked shape's properties at its place.
bool AddPiece(const EraseJob& job, CCadObject* piece) {
    if (!piece)
        return false;
    // Takes over the caller's reference and lets it go on return, whether or not the tool accepts
    // the piece; the caller must not release it again.
    ObjectRef held(piece);
    CopyObjectProperties(piece, AsObject(job.pick.location.shape));
    return AddNewShape(g_tool, &job.pick.location, piece, 0) != 0;
}

// Like the other erase functions, answers whether the picked shape is to be deleted. True without
// a piece added means that the whole shape goes; false leaves it untouched.
bool EraseLine(const EraseJob& job, CCadObject* shape) {
    LineShapeData line;
    if (!ReadBlock(shape, line))
        return false;
    bool any = false;
    std::vector<CFloatPoint> points = BandCrossings(job, line.p0, line.p1, any);
    // Nothing crosses the line, so it lies on one side as a whole and its middle decides for all
    // of it.
    if (!any)
        return OnEraseSide(job, Middle(line.p0, line.p1));
    points.insert(points.begin(), line.p0);
    points.push_back(line.p1);
    if (points.size() < 3)
        return false;
    // Crossings come in the order found. Sorted from p0, neighbours bound one piece each: a line
    // from x 0 to 10 and a band from 3 to 6 give 0, 3, 6, 10, and the middles 1.5, 4.5 and 8 keep
    // 0-3 and 6-10.
    SortByDistance(points, &line.p0);
    bool changed = false;
    for (size_t i = 1; i < points.size(); ++i) {
        if (OnEraseSide(job, Middle(points[i - 1], points[i])))
            continue;
        CCadObject* piece = CloneObject(shape);
        if (piece && !WriteBlock(piece, LineShapeData{points[i - 1], points[i]})) {
            // AddPiece is not reached on this path, so the clone has to be released here.
            CC_ReleaseObject(piece);
            continue;
        }
        // The call stands left of the || so that it still runs once changed is true; the other way
        // round only the first piece would be added.
        changed = AddPiece(job, piece) || changed;
    }
    return changed;
}

// Whether the angle (degrees) lies on the arc that runs counter-clockwise from start to end.
bool OnArcSpan(double angle, double start, double end) {
    // From 350 to 10 the span is 20: angle 5 is 15 past the start and lies on the arc, angle 20 is
    // 30 past it and does not. A zero span counts as the full turn.
    const double span = CC_NormalizeAngle(end - start);
    return span == 0 || CC_NormalizeAngle(angle - start) < span;
}

// Cuts the curve at its crossings with the band, expressed as angles, and tests the middle of each
// stretch between neighbouring angles. The remaining stretches become arcs, also when the picked
// shape was a circle.
bool EraseCircle(const EraseJob& job, CCadObject* shape) {
    ArcShapeData arc;
    const bool isArc = GetObjectType(shape) == kTypeArc;
    if (isArc) {
        if (!ReadBlock(shape, arc))
            return false;
    } else {
        EllipseRecord circle;
        if (!ReadBlock(shape, circle))
            return false;
        arc = {circle, 0, 360, 0};
    }
    const std::vector<CFloatPoint> corners(job.ring.begin(), job.ring.begin() + 4);
    ObjectRef band(NewPolygon(corners, 1));
    ObjectRef array(CC_CreateObject(kTypePointFlagArray, nullptr, 0));
    CC_GetCrossPoint(AsShape(shape), AsShape(band.get()),
                     reinterpret_cast<CPointFlagArray*>(array.get()));
    const bool any = GetArrayCount(array.get()) > 0;
    const double rotation = CC_DegToRad(arc.ellipse.angle);
    std::vector<double> angles;
    if (isArc)
        angles = {arc.start, arc.end};
    // An arc's own two ends are in the list already, so only angles beyond this number are
    // crossings.
    const size_t own = angles.size();
    for (CFloatPoint crossing : ProperCrossings(array.get())) {
        CFloatPoint v = crossing - arc.ellipse.centre;
        v.Rotate(-rotation);
        // Undoing the flattening gives the angle on the round circle, the one the point below is
        // computed from. With radius 10 and flatness 0.5 the local crossing (0, 5) becomes (0,
        // 10), which is 90 degrees.
        v.y /= arc.ellipse.flatness;
        angles.push_back(CC_NormalizeAngle(CC_RadToDeg(v.GetAngle())));
    }
    // An uncrossed curve is either left alone or erased whole, the latter when all corners of its
    // bounds lie inside the band and the inside is to go.
    if (!any || angles.size() == own) {
        double bounds[4] = {};
        if (!GetObjectBounds(shape, bounds))
            return false;
        const CFloatPoint boundCorners[] = {{bounds[0], bounds[1]},
                                            {bounds[2], bounds[1]},
                                            {bounds[0], bounds[3]},
                                            {bounds[2], bounds[3]}};
        const bool inside = std::all_of(std::begin(boundCorners), std::end(boundCorners),
                                        [&](CFloatPoint p) { return StrictlyInside(job, p); });
        return inside && !g_keepInside;
    }
    std::sort(angles.begin(), angles.end());
    bool changed = false;
    for (size_t i = 0; i < angles.size(); ++i) {
        const double a = angles[i];
        // The last stretch wraps round to the first angle. For an arc from 30 to 120 cut at 60 and
        // 90 it runs from 120 to 390, the gap of the arc; its middle, 255, is off the span, so it
        // is dropped below.
        const double b = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 360;
        const double middle = CC_DegToRad((a + b) / 2);
        CFloatPoint point(arc.ellipse.radius * std::cos(middle),
                          arc.ellipse.flatness * arc.ellipse.radius * std::sin(middle));
        point.Rotate(rotation);
        point += arc.ellipse.centre;
        if (OnEraseSide(job, point) || a == b)
            continue;
        // An arc keeps only pieces of its own span.
        if (isArc && ((a == arc.end && b == arc.start) || (a == arc.start && b == arc.end + 360) ||
                      !OnArcSpan((a + b) / 2, arc.start, arc.end)))
            continue;
        ArcShapeData piece{arc.ellipse, a, b, 0};
        changed = AddPiece(job, CC_CreateObject(kTypeArc, &piece, sizeof piece)) || changed;
    }
    return changed;
}

bool EmitPiece(const EraseJob& job, std::vector<CFloatPoint> piece) {
    if (piece.empty())
        return false;
    // Has to be asked before the duplicates go, since the repeated end point is what marks a
    // closed piece.
    const int closed = piece.front() == piece.back() ? 1 : 0;
    RemoveDuplicatePoints(piece);
    if (piece.size() < 2)
        return false;
    // Two points left make a plain line; fewer than two, as between neighbouring erased segments,
    // make no piece.
    if (piece.size() == 2)
        return AddPiece(job, NewLine(piece[0], piece[1]));
    return AddPiece(job, NewPolygon(piece, closed));
}

// Lays out all vertices and crossings in one walk along the outline, then splits the walk wherever
// the middle of a segment is on the erase side.
bool ErasePolyline(const EraseJob& job, CCadObject* polygon) {
    const std::vector<CFloatPoint> vertices = PolygonVertices(polygon);
    const size_t n = vertices.size();
    if (n < 2)
        return false;
    const bool closed = IsClosed(polygon) != 0;
    std::vector<CFloatPoint> walk;
    bool crossed = false;
    // Adds the edge's start and its crossings but not its end, which the next edge brings as its
    // own start.
    const auto addEdge = [&](CFloatPoint a, CFloatPoint b) {
        bool any = false;
        std::vector<CFloatPoint> points = BandCrossings(job, a, b, any);
        crossed = crossed || !points.empty();
        points.insert(points.begin(), a);
        if (points.size() >= 3)
            SortByDistance(points, &a);
        walk.insert(walk.end(), points.begin(), points.end());
    };
    // The closing edge goes first, so the walk of a closed ring begins and ends at the last
    // vertex. That vertex may well lie in the middle of a remaining piece.
    if (closed)
        addEdge(vertices[n - 1], vertices[0]);
    for (size_t i = 1; i < n; ++i)
        addEdge(vertices[i - 1], vertices[i]);
    walk.push_back(vertices[n - 1]);
    if (!crossed) {
        const bool inside = std::all_of(vertices.begin(), vertices.end(),
                                        [&](CFloatPoint p) { return StrictlyInside(job, p); });
        return inside && !g_keepInside;
    }
    std::vector<CFloatPoint> current{walk[0]};
    std::vector<CFloatPoint> held;
    // The first piece of a closed ring is set aside rather than emitted, because it continues the
    // last one across the start of the walk. An open polyline has no such join.
    bool firstCutPending = closed;
    bool changed = false;
    for (size_t i = 1; i < walk.size(); ++i) {
        if (!OnEraseSide(job, Middle(walk[i - 1], walk[i]))) {
            current.push_back(walk[i]);
            continue;
        }
        if (firstCutPending) {
            held = current;
            firstCutPending = false;
        } else {
            changed = EmitPiece(job, current) || changed;
        }
        // The erased segment is skipped by starting the next piece at its far end.
        current.assign(1, walk[i]);
    }
    // The pieces on both sides of a closed ring's start are one.
    if (closed && !firstCutPending)
        current.insert(current.end(), held.begin(), held.end());
    // The joined piece holds the start vertex twice, which EmitPiece removes. A closed ring that
    // was never cut arrives here whole, with equal ends, and stays closed.
    return EmitPiece(job, current) || changed;
}

void EraseInBand() {
    const int count = GetToolPickCount(g_tool);
    if (count < 1)
        return;
    EraseJob job{};
    const BandRect band = ReadToolBand(g_tool);
    std::copy(band.begin(), band.end(), job.rect);
    const std::array<CFloatPoint, 5> border = RectBorder(band);
    job.ring.assign(border.begin(), border.end());
    for (int i = 0; i < count; ++i) {
        if (!GetToolPick(g_tool, i, &job.pick))
            continue;
        CCadObject* shape = AsObject(job.pick.location.shape);
        // Used by the default branch, for polygons and splines; the other types are cut exactly
        // from their own data.
        ObjectRef approximation(ObjectToPolygon(shape));
        bool changed = false;
        switch (GetObjectType(shape)) {
        case kTypeLine:
            changed = EraseLine(job, shape);
            break;
        case kTypeCircle:
        case kTypeArc:
            changed = EraseCircle(job, shape);
            break;
        default:
            changed = approximation && ErasePolyline(job, approximation.get());
            break;
        }
        // The original goes only after its pieces were added, and stays when the erase function
        // changed nothing.
        if (changed)
            AddToolDelete(g_tool, &job.pick.location);
    }
    // One commit after the loop gathers the pieces and deletions of all picks.
    CommitTool(g_tool);
}

constexpr IntControl kIntControls[] = {{kKeepInsideCheck, &g_keepInside}};

} // namespace

intptr_t EraseCallback(int message, void* data, intptr_t param) {
    static constexpr ToolMessage kMessages[] = {
        {PLUGIN_MSG_ON_SELECT, RunAndAnswerOne<EraseInBand>},
    };
    static const StandardTool tool{
        .frame = {kImage, &Panel(), kIntControls, {}},
        .tool = g_tool,
        .onAttach = [] { AddToolCheckOption(g_tool, "TRIMMING", kKeepInsideCheck); },
        .activation = {.selectFlags = kBandSelectFlags, .pickTypes = kPickTypes, .pickPrompt = 5},
        .messages = kMessages,
    };
    return AnswerToolMessage(tool, message, data, param);
}
