/*
 * Moves the program options between the one COptionManager and the profile. A single table pairs
 * each key with a member pointer or an empty tag type; Load and Save both walk it and visit the
 * variant to choose how a row is read or written. After its loop, Load adjusts a few values that
 * depend on more than their key. Until Load runs, the fields hold the initialisers of the class.
 */
#include "core/OptionManager.h"

#include "core/ProfileValues.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

namespace {

constexpr const char* kSection = "Option";
constexpr int kSnapGridBit = 1;
constexpr int kDefaultPaperSizeString = 173;
constexpr int kDefaultPaperScaleString = 175;

using IntField = int COptionManager::*;
using RealField = double COptionManager::*;
// The four empty tags carry no data; their type alone picks the branch for keys that need their
// own handling.
struct PaperSizeField {};
struct PaperScaleField {};
struct OriginXField {};
struct OriginYField {};
using Field =
    std::variant<IntField, RealField, PaperSizeField, PaperScaleField, OriginXField, OriginYField>;

// Rows with a tag leave defaultValue unread, as their defaults are worked out while loading. A
// double holds every 32-bit int exactly, so the int defaults lose nothing.
struct OptionKey {
    const char* key;
    Field field;
    double defaultValue; // for the plain int and real fields
};

// Every key of the section, in the order it is read and written.
const OptionKey kOptionKeys[] = {
    {"SnapFlag", &COptionManager::snapFlag, 62},
    {"SnapAngleBase", &COptionManager::snapAngleBase, 45},
    {"GridWidth", &COptionManager::gridWidth, 1},
    {"GridHeight", &COptionManager::gridHeight, 1},
    {"GridReal", &COptionManager::gridReal, 0},
    {"GridShow", &COptionManager::gridShow, 1},
    {"SubGridOn", &COptionManager::subGridOn, 1},
    {"GridDiv", &COptionManager::gridDiv, 5},
    {"GridType", &COptionManager::gridType, 0},
    {"GridMode", &COptionManager::gridMode, 0},
    {"PaperSize", PaperSizeField{}, 0},
    {"PaperScale", PaperScaleField{}, 0},
    {"UserScale", &COptionManager::userScale, 0},
    {"PaperDirect", &COptionManager::paperDirect, 1},
    {"PaperOriginX", OriginXField{}, 0},
    {"PaperOriginY", OriginYField{}, 0},
    {"CadPageFlag", &COptionManager::cadPageFlag, 3},
    {"TouchRadius", &COptionManager::touchRadius, 0.1},
    {"MaxUndo", &COptionManager::maxUndo, 32},
    {"MaxMove", &COptionManager::maxMove, 100},
    {"PartsFitScale", &COptionManager::partsFitScale, 1},
    {"DispColorInvert", &COptionManager::dispColorInvert, 0},
    {"UseBigDIB", &COptionManager::useBigDib, 0},
    {"PrintBW", &COptionManager::printBw, 0},
    {"PrintCadPage", &COptionManager::printCadPage, 1},
    {"HOJOCOLOR", &COptionManager::hojoColor, 16752800},
    {"SHOWORIGIN", &COptionManager::showOrigin, 1},
    {"SHOWPRINTAREA", &COptionManager::showPrintArea, 1},
    {"OTHERLAYER", &COptionManager::otherLayer, 4},
    {"OTHERSHEET", &COptionManager::otherSheet, 0},
    {"SheetFlag", &COptionManager::sheetFlag, 768},
    {"MarkDotRadius", &COptionManager::markDotRadius, 0.75},
    {"MarkRadius", &COptionManager::markRadius, 1.25},
    {"LayerSaveColor", &COptionManager::layerSaveColor, 0},
    {"WheelMode", &COptionManager::wheelMode, 0},
    {"SelectErrorBeep", &COptionManager::selectErrorBeep, 1},
    {"PolyLengthFlag", &COptionManager::polyLengthFlag, 0},
    {"PolyLength", &COptionManager::polyLength, 1},
};

// Values from 256 to 2047 are an older form of the other-sheet display word.
int ConvertOlderOtherSheet(int value) {
    if (value < 256 || value > 2047)
        return value;
    // Bit 0x100 is tested first and wins: 768 (0x300) gives 2, 512 gives 0, and 1024, with neither
    // bit, stays 1024.
    if (value & 0x100)
        return 2;
    if (value & 0x200)
        return 0;
    return value;
}

// Paper and scale names are the program's CP932 text; the profile is UTF-8 on disk.
std::string GetProfileCp932(const char* key, int defaultStringId) {
    // The default string is already UTF-8, like the file, so one conversion covers either result.
    return plat::Utf8ToCp932(
        plat::GetProfileString(kSection, key, plat::LoadStringUtf8(defaultStringId)));
}

void WriteProfileCp932(const char* key, std::string_view text) {
    plat::WriteProfileString(kSection, key, plat::Cp932ToUtf8(text));
}

CPaperSizeInfo LoadPaperSize() {
    std::string text = GetProfileCp932("PaperSize", kDefaultPaperSizeString);
    CPaperSizeInfo size;
    // The stored text or the default string is tried first, then the first entry of the paper
    // list, then a fixed A3. A size that failed to parse is dropped, never returned.
    if (size.Parse(text.c_str()))
        return size;
    CPaperInfoManager& papers = GetPaperInfoManager();
    return papers.GetPaperSizeCount() > 0 ? papers.GetPaperSize(0) : CPaperSizeInfo("A3", 420, 297);
}

CPaperScaleInfo LoadPaperScale() {
    std::string text = GetProfileCp932("PaperScale", kDefaultPaperScaleString);
    CPaperScaleInfo scale;
    // The fallbacks run as for the paper size, but end in a default-constructed scale.
    if (scale.Parse(text.c_str()))
        return scale;
    CPaperInfoManager& papers = GetPaperInfoManager();
    return papers.GetPaperScaleCount() > 0 ? papers.GetPaperScale(0) : CPaperScaleInfo();
}

} // namespace

void COptionManager::Load() {
    // The table order matters: PaperSize comes before the two origin keys, whose defaults are half
    // the paper size just loaded. A 420 x 297 paper without stored origins gets 210 and 148.5.
    for (const OptionKey& option : kOptionKeys) {
        std::visit(
            [&](auto&& field) {
                using T = std::decay_t<decltype(field)>;
                // T has lost the const reference that visit passes in; without the decay no
                // comparison would match and every row would end in the last branch, the Y origin.
                if constexpr (std::is_same_v<T, IntField>)
                    this->*field = plat::GetProfileInt(kSection, option.key,
                                                       static_cast<int>(option.defaultValue));
                else if constexpr (std::is_same_v<T, RealField>)
                    this->*field = GetProfileDouble(kSection, option.key, option.defaultValue);
                else if constexpr (std::is_same_v<T, PaperSizeField>)
                    paperSize = LoadPaperSize();
                else if constexpr (std::is_same_v<T, PaperScaleField>)
                    paperScale = LoadPaperScale();
                else if constexpr (std::is_same_v<T, OriginXField>)
                    paperOriginX = GetProfileDouble(kSection, option.key, paperSize.m_width / 2);
                else
                    paperOriginY = GetProfileDouble(kSection, option.key, paperSize.m_height / 2);
            },
            option.field);
    }
    // The grid bit is cleared whatever was stored, so 63 becomes 62. Save writes the bit as it
    // stands at that moment.
    snapFlag &= ~kSnapGridBit;
    // The undo rings need at least one place.
    maxUndo = std::max(maxUndo, 1);
    // Only the field changes here; the profile keeps the older number until the next Save.
    otherSheet = ConvertOlderOtherSheet(otherSheet);
}

void COptionManager::Save() const {
    // Rows that still hold their default are written too, so a later change of a default in the
    // table does not reach profiles already saved.
    for (const OptionKey& option : kOptionKeys) {
        std::visit(
            [&](auto&& field) {
                using T = std::decay_t<decltype(field)>;
                // The branches mirror those in Load. A new kind of field needs its own branch in
                // both, or it is taken for the Y origin.
                if constexpr (std::is_same_v<T, IntField>)
                    plat::WriteProfileInt(kSection, option.key, this->*field);
                else if constexpr (std::is_same_v<T, RealField>)
                    WriteProfileDouble(kSection, option.key, this->*field);
                else if constexpr (std::is_same_v<T, PaperSizeField>)
                    WriteProfileCp932(option.key, FormatPaperSize());
                else if constexpr (std::is_same_v<T, PaperScaleField>)
                    WriteProfileCp932(option.key, FormatPaperScale());
                else if constexpr (std::is_same_v<T, OriginXField>)
                    WriteProfileDouble(kSection, option.key, paperOriginX);
                else
                    WriteProfileDouble(kSection, option.key, paperOriginY);
            },
            option.field);
    }
}

// The numbers keep every digit, as the other reals of the profile do; six-digit texts of
// older profiles still parse.
std::string COptionManager::FormatPaperSize() const {
    // A paper named A3 of 420 x 297 gives "A3,420,297". The text stays CP932 here;
    // WriteProfileCp932 converts it.
    return std::string(paperSize.m_name) + "," + plat::FormatReal(paperSize.m_width) + "," +
           plat::FormatReal(paperSize.m_height);
}

std::string COptionManager::FormatPaperScale() const {
    return std::string(paperScale.m_name) + "," + plat::FormatReal(paperScale.m_numerator);
}

COptionManager& GetOptionManager() {
    // Made on the first call with the initialisers of the class; the profile is not read until
    // Load is called.
    static COptionManager options;
    return options;
}
