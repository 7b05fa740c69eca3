#pragma once
// Print setup: the printer to use and whether drawings print in black and white.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPrinter;

// The printer the program prints to; its settings live for the whole run.
QPrinter& GetAppPrinter();

class CPrintBWDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPrintBWDialog(QWidget* parent = nullptr);

    void accept() override;

private:
    QComboBox* m_printers;
    QCheckBox* m_blackAndWhite;
};
