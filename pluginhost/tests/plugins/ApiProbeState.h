#pragma once
// What the API probe plug-in found through the exported functions, shared by the plug-in and
// the test that loads it. Only the public plug-in types are used, so that the plug-in builds
// with nothing but the public headers on its include path.

#include "BrivelTypes.h"

#include <cstdint>

class CPluginTool;

// The colour of the new pixels the probe sets: 0x00BBGGRR.
inline constexpr uint32_t kApiProbeNewColor = 0x00FF8000;
// The tool image: kApiProbeImageColor everywhere but kApiProbeMarkColor at the mark pixel.
inline constexpr int kApiProbeImageSide = 16;
inline constexpr uint32_t kApiProbeImageColor = 0xFF0000FF; // 0xAARRGGBB
inline constexpr uint32_t kApiProbeMarkColor = 0xFFFF0000;
inline constexpr int kApiProbeMarkX = 3;
inline constexpr int kApiProbeMarkY = 5;

struct ApiProbeState {
    // The tool handle of the attach message.
    CPluginTool* tool;
    // The edit messages the tool received (one probe each).
    int edits;
    // The first linear dimension of the current layer, as the plug-in read it.
    intptr_t sizeLayoutAnswer;
    SizeLayout sizeLayout;
    // The same dimension asked for a radius layout.
    intptr_t radiusLayoutAnswer;
    // The first bitmap shape of the current layer: its header and the first bytes of its bits.
    intptr_t getDibAnswer;
    BITMAPINFOHEADER header;
    int64_t headerSize;
    int64_t bitsSize;
    uint8_t firstBits[4];
    // New bits whose header claims more rows than the bits hold, then fitting ones.
    intptr_t lyingSetAnswer;
    intptr_t setAnswer;
};

using ApiProbeGetStateFunction = ApiProbeState* (*)();
