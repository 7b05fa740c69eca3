#pragma once
// The window a shape's edit dialog belongs to. The edit command (kCommandEditDialog) carries
// it as an integer, which may come from anywhere, a plug-in included; it is used only when it
// names a widget the program made.

#include <cstdint>

class QWidget;

// The widget whose address param is, when that widget exists; null for 0 and for any other
// value. The value is compared with the addresses of the existing widgets and never
// dereferenced.
QWidget* DialogParentOf(intptr_t param);
