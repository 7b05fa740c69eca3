#pragma once
// What every dialog of the program does with the keyboard, whoever built it (the program, its
// shapes and tools, a plug-in): Tab goes through the fields in the order the layout shows
// them, top to bottom and left to right, a group's fields together; the field that has the
// focus when the dialog opens shows its value selected, so that typing replaces it; and Tab
// leaves a text box of several lines for the next field, while Ctrl+Tab types a tab into it.
// Qt's own dialogs (file, colour, message boxes) keep their own ways.

#include <QObject>

#include <vector>

class QDialog;
class QWidget;

class CDialogConventions : public QObject {
public:
    // Watches every dialog of the application while it lives.
    CDialogConventions();
    ~CDialogConventions() override;
    CDialogConventions(const CDialogConventions&) = delete;
    CDialogConventions& operator=(const CDialogConventions&) = delete;

    // The widgets of the dialog that Tab can reach, in the order its layout shows them.
    static std::vector<QWidget*> FieldsInLayoutOrder(QDialog& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
