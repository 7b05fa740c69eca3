#include "app/PrintBWDialog.h"

#include "core/OptionManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

QPrinter& GetAppPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

CPrintBWDialog::CPrintBWDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("プリンタの設定"));
    m_printers = new QComboBox(this);
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    int current = m_printers->findText(GetAppPrinter().printerName());
    if (current >= 0)
        m_printers->setCurrentIndex(current);
    m_blackAndWhite = new QCheckBox(QStringLiteral("白黒で印刷(&B)"), this);
    m_blackAndWhite->setChecked(GetOptionManager().printBw != 0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("プリンタ名(&N):"), m_printers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_blackAndWhite);
    layout->addWidget(buttons);
}

void CPrintBWDialog::accept() {
    if (m_printers->currentIndex() >= 0)
        GetAppPrinter().setPrinterName(m_printers->currentText());
    GetOptionManager().printBw = m_blackAndWhite->isChecked() ? 1 : 0;
    QDialog::accept();
}
