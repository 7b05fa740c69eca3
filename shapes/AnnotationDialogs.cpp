/*
 * Builds a dialog with one line of text, OK and Cancel in code; the template ids serve only as
 * object names. The text arrives in CP932, is shown as Unicode and is converted back by GetText.
 * The dialog ends as accepted only when the text has something to show.
 */
#include "shapes/AnnotationDialogs.h"

#include "platform/TextCodec.h"
#include "shapes/TextDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAnnotationTextDialog::CAnnotationTextDialog(QWidget* parent, int templateId, const char* caption,
                                             const std::string& text)
    : QDialog(parent) {
    setObjectName(QString::number(templateId));
    setWindowTitle(QString::fromUtf8(caption));
    auto* layout = new QVBoxLayout(this);
    // The dialog owns its child widgets through Qt's parent links, so m_text stays valid as long
    // as the dialog.
    m_text = new QLineEdit(QString::fromStdString(plat::Cp932ToUtf8(text)), this);
    m_text->setObjectName(QString::number(IDC_ANNOTATION_TEXT));
    // The text entered last is offered whole: typing replaces it, an arrow key keeps it.
    m_text->selectAll();
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    // accept is virtual, so OK arrives in the override below and its test for blanks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// A label or balloon without a text would be a bare leader or an empty circle.
void CAnnotationTextDialog::accept() {
    if (ShowsNothing(m_text->text())) {
        reject();
        return;
    }
    QDialog::accept();
}

std::string CAnnotationTextDialog::GetText() const {
    return plat::Utf8ToCp932(m_text->text().toStdString());
}

CLabelDialog::CLabelDialog(QWidget* parent, const std::string& text)
    : CAnnotationTextDialog(parent, IDD_LABEL, "ラベル", text) {}

CBalloonDialog::CBalloonDialog(QWidget* parent, const std::string& text)
    : CAnnotationTextDialog(parent, IDD_BALLOON, "バルーン", text) {}
