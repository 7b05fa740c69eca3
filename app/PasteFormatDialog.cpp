/*
 * Offers the formats found in clipboard data and lets the user pick one. PasteFormatsOf makes the
 * vector, the dialog keeps its own copy, and a list row is the index into that copy, so both must
 * stay in the same order. Each change of row runs ShowDescription, which asks GetChoice for the
 * format and shows its text below the list.
 */
#include "app/PasteFormatDialog.h"

#include "app/ClipboardHost.h"
#include "platform/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name and description of the program's own format, one line each.
constexpr int IDS_NATIVE_FORMAT = 131;

struct FormatText {
    QString name;
    QString description;
};

// The native text is one string split at its line break: "A\nB" gives the name A and the
// description B, and a text without a break leaves the description empty.
FormatText TextOf(PasteFormat format) {
    if (format == PasteFormat::Native) {
        const QString text = QString::fromUtf8(plat::LoadStringUtf8(IDS_NATIVE_FORMAT));
        return {text.section('\n', 0, 0), text.section('\n', 1, 1)};
    }
    return {QStringLiteral("ビットマップ"), QStringLiteral("ビットマップの図形")};
}

} // namespace

std::vector<PasteFormat> PasteFormatsOf(const QMimeData* data) {
    std::vector<PasteFormat> formats;
    if (!data)
        return formats;
    if (data->hasFormat(kBrivelClipboardMime))
        formats.push_back(PasteFormat::Native);
    if (HasPicture(*data))
        formats.push_back(PasteFormat::Bitmap);
    return formats;
}

CPasteFormatDialog::CPasteFormatDialog(const std::vector<PasteFormat>& formats, QWidget* parent)
    : QDialog(parent), m_formats(formats), m_list(new QListWidget(this)),
      m_description(new QLabel(this)) {
    setWindowTitle(QStringLiteral("形式を選択して貼り付け"));
    for (const PasteFormat format : m_formats)
        m_list->addItem(TextOf(format).name);
    // Runs before currentRowChanged is connected, so the first description comes from the call
    // that ends the constructor.
    m_list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_formats.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowDescription(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(QStringLiteral("貼り付ける形式(&A):"), this);
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list);
    layout->addWidget(m_description);
    layout->addWidget(buttons);
    ShowDescription();
}

PasteFormat CPasteFormatDialog::GetChoice() const {
    const int row = m_list->currentRow();
    if (row >= 0 && row < int(m_formats.size()))
        return m_formats[size_t(row)];
    // Reached when no row is current (-1). Native comes back for an empty list, where OK is
    // disabled.
    return m_formats.empty() ? PasteFormat::Native : m_formats.front();
}

void CPasteFormatDialog::ShowDescription() {
    m_description->setText(m_formats.empty() ? QString() : TextOf(GetChoice()).description);
}
