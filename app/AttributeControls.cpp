/*
 * Links editable size and font name combos and colour buttons to attributes of the drawing tools.
 * ExchangeAttribute carries a value both ways in an AttributeValueRecord: Get hands out the stored
 * value, Set stores and shows the one it is given. In the combos a user's entry passes through
 * Commit, which stores it before emitting Notify, so a listener that answers with Get reads the
 * new value. Set emits no Notify, so showing a tool's value does not come back as a user's choice.
 * The colour buttons only hold and paint a value; their menu makes the choices.
 */
#include "app/AttributeControls.h"

#include "core/DispColorManager.h"
#include "core/ExprEvaluator.h"
#include "core/FaceColor.h"
#include "core/FloatCompare.h"
#include "core/Geometry.h"
#include "platform/Dc.h"
#include "platform/EditCombo.h"
#include "platform/Number.h"
#include "platform/TextCodec.h"
#include "shapes/StyleItemDrawing.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace {

// "%g" of the value, rounded first to decimals places when decimals is not negative. Adding 0
// turns a negative zero into a positive one.
QString FormatNumber(double value, int decimals) {
    // With decimals 2 the exponent is -2: 0.126 shows as "0.13", and -0.001 rounds to a negative
    // zero that the addition below turns into "0".
    const double shown = decimals >= 0 ? RoundToPowerOfTen(value, -decimals) : value;
    return QString::asprintf("%g", shown + 0.0);
}

// "No colour": both diagonals of the sample.
void DrawCross(plat::Dc& dc, const plat::PixelRect& rect) {
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.bottom);
    dc.MoveTo(rect.left, rect.bottom);
    dc.LineTo(rect.right, rect.top);
}

// The list is open, or the user has typed into the field since the last commit.
bool IsListOpenOrTyping(const QComboBox& combo) {
    if (combo.view() && combo.view()->isVisible())
        return true;
    // Qt sets the modified flag on user edits and clears it when the text is set by code, so a
    // value shown by the program does not count as typing.
    const QLineEdit* edit = combo.lineEdit();
    return edit && edit->hasFocus() && edit->isModified();
}

} // namespace

// --- Size combo --------------------------------------------------------------------------------

CSizeComboBox::CSizeComboBox(int commandId, QWidget* parent, plat::EditCommit when)
    : QComboBox(parent), m_commandId(commandId) {
    setObjectName(QString::number(commandId));
    // The callbacks capture this, which is why the destructor has to release the combo while the
    // members they use still exist.
    plat::SetUpEditCombo(*this, when, {[this] { Commit(); }, [this] { UpdateText(); }, {}});
    if (commandId > 0)
        RegisterAttributeControl(commandId, this);
}

CSizeComboBox::~CSizeComboBox() {
    plat::ReleaseEditCombo(*this);
}

// Items are appended as text at the decimals in force now, so SetDisplayDecimals has to come first
// to affect them. Selecting the first preset changes only the display: m_value stays as it was
// until SetValue or Commit.
void CSizeComboBox::Fill(const std::vector<double>& values, int attributeIndex, double minimum,
                         double maximum) {
    for (double value : values)
        addItem(FormatNumber(value, m_decimals));
    setCurrentIndex(0);
    m_attributeIndex = attributeIndex;
    SetRange(minimum, maximum);
}

void CSizeComboBox::SetDisplayDecimals(int decimals) {
    m_decimals = decimals;
    UpdateText();
}

void CSizeComboBox::SetRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

// The value is stored even when out of range. The field is then empty, and Get answers 0 because
// it tests the text.
void CSizeComboBox::SetValue(double value) {
    m_value = value;
    UpdateText();
}

bool CSizeComboBox::IsValid(double value) const {
    return m_minimum <= value && value <= m_maximum;
}

void CSizeComboBox::ShowNothing() {
    setCurrentIndex(-1);
    setEditText(QString());
}

void CSizeComboBox::UpdateText() {
    if (!IsValid(m_value)) {
        ShowNothing();
        return;
    }
    // Items are matched by number, not by spelling, so an item "0.50" would match 0.5.
    for (int item = 0; item < count(); ++item) {
        if (FloatEq(plat::Atof(itemText(item).toStdString()), m_value)) {
            setCurrentIndex(item);
            plat::SetEditTextFromStart(*this, itemText(item));
            return;
        }
    }
    // Dropping the selection also clears the edit text of an editable combo, so the text has to be
    // written after it.
    setCurrentIndex(-1);
    plat::SetEditTextFromStart(*this, FormatNumber(m_value, m_decimals));
}

void CSizeComboBox::Commit() {
    const QString text = currentText();
    if (text.isEmpty()) {
        m_value = -1;
        return;
    }
    // Text that gives no number, or one out of range, leaves m_value alone; UpdateText then
    // restores the old text, and the kept value is still notified.
    const std::optional<double> typed = ExprEvaluateNumber(text.toStdString());
    if (typed && IsValid(*typed))
        m_value = *typed;
    UpdateText();
    emit Notify(m_commandId, NM_RETURN);
}

int CSizeComboBox::ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) {
    if (request == AttributeRequest::Get) {
        if (!record)
            return 0;
        // Index and kind are filled in before the empty test, so the caller gets them even when
        // the answer is 0.
        record->attributeIndex = m_attributeIndex;
        record->value.kind = PROP_TYPE_DOUBLE;
        if (currentText().isEmpty())
            return 0;
        record->value = PropValue::FromDouble(m_value);
        return 1;
    }
    if (request == AttributeRequest::Set && record && record->attributeIndex == m_attributeIndex &&
        record->value.kind == PROP_TYPE_DOUBLE) {
        SetValue(record->value.GetDouble());
        return 1;
    }
    // A null record, another attribute or another kind blanks the field but keeps m_value;
    // UpdateText would show it again.
    ShowNothing();
    return 0;
}

bool CSizeComboBox::IsBeingEdited() const {
    return IsListOpenOrTyping(*this);
}

// This replaces the base test, so the minimum and maximum given to Fill or SetRange have no effect
// here. The -1 of an empty commit fails it.
bool CLineWidthComboBox::IsValid(double value) const {
    return 0 <= value && value < 100;
}

// --- Name combo --------------------------------------------------------------------------------

CNameComboBox::CNameComboBox(int commandId, int attributeIndex, QWidget* parent)
    : QComboBox(parent), m_commandId(commandId), m_attributeIndex(attributeIndex) {
    setObjectName(QString::number(commandId));
    plat::SetUpEditCombo(*this, plat::EditCommit::Immediately,
                         {[this] { Commit(); },
                          [this] { plat::SetEditTextFromStart(*this, plat::ToQString(m_name)); },
                          {}});
    if (commandId > 0)
        RegisterAttributeControl(commandId, this);
}

CNameComboBox::~CNameComboBox() {
    plat::ReleaseEditCombo(*this);
}

void CNameComboBox::SetName(const std::string& name) {
    m_name = name;
    plat::SetEditTextFromStart(*this, plat::ToQString(name));
}

// SetName shows the text decoded again from m_name, so the field displays what the tool will get.
// Unlike a size, an empty name is notified too, and Get then answers 0.
void CNameComboBox::Commit() {
    SetName(plat::FromQString(currentText()));
    emit Notify(m_commandId, NM_RETURN);
}

int CNameComboBox::ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) {
    if (request == AttributeRequest::Get) {
        if (!record)
            return 0;
        record->attributeIndex = m_attributeIndex;
        record->value.kind = PROP_TYPE_STRING;
        if (currentText().isEmpty())
            return 0;
        record->value = PropValue::FromString(m_name.c_str());
        return 1;
    }
    // The null test on the string is needed because a std::string cannot be built from a null
    // pointer; such a record blanks the field and leaves m_name alone.
    if (request == AttributeRequest::Set && record && record->attributeIndex == m_attributeIndex &&
        record->value.kind == PROP_TYPE_STRING && record->value.GetString()) {
        SetName(record->value.GetString());
        return 1;
    }
    setCurrentIndex(-1);
    setEditText(QString());
    return 0;
}

bool CNameComboBox::IsBeingEdited() const {
    return IsListOpenOrTyping(*this);
}

// --- Colour buttons ----------------------------------------------------------------------------

CColorButton::CColorButton(int commandId, int attributeIndex, QMenu* menu, QWidget* parent)
    : QToolButton(parent), m_attributeIndex(attributeIndex) {
    setObjectName(QString::number(commandId));
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    setMinimumWidth(48);
    if (commandId > 0)
        RegisterAttributeControl(commandId, this);
}

CColorButton::~CColorButton() = default;

void CColorButton::SetUndetermined() {
    m_undetermined = true;
    update();
}

void CColorButton::SetColor(uint32_t color) {
    m_undetermined = false;
    m_color = color;
    update();
}

// Null is a determined value, painted as a cross, whereas an undetermined button shows no sample
// at all.
void CColorButton::SetFaceColor(CFaceColor* faceColor) {
    m_undetermined = false;
    m_faceColor = faceColor;
    update();
}

CFaceColor* CColorButton::GetFaceColor() const {
    // The downcast holds because m_faceColor is assigned only in SetFaceColor, which takes a
    // CFaceColor.
    return static_cast<CFaceColor*>(m_faceColor.Get());
}

// Unlike the combos, a Set for another attribute or kind leaves the shown value alone and answers
// 1; only a null record makes the button undetermined.
int CColorButton::ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) {
    const int32_t kind = IsFaceButton() ? PROP_TYPE_OBJECT : PROP_TYPE_INT;
    if (request == AttributeRequest::Get) {
        if (!record)
            return 0;
        record->attributeIndex = m_attributeIndex;
        record->value.kind = kind;
        if (m_undetermined)
            return 0;
        record->value = IsFaceButton() ? PropValue::FromObject(m_faceColor.Get())
                                       : PropValue::FromInt(int32_t(m_color));
        return 1;
    }
    if (request != AttributeRequest::Set)
        return 0;
    if (!record) {
        SetUndetermined();
    } else if (record->attributeIndex == m_attributeIndex && record->value.kind == kind) {
        // The colour travels as a signed integer with the same bits: 0xFF000000 goes out as
        // -16777216 and comes back unchanged. For a face button a null object means no face
        // colour, and an object of another class is ignored.
        if (!IsFaceButton())
            SetColor(uint32_t(record->value.GetInt()));
        else if (CCadObject* object = record->value.GetObject(); !object)
            SetFaceColor(nullptr);
        else if (auto* face = dynamic_cast<CFaceColor*>(object))
            SetFaceColor(face);
    }
    update();
    return 1;
}

bool CColorButton::IsBeingEdited() const {
    return menu() && menu()->isVisible();
}

// The button, then its sample inside: nothing while undetermined; a cross for no colour;
// "abc" in the auxiliary colour; else the colour or the face colour.
void CColorButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (m_undetermined)
        return;
    // At the minimum width of 48 the sample is 48 - 4 - 16 = 28 pixels wide.
    const QRect sample = rect().adjusted(4, 4, -16, -4);
    if (sample.width() <= 2 || sample.height() <= 2)
        return;
    QPainter painter(this);
    PaintItemThroughDc(
        painter, sample, *this, [this](plat::Dc& dc, const plat::PixelRect& itemRect) {
            FrameRect(dc, itemRect, plat::RGB(128, 128, 128));
            const plat::PixelRect inner = ShrinkRect(itemRect, 2);
            if (IsFaceButton()) {
                if (GetFaceColor())
                    GetFaceColor()->FillRect(dc, inner);
                else
                    DrawCross(dc, inner);
                return;
            }
            // Only the top byte decides between the special cases and a plain colour; the lower 24
            // bits are ignored for the cross and for "abc".
            if ((m_color >> 24) == (kNoColorValue >> 24)) {
                DrawCross(dc, inner);
            } else if ((m_color >> 24) == (kAuxiliaryColorValue >> 24)) {
                dc.SetBkMode(plat::TRANSPARENT);
                dc.SetTextColor(CDispColorManager::MapColor(dc, kAuxiliaryColorValue));
                dc.TextOut(inner.left + 1, inner.top, QStringLiteral("abc"));
            } else {
                dc.FillRect(inner, CDispColorManager::MapColor(dc, m_color));
            }
        });
}
