#pragma once
// The program's main window: the left column (pages over the overview) and the drawing view
// in splitters, the seven tool bars with the tool-group buttons, the option bar, the status
// bar with its button panes, the menus, dropped files, and the placement, splitter positions
// and bar layout that it saves when it closes and restores at the next start.

#include "app/CommandTable.h"
#include "platform/CommandRouter.h"
#include "platform/KeyLocks.h"
#include "tools/ToolOptionBar.h"

#include <QMainWindow>
#include <QMenu>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CBrivelApp;
class CBrivelView;
class CButtonStatusBar;
class CCadTool;
class QDockWidget;
class QSplitter;
class QToolBar;
class QToolButton;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CBrivelApp& app);
    ~CMainFrame() override;

    // Shows the window with its saved placement, splitter positions and bar layout; the
    // window is shown normally when none was saved.
    void RestorePlacement();
    // The drawing view; null when the application had no document for it.
    CBrivelView* GetView() const { return m_view; }
    CButtonStatusBar* GetStatusBar() const { return m_statusBar; }
    QToolBar* GetToolBar(MainToolBar bar) const { return m_toolBars[size_t(bar)]; }
    QSplitter* GetOuterSplitter() const { return m_outerSplitter; }
    QSplitter* GetInnerSplitter() const { return m_innerSplitter; }
    QDockWidget* GetOptionBarDock() const;
    // The tools bar's button of a tool group (0 to 9) and the drop-down button beside it.
    QAction* GetGroupButton(int group) const;
    QToolButton* GetGroupDropDown(int group) const;

    // How a tool-group drop-down runs its menu; by default exec() below the button. A test
    // replaces it to choose an item.
    using MenuRunner = std::function<void(QMenu& menu, QPoint screenPoint)>;
    void SetMenuRunner(MenuRunner runner);
    // The File menu's recent files anew from the application's list.
    void UpdateRecentFileMenu();
    // Saves the placement, splitters and bar layout into the settings (done on close).
    void SavePlacement() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateDrawingArea();
    void BuildMenus();
    void BuildToolMenu();
    // The dock of the current tool's option bar, and the zoom of the current view for the
    // attribute store.
    void CreateOptionBarDock();
    void RegisterCommands();
    void OnToolBarDialog();

    // MainFrameBars.cpp
    void CreateStatusBar();
    void CreateToolBars();
    QToolBar* AddToolBar(MainToolBar index, int captionId, Qt::ToolBarArea area);
    void CreateToolsBar();
    void OnGroupDropDown(int group);
    // The current tool's image and command on the button of its group.
    void ShowCurrentToolOnGroupButton();
    void RestoreBarLayout();
    void SaveBarLayout() const;

    CBrivelApp& m_app;
    CBrivelView* m_view = nullptr;           // a child widget, owned by Qt's parent chain
    QSplitter* m_outerSplitter = nullptr;    // the central widget
    QSplitter* m_innerSplitter = nullptr;    // the left column
    CButtonStatusBar* m_statusBar = nullptr; // owned by the window
    std::array<QToolBar*, kMainToolBarCount> m_toolBars{};
    std::vector<QAction*> m_groupButtons;             // actions of the tools bar
    std::vector<QToolButton*> m_groupDropDowns;       // widgets of the tools bar
    std::vector<std::unique_ptr<QMenu>> m_groupMenus; // the tool menu's popups
    std::unique_ptr<CToolOptionBarSite> m_optionBarSite;
    plat::CommandTarget m_commands;
    plat::LockKeyLamps m_lockLamps;
    MenuRunner m_runMenu;
};
