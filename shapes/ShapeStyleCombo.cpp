/*
 * Shows a style registry as a combo box whose items carry no text and are painted as samples.
 * AttachManager creates one item per entry, so a row number is also the entry index. The list's
 * delegate and the closed field's paintEvent both end in DrawItem, so overriding that one method
 * changes both. A user's choice travels out as Notify, after which the owner fetches the value
 * with ExchangeAttribute; dialogs use DDX_StyleCombo instead.
 */
#include "shapes/ShapeStyleCombo.h"

#include "platform/Dc.h"
#include "shapes/ShapeStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Pixels above and below the text height of an item.
constexpr int kItemMargin = 2;
// The sample is drawn this many pixels inside the item.
constexpr int kSampleInset = 2;

// Draws the items of the combo's list through the combo's DrawItem.
class StyleItemDelegate : public QStyledItemDelegate {
public:
    explicit StyleItemDelegate(CShapeStyleCombo& combo)
        : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        StyleItemState state;
        state.disabled = !(option.state & QStyle::State_Enabled);
        state.selected = (option.state & QStyle::State_Selected) != 0;
        state.focused = (option.state & QStyle::State_HasFocus) != 0;
        const QWidget& widget = option.widget ? *option.widget : m_combo;
        PaintItemThroughDc(*painter, option.rect, widget,
                           [&](plat::Dc& dc, const plat::PixelRect& itemRect) {
                               m_combo.DrawItem(dc, index.row(), itemRect, state);
                           });
    }

    // Keeps the width offered by the view and takes the height from the combo, since an item
    // without text gives no useful height of its own.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), m_combo.GetItemHeight()};
    }

private:
    CShapeStyleCombo& m_combo;
};

void ShowNotStyleComboMessage(QWidget& dialog) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QStringLiteral("not style combo"), QMessageBox::Ok, &dialog);
    box.exec();
}

} // namespace

// The delegate is a child of the combo and is destroyed with it, which keeps its reference to the
// combo valid. Qt emits activated for choices made by the user, even when the same item is chosen
// again, but not for setCurrentIndex, so selecting an item from code sends no Notify.
CShapeStyleCombo::CShapeStyleCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new StyleItemDelegate(*this));
    connect(this, &QComboBox::activated, this, &CShapeStyleCombo::OnSelectionEnded);
}

CShapeStyleCombo::~CShapeStyleCombo() = default;

// The entries are counted once, here; a style added to the registry later is not listed until the
// combo is attached again. With an empty registry there is no item 0 to select and the current
// index stays -1.
void CShapeStyleCombo::AttachManager(CShapeStyleManager* manager, int attributeIndex) {
    m_manager = manager;
    m_attributeIndex = attributeIndex;
    clear();
    if (!manager)
        return;
    for (int entry = 0; entry < manager->GetCount(); ++entry)
        addItem(QString(), entry);
    setCurrentIndex(0);
}

void CShapeStyleCombo::SetCurSelSafe(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

int CShapeStyleCombo::GetCurSelOrZero() const {
    return currentIndex() >= 0 ? currentIndex() : 0;
}

// An objectName that is not a decimal number gives 0.
int CShapeStyleCombo::GetControlId() const {
    return objectName().toInt();
}

int CShapeStyleCombo::ExchangeAttribute(AttributeRequest request, AttributeValueRecord* record) {
    switch (request) {
    case AttributeRequest::Get:
        if (!record)
            return 0;
        // Written before the selection is checked, so the record names this combo's attribute even
        // when the answer is 0.
        record->attributeIndex = m_attributeIndex;
        if (currentIndex() < 0)
            return 0;
        record->value = PropValue::FromInt(currentIndex());
        return 1;
    case AttributeRequest::Set: {
        // The order of the tests matters: the record must exist before it is read, and its kind
        // must be integer before GetInt is used. In a combo of 5 items, a matching record holding
        // 7 fails the last test, clears the selection and answers 0.
        const bool isItemOfThisAttribute = record && record->attributeIndex == m_attributeIndex &&
                                           record->value.kind == PROP_TYPE_INT &&
                                           record->value.GetInt() >= 0 &&
                                           record->value.GetInt() < count();
        setCurrentIndex(isItemOfThisAttribute ? record->value.GetInt() : -1);
        return isItemOfThisAttribute ? 1 : 0;
    }
    }
    return 0;
}

void CShapeStyleCombo::DrawItem(plat::Dc& dc, int itemIndex, const plat::PixelRect& itemRect,
                                const StyleItemState& state) {
    if (m_manager)
        DrawStyleEntry(dc, *m_manager, itemIndex, ShrinkRect(itemRect, kSampleInset),
                       state.disabled);
    // The frames come after the sample so that they lie on top of it, and they are drawn even
    // without a registry.
    const plat::COLORREF windowColor = WindowColorOf(*this);
    DrawItemSelectionFrame(dc, itemRect, state.selected, windowColor);
    DrawItemFocusFrame(dc, itemRect, state.focused, windowColor);
}

int CShapeStyleCombo::GetItemHeight() const {
    return fontMetrics().height() + 2 * kItemMargin;
}

void CShapeStyleCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style supplies just the frame and button; the sample
    // is painted into the edit field rectangle afterwards.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int item = currentIndex();
    if (item < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    StyleItemState state;
    state.disabled = !isEnabled();
    state.selected = hasFocus();
    state.focused = hasFocus();
    PaintItemThroughDc(painter, field, *this, [&](plat::Dc& dc, const plat::PixelRect& itemRect) {
        DrawItem(dc, item, itemRect, state);
    });
}

void CShapeStyleCombo::OnSelectionEnded() {
    if (currentIndex() >= 0)
        emit Notify(GetControlId(), NM_RETURN);
}

// A missing control and a control of another class both end as a null combo and show the message,
// with index left unchanged. The two directions are not symmetric for a bad index: loading 9 into
// a combo of 5 items selects nothing, and saving then returns 0.
bool DDX_StyleCombo(QWidget& dialog, DataExchangeDirection direction, int controlId, int& index) {
    auto* combo =
        qobject_cast<CShapeStyleCombo*>(dialog.findChild<QWidget*>(QString::number(controlId)));
    if (!combo) {
        ShowNotStyleComboMessage(dialog);
        return false;
    }
    if (direction == DataExchangeDirection::Save)
        index = combo->GetCurSelOrZero();
    else
        combo->SetCurSelSafe(index);
    return true;
}
