/*
 * Checks the geometry, mouse handling and painting of a frame whose bottom row holds a tab scroll
 * bar, a tab strip, a draggable sizer and a horizontal scroll bar. The layout tests call the free
 * functions with plain numbers, while the strip tests send synthetic mouse events to a shown
 * frame. What the frame makes of those events ends up in a recording view, and the tests compare
 * that list and then read back the frame's selection, share and rectangles. Reading the list
 * empties it, so a check sees what happened since the one before. The remaining tests cover tab
 * objects, scrolling views and a frame that switches between whole views.
 */
#include "app/TabFrame.h"
#include "app/TabMultiViewFrame.h"
#include "app/TabObject.h"
#include "app/TabScrollView.h"
#include "core/CadLayer.h"
#include "platform/TextCodec.h"

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::string>;

constexpr CScrollBarMetrics kMetrics{16, 16, 16};
// Opaque gray in the ARGB form that QImage::pixel returns, expected where the strip shows no tab.
constexpr QRgb kStripGray = 0xFFC0C0C0;

int Width(const plat::PixelRect& rect) {
    return rect.right - rect.left;
}

// A view that writes down every tab event it receives.
class RecordingView : public CTabScrollView {
public:
    Events events;
    // Select events bring client pixels and right clicks bring screen pixels, so a test must
    // compare with the matching kind.
    QPoint lastPoint;

    void OnTabSelect(int index, int x, int y) override { Record("select", index, {x, y}); }
    void OnTabRClick(int index, int x, int y) override { Record("rclick", index, {x, y}); }
    void OnTabDblClk(int index, int x, int y) override { Record("dblclk", index, {x, y}); }
    // A drop carries no position, so lastPoint keeps the value of the event before it. Index -1
    // stands for a drop on no tab.
    void OnTabDrop(int index, bool copy) override {
        events.push_back("drop " + std::to_string(index) + (copy ? " copy" : " move"));
    }

private:
    void Record(const char* kind, int index, QPoint point) {
        events.push_back(std::string(kind) + " " + std::to_string(index));
        lastPoint = point;
    }
};

// One share and the three rectangles that move with it. The view, vertical bar, tab scroll bar and
// corner do not depend on the share, so the test holds their values itself.
struct LayoutCase {
    const char* name;
    // In ten-thousandths of the width that the strip and the horizontal bar divide: 5000 gives the
    // strip 372 of 744 pixels.
    int share;
    plat::PixelRect strip;
    plat::PixelRect sizer;
    plat::PixelRect horizontalBar;
};

// An 800 x 600 client with 16-pixel bars leaves 784 - 32 - 8 = 744 pixels to divide.
const LayoutCase kLayoutCases[] = {
    {"half", 5000, {32, 584, 404, 600}, {404, 584, 412, 600}, {412, 584, 784, 600}},
    {"none: sizer next to the tab scroll bar",
     0,
     {32, 584, 32, 600},
     {32, 584, 40, 600},
     {40, 584, 784, 600}},
    {"all: no room for the bar",
     10000,
     {32, 584, 776, 600},
     {776, 584, 784, 600},
     {784, 584, 784, 600}},
    {"out of range is clamped",
     20000,
     {32, 584, 776, 600},
     {776, 584, 784, 600},
     {784, 584, 784, 600}},
};

TEST(TabFrameLayout, DividesTheBottomRowByTheStripShare) {
    for (const LayoutCase& c : kLayoutCases) {
        // For the share 5000 the strip runs from 32 to 32 + 372 = 404, the 8-pixel sizer to 412,
        // and the bar takes the other 372 pixels up to 784. A share of 20000 must give the same
        // rectangles as 10000.
        const CTabFrameLayout layout = ComputeTabFrameLayout({800, 600}, c.share, kMetrics);
        EXPECT_EQ(layout.tabStrip, c.strip) << c.name;
        EXPECT_EQ(layout.sizer, c.sizer) << c.name;
        EXPECT_EQ(layout.horizontalBar, c.horizontalBar) << c.name;
        EXPECT_EQ(layout.view, (plat::PixelRect{0, 0, 784, 584})) << c.name;
        EXPECT_EQ(layout.verticalBar, (plat::PixelRect{784, 0, 800, 584})) << c.name;
        EXPECT_EQ(layout.tabScroll, (plat::PixelRect{0, 584, 32, 600})) << c.name;
        EXPECT_EQ(layout.corner, (plat::PixelRect{784, 584, 800, 600})) << c.name;
    }
}

// The inverse of the layout: 372 of 744 pixels is 5000 again. Widths below zero or beyond the
// divisible width, as a drag past either end gives, become the nearest end of the range.
TEST(TabFrameLayout, SizerWidthBecomesAShareWithinRange) {
    const CTabFrameLayout layout = ComputeTabFrameLayout({800, 600}, 5000, kMetrics);
    EXPECT_EQ(StripShareForWidth(layout, 372, 1), 5000);
    EXPECT_EQ(StripShareForWidth(layout, 412, 1), 5538); // 412 / 744, rounded
    EXPECT_EQ(StripShareForWidth(layout, -50, 1), 0);
    EXPECT_EQ(StripShareForWidth(layout, 2000, 1), kFullStripShare);
}

// With 16-pixel bars, 56 pixels is the width at which 56 - 16 - 32 - 8 leaves exactly 0 to divide,
// and the smaller widths would go negative without a limit.
TEST(TabFrameLayout, TinyWindowsHaveNoNegativeSizesAndKeepTheShare) {
    for (const QSize client : {QSize(0, 0), QSize(10, 10), QSize(40, 12), QSize(56, 56)}) {
        const CTabFrameLayout layout = ComputeTabFrameLayout(client, 5000, kMetrics);
        for (const plat::PixelRect& rect :
             {layout.view, layout.verticalBar, layout.horizontalBar, layout.tabScroll,
              layout.tabStrip, layout.sizer, layout.corner}) {
            EXPECT_LE(rect.left, rect.right) << client.width() << "x" << client.height();
            EXPECT_LE(rect.top, rect.bottom) << client.width() << "x" << client.height();
        }
        // With nothing to divide, a width cannot be turned into a share, so the function hands
        // back its last argument, the share in use. Otherwise shrinking the window and touching
        // the sizer would lose the user's setting.
        EXPECT_EQ(StripShareForWidth(layout, 30, 1234), 1234);
    }
}

// A frame of 640 x 240 pixels with three layer tabs, the first one current.
class TabStrip : public ::testing::Test {
protected:
    // The first tab added becomes current without a select event, so the recorded list is empty
    // when a test body starts. Layer names are held as CP932 bytes, hence the conversion; the
    // third name covers text beyond ASCII.
    void SetUp() override {
        m_view = new RecordingView;
        m_frame.SetView(m_view);
        m_frame.resize(640, 240);
        m_frame.show();
        for (const char* name : {"Layer1", "Layer2", "壁面"})
            m_frame.AddTab(std::make_unique<CLayerTabObject>(
                CObjectPtr<CCadLayer>(new CCadLayer(plat::Utf8ToCp932(name)))));
    }

    // The middle of a tab's caption, in client pixels, with the first tab visible.
    QPoint TabCentre(int index) const {
        // The corners run top left, bottom left, bottom right, top right. A tab is wider at the
        // top, so x is taken from the bottom edge, which lies between the slanted sides, and y
        // from halfway down the left side.
        const auto& corners = m_frame.GetTab(index)->GetCorners();
        return {(corners[1].x() + corners[2].x()) / 2, (corners[0].y() + corners[1].y()) / 2};
    }
    // A point in the strip but 20 pixels right of the last tab's top right corner, at the height
    // of the captions. It needs at least one tab, and a strip wide enough to reach that far.
    QPoint BesideTheTabs() const {
        const auto& corners = m_frame.GetTab(m_frame.GetCount() - 1)->GetCorners();
        return {corners[3].x() + 20, TabCentre(0).y()};
    }
    // Read from the current layout at each call, because the sizer moves with every change of the
    // share. Both arguments of a Drag are worked out before its press.
    QPoint SizerCentre() const {
        const plat::PixelRect& sizer = m_frame.GetLayout().sizer;
        return {(sizer.left + sizer.right) / 2, (sizer.top + sizer.bottom) / 2};
    }
    // The event goes to the frame itself, whichever child widget covers the point, so the frame's
    // own hit test decides what was clicked.
    void Click(Qt::MouseButton button, QPoint point) {
        QTest::mouseClick(&m_frame, button, Qt::NoModifier, point);
    }
    // The modifiers apply to the release alone. That lets a test show that the choice between copy
    // and move is made when the button comes up, not when the drag starts.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(&m_frame, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&m_frame, to);
        QTest::mouseRelease(&m_frame, Qt::LeftButton, modifiers, to);
    }
    // Empties the list as it returns it, so a later check does not see these events again.
    Events TakeEvents() { return std::exchange(m_view->events, {}); }

    CTabFrame m_frame;
    RecordingView* m_view = nullptr; // owned by the frame
};

TEST_F(TabStrip, ClicksSelectTheTabUnderThePointer) {
    ASSERT_EQ(m_frame.GetCount(), 3);
    EXPECT_EQ(m_frame.GetCurSel(), 0);
    EXPECT_EQ(m_frame.HitTestArea(TabCentre(2).x(), TabCentre(2).y()), kHitTabStrip);

    Click(Qt::LeftButton, TabCentre(2));
    EXPECT_EQ(TakeEvents(), Events{"select 2"});
    EXPECT_EQ(m_frame.GetCurSel(), 2);
    // A selection reports the point in client pixels, unlike the right click tested further down.
    EXPECT_EQ(m_view->lastPoint, TabCentre(2));

    // Of these four clicks the first alone changes anything: the second hits the tab that is
    // already current, and the last two hit no tab. None of them may clear the selection.
    Click(Qt::LeftButton, TabCentre(1));
    Click(Qt::LeftButton, TabCentre(1));
    Click(Qt::LeftButton, BesideTheTabs());
    Click(Qt::LeftButton, {100, 100}); // in the view's area
    EXPECT_EQ(TakeEvents(), Events{"select 1"});
    EXPECT_EQ(m_frame.GetCurSel(), 1);
}

// An empty strip has the selection -1. A left click there is silent, but a right click still
// reaches the view with index -1, so a menu can be offered without a tab. AddTab returns the new
// index, or -1 for a null tab.
TEST_F(TabStrip, WithoutTabsClicksDoNothingAndTheFirstTabAddedIsSelected) {
    m_frame.RemoveAll();
    EXPECT_EQ(m_frame.GetCount(), 0);
    EXPECT_EQ(m_frame.GetCurSel(), -1);
    const plat::PixelRect& strip = m_frame.GetLayout().tabStrip;
    Click(Qt::LeftButton, {strip.left + 10, strip.top + 5});
    Click(Qt::RightButton, {strip.left + 10, strip.top + 5});
    EXPECT_EQ(TakeEvents(), (Events{"rclick -1"}));
    EXPECT_EQ(m_frame.AddTab(std::make_unique<CTabObject>()), 0);
    EXPECT_EQ(m_frame.GetCurSel(), 0);
    EXPECT_EQ(m_frame.AddTab(nullptr), -1);
}

TEST_F(TabStrip, DoubleClickOnTheCurrentTabReachesTheView) {
    QTest::mouseDClick(&m_frame, Qt::LeftButton, Qt::NoModifier, TabCentre(0));
    EXPECT_EQ(TakeEvents(), Events{"dblclk 0"});
}

TEST_F(TabStrip, RightClickSelectsFirstThenAsksForTheMenu) {
    // The point for the menu comes in screen pixels. The select event before it also writes
    // lastPoint, so this comparison holds only while the right click is reported last.
    const QPoint screen = m_frame.mapToGlobal(TabCentre(1));
    Click(Qt::RightButton, TabCentre(1));
    EXPECT_EQ(TakeEvents(), (Events{"select 1", "rclick 1"}));
    EXPECT_EQ(m_view->lastPoint, screen);

    // The tab is current by now, so no second select comes. Beside the tabs the index is -1 and
    // the selection stays.
    Click(Qt::RightButton, TabCentre(1));
    Click(Qt::RightButton, BesideTheTabs());
    EXPECT_EQ(TakeEvents(), (Events{"rclick 1", "rclick -1"}));
}

TEST_F(TabStrip, DraggingATabDropsItOnTheTabUnderThePointer) {
    // Tab 0 is current, so pressing on it gives no select event. The view merely records drops and
    // moves no tab, which keeps this start point valid for all the cases.
    const QPoint start = TabCentre(0);
    const struct {
        const char* name;
        QPoint end;
        Qt::KeyboardModifiers modifiers;
        Events expected;
    } cases[] = {
        {"4 pixels is a click", start + QPoint(kTabDragThreshold, 3), Qt::NoModifier, {}},
        {"onto tab 2", TabCentre(2), Qt::NoModifier, {"drop 2 move"}},
        {"Ctrl at release copies", TabCentre(2), Qt::ControlModifier, {"drop 2 copy"}},
        {"beside every tab", BesideTheTabs(), Qt::NoModifier, {"drop -1 move"}},
        {"into the view", {300, 100}, Qt::NoModifier, {"drop -1 move"}},
    };
    for (const auto& c : cases) {
        Drag(start, c.end, c.modifiers);
        EXPECT_EQ(TakeEvents(), c.expected) << c.name;
        EXPECT_EQ(m_frame.GetCurSel(), 0) << c.name;
        // The release has to end the drag whether or not a drop was reported, or the next press
        // would start from a stale mode.
        EXPECT_EQ(m_frame.GetDragMode(), TabDragMode::None) << c.name;
    }
}

TEST_F(TabStrip, TheSizerSetsTheStripShare) {
    const int startWidth = Width(m_frame.GetLayout().tabStrip);
    Drag(SizerCentre(), SizerCentre() + QPoint(40, 0));
    // The dragged width is stored as a share in ten-thousandths and turned back into pixels, so
    // rounding may shift it by a pixel.
    EXPECT_NEAR(Width(m_frame.GetLayout().tabStrip), startWidth + 40, 1);
    EXPECT_EQ(m_frame.GetHorizontalScrollBar()->geometry().left(), m_frame.GetLayout().sizer.right);
    EXPECT_TRUE(TakeEvents().empty());

    // Far beyond the left end the share stops at 0: the strip has no width and the sizer stands
    // directly against the tab scroll bar, where it can still be caught and dragged back.
    Drag(SizerCentre(), SizerCentre() - QPoint(1000, 0));
    EXPECT_EQ(m_frame.GetStripShare(), 0);
    EXPECT_EQ(Width(m_frame.GetLayout().tabStrip), 0);
    EXPECT_EQ(m_frame.GetLayout().sizer.left, m_frame.GetLayout().tabScroll.right);

    Drag(SizerCentre(), SizerCentre() + QPoint(5000, 0));
    EXPECT_EQ(m_frame.GetStripShare(), kFullStripShare);
}

TEST_F(TabStrip, SizerInATinyWindowKeepsItsShare) {
    m_frame.resize(20, 20);
    // Makes sure the window is really too small to divide; otherwise the drag below would change
    // the share rightly.
    ASSERT_EQ(Width(m_frame.GetLayout().tabStrip) + Width(m_frame.GetLayout().horizontalBar), 0);
    Drag(SizerCentre(), SizerCentre() + QPoint(7, 0));
    EXPECT_EQ(m_frame.GetStripShare(), kInitialStripShare);
}

TEST_F(TabStrip, TabScrollBarStaysWithinTheTabs) {
    QScrollBar* bar = m_frame.GetTabScrollBar();
    for (int step = 0; step < 5; ++step)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // With three tabs the last one has index 2, and five steps must not scroll past it, so one tab
    // stays in view.
    EXPECT_EQ(m_frame.GetFirstVisibleTab(), 2);

    // The last tab now starts at the strip's left edge.
    const plat::PixelRect& strip = m_frame.GetLayout().tabStrip;
    // Tab 0 is scrolled away here, so just its y is used; x comes from the strip. The click must
    // find tab 2, which shows that hit testing follows the scrolled positions.
    Click(Qt::LeftButton, {strip.left + 10, TabCentre(0).y()});
    EXPECT_EQ(TakeEvents(), Events{"select 2"});

    for (int step = 0; step < 5; ++step)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(m_frame.GetFirstVisibleTab(), 0);
}

// Each tab is placed after the one before as it is added; a layout of every tab puts them in the
// same places, and a tab whose caption or font has changed since it was measured takes its new
// width.
TEST_F(TabStrip, TabsKeepTheirPlacesAndFollowTheirCaptionsAndFonts) {
    // Copies the corners, so that the places from before a layout can be compared with those after
    // it.
    const auto outlines = [this] {
        std::vector<std::array<QPoint, 4>> all;
        for (int index = 0; index < m_frame.GetCount(); ++index)
            all.push_back(m_frame.GetTab(index)->GetCorners());
        return all;
    };
    const auto added = outlines();
    for (int index = 1; index < m_frame.GetCount(); ++index)
        EXPECT_EQ(added[index][0], m_frame.GetTab(index - 1)->GetNextPosition()) << index;
    // Nothing has changed since the tabs were added, so the full layout must reproduce the same
    // corners.
    m_frame.LayoutTabs();
    EXPECT_EQ(outlines(), added);

    auto* tab = dynamic_cast<CLayerTabObject*>(m_frame.GetTab(0));
    ASSERT_NE(tab, nullptr);
    const int height = m_frame.GetLayout().tabStrip.bottom - m_frame.GetLayout().tabStrip.top;
    // Measures at each call with a font made afresh, since both the caption and the font depend on
    // the layer, which the test changes in between.
    const auto measuredAnew = [&] {
        return QFontMetrics(tab->CreateTabFont(height)).horizontalAdvance(tab->GetText());
    };
    const auto widthShown = [&] { return tab->GetCorners()[2].x() - tab->GetCorners()[1].x(); };
    tab->GetLayer()->SetName(plat::Utf8ToCp932("Layer1 with a much longer name"));
    m_frame.LayoutTabs();
    EXPECT_EQ(widthShown(), measuredAnew());
    EXPECT_GT(widthShown(), added[0][2].x() - added[0][1].x());
    // The longer first tab has to push its neighbour along, not just grow over it.
    EXPECT_EQ(m_frame.GetTab(1)->GetCorners()[0], tab->GetNextPosition());
    // Not printed: a normal weight instead of bold.
    tab->GetLayer()->SetFlag(LAYER_SHOW | LAYER_SELECT);
    // Taken before LayoutTabs, so it is still the width measured in bold; changing the flag does
    // not move the tab by itself. The last check relies on a font whose bold and normal widths
    // differ.
    const int boldWidth = widthShown();
    m_frame.LayoutTabs();
    EXPECT_EQ(widthShown(), measuredAnew());
    EXPECT_NE(widthShown(), boldWidth);
}

TEST_F(TabStrip, CurrentTabIsOpenAtTheTop) {
    m_frame.SetCurSel(1);
    // Corners are used directly as image coordinates, which holds when one client pixel is one
    // image pixel.
    const QImage image = m_frame.grab().toImage();
    const auto topMiddle = [&](int index) {
        const auto& corners = m_frame.GetTab(index)->GetCorners();
        return image.pixel((corners[0].x() + corners[3].x()) / 2, corners[0].y());
    };
    const auto bottomMiddle = [&](int index) {
        const auto& corners = m_frame.GetTab(index)->GetCorners();
        return image.pixel((corners[1].x() + corners[2].x()) / 2, corners[1].y());
    };
    // The current tab has no line along its top edge, so its white runs on into the view above;
    // the other tabs are closed there by a black line.
    EXPECT_EQ(topMiddle(1), 0xFFFFFFFFu);
    EXPECT_EQ(topMiddle(0), 0xFF000000u);
    EXPECT_EQ(topMiddle(2), 0xFF000000u);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(bottomMiddle(index), 0xFF000000u) << index;
    const plat::PixelRect& strip = m_frame.GetLayout().tabStrip;
    EXPECT_EQ(image.pixel(strip.right - 2, strip.top + 3), kStripGray);
}

TEST(LayerTab, CaptionAndFontFollowTheLayerFlags) {
    // Each case after the first leaves out one flag: without LAYER_SHOW the caption is gray,
    // without LAYER_PRINT it is not bold, and without LAYER_SELECT it is underlined.
    const struct {
        int flag;
        plat::COLORREF color;
        bool bold;
        bool underline;
    } cases[] = {
        {kDefaultLayerFlag, 0x000000, true, false},
        {LAYER_PRINT | LAYER_SELECT, 0x808080, true, false},
        {LAYER_SHOW | LAYER_SELECT, 0x000000, false, false},
        {LAYER_SHOW | LAYER_PRINT, 0x000000, true, true},
    };
    for (const auto& c : cases) {
        CObjectPtr<CCadLayer> layer(new CCadLayer(plat::Utf8ToCp932("壁面")));
        layer->SetFlag(c.flag);
        const CLayerTabObject tab(layer);
        // One reference is the local pointer's and the other the tab's, so a tab keeps its layer
        // alive.
        EXPECT_EQ(layer->GetRefCount(), 2);
        EXPECT_EQ(tab.GetText(), QString::fromUtf8("壁面"));
        EXPECT_EQ(tab.GetTextColor(), c.color) << c.flag;
        const QFont font = tab.CreateTabFont(16);
        EXPECT_EQ(font.pixelSize(), 14);
        EXPECT_EQ(font.weight() == QFont::Bold, c.bold) << c.flag;
        EXPECT_EQ(font.underline(), c.underline) << c.flag;
    }
}

// The next tab starts kTabSlant before this one's top right corner, so the slanted sides of
// neighbours cross. With the left at 10, the next starts at 10 + width + kTabSlant and the corner
// lies one more kTabSlant to the right.
TEST(TabObject, OutlineOverlapsTheNextTabBySlant) {
    CTabObject tab;
    const QPoint next = tab.SetPosition(10, 50, 16);
    const int width = tab.MeasureTab(16);
    ASSERT_GT(width, 0);
    EXPECT_EQ(next, QPoint(10 + width + kTabSlant, 50));
    EXPECT_EQ(tab.GetCorners()[3], QPoint(next.x() + kTabSlant, 50));
    EXPECT_EQ(tab.GetTabHeight(), 15);
    EXPECT_TRUE(tab.HitTest(12 + width / 2, 58));
    // x is that of the top left corner, but y = 64 is close to the bottom edge, where the side has
    // already slanted inwards.
    EXPECT_FALSE(tab.HitTest(10, 64)); // outside the slanted left side
}

TEST(TabScrollView, TakesItsBarsFromTheFrame) {
    // Outside a frame a view has no scroll bars, and asking for them or for the position must
    // still work.
    RecordingView loose;
    EXPECT_EQ(loose.GetScrollBarCtrl(Qt::Horizontal), nullptr);
    EXPECT_EQ(loose.GetScrollPosition(), QPoint(0, 0));

    CTabFrame frame;
    auto* view = new RecordingView;
    frame.resize(400, 300);
    frame.SetView(view);
    frame.show();
    EXPECT_EQ(view->GetScrollBarCtrl(Qt::Horizontal), frame.GetHorizontalScrollBar());
    EXPECT_EQ(view->GetScrollBarCtrl(Qt::Vertical), frame.GetVerticalScrollBar());
    EXPECT_EQ(view->GetTotalSize(), QSize(100, 100));

    view->SetScrollSizes({1000, 2000}, {160, 160}, {16, 16});
    view->ScrollToPosition({5000, 50});
    // The x of 5000 stops where the right edge of the 1000-pixel content meets the view's right
    // edge; the y of 50 is within range and is kept.
    EXPECT_EQ(view->GetScrollPosition(), QPoint(1000 - view->width(), 50));
}

TEST(TabMultiViewFrame, ShowsTheSelectedViewOnly) {
    CTabMultiViewFrame frame;
    frame.resize(300, 200);
    auto* pages = new QWidget;
    // The window title becomes the caption of the tab, so it is set before the view is added.
    pages->setWindowTitle("Pages");
    auto* parts = new QWidget;
    parts->setWindowTitle("Parts");
    EXPECT_EQ(frame.AddView(pages), 0);
    EXPECT_EQ(frame.AddView(parts), 1);
    frame.show();
    EXPECT_EQ(frame.GetTabControl()->tabText(1), "Parts");
    EXPECT_EQ(frame.GetView(1), parts);
    EXPECT_EQ(frame.GetView(2), nullptr);
    // A widget counts as visible only when its window is shown, so these checks come after show().
    EXPECT_TRUE(pages->isVisible());
    EXPECT_FALSE(parts->isVisible());
    frame.GetTabControl()->setCurrentIndex(1);
    EXPECT_FALSE(pages->isVisible());
    EXPECT_TRUE(parts->isVisible());
}

} // namespace
