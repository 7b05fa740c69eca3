#pragma once
// The crossing points of two shapes, found through a table of crossing functions keyed by
// the pair of the shapes' type names. The table lives here; the crossing functions come with
// the shapes they compute and are registered at start-up. Until a pair is registered it has
// no crossings.

#include "core/Geometry.h"

#include <cstdint>
#include <span>
#include <string_view>

class CCadShape;
class CPointFlagArray;

// Whether a crossing function received the shapes in its caller's order or exchanged.
enum class CrossOrder { AsGiven, Swapped };

// Appends the crossing points of first and second to result and answers how many it
// appended; 0, appending nothing, when a shape is not of the class the function expects. The
// records' first flag group refers to first and the second group to second, except that with
// CrossOrder::Swapped the caller passed the shapes exchanged and the groups are exchanged back
// (MergeCrossPoints does this).
using CrossPointFunction = int (*)(CCadShape& first, CCadShape& second, CPointFlagArray& result,
                                   CrossOrder order);

// Enters the crossing function of the pair (firstName, secondName), replacing an earlier
// entry of the same pair. A null function changes nothing. GetCrossPoint finds the pair in
// either order, so a pair of two types is registered once.
void RegisterCrossFunction(std::string_view firstName, std::string_view secondName,
                           CrossPointFunction function);

// Appends the crossing points of a and b to result, each with its crossing flags: the first
// group (kCrossInsideFirst, kCrossAtFirstStart, kCrossAtFirstEnd) refers to a, the second
// (kCrossInsideSecond, kCrossAtSecondStart, kCrossAtSecondEnd) to b. The function registered
// for (a's type name, b's type name) runs with (a, b); failing that, the one registered for
// (b's name, a's name) runs with (b, a) and CrossOrder::Swapped. Answers the number appended;
// 0, appending nothing, when no function is registered for the pair or a shape is null.
int GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray& result);

// The crossing flags with the groups of the first and of the second shape exchanged;
// kCrossComputed stays and other bits are dropped.
uint32_t SwapCrossFlags(uint32_t flags);

// Appends the computed records to result, their flag groups exchanged when order is
// CrossOrder::Swapped. Answers the number of records appended (a full array takes no more).
int MergeCrossPoints(CPointFlagArray& result, std::span<const CPointFlag> computed,
                     CrossOrder order);
