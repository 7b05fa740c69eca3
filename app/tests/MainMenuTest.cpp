#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"

#include <QEventLoop>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QAction* FindItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

std::vector<int> ItemIds(const QMenu& menu) {
    std::vector<int> ids;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            ids.push_back(action->data().toInt());
    return ids;
}

// The running program with a new drawing in its main window.
class MainMenus : public RunningAppTest {
protected:
    QMenuBar& Bar() const { return *m_app->GetMainFrame()->menuBar(); }
    QMenu* TopMenu(const QString& title) const {
        for (QAction* action : Bar().actions())
            if (action->menu() && action->menu()->title() == title)
                return action->menu();
        return nullptr;
    }
    int ShapeCount() const {
        CBrivelDoc& document = *m_app->GetDocument();
        return document.GetCurrentSheet()
            ->GetShapeList(document.GetCurrentLayer().Get())
            ->GetCount();
    }
};

} // namespace

TEST_F(MainMenus, UndoFromTheEditMenuTakesTheShapeAwayAndRedoBringsItBack) {
    CBrivelDoc& document = *m_app->GetDocument();
    document.BeginUndoPack();
    AddLine(document, document.GetCurrentSheet().Get(), document.GetCurrentLayer().Get(), {10, 10},
            {50, 50});
    document.EndUndoPack();
    ASSERT_EQ(ShapeCount(), 1);

    QMenu* edit = TopMenu(QStringLiteral("編集(&E)"));
    ASSERT_NE(edit, nullptr);
    QAction* undo = FindItem(*edit, ID_EDIT_UNDO);
    QAction* redo = FindItem(*edit, ID_EDIT_REDO);
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));

    edit->popup(m_app->GetMainFrame()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(undo).center());
    EXPECT_EQ(ShapeCount(), 0);

    // Once the program is idle the items follow the rings.
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(ShapeCount(), 1);
}

// Every item of these menus reaches a handler along the command chain, and the tool menu
// keeps its place after the view menu.
TEST_F(MainMenus, MenusStandInOrderAndEveryItemHasAHandler) {
    std::vector<QString> titles;
    for (QAction* action : Bar().actions())
        titles.push_back(action->text());
    ASSERT_GE(titles.size(), 7u);
    EXPECT_EQ(std::vector<QString>(titles.begin(), titles.begin() + 4),
              (std::vector<QString>{"ファイル(&F)", "編集(&E)", "表示(&V)", "ツール(&T)"}));
    EXPECT_EQ(std::vector<QString>(titles.end() - 3, titles.end()),
              (std::vector<QString>{"ページ(&P)", "レイヤー(&L)", "ヘルプ(&H)"}));
    plat::CommandRouter& router = m_app->GetCommandRouter();
    for (const QString& title :
         {"ファイル(&F)", "編集(&E)", "表示(&V)", "ページ(&P)", "レイヤー(&L)", "ヘルプ(&H)"}) {
        const QMenu* menu = TopMenu(title);
        ASSERT_NE(menu, nullptr) << title.toStdString();
        for (const int id : ItemIds(*menu)) {
            EXPECT_TRUE(router.HasCommandHandler(id)) << id;
            EXPECT_FALSE(FindItem(*menu, id)->text().isEmpty()) << id;
        }
    }
    EXPECT_EQ(ItemIds(*TopMenu(QStringLiteral("ページ(&P)"))),
              (std::vector<int>{ID_PAGE_NEW, ID_PAGE_DELETE, ID_PAGE_SETTINGS, ID_PAGE_EARLIER,
                                ID_PAGE_LATER, ID_PAGE_PREVIOUS_FOCUS, ID_PAGE_NEXT_FOCUS,
                                ID_SHEET_NEW, ID_SHEET_DELETE}));
    EXPECT_EQ(FindItem(*TopMenu(QStringLiteral("ページ(&P)")), ID_PAGE_NEW)->text(),
              QStringLiteral("新規ページ"));
}

TEST_F(MainMenus, LayerTabMenusFollowTheLayerCount) {
    plat::CommandRouter& router = m_app->GetCommandRouter();
    const std::vector<int> overTab{ID_LAYER_NEW,       ID_LAYER_INSERT, ID_LAYER_MOVE,
                                   ID_LAYER_COPY,      ID_LAYER_DELETE, ID_LAYER_SETTINGS,
                                   ID_LAYER_SAVE_COLOR};
    const std::unique_ptr<QMenu> menu = CreateLayerTabMenu(LayerTabMenu::OverTab, router);
    EXPECT_EQ(ItemIds(*menu), overTab);
    EXPECT_EQ(ItemIds(*CreateLayerTabMenu(LayerTabMenu::BesideTabs, router)),
              (std::vector<int>{ID_LAYER_NEW, ID_LAYER_SAVE_COLOR}));
    EXPECT_FALSE(FindItem(*menu, ID_LAYER_MOVE)->isEnabled());
    EXPECT_FALSE(FindItem(*menu, ID_LAYER_DELETE)->isEnabled());
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_COPY)->isEnabled());
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_SAVE_COLOR)->isCheckable());

    CObjectPtr<CCadLayer> layer;
    m_app->GetDocument()->AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    router.UpdateActions();
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_MOVE)->isEnabled());
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_DELETE)->isEnabled());
}

TEST_F(MainMenus, PluginHostKnowsTheMainFrameAndView) {
    CMainFrame* frame = m_app->GetMainFrame();
    EXPECT_EQ(GetPluginManager().GetMainFrame(), frame);
    EXPECT_EQ(GetPluginManager().GetMainView(), static_cast<CProxyOwner*>(frame->GetView()));

    // Building again replaces the menus instead of adding to them.
    QMenuBar bar;
    BuildMainMenus(bar, m_app->GetCommandRouter());
    BuildMainMenus(bar, m_app->GetCommandRouter());
    EXPECT_EQ(bar.actions().size(), 8);
}
