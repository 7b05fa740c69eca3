#pragma once
// How a tool runs the small dialogs it asks its input in (a text to place, a leader's text):
// by default the dialog's exec(); a test installs a runner that fills the dialog in instead.

#include <functional>

class QDialog;
class QWidget;

class CToolDialogRunner {
public:
    // Answers QDialog::Accepted when the user took the dialog's values.
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner);

protected:
    // True when the dialog ended with OK.
    bool RunEntryDialog(QDialog& dialog) const;
    // The window the dialog belongs to: the one holding the current drawing view, else the
    // application's active window (may be null).
    static QWidget* DialogParent();

private:
    DialogRunner m_runDialog;
};
