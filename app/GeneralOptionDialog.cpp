/*
 * Shows the general options for editing and gives them back as one GeneralOptions value. From
 * copies them out of the option manager, the constructor fills the controls, accept checks the
 * fields and replaces the stored values, and StoreInto writes them back. The dialog itself does
 * not touch the option manager, so nothing changes there until the caller stores the result.
 */
#include "app/GeneralOptionDialog.h"

#include "core/OptionManager.h"
#include "shapes/NumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// Limits that accept applies to the typed numbers. The defaults of GeneralOptions lie within them,
// so an untouched dialog with those values can be confirmed.
constexpr NumberRange kTouchRadiusRange{0, 1};
constexpr NumberRange kMaxMoveRange{1, 1000};
constexpr NumberRange kMaxUndoRange{1, 1000};
constexpr NumberRange kPolyLengthRange{0.001, 10000};

// The position of a caption is the wheelMode value it stands for, so reordering the list changes
// the meaning of stored options.
const char* const kWheelModeCaptions[] = {"スクロール", "ズーム", "未使用"};

QLineEdit* NumberEdit(double value, QWidget* parent) {
    // QString::number writes up to six significant digits and no trailing zeros: 0.1 shows as 0.1
    // and 1000 as 1000.
    return new QLineEdit(QString::number(value), parent);
}

QWidget* WithUnit(QLineEdit* edit, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the field to the layout makes the row its parent, in place of the dialog it was
    // created with.
    layout->addWidget(edit);
    layout->addWidget(new QLabel(QStringLiteral("mm"), row));
    return row;
}

} // namespace

GeneralOptions GeneralOptions::From(const COptionManager& options) {
    // The values are matched by position, so this order must follow the member declarations of
    // GeneralOptions.
    return {options.touchRadius,     options.maxMove,    options.maxUndo,       options.wheelMode,
            options.selectErrorBeep, options.polyLength, options.polyLengthFlag};
}

void GeneralOptions::StoreInto(COptionManager& options) const {
    options.touchRadius = touchRadius;
    options.maxMove = maxMove;
    options.maxUndo = maxUndo;
    options.wheelMode = wheelMode;
    options.selectErrorBeep = selectErrorBeep;
    options.polyLength = polyLength;
    options.polyLengthFlag = polyLengthFlag;
}

CGeneralOptionDialog::CGeneralOptionDialog(const GeneralOptions& values, QWidget* parent)
    : QDialog(parent), m_values(values), m_touchRadius(NumberEdit(values.touchRadius, this)),
      m_maxMove(NumberEdit(values.maxMove, this)), m_maxUndo(NumberEdit(values.maxUndo, this)),
      m_wheelMode(new QButtonGroup(this)),
      m_selectErrorBeep(new QCheckBox(QStringLiteral("選択失敗時警告音を出す"), this)),
      m_polyLength(NumberEdit(values.polyLength, this)),
      m_polyLengthFlag(new QCheckBox(QStringLiteral("円・円弧の用紙上の分割長目安指定"), this)) {
    setWindowTitle(QStringLiteral("設定"));
    auto* layout = new QVBoxLayout(this);
    auto* join = new QLabel(QStringLiteral("ポリライン化するときに線と線がつながっていると認識する"
                                           "用紙上の距離（デフォルト0.1）。"),
                            this);
    join->setWordWrap(true);
    layout->addWidget(join);
    layout->addWidget(WithUnit(m_touchRadius, this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("移動表示数"), m_maxMove);
    form->addRow(QStringLiteral("UNDO回数"), m_maxUndo);
    layout->addLayout(form);

    auto* wheel = new QGroupBox(QStringLiteral("マウスホイール"), this);
    auto* wheelLayout = new QHBoxLayout(wheel);
    for (int mode = 0; mode < static_cast<int>(std::size(kWheelModeCaptions)); ++mode) {
        auto* button = new QRadioButton(QString::fromUtf8(kWheelModeCaptions[mode]), wheel);
        m_wheelMode->addButton(button, mode);
        wheelLayout->addWidget(button);
    }
    // A stored mode without a button yields null and leaves all buttons unchecked; accept then
    // keeps the stored mode.
    if (QAbstractButton* button = m_wheelMode->button(values.wheelMode))
        button->setChecked(true);
    layout->addWidget(wheel);

    m_selectErrorBeep->setChecked(values.selectErrorBeep != 0);
    layout->addWidget(m_selectErrorBeep);
    m_polyLengthFlag->setChecked(values.polyLengthFlag != 0);
    layout->addWidget(m_polyLengthFlag);
    layout->addWidget(WithUnit(m_polyLength, this));
    // Set once by hand, because the signal connected next reports only later changes of the box.
    m_polyLength->setEnabled(m_polyLengthFlag->isChecked());
    connect(m_polyLengthFlag, &QCheckBox::toggled, m_polyLength, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The fields are read in the order of the dialog: the first that holds no number, or a number
// out of its range, is refused with its message and keeps the dialog open.
void CGeneralOptionDialog::accept() {
    // Works on a copy, so that a refused field leaves m_values, and with it GetValues, as it was.
    GeneralOptions values = m_values;
    const std::optional<double> touchRadius = ReadNumberField(*m_touchRadius, kTouchRadiusRange);
    if (!touchRadius)
        return;
    const std::optional<double> maxMove = ReadNumberField(*m_maxMove, kMaxMoveRange, true);
    if (!maxMove)
        return;
    const std::optional<double> maxUndo = ReadNumberField(*m_maxUndo, kMaxUndoRange, true);
    if (!maxUndo)
        return;
    // Read whether or not the box enables the field, so its text must be in range in both cases.
    const std::optional<double> polyLength = ReadNumberField(*m_polyLength, kPolyLengthRange);
    if (!polyLength)
        return;
    values.touchRadius = *touchRadius;
    values.maxMove = static_cast<int>(*maxMove);
    values.maxUndo = static_cast<int>(*maxUndo);
    // checkedId is -1 when no button is checked, which must not be stored as a mode.
    if (m_wheelMode->checkedId() >= 0)
        values.wheelMode = m_wheelMode->checkedId();
    values.selectErrorBeep = m_selectErrorBeep->isChecked() ? 1 : 0;
    values.polyLength = *polyLength;
    values.polyLengthFlag = m_polyLengthFlag->isChecked() ? 1 : 0;
    // Reached only after all four numbers have passed, and done before the base class closes the
    // dialog, so the caller finds the new values on return.
    m_values = values;
    QDialog::accept();
}
