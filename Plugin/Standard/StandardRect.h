#pragma once
// The rectangle functions of the Standard frame. A rectangle is {left, top, right, bottom} in
// paper mm with top >= bottom.

#include "StandardApi.h"

#include <array>
#include <vector>

using BandRect = std::array<double, 4>;

// The tool's band rectangle, normalised.
BandRect ReadToolBand(CPluginTool* tool);
// The rectangle's border as a closed path: (left, top), (right, top), (right, bottom),
// (left, bottom) and (left, top) again.
std::array<CFloatPoint, 5> RectBorder(const BandRect& rect);
// The rectangle moved by the vector.
BandRect OffsetRect(const BandRect& rect, CFloatPoint vector);
// Shows the rectangle as the tool's pending closed polygon, in place of pending entry 0 when
// there is one; the answer of TOOLI_ADD_SHAPE.
int AddRectanglePolygon(CPluginTool* tool, const BandRect& rect);
// Whether an edit handle of the shape (of any member, for a group) lies in the rectangle.
bool ShapeHasHandleInRect(CCadObject* shape, const BandRect& rect);
// The shape's edit handles, in order.
std::vector<CFloatPoint> ShapeHandles(CCadObject* shape);
// A group's members, in order (borrowed).
std::vector<CCadObject*> GroupMembers(CCadObject* group);
