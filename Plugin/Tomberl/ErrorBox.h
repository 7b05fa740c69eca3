#pragma once
// The SXF plug-in's error box: a message box owned by the program's main window with the OK
// button only and no caption of its own, whose text is "message:line:token".

#include <string>

// A message box as the error box, with a UTF-8 text.
void ShowMessageBox(const std::string& text);

// The three parts are CP932 texts as the SXF library gives them; null counts as empty.
void ShowErrorBox(const char* message, int line, const char* token);

// Shows the oldest failure the SXF library has queued (empty parts when there is none).
void ShowLibraryError();
