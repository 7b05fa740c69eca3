// Saving a page of several sheets in an exchange format, in the running program: the
// exporter makes each sheet current in turn while it writes it, and the sheet the user
// works on is current again afterwards, as the page pane shows it.

#include "RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "app/PageSheetPane.h"
#include "core/CadPage.h"
#include "core/PaperInfo.h"
#include "tools/CadTool.h"
#include "tools/LineTool.h"

#include <QTreeWidget>

#include <filesystem>
#include <string>

namespace {

class ExportSheetsGui : public RunningAppWithPlugins {
protected:
    ExportSheetsGui() : RunningAppWithPlugins({"Pallomar.so"}) {}

    static int ShapeCount(const CCadSheet& sheet, const CCadLayer& layer) {
        const CObjectPtr<CShapeList> list = sheet.GetShapeList(&layer);
        int count = 0;
        for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext())
            ++count;
        return count;
    }
};

} // namespace

// A page of two sheets, the second at 1:50: the user picks the first in the page pane and
// saves as DXF. The first sheet is still current and marked, and the next line drawn lands on
// it at its own scale.
TEST_F(ExportSheetsGui, ASheetChosenBeforeAnExportIsCurrentAfterIt) {
    CBrivelDoc& document = Document();
    const CObjectPtr<CCadSheet> first = document.GetCurrentSheet();
    CObjectPtr<CCadSheet> second;
    ASSERT_TRUE(document.AddSheet(second, nullptr, "sheet2", 1));
    second->SetPaperScale(CPaperScaleInfo("1:50", -50));
    const CObjectPtr<CCadLayer> layer = document.GetCurrentLayer();
    document.SetCurrentSheet(second.Get(), ViewNotify::Yes);
    AddLineShape({10, 10}, {20, 10});

    auto* pane = m_app->GetMainFrame()->findChild<CCadPageFormView*>();
    ASSERT_NE(pane, nullptr);
    QTreeWidget* tree = pane->GetTree();
    QTreeWidgetItem* firstItem = pane->FindSheetItem(first.Get());
    ASSERT_NE(firstItem, nullptr);
    tree->scrollToItem(firstItem);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(firstItem).center());
    ASSERT_EQ(document.GetCurrentSheet().Get(), first.Get());
    AddLineShape({10, 20}, {20, 20});

    const std::string path = Root() + "/two-sheets.dxf";
    SaveAs(path);
    ASSERT_TRUE(std::filesystem::exists(path));

    EXPECT_EQ(document.GetCurrentSheet().Get(), first.Get());
    EXPECT_EQ(tree->currentItem(), firstItem);
    EXPECT_EQ(CCadPageFormView::GetImage(firstItem), kCurrentSheetImage);
    EXPECT_EQ(CCadPageFormView::GetImage(pane->FindSheetItem(second.Get())), kSheetImage);

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
    CCadTool::SetSnapMode(0);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({120, 60}));
    EXPECT_EQ(ShapeCount(*first, *layer), 2);
    EXPECT_EQ(ShapeCount(*second, *layer), 1);
    const std::vector<CCadShape*> shapes = LayerShapes();
    ASSERT_EQ(shapes.size(), 2u);
    CFloatPoint start;
    ASSERT_EQ(shapes.back()->GetHandlePoint(&document, 0, start), 1);
    EXPECT_NEAR(start.x, 50, 1);
    EXPECT_NEAR(start.y, 100, 1);
}
