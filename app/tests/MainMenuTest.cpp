/*
 * Drives the running program's menu bar the way a user would and checks the result on the document
 * and on the menu items themselves. The fixture finds a top menu by its title, and the two free
 * helpers then work on command ids, which each menu item carries in its action data. Commands are
 * started by a mouse click, a key press, an action trigger or the command router, and shape counts
 * show their effect. Enabled states are refreshed apart from the commands, so tests let the
 * program go idle or ask the router to update before reading them.
 */
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ShapeStyleMenu.h"
#include "tools/CadToolManager.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"

#include <QEventLoop>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Looks only at the menu's own items, not inside sub-menus, and returns null if no item has the
// id. An action without data reads as 0, so separators are skipped to keep them from matching that
// value.
QAction* FindItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

// Lists the ids in display order without separators, so comparing the result with a fixed list
// checks both content and order. A sub-menu entry without data would appear as 0.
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
    // The title must match exactly, including the mnemonic part such as (&E). Returns null when no
    // top menu has it, so callers assert before using the result.
    QMenu* TopMenu(const QString& title) const {
        for (QAction* action : Bar().actions())
            if (action->menu() && action->menu()->title() == title)
                return action->menu();
        return nullptr;
    }
    // Counts just the current layer of the current sheet; shapes on other layers or sheets don't
    // show up here.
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
    // The pack makes the added line one undo step, so a single undo takes the count from 1 back to
    // 0.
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

    // popup returns at once, unlike exec, so the test can go on to click inside the open menu. The
    // click needs the menu laid out on screen, hence the wait for exposure.
    edit->popup(m_app->GetMainFrame()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // actionGeometry is in the menu's own coordinates, which is also what mouseClick expects for
    // its target widget.
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(undo).center());
    EXPECT_EQ(ShapeCount(), 0);

    // Once the program is idle the items follow the rings.
    QEventLoop idle;
    // The timer ends the loop after 20 ms; without it exec would not return.
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_FALSE(undo->isEnabled());
    // Triggering a disabled action does nothing, so this must hold before redo can be tested.
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(ShapeCount(), 1);
}

// The Delete key, shown beside 削除 in the shape menu, deletes the selection in one step.
TEST_F(MainMenus, DeleteKeyDeletesTheSelectionAsOneUndoStep) {
    CBrivelDoc& document = *m_app->GetDocument();
    AddLineShape({10, 10}, {50, 50});
    AddLineShape({10, 50}, {50, 10});
    // Selects both lines through the same router the menus use, so the deletion below has two
    // shapes to remove.
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_SELECT_ALL));
    QMenu* shape = TopMenu(QStringLiteral("図形(&S)"));
    ASSERT_NE(shape, nullptr);
    QAction* erase = FindItem(*shape, ID_SELECT_DELETE);
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->shortcut(), QKeySequence(Qt::Key_Delete));

    // The shortcut belongs to the window, so the key press reaches the action only while the main
    // window is active; focus goes to the view that receives the key.
    m_app->GetMainFrame()->activateWindow();
    View()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    QTest::qWait(20); // the idle update enables the command
    QTest::keyClick(View(), Qt::Key_Delete);
    EXPECT_EQ(ShapeCount(), 0);

    // One undo takes the count from 0 to 2; had each line been its own step, it would be 1.
    document.OnEditUndo();
    EXPECT_EQ(ShapeCount(), 2);
}

// Every item of these menus reaches a handler along the command chain, and the tool menu
// keeps its place after the view menu.
TEST_F(MainMenus, MenusStandInOrderAndEveryItemHasAHandler) {
    std::vector<QString> titles;
    for (QAction* action : Bar().actions())
        titles.push_back(action->text());
    // Guards the iterator arithmetic below: four titles from the front and three from the back
    // need seven entries to avoid overlapping. Menus between the two groups are not compared here.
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
        // The id is streamed into each check so that a failure names the item. The tool menu is
        // left out of this loop.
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

// Every item of every menu of the running window, sub-menus included, has a caption a
// reader can see; only menus of pictures (the line styles, the colour swatches) show none.
TEST_F(MainMenus, EveryItemOfEveryMenuHasACaption) {
    std::vector<std::string> blank;
    int items = 0;
    // A std::function is used because the lambda calls itself for sub-menus. The path grows by one
    // caption per level and serves to locate a blank item in the failure output.
    std::function<void(QMenu&, const QString&)> walk = [&](QMenu& menu, const QString& path) {
        emit menu.aboutToShow(); // menus that fill themselves when opened
        const bool pictures = dynamic_cast<CShapeStyleMenu*>(&menu) != nullptr;
        for (QAction* action : menu.actions()) {
            // Widget actions are drawn by their embedded widget, so an empty text says nothing
            // about what the reader sees.
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
                continue;
            ++items;
            // The mnemonic marker and surrounding spaces are removed first, so a text of just "&"
            // counts as blank.
            const QString caption = QString(action->text()).remove('&').trimmed();
            if (caption.isEmpty() && !pictures)
                blank.push_back(
                    (path + " > #" + QString::number(action->data().toInt())).toStdString());
            if (action->menu())
                walk(*action->menu(), path + " > " + action->text());
        }
    };
    for (QAction* top : Bar().actions()) {
        ASSERT_NE(top->menu(), nullptr);
        EXPECT_FALSE(top->text().isEmpty());
        walk(*top->menu(), top->text());
    }
    // Keeps the test from passing on empty menus, where no blank caption could be found.
    EXPECT_GT(items, 150);
    // Comparing whole lists prints every offending path at once instead of stopping at the first.
    EXPECT_EQ(blank, std::vector<std::string>{});
    // The style and format dialogs of the dimensions are reached by these items.
    QMenu* format = TopMenu(QStringLiteral("書式(&O)"));
    ASSERT_NE(format, nullptr);
    const std::pair<int, const char*> formats[] = {
        {ID_DIMENSION_FORMAT, "寸法線書式"}, {ID_RADIUS_FORMAT, "半径書式"},
        {ID_DIAMETER_FORMAT, "直径書式"},    {ID_ANGLE_FORMAT, "角度書式"},
        {ID_LEADER_FORMAT, "引出線設定"},    {ID_BALLOON_FORMAT, "バルーン設定"}};
    for (const auto& [id, caption] : formats) {
        QAction* item = FindItem(*format, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->text(), QString::fromUtf8(caption));
    }
}

TEST_F(MainMenus, LayerTabMenusFollowTheLayerCount) {
    plat::CommandRouter& router = m_app->GetCommandRouter();
    const std::vector<int> overTab{ID_LAYER_NEW,       ID_LAYER_INSERT, ID_LAYER_MOVE,
                                   ID_LAYER_COPY,      ID_LAYER_DELETE, ID_LAYER_SETTINGS,
                                   ID_LAYER_SAVE_COLOR};
    const std::unique_ptr<QMenu> menu = CreateLayerTabMenu(LayerTabMenu::OverTab, router);
    EXPECT_EQ(ItemIds(*menu), overTab);
    // The temporary menu lives until the end of this statement, and ItemIds returns plain numbers,
    // so nothing refers to it afterwards.
    EXPECT_EQ(ItemIds(*CreateLayerTabMenu(LayerTabMenu::BesideTabs, router)),
              (std::vector<int>{ID_LAYER_NEW, ID_LAYER_SAVE_COLOR}));
    // With a single layer in the new drawing, moving and deleting are disabled while copying stays
    // available.
    EXPECT_FALSE(FindItem(*menu, ID_LAYER_MOVE)->isEnabled());
    EXPECT_FALSE(FindItem(*menu, ID_LAYER_DELETE)->isEnabled());
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_COPY)->isEnabled());
    EXPECT_TRUE(FindItem(*menu, ID_LAYER_SAVE_COLOR)->isCheckable());

    CObjectPtr<CCadLayer> layer;
    m_app->GetDocument()->AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    // Refreshes the enabled states directly instead of waiting for idle time. The menu made
    // earlier is updated in place, so it needn't be created again.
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
    // Two builds leave 8 menus; appending would have given 16.
    EXPECT_EQ(bar.actions().size(), 8);
}
