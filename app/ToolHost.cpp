/*
 * Connects the tools to the main window: prompts, context menus, the coordinate dialog, focus and
 * progress. It registers itself as the tool host on construction and withdraws on destruction.
 * Menu items become actions bound to the command router, so choosing one takes the same path as
 * any other command. Progress runs from BeginProgress through StepProgress to EndProgress, and
 * m_inProgress pairs the wait cursor with its removal.
 */
#include "app/ToolHost.h"

#include "app/BrivelView.h"
#include "app/ButtonStatusBar.h"
#include "app/JumpDialog.h"
#include "platform/CommandRouter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace {

// Adds the items to a menu, sub-menus made as children of it.
void AddItems(QMenu& menu, const std::vector<CToolMenuItem>& items, plat::CommandRouter& router) {
    for (const CToolMenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (!item.subItems.empty()) {
            // Recurses for nested menus. The parent menu owns the sub-menu that addMenu makes, so
            // deleting the pop-up frees the whole tree.
            AddItems(*menu.addMenu(item.text), item.subItems, router);
        } else {
            QAction* action = menu.addAction(item.text);
            action->setData(item.commandId);
            router.BindAction(action, item.commandId);
        }
    }
}

} // namespace

CMainToolHost::CMainToolHost(QMainWindow& frame, plat::CommandRouter& router)
    : QObject(&frame), m_frame(&frame), m_statusBar(frame.statusBar()), m_router(router),
      m_runMenu([](QMenu& menu, QPoint at) { menu.exec(at); }),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); }) {
    SetToolHost(this);
    // A menu shows its entries' help texts in the status line and clears it when it closes:
    // the tool's prompt comes back at once, not at the next pointer move over the view.
    if (m_statusBar)
        connect(m_statusBar, &QStatusBar::messageChanged, this, [this](const QString& text) {
            // Showing the prompt emits messageChanged again, but with a text that is not empty, so
            // this does not repeat itself.
            if (text.isEmpty() && !m_prompt.isEmpty())
                m_statusBar->showMessage(m_prompt);
        });
}

CMainToolHost::~CMainToolHost() {
    if (GetToolHost() == this)
        SetToolHost(nullptr);
    // Qt stacks override cursors application-wide; one left behind by an unfinished progress run
    // would outlive the host.
    if (m_inProgress)
        QApplication::restoreOverrideCursor();
}

void CMainToolHost::SetMessageText(const QString& text) {
    // Stored before the status bar changes: clearing it emits an empty message, and the handler
    // would otherwise bring the old prompt back.
    m_prompt = text;
    if (!m_statusBar)
        return;
    if (text.isEmpty())
        m_statusBar->clearMessage();
    else
        m_statusBar->showMessage(text);
}

std::unique_ptr<QMenu> CMainToolHost::BuildMenu(const CToolContextMenu& menu) {
    auto popup = std::make_unique<QMenu>(m_frame.data());
    AddItems(*popup, menu.items, m_router);
    // Comes after all items are bound, so the new actions are included when the enabled states are
    // set.
    m_router.UpdateActions();
    return popup;
}

void CMainToolHost::TrackPopupMenu(const CToolContextMenu& menu, QPoint screenPoint) {
    const std::unique_ptr<QMenu> popup = BuildMenu(menu);
    // The pop-up is destroyed when this method returns, so a replacement runner must be finished
    // with it by then.
    m_runMenu(*popup, screenPoint);
}

bool CMainToolHost::RunCoordinateDialog(CCoordinateInput& input, bool allowOffset) {
    CJumpDialog dialog(m_frame.data(), allowOffset);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return false;
    input = dialog.GetInput();
    return true;
}

CViewProxy* CMainToolHost::GetCurrentViewProxy() {
    CBrivelView* view = GetCurrentView();
    return view ? view->GetProxy() : nullptr;
}

void CMainToolHost::FocusMainWindow() {
    if (CBrivelView* view = GetCurrentView())
        view->setFocus(Qt::OtherFocusReason);
    else if (m_frame)
        m_frame->setFocus(Qt::OtherFocusReason);
}

void CMainToolHost::BeginProgress(int lower, int upper, int step) {
    if (!m_statusBar)
        return;
    // The bar is made or borrowed once and reused by later runs. A CButtonStatusBar supplies its
    // own; a plain status bar gets a new one as a permanent widget.
    if (!m_progress) {
        if (auto* buttonBar = qobject_cast<CButtonStatusBar*>(m_statusBar.data())) {
            m_progress = buttonBar->GetProgressBar();
        } else {
            m_progress = new QProgressBar(m_statusBar);
            m_statusBar->addPermanentWidget(m_progress);
        }
    }
    m_progress->setRange(lower, upper);
    m_progress->setValue(lower);
    m_progressStep = step;
    m_progress->show();
    // A second BeginProgress without an EndProgress restarts the bar but must not push another
    // cursor, as EndProgress removes only one.
    if (!m_inProgress) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_inProgress = true;
    }
}

QProgressBar* CMainToolHost::GetProgressBar() const {
    return m_progress;
}

int CMainToolHost::StepProgress() {
    if (!m_inProgress || !m_progress)
        return 0;
    const int previous = m_progress->value();
    const int lower = m_progress->minimum();
    const int upper = m_progress->maximum();
    // With range 0 to 10 and step 4 the bar goes 0, 4, 8, 10 and then 0 again; the calls return 0,
    // 4, 8 and 10, the position before each move.
    m_progress->setValue(previous >= upper ? lower
                                           : std::clamp(previous + m_progressStep, lower, upper));
    return previous;
}

void CMainToolHost::EndProgress() {
    if (m_progress) {
        m_progress->hide();
        m_progress->reset();
    }
    // Tested apart from the bar, so the cursor is restored even if the bar has been destroyed
    // meanwhile.
    if (m_inProgress) {
        QApplication::restoreOverrideCursor();
        m_inProgress = false;
    }
}

// The runner must be callable: an empty function does not bring back the default and throws when a
// menu is opened.
void CMainToolHost::SetMenuRunner(MenuRunner runner) {
    m_runMenu = std::move(runner);
}

void CMainToolHost::SetDialogRunner(DialogRunner runner) {
    m_runDialog = std::move(runner);
}

void CMainToolHost::BindCommandAction(QAction* action, int commandId) {
    m_router.BindAction(action, commandId);
}
