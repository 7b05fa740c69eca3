#pragma once
// The drawing type's registration with the desktop: a desktop entry that opens files with
// the program, a shared-MIME-info type for ".bvx" and the program's icon, written into the
// user's data folder, so that a file manager opens drawings with Brivel.

#include <string>

// The MIME type of the native drawing files.
inline constexpr const char* kDrawingMimeType = "application/x-brivel-drawing";

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string UserDataFolder();

// Writes applications/brivel.desktop (running executablePath with the file), the MIME type
// in mime/packages/brivel.xml and the icon into the data folder; a file whose content is
// already the same is left alone. When the type changed, the user's MIME database is rebuilt
// in the background where the desktop's tool for it is installed. False when the folder is
// unknown or a file could not be written; the program runs on without the registration.
bool RegisterShellFileTypes(const std::string& executablePath);
