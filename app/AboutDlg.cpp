/*
 * Lays out an icon beside two lines of text, with an OK button below that accepts the dialog; the
 * version line starts empty, and SetVersionText and GetVersionText write and read that same label.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Brivelのﾊﾞｰｼﾞｮﾝ情報"));
    auto* icon = new QLabel(this);
    // No icon is set on the dialog itself, so Qt supplies an inherited one, read just once here.
    icon->setPixmap(windowIcon().pixmap(32, 32));
    m_version = new QLabel(this);
    m_version->setObjectName(QString::number(kVersionControlId));
    auto* note = new QLabel(QStringLiteral("二次元作図プログラム"), this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_version);
    texts->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(texts);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CAboutDlg::SetVersionText(const std::string& text) {
    m_version->setText(QString::fromStdString(text));
}

QString CAboutDlg::GetVersionText() const {
    return m_version->text();
}
