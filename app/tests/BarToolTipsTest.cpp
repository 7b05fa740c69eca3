// The tool tips of the running program's bars: every command button of the main window's bars
// and of the page pane's bars tells what it does.

#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "app/PageSheetPane.h"
#include "tools/ButtonRows.h"

#include <QToolBar>
#include <QWidgetAction>

#include <utility>
#include <vector>

namespace {

using BarToolTips = RunningAppTest;

// The command buttons of every bar of the main window and of its panes' button strips, each
// with the name of its bar.
std::vector<std::pair<QString, QAction*>> BarButtons(const QWidget& window) {
    std::vector<std::pair<QString, QAction*>> buttons;
    for (const QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (!action->isSeparator() && !qobject_cast<const QWidgetAction*>(action))
                buttons.emplace_back(bar->windowTitle(), action);
    for (const CButtonRows* strip : window.findChildren<CButtonRows*>())
        for (QAction* action : strip->actions())
            buttons.emplace_back(strip->parentWidget()->windowTitle(), action);
    return buttons;
}

// The button of the command on any bar of the main window, or null.
QAction* FindButton(const QWidget& window, int id) {
    for (const auto& [bar, action] : BarButtons(window))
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
    } named[] = {{ID_PAPER_SETUP, "用紙設定"}, {ID_SHEET_SETTINGS, "シート設定"}};
    for (const auto& c : named) {
        const QAction* button = FindButton(frame, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip)) << c.id;
    }
    for (const auto& [bar, action] : BarButtons(frame))
        EXPECT_FALSE(action->toolTip().isEmpty())
            << bar.toStdString() << " " << action->data().toInt();
}
