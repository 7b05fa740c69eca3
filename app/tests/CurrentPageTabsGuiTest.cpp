// However a page becomes current in the running program (a click in the page pane, a new
// page, a deleted page brought back, a page dragged or copied in the pane), the layer tabs
// name that page's layers, a click on a tab makes that layer current, and the next shape drawn
// lands on it. Tabs left from the page before made the click change the other page's layer.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/PageSheetPane.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"
#include "platform/TextCodec.h"
#include "tools/LineTool.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The drawing's first page has the layers Layer1 and Layer2; a second page has 下図, 寸法 and
// 文字, with 寸法 current.
class CurrentPageTabsGui : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        m_page1 = Document().GetCurrentPage();
        CObjectPtr<CCadLayer> layer;
        ASSERT_EQ(Document().AddLayer(layer, nullptr, "Layer2", kDefaultLayerFlag), 1);
        ASSERT_EQ(Document().SetCurrentLayer(m_page1->GetFirstLayer(), ViewNotify::Yes), 1);
        ASSERT_EQ(Document().NewPage(m_page2, -1, nullptr), 1);
        CObjectPtr<CCadSheet> sheet;
        ASSERT_EQ(Document().AddSheet(sheet, nullptr, nullptr, 1), 1);
        for (const char* name : {"下図", "寸法", "文字"})
            ASSERT_EQ(Document().AddLayer(layer, nullptr, plat::Utf8ToCp932(name).c_str(),
                                          kDefaultLayerFlag),
                      1);
        ASSERT_EQ(Document().SetCurrentLayer(m_page2->FindLayerByName(plat::Utf8ToCp932("寸法")),
                                             ViewNotify::Yes),
                  1);
    }

    void MakeCurrent(const CObjectPtr<CCadPage>& page) const {
        ASSERT_EQ(Document().SetCurrentPage(page.Get(), ViewNotify::Yes, PageSwitch::IfChanged), 1);
    }

    // --- The page pane ---------------------------------------------------------------------

    QTreeWidget& Tree() const {
        return *m_app->GetMainFrame()->findChild<CCadPageFormView*>()->GetTree();
    }
    QTreeWidgetItem* Item(const CCadPage* page) const {
        return m_app->GetMainFrame()->findChild<CCadPageFormView*>()->FindPageItem(page);
    }
    QPoint CentreOf(const CCadPage* page) const {
        Tree().scrollToItem(Item(page));
        return Tree().visualItemRect(Item(page)).center();
    }
    void Click(const CCadPage* page) const {
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, CentreOf(page));
    }
    // The user's drag of a page's item onto another's, with Ctrl for a copy: the press makes
    // the dragged page current; the tree then receives the drag's events over the target.
    void DragOnto(const CCadPage* dragged, const CCadPage* target,
                  Qt::KeyboardModifiers modifiers) const {
        Click(dragged);
        ASSERT_EQ(Tree().currentItem(), Item(dragged));
        QAbstractItemModel& model = *Tree().model();
        const int row = Tree().indexOfTopLevelItem(Item(dragged));
        const std::unique_ptr<QMimeData> data(model.mimeData({model.index(row, 0)}));
        ASSERT_NE(data, nullptr);
        const QPoint at = CentreOf(target);
        const Qt::DropAction action =
            modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
        QDragEnterEvent enter(at, action, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(Tree().viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, action, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(Tree().viewport(), &move);
        QDropEvent drop(QPointF(at), action, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(Tree().viewport(), &drop);
    }

    // --- The layer tabs --------------------------------------------------------------------

    // The tabs' captions in the drawing's encoding.
    std::vector<std::string> TabTexts() const {
        std::vector<std::string> texts;
        for (int index = 0; index < LayerTabs().GetCount(); ++index)
            texts.push_back(plat::FromQString(LayerTabs().GetTab(index)->GetText()));
        return texts;
    }

    // The tabs are the page's layers, in its order, its current layer's tab selected.
    void ExpectTabsOf(const CCadPage& page) const {
        EXPECT_EQ(TabTexts(), LayerNames(page));
        for (int index = 0; index < LayerTabs().GetCount(); ++index)
            EXPECT_TRUE(page.ContainsLayer(TabLayer(index))) << "tab " << index;
        EXPECT_EQ(TabLayer(LayerTabs().GetCurSel()), page.GetCurrentLayer());
    }

    CObjectPtr<CCadPage> m_page1;
    CObjectPtr<CCadPage> m_page2;
};

} // namespace

TEST_F(CurrentPageTabsGui, TheTabsShowTheLayersOfThePageMadeCurrentAnyWay) {
    const struct Case {
        const char* name;
        std::function<void()> makeAnotherPageCurrent;
    } cases[] = {
        {"a click on the page in the pane",
         [this] {
             MakeCurrent(m_page1);
             Click(m_page2.Get());
         }},
        {"ページ > 新規ページ",
         [this] {
             MakeCurrent(m_page2);
             TriggerMenuEntry(ID_PAGE_NEW);
         }},
        {"元に戻す of ページ削除",
         [this] {
             MakeCurrent(m_page2);
             TriggerMenuEntry(ID_PAGE_DELETE);
             ASSERT_EQ(Document().GetCurrentPage().Get(), m_page1.Get());
             TriggerMenuEntry(ID_EDIT_UNDO);
             ASSERT_EQ(Document().GetCurrentPage().Get(), m_page2.Get());
         }},
        {"a page dragged in the pane",
         [this] {
             MakeCurrent(m_page2);
             DragOnto(m_page1.Get(), m_page2.Get(), Qt::NoModifier);
             ASSERT_EQ(Document().GetCurrentPage().Get(), m_page1.Get());
         }},
        {"a page Ctrl-dragged in the pane",
         [this] {
             MakeCurrent(m_page1);
             DragOnto(m_page2.Get(), m_page1.Get(), Qt::ControlModifier);
             ASSERT_EQ(Document().GetPageCount(), 3);
             const CObjectPtr<CCadPage> copy = Document().GetPage(0);
             ASSERT_EQ(Document().GetCurrentPage().Get(), copy.Get());
             ASSERT_NE(copy.Get(), m_page2.Get());
             ASSERT_EQ(LayerNames(*copy), LayerNames(*m_page2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        c.makeAnotherPageCurrent();
        ASSERT_FALSE(HasFatalFailure());
        const CObjectPtr<CCadPage> page = Document().GetCurrentPage();
        ExpectTabsOf(*page);

        // A click on the last tab makes its layer the page's current layer, and a line drawn
        // with two clicks lands on it.
        const int last = LayerTabs().GetCount() - 1;
        ASSERT_GE(last, 0);
        QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, TabCentre(last));
        EXPECT_EQ(page->GetCurrentLayer(), page->GetLastLayer());
        EXPECT_EQ(TabLayer(LayerTabs().GetCurSel()), page->GetLastLayer());
        ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_LINE));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({50, 100}));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({120, 60}));
        const CObjectPtr<CShapeList> list =
            page->GetCurrentSheet()->GetShapeList(page->GetLastLayer());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetCount(), 1);
    }
}

// レイヤー追加 and レイヤー挿入 from the menu make the new layer current; 元に戻す puts back the
// layer that was current before (寸法, not the page's last layer), and so do 元に戻す after
// やり直し, in the drawing and in the tabs.
TEST_F(CurrentPageTabsGui, UndoOfANewLayerPutsBackTheLayerThatWasCurrent) {
    for (const int command : {ID_LAYER_NEW, ID_LAYER_INSERT}) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        MakeCurrent(m_page2);
        CCadLayer* const dimensions = m_page2->GetCurrentLayer();
        const DialogSequence dialogs({[](QDialog& dialog) {
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }});
        TriggerMenuEntry(command);
        ASSERT_EQ(m_page2->GetLayerCount(), 4);
        CCadLayer* const added = m_page2->GetCurrentLayer();
        ASSERT_NE(added, dimensions);
        for (int round = 0; round < 2; ++round) {
            TriggerMenuEntry(ID_EDIT_UNDO);
            ASSERT_EQ(m_page2->GetLayerCount(), 3);
            EXPECT_EQ(Document().GetCurrentLayer().Get(), dimensions) << "round " << round;
            ExpectTabsOf(*m_page2);
            TriggerMenuEntry(ID_EDIT_REDO);
            ASSERT_EQ(m_page2->GetLayerCount(), 4);
            EXPECT_EQ(Document().GetCurrentLayer().Get(), added) << "round " << round;
        }
    }
}
