#pragma once
// The dialogs that edit the text of a leader label and of a balloon: one line of text with OK
// and Cancel; OK on a blank text is a Cancel.

#include <QDialog>

#include <string>

class QLineEdit;

// Dialog templates and the id of the text control.
inline constexpr int IDD_LABEL = 199;
inline constexpr int IDD_BALLOON = 201;
inline constexpr int IDC_ANNOTATION_TEXT = 1008;

class CAnnotationTextDialog : public QDialog {
public:
    // The text as the control holds it, in CP932.
    std::string GetText() const;

    // A text of nothing but blanks ends the dialog as Cancel does.
    void accept() override;

protected:
    // text is CP932; caption is UTF-8.
    CAnnotationTextDialog(QWidget* parent, int templateId, const char* caption,
                          const std::string& text);

private:
    QLineEdit* m_text;
};

// "ラベル".
class CLabelDialog final : public CAnnotationTextDialog {
public:
    CLabelDialog(QWidget* parent, const std::string& text);
};

// "バルーン".
class CBalloonDialog final : public CAnnotationTextDialog {
public:
    CBalloonDialog(QWidget* parent, const std::string& text);
};
