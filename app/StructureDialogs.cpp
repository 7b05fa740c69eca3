/*
 * Builds the dialogs for page, sheet and layer names and for choosing a target layer. Each
 * constructor fills a form and hands it to LayOut, which adds the buttons and connects them to
 * accept and reject. The overrides of accept do the work at OK: the name dialogs ask their check
 * first, the layer move dialog records the chosen layer. Names are converted between the drawing's
 * bytes and Qt text whenever they enter or leave a field.
 */
#include "app/StructureDialogs.h"

#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Used both as the flags of a new layer and as the mask of the bits ComposeFlag replaces. A
// further check box would need its bit here too.
constexpr int kLayerFlagBits = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;

// The form, then OK and Cancel.
void LayOut(QDialog& dialog, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // accept is virtual, so this connection reaches the override of the dialog at hand.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    // The form has no parent until the outer layout takes it over here.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace

CStructureNameDialog::CStructureNameDialog(const QString& caption, const QString& label,
                                           QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(this)) {
    setWindowTitle(caption);
    auto* form = new QFormLayout;
    form->addRow(label, m_name);
    LayOut(*this, form);
}

void CStructureNameDialog::SetName(const std::string& name) {
    m_name->setText(plat::ToQString(name));
}

std::string CStructureNameDialog::GetName() const {
    return plat::FromQString(m_name->text());
}

void CStructureNameDialog::accept() {
    // Without a check any name is taken, even an empty one.
    if (m_check && !m_check(GetName())) {
        m_name->setFocus();
        // With the refused name selected, the next key typed replaces it.
        m_name->selectAll();
        return;
    }
    QDialog::accept();
}

CCadPageDialog::CCadPageDialog(QWidget* parent)
    : CStructureNameDialog(QStringLiteral("ページ設定"), QStringLiteral("ページ名"), parent) {}

CSheetSetupDialog::CSheetSetupDialog(QWidget* parent)
    : CStructureNameDialog(QStringLiteral("シート設定"), QStringLiteral("シート名"), parent) {}

CLayerSetupDialog::CLayerSetupDialog(const CCadLayer& layer, QWidget* parent)
    : CLayerSetupDialog(layer.GetName(), layer.GetFlag(), parent) {}

// Passing the whole mask as the flag opens the dialog with all three boxes checked.
CLayerSetupDialog::CLayerSetupDialog(const std::string& name, QWidget* parent)
    : CLayerSetupDialog(name, kLayerFlagBits, parent) {}

CLayerSetupDialog::CLayerSetupDialog(const std::string& name, int flag, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(plat::ToQString(name), this)),
      m_show(new QCheckBox(QStringLiteral("表示"), this)),
      m_print(new QCheckBox(QStringLiteral("印刷"), this)),
      m_select(new QCheckBox(QStringLiteral("選択"), this)) {
    setWindowTitle(QStringLiteral("レイヤー設定"));
    m_show->setChecked(flag & LAYER_SHOW);
    m_print->setChecked(flag & LAYER_PRINT);
    m_select->setChecked(flag & LAYER_SELECT);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("レイヤー名"), m_name);
    form->addRow(m_show);
    form->addRow(m_print);
    form->addRow(m_select);
    LayOut(*this, form);
}

std::string CLayerSetupDialog::GetName() const {
    return plat::FromQString(m_name->text());
}

int CLayerSetupDialog::ComposeFlag(int flag) const {
    // Clearing first lets an unchecked box switch its bit off. A flag with show, print and some
    // other bit, with only the show box checked, ends as show plus that other bit.
    flag &= ~kLayerFlagBits;
    if (m_show->isChecked())
        flag |= LAYER_SHOW;
    if (m_print->isChecked())
        flag |= LAYER_PRINT;
    if (m_select->isChecked())
        flag |= LAYER_SELECT;
    return flag;
}

void CLayerSetupDialog::ApplyTo(CCadLayer& layer) const {
    // Starts from the layer's flag at this moment, not from the one the dialog opened with, so
    // other bits changed meanwhile survive.
    layer.SetFlag(ComposeFlag(layer.GetFlag()));
    layer.SetName(GetName());
}

CLayerMoveDialog::CLayerMoveDialog(CCadPage& page, QWidget* parent)
    : QDialog(parent), m_layers(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("レイヤー移動・コピー"));
    FillLayerComboBox(page, *m_layers);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("挿入先"), m_layers);
    LayOut(*this, form);
}

void CLayerMoveDialog::accept() {
    // An empty list has the current index -1, which gives null. After Cancel m_chosen keeps its
    // initial null.
    m_chosen = LayerOfEntry(*m_layers, m_layers->currentIndex());
    QDialog::accept();
}

void FillLayerComboBox(const CCadPage& page, QComboBox& combo) {
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext()) {
        // The entry carries the layer's address because names may repeat. The layers must
        // therefore stay alive while the entries are in use.
        combo.addItem(plat::ToQString(layer->GetName()),
                      QVariant::fromValue(static_cast<void*>(layer)));
        // In a combo box that was empty, Qt selects the first entry added, so that one stays
        // chosen when the page's current layer is not met.
        if (layer == page.GetCurrentLayer())
            combo.setCurrentIndex(combo.count() - 1);
    }
}

CCadLayer* LayerOfEntry(const QComboBox& combo, int index) {
    if (index < 0 || index >= combo.count())
        return nullptr;
    // Read back as void*, the exact type it was stored as.
    return static_cast<CCadLayer*>(combo.itemData(index).value<void*>());
}
