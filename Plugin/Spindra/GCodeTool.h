#pragma once
// The "GCODE" tool: the user picks the outlines to mill and right-clicks the program's
// origin; the parameter dialog, the save dialog and the export follow.

#include "ExportSettings.h"

#include "BrivelPlugin.h"

#include <string>

namespace spindra {

// The tool's callback.
intptr_t GCodeToolProc(int message, void* data, intptr_t param);

// Writes the program of the tool's picks to a file the user chooses and shows the result:
// 1 when a file was written; 0 when the step counts as none, the save dialog was cancelled or
// the file could not be written (with a message saying so).
int ExportGCode(CPluginTool* tool, CFloatPoint reference, const CutSettings& settings);

// The settings keys of section "RECENT".
inline constexpr char kSettingsSection[] = "RECENT";
inline constexpr char kSettingsKey1[] = "1";
inline constexpr char kSettingsKey2[] = "2";

// A text of the tool's settings file in section "RECENT"; empty when the key is absent.
std::string ReadRecentSetting(CPluginTool* tool, const char* key);
void WriteRecentSetting(CPluginTool* tool, const char* key, const std::string& text);

} // namespace spindra
