/*
 * Checks how a stored colour becomes the colour drawn, given the kind of device and the options
 * for black background, black-and-white print and auxiliary colour. The options sit in one global
 * option manager, so the fixture copies it before a test and writes the copy back afterwards. A
 * table of cases sets the options and maps one value through a tiny device context. The remaining
 * tests cover an auxiliary colour that is itself white, and the fixed shades that change with the
 * background.
 */
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "platform/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using plat::DeviceKind;

constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kBlack = 0x000000;

// Sets the three display options for one test and puts the program's values back afterwards.
class DisplayColors : public ::testing::Test {
protected:
    // Copies the whole option object by value; a reference would follow the changes and leave
    // nothing to restore.
    void SetUp() override { m_saved = GetOptionManager(); }
    void TearDown() override { GetOptionManager() = m_saved; }

    static void SetOptions(bool blackBackground, bool printBw, int auxiliaryColor) {
        CDispColorManager::SetBlackBackground(blackBackground);
        GetOptionManager().printBw = printBw ? 1 : 0;
        GetOptionManager().hojoColor = auxiliaryColor;
    }

    // One pixel is enough, since nothing is painted and the kind passed to the Dc decides the
    // mapping. The image is declared first so that it outlives the Dc drawing on it.
    static plat::COLORREF MapOn(DeviceKind kind, std::uint32_t colorValue) {
        QImage image(1, 1, QImage::Format_RGB32);
        const plat::Dc dc(image, kind);
        return CDispColorManager::MapColor(dc, colorValue);
    }

private:
    COptionManager m_saved;
};

struct MapCase {
    const char* name;
    DeviceKind kind;
    bool blackBackground;
    bool printBw;
    // A top byte of 2 selects the auxiliary colour whatever the lower bytes hold: 0x02123456 gives
    // kAuxiliary, while 0x03123456 gives 0x123456.
    std::uint32_t value;
    plat::COLORREF expected;
};

// Differs from every other colour in the table, so a match can only come from the option.
constexpr int kAuxiliary = 0xFF8000;

// The near-white rows fix the comparison as exact: 0xFEFEFE is not exchanged on a black
// background, and it prints black in black-and-white because only 0xFFFFFF stays white.
const MapCase kMapCases[] = {
    {"screen keeps a colour", DeviceKind::Screen, false, false, 0x123456, 0x123456},
    {"screen shows the auxiliary colour", DeviceKind::Screen, false, false, 0x02123456, kAuxiliary},
    {"top byte above 2 is dropped", DeviceKind::Screen, false, false, 0x03123456, 0x123456},
    {"print black and white ignored on screen", DeviceKind::Screen, false, true, 0x123456,
     0x123456},
    {"black background: white shows black", DeviceKind::Screen, true, false, kWhite, kBlack},
    {"black background: black shows white", DeviceKind::Screen, true, false, kBlack, kWhite},
    {"black background: near white unchanged", DeviceKind::Screen, true, false, 0xFEFEFE, 0xFEFEFE},
    {"black background: colour unchanged", DeviceKind::Screen, true, false, 0x123456, 0x123456},
    {"an image keeps black on a black background", DeviceKind::Image, true, false, kBlack, kBlack},
    {"an image keeps white on a black background", DeviceKind::Image, true, false, kWhite, kWhite},
    {"printer keeps a colour", DeviceKind::Printer, false, false, 0x123456, 0x123456},
    {"printer ignores the black background", DeviceKind::Printer, true, false, kWhite, kWhite},
    {"printer ignores it for black too", DeviceKind::Printer, true, false, kBlack, kBlack},
    {"black-and-white print: colour prints black", DeviceKind::Printer, false, true, 0x0000FF,
     kBlack},
    {"black-and-white print: near white prints black", DeviceKind::Printer, false, true, 0xFEFEFE,
     kBlack},
    {"black-and-white print: white stays white", DeviceKind::Printer, true, true, kWhite, kWhite},
    {"black-and-white print: auxiliary prints black", DeviceKind::Printer, false, true, 0x02000000,
     kBlack},
    {"metafile keeps white on a black background", DeviceKind::Metafile, true, false, kWhite,
     kWhite},
    {"metafile keeps black on a black background", DeviceKind::Metafile, true, false, kBlack,
     kBlack},
    {"metafile ignores black-and-white print", DeviceKind::Metafile, false, true, 0x123456,
     0x123456},
};

// GoogleTest finds this by argument-dependent lookup and names the failing case with it; otherwise
// it would print the bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class MapColorCases : public DisplayColors, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapColorCases, MapsForTheDeviceAndTheOptions) {
    const MapCase& c = GetParam();
    SetOptions(c.blackBackground, c.printBw, kAuxiliary);
    EXPECT_EQ(MapOn(c.kind, c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapColorCases, ::testing::ValuesIn(kMapCases));

TEST_F(DisplayColors, AuxiliaryColorInWhiteFollowsTheBackground) {
    // The auxiliary colour is looked up before the other rules apply. On screen the resulting
    // white is then exchanged for black; on the printer it is white and so escapes the
    // black-and-white rule.
    SetOptions(true, true, int(kWhite));
    EXPECT_EQ(MapOn(DeviceKind::Screen, 0x02000000), kBlack);
    EXPECT_EQ(MapOn(DeviceKind::Printer, 0x02000000), kWhite);
}

TEST_F(DisplayColors, FixedShadesFollowTheBackground) {
    struct Shades {
        plat::COLORREF gray, subGrid, subDot, paper;
        plat::RasterOp highlight;
    };
    // The shades on black are the complements of those on white, such as 0xC0C0C0 and 0x3F3F3F.
    // The raster operation changes too: AND lets a pen show on white but leaves black black, and
    // OR does the reverse.
    const Shades onWhite{0xC0C0C0, 0xE0E0E0, 0xA0A0A0, kWhite, plat::R2_MASKPEN};
    const Shades onBlack{0x3F3F3F, 0x1F1F1F, 0x5F5F5F, kBlack, plat::R2_MERGEPEN};
    // Black comes last on purpose: the checks after this loop need the black background still on
    // to show that other devices ignore it.
    for (bool black : {false, true}) {
        CDispColorManager::SetBlackBackground(black);
        EXPECT_EQ(CDispColorManager::IsBlackBackground(), black);
        // The setter stores the flag in the option manager as 0 or 1, so both ways of reading it
        // must agree.
        EXPECT_EQ(GetOptionManager().dispColorInvert, black ? 1 : 0);
        const Shades& expected = black ? onBlack : onWhite;
        EXPECT_EQ(CDispColorManager::GetGrayColor(), expected.gray);
        EXPECT_EQ(CDispColorManager::GetSubGridColor(), expected.subGrid);
        EXPECT_EQ(CDispColorManager::GetSubDotColor(), expected.subDot);
        EXPECT_EQ(CDispColorManager::GetPaperColor(), expected.paper);
        QImage image(1, 1, QImage::Format_RGB32);
        const plat::Dc screen(image, DeviceKind::Screen);
        EXPECT_EQ(CDispColorManager::GetHighlightRop(screen), expected.highlight);
        EXPECT_EQ(CDispColorManager::ShowsBlackBackground(screen), black);
    }
    // Every picture but the screen's view of the drawing is drawn as on white paper.
    for (const DeviceKind kind : {DeviceKind::Image, DeviceKind::Printer, DeviceKind::Metafile}) {
        QImage image(1, 1, QImage::Format_RGB32);
        const plat::Dc dc(image, kind);
        EXPECT_FALSE(CDispColorManager::ShowsBlackBackground(dc));
        EXPECT_EQ(CDispColorManager::GetHighlightRop(dc), plat::R2_MASKPEN);
    }
    // Any non-zero stored value counts as on.
    GetOptionManager().dispColorInvert = 7;
    EXPECT_TRUE(CDispColorManager::IsBlackBackground());
}

} // namespace
