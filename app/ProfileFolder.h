#pragma once
// The per-user settings folder and the settings files of the tools' modules.
// The application profile (profile.ini) lives in the folder; each tool keeps its option
// values in modules/<module>/<tool>.ini below it.

#include <string>
#include <string_view>

// Chooses the settings folder ($XDG_CONFIG_HOME/<company>/<product>, else a folder named
// after the user beside the executable), creates it and its "modules" folder, and points the
// application profile at its profile.ini. Returns whether a folder was chosen.
bool InitProfileFolder(std::string_view company, std::string_view product);
// Creates a folder and every missing parent. 1 when the folder exists afterwards, else 0.
int CreateFolderPath(const std::string& path);
// The chosen folder; empty until InitProfileFolder has chosen one.
const std::string& GetProfileFolder();
// Forgets the chosen folder (tests only use this to start from a clean state).
void ResetProfileFolder();

// Folder of a module's settings files and the settings file of one tool of it; both empty
// while there is no profile folder.
std::string GetModuleFolder(std::string_view module);
std::string GetModuleIniPath(std::string_view module, std::string_view name);

std::string GetModuleProfileString(std::string_view module, std::string_view name,
                                   std::string_view section, std::string_view key,
                                   std::string_view defaultValue);
int GetModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                        std::string_view key, int defaultValue);
double GetModuleProfileDouble(std::string_view module, std::string_view name,
                              std::string_view section, std::string_view key, double defaultValue);
// Non-zero when written; 0 without a profile folder or when the module folder cannot be made.
int WriteModuleProfileString(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key,
                             std::string_view value);
int WriteModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                          std::string_view key, int value);
int WriteModuleProfileDouble(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key, double value);
