#pragma once
// A scrolling view that lives in a CTabFrame: its scroll bars are the frame's, and the
// frame's tab strip reports its clicks, double clicks, right clicks and drops to it.
//
// The view scrolls in plain pixels over a canvas of a total size; the scroll position is the
// value of the frame's bars, so it is (0, 0) for a view outside a tab frame.

#include <QPoint>
#include <QSize>
#include <QWidget>

class QScrollBar;

class CTabScrollView : public QWidget {
    Q_OBJECT
public:
    explicit CTabScrollView(QWidget* parent = nullptr);

    // The parent frame's horizontal or vertical bar; null when the parent is not a CTabFrame.
    QScrollBar* GetScrollBarCtrl(Qt::Orientation bar) const;

    // The canvas size, and how far a page and a line step scroll (an empty page steps by the
    // client size). The bars' ranges follow the client size from then on; the view repaints
    // whenever a bar moves.
    void SetScrollSizes(QSize total, QSize page, QSize line);
    QSize GetTotalSize() const { return m_totalSize; }
    QPoint GetScrollPosition() const;
    // Clamped to the scroll range.
    void ScrollToPosition(QPoint position);

    // The frame calls it once the view is its pane; a document view calls it again for each
    // new or opened drawing. Sets a 100 x 100 canvas.
    virtual void OnInitialUpdate();

    // Tab strip events; none does anything here. Coordinates are the frame's client pixels,
    // except those of OnTabRClick, which are screen pixels for placing a menu. An index of -1
    // means no tab: a right click or a drop beside every tab.
    virtual void OnTabSelect(int index, int x, int y) {}
    virtual void OnTabRClick(int index, int screenX, int screenY) {}
    virtual void OnTabDblClk(int index, int x, int y) {}
    virtual void OnTabDrop(int index, bool copy) {}

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRanges();

    QSize m_totalSize;
    QSize m_pageSize;
    QSize m_lineSize;
};
