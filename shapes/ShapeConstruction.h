#pragma once
// Builders of the simple shapes that other shapes turn into: the polygon a curve or a text box
// becomes, and the lines an outline explodes into.

#include "core/CadObject.h"
#include "core/FloatPoint.h"

#include <span>
#include <vector>

class CCadShape;
class CLineShape;
class CPolygonShape;

// Lines joining consecutive points, each with source's line attributes.
std::vector<CObjectPtr<CLineShape>> MakeOutlineLines(const CCadShape& source,
                                                     std::span<const CFloatPoint> points);
// A new polygon (unreferenced) of the vertices, closed or open; line, face and arrow
// attributes are copied from source where it has them.
CPolygonShape* MakePolygonShape(const CCadShape& source, std::span<const CFloatPoint> vertices,
                                bool closed);
