#pragma once
// Reading and making the shapes that several Standard tools share.

#include "StandardApi.h"

#include <functional>
#include <vector>

// The picked shape's vertex list (OBJPI_GET_VERTICES); empty when it has none.
std::vector<CFloatPoint> ShapeVertices(CCadObject* shape);
// A polygon's own vertices (OBJPI_GET_VERTEX).
std::vector<CFloatPoint> PolygonVertices(CCadObject* polygon);
// Cyclic duplicates removed; false when fewer than 3 points remain. Otherwise the points run
// counter-clockwise.
bool MakeCounterClockwiseRing(std::vector<CFloatPoint>& points);
// A new polygon with the points as its vertices and the closed flag; the caller owns the
// reference. Null when the host refuses (a non-finite point, for one).
CCadObject* NewPolygon(const std::vector<CFloatPoint>& points, int closed);
// A new line with the two ends; the caller owns the reference.
CCadObject* NewLine(CFloatPoint start, CFloatPoint end);
// Replaces every vertex of the polygon with the points, one query each.
void ReplaceVertices(CCadObject* polygon, const std::vector<CFloatPoint>& points);
// 1 when the host's polygon test counts the point inside.
int IsLeftTurning(const std::vector<CFloatPoint>& points);

// Every pick's shape goes on the tool's delete list.
void DeleteAllPicks(CPluginTool* tool);
// For every pick, a clone of its shape, changed by transform, becomes a pending shape at the
// pick's place; apply: take the current attributes.
void AddPickCopies(CPluginTool* tool, int apply, const std::function<void(CCadObject*)>& transform);
