#include "tools/ButtonRows.h"

#include <QAction>
#include <QIcon>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSpacing = 1;      // between buttons of a row and between rows
constexpr int kSeparatorGap = 6; // before the first button of a group
constexpr int kMargin = 1;
constexpr QSize kPictureSize(16, 16);
constexpr QSize kPictureButtonSize(22, 22);

// The size a layout gives the button or field: its hint within its fixed size, if it has one.
QSize ItemSize(const QWidget& widget) {
    return widget.sizeHint().expandedTo(widget.minimumSize()).boundedTo(widget.maximumSize());
}

} // namespace

CButtonRows::CButtonRows(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QAction* CButtonRows::AddButton(const QString& text, const QIcon& picture) {
    auto* action = new QAction(picture, text, this);
    addAction(action);
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(kPictureSize);
    button->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // A picture button is no larger than a tool bar's, so a narrow pane holds a row of six.
    if (!picture.isNull())
        button->setFixedSize(kPictureButtonSize);
    m_items.push_back(button);
    updateGeometry();
    return action;
}

void CButtonRows::AddField(QWidget* field) {
    field->setParent(this);
    field->show();
    m_items.push_back(field);
    updateGeometry();
}

void CButtonRows::AddSeparator() {
    m_items.push_back(nullptr);
}

QToolButton* CButtonRows::ButtonFor(const QAction* action) const {
    for (QWidget* item : m_items) {
        auto* button = qobject_cast<QToolButton*>(item);
        if (button && button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

int CButtonRows::LayOut(int width, bool place) const {
    const int right = std::max(width - kMargin, kMargin + 1);
    int x = kMargin;
    int y = kMargin;
    int rowHeight = 0;
    bool gapPending = false;
    for (QWidget* item : m_items) {
        if (!item) {
            gapPending = x > kMargin;
            continue;
        }
        const QSize size = ItemSize(*item);
        const int gap = x == kMargin ? 0 : (gapPending ? kSeparatorGap : kSpacing);
        if (x > kMargin && x + gap + size.width() > right) {
            x = kMargin;
            y += rowHeight + kSpacing;
            rowHeight = 0;
        } else {
            x += gap;
        }
        gapPending = false;
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight + kMargin;
}

int CButtonRows::heightForWidth(int width) const {
    return LayOut(width, false);
}

// As wide as one row of every button; a narrower strip grows taller instead.
QSize CButtonRows::sizeHint() const {
    int width = kMargin;
    for (const QWidget* item : m_items)
        width += item ? ItemSize(*item).width() + kSpacing : kSeparatorGap;
    return {width + kMargin, LayOut(width + kMargin, false)};
}

// As narrow as the widest button or field and as low as one row: a layout that asks for the height
// at a width gives the strip its rows.
QSize CButtonRows::minimumSizeHint() const {
    int widest = 0;
    for (const QWidget* item : m_items)
        if (item)
            widest = std::max(widest, ItemSize(*item).width());
    return {widest + 2 * kMargin, sizeHint().height()};
}

void CButtonRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut(event->size().width(), true);
}
