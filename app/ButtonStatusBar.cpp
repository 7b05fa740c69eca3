/*
 * Shows one status pane per bound command and lets chosen panes act as push buttons. AddPane pairs
 * a label with an unseen action; the router updates the action, whose change signal copies the
 * text to the label. The labels' mouse events come through eventFilter, which keeps the pressed
 * command in m_pressed and routes it on release. SetPaneButton has to follow AddPane, since it
 * marks only panes that exist.
 */
#include "app/ButtonStatusBar.h"

#include "platform/CommandRouter.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

CButtonStatusBar::CButtonStatusBar(plat::CommandRouter& router, QWidget* parent)
    : QStatusBar(parent), m_router(router), m_progress(new QProgressBar(this)) {
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->hide();
}

void CButtonStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    // The panes take their places in the layout after this event.
    QTimer::singleShot(0, this, [this] { PlaceProgressBar(); });
    // Uses the pane positions known so far; the timer's pass corrects them once the layout has
    // moved the panes.
    PlaceProgressBar();
}

// Over the message pane: from the bar's left edge to the first pane.
void CButtonStatusBar::PlaceProgressBar() {
    constexpr int kMargin = 2;
    int right = width() - kMargin;
    for (const Pane& pane : m_panes)
        if (pane.label->isVisible())
            right = std::min(right, pane.label->geometry().left() - kMargin);
    // Both corners belong to the rectangle, hence the extra 1: in a bar 400 wide and 22 high with
    // the first visible pane at 300, right is 298 and the progress bar runs from (2, 2) to (297,
    // 19).
    m_progress->setGeometry(
        QRect(QPoint(kMargin, kMargin), QPoint(right - 1, height() - kMargin - 1)));
    m_progress->raise();
}

void CButtonStatusBar::AddPane(int commandId, const QString& sizingText) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(commandId));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sizingText) + 8);
    label->installEventFilter(this);
    addPermanentWidget(label);
    // The action is shown nowhere: it takes the update handler's text for the label.
    auto* action = new QAction(label);
    // Connected before the binding below, so that a text set while binding already reaches the
    // label.
    connect(action, &QAction::changed, label, [label, action] { label->setText(action->text()); });
    m_router.BindAction(action, commandId);
    m_panes.push_back({commandId, label, action, false});
}

void CButtonStatusBar::SetPaneButton(int commandId) {
    for (Pane& pane : m_panes) {
        if (pane.commandId != commandId)
            continue;
        pane.button = true;
        SetPushed(pane, false);
    }
}

QLabel* CButtonStatusBar::GetPane(int commandId) const {
    const auto found = std::find_if(m_panes.begin(), m_panes.end(), [commandId](const Pane& p) {
        return p.commandId == commandId;
    });
    return found != m_panes.end() ? found->label : nullptr;
}

bool CButtonStatusBar::IsPaneButton(int commandId) const {
    return std::any_of(m_panes.begin(), m_panes.end(),
                       [commandId](const Pane& p) { return p.commandId == commandId && p.button; });
}

bool CButtonStatusBar::IsPanePressed(int commandId) const {
    // The second test keeps -1, the mark for no pressed pane, from counting as a pressed id.
    return m_pressed == commandId && commandId >= 0;
}

// The pointer leads into m_panes and holds only until AddPane grows the vector.
CButtonStatusBar::Pane* CButtonStatusBar::FindPane(const QObject* label) {
    const auto found = std::find_if(m_panes.begin(), m_panes.end(),
                                    [label](const Pane& p) { return p.label == label; });
    return found != m_panes.end() ? &*found : nullptr;
}

// A button pane stands out; pressed, it is pushed in like an ordinary pane.
void CButtonStatusBar::SetPushed(Pane& pane, bool pushed) {
    pane.label->setFrameShadow(pushed || !pane.button ? QFrame::Sunken : QFrame::Raised);
}

// The pressed label holds the mouse until the release (Qt's implicit grab), so moves and the
// release off the pane still reach it here.
bool CButtonStatusBar::eventFilter(QObject* watched, QEvent* event) {
    Pane* pane = FindPane(watched);
    if (!pane || !pane->button)
        return QStatusBar::eventFilter(watched, event);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // A move names no button of its own, so it passes this test even while a button is held.
    if (!mouse || mouse->button() == Qt::RightButton)
        return QStatusBar::eventFilter(watched, event);
    const bool over = pane->label->rect().contains(mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = pane->commandId;
            SetPushed(*pane, true);
        }
        return true;
    case QEvent::MouseMove:
        // Leaving the pane drops the press for good: coming back does not push it in again, and
        // the release then finds m_pressed at -1 and sends nothing.
        if (m_pressed == pane->commandId && !over) {
            SetPushed(*pane, false);
            m_pressed = -1;
        }
        return true;
    case QEvent::MouseButtonRelease: {
        const bool send = m_pressed == pane->commandId && over;
        SetPushed(*pane, false);
        // Cleared before routing, so the command runs with no pane marked as pressed.
        m_pressed = -1;
        if (send)
            m_router.Route(pane->commandId);
        return true;
    }
    default:
        return QStatusBar::eventFilter(watched, event);
    }
}
