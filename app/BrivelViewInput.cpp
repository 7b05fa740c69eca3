// The view's mouse, wheel and keyboard: the mouse goes to the current tool, the middle
// button and the wheel zoom, scroll or pan by the option "WheelMode", and keys scroll.

#include "app/BrivelView.h"

#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ToolServices.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"
#include "tools/icons/ToolCursors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace {

constexpr int kWheelDelta = 120;
constexpr double kWheelZoomIn = 1.2;
constexpr double kWheelZoomOut = -0.8;
// What the view tells the tool about the pointer's place when it asks for the cursor.
constexpr int kHitTestClient = 1;

enum WheelMode { kWheelScrolls = 0, kWheelZooms = 1, kWheelOff = 2 };

unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

unsigned KeyFlags(const QMouseEvent& event) {
    return KeyFlags(event.buttons(), event.modifiers());
}

// The scroll-bar steps of the scrolling keys; the horizontal and the vertical bar.
struct KeyScroll {
    int key;
    QAbstractSlider::SliderAction horizontal;
    QAbstractSlider::SliderAction vertical;
};
constexpr KeyScroll kKeyScrolls[] = {
    {Qt::Key_PageUp, QAbstractSlider::SliderNoAction, QAbstractSlider::SliderPageStepSub},
    {Qt::Key_PageDown, QAbstractSlider::SliderNoAction, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_End, QAbstractSlider::SliderToMaximum, QAbstractSlider::SliderNoAction},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderNoAction},
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderNoAction},
    {Qt::Key_Up, QAbstractSlider::SliderNoAction, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderNoAction},
    {Qt::Key_Down, QAbstractSlider::SliderNoAction, QAbstractSlider::SliderSingleStepAdd},
};

} // namespace

// A modal window shown over the view's window (a dialog that a click opened, a message) takes
// the pointer, and with it the release of any press the view follows: the tool and the pan
// let go of their press, so that the next click in the view is a click.
bool CBrivelView::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        GetCurrentTool()->ForgetPress();
        if (m_panning) {
            m_panning = false;
            unsetCursor();
        }
    }
    return CTabScrollView::event(event);
}

void CBrivelView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!m_initialised)
        return;
    const QPoint point = event->position().toPoint();
    const unsigned flags = KeyFlags(*event);
    switch (event->button()) {
    case Qt::LeftButton:
        GetCurrentTool()->OnLButtonDown(*GetProxy(), flags, point.x(), point.y());
        break;
    case Qt::RightButton:
        GetCurrentTool()->OnRButtonDown(*GetProxy(), flags, point.x(), point.y());
        break;
    case Qt::MiddleButton:
        OnMiddleButtonDown(point);
        break;
    default:
        break;
    }
}

void CBrivelView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!m_initialised)
        return;
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        GetCurrentTool()->OnLButtonUp(*GetProxy(), KeyFlags(*event), point.x(), point.y());
    } else if (event->button() == Qt::MiddleButton && m_panning) {
        PanTo(point);
        m_panning = false;
        unsetCursor();
    }
}

void CBrivelView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (!m_initialised || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    GetCurrentTool()->OnLButtonDblClk(*GetProxy(), KeyFlags(*event), point.x(), point.y());
}

void CBrivelView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_initialised)
        return;
    const QPoint point = event->position().toPoint();
    if (m_panning) {
        PanTo(point);
        return;
    }
    CCadTool* tool = GetCurrentTool();
    tool->OnMouseMove(*GetProxy(), KeyFlags(*event), point.x(), point.y());
    if (!tool->OnSetCursor(*GetProxy(), ClientToPaper(point), kHitTestClient))
        unsetCursor();
    UpdateSnapToolTip(point);
}

// The tip names what the pointer snapped to; it pops down whenever the pointer moves, so a
// new text shows only once the pointer rests.
void CBrivelView::UpdateSnapToolTip(QPoint point) {
    if (GetLastSnapPoint().kind != 0) {
        if (point != m_lastMovePoint)
            QToolTip::hideText();
        setToolTip(GetCurrentTool()->GetSnapStatusText());
    } else {
        setToolTip(QString());
        QToolTip::hideText();
    }
    m_lastMovePoint = point;
}

void CBrivelView::OnMiddleButtonDown(QPoint point) {
    switch (GetOptionManager().wheelMode) {
    case kWheelZooms:
        if (m_panning)
            return;
        m_panning = true;
        m_panPoint = point;
        setCursor(GetAppCursor(AppCursor::Pan));
        break;
    case kWheelOff:
        break;
    default:
        ScrollBy(point - QPoint(width() / 2, height() / 2));
        break;
    }
}

void CBrivelView::PanTo(QPoint point) {
    ScrollBy(m_panPoint - point);
    m_panPoint = point;
}

void CBrivelView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / kWheelDelta;
    if (notches == 0 || !m_initialised) {
        event->ignore();
        return;
    }
    event->accept();
    const int mode = GetOptionManager().wheelMode;
    if (mode == kWheelOff)
        return;
    if (mode == kWheelZooms || (event->modifiers() & Qt::ControlModifier)) {
        const double factor =
            notches > 0 ? kWheelZoomIn * notches : kWheelZoomOut / double(notches);
        ZoomAt(GetCenterPoint(), factor, ZoomMode::Relative);
        return;
    }
    ScrollBy({0, -notches * kScrollLinePixels});
}

void CBrivelView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        GetCurrentTool()->Cancel(m_document);
        return;
    }
    for (const KeyScroll& scroll : kKeyScrolls) {
        if (scroll.key != event->key())
            continue;
        if (QScrollBar* bar = GetScrollBarCtrl(Qt::Horizontal))
            bar->triggerAction(scroll.horizontal);
        if (QScrollBar* bar = GetScrollBarCtrl(Qt::Vertical))
            bar->triggerAction(scroll.vertical);
        AfterScroll();
        return;
    }
    CTabScrollView::keyPressEvent(event);
}
