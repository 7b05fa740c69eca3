#pragma once
// What the tangent circle tools share: their pickable shapes, reading a pick and showing a
// candidate.

#include "StandardApi.h"
#include "TangentCircles.h"

#include <vector>

// Message 202: lines, and circles and arcs that are round, can be picked; 1 (handled).
intptr_t AnswerTangentCanPick(void* data, intptr_t param);
// Pick index as a line or circle; false when it is neither or its block cannot be read.
bool ReadTangentPick(CPluginTool* tool, int index, TangentShape& shape);
// The circle as a new pending shape with the current attributes.
void AddPendingCircle(CPluginTool* tool, const TangentCircle& circle);
// The index of the candidate whose circumference lies nearest to p (the earlier of equal
// ones); the candidates must not be empty.
size_t NearestCircumference(const std::vector<TangentCircle>& candidates, CFloatPoint p);
