/*
 * Turns the picked shapes into a milling program. WriteProgram splits the cutting depth into
 * passes and calls a pass function for each; CutPass is such a pass once a tool is bound to it: it
 * explodes the picks into simple shapes, reads them as ToolpathShape values and has CutShapes cut
 * them, nearest first. The plotter is shared by all passes and carries the current position and
 * previous depth from one step to the next. A start number, made by StartCandidates, tells
 * CutShape where to enter a shape.
 */
#include "Toolpath.h"

#include "BrivelExports.h"
#include "BrivelTypes.h"

#include <cmath>
#include <limits>

namespace spindra {

namespace {

// Circles are entered at one of these directions from their centre, in this order.
constexpr CFloatPoint kQuadrants[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

template <typename Block>
bool ReadData(CCadObject* shape, Block& block) {
    // Cleared first, so that a field the host does not fill reads as zero.
    block = {};
    return CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &block, sizeof block) != 0;
}

CFloatPoint OnCircle(CFloatPoint centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

bool ReadPolygon(CCadObject* shape, ToolpathShape& out) {
    const intptr_t count = CC_ObjectParametersInfo(shape, OBJPI_VERTEX_COUNT, nullptr, 0);
    for (intptr_t index = 0; index < count; ++index) {
        CFloatPoint vertex;
        // One unreadable vertex rejects the whole polygon, since leaving it out would change the
        // outline.
        if (!CC_ObjectParametersInfo(shape, OBJPI_GET_VERTEX, &vertex, index))
            return false;
        out.points.push_back(vertex);
    }
    out.closed = CC_ObjectParametersInfo(shape, OBJPI_GET_CLOSED, nullptr, 0) != 0;
    return true;
}

bool ReadGeometry(CCadObject* shape, ToolpathShape& out) {
    out = {};
    out.type = static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0));
    switch (out.type) {
    case kTypeLine: {
        LineShapeData line;
        if (!ReadData(shape, line))
            return false;
        out.points = {line.p0, line.p1};
        return true;
    }
    case kTypeCircle: {
        EllipseRecord circle;
        if (!ReadData(shape, circle))
            return false;
        out.centre = circle.centre;
        out.radius = circle.radius;
        return true;
    }
    case kTypeArc: {
        ArcShapeData arc;
        if (!ReadData(shape, arc))
            return false;
        const EllipseRecord& ellipse = arc.ellipse;
        out.centre = ellipse.centre;
        // The arc's own angles count from the ellipse's rotation, so that rotation is added to
        // both: a rotation of 30 and a start of 10 degrees give 40. Point 0 is the start and point
        // 1 the end, an order CutShape relies on to choose the direction.
        const double start = CC_DegToRad(ellipse.angle + arc.start);
        const double end = CC_DegToRad(arc.end + ellipse.angle);
        out.points = {OnCircle(ellipse.centre, ellipse.radius, start),
                      OnCircle(ellipse.centre, ellipse.radius, end)};
        return true;
    }
    case kTypePolygon:
        return ReadPolygon(shape, out);
    case kTypeMark: {
        MarkShapeData mark;
        if (!ReadData(shape, mark))
            return false;
        out.points = {mark.position};
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// The starts are computed once here, because the search for the nearest shape reads them again
// after every cut. When this answers false, out may be partly filled and is not to be used.
bool ReadToolpathShape(CCadObject* shape, ToolpathShape& out) {
    if (!ReadGeometry(shape, out))
        return false;
    out.starts = StartCandidates(out);
    return true;
}

// For lines, arcs, marks and polygons the start number is an index into points, for circles an
// index into kQuadrants. An open polyline of 4 vertices offers 0 and 3, a closed one 0 to 3.
std::vector<StartPoint> StartCandidates(const ToolpathShape& shape) {
    std::vector<StartPoint> candidates;
    const auto add = [&](CFloatPoint point, int start) { candidates.push_back({point, start}); };
    switch (shape.type) {
    case kTypeLine:
    case kTypeArc:
    case kTypeMark:
        for (size_t index = 0; index < shape.points.size(); ++index)
            add(shape.points[index], static_cast<int>(index));
        break;
    case kTypeCircle:
        for (int index = 0; index < 4; ++index)
            add({shape.centre.x + shape.radius * kQuadrants[index].x,
                 shape.centre.y + shape.radius * kQuadrants[index].y},
                index);
        break;
    case kTypePolygon: {
        const int count = static_cast<int>(shape.points.size());
        // Without a candidate the shape is never chosen, so a polygon of a single vertex is left
        // uncut.
        if (count < 2)
            break;
        // A closed polygon may begin at any vertex, an open polyline at either end.
        for (int index = 0; index < count; ++index)
            if (shape.closed || index == 0 || index == count - 1)
                add(shape.points[index], index);
        break;
    }
    default:
        break;
    }
    return candidates;
}

// Null slots are shapes already cut. Answers false, with index -1, when no slot has a candidate
// left. On equal distances the earlier shape and the earlier candidate win, which keeps the order
// repeatable.
bool FindNearestShape(CFloatPoint position, const std::vector<const ToolpathShape*>& shapes,
                      int* index, int* start) {
    double best = std::numeric_limits<double>::max();
    *index = -1;
    *start = 0;
    for (size_t slot = 0; slot < shapes.size(); ++slot) {
        if (!shapes[slot])
            continue;
        for (const StartPoint& candidate : shapes[slot]->starts) {
            // Squared distances order the candidates as the distances do, without a root.
            const double dx = candidate.point.x - position.x;
            const double dy = candidate.point.y - position.y;
            const double distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                *index = static_cast<int>(slot);
                *start = candidate.start;
            }
        }
    }
    return *index >= 0;
}

namespace {

// The last argument of LineTo is true while another line of the same polygon follows and false on
// the final one.
void CutPolygon(std::ostream& out, CCNCPlotter& plotter, double depth,
                const std::vector<CFloatPoint>& vertices, bool closed, int start) {
    const int count = static_cast<int>(vertices.size());
    if (count < 2 || start < 0 || start >= count)
        return;
    plotter.MoveTo(out, vertices[start], depth);
    if (!closed && start != 0) {
        // An open polyline entered at its last vertex runs backwards.
        for (int vertex = start - 1; vertex >= 0; --vertex)
            plotter.LineTo(out, vertices[vertex], vertex != 0);
        return;
    }
    // A closed polygon needs one more line to return to its start. With 4 vertices and start 2 the
    // steps 1 to 4 visit 3, 0, 1, 2; an open one from 0 visits 1, 2, 3.
    const int steps = closed ? count + 1 : count;
    for (int step = 1; step < steps; ++step)
        plotter.LineTo(out, vertices[(start + step) % count], step < steps - 1);
}

} // namespace

// The start must come from StartCandidates for this same shape, as it indexes the points or
// kQuadrants unchecked. For a line or an arc, 1 - start is the opposite end.
void CutShape(std::ostream& out, CCNCPlotter& plotter, double depth, const ToolpathShape& shape,
              int start) {
    switch (shape.type) {
    case kTypeLine:
        plotter.MoveTo(out, shape.points[start], depth);
        plotter.LineTo(out, shape.points[1 - start], 0);
        break;
    case kTypeCircle: {
        const CFloatPoint direction = kQuadrants[start];
        plotter.MoveTo(out,
                       {shape.centre.x + shape.radius * direction.x,
                        shape.centre.y + shape.radius * direction.y},
                       depth);
        plotter.FullCircle(out, shape.centre);
        break;
    }
    case kTypeArc:
        plotter.MoveTo(out, shape.points[start], depth);
        // The last argument is 1 when the arc runs from its start point to its end point and 0
        // when it is entered at the end and runs back.
        plotter.ArcTo(out, shape.centre, shape.points[1 - start], start == 0 ? 1 : 0);
        break;
    case kTypePolygon:
        CutPolygon(out, plotter, depth, shape.points, shape.closed, start);
        break;
    case kTypeMark:
        // The tool plunges at the mark: a drilled point.
        plotter.MoveTo(out, shape.points[0], depth);
        break;
    default:
        break;
    }
}

void CutShapes(std::ostream& out, CCNCPlotter& plotter, double depth,
               const std::vector<ToolpathShape>& shapes) {
    // Points into shapes, which must therefore stay unchanged until the loop ends.
    std::vector<const ToolpathShape*> remaining;
    remaining.reserve(shapes.size());
    for (const ToolpathShape& shape : shapes)
        remaining.push_back(&shape);
    int index = -1;
    int start = 0;
    // Each cut moves the plotter, so the next search starts from where the last shape ended. Every
    // round empties one slot, so the loop ends.
    while (FindNearestShape(plotter.GetCurrentPoint(), remaining, &index, &start)) {
        CutShape(out, plotter, depth, *remaining[index], start);
        remaining[index] = nullptr;
    }
}

void ExplodePicks(CPluginTool* tool, CCadObject* shapeArray, int flags) {
    const intptr_t count = CC_ToolInfo(tool, TOOLI_GET_PICK_COUNT, nullptr, 0);
    for (intptr_t index = 0; index < count; ++index) {
        PluginSelectionEntry entry{};
        if (!CC_ToolInfo(tool, TOOLI_GET_PICK, &entry, index) || !entry.location.shape)
            continue;
        // A shape is an object of the host: its handle is the same address.
        auto* shape = reinterpret_cast<CCadObject*>(entry.location.shape);
        CC_ObjectParametersInfo(shape, OBJPI_EXPLODE, shapeArray, flags);
    }
}

void CutPass(CPluginTool* tool, std::ostream& out, CCNCPlotter& plotter, double depth) {
    // A temporary array for this pass alone. The shapes are copied out of it as plain values
    // before cutting, so nothing read from it is needed after the release.
    CCadObject* array = CC_CreateObject(kTypeShapeArray, nullptr, 0);
    if (!array)
        return;
    ExplodePicks(tool, array, kExplodeForCutting);
    std::vector<ToolpathShape> shapes;
    const intptr_t count = CC_ObjectParametersInfo(array, OBJPI_ARRAY_COUNT, nullptr, 0);
    for (intptr_t index = 0; index < count; ++index) {
        CCadObject* shape = nullptr;
        ToolpathShape read;
        // Pieces of a type that ReadGeometry does not know are skipped, and the rest are still
        // cut.
        if (CC_ObjectParametersInfo(array, OBJPI_ARRAY_GET, &shape, index) &&
            ReadToolpathShape(shape, read))
            shapes.push_back(std::move(read));
    }
    CutShapes(out, plotter, depth, shapes);
    CC_ReleaseObject(array);
}

// The depths of the passes, ending at the full depth. First cut 1, step 2 and depth 4 give 1, 3,
// 4; first cut 2 gives 2, 4. A first cut beyond the depth gives one pass at the depth.
std::vector<double> PassDepths(double firstCut, double step, double depth) {
    // A step of zero or less would never get past the depth and the loop would not end.
    if (CC_FLOAT_EQ(step, 0) || step < 0)
        return {};
    std::vector<double> depths;
    double next = std::min(firstCut, depth);
    while (CC_FLOAT_LE(next, depth)) {
        depths.push_back(next);
        next += step;
    }
    // next - step is the last depth taken. The tolerant comparison keeps a rounding difference
    // from adding a second pass at practically the same depth.
    if (depths.empty() || CC_FLOAT_LT(next - step, depth))
        depths.push_back(depth);
    return depths;
}

int WriteProgram(std::ostream& out, const CutSettings& settings, CFloatPoint reference,
                 const PassFunction& cutPass) {
    const std::vector<double> depths = PassDepths(settings.firstCut, settings.step, settings.depth);
    // Nothing has been written to the stream at this point, so 0 means no program at all.
    if (depths.empty())
        return 0;
    CCNCPlotter plotter;
    plotter.SetPocket(settings.pocket);
    plotter.SetZFeed(settings.separateZFeed, settings.zFeed);
    plotter.SetApproach(settings.approachMode, settings.clearanceHeight);
    plotter.SetCutLengthLimit(settings.limitOn, settings.limit);
    plotter.WriteHeader(out, reference, settings.startHeight, settings.travelHeight, settings.feed,
                        settings.spindleSpeed, settings.diameter, settings.addG61);
    for (const double depth : depths) {
        cutPass(out, plotter, depth);
        // Set only after the pass, so that during a pass the plotter still holds the depth reached
        // by the one before.
        plotter.SetPreviousDepth(depth);
    }
    plotter.WriteFooter(out);
    return plotter.GetLineCount();
}

} // namespace spindra
