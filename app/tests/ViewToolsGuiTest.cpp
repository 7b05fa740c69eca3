// The zoom, measuring and hatching tools in the running program, each chosen from its enabled
// menu entry or bar button and driven with mouse events in the drawing view.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/OverviewFrame.h"
#include "core/SnapPoint.h"
#include "shapes/GroupShape.h"
#include "shapes/PolygonShape.h"
#include "tools/HatchingTool.h"
#include "tools/LineTool.h"
#include "tools/MeasureTool.h"
#include "tools/OriginTool.h"
#include "tools/ToolOptionBar.h"
#include "tools/ZoomTool.h"

#include <QMenuBar>
#include <QToolBar>

#include <cmath>

namespace {

class ViewToolsGui : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        m_app->GetCommandRouter().UpdateActions();
    }

    // The entry of the command in the menus under the actions, searched through sub-menus.
    static QAction* FindEntry(const QList<QAction*>& actions, int commandId) {
        for (QAction* action : actions) {
            if (action->menu()) {
                if (QAction* found = FindEntry(action->menu()->actions(), commandId))
                    return found;
            } else if (action->data().toInt() == commandId) {
                return action;
            }
        }
        return nullptr;
    }
    // The enabled entry of the command in the menu bar's menus, triggered.
    void ChooseFromMenu(int commandId) {
        QAction* found = FindEntry(m_app->GetMainFrame()->menuBar()->actions(), commandId);
        ASSERT_NE(found, nullptr) << commandId;
        ASSERT_TRUE(found->isEnabled()) << commandId;
        found->trigger();
        ASSERT_EQ(GetCurrentTool()->GetCommandId(), commandId);
    }

    void Drag(const CFloatPoint& from, const CFloatPoint& to) {
        QTest::mousePress(View(), Qt::LeftButton, {}, ClientPoint(from));
        QTest::mouseMove(View(), ClientPoint(to));
        QTest::mouseRelease(View(), Qt::LeftButton, {}, ClientPoint(to));
    }
};

} // namespace

TEST_F(ViewToolsGui, ZoomButtonBandHalvesTheZoomAndARightClickHalvesItAgain) {
    auto* overview = m_app->GetMainFrame()->findChild<CGlobalViewFrame*>();
    ASSERT_NE(overview, nullptr);
    auto* bar = overview->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* zoomButton = bar->actions().value(2);
    ASSERT_NE(zoomButton, nullptr);
    ASSERT_TRUE(zoomButton->isEnabled());
    zoomButton->trigger();
    ASSERT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_ZOOM);

    const CFloatRect visible = View()->GetVisiblePaperRect();
    const CFloatPoint centre = visible.CenterPoint();
    const double width = visible.right - visible.left;
    const double height = visible.top - visible.bottom;
    const double before = Document().GetZoom();
    Drag(centre + CFloatPoint{-width / 4, 0}, centre + CFloatPoint{width / 4, 0}); // no height
    EXPECT_DOUBLE_EQ(Document().GetZoom(), before);

    Drag({centre.x - width, centre.y}, {centre.x + width, centre.y + height / 4});
    // The band ends on whole pixels.
    EXPECT_NEAR(Document().GetZoom(), before * 0.5, before * 0.01);

    const double halved = Document().GetZoom();
    QTest::mouseClick(View(), Qt::RightButton, {},
                      ClientPoint(View()->GetVisiblePaperRect().CenterPoint()));
    EXPECT_NEAR(Document().GetZoom(), halved * 0.5, halved * 1e-9);
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_ZOOM);
    EXPECT_TRUE(LayerShapes().empty());
}

TEST_F(ViewToolsGui, MeasureShowsTheLengthInTheBarAndLeavesTheDrawing) {
    ChooseFromMenu(ID_TOOL_MEASURE);
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    const double factor = Document().GetPaperScaleFactor();
    const CFloatPoint from{50, 100};
    const CFloatPoint to{110, 180};
    Drag(from, to);
    // The clicks land on whole pixels; the length is read back within a pixel's error.
    const double shown = std::stod(bar->GetControlText(IDC_MEASURE_RESULT));
    EXPECT_NEAR(shown, 100 / factor, 1.0 / factor);
    EXPECT_TRUE(LayerShapes().empty());
    EXPECT_FALSE(Document().CanUndo());
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(ViewToolsGui, HatchingARectangleAddsOneGroupThatUndoRemoves) {
    ChooseFromMenu(ID_TOOL_HATCHING);
    auto* rectangle = new CPolygonShape;
    rectangle->SetLoop(1);
    for (const CFloatPoint& corner :
         {CFloatPoint{50, 50}, CFloatPoint{150, 50}, CFloatPoint{150, 120}, CFloatPoint{50, 120}})
        rectangle->AddVertex(corner);
    const CShapeLocation location(Document().GetCurrentPage().Get(),
                                  Document().GetCurrentSheet().Get(),
                                  Document().GetCurrentLayer().Get(), nullptr);
    ASSERT_FALSE(location.InsertShape(&Document(), rectangle).IsEmpty());
    View()->InvalidateAll();
    View()->UpdateWindow();

    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({100, 50}));
    ASSERT_EQ(GetCurrentTool()->GetPickCount(), 1);
    QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint({100, 85}));
    const std::vector<CCadShape*> shapes = LayerShapes();
    ASSERT_EQ(shapes.size(), 2u);
    auto* group = dynamic_cast<CGroupShape*>(shapes[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->GetChildArray()->GetCount(), 0);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_EQ(LayerShapes().size(), 1u);
}

TEST_F(ViewToolsGui, OriginToolMovesTheGridOriginAndGivesBackThePreviousTool) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_ORIGIN));
    ASSERT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_ORIGIN);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({80, 60}));
    const CFloatPoint origin = Document().GetGridOrigin();
    // The click lands on a whole pixel.
    EXPECT_NEAR(origin.x, 80, 0.5);
    EXPECT_NEAR(origin.y, 60, 0.5);
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), ID_TOOL_LINE);
    EXPECT_FALSE(Document().CanUndo());
    EXPECT_TRUE(LayerShapes().empty());
}
