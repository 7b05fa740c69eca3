#pragma once
// Display colours: the one mapping every stored colour value passes through before it is
// drawn, and the fixed greys and paper colour of the display. Stateless: everything reads
// the program options "DispColorInvert", "PrintBW" and "HOJOCOLOR".
//
// Colour values: below 0x01000000 an RGB colour 0x00BBGGRR; 0x01xxxxxx no colour;
// 0x02xxxxxx the auxiliary colour, shown in the "HOJOCOLOR" colour.

#include "platform/DcTypes.h"

#include <cstdint>

namespace plat {
class Dc;
}

inline constexpr std::uint32_t kNoColorValue = 0x01000000;
inline constexpr std::uint32_t kAuxiliaryColorValue = 0x02000000;

class CDispColorManager {
public:
    CDispColorManager() = delete;

    // The black background: the screen shows the paper black, with black and white swapped.
    static bool IsBlackBackground();
    static void SetBlackBackground(bool on);

    // The colour to draw a colour value with on dc. A printer honours black-and-white
    // printing; screens and images (which include hit-test images) honour the black
    // background; a metafile is a picture for other programs and gets the colour as it is.
    static plat::COLORREF MapColor(const plat::Dc& dc, std::uint32_t colorValue);

    // Grid lines and crosses, and shapes drawn greyed.
    static plat::COLORREF GetGrayColor();
    // Sub-grid lines and crosses.
    static plat::COLORREF GetSubGridColor();
    // Sub-grid dots.
    static plat::COLORREF GetSubDotColor();
    // The paper's background in the main view and the overview.
    static plat::COLORREF GetPaperColor();
    // How highlighted face fills combine with what lies below.
    static plat::RasterOp GetHighlightRop();
};
