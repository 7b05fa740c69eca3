/*
 * Asks the user for what the selection commands need: an angle, a distance, a scale or a target
 * layer. CAppSelectCommandHost registers itself as the host of those commands; each of its Run
 * methods shows a modal dialog and writes to the caller's variables only after OK. In the dialogs
 * with number fields, accept() first checks the enabled fields, so the getters can parse the same
 * text again afterwards.
 */
#include "app/SelectDialogs.h"

#include "app/MessageBox.h"
#include "app/StructureDialogs.h"
#include "core/CadDocument.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "platform/Number.h"
#include "shapes/NumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A field that accept() has checked; 0 for one it skipped (a disabled field).
double ReadNumber(const QLineEdit& edit) {
    // Parses the text anew on each call, and text that is no number counts as 0. UpdateEnabling
    // depends on this, because it reads all values while a field may still be half filled in.
    return ParseNumberField(edit).value_or(0);
}

// Every enabled field must hold a number; the first that does not is refused with a message.
bool ReadEnabledFields(std::initializer_list<QLineEdit*> edits) {
    // The test for enabled comes first, so text left in a field the user cannot reach neither
    // brings up a message nor blocks OK.
    for (QLineEdit* edit : edits)
        if (edit->isEnabled() && !ReadNumberField(*edit))
            return false;
    return true;
}

// The value goes through text: the getters parse what FormatG wrote, so digits it leaves out do
// not come back, even when the user changes nothing.
QLineEdit* NumberEdit(double value, QWidget* parent) {
    return new QLineEdit(QString::fromStdString(plat::FormatG(value)), parent);
}

// The layout's OK and Cancel buttons at the bottom.
void AddButtons(QDialog& dialog, QVBoxLayout& layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // QDialog::accept is virtual, so this connection reaches the accept() of the dialog's own
    // class, where the fields are checked.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

CRotateAnyDialog::CRotateAnyDialog(double degrees, QWidget* parent)
    : QDialog(parent), m_angle(NumberEdit(degrees, this)) {
    setWindowTitle(Text("角度入力"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Text("角度(°)"), m_angle);
    layout->addLayout(form);
    AddButtons(*this, *layout);
}

double CRotateAnyDialog::GetAngle() const {
    return ReadNumber(*m_angle);
}

void CRotateAnyDialog::accept() {
    if (ReadEnabledFields({m_angle}))
        QDialog::accept();
}

CSelectMoveDialog::CSelectMoveDialog(const CSelectMoveValues& values, QWidget* parent)
    : QDialog(parent), m_x(NumberEdit(values.x, this)), m_y(NumberEdit(values.y, this)),
      m_copy(new QCheckBox(Text("コピー"), this)) {
    setWindowTitle(Text("移動"));
    m_copy->setChecked(values.copy);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(Text("X (mm)"), m_x);
    form->addRow(Text("Y (mm)"), m_y);
    layout->addLayout(form);
    layout->addWidget(m_copy);
    AddButtons(*this, *layout);
}

// The values must stand in the order that CSelectMoveValues expects: x, y, copy.
CSelectMoveValues CSelectMoveDialog::GetValues() const {
    return {ReadNumber(*m_x), ReadNumber(*m_y), m_copy->isChecked()};
}

void CSelectMoveDialog::accept() {
    if (ReadEnabledFields({m_x, m_y}))
        QDialog::accept();
}

CSelectMagnifyDialog::CSelectMagnifyDialog(const CSelectScaleValues& values, QWidget* parent)
    : QDialog(parent), m_scaleBy(new QButtonGroup(this)), m_givenSize(new QButtonGroup(this)),
      m_sameRatio(new QCheckBox(Text("縦横同倍"), this)),
      m_horz(NumberEdit(values.horzPercent, this)), m_vert(NumberEdit(values.vertPercent, this)),
      m_width(NumberEdit(values.width, this)), m_height(NumberEdit(values.height, this)) {
    setWindowTitle(Text("拡大・縮小"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* ratio = new QRadioButton(Text("倍率"), this);
    auto* size = new QRadioButton(Text("サイズ"), this);
    // The ids of this group are the values of ScaleBy, which lets GetValues cast checkedId()
    // straight back.
    m_scaleBy->addButton(ratio, static_cast<int>(ScaleBy::Ratio));
    m_scaleBy->addButton(size, static_cast<int>(ScaleBy::Size));
    grid->addWidget(ratio, 0, 0);
    grid->addWidget(m_sameRatio, 0, 1);
    grid->addWidget(new QLabel(Text("横 %"), this), 1, 0);
    grid->addWidget(m_horz, 1, 1);
    grid->addWidget(new QLabel(Text("縦 %"), this), 2, 0);
    grid->addWidget(m_vert, 2, 1);
    grid->addWidget(size, 3, 0);
    const char* sizeCaptions[] = {"横指定", "縦指定", "縦横指定"};
    // The ids 0 to 2 are cast to ScaleGivenSize in GetValues, so the captions must keep the order
    // of that enum. The buttons take grid rows 4 to 6, and the size fields follow from row 7.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(Text(sizeCaptions[i]), this);
        m_givenSize->addButton(button, i);
        grid->addWidget(button, 4 + i, 0);
    }
    grid->addWidget(new QLabel(Text("X (mm)"), this), 7, 0);
    grid->addWidget(m_width, 7, 1);
    grid->addWidget(new QLabel(Text("Y (mm)"), this), 8, 0);
    grid->addWidget(m_height, 8, 1);
    layout->addLayout(grid);
    AddButtons(*this, *layout);
    m_scaleBy->button(static_cast<int>(values.scaleBy))->setChecked(true);
    m_givenSize->button(static_cast<int>(values.givenSize))->setChecked(true);
    m_sameRatio->setChecked(values.sameRatio);
    connect(m_scaleBy, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });
    connect(m_givenSize, &QButtonGroup::idClicked, this, [this] { UpdateEnabling(); });
    connect(m_sameRatio, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    // idClicked and clicked come from the user's clicks and not from setChecked, so the starting
    // state needs this call.
    UpdateEnabling();
}

// Reads the disabled fields as well. With sameRatio set, vertPercent is still the text of its own
// field and not a copy of horzPercent, so a user of the result has to go by scaleBy, givenSize and
// sameRatio.
CSelectScaleValues CSelectMagnifyDialog::GetValues() const {
    CSelectScaleValues values;
    values.scaleBy = static_cast<ScaleBy>(m_scaleBy->checkedId());
    values.givenSize = static_cast<ScaleGivenSize>(m_givenSize->checkedId());
    values.sameRatio = m_sameRatio->isChecked();
    values.horzPercent = ReadNumber(*m_horz);
    values.vertPercent = ReadNumber(*m_vert);
    values.width = ReadNumber(*m_width);
    values.height = ReadNumber(*m_height);
    return values;
}

void CSelectMagnifyDialog::accept() {
    // At most two of the four are enabled at a time; with one ratio for both directions only
    // m_horz is checked.
    if (ReadEnabledFields({m_horz, m_vert, m_width, m_height}))
        QDialog::accept();
}

// Enables the fields that the current choice uses. Scaling by size with Width given, for example,
// turns off the ratio fields and m_height and leaves m_width and the three size buttons on.
void CSelectMagnifyDialog::UpdateEnabling() {
    const CSelectScaleValues values = GetValues();
    const bool ratio = values.scaleBy == ScaleBy::Ratio;
    m_sameRatio->setEnabled(ratio);
    m_horz->setEnabled(ratio);
    m_vert->setEnabled(ratio && !values.sameRatio);
    for (QAbstractButton* button : m_givenSize->buttons())
        button->setEnabled(!ratio);
    m_width->setEnabled(!ratio && values.givenSize != ScaleGivenSize::Height);
    m_height->setEnabled(!ratio && values.givenSize != ScaleGivenSize::Width);
}

CSelectMoveLayerDialog::CSelectMoveLayerDialog(CCadPage& page, QWidget* parent)
    : QDialog(parent), m_layers(new QComboBox(this)), m_copy(new QCheckBox(Text("コピー"), this)) {
    setWindowTitle(Text("レイヤー移動"));
    FillLayerComboBox(page, *m_layers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_layers);
    layout->addWidget(m_copy);
    AddButtons(*this, *layout);
}

// Turns the chosen row back into a layer of the page that filled the box. RunMoveLayerDialog
// treats a null layer like Cancel.
CCadLayer* CSelectMoveLayerDialog::GetLayer() const {
    return LayerOfEntry(*m_layers, m_layers->currentIndex());
}

bool CSelectMoveLayerDialog::IsCopy() const {
    return m_copy->isChecked();
}

// The parent window owns the host as a QObject child and so destroys it with itself.
CAppSelectCommandHost::CAppSelectCommandHost(QWidget& parent) : QObject(&parent), m_parent(parent) {
    SetSelectCommandHost(this);
}

CAppSelectCommandHost::~CAppSelectCommandHost() {
    // Another host may have been registered since; that one must stay in place.
    if (GetSelectCommandHost() == this)
        SetSelectCommandHost(nullptr);
}

// degrees is both the starting value and the result, and stays as it was when the user cancels.
// After exec() the dialog is closed, but the object and its field still exist for GetAngle.
bool CAppSelectCommandHost::RunAngleDialog(double& degrees) {
    CRotateAnyDialog dialog(degrees, &m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    degrees = dialog.GetAngle();
    return true;
}

bool CAppSelectCommandHost::RunMoveDialog(CSelectMoveValues& values) {
    CSelectMoveDialog dialog(values, &m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.GetValues();
    return true;
}

bool CAppSelectCommandHost::RunScaleDialog(CSelectScaleValues& values) {
    CSelectMagnifyDialog dialog(values, &m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.GetValues();
    return true;
}

bool CAppSelectCommandHost::RunMoveLayerDialog(CCadDocument* document, CObjectPtr<CCadLayer>& layer,
                                               bool& copy) {
    // Without a document or a current page there are no layers to offer, and the caller gets the
    // same answer as for Cancel.
    const CObjectPtr<CCadPage> page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    CSelectMoveLayerDialog dialog(*page, &m_parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetLayer())
        return false;
    layer = dialog.GetLayer();
    copy = dialog.IsCopy();
    return true;
}

// The leading :: picks the global function; without it the method would call itself without end.
void CAppSelectCommandHost::ShowMessage(const QString& text) {
    ::ShowMessage(text);
}
