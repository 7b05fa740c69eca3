/*
 * Lets the user enter a text and its attributes in a modal dialog, in a single-line and a
 * multi-line form. Each constructor loads the shared values from the shape, if there is one, and
 * fills the widgets from them. accept() checks the input and writes the widgets back to the shared
 * values, and the static ApplyToShape copies those to a shape. ApplyToShape therefore belongs
 * after a dialog that was accepted; it never looks at the widgets.
 */
#include "shapes/TextDialog.h"

#include "core/Geometry.h"
#include "platform/Number.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/MultiTextShape.h"
#include "shapes/NumberField.h"
#include "shapes/TextShape.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// The base-point buttons by index (vertical * 3 + horizontal): control id and label.
struct BaseButton {
    int id;
    const char* label;
};
// The position in this table, not the id, is the base index, and the ids do not run in step with
// it: index 5 is id 1018, row 1, column 2.
constexpr BaseButton kBaseButtons[] = {
    {1011, "左上"}, {1012, "中上"}, {1013, "右上"}, {1014, "左中"}, {1016, "中心"},
    {1018, "右中"}, {1015, "左下"}, {1017, "中下"}, {1019, "右下"},
};
constexpr int kBaseColumns = 3;

// Ids serve as object names only, so 1011 can be the wrap box in one dialog and a base-point
// button in the other.
QString IdName(int id) {
    return QString::number(id);
}

// The field holds free text; it is parsed only when accept() hands it to ReadNumberField. The
// dialog owns the widgets, and the returned pointer is for reading the entry later.
QLineEdit* AddAngleRow(QDialog& dialog, QGridLayout& fields, int row, double angle) {
    auto* edit = new QLineEdit(QString::fromStdString(plat::FormatG(angle)), &dialog);
    edit->setObjectName(IdName(IDC_TEXT_ANGLE));
    fields.addWidget(new QLabel(QString::fromUtf8("角度"), &dialog), row, 0);
    fields.addWidget(edit, row, 1);
    fields.addWidget(new QLabel(QString::fromUtf8("°"), &dialog), row, 2);
    return edit;
}

QCheckBox* AddCheck(QDialog& dialog, QLayout& layout, int id, const char* label, bool checked) {
    auto* check = new QCheckBox(QString::fromUtf8(label), &dialog);
    check->setObjectName(IdName(id));
    check->setChecked(checked);
    layout.addWidget(check);
    return check;
}

void AddOkCancel(QDialog& dialog, QLayout& layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("ｷｬﾝｾﾙ"));
    // QDialog::accept is virtual, so OK runs the override of the dialog at hand, with its checks,
    // although the connection names the base class.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

} // namespace

// A text of nothing but blanks and line breaks would be drawn as nothing, and what is not
// drawn cannot be picked.
bool ShowsNothing(const QString& text) {
    // trimmed() goes by Unicode white space, so a text of full-width spaces counts as blank too.
    return text.trimmed().isEmpty();
}

CTextDialog::Values& CTextDialog::StoredValues() {
    // One object for the whole run of the program, so references to it stay valid and an entry
    // outlives its dialog.
    static Values values;
    return values;
}

CTextDialog::CTextDialog(QWidget* parent, const CTextShape* shape) : QDialog(parent) {
    // A reference to the shared values: loading a shape overwrites them at once, so even after
    // Cancel the next dialog without a shape starts from this shape's values.
    Values& values = StoredValues();
    if (shape) {
        shape->GetText(values.text);
        int h = 0;
        int v = 0;
        int vertical = 0;
        shape->GetHorzBase(h);
        shape->GetVertBase(v);
        shape->GetTextAngle(values.angle);
        shape->GetVerticalWriting(vertical);
        values.baseIndex = v * kBaseColumns + h;
        values.vertical = vertical != 0;
    }
    setWindowTitle(QString::fromUtf8("文字列入力"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    m_text = new QLineEdit(plat::ToQString(values.text), this);
    m_text->setObjectName(IdName(IDC_TEXT_TEXT));
    // The text entered last is offered whole: typing replaces it, an arrow key keeps it.
    m_text->selectAll();
    fields->addWidget(new QLabel(QString::fromUtf8("文字"), this), 0, 0);
    fields->addWidget(m_text, 0, 1, 1, 2);
    m_angle = AddAngleRow(*this, *fields, 1, values.angle);
    m_vertical = AddCheck(*this, *layout, IDC_TEXT_VERTICAL, "縦書き", values.vertical);

    auto* frame = new QGroupBox(QString::fromUtf8("基準点"), this);
    auto* grid = new QGridLayout(frame);
    // The group makes the buttons exclusive and numbers them by base index, so checkedId() gives
    // the value to store without any lookup of control ids.
    m_base = new QButtonGroup(this);
    for (int index = 0; index < int(std::size(kBaseButtons)); ++index) {
        auto* button = new QRadioButton(QString::fromUtf8(kBaseButtons[index].label), frame);
        button->setObjectName(IdName(kBaseButtons[index].id));
        m_base->addButton(button, index);
        grid->addWidget(button, index / kBaseColumns, index % kBaseColumns);
    }
    // button() returns null for an index outside 0..8; no button is then checked.
    if (QAbstractButton* checked = m_base->button(values.baseIndex))
        checked->setChecked(true);
    layout->addWidget(frame);

    AddOkCancel(*this, *layout);
}

void CTextDialog::ApplyToShape(CTextShape& shape) {
    const Values& values = StoredValues();
    shape.SetText(values.text.c_str());
    // Undoes vertical * 3 + horizontal: index 5 gives horizontal 5 % 3 = 2 and vertical 5 / 3 = 1.
    shape.SetHorzBase(values.baseIndex % kBaseColumns);
    shape.SetVertBase(values.baseIndex / kBaseColumns);
    // The shared value keeps the angle as typed; only the shape gets the normalized one, so -90 is
    // stored as -90 and set as 270.
    shape.SetTextAngle(NormalizeAngle(values.angle));
    shape.SetVerticalWriting(values.vertical ? 1 : 0);
}

// OK on a text that shows nothing makes and changes nothing, as Cancel does.
void CTextDialog::accept() {
    // Tested before the angle, so a blank text closes the dialog even when the angle field holds
    // nonsense.
    if (ShowsNothing(m_text->text())) {
        reject();
        return;
    }
    const std::optional<double> typed =
        ReadNumberField(*m_angle, {-kTextDialogMaxAngle, kTextDialogMaxAngle});
    // Nothing has been stored up to here, so a refused angle leaves the shared values as they were
    // and the dialog open.
    if (!typed)
        return;
    const double angle = *typed;
    Values& values = StoredValues();
    values.text = plat::FromQString(m_text->text());
    values.angle = angle;
    values.vertical = m_vertical->isChecked();
    // checkedId() is -1 when no button is checked; that becomes 0, the top-left base point.
    values.baseIndex = std::max(m_base->checkedId(), 0);
    QDialog::accept();
}

// Separate from CTextDialog's values: an entry in one kind of dialog does not turn up in the
// other.
CMultiTextDialog::Values& CMultiTextDialog::StoredValues() {
    static Values values;
    return values;
}

CMultiTextDialog::CMultiTextDialog(QWidget* parent, const CMultiTextShape* shape)
    : QDialog(parent) {
    Values& values = StoredValues();
    if (shape) {
        int h = 0;
        int v = 0;
        int vertical = 0;
        int wrap = 0;
        shape->GetText(values.text);
        shape->GetTextAngle(values.angle);
        shape->GetVerticalWriting(vertical);
        shape->GetWrap(wrap);
        shape->GetHorzAlign(h);
        shape->GetVertAlign(v);
        values.vertical = vertical != 0;
        values.wrap = wrap != 0;
        // Only the low two bits of h count, so higher bits cannot shift the row: h = 6 and v = 1
        // give 3 + 2 = 5.
        values.alignIndex = v * kBaseColumns + (h & 3);
    }
    setWindowTitle(QString::fromUtf8("文字列入力"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    m_text = new QPlainTextEdit(plat::ToQString(values.text), this);
    m_text->setObjectName(IdName(IDC_TEXT_TEXT));
    m_text->selectAll();
    fields->addWidget(new QLabel(QString::fromUtf8("文字"), this), 0, 0);
    fields->addWidget(m_text, 0, 1, 1, 2);
    m_angle = AddAngleRow(*this, *fields, 1, values.angle);
    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(IdName(IDC_TEXT_ALIGNMENT));
    const std::string_view names = plat::LoadStringUtf8(kAlignmentNamesString);
    // The sub-fields are taken in index order, so the names in the string have to be sorted by
    // row, then column, to match alignIndex. A string_view need not end in a zero, hence the
    // explicit length.
    for (int index = 0; index < kBaseColumns * kBaseColumns; ++index) {
        const std::string_view name = plat::StringSubField(names, index);
        m_alignment->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    m_alignment->setCurrentIndex(values.alignIndex);
    fields->addWidget(new QLabel(QString::fromUtf8("文字揃え"), this), 2, 0);
    fields->addWidget(m_alignment, 2, 1, 1, 2);
    m_vertical = AddCheck(*this, *layout, IDC_TEXT_VERTICAL, "縦書き", values.vertical);
    m_wrap = AddCheck(*this, *layout, IDC_TEXT_WRAP, "折り返す", values.wrap);
    AddOkCancel(*this, *layout);
}

void CMultiTextDialog::ApplyToShape(CMultiTextShape& shape) {
    const Values& values = StoredValues();
    // Works on a copy, so the shared text stays as it was. Dropping the carriage returns turns
    // "a\r\nb" into "a\nb", one line feed per break.
    std::string text = values.text;
    std::erase(text, '\r');
    shape.SetText(text.c_str());
    shape.SetTextAngle(NormalizeAngle(values.angle));
    shape.SetVerticalWriting(values.vertical ? 1 : 0);
    shape.SetWrap(values.wrap ? 1 : 0);
    shape.SetHorzAlign(values.alignIndex % kBaseColumns);
    shape.SetVertAlign(values.alignIndex / kBaseColumns);
}

void CMultiTextDialog::accept() {
    if (ShowsNothing(m_text->toPlainText())) {
        reject();
        return;
    }
    // No range is passed here, unlike in the single-line dialog: 725 is accepted, and ApplyToShape
    // later normalizes it to 5.
    const std::optional<double> angle = ReadNumberField(*m_angle);
    if (!angle)
        return;
    Values& values = StoredValues();
    values.text = plat::FromQString(m_text->toPlainText());
    values.angle = *angle;
    values.vertical = m_vertical->isChecked();
    values.wrap = m_wrap->isChecked();
    // An empty selection has index -1 and is stored as 0.
    values.alignIndex = std::max(m_alignment->currentIndex(), 0);
    QDialog::accept();
}
