#pragma once
// The two tools that prepare sheet parts for milling: "BendHole" places a row of relief holes
// along a line, leaving a margin at both ends; "CornerDent" notches the right-angled corners
// of a closed polygon so that a round end mill clears them.

#include "BrivelPlugin.h"

#include <vector>

namespace spindra {

inline constexpr int kBendHolePanelId = 276;
inline constexpr int kCornerDentPanelId = 1002;

// A longer row is not made: so many holes would only come from a spacing typed by mistake,
// and counting them would take the program's time.
inline constexpr double kMaxBendHoles = 10000;

intptr_t BendHoleToolProc(int message, void* data, intptr_t param);
intptr_t CornerDentToolProc(int message, void* data, intptr_t param);

// Where the holes of a free span of the length lie, as distances from its beginning, the
// spacing apart and centred on the span; empty when the span or the spacing is not above 0 or
// more than kMaxBendHoles holes would fit.
std::vector<double> BendHoleOffsets(double span, double spacing);

// The polygon's vertices counter-clockwise, each right-angled corner that qualifies (concave
// for an outline, convex for a cut-out) followed by a notch at (sqrt(2) - 1) radius along its
// bisector into the material and the corner again. False when no corner was relieved or the
// polygon has fewer than four distinct vertices. paperRadius is in paper millimetres.
bool AddCornerDents(std::vector<CFloatPoint> points, std::vector<CFloatPoint>& out,
                    double paperRadius, bool outline);

// AddCornerDents on the vertices of a polygon of the host, the radius a model length: 1 when at
// least one relief was made.
int MakeCornerDents(CCadObject* polygon, std::vector<CFloatPoint>& out, double radius, int outline);

} // namespace spindra
