/*
 * Asks for a part's name in a modal dialog, converting the CP932 text to QString to fill the field
 * and back again in GetName.
 */
#include "app/PartsAddDialog.h"

#include "platform/TextCodec.h"
#include "shapes/CadParts.h"
#include "shapes/DialogButtons.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPartsAddDialog::CPartsAddDialog(QWidget* parent, const std::string& name) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("パーツ設定"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_name = new QLineEdit(plat::ToQString(name), this);
    m_name->setObjectName(QString::number(IDC_PARTS_NAME));
    fields->addRow(QString::fromUtf8("名称"), m_name);
    layout->addLayout(fields);
    AddOkCancelButtons(*this, *layout);
}

std::string CPartsAddDialog::GetName() const {
    // The text is neither trimmed nor checked, so an empty field gives an empty name.
    return plat::FromQString(m_name->text());
}

int RunPartsNameEditor(CCadDocument*, const CCadParts&, std::string& name) {
    // The field starts from name, not from the part, so the caller fills name beforehand.
    CPartsAddDialog dialog(QApplication::activeWindow(), name);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    name = dialog.GetName();
    return kPartsDialogOk;
}
