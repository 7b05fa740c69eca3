/*
 * Moves bytes across the plug-in boundary: incoming blocks are viewed in place without a copy,
 * outgoing ones are fresh allocations.
 */
#include "core/MemoryBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::span<const std::uint8_t> BytesOf(const PluginMemoryBlock& block) {
    if (!block.bytes || block.size <= 0)
        return {};
    return {static_cast<const std::uint8_t*>(block.bytes), static_cast<std::size_t>(block.size)};
}

bool NewBlock(std::span<const std::uint8_t> bytes, PluginMemoryBlock& block) {
    // malloc(0) may answer null, which would read as a failure.
    void* copy = std::malloc(std::max<std::size_t>(bytes.size(), 1));
    if (!copy)
        return false;
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    // An empty input gives a non-null pointer with size 0, which BytesOf reads as empty.
    block = {copy, static_cast<std::int64_t>(bytes.size())};
    return true;
}
