#pragma once
// The DXF colour index: what every program that reads or writes DXF draws for colour numbers
// 1 to 255. Number 7 draws in the colour that stands out from the background: black on
// Brivel's white paper.

#include <cstdint>

namespace dxf {

inline constexpr int kFirstColorIndex = 1;
inline constexpr int kLastColorIndex = 255;

// The colour value (0x00BBGGRR) of a colour number from kFirstColorIndex to kLastColorIndex.
std::uint32_t IndexColor(int number);

// The colour number whose colour lies nearest to the colour value (0x00BBGGRR): the lowest
// such number where several are as near; black is 7.
int NearestColorIndex(std::uint32_t color);

} // namespace dxf
