#pragma once
// The tools' menu and tool-bar pictures: our own 16 x 16 line drawings, one per tool-bar
// bitmap id, drawn in black on a transparent background; the points that define a shape are
// marked in red.

#include <QImage>

inline constexpr int kToolBitmapSize = 16;

// The picture of a bitmap id; a null image for 0 and for an id without a picture.
QImage DrawToolBitmap(int bitmapId);

// The picture of a command button of the left column's panes, the overview's bar or the
// selection tool's bar, drawn the same way; a null image for a command without one.
QImage DrawCommandPicture(int commandId);
