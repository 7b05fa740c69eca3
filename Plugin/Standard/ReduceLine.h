#pragma once
// How the line cleanup tool compares two segments.

#include "BrivelPlugin.h"

enum class SegmentRelation {
    Apart = 0,   // not collinear, or no common point
    BInA = 1,    // B lies within A
    AInB = 2,    // A lies within B
    Overlap = 3, // they overlap or touch: merged holds their union
};

// How segment B lies against segment A, and the segment both cover (from A's start side, in
// A's direction) when they overlap. B counts as collinear when both its ends lie within the
// tolerance of A's line; ends meeting within the tolerance of A's length count as touching.
// A segment is its start and end.
SegmentRelation CompareSegments(const CFloatPoint (&a)[2], const CFloatPoint (&b)[2],
                                CFloatPoint (&merged)[2]);
