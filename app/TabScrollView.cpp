/*
 * Keeps the ranges of the frame's scroll bars in step with the canvas and client sizes. The view
 * stores only the sizes; the position lives in the bars, which are looked up through the parent on
 * each use. Without a tab frame as parent, the scrolling calls therefore change no bar.
 */
#include "app/TabScrollView.h"

#include "app/TabFrame.h"

#include <QScrollBar>

#include <algorithm>

namespace {

const QSize kInitialCanvas{100, 100};

void SetBarRange(QScrollBar* bar, int total, int client, int page, int line) {
    if (!bar)
        return;
    // A canvas 100 wide in a client 60 wide gives 0..40; a canvas that fits gives 0..0, so nothing
    // scrolls.
    bar->setRange(0, std::max(0, total - client));
    bar->setPageStep(page > 0 ? page : std::max(1, client));
    bar->setSingleStep(std::max(1, line));
}

int ValueOf(const QScrollBar* bar) {
    return bar ? bar->value() : 0;
}

} // namespace

CTabScrollView::CTabScrollView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

QScrollBar* CTabScrollView::GetScrollBarCtrl(Qt::Orientation bar) const {
    const auto* frame = qobject_cast<const CTabFrame*>(parentWidget());
    if (!frame)
        return nullptr;
    return bar == Qt::Horizontal ? frame->GetHorizontalScrollBar() : frame->GetVerticalScrollBar();
}

void CTabScrollView::SetScrollSizes(QSize total, QSize page, QSize line) {
    m_totalSize = total;
    m_pageSize = page;
    m_lineSize = line;
    for (QScrollBar* bar : {GetScrollBarCtrl(Qt::Horizontal), GetScrollBarCtrl(Qt::Vertical)}) {
        // SetScrollSizes can run many times for one view; the unique connection keeps repeated
        // calls from stacking up further update calls per bar move.
        if (bar)
            connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update),
                    Qt::UniqueConnection);
    }
    UpdateScrollRanges();
}

QPoint CTabScrollView::GetScrollPosition() const {
    return {ValueOf(GetScrollBarCtrl(Qt::Horizontal)), ValueOf(GetScrollBarCtrl(Qt::Vertical))};
}

void CTabScrollView::ScrollToPosition(QPoint position) {
    if (QScrollBar* bar = GetScrollBarCtrl(Qt::Horizontal))
        bar->setValue(position.x());
    if (QScrollBar* bar = GetScrollBarCtrl(Qt::Vertical))
        bar->setValue(position.y());
}

void CTabScrollView::OnInitialUpdate() {
    // A default QSize is -1 x -1, so the page step becomes the client size and the line step 1.
    SetScrollSizes(kInitialCanvas, {}, {});
}

void CTabScrollView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateScrollRanges();
}

void CTabScrollView::UpdateScrollRanges() {
    SetBarRange(GetScrollBarCtrl(Qt::Horizontal), m_totalSize.width(), width(), m_pageSize.width(),
                m_lineSize.width());
    SetBarRange(GetScrollBarCtrl(Qt::Vertical), m_totalSize.height(), height(), m_pageSize.height(),
                m_lineSize.height());
}
