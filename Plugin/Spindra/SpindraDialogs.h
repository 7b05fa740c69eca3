#pragma once
// The modal windows of the milling export: the parameter dialog, the result dialog, the save
// dialog and the message boxes. Each of them runs through RunModal, so that a test answers
// them in place of a user.

#include "ExportSettings.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QLineEdit;

namespace spindra {

// Runs a modal window and answers its result code (QDialog::Accepted, a button, ...).
using ModalRunner = std::function<int(QDialog&)>;
// Every modal window of the plug-in goes through the runner; an empty runner restores the
// window's own exec(). Answers the runner it replaces.
ModalRunner SetModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);

// The program's main window as owner of the plug-in's windows; null while there is none.
QWidget* MainWindow();

// A message box with an OK button; the text is UTF-8.
void ShowMessage(const std::string& text);

// The save dialog of a G-code file: the chosen path, with the suffix "ncd" added to a name
// without one, once the user agreed to replace an existing file; nothing when cancelled.
std::optional<std::filesystem::path> AskSavePath();

// The parameter dialog of the export. Its controls keep their ids as object names; OK takes
// every value in order and keeps the dialog open on the first that is no number or out of its
// range, with a message saying so.
class CGCodeExportDialog : public QDialog {
public:
    explicit CGCodeExportDialog(QWidget* parent);

    void SetParameters(const ExportParameters& parameters);
    // The values taken by OK; the reserved fields stay those given to SetParameters.
    const ExportParameters& GetParameters() const { return m_parameters; }

    void accept() override;

private:
    void BuildLayout();
    void UpdateEnabled();
    bool TakeValues();
    QLineEdit* Edit(int id) const;

    ExportParameters m_parameters;
    QButtonGroup* m_approach = nullptr;
    QButtonGroup* m_firstCut = nullptr;
};

// The result dialog: the text in a read-only edit with a vertical scroll bar, and OK.
class CGCodeInfoDialog : public QDialog {
public:
    CGCodeInfoDialog(const std::string& text, QWidget* parent);
    const std::string& GetText() const { return m_text; }

private:
    std::string m_text; // UTF-8, lines ending with CR LF
};

// The smallest cut step the dialog takes: a smaller one counts as no step within the
// tolerance of the comparisons, and the export would cut nothing.
inline constexpr double kMinCutStep = 0.001;

} // namespace spindra
