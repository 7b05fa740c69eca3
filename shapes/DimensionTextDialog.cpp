/*
 * Lets the user edit a dimension's own text in a line edit beside a check box that says whether
 * the text is used. The constructor fills both controls, the getters read them directly, and
 * RunDimensionTextDialog writes to the caller's flag and text only after OK.
 */
#include "shapes/DimensionTextDialog.h"

#include "platform/TextCodec.h"
#include "shapes/DialogButtons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDimensionTextDialog::CDimensionTextDialog(QWidget* parent, const char* caption,
                                           const std::string& text, bool ownText)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(caption));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    m_ownText = new QCheckBox(QString::fromUtf8("文字"), this);
    m_ownText->setObjectName(QString::number(IDC_DIMENSION_OWN_TEXT));
    m_ownText->setChecked(ownText);
    m_text = new QLineEdit(plat::ToQString(text), this);
    m_text->setObjectName(QString::number(IDC_DIMENSION_TEXT));
    fields->addWidget(m_ownText, 0, 0);
    fields->addWidget(m_text, 0, 1);
    layout->addLayout(fields);
    AddOkCancelButtons(*this, *layout);
}

std::string CDimensionTextDialog::GetText() const {
    return plat::FromQString(m_text->text());
}

bool CDimensionTextDialog::IsOwnText() const {
    return m_ownText->isChecked();
}

bool RunDimensionTextDialog(CDimensionTextDialog& dialog, int32_t ownTextBit, int32_t& flag,
                            std::string& text) {
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.IsOwnText()) {
        flag |= ownTextBit;
        text = dialog.GetText();
    } else {
        // Clears just this bit: with ownTextBit 0x2, a flag of 0x7 becomes 0x5. Anything typed in
        // the line edit is dropped.
        flag &= ~ownTextBit;
    }
    return true;
}
