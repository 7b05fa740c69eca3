// The left column's panes, the overview's bar and the selection tool's bar in the running
// program at the window's first size: every command has its button in view, and the page
// pane follows the pages the commands add.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/OverviewFrame.h"
#include "app/PageSheetPane.h"
#include "app/PartsPane.h"
#include "tools/ButtonRows.h"
#include "tools/SelectDialogBar.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"
#include "tools/ZoomTool.h"

#include <QComboBox>
#include <QDockWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class LeftColumnPanes : public RunningAppTest {
protected:
    CMainFrame& Frame() const { return *m_app->GetMainFrame(); }

    // The commands of the strips whose buttons lie wholly inside the window that holds them,
    // shown; fails for a button out of view or one without its picture.
    static std::set<int> CommandsInView(const QWidget& holder) {
        QCoreApplication::processEvents();
        std::set<int> inView;
        for (const CButtonRows* strip : holder.findChildren<CButtonRows*>()) {
            for (QAction* action : strip->actions()) {
                const QToolButton* button = strip->ButtonFor(action);
                const int id = action->data().toInt();
                if (!button || !button->isVisible()) {
                    ADD_FAILURE() << id << " has no button in view";
                    continue;
                }
                EXPECT_FALSE(action->icon().isNull()) << id << " has no picture";
                const QRect shown(button->mapTo(&holder, QPoint()), button->size());
                EXPECT_TRUE(holder.rect().contains(shown)) << id << " is cut off";
                inView.insert(id);
            }
        }
        return inView;
    }

    static bool IsInView(const QWidget& holder, const QWidget& widget) {
        const QRect shown(widget.mapTo(&holder, QPoint()), widget.size());
        return widget.isVisible() && holder.rect().contains(shown);
    }
};

} // namespace

TEST_F(LeftColumnPanes, EveryCommandOfThePanesAndTheSelectionBarHasItsButtonInView) {
    auto* pages = Frame().findChild<CCadPageFormView*>();
    auto* parts = Frame().findChild<CPartsFormView*>();
    QTabWidget* tabs = nullptr;
    for (QWidget* widget = pages; widget && !tabs; widget = widget->parentWidget())
        tabs = qobject_cast<QTabWidget*>(widget);
    ASSERT_TRUE(pages && parts && tabs);
    EXPECT_EQ(CommandsInView(*pages),
              (std::set<int>{ID_PAGE_NEW, ID_FILE_INSERT, ID_PAGE_DELETE, ID_PAGE_SETTINGS,
                             ID_SHEET_NEW, ID_SHEET_DELETE, ID_SHEET_SETTINGS, ID_OTHER_SHEETS_HIDE,
                             ID_OTHER_SHEETS_GREY, ID_OTHER_SHEETS_SNAP}));
    tabs->setCurrentWidget(parts);
    EXPECT_EQ(CommandsInView(*parts),
              (std::set<int>{ID_SELECT_ADD_PARTS, ID_PARTS_SETTINGS, ID_PARTS_DELETE,
                             ID_PARTS_GROUP_ADD, ID_PARTS_GROUP_REMOVE, ID_PARTS_IMPORT}));

    auto* overview = Frame().findChild<CGlobalViewFrame*>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(CommandsInView(*overview),
              (std::set<int>{ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_TOOL_ZOOM, ID_VIEW_FIT_PAPER}));
    auto* zoomField = overview->findChild<QComboBox*>(QString::number(ID_VIEW_ZOOM_RATIO));
    ASSERT_NE(zoomField, nullptr);
    EXPECT_TRUE(IsInView(*overview, *zoomField)) << "the zoom field is out of view";

    auto* tool = dynamic_cast<CSelectTool*>(ActivateSelectTool(&Document()));
    ASSERT_NE(tool, nullptr);
    auto* bar = dynamic_cast<CSelectDialogBar*>(tool->GetOptionBar());
    ASSERT_NE(bar, nullptr);
    std::set<int> listed;
    for (int id : SelectBarCommands())
        if (id != 0)
            listed.insert(id);
    EXPECT_EQ(CommandsInView(*Frame().GetOptionBarDock()), listed);
}

// The page that 新規ページ adds becomes the current page, and the pane marks it so.
TEST_F(LeftColumnPanes, ANewPageIsTheOneThePaneMarks) {
    auto* pages = Frame().findChild<CCadPageFormView*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_PAGE_NEW));
    ASSERT_EQ(Document().GetPageCount(), 2);
    const CCadPage* added = Document().GetCurrentPage().Get();
    EXPECT_EQ(added, Document().GetPage(1).Get());
    EXPECT_EQ(pages->GetTree()->currentItem(), pages->FindPageItem(added));
}
