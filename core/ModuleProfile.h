#pragma once
// The per-user settings folder and the settings files of the program's modules. The folder
// holds the application profile (profile.ini) and a "modules" folder in which each tool
// keeps its option values in modules/<module>/<tool>.ini, <module> being the file name of
// the program or of the plug-in library that brings the tool.
//
// Texts passed to and returned by the module-profile calls are the program's CP932 text;
// the files are UTF-8 on disk, so sections, keys and values are converted on the way.

#include <string>
#include <string_view>

// The chosen settings folder; empty while none is chosen (the application chooses it at
// start-up, tests point it at a temporary folder).
const std::string& GetProfileFolder();
void SetProfileFolder(std::string folder);
// Creates a folder and every missing parent. 1 when the folder exists afterwards, else 0.
int CreateFolderPath(const std::string& path);

// Folder of a module's settings files and the settings file of one tool of it; both empty
// while there is no profile folder.
std::string GetModuleFolder(std::string_view module);
std::string GetModuleIniPath(std::string_view module, std::string_view name);

// Reads answer the default when there is no profile folder, no file or no such key.
std::string GetModuleProfileString(std::string_view module, std::string_view name,
                                   std::string_view section, std::string_view key,
                                   std::string_view defaultValue);
int GetModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                        std::string_view key, int defaultValue);
double GetModuleProfileDouble(std::string_view module, std::string_view name,
                              std::string_view section, std::string_view key, double defaultValue);
// Non-zero when written; 0 without a profile folder, when the module folder cannot be made,
// and for a real that is not finite.
int WriteModuleProfileString(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key,
                             std::string_view value);
int WriteModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                          std::string_view key, int value);
int WriteModuleProfileDouble(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key, double value);
