/*
 * Finds the crossing points of two shapes by looking up a function under their two type names,
 * first in the given order and then exchanged. A function run on exchanged shapes is told so, and
 * MergeCrossPoints then turns its flag groups back to the caller's order while appending. The
 * table must be filled before shapes are crossed, because a missing pair looks the same as a pair
 * without crossings.
 */
#include "core/CrossPoint.h"

#include "core/Arrays.h"
#include "core/CadShape.h"

#include <map>
#include <string>
#include <utility>

namespace {

// The flag group of one shape is three bits wide; the second shape's group sits above the
// first's.
constexpr int kCrossGroupShift = 3;
constexpr uint32_t kCrossGroupMask = 0x7;

using CrossPairKey = std::pair<std::string, std::string>;
using CrossPointTable = std::map<CrossPairKey, CrossPointFunction>;

// Filled at start-up, read-only afterwards.
CrossPointTable& GetCrossPointTable() {
    // Built on first use, so a registration made during static initialisation already finds a
    // constructed table.
    static CrossPointTable table;
    return table;
}

CrossPointFunction FindCrossFunction(const char* firstName, const char* secondName) {
    const CrossPointTable& table = GetCrossPointTable();
    const auto entry = table.find(CrossPairKey(firstName, secondName));
    return entry == table.end() ? nullptr : entry->second;
}

} // namespace

void RegisterCrossFunction(std::string_view firstName, std::string_view secondName,
                           CrossPointFunction function) {
    if (function == nullptr)
        return;
    GetCrossPointTable()[CrossPairKey(firstName, secondName)] = function;
}

int GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray& result) {
    if (a == nullptr || b == nullptr)
        return 0;
    const char* nameA = a->GetTypeName();
    const char* nameB = b->GetTypeName();
    if (nameA == nullptr || nameB == nullptr)
        return 0;
    if (CrossPointFunction function = FindCrossFunction(nameA, nameB))
        return function(*a, *b, result, CrossOrder::AsGiven);
    // With equal names the exchanged key is the one that has just failed, so a second lookup is
    // pointless.
    if (std::string_view(nameA) == nameB)
        return 0;
    if (CrossPointFunction function = FindCrossFunction(nameB, nameA))
        return function(*b, *a, result, CrossOrder::Swapped);
    return 0;
}

uint32_t SwapCrossFlags(uint32_t flags) {
    const uint32_t firstGroup = flags & kCrossGroupMask;
    const uint32_t secondGroup = (flags >> kCrossGroupShift) & kCrossGroupMask;
    // For example 0x0A holds group 2 for the first shape and 1 for the second, and becomes 0x11.
    return (firstGroup << kCrossGroupShift) | secondGroup | (flags & kCrossComputed);
}

int MergeCrossPoints(CPointFlagArray& result, std::span<const CPointFlag> computed,
                     CrossOrder order) {
    int appended = 0;
    // Each record is a copy, so exchanging its flags leaves the caller's data as it was.
    for (CPointFlag record : computed) {
        if (order == CrossOrder::Swapped)
            record.flags = SwapCrossFlags(record.flags);
        if (result.Add(record) != 0)
            ++appended;
    }
    return appended;
}
