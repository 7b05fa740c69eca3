#pragma once
// The dialog that edits an angle dimension's own text: the text and whether the dimension
// shows it instead of the measured angle.

#include "shapes/DimensionTextDialog.h"

// Control ids.
inline constexpr int IDC_ANGLE_TEXT = IDC_DIMENSION_TEXT;
inline constexpr int IDC_ANGLE_OWN_TEXT = IDC_DIMENSION_OWN_TEXT;

class CAngleDialog : public CDimensionTextDialog {
public:
    // text is CP932.
    CAngleDialog(QWidget* parent, const std::string& text, bool ownText)
        : CDimensionTextDialog(parent, "角度", text, ownText) {}
};
