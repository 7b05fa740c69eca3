#pragma once
// The bytes of a jw_cad drawing file made from plain records: the first block on its own (it is
// written when an export begins) and the rest once every count is known.

#include "JwcRecords.h"

#include <string>

namespace jwc {

// What the writer collected from a page.
struct DrawingImage {
    bool realScales = false;                       // version "a.f.m", scales as floats f
    double headerScale = 100;                      // header token 10: the first sheet's n or f
    std::array<double, kGroupCount> groupScales{}; // n or f of each layer group
    int paperCode = 3;
    std::vector<Marker> markers; // at most kMaxMarkers
    Shapes shapes;               // text offsets are given by the encoder
    std::array<std::string, kLayerCount> layerNames;
    std::array<std::string, kGroupCount> groupNames;
};

// Block 1: magic and version, zeros to byte 103, blanks, a line feed at byte 199.
std::string EncodeFirstBlock(bool realScales);

// Blocks 2 to 4 and the body. False when a value does not fit its field: texts of more than
// 65,535 bytes in all, which the 16-bit offsets cannot address, a scale or a record count
// beyond its field.
bool EncodeBody(const DrawingImage& image, std::string& out);

// The largest number of bytes the texts of one file may take, zero bytes included.
inline constexpr std::size_t kMaxTextAreaSize = 0xFFFF;

} // namespace jwc
