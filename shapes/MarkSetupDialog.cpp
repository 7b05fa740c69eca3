/*
 * Builds the dialog's controls by hand and keeps the chosen kind and size in m_kind and m_size.
 * The constructor fills both, OnKindChosen follows the combo, and accept stores the checked values
 * before closing. GetMarkStyle then packs them into a new object on each call.
 */
#include "shapes/MarkSetupDialog.h"

#include "core/OptionManager.h"
#include "platform/Number.h"
#include "shapes/NumberField.h"
#include "shapes/ShapeStyleCombo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>

CMarkSetupDialog::CMarkSetupDialog(QWidget* parent, CMarkStyle* style)
    : QDialog(parent), m_style(style), m_size(GetOptionManager().markRadius) {
    if (m_style) {
        m_kind = m_style->GetCode();
        m_size = m_style->GetRadius();
    }
    setWindowTitle(QString::fromUtf8("点設定"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);

    m_combo = new CShapeStyleCombo(this);
    m_combo->setObjectName(QString::number(IDC_MARK_KIND));
    GetMarkStyleManager().AttachCombo(m_combo, -1);
    // The selection index is used directly as the mark code, which works because the registry adds
    // code 0 first and then counts up.
    m_combo->SetCurSelSafe(m_kind);
    fields->addWidget(new QLabel(QString::fromUtf8("種類"), this), 0, 0);
    fields->addWidget(m_combo, 0, 1, 1, 2);

    m_sizeEdit = new QLineEdit(QString::fromStdString(plat::FormatG(m_size)), this);
    m_sizeEdit->setObjectName(QString::number(IDC_MARK_SIZE));
    m_sizeEdit->setEnabled(m_kind != kMarkDot);
    fields->addWidget(new QLabel(QString::fromUtf8("大きさ"), this), 1, 0);
    fields->addWidget(m_sizeEdit, 1, 1);
    fields->addWidget(new QLabel(QString::fromUtf8("mm"), this), 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected last, so the initial selection cannot reach OnKindChosen before m_sizeEdit exists.
    connect(m_combo, &CShapeStyleCombo::Notify, this, &CMarkSetupDialog::OnKindChosen);
}

CMarkStyle* CMarkSetupDialog::GetMarkStyle() const {
    return new CMarkStyle(m_kind, m_size);
}

void CMarkSetupDialog::OnKindChosen(int controlId, int code) {
    if (controlId != IDC_MARK_KIND || code != NM_RETURN)
        return;
    m_kind = m_combo->GetCurSelOrZero();
    m_sizeEdit->setEnabled(m_kind != kMarkDot);
}

void CMarkSetupDialog::accept() {
    const std::optional<double> size = ReadNumberField(*m_sizeEdit, {kMarkSizeMin, kMarkSizeMax});
    // Returning without the base call keeps the dialog open, with m_kind and m_size unchanged by
    // this attempt.
    if (!size)
        return;
    // Read again from the combo, so the result matches the selection even if no notification came.
    m_kind = m_combo->GetCurSelOrZero();
    m_size = *size;
    QDialog::accept();
}
