#pragma once
// The text entry dialogs. The single-line text's: the text, its angle, vertical writing and
// the base point (one of nine places on the text box, numbered vertical * 3 + horizontal). The
// multi-line text's: the text of several lines, its angle, the alignment in the box (numbered
// likewise), vertical writing and wrapping. Each dialog's values live in storage shared by
// every instance, so a dialog opened without a shape shows the previous entry, selected.

#include <QDialog>
#include <QString>

#include <string>

class CMultiTextShape;
class CTextShape;
class QComboBox;
class QPlainTextEdit;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

// Control ids.
inline constexpr int IDC_TEXT_ANGLE = 1007;
inline constexpr int IDC_TEXT_TEXT = 1008;
inline constexpr int IDC_TEXT_VERTICAL = 1010;
inline constexpr int IDC_TEXT_BASE_FIRST = 1011;
inline constexpr int IDC_TEXT_WRAP = 1011;
inline constexpr int IDC_TEXT_ALIGNMENT = 1084;
// The alignment names of the multi-line dialog, "\n"-separated.
inline constexpr int kAlignmentNamesString = 194;
// The angle field accepts -360 .. 360 degrees.
inline constexpr double kTextDialogMaxAngle = 360;

// Whether a text is nothing but blanks and line breaks: OK on such a text in a text dialog
// makes and changes nothing, as Cancel does.
bool ShowsNothing(const QString& text);

class CTextDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        std::string text; // CP932
        double angle = 0;
        bool vertical = false;
        int baseIndex = 0;
    };
    // The values every dialog shares.
    static Values& StoredValues();

    // With a shape, the stored values are first loaded from it.
    CTextDialog(QWidget* parent, const CTextShape* shape);

    // Writes the stored values into shape: text, base point, angle in [0, 360), vertical
    // writing. The display text is not refreshed.
    static void ApplyToShape(CTextShape& shape);

    // Takes the values when the angle is a number within range; otherwise says so and stays
    // open. A text of nothing but blanks ends the dialog as Cancel does: it would show nothing.
    void accept() override;

private:
    QLineEdit* m_text;
    QLineEdit* m_angle;
    QCheckBox* m_vertical;
    QButtonGroup* m_base;
};

class CMultiTextDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        std::string text; // CP932, lines separated by line feeds
        double angle = 0;
        bool vertical = false;
        bool wrap = true;
        int alignIndex = 0;
    };
    static Values& StoredValues();

    // With a shape, the stored values are first loaded from it.
    CMultiTextDialog(QWidget* parent, const CMultiTextShape* shape);

    // Writes the stored values into shape: the text without carriage returns, the angle in
    // [0, 360), vertical writing, wrap and the alignment.
    static void ApplyToShape(CMultiTextShape& shape);

    // Takes the values when the angle is a number; otherwise says so and stays open. A text of
    // nothing but blanks and line breaks ends the dialog as Cancel does.
    void accept() override;

private:
    QPlainTextEdit* m_text;
    QLineEdit* m_angle;
    QComboBox* m_alignment;
    QCheckBox* m_vertical;
    QCheckBox* m_wrap;
};
