#pragma once
// The crossing points of two shapes, found through a table of crossing functions keyed by
// the pair of the shapes' type names. The crossing functions come with the shapes they
// compute; until they are registered no pair has crossings.

class CCadShape;
class CPointFlagArray;

// Appends the crossing points of a and b to result, each with its crossing flags: the first
// group (0x1, 0x2, 0x4) refers to a, the second (0x8, 0x10, 0x20) to b. Answers the number
// appended; 0 when no crossing function is registered for the pair of type names or when a
// shape is null.
int GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray& result);
