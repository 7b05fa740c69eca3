/*
 * Paints the items of a popup menu as style samples by stepping in at the level of the Qt style.
 * The menu installs its own proxy style, which recognises the menu's normal items, asks
 * MeasureItem for their size and calls DrawItem to paint them. The entry index travels in the
 * action's data, from AppendStyleItem to drawControl. SetManager has to be called before the menu
 * is shown, or the items have no samples.
 */
#include "shapes/ShapeStyleMenu.h"

#include "platform/Dc.h"
#include "shapes/ShapeStyle.h"

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <array>

namespace {

// Pixels above and below the text height of a menu line.
constexpr int kMenuItemMargin = 2;
constexpr int kMenuItemWidthInHeights = 6;
// The sample is drawn this many pixels inside its area.
constexpr int kSampleInset = 2;
constexpr plat::COLORREF kCheckMarkColor = plat::RGB(0, 0, 0);

// Null for a null widget or one of another class, which lets the style tell its own menu from
// other widgets.
const CShapeStyleMenu* StyleMenuOf(const QWidget* widget) {
    return qobject_cast<const CShapeStyleMenu*>(widget);
}

// Separators and submenu items are not of type Normal and keep their usual look. A true answer
// also guarantees that the option cast and StyleMenuOf give non-null results, which the callers
// rely on when they dereference them.
bool IsStyleItem(const QStyleOption* option, const QWidget* widget) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && StyleMenuOf(widget) && item->menuItemType == QStyleOptionMenuItem::Normal;
}

// Gives the items of a style menu their size and has the menu draw them; everything else is
// left to the application's style.
class StyleMenuItemStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem && IsStyleItem(option, widget))
            return StyleMenuOf(widget)->MeasureItem();
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element != CE_MenuItem || !IsStyleItem(option, widget)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const CShapeStyleMenu& menu = *StyleMenuOf(widget);
        // The style option does not carry the action, so it is looked up by the centre of the
        // item's rectangle. Without an action there is no entry index, and nothing is drawn.
        const QAction* action = menu.actionAt(option->rect.center());
        if (!action)
            return;
        const auto& item = *qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        StyleItemState state;
        state.disabled = !(item.state & State_Enabled);
        state.selected = (item.state & State_Selected) != 0;
        state.focused = (item.state & State_HasFocus) != 0;
        // The checked flag counts only for an item that is checkable.
        state.checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
        const int entryIndex = action->data().toInt();
        PaintItemThroughDc(*painter, item.rect, menu,
                           [&](plat::Dc& dc, const plat::PixelRect& itemRect) {
                               menu.DrawItem(dc, entryIndex, itemRect, state);
                           });
    }
};

// A tick inside the square, two pixels thick.
void DrawCheckMark(plat::Dc& dc, const plat::PixelRect& square) {
    // In a 20 by 20 square at the origin the tick runs from (5, 10) down to (8, 13) and up to (15,
    // 6). The same line drawn again one pixel lower gives it its thickness.
    const int width = square.right - square.left;
    const int height = square.bottom - square.top;
    const std::array<QPoint, 3> tick{
        QPoint(square.left + width / 4, square.top + height / 2),
        QPoint(square.left + width * 2 / 5, square.top + height * 2 / 3),
        QPoint(square.left + width * 3 / 4, square.top + height / 3),
    };
    const plat::Pen previous = dc.SelectPen({plat::PS_SOLID, 1, kCheckMarkColor});
    dc.Polyline(tick);
    const std::array<QPoint, 3> lower{tick[0] + QPoint(0, 1), tick[1] + QPoint(0, 1),
                                      tick[2] + QPoint(0, 1)};
    dc.Polyline(lower);
    dc.SelectPen(previous);
}

} // namespace

CShapeStyleMenu::CShapeStyleMenu(QWidget* parent) : QMenu(parent) {
    // setStyle does not take ownership, so the style is made a child of the menu and is destroyed
    // with it.
    auto* itemStyle = new StyleMenuItemStyle;
    itemStyle->setParent(this);
    setStyle(itemStyle);
}

CShapeStyleMenu::~CShapeStyleMenu() = default;

void CShapeStyleMenu::SetManager(CShapeStyleManager* manager) {
    m_manager = manager;
}

// The text stays empty because the sample stands in for it. The data set here is what drawControl
// later reads as the entry index.
QAction* CShapeStyleMenu::AppendStyleItem(int commandId, int entryIndex) {
    QAction* action = addAction(QString());
    action->setObjectName(QString::number(commandId));
    action->setData(entryIndex);
    return action;
}

// A font height of 16 gives a line of 16 + 2 * 2 = 20 pixels and an item of 120 by 20.
QSize CShapeStyleMenu::MeasureItem() const {
    const int menuHeight = fontMetrics().height() + 2 * kMenuItemMargin;
    return {kMenuItemWidthInHeights * menuHeight, menuHeight};
}

void CShapeStyleMenu::DrawItem(plat::Dc& dc, int entryIndex, const plat::PixelRect& itemRect,
                               const StyleItemState& state) const {
    const int height = itemRect.bottom - itemRect.top;
    // The square is as wide as the item is high and is reserved even when the item is not checked,
    // so the samples of all items line up.
    const plat::PixelRect checkSquare{itemRect.left, itemRect.top, itemRect.left + height,
                                      itemRect.bottom};
    if (state.checked)
        DrawCheckMark(dc, checkSquare);
    if (m_manager) {
        plat::PixelRect sampleRect = ShrinkRect(
            {checkSquare.right, itemRect.top, itemRect.right, itemRect.bottom}, kSampleInset);
        // Leaves a gap at the right of a quarter of the sample's height. For an item of 120 by 20,
        // the area from 20 to 120 shrinks to 22 to 118, and its height of 16 takes off 4 more, so
        // the sample ends at 114.
        sampleRect.right -= (sampleRect.bottom - sampleRect.top) / 4;
        DrawStyleEntry(dc, *m_manager, entryIndex, sampleRect, state.disabled);
    }
    const plat::COLORREF windowColor = WindowColorOf(*this);
    DrawItemSelectionFrame(dc, itemRect, state.selected, windowColor);
    DrawItemFocusFrame(dc, itemRect, state.focused, windowColor);
}
