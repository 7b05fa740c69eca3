#pragma once
// The large drawings of the search, drawing and file benchmarks: lines (two in every seven
// shapes), circles, arcs, closed polygons, open splines and groups of a line and a circle,
// a few millimetres each, on four layers. The paper grows with the count so that every
// drawing is equally dense (one shape to about 4 mm2): a search near the pointer finds as
// many shapes in a large drawing as in a small one.

#include "core/FloatPoint.h"

class CBrivelDoc;

inline constexpr int kMixedDrawingLayers = 4;

// The side of the square paper that the drawing of count shapes covers, in mm.
double MixedDrawingSide(int count);
// A new drawing of the document: the paper, layers and count shapes.
void BuildMixedDrawing(CBrivelDoc& document, int count);
// The document's shapes drawn from lines alone, at the same density.
void BuildLineDrawing(CBrivelDoc& document, int count);
