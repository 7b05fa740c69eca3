#pragma once
// Values that plug-ins hand to objects through the object interface: query parameters come as
// pointer-sized integers and data blocks in any size. Both are narrowed here so that no value
// wraps into a valid one and no copy runs past the receiving block.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

// A pointer-sized parameter as an int: a value beyond the int range becomes the nearest end of
// that range, so it stays out of range instead of wrapping into a small or negative one.
inline int ClampToInt(intptr_t value) {
    return static_cast<int>(std::clamp<intptr_t>(value, INT_MIN, INT_MAX));
}

// Whether every double of a record made of doubles only is finite.
template <class Value>
bool IsFiniteRecord(const Value& record) {
    static_assert(sizeof(Value) % sizeof(double) == 0);
    double values[sizeof(Value) / sizeof(double)];
    std::memcpy(values, &record, sizeof values);
    return std::all_of(std::begin(values), std::end(values),
                       [](double value) { return std::isfinite(value); });
}

// A record of doubles from a plug-in's pointer, which need not be aligned; nothing for null
// data or a record holding a value that is not finite.
template <class Value>
std::optional<Value> ReadFiniteRecord(const void* data) {
    if (!data)
        return {};
    Value record;
    std::memcpy(&record, data, sizeof record);
    if (!IsFiniteRecord(record))
        return {};
    return record;
}

// Copies the first min(size, blockSize) bytes of data over block; nothing for null data or a
// size of 0 or less. The rest of block keeps what it held.
inline void CopyBlockPrefix(void* block, int blockSize, int size, const void* data) {
    const int count = std::min(size, blockSize);
    if (data && count > 0)
        std::memcpy(block, data, static_cast<size_t>(count));
}
