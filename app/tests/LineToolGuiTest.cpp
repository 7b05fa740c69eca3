// The line tool in the running program: chosen by its command, it draws a line by two clicks
// in the drawing view with the current attributes, as one undo step, and the line is kept
// in the saved file.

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
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "shapes/LineShape.h"
#include "tools/CadToolManager.h"
#include "tools/LineTool.h"
#include "tools/ToolOption.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRed = 0x0000ff;
constexpr double kWidth = 0.5;

class LineToolGui : public RunningAppTest {
protected:
    // The one line of the layer runs from first to second in red of kWidth.
    void ExpectTheLine(const CFloatPoint& first, const CFloatPoint& second) const {
        ExpectOneLine(first, second);
        if (HasFatalFailure())
            return;
        auto* line = dynamic_cast<CLineShape*>(LayerShapes().at(0));
        int color = 0;
        double width = 0;
        ASSERT_EQ(line->GetLineColor(color), 1);
        ASSERT_EQ(line->GetLineWidth(width), 1);
        EXPECT_EQ(color, kRed);
        EXPECT_DOUBLE_EQ(width, kWidth);
    }
};

} // namespace

TEST_F(LineToolGui, TwoClicksDrawALineThatUndoRemovesAndTheFileKeeps) {
    CMainFrame* frame = m_app->GetMainFrame();
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    CCadTool* tool = GetCurrentTool();
    ASSERT_EQ(tool->GetCommandId(), ID_TOOL_LINE);
    ASSERT_NE(tool->GetOptionBar(), nullptr);
    EXPECT_TRUE(tool->GetOptionBar()->isVisible());

    // The attribute bars set the current colour and width through the current tool.
    const PropValue red = PropValue::FromInt(kRed);
    const PropValue width = PropValue::FromDouble(kWidth);
    ASSERT_EQ(tool->SetProperty(&Document(), PROP_LINE_COLOR, &red), 1);
    ASSERT_EQ(tool->SetProperty(&Document(), PROP_LINE_WIDTH, &width), 1);

    // Only the grid snaps, every 10 mm from the paper's corner.
    CCadTool::SetSnapMode(kSnapGrid);
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});

    const CFloatPoint first{50, 100};
    const CFloatPoint second{120, 60};
    CBrivelView* view = frame->GetView();
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(first) + QPoint(2, -2));
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint(second) + QPoint(-2, 2));
    ExpectTheLine(first, second);
    EXPECT_TRUE(tool->IsPendingEmpty());
    EXPECT_TRUE(Document().IsModified());

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_TRUE(LayerShapes().empty());
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_REDO));
    ExpectTheLine(first, second);

    const std::string path = Root() + "/line.bvx";
    ASSERT_TRUE(Document().OnSaveDocument(path));
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    ASSERT_TRUE(LayerShapes().empty());
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    ExpectTheLine(first, second);
}

// An action that fails between opening and closing its undo pack leaves its changes as an
// undo step of their own once control is back in the event loop; the next action is a step
// of its own. An action that runs a dialog (a nested event loop) keeps its pack, and packs
// opened inside it join it.
TEST_F(LineToolGui, AnActionThatFailsWithItsPackOpenIsAnUndoStepOfItsOwn) {
    try {
        Document().BeginUndoPack();
        AddLineShape({10, 10}, {20, 10});
        throw std::runtime_error("the tool failed");
    } catch (const std::runtime_error&) {
    }
    QTest::qWait(50);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    CBrivelView* view = View();
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint({50, 100}));
    QTest::mouseClick(view, Qt::LeftButton, {}, ClientPoint({120, 60}));
    ASSERT_EQ(LayerShapes().size(), 2u);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_EQ(LayerShapes().size(), 1u);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_TRUE(LayerShapes().empty());
    EXPECT_FALSE(Document().CanUndo());

    Document().BeginUndoPack();
    AddLineShape({10, 10}, {20, 10});
    QEventLoop dialog;
    QTimer::singleShot(300, &dialog, &QEventLoop::quit);
    dialog.exec();
    Document().BeginUndoPack();
    AddLineShape({10, 20}, {20, 20});
    Document().EndUndoPack();
    Document().EndUndoPack();
    ASSERT_EQ(LayerShapes().size(), 2u);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_TRUE(LayerShapes().empty());
    EXPECT_FALSE(Document().CanUndo());
}
