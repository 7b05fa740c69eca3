#pragma once
// The frame around the main drawing view: it owns the view's scroll bars and, in the bottom
// row beside the horizontal bar, a strip of slanted tabs with a small bar that scrolls the
// tabs and a sizer that sets how much of the row the strip takes.
//
// The user clicks a tab to select it, double-clicks the current tab, right-clicks for a menu
// and drags a tab onto another (with Ctrl: a copy); each of these reaches the view as one of
// CTabScrollView's tab events. A press and release less than kTabDragThreshold + 1 pixels
// apart horizontally is a click, not a drag.

#include "platform/DcTypes.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

class CTabObject;
class CTabScrollView;
class QScrollBar;
namespace plat {
class Dc;
}

// The strip's share of the room that strip and horizontal bar divide, in 1/10000.
inline constexpr int kFullStripShare = 10000;
inline constexpr int kInitialStripShare = 5000;
// How far the pointer may move sideways from where a tab was pressed before it drags.
inline constexpr int kTabDragThreshold = 4;

// Answers of CTabFrame::HitTestArea.
inline constexpr int kHitSizer = 1;
inline constexpr int kHitTabStrip = 0;
inline constexpr int kHitElsewhere = -1;

// The sizes the frame's layout is made of, in pixels: the width of a vertical bar, the height
// of a horizontal bar and the width of a horizontal bar's arrow.
struct CScrollBarMetrics {
    int verticalWidth;
    int horizontalHeight;
    int arrowWidth;
};

// The frame's rectangles in client pixels (right and bottom just outside). None has a
// negative size, however small the window.
struct CTabFrameLayout {
    plat::PixelRect view;
    plat::PixelRect verticalBar;
    plat::PixelRect horizontalBar;
    plat::PixelRect tabScroll;
    plat::PixelRect tabStrip;
    plat::PixelRect sizer;
    plat::PixelRect corner;
};

// The layout of a client area: the view above the bottom row and left of the vertical bar;
// in the bottom row the tab scroll bar (two arrows wide), the strip, the sizer (half an
// arrow wide) and the horizontal bar; the corner square below the vertical bar. The strip
// takes stripShare / kFullStripShare of the room left beside the scroll bar and the sizer.
CTabFrameLayout ComputeTabFrameLayout(QSize client, int stripShare,
                                      const CScrollBarMetrics& metrics);

// The strip share that gives the strip a width in a layout; the share is unchanged when the
// window leaves no room to divide. Always within 0..kFullStripShare.
int StripShareForWidth(const CTabFrameLayout& layout, int stripWidth, int currentShare);

enum class TabDragMode { None, Move, Copy };

class CTabFrame : public QWidget {
    Q_OBJECT
public:
    explicit CTabFrame(QWidget* parent = nullptr);
    ~CTabFrame() override;

    // Makes view the frame's pane (the frame's child, owned by Qt's parent chain), lays it
    // out and calls its OnInitialUpdate.
    void SetView(CTabScrollView* view);
    CTabScrollView* GetView() const { return m_view; }

    QScrollBar* GetHorizontalScrollBar() const { return m_horizontalBar; }
    QScrollBar* GetVerticalScrollBar() const { return m_verticalBar; }
    // Its value is the first visible tab.
    QScrollBar* GetTabScrollBar() const { return m_tabScrollBar; }

    // kHitSizer, kHitTabStrip or kHitElsewhere.
    int HitTestArea(int x, int y) const;
    // The tab under a client point, searching from the first visible tab on; -1 for none.
    int TabFromPoint(int x, int y) const;
    // Appends a tab and returns its index; the first tab added becomes current. A null tab
    // is refused with -1.
    int AddTab(std::unique_ptr<CTabObject> tab);
    // Null outside 0..GetCount() - 1.
    CTabObject* GetTab(int index) const;
    int GetCount() const { return int(m_tabs.size()); }
    // Selects a tab (an index outside the tabs selects none) and returns the previous one.
    int SetCurSel(int index);
    int GetCurSel() const { return m_currentTab; }
    int GetFirstVisibleTab() const { return m_firstVisibleTab; }
    void RemoveAll();
    void LayoutTabs();
    // The tab under the pointer during a tab drag; starts the drag (a copy with Ctrl) once
    // the pointer leaves the press point by more than kTabDragThreshold sideways.
    int TrackDrag(Qt::KeyboardModifiers modifiers, int x, int y);
    TabDragMode GetDragMode() const { return m_dragMode; }

    void DrawCorner(plat::Dc& dc) const;
    void DrawSizer(plat::Dc& dc) const;
    void DrawTabs(plat::Dc& dc) const;
    void RecalcLayout(int cx, int cy);
    const CTabFrameLayout& GetLayout() const { return m_layout; }
    int GetStripShare() const { return m_stripShare; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnLeftButtonDown(QPoint point);
    void OnRightButtonDown(QPoint point);
    void OnLeftButtonUp(Qt::KeyboardModifiers modifiers, QPoint point);
    void ResizeStrip(QPoint point);
    void PlaceChildren();
    void SyncTabScrollBar();
    void SetFirstVisibleTab(int index);
    void UpdateCursor(QPoint point);
    void InvalidateStrip();
    int TabScrollOffset() const;
    CScrollBarMetrics ScrollBarMetrics() const;

    QScrollBar* m_horizontalBar; // child widgets, owned by Qt's parent chain
    QScrollBar* m_verticalBar;
    QScrollBar* m_tabScrollBar;
    QPointer<CTabScrollView> m_view;
    int m_stripShare = kInitialStripShare;
    std::vector<std::unique_ptr<CTabObject>> m_tabs;
    int m_currentTab = -1;
    int m_firstVisibleTab = 0;
    CTabFrameLayout m_layout{};
    bool m_tracking = false;
    QPoint m_pressPoint;
    TabDragMode m_dragMode = TabDragMode::None;
    bool m_sizing = false;
    QPoint m_sizerPoint;
};
