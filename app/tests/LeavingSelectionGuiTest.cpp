// Shapes picked in the running program belong to the page and sheet they were picked on. When
// the user goes to a new page, a new sheet or another sheet, the selection tool lets them go:
// the Delete key there removes nothing from the place left behind, and no handles stay drawn.
// A layer the user hides takes its shapes out of the selection in the same way.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "BrivelExports.h"
#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/PageSheetPane.h"
#include "app/StructureDialogs.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"
#include "platform/TextCodec.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolClipboard.h"
#include "tools/ToolCommands.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace {

class LeavingSelectionGui : public RunningAppTest {
protected:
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
    // The place where PickTwoLinesWithABand picks, and the tool that picked there.
    struct PickedPlace {
        CObjectPtr<CCadSheet> sheet;
        CObjectPtr<CCadLayer> layer;
        CSelectTool* tool = nullptr;
    };
    PickedPlace PickTwoLinesHere() {
        PickedPlace place{Document().GetCurrentSheet(), Document().GetCurrentLayer()};
        place.tool = PickTwoLinesWithABand();
        return place;
    }
    void PressInTheView(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        m_app->GetMainFrame()->activateWindow();
        View()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
        LetTheProgramIdle();
        QTest::keyClick(View(), key, modifiers);
    }
    void PressDeleteInTheView() const { PressInTheView(Qt::Key_Delete); }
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
        const auto [sheet, layer, tool] = PickTwoLinesHere();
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

// Ways a layer goes out of sight, or out of the user's reach, with shapes of it picked: with
// the other layers hidden, another layer's tab clicked, a layer added or inserted (from the
// menu or by a plug-in), which becomes current; all picked with other layers editable, then
// the other layers hidden; the layer's own settings (a double-click on its tab) with 表示
// unticked, which keeps its picks while it is current, then another tab; the layer's settings
// with 選択 unticked, which lets its picks go at once; with the other layers not editable,
// another tab. Nothing on the layer left behind stays picked, and
// neither Delete nor 切り取り takes anything from it.
TEST_F(LeavingSelectionGui, AHiddenLayerTakesItsShapesOutOfTheSelection) {
    // The two lines of the layer 寸法 (current, after Layer1) picked, then the other layers
    // hidden.
    const auto pickThenHideOthers = [this] {
        const CSelectTool* tool = PickTwoLinesWithABand();
        ASSERT_TRUE(tool && tool->GetPickCount() == 2);
        TriggerMenuEntry(ID_OTHER_LAYERS_HIDE);
        ASSERT_EQ(tool->GetPickCount(), 2);
    };
    // A layer made in its dialog, accepted as it comes.
    const auto addLayerFromTheMenu = [this](int commandId) {
        const DialogSequence dialogs({[](QDialog& dialog) {
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        }});
        const int layers = Document().GetCurrentPage()->GetLayerCount();
        TriggerMenuEntry(commandId);
        ASSERT_EQ(dialogs.Titles().size(), 1);
        ASSERT_EQ(Document().GetCurrentPage()->GetLayerCount(), layers + 1);
    };
    // A double-click on the tab of the layer 寸法 (current) opens its settings, where a click
    // unticks the box, and OK.
    const auto untickInTheLayersSettings = [this](QCheckBox* (CLayerSetupDialog::*box)() const) {
        bool answered = false;
        WhenShown<CLayerSetupDialog>([&answered, box](CLayerSetupDialog& dialog) {
            // A click on the box itself, at the left end of the wide control.
            QCheckBox* check = (dialog.*box)();
            const int middle = check->height() / 2;
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(middle, middle));
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            answered = !check->isChecked() && buttons;
            if (buttons)
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        const QPoint tab = TabCentre(1);
        QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, tab);
        QTest::mouseDClick(&LayerTabs(), Qt::LeftButton, {}, tab);
        QTest::mouseRelease(&LayerTabs(), Qt::LeftButton, {}, tab);
        ASSERT_TRUE(answered);
    };
    const struct Way {
        const char* name;
        // The two lines of the layer 寸法 (current, after Layer1) are picked, then it is hidden.
        std::function<void()> pickThenHide;
    } ways[] = {
        {"他のレイヤーを隠す, then a click on another tab",
         [&] {
             pickThenHideOthers();
             QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, TabCentre(0));
         }},
        {"他のレイヤーを隠す, then レイヤー追加",
         [&] {
             pickThenHideOthers();
             addLayerFromTheMenu(ID_LAYER_NEW);
         }},
        {"他のレイヤーを隠す, then レイヤー挿入",
         [&] {
             pickThenHideOthers();
             addLayerFromTheMenu(ID_LAYER_INSERT);
         }},
        {"他のレイヤーを隠す, then a plug-in adds a layer",
         [&] {
             pickThenHideOthers();
             ASSERT_NE(CC_DocumentParametersInfo(DOCPI_NEW_LAYER, const_cast<char*>("Plugin"),
                                                 kDefaultLayerFlag),
                       0);
         }},
        {"他のレイヤーも編集 off, then a click on another tab",
         [this] {
             const CSelectTool* tool = PickTwoLinesWithABand();
             ASSERT_TRUE(tool && tool->GetPickCount() == 2);
             ASSERT_FALSE(CCadTool::EditOtherLayers());
             QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, TabCentre(0));
         }},
        {"他のレイヤーも編集, すべて選択, then 他のレイヤーを隠す",
         [this] {
             AddLineShape({40, 100}, {80, 100});
             AddLineShape({40, 120}, {80, 140});
             QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, TabCentre(0));
             AddLineShape({120, 100}, {160, 100});
             ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
             TriggerMenuEntry(ID_OTHER_LAYERS_EDIT);
             TriggerMenuEntry(ID_EDIT_SELECT_ALL);
             ASSERT_EQ(GetCurrentTool()->GetPickCount(), 3);
             TriggerMenuEntry(ID_OTHER_LAYERS_HIDE);
         }},
        {"表示 unticked in the layer's settings",
         [&] {
             const CSelectTool* tool = PickTwoLinesWithABand();
             ASSERT_TRUE(tool && tool->GetPickCount() == 2);
             untickInTheLayersSettings(&CLayerSetupDialog::GetShowBox);
             EXPECT_EQ(tool->GetPickCount(), 2) << "the current layer is drawn whatever its flag";
             QTest::mouseClick(&LayerTabs(), Qt::LeftButton, {}, TabCentre(0));
         }},
        {"選択 unticked in the layer's settings, the layer staying current",
         [&] {
             const CSelectTool* tool = PickTwoLinesWithABand();
             ASSERT_TRUE(tool && tool->GetPickCount() == 2);
             untickInTheLayersSettings(&CLayerSetupDialog::GetSelectBox);
             EXPECT_EQ(tool->GetPickCount(), 0) << "no click can pick on the layer any more";
             ASSERT_EQ(Document().GetCurrentLayer().Get(), TabLayer(1));
         }},
    };
    const struct Removal {
        const char* name;
        std::function<void()> press;
    } removals[] = {
        {"Delete", [this] { PressDeleteInTheView(); }},
        {"切り取り", [this] { PressInTheView(Qt::Key_X, Qt::ControlModifier); }},
    };
    // The program keeps the display mode in the profile it saves when it closes.
    const int otherLayerMode = CCadTool::GetOtherLayerMode();
    for (const Way& way : ways)
        for (const Removal& removal : removals) {
            SCOPED_TRACE(std::string(way.name) + ", " + removal.name);
            TearDown();
            SetUp();
            CCadTool::SetOtherLayerMode(otherLayerMode & ~OTHERLAYER_EDIT);
            CObjectPtr<CCadLayer> dimensions;
            ASSERT_EQ(Document().AddLayer(dimensions, nullptr, plat::Utf8ToCp932("寸法").c_str(),
                                          kDefaultLayerFlag),
                      1);
            ASSERT_EQ(TabLayer(1), dimensions.Get());
            const CObjectPtr<CCadSheet> sheet = Document().GetCurrentSheet();
            way.pickThenHide();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_NE(Document().GetCurrentLayer().Get(), nullptr);
            const CCadTool* tool = GetCurrentTool();
            for (int i = 0; i < tool->GetPickCount(); ++i)
                EXPECT_NE(tool->GetSelectionEntry(i).m_location.m_layer.Get(), dimensions.Get());
            removal.press();
            EXPECT_EQ(ShapeCount(*sheet, dimensions.Get()), 2);
        }
}

// A plug-in that switches the current sheet, or the current layer while the other layers are
// hidden, without telling the views, takes the picks left behind out of the selection too:
// Delete then removes nothing from the place left behind.
TEST_F(LeavingSelectionGui, APluginsQuietSwitchLetsThePicksLeftBehindGo) {
    const struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> leave;
    } cases[] = {
        {"another sheet",
         [this] {
             const CObjectPtr<CCadSheet> first = Document().GetCurrentSheet();
             TriggerMenuEntry(ID_SHEET_NEW);
             ASSERT_EQ(Document().SetCurrentSheet(first.Get(), ViewNotify::Yes), 1);
         },
         [this] {
             ASSERT_EQ(CC_DocumentParametersInfo(DOCPI_SET_SHEET,
                                                 Document().GetCurrentPage()->GetLastSheet(), 0),
                       1);
         }},
        {"another layer, the other layers hidden",
         [this] {
             CObjectPtr<CCadLayer> second;
             ASSERT_EQ(Document().AddLayer(second, nullptr, nullptr, kDefaultLayerFlag), 1);
             TriggerMenuEntry(ID_OTHER_LAYERS_HIDE);
         },
         [this] {
             ASSERT_EQ(CC_DocumentParametersInfo(DOCPI_SET_LAYER,
                                                 Document().GetCurrentPage()->GetFirstLayer(), 0),
                       1);
         }},
    };
    const int otherLayerMode = CCadTool::GetOtherLayerMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CCadTool::SetOtherLayerMode(otherLayerMode);
        c.prepare();
        ASSERT_FALSE(HasFatalFailure());
        const auto [sheet, layer, tool] = PickTwoLinesHere();
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->GetPickCount(), 2);

        c.leave();
        EXPECT_EQ(tool->GetPickCount(), 0);
        PressDeleteInTheView();
        EXPECT_EQ(ShapeCount(*sheet, layer.Get()), 2);
    }
}
