// The main window as a user meets it: every command has a handler and a place to reach it,
// the snap bar switches grid snapping, the status bar shows the pointer and the sheet's
// scale and its button panes act only on a full click, the group buttons follow the chosen
// tool, and the layout comes back at the next start.

#include "RunningAppFixture.h"

#include "app/AttributeControls.h"
#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/ButtonStatusBar.h"
#include "app/ColorMenu.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "app/ShellRegistration.h"
#include "app/ToolBarDialog.h"
#include "core/CadGrid.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/DispColorManager.h"
#include "core/OptionManager.h"
#include "core/SnapPoint.h"
#include "platform/CommandRouter.h"
#include "platform/Profile.h"
#include "platform/SettingsFolder.h"
#include "tools/ButtonRows.h"
#include "tools/CadToolHelpers.h"
#include "tools/CadToolManager.h"
#include "tools/SelectDialogBar.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"
#include "tools/ToolTable.h"
#include "tools/icons/ToolIcons.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int ID_TOOL_LINE = 32801;

// A range of command ids that the walk checks, both ends included.
struct IdRange {
    int first;
    int last;
};

// The commands of the document, the frame, the tool commands, the selection tool and its
// editing commands. Of a range of palette or preset items the first and last are enough.
constexpr IdRange kListedCommands[] = {
    {32771, 32773}, {37211, 37216}, {37312, 37312}, {37350, 37352}, {37281, 37281}, {37376, 37377},
    {37391, 37392}, {37405, 37405}, {37228, 37228}, {57607, 57607}, {57609, 57609}, {57643, 57644},
    {57642, 57642}, {57637, 57637}, {37413, 37413}, {37229, 37229}, {36874, 36876}, {37243, 37243},
    {37245, 37245}, {37301, 37302}, {37293, 37294}, {37387, 37387}, {37389, 37389}, {37234, 37234},
    {37247, 37247}, {37299, 37300}, {37398, 37398}, {37324, 37324}, {37396, 37396}, {36866, 36867},
    {37232, 37232}, {37360, 37360}, {36878, 36878}, {37270, 37271}, {37364, 37364}, {37330, 37330},
    {37332, 37332}, {37287, 37287}, {59392, 59392}, {32783, 32783}, {32780, 32780}, {36880, 36881},
    {37206, 37209}, {37343, 37343}, {37200, 37202}, {33200, 33200}, {33209, 33209}, {33250, 33250},
    {36900, 36900}, {36963, 36963}, {36972, 36974}, {37000, 37000}, {37063, 37063}, {37072, 37074},
    {37410, 37410}, {37100, 37100}, {37163, 37163}, {37172, 37174}, {37180, 37185}, {37282, 37282},
    {37402, 37402}, {33053, 33055}, {33100, 33100}, {33057, 33059}, {37237, 37238}, {37409, 37409},
    {37394, 37395}, {37288, 37289}, {37274, 37274}, {37286, 37286}, {37345, 37345}, {37374, 37374},
    {37217, 37222}, {37314, 37316}, {37323, 37323}, {37355, 37357}, {37359, 37359}, {37275, 37276},
    {37320, 37321}, {37244, 37244}, {37336, 37336}, {37365, 37372}, {57639, 57639}, {37309, 37309},
    {37248, 37248}, {37317, 37317}, {37322, 37322}, {37296, 37296}, {37258, 37261}, {37307, 37308},
    {37334, 37335}, {37337, 37337}, {37340, 37340}, {37375, 37375}, {32785, 32785}, {32790, 32790},
};

// Commands listed above that are left without a handler or a place here, and why.
const std::map<int, const char*> kExceptions = {
    {37288, "status pane: its click opens the tools' coordinate dialog"},
    {37289, "status pane: its click opens the tools' coordinate dialog"},
    {32785, "a switch of a style-bar button that does not exist; in no menu or bar"},
    {32790, "does nothing; in no menu or bar"},
};

// Commands with a handler that only the tools' context menus and the view's keys reach.
const std::map<int, const char*> kContextMenuOnly = {
    {37277, "parallel"},         {37278, "perpendicular"},    {37341, "coordinate input"},
    {37378, "pick line colour"}, {37379, "pick text colour"}, {37380, "pick face colour"},
    {37407, "centre point"},     {37408, "midpoint of two"},  {37411, "finish"},
    {37412, "cancel"},           {37399, "move from here"},   {37326, "add vertex"},
    {37327, "delete vertex"},
};

class MainFrameTest : public RunningAppTest {
protected:
    CMainFrame& Frame() const { return *m_app->GetMainFrame(); }
    plat::CommandRouter& Router() const { return m_app->GetCommandRouter(); }
    void Idle() const {
        Router().UpdateActions();
        QCoreApplication::processEvents();
    }
    QAction* FindButton(MainToolBar which, int id) const {
        for (QAction* action : Frame().GetToolBar(which)->actions())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }
    QLabel& Pane(int id) const {
        QLabel* pane = Frame().GetStatusBar()->GetPane(id);
        EXPECT_NE(pane, nullptr) << id;
        return *pane;
    }
};

// The menu-bar menu of a table menu, by the first row's item.
QMenu* MenuOf(QMenuBar& bar, MainMenu which) {
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != which)
            continue;
        for (QAction* top : bar.actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->data().toInt() == row.id && item->text() == MenuText(row))
                        return menu;
        return nullptr;
    }
    return nullptr;
}

QAction* FindItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

// A command counts as handled when a handler runs it or, for a pane, an update fills it.
bool HasHandlerOrText(plat::CommandRouter& router, int id) {
    if (router.HasCommandHandler(id))
        return true;
    plat::CommandUI ui;
    return router.UpdateUI(id, ui) && ui.GetText().has_value();
}

} // namespace

TEST_F(MainFrameTest, EveryListedCommandHasAHandlerAndAPlaceToReachIt) {
    Router().UpdateActions();
    for (const IdRange& range : kListedCommands) {
        for (int id = range.first; id <= range.last; ++id) {
            if (kExceptions.contains(id))
                continue;
            EXPECT_TRUE(HasHandlerOrText(Router(), id)) << "no handler for " << id;
            if (!kContextMenuOnly.contains(id)) {
                EXPECT_TRUE(Router().IsBound(id)) << "no menu item or button for " << id;
            }
        }
    }
    for (const auto& [id, why] : kContextMenuOnly)
        EXPECT_TRUE(Router().HasCommandHandler(id)) << why;
}

// The snap bar's grid button switches grid snapping: with it a click lands on the grid, the
// next click after switching it off lands where it was made.
TEST_F(MainFrameTest, GridSnapButtonMakesAClickLandOnTheGrid) {
    GetOptionManager().snapFlag = 0;
    GetOptionManager().subGridOn = 0;
    GetOptionManager().gridMode = GRIDMODE_ALWAYS;
    Document().GetGrid().SetPitch(10, 10);
    Document().GetGrid().SetOrigin({0, 0});
    QAction* grid = FindButton(MainToolBar::Snap, ID_SNAP_GRID);
    ASSERT_NE(grid, nullptr);
    QWidget* button = Frame().GetToolBar(MainToolBar::Snap)->widgetForAction(grid);
    ASSERT_NE(button, nullptr);
    Idle();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(GetOptionManager().snapFlag & kSnapGrid, kSnapGrid);
    Idle();
    EXPECT_TRUE(grid->isChecked());

    ASSERT_TRUE(Router().Route(ID_TOOL_LINE));
    const CFloatPoint first{50, 100};
    const CFloatPoint second{120, 60};
    const QPoint offGrid(3, -3);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(first) + offGrid);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(second) + offGrid);
    ExpectOneLine(first, second);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(GetOptionManager().snapFlag & kSnapGrid, 0);
    const CFloatPoint third{80, 40};
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(third) + offGrid);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(second) + offGrid);
    ASSERT_EQ(LayerShapes().size(), 2u);
    CFloatPoint start;
    ASSERT_EQ(LayerShapes()[1]->GetHandlePoint(&Document(), 0, start), 1);
    EXPECT_GT(std::abs(start.x - third.x), 0.1);
}

TEST_F(MainFrameTest, StatusBarShowsThePointerAndTheSheetsScale) {
    GetOptionManager().snapFlag = 0;
    Document().GetGrid().SetOrigin({0, 0});
    const CFloatPoint at{40, 30};
    QTest::mouseMove(View(), ClientPoint(at));
    Idle();
    QString text = Pane(ID_INDICATOR_POSITION).text();
    const QStringList xy = text.remove('(').remove(')').split(',');
    ASSERT_EQ(xy.size(), 2) << text.toStdString();
    EXPECT_NEAR(xy[0].trimmed().toDouble(), at.x, 0.5);
    EXPECT_NEAR(xy[1].trimmed().toDouble(), at.y, 0.5);

    EXPECT_EQ(Pane(ID_INDICATOR_PAGE).text(), QStringLiteral("  1/1"));
    EXPECT_TRUE(Pane(ID_INDICATOR_SCALE).text().endsWith(QStringLiteral("[1]")))
        << Pane(ID_INDICATOR_SCALE).text().toStdString();
    // A new sheet of another scale, made current, shows its own.
    CObjectPtr<CCadSheet> sheet;
    Document().AddSheet(sheet, nullptr, nullptr, 1);
    ASSERT_TRUE(sheet);
    sheet->SetPaperScale(CPaperScaleInfo("1:2", -2));
    Document().SetCurrentSheet(sheet.Get(), ViewNotify::Yes);
    Idle();
    EXPECT_EQ(Pane(ID_INDICATOR_SCALE).text(), QStringLiteral("1:2 [0.5]"));
}

// Only a press and a release over the same button pane send its command.
TEST_F(MainFrameTest, ButtonPaneSendsOnlyWhenReleasedOverIt) {
    int sent = 0;
    plat::CommandTarget probe;
    probe.OnCommand(ID_INDICATOR_SCALE, [&sent](int) { ++sent; });
    Router().Attach(probe, plat::RoutingStage::View);
    CButtonStatusBar& bar = *Frame().GetStatusBar();
    ASSERT_TRUE(bar.IsPaneButton(ID_INDICATOR_SCALE));
    EXPECT_FALSE(bar.IsPaneButton(ID_INDICATOR_PAGE));
    QLabel& pane = Pane(ID_INDICATOR_SCALE);
    const QPoint inside = pane.rect().center();
    const QPoint outside = inside + QPoint(0, -pane.height() * 3);

    QTest::mousePress(&pane, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(bar.IsPanePressed(ID_INDICATOR_SCALE));
    EXPECT_EQ(pane.frameShadow(), QFrame::Sunken);
    QTest::mouseMove(&pane, outside);
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, outside);
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(bar.IsPanePressed(ID_INDICATOR_SCALE));
    EXPECT_EQ(pane.frameShadow(), QFrame::Raised);

    QTest::mouseClick(&pane, Qt::LeftButton, {}, inside);
    EXPECT_EQ(sent, 1);
    // A pane that is no button sends nothing.
    plat::CommandTarget pageProbe;
    pageProbe.OnCommand(ID_INDICATOR_PAGE, [&sent](int) { ++sent; });
    Router().Attach(pageProbe, plat::RoutingStage::View);
    QTest::mouseClick(&Pane(ID_INDICATOR_PAGE), Qt::LeftButton);
    EXPECT_EQ(sent, 1);
}

// The tool chosen from a group's drop-down shows its image on the group's button and takes
// its command, so the button chooses it again.
TEST_F(MainFrameTest, ToolChosenFromTheDropDownShowsOnTheGroupButton) {
    int group = -1;
    int chosenId = 0;
    // A group with at least two tools, the second with an image.
    for (int g = 0; g < 10 && chosenId == 0; ++g) {
        int seen = 0;
        for (int i = 0; i < GetToolManager().GetToolCount(); ++i) {
            CCadTool* tool = GetToolManager().GetTool(i);
            if (tool->GetToolGroup() != g)
                continue;
            if (++seen == 2 && !DrawToolBitmap(tool->GetBitmapId()).isNull()) {
                group = g;
                chosenId = tool->GetCommandId();
                break;
            }
        }
    }
    ASSERT_NE(chosenId, 0);
    QAction* groupButton = Frame().GetGroupButton(group);
    ASSERT_NE(groupButton, nullptr);
    ASSERT_NE(groupButton->data().toInt(), chosenId);

    Frame().SetMenuRunner([chosenId](QMenu& menu, QPoint) {
        for (QAction* action : menu.actions())
            if (action->data().toInt() == chosenId)
                action->trigger();
    });
    QTest::mouseClick(Frame().GetGroupDropDown(group), Qt::LeftButton);
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), chosenId);
    EXPECT_EQ(groupButton->data().toInt(), chosenId);

    const QImage expected = DrawToolBitmap(GetCurrentTool()->GetBitmapId());
    QWidget* buttonWidget = Frame().GetToolBar(MainToolBar::Tools)->widgetForAction(groupButton);
    ASSERT_NE(buttonWidget, nullptr);
    const QImage shown = groupButton->icon().pixmap(expected.size()).toImage();
    int drawn = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (qAlpha(expected.pixel(x, y)) != 0) {
                ++drawn;
                EXPECT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
    EXPECT_GT(drawn, 0);

    // The select tool, then the group button, chooses that tool again.
    ActivateSelectTool(&Document());
    Router().Route(groupButton->data().toInt());
    EXPECT_EQ(GetCurrentTool()->GetCommandId(), chosenId);
}

// The buttons of the tools, snap and file bars, enabled and checked as their rules say for a
// new drawing with the select tool current.
TEST_F(MainFrameTest, BarButtonsFollowTheirUpdateRules) {
    GetOptionManager().snapFlag = kSnapGrid | kSnapEndPoint;
    ActivateSelectTool(&Document());
    Idle();
    struct Row {
        MainToolBar bar;
        int id;
        bool enabled;
        int checked; // -1: not a check button
    };
    const Row rows[] = {
        {MainToolBar::Tools, ID_TOOL_SELECT, true, 1},
        {MainToolBar::Tools, ID_VIEW_OPTION_BAR, true, 1},
        {MainToolBar::Snap, ID_SNAP_GRID, true, 1},
        {MainToolBar::Snap, ID_SNAP_END_POINT, true, 1},
        {MainToolBar::Snap, ID_SNAP_CROSSING, true, 0},
        {MainToolBar::Snap, ID_SNAP_ANGLE, true, 0},
        {MainToolBar::Snap, ID_SNAP_SUSPEND, true, 0},
        {MainToolBar::File, ID_FILE_NEW, true, -1},
        {MainToolBar::File, ID_FILE_OPEN, true, -1},
        {MainToolBar::File, ID_FILE_SAVE, true, -1},
        {MainToolBar::File, ID_EDIT_UNDO, false, -1},
        {MainToolBar::File, ID_EDIT_REDO, false, -1},
    };
    for (const Row& row : rows) {
        QAction* action = FindButton(row.bar, row.id);
        ASSERT_NE(action, nullptr) << row.id;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.id;
        if (row.checked >= 0) {
            EXPECT_EQ(action->isChecked(), row.checked == 1) << row.id;
        }
    }
    for (MainToolBar bar : {MainToolBar::File, MainToolBar::Tools, MainToolBar::Snap})
        EXPECT_TRUE(Frame().GetToolBar(bar)->isVisible());
    // Hiding the other sheets disables snapping to them.
    Router().Route(ID_OTHER_SHEETS_HIDE);
    plat::CommandUI ui;
    Router().UpdateUI(ID_OTHER_SHEETS_SNAP, ui);
    EXPECT_FALSE(ui.IsEnabled());
    Router().Route(ID_OTHER_SHEETS_GREY);
    EXPECT_EQ(GetOptionManager().otherSheet & 3, 2);
    Router().Route(ID_OTHER_SHEETS_GREY);
    EXPECT_EQ(GetOptionManager().otherSheet & 3, 0);
}

// The option bar cannot be closed, only switched off and on by its command.
TEST_F(MainFrameTest, OptionBarStaysAndToggles) {
    QDockWidget* dock = Frame().GetOptionBarDock();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->features() & QDockWidget::DockWidgetClosable);
    Router().Route(ID_VIEW_OPTION_BAR);
    EXPECT_FALSE(dock->isVisible());
    Router().Route(ID_VIEW_OPTION_BAR);
    EXPECT_TRUE(dock->isVisible());
}

// The option bar keeps its height whether the tool chosen has options or not, so the drawing
// neither moves nor changes its size at a change of tool.
TEST_F(MainFrameTest, TheDrawingStaysPutWhateverToolIsChosen) {
    ASSERT_TRUE(Router().Route(ID_TOOL_LINE));
    QCoreApplication::processEvents();
    const auto placeOfView = [this] {
        return QRect(View()->mapTo(&Frame(), QPoint(0, 0)), View()->size());
    };
    const QRect place = placeOfView();
    const QSize buffer = View()->GetBackBuffer().size();
    size_t withoutBar = 0;
    for (const BuiltinToolInfo& row : BuiltinTools()) {
        if (!row.create || !Router().Route(row.commandId))
            continue;
        QCoreApplication::processEvents();
        withoutBar += GetCurrentTool()->GetOptionBar() ? 0 : 1;
        EXPECT_EQ(placeOfView(), place) << row.name;
        EXPECT_EQ(View()->GetBackBuffer().size(), buffer) << row.name;
    }
    // The text tools and the zoom tool among others.
    EXPECT_GE(withoutBar, 3u);
}

// The option bar is as tall as the tallest tool's bar from the start: the drawing does not
// move when the selection tool's bar, with its row of buttons, first appears in a run.
TEST_F(MainFrameTest, TheDrawingStaysPutWhenTheSelectToolsBarFirstAppears) {
    ASSERT_EQ(Frame().size(), QSize(1024, 768));
    QCoreApplication::processEvents();
    const auto placeOfView = [this] {
        return QRect(View()->mapTo(&Frame(), QPoint(0, 0)), View()->size());
    };
    const QRect place = placeOfView();
    ASSERT_TRUE(Router().Route(ID_TOOL_SELECT));
    ASSERT_NE(dynamic_cast<CSelectDialogBar*>(GetCurrentTool()->GetOptionBar()), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOfView(), place);
}

// At the size the program opens with, every button of every bar is in view: none is left
// behind a bar's overflow arrow, none lies outside the window.
TEST_F(MainFrameTest, EveryBarsButtonsAreInViewAtTheDefaultSize) {
    ASSERT_EQ(Frame().size(), QSize(1024, 768));
    QCoreApplication::processEvents();
    const QRect window = Frame().rect();
    for (QToolBar* bar : Frame().findChildren<QToolBar*>()) {
        if (bar->parentWidget() != &Frame())
            continue;
        SCOPED_TRACE(bar->windowTitle().toStdString());
        ASSERT_TRUE(bar->isVisible());
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (button->objectName() == QStringLiteral("qt_toolbar_ext_button"))
                EXPECT_FALSE(button->isVisible()) << "overflow arrow";
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            SCOPED_TRACE(action->toolTip().toStdString());
            QWidget* shown = bar->widgetForAction(action);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            const QRect place(shown->mapTo(&Frame(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(window.contains(place))
                << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        }
    }
}

// Moving a bar and resizing the left column survive closing and starting again.
TEST_F(MainFrameTest, LayoutComesBackAtTheNextStart) {
    QToolBar* snap = Frame().GetToolBar(MainToolBar::Snap);
    ASSERT_EQ(Frame().toolBarArea(snap), Qt::RightToolBarArea);
    Frame().addToolBar(Qt::LeftToolBarArea, snap);
    QList<int> sizes = Frame().GetOuterSplitter()->sizes();
    const int total = sizes[0] + sizes[1];
    Frame().GetOuterSplitter()->setSizes({237, total - 237});
    const QRect placed(40, 50, 900, 700);
    Frame().setGeometry(placed);
    QCoreApplication::processEvents();

    Document().SetModifiedFlag(false);
    ASSERT_TRUE(Frame().close());
    m_app.reset();
    m_app = std::make_unique<CBrivelApp>();
    ASSERT_TRUE(m_app->InitInstance({}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
    EXPECT_EQ(Frame().toolBarArea(Frame().GetToolBar(MainToolBar::Snap)), Qt::LeftToolBarArea);
    EXPECT_EQ(Frame().GetOuterSplitter()->sizes().value(0), 237);
    EXPECT_EQ(Frame().geometry().size(), placed.size());

    // A start after one that stopped while reading the layout ("SETTING" 0) takes the
    // default layout once and marks the settings usable again.
    Document().SetModifiedFlag(false);
    ASSERT_TRUE(Frame().close());
    m_app.reset();
    plat::WriteProfileInt("INIT", "SETTING", 0);
    m_app = std::make_unique<CBrivelApp>();
    ASSERT_TRUE(m_app->InitInstance({}));
    EXPECT_EQ(Frame().toolBarArea(Frame().GetToolBar(MainToolBar::Snap)), Qt::RightToolBarArea);
    EXPECT_EQ(plat::GetProfileInt("INIT", "SETTING", 0), 1);
}

// The dialog's lines start as the entries say; OK takes the ticks, an index outside is 0.
TEST(ToolBarDialog, OkTakesTheTicksOfTheLines) {
    CToolBarDialog dialog;
    dialog.AddEntry(QStringLiteral("ファイル"), 1);
    dialog.AddEntry(QStringLiteral("スナップ"), 1);
    dialog.AddEntry(QStringLiteral("印刷"), 0);
    ASSERT_EQ(dialog.GetList()->count(), 3);
    EXPECT_EQ(dialog.GetList()->item(2)->checkState(), Qt::Unchecked);
    dialog.GetList()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.GetVisible(1), 1); // not before OK
    dialog.accept();
    EXPECT_EQ(dialog.GetVisible(0), 1);
    EXPECT_EQ(dialog.GetVisible(1), 0);
    EXPECT_EQ(dialog.GetVisible(2), 0);
    EXPECT_EQ(dialog.GetVisible(3), 0);
    EXPECT_EQ(dialog.GetVisible(-1), 0);
}

// Qt's own dialog buttons speak Japanese once the program has started.
TEST_F(MainFrameTest, QtsOwnButtonsAreJapanese) {
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

// The select tool's option bar carries the editing commands and modes as buttons that go
// through the main window's commands.
TEST_F(MainFrameTest, SelectToolsOptionBarButtonsRouteTheirCommands) {
    auto* tool = dynamic_cast<CSelectTool*>(ActivateSelectTool(&Document()));
    ASSERT_NE(tool, nullptr);
    auto* bar = dynamic_cast<CSelectDialogBar*>(tool->GetOptionBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetButtonBar(), nullptr);
    EXPECT_EQ(bar->parentWidget(), Frame().GetOptionBarDock());
    std::vector<int> shown;
    for (QAction* action : bar->GetButtonBar()->actions())
        shown.push_back(action->data().toInt());
    std::vector<int> listed;
    for (int id : SelectBarCommands())
        if (id != 0)
            listed.push_back(id);
    EXPECT_EQ(shown, listed);
    Idle();
    QAction* mirror = bar->GetButtonBar()->actions().at(0);
    EXPECT_FALSE(mirror->isEnabled()); // nothing selected
    QAction* crossing = nullptr;
    for (QAction* action : bar->GetButtonBar()->actions())
        if (action->data().toInt() == ID_SELECT_BAND_CROSSING)
            crossing = action;
    ASSERT_NE(crossing, nullptr);
    const int before = tool->GetSelectFlags();
    QTest::mouseClick(bar->GetButtonBar()->ButtonFor(crossing), Qt::LeftButton);
    EXPECT_NE(tool->GetSelectFlags() & SELECT_BAND_CROSSING, before & SELECT_BAND_CROSSING);
    Idle();
    EXPECT_EQ(crossing->isChecked(), (tool->GetSelectFlags() & SELECT_BAND_CROSSING) != 0);
}

// The start registered the drawing type in the data folder: a desktop entry that opens files
// with the program, the type of ".bvx" and the icon. Registering again changes nothing.
TEST_F(MainFrameTest, StartRegistersTheDrawingTypeWithTheDesktop) {
    const QString data = QString::fromStdString(DataFolder());
    QFile entry(data + "/applications/brivel.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/x-brivel-drawing;")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\" %f\n")));
    QFile type(data + "/mime/packages/brivel.xml");
    ASSERT_TRUE(type.open(QIODevice::ReadOnly));
    EXPECT_TRUE(type.readAll().contains("<glob pattern=\"*.bvx\"/>"));
    const QImage icon(data + "/icons/hicolor/48x48/apps/brivel.png");
    EXPECT_EQ(icon.size(), QSize(48, 48));

    const QDateTime written = QFileInfo(entry).lastModified();
    EXPECT_TRUE(RegisterShellFileTypes(plat::ExecutablePath()));
    EXPECT_EQ(QFileInfo(entry).lastModified(), written);
    // A path with characters the desktop entry quotes.
    ASSERT_TRUE(RegisterShellFileTypes("/opt/my $apps/bri\"vel"));
    entry.close();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/my \\$apps/bri\\\"vel\" %f"));
}

// Every row of the command table stands where it says, with its caption, and its state comes
// from its owner as its rule says: the owner's handler runs it, a check command is a toggle,
// a conditional one has an update, a pane shows its owner's text; only a pane that is no
// button has no handler. The plain buttons of the file, snap and print bars show pictures.
TEST_F(MainFrameTest, EveryRowOfTheCommandTableStandsWhereItSaysAndFollowsItsOwner) {
    ActivateSelectTool(&Document());
    Idle();
    QMenuBar& bar = *Frame().menuBar();
    const std::unique_ptr<QMenu> overTab = CreateLayerTabMenu(LayerTabMenu::OverTab, Router());
    const std::unique_ptr<QMenu> besideTabs =
        CreateLayerTabMenu(LayerTabMenu::BesideTabs, Router());
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(row.menu != MainMenu::None || row.bar || row.contextMenus != 0 ||
                    row.pane != PaneKind::None);
        // An item without a text of its own takes the string table's; one of them is there.
        if (row.menu != MainMenu::None || row.contextMenus != 0) {
            EXPECT_FALSE(MenuText(row).isEmpty()) << "a menu item without a caption";
        }
        if (row.menu != MainMenu::None) {
            QMenu* menu = MenuOf(bar, row.menu);
            ASSERT_NE(menu, nullptr);
            QAction* item = FindItem(*menu, row.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), MenuText(row));
            EXPECT_EQ(item->isCheckable(), row.rule == UpdateRule::Check);
        }
        if (row.bar) {
            QAction* button = FindButton(row.bar->bar, row.id);
            ASSERT_NE(button, nullptr);
            const bool pictured = row.bar->bar == MainToolBar::File ||
                                  row.bar->bar == MainToolBar::Snap ||
                                  row.bar->bar == MainToolBar::Print;
            if (pictured) {
                EXPECT_FALSE(button->icon().isNull());
            }
        }
        if (row.contextMenus & kInLayerTabMenu) {
            EXPECT_NE(FindItem(*overTab, row.id), nullptr);
        }
        if (row.contextMenus & kBesideLayerTabsMenu) {
            EXPECT_NE(FindItem(*besideTabs, row.id), nullptr);
        }
        if (row.pane != PaneKind::None) {
            EXPECT_EQ(Frame().GetStatusBar()->IsPaneButton(row.id), row.pane == PaneKind::Button);
            EXPECT_NE(Frame().GetStatusBar()->GetPane(row.id), nullptr);
        }

        plat::CommandUI ui;
        const bool answered = Router().UpdateUI(row.id, ui);
        if (row.rule == UpdateRule::Text) {
            EXPECT_TRUE(answered);
            EXPECT_TRUE(ui.GetText().has_value());
        } else if (row.rule != UpdateRule::Handler) {
            EXPECT_TRUE(answered);
        }
        if (!Router().HasCommandHandler(row.id)) {
            // Only a pane that is no button has none; it still shows its text.
            EXPECT_TRUE(row.pane == PaneKind::Indicator && row.rule == UpdateRule::Text)
                << "a command without its handler";
            continue;
        }
        EXPECT_EQ(Router().FindCommandStage(row.id), row.owner);
        if (row.rule == UpdateRule::Check && row.owner != plat::RoutingStage::Tool) {
            EXPECT_TRUE(ui.GetCheck().has_value());
        }
    }
}

// A command of a tool's own map that the current tool has no handler for goes on along the
// chain to the next owner that has one; without one it stays disabled.
TEST_F(MainFrameTest, ACommandTheCurrentToolDeclinesReachesTheNextOwner) {
    ASSERT_NE(GetToolManager().SelectTool(&Document(), ID_TOOL_LINE), nullptr);
    plat::CommandUI before;
    Router().UpdateUI(ID_SELECT_GROUP, before);
    EXPECT_FALSE(before.IsEnabled());

    int documentRuns = 0;
    plat::CommandTarget nextOwner;
    nextOwner.OnCommand(ID_SELECT_GROUP, [&documentRuns](int) { ++documentRuns; });
    Router().Attach(nextOwner, plat::RoutingStage::Document);
    plat::CommandUI after;
    Router().UpdateUI(ID_SELECT_GROUP, after);
    EXPECT_TRUE(after.IsEnabled());
    EXPECT_TRUE(Router().Route(ID_SELECT_GROUP));
    EXPECT_EQ(documentRuns, 1);
    EXPECT_EQ(Router().FindCommandStage(ID_SELECT_GROUP), plat::RoutingStage::Document);

    // With the select tool current the tool takes it first.
    ActivateSelectTool(&Document());
    EXPECT_TRUE(Router().Route(ID_SELECT_GROUP));
    EXPECT_EQ(documentRuns, 1);
}

// The lock-key panes close the status bar; a long operation shows its progress over the
// message pane, left of every other pane, until it ends.
TEST_F(MainFrameTest, ProgressCoversTheMessagePaneAndTheLockKeysCloseTheBar) {
    CButtonStatusBar& bar = *Frame().GetStatusBar();
    const int scaleRight = Pane(ID_INDICATOR_SCALE).geometry().right();
    for (int id : {ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM}) {
        EXPECT_GT(Pane(id).geometry().left(), scaleRight) << id;
        EXPECT_FALSE(bar.IsPaneButton(id)) << id;
        const QString text = Pane(id).text();
        EXPECT_TRUE(text.isEmpty() || text == CommandCaption(id)) << id;
    }

    GetCurrentTool()->BeginProgress(0, 10, 1);
    QCoreApplication::processEvents();
    QProgressBar* progress = bar.GetProgressBar();
    ASSERT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->parentWidget(), &bar);
    EXPECT_GE(progress->geometry().left(), 0);
    EXPECT_LT(progress->geometry().right(), Pane(ID_INDICATOR_POSITION).geometry().left());
    EXPECT_GT(progress->width(), bar.width() / 4);
    GetCurrentTool()->StepProgress();
    EXPECT_EQ(progress->value(), 1);
    GetCurrentTool()->EndProgress();
    EXPECT_FALSE(progress->isVisible());
}

// The colour buttons' samples name the colour chosen: black shows black and white white, on
// the black background as on the white one, as the colour menu's swatches do.
TEST_F(MainFrameTest, ColourButtonsShowTheChosenColourOnEitherBackground) {
    struct Button {
        int id;
        int firstColor;
    };
    struct Choice {
        int entry;
        QRgb shown;
    };
    const Choice choices[] = {{0, qRgb(0, 0, 0)}, {7, qRgb(255, 255, 255)}, {2, qRgb(255, 0, 0)}};
    for (const bool black : {false, true}) {
        SCOPED_TRACE(black ? "on black" : "on white");
        if (CDispColorManager::IsBlackBackground() != black)
            MenuEntry(ID_BLACK_BACKGROUND)->trigger();
        ASSERT_EQ(CDispColorManager::IsBlackBackground(), black);
        for (const Button b : {Button{ID_LINE_COLOR, ID_LINE_COLOR_FIRST},
                               Button{ID_TEXT_COLOR, ID_TEXT_COLOR_FIRST}}) {
            SCOPED_TRACE(b.id);
            auto* button = Frame().findChild<CColorButton*>(QString::number(b.id));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            auto* menu = dynamic_cast<CColorMenu*>(button->menu());
            ASSERT_NE(menu, nullptr);
            for (const Choice& choice : choices) {
                SCOPED_TRACE(choice.entry);
                QAction* entry = menu->FindCommand(b.firstColor + choice.entry);
                ASSERT_NE(entry, nullptr);
                entry->trigger();
                Idle();
                // The middle of the sample, inside its frame.
                const QPoint middle = button->rect().adjusted(4, 4, -16, -4).center();
                EXPECT_EQ(button->grab().toImage().pixel(middle), choice.shown);
            }
        }
    }
}
