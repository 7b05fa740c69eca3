/*
 * Follows one tool from the menu bar to a finished shape in the running program. A recording tool
 * is registered before the program starts, found in its group's submenu, chosen there with a real
 * click and then fed two clicks in the view. The points it records show that grid snapping is
 * applied before a step reaches the tool, and its step count shows that the finished shape ends
 * the sequence.
 */
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/MainFrame.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QMenuBar>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A built-in tool of the line group.
constexpr int kSplineToolId = 37256;

// A tool of the line group that writes down the points of its construction steps; its
// shape is finished at every second release.
class StepRecordingTool : public CCadTool {
public:
    // Must be an id no other registered tool has, as both the manager's lookup and the search for
    // the menu item go by it.
    static constexpr int kCommandId = 50950;
    StepRecordingTool() : CCadTool(kCommandId) {}

    std::vector<CFloatPoint> presses;
    std::vector<CFloatPoint> releases;

    const char* GetToolName() const override { return "StepRecordingTool"; }
    QString GetDisplayName() const override { return QStringLiteral("記録"); }
    int GetToolGroup() const override { return 0; }
    int Step(CViewProxy&, const CFloatPoint& point, unsigned, int phase) override {
        if (phase == STEP_PRESS)
            presses.push_back(point);
        if (phase != STEP_RELEASE)
            return 0;
        releases.push_back(point);
        return releases.size() % 2 == 0 ? 1 : 0;
    }
};

// The test tool is registered once, before the first main window builds its menus.
StepRecordingTool& RecordingTool() {
    CCadToolManager& manager = GetToolManager();
    if (!manager.FindTool(StepRecordingTool::kCommandId))
        manager.AddTool(std::make_unique<StepRecordingTool>());
    return dynamic_cast<StepRecordingTool&>(*manager.FindTool(StepRecordingTool::kCommandId));
}

// Searches one level only and compares the whole title, mnemonic included, so nested menus take
// one call per level. Returns null when nothing matches.
QMenu* SubMenu(const QList<QAction*>& actions, const QString& title) {
    for (QAction* action : actions)
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

// An item without a number in its data reads as 0, so 0 is no usable command to search for.
QAction* ItemOf(const QMenu& menu, int commandId) {
    for (QAction* action : menu.actions())
        if (action->data().toInt() == commandId)
            return action;
    return nullptr;
}

class ToolMenu : public RunningAppTest {
protected:
    void SetUp() override {
        m_tool = &RecordingTool();
        RunningAppTest::SetUp();
    }

    StepRecordingTool* m_tool = nullptr;
};

} // namespace

TEST_F(ToolMenu, ChosenFromItsGroupMenuTheToolStepsThroughTwoSnappedClicks) {
    CMainFrame* frame = m_app->GetMainFrame();
    QMenu* toolMenu = SubMenu(frame->menuBar()->actions(), QStringLiteral("ツール(&T)"));
    ASSERT_NE(toolMenu, nullptr);
    QMenu* lineMenu = SubMenu(toolMenu->actions(), QStringLiteral("線..."));
    ASSERT_NE(lineMenu, nullptr);
    QAction* item = ItemOf(*lineMenu, StepRecordingTool::kCommandId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("記録"));

    // popup returns at once, where exec would block the test. The menu must be on screen before
    // its item can be clicked at its place.
    lineMenu->popup(frame->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lineMenu));
    EXPECT_TRUE(ItemOf(*lineMenu, kSplineToolId)->isEnabled());
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(lineMenu, Qt::LeftButton, {}, lineMenu->actionGeometry(item).center());
    ASSERT_EQ(GetCurrentTool(), m_tool);
    EXPECT_TRUE(item->isChecked());

    // Only the grid snaps, every 10 mm from the paper's corner.
    CCadTool::SetSnapMode(kSnapGrid);
    // With the finer grid off, the 10 mm pitch set below decides the snapped points.
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    CBrivelDoc* document = m_app->GetDocument();
    document->GetGrid().SetPitch(10, 10);
    document->GetGrid().SetOrigin({0, 0});

    const CFloatPoint first{50, 100};
    const CFloatPoint second{120, 60};
    CBrivelView* view = frame->GetView();
    // Both clicks land two pixels off a grid point in x and in y, so only snapping can yield
    // exactly (50, 100) and (120, 60).
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(first) + QPoint(2, -2));
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(second) + QPoint(-2, 2));

    ASSERT_EQ(m_tool->releases.size(), 2u);
    EXPECT_EQ(m_tool->presses, m_tool->releases);
    EXPECT_DOUBLE_EQ(m_tool->releases[0].x, first.x);
    EXPECT_DOUBLE_EQ(m_tool->releases[0].y, first.y);
    EXPECT_DOUBLE_EQ(m_tool->releases[1].x, second.x);
    EXPECT_DOUBLE_EQ(m_tool->releases[1].y, second.y);
    // The second release made Step return 1, which finishes the shape and sets the count back to
    // 0.
    EXPECT_EQ(m_tool->GetStepCount(), 0);
}
