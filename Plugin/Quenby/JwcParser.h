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

// The drawing scales the program works with, as factors (paper length per real length): from
// 1:1000000 to 1000000:1. Beyond them real lengths and paper lengths lie too far apart for the
// coordinates the program shows and keeps.
inline constexpr double kMinPaperScaleFactor = 1e-6;
inline constexpr double kMaxPaperScaleFactor = 1e6;

// Why a scale denominator gives no scale: it is no positive finite number (old files leave 0),
// or its scale 1/denominator lies outside the scales the program works with.
enum class ScaleFault { None, NotPositive, OutOfRange };
ScaleFault ScaleFaultOf(double denominator);
// True for a scale denominator that gives a scale.
bool IsUsableScale(double denominator);
// The scale 1/denominator, or 1:1 for a denominator that gives none.
double ScaleFactorOf(double denominator);

// A drawing read in group mode uses the scale of every layer group that holds a shape or a
// marker: those of them whose stored scale gives none, in group order.
std::vector<int> UnusableGroupScales(const Drawing& drawing);

bool ParseSymbol(std::span<const std::uint8_t> bytes, Symbol& symbol, ParseError& error);

// The {long side, short side} in mm of a paper code; unknown codes give A3.
std::array<double, 2> PaperSizeOfCode(int code);

} // namespace jwc
