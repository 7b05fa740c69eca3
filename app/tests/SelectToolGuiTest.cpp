// The selection tool in the running program: a line drawn with the line tool is picked by a
// click in the drawing view, dragged to a new place, and one undo puts it back.

#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "shapes/LineShape.h"
#include "tools/CadToolManager.h"
#include "tools/LineTool.h"
#include "tools/SelectTool.h"

#include <QTest>

#include <vector>

namespace {

using SelectToolGui = RunningAppTest;

} // namespace

TEST_F(SelectToolGui, AClickPicksALineADragMovesItAndOneUndoPutsItBack) {
    CMainFrame* frame = m_app->GetMainFrame();
    CBrivelView* view = frame->GetView();
    CCadTool::SetSnapMode(kSnapGrid);
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    const CFloatPoint first{50, 100};
    const CFloatPoint second{120, 100};
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(first));
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(second));
    ExpectOneLine(first, second);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    // On the line, away from its handles.
    const QPoint press = ClientPoint({70, 100});
    QTest::mouseClick(view, Qt::LeftButton, {}, press);
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(tool->GetPickShape(0), LayerShapes().at(0));

    const QPoint target = ClientPoint({90, 80});
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    QTest::mouseMove(view, (press + target) / 2);
    QTest::mouseMove(view, target);
    QTest::mouseRelease(view, Qt::LeftButton, {}, target);
    // The press on the line is not snapped to the grid: within a pixel of the grid move.
    ExpectOneLine({70, 80}, {140, 80}, 0.5);
    ASSERT_EQ(tool->GetPickCount(), 1);
    EXPECT_EQ(tool->GetPickShape(0), LayerShapes().at(0));

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    ExpectOneLine(first, second);
}
