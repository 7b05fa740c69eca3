/*
 * Edits a private copy of the snap settings. The constructor copies the given values into m_values
 * and shows them in the controls; typing and clicking then change only the controls. accept reads
 * the number fields one after another and stops at the first refusal, so m_values is replaced as a
 * whole or not at all. After Cancel it still holds the values passed in.
 */
#include "app/SnapSetupDialog.h"

#include "platform/Number.h"
#include "shapes/DialogButtons.h"
#include "shapes/NumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct RadioRow {
    int id;
    const char* caption;
};

// A button's place in the array is the value stored in the settings: the crosses are row 2, so
// drawingStyle 2. Reordering the rows would change what stored settings mean; the ids only name
// the controls.
constexpr RadioRow kStyles[] = {
    {IDC_GRID_DOTS, "点"}, {IDC_GRID_LINES, "線"}, {IDC_GRID_CROSSES, "+"}};
constexpr RadioRow kBehaviours[] = {{IDC_GRID_SNAP_ALWAYS, "常時"},
                                    {IDC_GRID_SNAP_NEAR, "表示付近"}};

QLineEdit* NumberEdit(QWidget* parent, int id, double value) {
    auto* edit = new QLineEdit(QString::fromStdString(plat::FormatG(value)), parent);
    // The id becomes the object name, for example "1021" for the horizontal pitch, and GetEdit
    // finds the field by it.
    edit->setObjectName(QString::number(id));
    return edit;
}

// A group box of radio buttons whose indexes are their places in rows; index chosen checked.
template <size_t N>
QButtonGroup* AddRadioGroup(QWidget* parent, QLayout& layout, const char* caption,
                            const RadioRow (&rows)[N], int chosen) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    auto* boxLayout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    for (size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(rows[i].caption), box);
        button->setObjectName(QString::number(rows[i].id));
        // The row index is given explicitly because QButtonGroup otherwise assigns negative ids of
        // its own, and checkedId would no longer be the settings value.
        group->addButton(button, static_cast<int>(i));
        boxLayout->addWidget(button);
    }
    // A value outside the rows finds no button, so the group opens with none checked.
    if (QAbstractButton* button = group->button(chosen))
        button->setChecked(true);
    layout.addWidget(box);
    return group;
}

} // namespace

CSnapSetupDialog::CSnapSetupDialog(QWidget* parent, const SnapSettings& values)
    : QDialog(parent), m_values(values) {
    setWindowTitle(QString::fromUtf8("スナップ設定"));
    auto* layout = new QVBoxLayout(this);

    auto* angleBox = new QGroupBox(QString::fromUtf8("角度スナップ"), this);
    auto* angleLayout = new QHBoxLayout(angleBox);
    m_angle = NumberEdit(angleBox, IDC_SNAP_ANGLE, values.angleStep);
    angleLayout->addWidget(new QLabel(QString::fromUtf8("角度"), angleBox));
    angleLayout->addWidget(m_angle);
    layout->addWidget(angleBox);

    auto* gridBox = new QGroupBox(QString::fromUtf8("グリッド"), this);
    auto* gridLayout = new QGridLayout(gridBox);
    m_pitchX = NumberEdit(gridBox, IDC_GRID_PITCH_X, values.pitchX);
    m_pitchY = NumberEdit(gridBox, IDC_GRID_PITCH_Y, values.pitchY);
    m_real = new QCheckBox(QString::fromUtf8("実寸"), gridBox);
    m_real->setObjectName(QString::number(IDC_GRID_REAL));
    m_real->setChecked(values.realLengths);
    m_subdivide = new QCheckBox(QString::fromUtf8("分割"), gridBox);
    m_subdivide->setObjectName(QString::number(IDC_GRID_SUBDIVIDE));
    m_subdivide->setChecked(values.subdivide);
    m_divisions = NumberEdit(gridBox, IDC_GRID_DIVISIONS, values.divisions);
    gridLayout->addWidget(new QLabel(QString::fromUtf8("幅"), gridBox), 0, 0);
    gridLayout->addWidget(m_pitchX, 0, 1);
    gridLayout->addWidget(new QLabel(QString::fromUtf8("高さ"), gridBox), 1, 0);
    gridLayout->addWidget(m_pitchY, 1, 1);
    gridLayout->addWidget(m_real, 2, 0);
    gridLayout->addWidget(m_subdivide, 3, 0);
    gridLayout->addWidget(m_divisions, 3, 1);
    layout->addWidget(gridBox);

    m_style = AddRadioGroup(this, *layout, "種類", kStyles, values.drawingStyle);
    m_behaviour = AddRadioGroup(this, *layout, "スナップ動作", kBehaviours, values.snapBehaviour);

    AddOkCancelButtons(*this, *layout);

    connect(m_subdivide, &QCheckBox::clicked, this, [this] { OnSubdivideClicked(); });
    // setChecked does not emit clicked, so the state for the initial value has to be set by a
    // direct call.
    OnSubdivideClicked();
}

QLineEdit* CSnapSetupDialog::GetEdit(int id) const {
    // Only the number fields are searched; the id of a check box or radio button gives null.
    for (QLineEdit* edit : {m_angle, m_pitchX, m_pitchY, m_divisions})
        if (edit->objectName() == QString::number(id))
            return edit;
    return nullptr;
}

void CSnapSetupDialog::OnSubdivideClicked() {
    // Only the field's enabling changes; its text stays, so switching the box off and on again
    // brings back the same number.
    m_divisions->setEnabled(m_subdivide->isChecked());
}

void CSnapSetupDialog::accept() {
    constexpr NumberRange kPitches{kGridPitchMin, kGridPitchMax};
    constexpr NumberRange kDivisions{kGridDivisionsMin, kGridDivisionsMax};
    // The angle is read without a range, unlike the pitches and the divisions. Returning before
    // QDialog::accept is what keeps the dialog open.
    const std::optional<double> angle = ReadNumberField(*m_angle);
    if (!angle)
        return;
    const std::optional<double> pitchX = ReadNumberField(*m_pitchX, kPitches);
    if (!pitchX)
        return;
    const std::optional<double> pitchY = ReadNumberField(*m_pitchY, kPitches);
    if (!pitchY)
        return;
    const std::optional<double> divisions = ReadNumberField(*m_divisions, kDivisions, true);
    if (!divisions)
        return;
    // Reached only when all four numbers were accepted, so a refused field cannot leave the
    // settings half updated.
    m_values.angleStep = *angle;
    m_values.pitchX = *pitchX;
    m_values.pitchY = *pitchY;
    m_values.realLengths = m_real->isChecked();
    m_values.subdivide = m_subdivide->isChecked();
    // The range check has limited the value to 1 to 1000, so it fits an int.
    m_values.divisions = static_cast<int>(*divisions);
    // checkedId is -1 when no button is checked; max turns that into 0, the first row.
    m_values.drawingStyle = std::max(0, m_style->checkedId());
    m_values.snapBehaviour = std::max(0, m_behaviour->checkedId());
    QDialog::accept();
}
