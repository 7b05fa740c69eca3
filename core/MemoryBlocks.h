#pragma once
// The host's side of PluginMemoryBlock: reading a block a plug-in hands in, and making one the
// plug-in takes over.

#include "BrivelTypes.h"

#include <cstdint>
#include <span>

// The bytes of a block a plug-in hands in; empty for a null block or a size below 1.
std::span<const std::uint8_t> BytesOf(const PluginMemoryBlock& block);

// A copy of bytes in memory from malloc, which the plug-in frees with free(); false, with the
// block untouched, when there is no memory for it.
bool NewBlock(std::span<const std::uint8_t> bytes, PluginMemoryBlock& block);
