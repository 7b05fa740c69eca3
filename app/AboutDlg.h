#pragma once
// The About box: the program's icon, "Brivel" and its version, and OK.

#include <QDialog>

#include <string>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The id of the static text that shows the version.
    static constexpr int kVersionControlId = 1137;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The version text shown (UTF-8); set before the dialog is shown.
    void SetVersionText(const std::string& text);
    QString GetVersionText() const;

private:
    QLabel* m_version;
};
