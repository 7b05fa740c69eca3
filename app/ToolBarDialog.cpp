/*
 * Shows a list of named check boxes and keeps a visibility value for each. AddEntry fills the list
 * and the entries together; the stored values change only on OK, so after Cancel GetVisible still
 * returns what AddEntry was given.
 */
#include "app/ToolBarDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

CToolBarDialog::CToolBarDialog(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("ツールバー"));
    m_list->setObjectName(QString::number(kListId));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CToolBarDialog::AddEntry(const QString& name, int visible) {
    m_entries.push_back({name, visible});
    auto* item = new QListWidgetItem(name, m_list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(visible != 0 ? Qt::Checked : Qt::Unchecked);
}

int CToolBarDialog::GetVisible(int index) const {
    if (index < 0 || size_t(index) >= m_entries.size())
        return 0;
    return m_entries[size_t(index)].visible;
}

void CToolBarDialog::accept() {
    // Row i belongs to entry i because AddEntry appends to both, so sorting the list alone would
    // mix up the values. An entry added with 5 and left checked comes back as 1.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].visible = m_list->item(int(i))->checkState() == Qt::Checked ? 1 : 0;
    QDialog::accept();
}
