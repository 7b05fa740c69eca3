// Shapes picked in the running program belong to the page and sheet they were picked on. When
// the user goes to a new page, a new sheet or another sheet, the selection tool lets them go:
// the Delete key there removes nothing from the place left behind, and no handles stay drawn.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/PageSheetPane.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"
#include "tools/SelectTool.h"

#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

class LeavingSelectionGui : public RunningAppTest {
protected:
    // The program's event loop runs until it has nothing to do: the idle update brings the
    // menu entries and their shortcuts up to date.
    static void LetTheProgramIdle() {
        QEventLoop idle;
        QTimer::singleShot(20, &idle, &QEventLoop::quit);
        idle.exec();
    }
    void TriggerMenuEntry(int commandId) const {
        QAction* entry = MenuEntry(commandId);
        ASSERT_NE(entry, nullptr);
        LetTheProgramIdle();
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
    }
    // A click on the sheet's item in the page and sheet pane.
    void ClickSheetItem(const CCadSheet* sheet) const {
        auto* pane = m_app->GetMainFrame()->findChild<CCadPageFormView*>();
        ASSERT_NE(pane, nullptr);
        QTreeWidget& tree = *pane->GetTree();
        QTreeWidgetItem* item = pane->FindSheetItem(sheet);
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    }
    // Two lines on the current sheet, picked together by a band dragged round them in the view.
    CSelectTool* PickTwoLinesWithABand() {
        AddLineShape({40, 100}, {80, 100});
        AddLineShape({40, 120}, {80, 140});
        if (!m_app->GetCommandRouter().Route(ID_TOOL_SELECT))
            return nullptr;
        auto* tool = dynamic_cast<CSelectTool*>(GetCurrentTool());
        DragInView(ClientPoint({20, 160}), ClientPoint({100, 80}));
        return tool;
    }
    void PressDeleteInTheView() const {
        m_app->GetMainFrame()->activateWindow();
        View()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
        LetTheProgramIdle();
        QTest::keyClick(View(), Qt::Key_Delete);
    }
    static int ShapeCount(const CCadSheet& sheet, CCadLayer* layer) {
        const CObjectPtr<CShapeList> list = sheet.GetShapeList(layer);
        return list ? list->GetCount() : 0;
    }
};

} // namespace

TEST_F(LeavingSelectionGui, ThePlaceLeftBehindKeepsItsPickedShapesAndShowsNoHandles) {
    const struct Case {
        const char* name;
        // Runs before the pick; the sheet the shapes go on is current afterwards.
        std::function<void()> prepare;
        std::function<void()> leave;
    } cases[] = {
        {"ページ > 新規ページ", {}, [this] { TriggerMenuEntry(ID_PAGE_NEW); }},
        {"ページ > シート作成", {}, [this] { TriggerMenuEntry(ID_SHEET_NEW); }},
        {"a click on another sheet in the pane",
         [this] {
             const CObjectPtr<CCadSheet> first = Document().GetCurrentSheet();
             TriggerMenuEntry(ID_SHEET_NEW);
             ClickSheetItem(first.Get());
             ASSERT_EQ(Document().GetCurrentSheet().Get(), first.Get());
         },
         [this] { ClickSheetItem(Document().GetCurrentPage()->GetLastSheet()); }},
        {"ページ > シートの削除", [this] { TriggerMenuEntry(ID_SHEET_NEW); },
         [this] { TriggerMenuEntry(ID_SHEET_DELETE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.prepare)
            c.prepare();
        const CObjectPtr<CCadSheet> sheet = Document().GetCurrentSheet();
        const CObjectPtr<CCadLayer> layer = Document().GetCurrentLayer();
        CSelectTool* tool = PickTwoLinesWithABand();
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetPickCount(), 2);

        c.leave();
        ASSERT_NE(Document().GetCurrentSheet().Get(), sheet.Get());
        EXPECT_EQ(tool->GetPickCount(), 0);
        EXPECT_EQ(tool->GetHandleCount(), 0);
        // What the view shows is what a repaint of the new place draws: no handles are left.
        View()->UpdateWindow();
        const QImage shown = View()->GetBackBuffer().copy();
        View()->InvalidateAll();
        View()->UpdateWindow();
        EXPECT_EQ(View()->GetBackBuffer(), shown);

        PressDeleteInTheView();
        EXPECT_EQ(ShapeCount(*sheet, layer.Get()), 2);
    }
}

// Deleting the layer the picked shapes are on lets them go too: Delete then removes nothing,
// and one 元に戻す brings the layer back with both shapes.
TEST_F(LeavingSelectionGui, ADeletedLayerTakesItsPickedShapesAlongWhole) {
    CObjectPtr<CCadLayer> second;
    ASSERT_EQ(Document().AddLayer(second, nullptr, nullptr, 7), 1);
    ASSERT_EQ(Document().SetCurrentLayer(second.Get(), ViewNotify::Yes), 1);
    const CObjectPtr<CCadSheet> sheet = Document().GetCurrentSheet();
    CSelectTool* tool = PickTwoLinesWithABand();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->GetPickCount(), 2);

    TriggerMenuEntry(ID_LAYER_DELETE);
    ASSERT_FALSE(Document().GetCurrentPage()->ContainsLayer(second.Get()));
    EXPECT_EQ(tool->GetPickCount(), 0);
    PressDeleteInTheView();
    TriggerMenuEntry(ID_EDIT_UNDO);
    ASSERT_TRUE(Document().GetCurrentPage()->ContainsLayer(second.Get()));
    EXPECT_EQ(ShapeCount(*sheet, second.Get()), 2);
}
