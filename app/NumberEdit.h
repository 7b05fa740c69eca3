#pragma once
// An edit field for a whole number that is not below 0. Enter commits what is typed and
// tells the owner; Esc and leaving the field show the committed number again, so a number
// is never taken without Enter.

#include <QLineEdit>

class CNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CNumberEdit(int controlId, QWidget* parent = nullptr);

    // The committed number; -1 after an empty text was committed.
    int GetNumber() const { return m_number; }
    // Stores the number and shows it.
    void SetNumber(int number);
    // Reads the typed text: empty commits -1 and tells nobody; a number (or expression) of 0
    // or more replaces the committed number, anything else keeps it; then the committed
    // number is shown and Notify(control id, NM_RETURN) sent.
    void Commit();
    // Shows the committed number; a negative one leaves the text as it is.
    void ShowNumber();

signals:
    void Notify(int controlId, int code);

protected:
    // Enter and Esc act only when the key is not held down and repeating; every key stays in
    // the field, so the window's shortcuts never see what is typed here.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_controlId;
    int m_number = 0;
};
