#pragma once
// The main window's side of the tools (CToolHost): the prompt line in the status bar, the
// tools' context menus with their items routed like menu commands, the coordinate dialog,
// the proxy of the current drawing view, the keyboard focus and the progress bar of long
// operations.

#include "tools/CadTool.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QMainWindow;
class QMenu;
class QProgressBar;
class QStatusBar;
namespace plat {
class CommandRouter;
}

class CMainToolHost : public QObject, public CToolHost {
public:
    // Installs itself as the tools' host until it is destroyed. The frame is its Qt parent
    // and owns it; the router must outlive it.
    CMainToolHost(QMainWindow& frame, plat::CommandRouter& router);
    ~CMainToolHost() override;
    CMainToolHost(const CMainToolHost&) = delete;
    CMainToolHost& operator=(const CMainToolHost&) = delete;

    // The status bar's message; an empty text clears it.
    void SetMessageText(const QString& text) override;
    // Builds the menu (BuildMenu) and runs it; the chosen item's command is routed.
    void TrackPopupMenu(const CToolContextMenu& menu, QPoint screenPoint) override;
    // The coordinate dialog (CJumpDialog) over the main window.
    bool RunCoordinateDialog(CCoordinateInput& input, bool allowOffset) override;
    CViewProxy* GetCurrentViewProxy() override;
    // The current drawing view takes the focus, so that its keys (Esc) reach the tool; the
    // main window when there is no view.
    void FocusMainWindow() override;
    // A progress bar over the status bar's message pane, and the wait cursor, from
    // BeginProgress to EndProgress. A step stops at the upper end; the step after it starts
    // again at the lower end. StepProgress answers the position before the step, 0 while no
    // progress is shown.
    void BeginProgress(int lower, int upper, int step) override;
    int StepProgress() override;
    void EndProgress() override;
    void BindCommandAction(QAction* action, int commandId) override;

    // A pop-up menu of the items, owned by the caller, whose actions route their command ids
    // through the router; each is enabled as the command chain answers for its id.
    std::unique_ptr<QMenu> BuildMenu(const CToolContextMenu& menu);
    // The progress bar while progress is shown; null before the first BeginProgress.
    QProgressBar* GetProgressBar() const;

    // How a built menu and the coordinate dialog are run; by default their exec(). A test
    // replaces them to look at the menu or fill in the dialog. The dialog runner answers the
    // dialog's result (QDialog::Accepted on OK).
    using MenuRunner = std::function<void(QMenu& menu, QPoint screenPoint)>;
    using DialogRunner = std::function<int(QDialog& dialog)>;
    void SetMenuRunner(MenuRunner runner);
    void SetDialogRunner(DialogRunner runner);

private:
    QPointer<QMainWindow> m_frame;
    QPointer<QStatusBar> m_statusBar;
    QString m_prompt; // the tool's prompt, shown again when a menu's help text leaves
    QPointer<QProgressBar> m_progress; // in the status bar, made at the first BeginProgress
    plat::CommandRouter& m_router;
    int m_progressStep = 1;
    bool m_inProgress = false; // between BeginProgress and EndProgress, with the wait cursor
    MenuRunner m_runMenu;
    DialogRunner m_runDialog;
};
