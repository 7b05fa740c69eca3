/*
 * Lets the user enter a coordinate and choose the point it is measured from. The constructor fills
 * the fields and radio buttons from one set of values that outlives the dialog, and Refresh keeps
 * the enabled fields in step with the chosen form. Accepting parses the fields and replaces that
 * set as a whole, so cancelling leaves it as it was. GetInput reads the numbers from the set, not
 * from the fields, and is therefore meant to be called after OK.
 */
#include "app/JumpDialog.h"

#include "app/MessageBox.h"
#include "shapes/NumberField.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// The typed values, shared by every use during the run.
struct TypedValues {
    double x = 0;
    double y = 0;
    double angle = 0;
    double distance = 0;
    CCoordinateInput::Form form = CCoordinateInput::Form::Rectangular;
};

// Handed out by reference: what accept assigns here is what GetInput and the next dialog's
// constructor read.
TypedValues& Remembered() {
    static TypedValues values;
    return values;
}

// Enough digits that a value shown and taken again stays the same double.
constexpr int kShownDigits = 15;

// The C locale keeps the decimal point and leaves out group separators whatever the system
// language: 1234.5 shows as "1234.5". With 17 digits 0.1 would show as 0.10000000000000001.
QString Shown(double value) {
    return QLocale::c().toString(value, 'g', kShownDigits);
}

std::optional<double> Parsed(const QLineEdit& edit) {
    return ParseNumberField(edit);
}

// The labels and the edit are made without a parent; they get one, and with it an owner, once the
// grid joins the group box's layout.
QLineEdit* AddValueRow(QGridLayout& grid, int row, const char* label, const char* unit,
                       const char* name, double value) {
    auto* edit = new QLineEdit(Shown(value));
    edit->setObjectName(QString::fromLatin1(name));
    grid.addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(new QLabel(QString::fromUtf8(unit)), row, 2);
    return edit;
}

// The id is the enum value itself, which ChosenForm and ChosenReference cast back from the checked
// button.
QRadioButton* AddRadio(QButtonGroup& group, QLayout& layout, const char* text, const char* name,
                       int id) {
    auto* button = new QRadioButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromLatin1(name));
    group.addButton(button, id);
    layout.addWidget(button);
    return button;
}

} // namespace

CJumpDialog::CJumpDialog(QWidget* parent, bool offsetAllowed)
    : QDialog(parent), m_offsetAllowed(offsetAllowed), m_form(new QButtonGroup(this)),
      m_reference(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("座標入力"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CJumpDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CJumpDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateCoordinateGroup());
    layout->addWidget(CreateReferenceGroup());
    layout->addWidget(buttons);

    // Without an offset the remembered reference is never the offset; should another part of
    // the program have stored it, the dialog falls back to the last confirmed point.
    using Reference = CCoordinateInput::Reference;
    Reference reference =
        offsetAllowed ? Reference::GivenPoint : CCadTool::GetCoordinateReference();
    if (!offsetAllowed && reference == Reference::GivenPoint)
        reference = Reference::LastConfirmedPoint;
    // The buttons looked up by id exist only after both Create calls. Checking one in each
    // exclusive group also ensures that checkedId never gives -1 later.
    m_form->button(int(Remembered().form))->setChecked(true);
    m_reference->button(int(reference))->setChecked(true);
    connect(m_form, &QButtonGroup::idClicked, this, &CJumpDialog::Refresh);
    connect(m_reference, &QButtonGroup::idClicked, this, &CJumpDialog::Refresh);
    // idClicked reports clicks only, not setChecked, so the first state has to be applied by hand.
    Refresh();
}

QGroupBox* CJumpDialog::CreateCoordinateGroup() {
    const TypedValues& values = Remembered();
    auto* group = new QGroupBox(QStringLiteral("座標"));
    auto* layout = new QVBoxLayout(group);
    auto* forms = new QHBoxLayout;
    AddRadio(*m_form, *forms, "直交座標", "rectangular", int(CCoordinateInput::Form::Rectangular));
    AddRadio(*m_form, *forms, "極座標", "polar", int(CCoordinateInput::Form::Polar));
    layout->addLayout(forms);
    auto* grid = new QGridLayout;
    m_x = AddValueRow(*grid, 0, "X", "mm", "x", values.x);
    m_y = AddValueRow(*grid, 1, "Y", "mm", "y", values.y);
    m_angle = AddValueRow(*grid, 2, "角度", "°", "angle", values.angle);
    m_distance = AddValueRow(*grid, 3, "距離", "mm", "distance", values.distance);
    layout->addLayout(grid);
    return group;
}

QGroupBox* CJumpDialog::CreateReferenceGroup() {
    using Reference = CCoordinateInput::Reference;
    auto* group = new QGroupBox(QStringLiteral("基準"));
    auto* layout = new QVBoxLayout(group);
    AddRadio(*m_reference, *layout, "絶対座標", "absolute", int(Reference::GridOrigin));
    AddRadio(*m_reference, *layout, "相対座標", "relative", int(Reference::LastConfirmedPoint));
    m_offset = AddRadio(*m_reference, *layout, "オフセット", "offset", int(Reference::GivenPoint));
    return group;
}

CCoordinateInput::Form CJumpDialog::ChosenForm() const {
    return CCoordinateInput::Form(m_form->checkedId());
}

CCoordinateInput::Reference CJumpDialog::ChosenReference() const {
    return CCoordinateInput::Reference(m_reference->checkedId());
}

// The enabled state set here also decides in accept which fields must hold a number.
void CJumpDialog::Refresh() {
    const bool polar = ChosenForm() == CCoordinateInput::Form::Polar;
    m_x->setEnabled(!polar);
    m_y->setEnabled(!polar);
    m_angle->setEnabled(polar);
    m_distance->setEnabled(polar);
    const CCoordinateInput::Reference reference = ChosenReference();
    // The shared reference changes at the click, not at OK, so Cancel does not put it back. A use
    // with offset leaves it alone.
    if (!m_offsetAllowed && reference != CCoordinateInput::Reference::GivenPoint)
        CCadTool::SetCoordinateReference(reference);
    m_offset->setEnabled(m_offsetAllowed);
}

// Form and numbers come from the last OK, the reference from the button checked now. Polar input
// puts the distance first: distance 100 at angle 30 gives first 100 and second 30.
CCoordinateInput CJumpDialog::GetInput() const {
    const TypedValues& values = Remembered();
    CCoordinateInput input;
    input.form = values.form;
    const bool polar = values.form == CCoordinateInput::Form::Polar;
    input.first = polar ? values.distance : values.x;
    input.second = polar ? values.angle : values.y;
    input.reference = ChosenReference();
    return input;
}

// The edits of the chosen form must hold numbers; the others keep their last values unless
// they hold numbers too.
void CJumpDialog::accept() {
    // Works on a copy, so a bad Y after a good X leaves the remembered X unchanged too.
    TypedValues typed = Remembered();
    // Both arrays must keep the same order, since an edit is matched to its value by index.
    double* const targets[] = {&typed.x, &typed.y, &typed.angle, &typed.distance};
    QLineEdit* const edits[] = {m_x, m_y, m_angle, m_distance};
    for (size_t i = 0; i < std::size(edits); ++i) {
        const std::optional<double> value = Parsed(*edits[i]);
        if (value) {
            *targets[i] = *value;
            continue;
        }
        // A disabled field does not block OK: with the rectangular form chosen, "abc" as the angle
        // is passed over and the earlier angle stays.
        if (!edits[i]->isEnabled())
            continue;
        ShowMessage(NotANumberText());
        edits[i]->setFocus();
        edits[i]->selectAll();
        return;
    }
    typed.form = ChosenForm();
    // Stored before the base call, which emits accepted, so a slot calling GetInput already gets
    // the new values.
    Remembered() = typed;
    QDialog::accept();
}
