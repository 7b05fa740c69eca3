#pragma once
// The pen settings of the jw_cad imports and their dialog: six pens, each a line width (mm)
// and a colour (0x00BBGGRR), and for drawings the choice between one sheet and a sheet per
// layer group. Each import entry keeps its settings in its own tool's settings file.

#include "BrivelPlugin.h"

#include <array>
#include <cstdint>

class QWidget;

namespace quenby {

inline constexpr int kPenCount = 6;

struct Pen {
    double width = 0; // mm
    std::uint32_t colour = 0;
};

struct ImportSettings {
    std::array<Pen, kPenCount> pens{};
    bool groupMode = true;
};

// The settings as stored for the tool, with their defaults where nothing is stored.
ImportSettings ReadImportSettings(CPluginTool* tool, bool withGroupMode);
void WriteImportSettings(CPluginTool* tool, const ImportSettings& settings, bool withGroupMode);

// Reads the settings, shows them in the dialog over the program's main window and, after "OK",
// writes them back and answers them: true. "ｷｬﾝｾﾙ" writes nothing and answers false. Drawing
// imports read and write the group mode; symbol imports show the library's check state only.
bool RunImportSettings(CPluginTool* tool, bool withGroupMode, ImportSettings& settings);

// The dialog's control ids, kept as object names so that tests find the controls.
inline constexpr int kFirstWidthId = 1000;  // edits 1000, 1002, ..., 1010
inline constexpr int kFirstColourId = 1012; // buttons 1012 to 1017
inline constexpr int kLayerGroupId = 1018;
inline constexpr int kOkId = 1;
inline constexpr int kCancelId = 2;

} // namespace quenby
