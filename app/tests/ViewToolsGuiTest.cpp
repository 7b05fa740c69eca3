// The zoom, measuring and hatching tools in the running program, each chosen from its enabled
// menu entry or bar button and driven with mouse events in the drawing view; the copy-along-a-
// line and corner tools' edits undone in the running program's document.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/OverviewFrame.h"
#include "core/SnapPoint.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "shapes/PolygonShape.h"
#include "tools/ButtonRows.h"
#include "tools/CopyLineTool.h"
#include "tools/CornerTool.h"
#include "tools/HatchingTool.h"
#include "tools/LineTool.h"
#include "tools/MeasureTool.h"
#include "tools/OriginTool.h"
#include "tools/RadiusTool.h"
#include "tools/ToolOptionBar.h"
#include "tools/ZoomTool.h"

#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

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

    // The enabled entry of the command in the menu bar's menus, triggered.
    void ChooseFromMenu(int commandId) {
        QAction* found = MenuEntry(commandId);
        ASSERT_NE(found, nullptr) << commandId;
        ASSERT_TRUE(found->isEnabled()) << commandId;
        found->trigger();
        ASSERT_EQ(GetCurrentTool()->GetCommandId(), commandId);
    }

    // A closed rectangle polygon on the current layer, drawn in the view.
    CCadShape* AddRectangle(const CFloatPoint& low, const CFloatPoint& high) {
        auto* rectangle = new CPolygonShape;
        rectangle->SetLoop(1);
        for (const CFloatPoint& corner :
             {low, CFloatPoint{high.x, low.y}, high, CFloatPoint{low.x, high.y}})
            rectangle->AddVertex(corner);
        const CShapeLocation inserted = Here(nullptr).InsertShape(&Document(), rectangle);
        View()->InvalidateAll();
        View()->UpdateWindow();
        return inserted.m_shape.Get();
    }
    // The place of the shape on the current layer of the current sheet.
    CShapeLocation Here(CCadShape* shape) const {
        return {Document().GetCurrentPage().Get(), Document().GetCurrentSheet().Get(),
                Document().GetCurrentLayer().Get(), shape};
    }
    // The ends of every line on the current layer, in the layer's order.
    std::vector<std::pair<CFloatPoint, CFloatPoint>> LineEnds() const {
        std::vector<std::pair<CFloatPoint, CFloatPoint>> ends;
        for (CCadShape* shape : LayerShapes()) {
            CFloatPoint start;
            CFloatPoint end;
            shape->GetHandlePoint(&Document(), 0, start);
            shape->GetHandlePoint(&Document(), 1, end);
            ends.emplace_back(start, end);
        }
        return ends;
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
    QAction* zoomButton = overview->GetToolBar()->actions().value(2);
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

// A drag from the first press only places the start where the button went up; the release
// of the second click ends the measurement.
TEST_F(ViewToolsGui, MeasureShowsTheLengthInTheBarAndLeavesTheDrawing) {
    ChooseFromMenu(ID_TOOL_MEASURE);
    CCadTool* tool = GetCurrentTool();
    CToolOptionDialogBar* bar = tool->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    const double factor = Document().GetPaperScaleFactor();
    const CFloatPoint from{50, 100};
    const CFloatPoint to{110, 180};
    Drag({30, 120}, from);
    EXPECT_EQ(tool->GetPendingCount(), 1);
    EXPECT_EQ(tool->GetStepCount(), 1);
    QTest::mouseMove(View(), ClientPoint(to));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(to));
    EXPECT_TRUE(tool->IsPendingEmpty());
    EXPECT_EQ(tool->GetStepCount(), 0);
    // The clicks land on whole pixels; the length is read back within a pixel's error.
    const double shown = std::stod(bar->GetControlText(IDC_MEASURE_RESULT));
    EXPECT_NEAR(shown, 100 / factor, 1.0 / factor);
    EXPECT_TRUE(LayerShapes().empty());
    EXPECT_FALSE(Document().CanUndo());
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(ViewToolsGui, HatchingARectangleAddsOneGroupThatUndoRemoves) {
    ChooseFromMenu(ID_TOOL_HATCHING);
    ASSERT_NE(AddRectangle({50, 50}, {150, 120}), nullptr);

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

TEST_F(ViewToolsGui, ReselectButtonPicksTheLastHatchedOutlineAgain) {
    ChooseFromMenu(ID_TOOL_HATCHING);
    CCadShape* rectangle = AddRectangle({50, 50}, {150, 120});
    ASSERT_NE(rectangle, nullptr);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({100, 50}));
    QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint({100, 85}));
    ASSERT_EQ(LayerShapes().size(), 2u);
    ASSERT_EQ(GetCurrentTool()->GetPickCount(), 0);

    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    auto* reselect = qobject_cast<QPushButton*>(bar->FindControl(IDC_HATCH_RESELECT));
    ASSERT_NE(reselect, nullptr);
    EXPECT_EQ(reselect->text(), QString::fromUtf8("再選択"));
    QTest::mouseClick(reselect, Qt::LeftButton);
    ASSERT_EQ(GetCurrentTool()->GetPickCount(), 1);
    EXPECT_EQ(GetCurrentTool()->GetPickShape(0), rectangle);
}

// Copying along a line with COPY off moves the original: the copies and the removal are one
// undo step, and undoing it gives back the original where it was.
TEST_F(ViewToolsGui, UndoOfCopyAlongALineGivesBackTheMovedOriginal) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_COPY_LINE));
    CCadTool* tool = GetCurrentTool();
    ASSERT_EQ(tool->GetCommandId(), ID_TOOL_COPY_LINE);
    OptionValue pieces;
    pieces.valid = 1;
    pieces.SetValue(3);
    ASSERT_EQ(tool->SetValue(IDC_COPY_PIECE, &pieces, 1), 1);
    tool->SetInt(IDC_COPY_COPY, 0);
    const CFloatPoint from{50, 50};
    const CFloatPoint to{60, 50};
    CCadShape* original = AddLineShape(from, to);
    CViewProxy& proxy = *View()->GetProxy();

    tool->AddSelection(&Document(), Here(original), from);
    tool->RButtonDownAt(proxy, 0, from);
    tool->ButtonDownAt(proxy, 0, from);
    tool->ButtonUpAt(proxy, 0, from);
    tool->ButtonDownAt(proxy, 0, {50, 90});
    tool->DragAt(proxy, 0, {50, 90});
    tool->ButtonUpAt(proxy, 0, {50, 90});
    const auto moved = LineEnds();
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NEAR(moved[2].first.y, 90, 1e-9);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    ExpectOneLine(from, to);
    EXPECT_EQ(LayerShapes()[0], original);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_REDO));
    EXPECT_EQ(LineEnds().size(), 3u);
}

// A corner replaces both lines in one undo step; undoing it gives back both lines unchanged.
TEST_F(ViewToolsGui, UndoOfACornerGivesBackBothLines) {
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_CORNER));
    CCadTool* tool = GetCurrentTool();
    ASSERT_EQ(tool->GetCommandId(), ID_TOOL_CORNER);
    CCadShape* horizontal = AddLineShape({50, 50}, {65, 50});
    CCadShape* vertical = AddLineShape({60, 52}, {60, 55});
    const auto before = LineEnds();
    CViewProxy& proxy = *View()->GetProxy();

    tool->AddSelection(&Document(), Here(horizontal), {52, 50});
    tool->OnSelect(proxy, PICK_SHAPE);
    tool->AddSelection(&Document(), Here(vertical), {60, 53});
    tool->OnSelect(proxy, PICK_SHAPE);
    const auto cornered = LineEnds();
    ASSERT_EQ(cornered.size(), 2u);
    EXPECT_NEAR(cornered[0].second.x, 60, 1e-9);
    EXPECT_NEAR(cornered[1].first.y, 50, 1e-9);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    const std::vector<CCadShape*> shapes = LayerShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], horizontal);
    EXPECT_EQ(shapes[1], vertical);
    const auto after = LineEnds();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_EQ(after[i].second, before[i].second);
    }
    EXPECT_FALSE(Document().CanUndo());
}

// Esc after the radius tool picked a circle gives up the dimension and asks for a circle
// again: the status bar shows the picking prompt once more.
TEST_F(ViewToolsGui, EscInTheRadiusToolBringsBackThePickingPrompt) {
    const CFloatPoint centre{100, 100};
    constexpr double kRadius = 30;
    CObjectPtr<CCircleShape> circle(new CCircleShape);
    circle->SetCenterPoint(centre);
    circle->SetRadius(kRadius);
    Here(nullptr).InsertShape(&Document(), circle.Get());
    View()->InvalidateAll();
    View()->UpdateWindow();
    const auto prompt = [this] { return m_app->GetMainFrame()->statusBar()->currentMessage(); };

    ChooseFromMenu(ID_TOOL_RADIUS);
    const QString picking = prompt();
    EXPECT_FALSE(picking.isEmpty());
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({centre.x + kRadius, centre.y}));
    ASSERT_EQ(GetCurrentTool()->GetSelectMode(), 0);
    EXPECT_NE(prompt(), picking);

    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_EQ(GetCurrentTool()->GetSelectMode(), 1);
    EXPECT_EQ(prompt(), picking);
}
