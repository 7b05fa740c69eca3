/*
 * Divides the window into the view, its scroll bars and a bottom row with tab scroll bar, tab
 * strip and sizer, and draws and operates the tabs. RecalcLayout computes the rectangles into
 * m_layout and positions the tabs; PlaceChildren then moves the child widgets there, so a new size
 * or split needs both, in that order. Mouse handlers share m_sizing, m_tracking and m_dragMode to
 * tell a resize from a tab drag. Selections, clicks and drops are reported to the view if one is
 * set.
 */
#include "app/TabFrame.h"

#include "app/TabObject.h"
#include "app/TabScrollView.h"
#include "platform/Dc.h"

#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr plat::COLORREF kStripGray = 0xC0C0C0;

// number * numerator / denominator rounded half away from zero, without overflowing the
// product. The denominator must be above 0.
int MulDiv(int number, int numerator, int denominator) {
    const std::int64_t product = std::int64_t(number) * numerator;
    // Division truncates toward zero, so half is added with the sign of the product: 7 * 1 / 2
    // gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives (-7 - 1) / 2 = -4.
    const std::int64_t half = denominator / 2;
    const std::int64_t quotient =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    // A small denominator can leave a quotient beyond the range of int; it is limited instead of
    // wrapped.
    return int(std::clamp<std::int64_t>(quotient, INT_MIN, INT_MAX));
}

int WidthOf(const plat::PixelRect& rect) {
    return rect.right - rect.left;
}

bool Contains(const plat::PixelRect& rect, int x, int y) {
    // The right and bottom edges lie outside, so a pixel on the border of strip and sizer belongs
    // to one of them only.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

QRect ToQRect(const plat::PixelRect& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

plat::COLORREF ToColorRef(const QColor& color) {
    return plat::RGB(color.red(), color.green(), color.blue());
}

// A one-pixel border: top and left edges in one colour, bottom and right edges in another.
void Draw3dRect(plat::Dc& dc, const plat::PixelRect& rect, plat::COLORREF topLeft,
                plat::COLORREF bottomRight) {
    // The first two strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    dc.FillRect({rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    dc.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    dc.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    dc.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

} // namespace

// Example with all metrics 16 and a client of 400 x 300: the content is 384 wide and the row
// starts at 284. The tab scroll bar takes 0 to 32 and the sizer is 8 wide, which leaves room for
// 384 - 32 - 8 = 344. At half the full share the strip runs from 32 to 204, the sizer to 212 and
// the horizontal bar to 384.
CTabFrameLayout ComputeTabFrameLayout(QSize client, int stripShare,
                                      const CScrollBarMetrics& metrics) {
    const int cx = std::max(0, client.width());
    const int cy = std::max(0, client.height());
    const int arrow = metrics.arrowWidth;
    const int contentWidth = std::max(0, cx - metrics.verticalWidth);
    const int rowTop = std::max(0, cy - metrics.horizontalHeight);
    const int stripLeft = 2 * arrow;
    const int sizerWidth = arrow / 2;
    // The width that strip and horizontal bar divide between them. It is 0 in a window too narrow
    // for the fixed parts.
    const int room = std::max(0, contentWidth - stripLeft - sizerWidth);
    const int stripRight =
        stripLeft + MulDiv(room, std::clamp(stripShare, 0, kFullStripShare), kFullStripShare);
    const int sizerRight = stripRight + sizerWidth;

    CTabFrameLayout layout;
    layout.view = {0, 0, contentWidth, rowTop};
    layout.verticalBar = {contentWidth, 0, cx, rowTop};
    layout.tabScroll = {0, rowTop, stripLeft, cy};
    layout.tabStrip = {stripLeft, rowTop, stripRight, cy};
    layout.sizer = {stripRight, rowTop, sizerRight, cy};
    // In a narrow window the sizer can end to the right of the content; max then makes the bar
    // empty instead of giving it a negative width.
    layout.horizontalBar = {sizerRight, rowTop, std::max(sizerRight, contentWidth), cy};
    layout.corner = {contentWidth, rowTop, cx, cy};
    return layout;
}

int StripShareForWidth(const CTabFrameLayout& layout, int stripWidth, int currentShare) {
    // The same room ComputeTabFrameLayout divided, regained from its two parts: 172 + 172 = 344 in
    // the example there. A strip width of 86 would then give a quarter of the full share.
    const int room = WidthOf(layout.tabStrip) + WidthOf(layout.horizontalBar);
    // With no room a ratio cannot be formed; keeping the share restores the old split once the
    // window grows again.
    if (room <= 0)
        return currentShare;
    return std::clamp(MulDiv(stripWidth, kFullStripShare, room), 0, kFullStripShare);
}

CTabFrame::CTabFrame(QWidget* parent)
    : QWidget(parent), m_horizontalBar(new QScrollBar(Qt::Horizontal, this)),
      m_verticalBar(new QScrollBar(Qt::Vertical, this)),
      m_tabScrollBar(new QScrollBar(Qt::Horizontal, this)) {
    setMouseTracking(true);
    // This bar counts tabs, not pixels: its value is the index of the first visible tab, and both
    // steps move by one tab.
    m_tabScrollBar->setRange(0, 0);
    m_tabScrollBar->setSingleStep(1);
    m_tabScrollBar->setPageStep(1);
    connect(m_tabScrollBar, &QScrollBar::valueChanged, this, &CTabFrame::SetFirstVisibleTab);
    // Gives m_layout a strip before any resize event arrives, so that AddTab can place tabs at
    // once. The scroll bars must exist by now, as the metrics are asked of one of them.
    RecalcLayout(width(), height());
}

CTabFrame::~CTabFrame() = default;

void CTabFrame::SetView(CTabScrollView* view) {
    m_view = view;
    if (!view)
        return;
    // Setting a parent hides a widget, hence the show below. The view gets its geometry first, so
    // it already has its size when OnInitialUpdate runs.
    view->setParent(this);
    PlaceChildren();
    view->show();
    view->OnInitialUpdate();
}

int CTabFrame::HitTestArea(int x, int y) const {
    if (Contains(m_layout.sizer, x, y))
        return kHitSizer;
    if (Contains(m_layout.tabStrip, x, y))
        return kHitTabStrip;
    return kHitElsewhere;
}

int CTabFrame::TabFromPoint(int x, int y) const {
    // Tabs keep their unscrolled positions, so the point is moved into their coordinates: with an
    // offset of 120, a click at x = 40 is tested at 160. The search starts at the first visible
    // tab, and where tabs overlap the lower index wins.
    const int offset = TabScrollOffset();
    for (int index = m_firstVisibleTab; index < GetCount(); ++index) {
        if (m_tabs[index]->HitTest(x + offset, y))
            return index;
    }
    return -1;
}

int CTabFrame::AddTab(std::unique_ptr<CTabObject> tab) {
    if (!tab)
        return -1;
    m_tabs.push_back(std::move(tab));
    // The first tab becomes the current one without a call to the view.
    if (m_tabs.size() == 1)
        m_currentTab = 0;
    // The tabs before it stay where they are: only the new one is measured and placed.
    const plat::PixelRect& strip = m_layout.tabStrip;
    // The new tab is already in the list, so size - 2 is the one before it.
    const QPoint start = m_tabs.size() > 1 ? m_tabs[m_tabs.size() - 2]->GetNextPosition()
                                           : QPoint(strip.left, strip.top);
    m_tabs.back()->SetPosition(start.x(), start.y(), strip.bottom - strip.top);
    SyncTabScrollBar();
    InvalidateStrip();
    return GetCount() - 1;
}

CTabObject* CTabFrame::GetTab(int index) const {
    return index >= 0 && index < GetCount() ? m_tabs[index].get() : nullptr;
}

int CTabFrame::SetCurSel(int index) {
    const int previous = m_currentTab;
    // An index without a tab clears the selection. The view is not told here; the mouse handlers
    // do that themselves.
    m_currentTab = GetTab(index) ? index : -1;
    InvalidateStrip();
    return previous;
}

void CTabFrame::RemoveAll() {
    m_tabs.clear();
    // Both indexes are reset before LayoutTabs, which passes the first visible tab on to the
    // scroll bar.
    m_currentTab = -1;
    m_firstVisibleTab = 0;
    LayoutTabs();
}

void CTabFrame::LayoutTabs() {
    const plat::PixelRect& strip = m_layout.tabStrip;
    // Each tab returns where the next one starts. Scrolling plays no part in these positions; it
    // is added when drawing and hit testing.
    QPoint next(strip.left, strip.top);
    for (const std::unique_ptr<CTabObject>& tab : m_tabs)
        next = tab->SetPosition(next.x(), next.y(), strip.bottom - strip.top);
    SyncTabScrollBar();
    InvalidateStrip();
}

int CTabFrame::TrackDrag(Qt::KeyboardModifiers modifiers, int x, int y) {
    const int tab = TabFromPoint(x, y);
    // A drag starts only after a horizontal move beyond the threshold; vertical movement does not
    // count. Once started, it stays a drag even if the pointer comes back to where it was pressed.
    if (m_dragMode == TabDragMode::None && std::abs(x - m_pressPoint.x()) <= kTabDragThreshold)
        return tab;
    // Decided anew on each call, so pressing or releasing Ctrl during the drag switches between
    // copy and move.
    m_dragMode = modifiers.testFlag(Qt::ControlModifier) ? TabDragMode::Copy : TabDragMode::Move;
    return tab;
}

void CTabFrame::DrawCorner(plat::Dc& dc) const {
    if (!m_layout.corner.IsEmpty())
        dc.FillRect(m_layout.corner, ToColorRef(palette().color(QPalette::Button)));
}

void CTabFrame::DrawSizer(plat::Dc& dc) const {
    const plat::PixelRect& sizer = m_layout.sizer;
    if (sizer.IsEmpty())
        return;
    const QPalette& colors = palette();
    dc.FillRect(sizer, ToColorRef(colors.color(QPalette::Button)));
    Draw3dRect(dc, sizer, ToColorRef(colors.color(QPalette::Midlight)),
               ToColorRef(colors.color(QPalette::Shadow)));
    Draw3dRect(dc, {sizer.left + 1, sizer.top + 1, sizer.right - 1, sizer.bottom - 1},
               ToColorRef(colors.color(QPalette::Light)), ToColorRef(colors.color(QPalette::Dark)));
}

// The current tab is drawn last, so that it lies on top of its neighbours.
void CTabFrame::DrawTabs(plat::Dc& dc) const {
    dc.FillRect(m_layout.tabStrip, kStripGray);
    if (m_tabs.empty())
        return;
    // Shifts the origin so that the tabs can draw at their unscrolled positions. It is put back at
    // the end because the corner and the sizer are painted with the same device.
    const QPoint oldOrigin = dc.SetViewportOrg(-TabScrollOffset(), 0);
    for (int index = 0; index < GetCount(); ++index) {
        if (index != m_currentTab)
            m_tabs[index]->Draw(dc, false);
    }
    if (const CTabObject* current = GetTab(m_currentTab))
        current->Draw(dc, true);
    dc.SetViewportOrg(oldOrigin.x(), oldOrigin.y());
}

void CTabFrame::RecalcLayout(int cx, int cy) {
    // Moves no child widgets; callers that change the size or the share follow up with
    // PlaceChildren.
    m_layout = ComputeTabFrameLayout({cx, cy}, m_stripShare, ScrollBarMetrics());
    LayoutTabs();
}

void CTabFrame::paintEvent(QPaintEvent*) {
    plat::Dc dc(*this, plat::DeviceKind::Screen, plat::Resolution{});
    // The tabs come first, so the sizer and the corner cover a tab that reaches past the strip's
    // right edge.
    DrawTabs(dc);
    DrawCorner(dc);
    DrawSizer(dc);
}

void CTabFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout(width(), height());
    PlaceChildren();
}

void CTabFrame::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown(point);
    else if (event->button() == Qt::RightButton)
        OnRightButtonDown(point);
    else
        QWidget::mousePressEvent(event);
}

void CTabFrame::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_sizing)
        ResizeStrip(point);
    else if (m_tracking)
        TrackDrag(event->modifiers(), point.x(), point.y());
    UpdateCursor(point);
}

void CTabFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    OnLeftButtonUp(event->modifiers(), point);
    UpdateCursor(point);
}

void CTabFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (HitTestArea(point.x(), point.y()) != kHitTabStrip)
        return;
    const int tab = TabFromPoint(point.x(), point.y());
    // The first press of the double click has already selected the tab, so a tab that is not
    // current here is ignored.
    if (tab >= 0 && tab == m_currentTab && m_view)
        m_view->OnTabDblClk(tab, point.x(), point.y());
}

void CTabFrame::OnLeftButtonDown(QPoint point) {
    if (m_view)
        m_view->setFocus();
    if (m_sizing)
        return;
    const int area = HitTestArea(point.x(), point.y());
    if (area == kHitSizer) {
        m_sizing = true;
        m_sizerPoint = point;
        return;
    }
    if (area != kHitTabStrip)
        return;
    const int tab = TabFromPoint(point.x(), point.y());
    if (tab < 0)
        return;
    if (tab != m_currentTab) {
        // The selection changes before the view is called, so the view already finds the new tab
        // as the current one.
        SetCurSel(tab);
        if (m_view)
            m_view->OnTabSelect(tab, point.x(), point.y());
    }
    // Tracking starts on the current tab as well, so a tab can be dragged without being selected
    // first. The press point is what TrackDrag measures the threshold from.
    m_tracking = true;
    m_pressPoint = point;
    m_dragMode = TabDragMode::None;
}

// A right click on another tab selects it first, so the menu acts on the tab clicked.
void CTabFrame::OnRightButtonDown(QPoint point) {
    if (m_view)
        m_view->setFocus();
    if (HitTestArea(point.x(), point.y()) != kHitTabStrip)
        return;
    const int tab = TabFromPoint(point.x(), point.y());
    const QPoint screen = mapToGlobal(point);
    if (tab >= 0 && tab != m_currentTab) {
        SetCurSel(tab);
        if (m_view)
            m_view->OnTabSelect(tab, screen.x(), screen.y());
    }
    // Also called for a click on the empty part of the strip, with tab -1.
    if (m_view)
        m_view->OnTabRClick(tab, screen.x(), screen.y());
}

void CTabFrame::OnLeftButtonUp(Qt::KeyboardModifiers modifiers, QPoint point) {
    if (m_sizing) {
        m_sizing = false;
        ResizeStrip(point);
    }
    if (!m_tracking)
        return;
    m_tracking = false;
    // Evaluated once more at the release point, so a quick drag counts even when no move event
    // came in between. If the mode is still None, it was a plain click and nothing is dropped.
    const int tab = TrackDrag(modifiers, point.x(), point.y());
    if (m_dragMode == TabDragMode::None)
        return;
    // Cleared before the view handles the drop, so the drag cursor does not outlast the drag. The
    // tab passed on is -1 when the release was not over a tab.
    m_dragMode = TabDragMode::None;
    if (m_view)
        m_view->OnTabDrop(tab, modifiers.testFlag(Qt::ControlModifier));
}

// The sizer follows the pointer: its new left edge becomes the strip's width.
void CTabFrame::ResizeStrip(QPoint point) {
    // Adding the pointer's movement keeps the sizer at the spot where it was gripped. With the
    // strip starting at 32 and the sizer at 204, a drag from 207 to 227 gives 227 - 207 + 204 - 32
    // = 192.
    const int stripWidth =
        point.x() - m_sizerPoint.x() + m_layout.sizer.left - m_layout.tabStrip.left;
    m_stripShare = StripShareForWidth(m_layout, stripWidth, m_stripShare);
    // Must follow the pointer on every step, because the sizer's left edge in m_layout moves as
    // well and the distance would otherwise be counted twice.
    m_sizerPoint = point;
    RecalcLayout(width(), height());
    PlaceChildren();
    update(ToQRect(m_layout.sizer));
}

void CTabFrame::PlaceChildren() {
    if (m_view)
        m_view->setGeometry(ToQRect(m_layout.view));
    m_verticalBar->setGeometry(ToQRect(m_layout.verticalBar));
    m_horizontalBar->setGeometry(ToQRect(m_layout.horizontalBar));
    m_tabScrollBar->setGeometry(ToQRect(m_layout.tabScroll));
}

void CTabFrame::SyncTabScrollBar() {
    // The range is set before the value, since the scroll bar limits a value to its current range.
    // It ends at the last index, so even the last tab can be scrolled to the strip's left edge.
    m_tabScrollBar->setRange(0, std::max(0, GetCount() - 1));
    m_tabScrollBar->setValue(m_firstVisibleTab);
}

void CTabFrame::SetFirstVisibleTab(int index) {
    // Without tabs the upper limit would be -1; max keeps it at 0, as clamp needs its limits in
    // order.
    m_firstVisibleTab = std::clamp(index, 0, std::max(0, GetCount() - 1));
    InvalidateStrip();
}

void CTabFrame::UpdateCursor(QPoint point) {
    // A running drag decides the cursor first, even while the pointer is over the sizer.
    if (m_dragMode == TabDragMode::Move)
        setCursor(Qt::DragMoveCursor);
    else if (m_dragMode == TabDragMode::Copy)
        setCursor(Qt::DragCopyCursor);
    else if (m_sizing || HitTestArea(point.x(), point.y()) == kHitSizer)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void CTabFrame::InvalidateStrip() {
    update(ToQRect(m_layout.tabStrip));
}

// How far the tabs are shifted left so that the first visible tab starts at the strip's
// left edge.
int CTabFrame::TabScrollOffset() const {
    const CTabObject* first = GetTab(m_firstVisibleTab);
    if (!first)
        return 0;
    // The distance between the same corner of the first visible tab and of tab 0: with these at
    // 152 and 32 the offset is 120. A tab was found above, so tab 0 exists.
    return first->GetCorners()[0].x() - m_tabs[0]->GetCorners()[0].x();
}

CScrollBarMetrics CTabFrame::ScrollBarMetrics() const {
    // The style's scroll bar thickness stands in for all three metrics, so the arrows are taken to
    // be as wide as the bar is thick.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_horizontalBar);
    return {extent, extent, extent};
}
