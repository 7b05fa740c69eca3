#pragma once
// Chooses the per-user settings folder at start-up. The folder itself and the settings files
// of the tools' modules are core/ModuleProfile.h.

#include "core/ModuleProfile.h"

#include <string>
#include <string_view>

// Chooses the settings folder ($XDG_CONFIG_HOME/<company>/<product>, else a folder named
// after the user beside the executable), creates it and its "modules" folder, and points the
// application profile at its profile.ini. Returns whether a folder was chosen.
bool InitProfileFolder(std::string_view company, std::string_view product);
// The fallback folder: the user's name beside the executable, "Default" for an unknown user
// or a name that is not a single folder name. Empty when the executable's path is not an
// absolute file path.
std::string FolderBesideExecutable(std::string_view executablePath, std::string_view userName);
// Forgets the chosen folder and the application profile (tests only use this to start from
// a clean state).
void ResetProfileFolder();
