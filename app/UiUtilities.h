#pragma once
// Small shared services of the windows, dialogs and tools: version texts, preset number
// lists from strings, reals in the profile and paths beside the program.

#include "core/ProfileValues.h"

#include <string>
#include <string_view>
#include <vector>

// The string's text (CP932) up to its first line break; leading line breaks are skipped, and
// a string of line breaks only is returned whole. Empty for id 0.
std::string LoadStringFirstLine(int id);
// "0.9.5f": the first line of the version string.
std::string GetProgramVersion();
// "1.2.0": the second line of the version string; empty when there is none.
std::string GetFormatVersion();
// "Brivel " followed by the program version.
std::string GetGeneratorText();
// Appends the numbers of a comma-separated string (adjacent commas give no number).
void ParseValueList(int id, std::vector<double>& values);

// The folder of the program's own file followed by name.
std::string GetModuleRelativePath(std::string_view name);
// The initial path of a file dialog: an existing file or folder is itself; otherwise its
// folder, when that exists, becomes the current folder and the result is empty.
std::string PrepareInitialPath(const std::string& path);
