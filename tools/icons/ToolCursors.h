#pragma once
// The cursors that the views and the tools share, loaded once at start-up: the four-way
// track cursor over a shape that a press would pick, the handle cursor over a selection
// handle, and the hand of the main view while it pans. The handle and the hand are our own
// drawings in the program's resources.

#include <QCursor>

enum class AppCursor {
    Track,  // resource 30987, the platform's four-way move cursor
    Handle, // resource 155
    Pan,    // resource 233
};

// Loads the three cursors; needs the GUI application. Loading again changes nothing.
void LoadAppCursors();
// A cursor that LoadAppCursors loaded; the arrow before it ran.
const QCursor& GetAppCursor(AppCursor cursor);
