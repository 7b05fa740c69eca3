// jw_cad drawings opened in the running program: the line tool draws on the page of an empty
// one, and an old one whose layer group holds no scale opens.

#include "QuenbyTestSupport.h"
#include "app/tests/RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "core/SnapPoint.h"
#include "tools/LineTool.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class JwcEmptyDrawingGui : public RunningAppWithPlugins {
protected:
    JwcEmptyDrawingGui() : RunningAppWithPlugins({"Quenby.so"}) {}

    ModalDriver m_driver;
};

} // namespace

TEST_F(JwcEmptyDrawingGui, TheLineToolDrawsOnThePageOfAnEmptyFileReadInGroupMode) {
    m_driver.Script({ModalDriver::SetLayerGroup(true)});
    const std::filesystem::path file = std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" /
                                       "jwc" / "seeds" / "empty-drawing.jwc";
    ASSERT_TRUE(m_app->OpenDocumentFile(file.string()));
    ASSERT_EQ(Document().GetCurrentPage()->GetName(), "empty-drawing");
    ASSERT_TRUE(Document().GetCurrentSheet());
    ASSERT_TRUE(Document().GetCurrentLayer());

    // Only the grid snaps, every 10 mm from the paper's corner.
    CCadTool::SetSnapMode(kSnapGrid);
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}) + QPoint(2, -2));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({120, 60}) + QPoint(-2, 2));
    ExpectOneLine({50, 100}, {120, 60});
}

// An old drawing whose layer group in use holds the scale 0 opens in group mode with all its
// shapes, that group's sheet at 1:1, and one message naming the group.
TEST_F(JwcEmptyDrawingGui, AGroupOfScaleZeroOpensAtOneToOneAndIsNamed) {
    m_driver.Script({ModalDriver::SetLayerGroup(true)});
    const std::filesystem::path file = std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" /
                                       "jwc" / "seeds" / "drawing-group-scale-zero.jwc";
    ASSERT_TRUE(m_app->OpenDocumentFile(file.string()));
    const CCadPage& page = *Document().GetCurrentPage();
    EXPECT_EQ(AllShapes(page).size(), 8u);
    EXPECT_EQ(SheetNames(page), (std::vector<std::string>{"1", "3", "13"}));
    EXPECT_EQ(page.GetFirstSheet()->GetNext()->GetPaperScale().m_factor, 1);
    ASSERT_EQ(m_driver.Messages().size(), 1u);
    EXPECT_TRUE(m_driver.Messages().front().contains(
        QString::fromUtf8("画層グループ 2 (シート 3): 縮尺 0")));
}
