// The tool tips of the running program's bars: every command button of the main window's bars
// and of the page pane's bars tells what it does.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/PageSheetPane.h"

#include <QToolBar>
#include <QWidgetAction>

namespace {

using BarToolTips = RunningAppTest;

constexpr int kSheetSettingsCommand = 37390;

// The button of the command on any bar of the main window, or null.
QAction* FindButton(const QWidget& window, int id) {
    for (const QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (action->data().toInt() == id)
                return action;
    return nullptr;
}

} // namespace

TEST_F(BarToolTips, EveryCommandButtonShowsItsTip) {
    const CMainFrame& frame = *m_app->GetMainFrame();
    ASSERT_NE(frame.findChild<CCadPageFormView*>(), nullptr);
    const struct {
        int id;
        const char* tip;
    } named[] = {{ID_PAPER_SETUP, "用紙設定"}, {kSheetSettingsCommand, "シート設定"}};
    for (const auto& c : named) {
        const QAction* button = FindButton(frame, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip)) << c.id;
    }
    for (const QToolBar* bar : frame.findChildren<QToolBar*>())
        for (const QAction* action : bar->actions())
            if (!action->isSeparator() && !qobject_cast<const QWidgetAction*>(action))
                EXPECT_FALSE(action->toolTip().isEmpty())
                    << bar->windowTitle().toStdString() << " " << action->data().toInt();
}
