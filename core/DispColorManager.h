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

    // Whether dc shows the drawing on the black background. Only a view of the drawing on the
    // screen (a device of kind Screen) does: every other picture is drawn as on white paper,
    // whatever the screen shows. Those are the hit-test images (a pick must not depend on the
    // display mode), everything written to a file or handed to another program (the page
    // bitmap and metafile, the clipboard's pictures, printed pages, parts icons), and the
    // colour samples of buttons and lists, which name the stored colour.
    static bool ShowsBlackBackground(const plat::Dc& dc);

    // The colour to draw a colour value with on dc. A printer honours black-and-white
    // printing; a device that shows the black background swaps black and white; every other
    // device gets the colour as it is.
    static plat::COLORREF MapColor(const plat::Dc& dc, std::uint32_t colorValue);

    // Grid lines and crosses, and shapes drawn greyed.
    static plat::COLORREF GetGrayColor();
    // Sub-grid lines and crosses.
    static plat::COLORREF GetSubGridColor();
    // Sub-grid dots.
    static plat::COLORREF GetSubDotColor();
    // The paper's background in the main view and the overview.
    static plat::COLORREF GetPaperColor();
    // How highlighted face fills, and the layers of the transparent display of other layers,
    // combine with what lies below on dc: masked into white paper, merged into black.
    static plat::RasterOp GetHighlightRop(const plat::Dc& dc);
};
