/*
 * Shows an own-text check box beside a text line, above OK and Cancel. The text enters and leaves
 * as CP932: the constructor converts it to UTF-8 for the edit field and GetText converts the field
 * back. OK and Cancel only accept or reject, so the caller reads GetText and IsOwnText once the
 * dialog has closed.
 */
#include "shapes/AngleDialog.h"

#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The decimal control id becomes a widget's object name, so a control can be looked up by its
// number.
QString IdName(int id) {
    return QString::number(id);
}

} // namespace

CAngleDialog::CAngleDialog(QWidget* parent, const std::string& text, bool ownText)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("角度"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    m_ownText = new QCheckBox(QString::fromUtf8("文字"), this);
    m_ownText->setObjectName(IdName(IDC_ANGLE_OWN_TEXT));
    m_ownText->setChecked(ownText);
    m_text = new QLineEdit(QString::fromStdString(plat::Cp932ToUtf8(text)), this);
    m_text->setObjectName(IdName(IDC_ANGLE_TEXT));
    fields->addWidget(m_ownText, 0, 0);
    fields->addWidget(m_text, 0, 1);
    layout->addLayout(fields);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::string CAngleDialog::GetText() const {
    return plat::Utf8ToCp932(m_text->text().toStdString());
}

bool CAngleDialog::IsOwnText() const {
    return m_ownText->isChecked();
}
