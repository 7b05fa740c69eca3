#pragma once
// The main window's status bar: the message pane, then one pane per indicator command whose
// text the command chain's update handlers give. Chosen panes work as push buttons: pressing
// one pushes it in, and releasing over the same pane sends its command; moving off it first
// lets it out again and sends nothing. A progress bar, hidden until a long operation shows
// it, lies over the message pane.

#include <QStatusBar>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
namespace plat {
class CommandRouter;
}

class CButtonStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Pane commands are routed through the router, which must outlive the bar.
    CButtonStatusBar(plat::CommandRouter& router, QWidget* parent = nullptr);

    // Appends a pane for the indicator command, wide enough for sizingText; its text follows
    // the command's update handler from then on.
    void AddPane(int commandId, const QString& sizingText);
    // Makes the pane of the command a button pane; nothing for an unknown id.
    void SetPaneButton(int commandId);

    // Null for an id without a pane.
    QLabel* GetPane(int commandId) const;
    bool IsPaneButton(int commandId) const;
    bool IsPanePressed(int commandId) const;
    // The progress bar over the message pane; hidden until its user shows it.
    QProgressBar* GetProgressBar() const { return m_progress; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pane {
        int commandId;
        QLabel* label;   // a child of the bar
        QAction* action; // bound to the command, carries the handler's text
        bool button;
    };
    Pane* FindPane(const QObject* label);
    void SetPushed(Pane& pane, bool pushed);
    void PlaceProgressBar();

    plat::CommandRouter& m_router;
    std::vector<Pane> m_panes;
    int m_pressed = -1;                 // command id of the pressed pane, -1 for none
    QProgressBar* m_progress = nullptr; // a child of the bar, outside its layout
};
