#pragma once
// A window that shows one of several views under a row of tabs, one tab per view captioned
// with the view's window title (the page navigator and the parts pane share one this way).

#include <QWidget>

class QTabWidget;

class CTabMultiViewFrame : public QWidget {
    Q_OBJECT
public:
    explicit CTabMultiViewFrame(QWidget* parent = nullptr);

    // Appends a tab for view and returns its index. The tab control becomes the view's
    // parent and owner; only the selected tab's view is shown.
    int AddView(QWidget* view);
    // Null outside the tabs.
    QWidget* GetView(int index) const;
    QTabWidget* GetTabControl() const { return m_tabs; }

private:
    QTabWidget* m_tabs; // child widget, owned by Qt's parent chain
};
