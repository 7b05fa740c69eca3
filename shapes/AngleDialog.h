#pragma once
// The dialog that edits an angle dimension's own text: the text and whether the dimension
// shows it instead of the measured angle.

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

// Control ids.
inline constexpr int IDC_ANGLE_TEXT = 1008;
inline constexpr int IDC_ANGLE_OWN_TEXT = 1063;

class CAngleDialog : public QDialog {
public:
    // text is CP932.
    CAngleDialog(QWidget* parent, const std::string& text, bool ownText);

    // The values as the controls hold them; the text in CP932.
    std::string GetText() const;
    bool IsOwnText() const;

private:
    QLineEdit* m_text;
    QCheckBox* m_ownText;
};
