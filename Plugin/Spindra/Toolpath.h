#pragma once
// The path of the milling program: which depths are cut, the shapes of one pass in nearest-
// neighbour order, and the outline each shape is cut along. Shapes are read only through the
// host's CC_* functions.

#include "CncPlotter.h"

#include <functional>
#include <ostream>
#include <vector>

class CCadObject;
class CPluginTool;

namespace spindra {

// What the host breaks picks into before they are cut: simple shapes of the five kinds below.
inline constexpr int kExplodeForCutting = 0x100190;

// A point where a shape's cut may begin, and the start index that enters it there.
struct StartPoint {
    CFloatPoint point;
    int start = 0;
};

// One simple shape as the toolpath uses it, read once from the host.
struct ToolpathShape {
    int type = 0;
    // Line: its two points. Arc: its start and end point. Mark: its position in points[0].
    // Polygon: its vertices.
    std::vector<CFloatPoint> points;
    CFloatPoint centre;  // circles and arcs
    double radius = 0;   // circles
    bool closed = false; // polygons
    // Where its cut may begin, in order (StartCandidates).
    std::vector<StartPoint> starts;
};

// The shape read through the host, with its start points; false for a type the toolpath does
// not cut.
bool ReadToolpathShape(CCadObject* shape, ToolpathShape& out);

// The candidate start points of a shape, in order.
std::vector<StartPoint> StartCandidates(const ToolpathShape& shape);

// The nearest start point to position among the shapes not yet cut (null slots are cut):
// true with the slot and its start index. Ties keep the earlier candidate.
bool FindNearestShape(CFloatPoint position, const std::vector<const ToolpathShape*>& shapes,
                      int* index, int* start);

// Cuts one shape at depth, entered at the start point of the index.
void CutShape(std::ostream& out, CCNCPlotter& plotter, double depth, const ToolpathShape& shape,
              int start);

// Cuts every shape once at depth, nearest next, starting where the plotter stands.
void CutShapes(std::ostream& out, CCNCPlotter& plotter, double depth,
               const std::vector<ToolpathShape>& shapes);

// Breaks the tool's picks into simple shapes, appended to the shape array.
void ExplodePicks(CPluginTool* tool, CCadObject* shapeArray, int flags);

// One pass over the tool's picks at depth.
void CutPass(CPluginTool* tool, std::ostream& out, CCNCPlotter& plotter, double depth);

// The depths of the passes: from the first cut in steps down to the final depth, which is
// always the last. A first cut deeper than the final depth is cut at the final depth. Empty
// when the step is 0 within the tolerance.
std::vector<double> PassDepths(double firstCut, double step, double depth);

// Everything the export asks for, in machine millimetres and feeds as typed.
struct CutSettings {
    double startHeight = 10;
    double depth = 1.5;
    double step = 0.8;
    double travelHeight = 2;
    double feed = 150;
    double spindleSpeed = 150;
    double firstCut = 0.4;
    int separateZFeed = 1;
    double zFeed = 20;
    int pocket = 0;
    double diameter = 1.5;
    int approachMode = 1;
    double clearanceHeight = 1;
    int limitOn = 0;
    double limit = 100;
    int addG61 = 0;
};

// Cuts one pass at the depth.
using PassFunction = std::function<void(std::ostream&, CCNCPlotter&, double depth)>;

// The whole program: header, one pass per depth, footer. The number of lines written; 0, with
// nothing written, when there is no pass to cut.
int WriteProgram(std::ostream& out, const CutSettings& settings, CFloatPoint reference,
                 const PassFunction& cutPass);

} // namespace spindra
