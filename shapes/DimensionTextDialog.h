#pragma once
// The dialogs that edit a dimension's own text: the text, and whether the dimension shows it
// instead of the measured value. One dialog with a caption per kind of dimension.

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;

// Control ids.
inline constexpr int IDC_DIMENSION_TEXT = 1008;
inline constexpr int IDC_DIMENSION_OWN_TEXT = 1063;

class CDimensionTextDialog : public QDialog {
public:
    // caption is UTF-8, text CP932.
    CDimensionTextDialog(QWidget* parent, const char* caption, const std::string& text,
                         bool ownText);

    // The values as the controls hold them; the text in CP932.
    std::string GetText() const;
    bool IsOwnText() const;

private:
    QLineEdit* m_text;
    QCheckBox* m_ownText;
};

class CSizeDialog : public CDimensionTextDialog {
public:
    CSizeDialog(QWidget* parent, const std::string& text, bool ownText)
        : CDimensionTextDialog(parent, "寸法線", text, ownText) {}
};

class CRadiusDialog : public CDimensionTextDialog {
public:
    CRadiusDialog(QWidget* parent, const std::string& text, bool ownText)
        : CDimensionTextDialog(parent, "半径", text, ownText) {}
};

class CDiameterDialog : public CDimensionTextDialog {
public:
    CDiameterDialog(QWidget* parent, const std::string& text, bool ownText)
        : CDimensionTextDialog(parent, "直径", text, ownText) {}
};

// Runs the dialog. On OK a ticked box sets ownTextBit in flag and gives text the edited text;
// a clear box clears the bit and leaves text as it was. Answers whether OK was chosen.
bool RunDimensionTextDialog(CDimensionTextDialog& dialog, int32_t ownTextBit, int32_t& flag,
                            std::string& text);
