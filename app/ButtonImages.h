#pragma once
// Our own pictures of the plain command buttons of the tool bars (the file, snap and print
// bars), 16 x 15 pixels, kept as XPM drawings in a Qt resource.

#include <QIcon>

// The picture of the command's button; a null icon for a command without one, whose button
// then shows its text.
QIcon ButtonImage(int commandId);
