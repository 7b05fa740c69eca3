#pragma once
// Parsers of the jw_cad drawing and symbol files: bytes to plain records, every count, offset,
// index and number checked before it is used. They call nothing of the host.

#include "JwcRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace jwc {

// False, with error telling where and what, when the bytes are no sound drawing file.
bool ParseDrawing(std::span<const std::uint8_t> bytes, Drawing& drawing, ParseError& error);

// True for a scale denominator that gives a scale: a positive finite value whose scale is
// finite too.
bool IsUsableScale(double denominator);
// The scale 1/denominator, or 1:1 for a denominator that gives none.
double ScaleFactorOf(double denominator);

// A drawing read in group mode uses the scale of every layer group that holds a shape or a
// marker: those of them whose stored scale is no positive finite value (old files leave 0
// there), in group order.
std::vector<int> UnusableGroupScales(const Drawing& drawing);

bool ParseSymbol(std::span<const std::uint8_t> bytes, Symbol& symbol, ParseError& error);

// The {long side, short side} in mm of a paper code; unknown codes give A3.
std::array<double, 2> PaperSizeOfCode(int code);

} // namespace jwc
