#pragma once
// The program's main window: menus, the drawing area, dropped files and the close path that
// saves the options.

#include "tools/ToolOptionBar.h"

#include <QMainWindow>
#include <QMenu>

#include <memory>
#include <vector>

class CBrivelApp;
class CBrivelView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CBrivelApp& app);

    // Shows the window; a stored placement is restored by the main frame when it exists.
    void RestorePlacement();
    // The drawing view; null when the application had no document for it.
    CBrivelView* GetView() const { return m_view; }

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

    CBrivelApp& m_app;
    CBrivelView* m_view = nullptr;                    // a child widget, owned by Qt's parent chain
    std::vector<std::unique_ptr<QMenu>> m_groupMenus; // the tool menu's popups
    std::unique_ptr<CToolOptionBarSite> m_optionBarSite;
};
