/*
 * Turns stored colour values into device colours and picks the display's greys, paper colour and
 * highlight operation. Each choice is worked out from the current program options at the time of
 * the call, so a changed option takes effect at the next drawing. MapColor and GetHighlightRop
 * also depend on the device, while the shade getters follow the background option alone.
 */
#include "core/DispColorManager.h"

#include "core/OptionManager.h"
#include "platform/Dc.h"

namespace {

constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kBlack = 0x000000;
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

// A display colour on the white paper and its counterpart on the black one.
struct DisplayShade {
    plat::COLORREF onWhite;
    plat::COLORREF onBlack;
};

// Each pair adds up to 0xFFFFFF, so a shade stands out from black paper as much as its partner
// does from white.
constexpr DisplayShade kGrayShade{0xC0C0C0, 0x3F3F3F};
constexpr DisplayShade kSubGridShade{0xE0E0E0, 0x1F1F1F};
constexpr DisplayShade kSubDotShade{0xA0A0A0, 0x5F5F5F};
constexpr DisplayShade kPaperShade{kWhite, kBlack};

plat::COLORREF ShadeForBackground(const DisplayShade& shade) {
    return CDispColorManager::IsBlackBackground() ? shade.onBlack : shade.onWhite;
}

bool IsAuxiliaryColor(std::uint32_t colorValue) {
    return (colorValue >> 24) == (kAuxiliaryColorValue >> 24);
}

// Only the two exact values are exchanged; a near-white such as 0xFEFEFE stays as it is.
plat::COLORREF SwapBlackAndWhite(plat::COLORREF color) {
    if (color == kWhite)
        return kBlack;
    if (color == kBlack)
        return kWhite;
    return color;
}

} // namespace

bool CDispColorManager::IsBlackBackground() {
    return GetOptionManager().dispColorInvert != 0;
}

void CDispColorManager::SetBlackBackground(bool on) {
    GetOptionManager().dispColorInvert = on ? 1 : 0;
}

plat::COLORREF CDispColorManager::MapColor(const plat::Dc& dc, std::uint32_t colorValue) {
    const COptionManager& options = GetOptionManager();
    // The auxiliary value is replaced first, so the option's colour also goes through the print
    // and background rules below.
    if (IsAuxiliaryColor(colorValue))
        colorValue = std::uint32_t(options.hojoColor);
    const plat::COLORREF color = colorValue & kRgbMask;
    if (dc.IsPrinting()) {
        if (options.printBw == 0)
            return color;
        // Whatever is not exactly white prints solid black, light greys included.
        return color == kWhite ? kWhite : kBlack;
    }
    return ShowsBlackBackground(dc) ? SwapBlackAndWhite(color) : color;
}

bool CDispColorManager::ShowsBlackBackground(const plat::Dc& dc) {
    return dc.Kind() == plat::DeviceKind::Screen && IsBlackBackground();
}

plat::COLORREF CDispColorManager::GetGrayColor() {
    return ShadeForBackground(kGrayShade);
}

plat::COLORREF CDispColorManager::GetSubGridColor() {
    return ShadeForBackground(kSubGridShade);
}

plat::COLORREF CDispColorManager::GetSubDotColor() {
    return ShadeForBackground(kSubDotShade);
}

plat::COLORREF CDispColorManager::GetPaperColor() {
    return ShadeForBackground(kPaperShade);
}

plat::RasterOp CDispColorManager::GetHighlightRop(const plat::Dc& dc) {
    // AND with white paper and OR with black paper both leave the pen colour itself on empty
    // paper.
    return ShowsBlackBackground(dc) ? plat::R2_MERGEPEN : plat::R2_MASKPEN;
}
