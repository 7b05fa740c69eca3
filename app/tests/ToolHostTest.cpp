/*
 * Drives the running program through mouse events on its view and checks what reaches the user
 * around a tool: prompts, context menu, coordinate entry and progress bar. A recording tool is
 * added to the tool manager and made current by routing its command, and its recorded steps show
 * what the clicks delivered. Callbacks set on the host take the place of showing menus and
 * dialogs, so a test answers them inside the click that opens them. The jump dialog is also tested
 * without the program. The coordinate reference is static state of CCadTool that outlives each
 * dialog and program run, so tests that depend on it set or reset it.
 */
#include "RunningAppFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/JumpDialog.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/ToolHost.h"
#include "core/OptionManager.h"
#include "core/ViewProxy.h"
#include "platform/Dc.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A tool that can finish and cancel, with two drawing prompts, that writes down its steps.
class HostTestTool : public CCadTool {
public:
    // Registration, lookup and routing all go by this id. If another tool already held it,
    // RegisteredTool would add nothing and its dynamic_cast to a reference would throw
    // std::bad_cast.
    static constexpr int kCommandId = 50960;
    HostTestTool() : CCadTool(kCommandId) {}

    std::vector<CFloatPoint> presses;
    std::vector<CFloatPoint> releases;
    int cancels = 0;

    const char* GetToolName() const override { return "HostTestTool"; }
    QString GetDisplayName() const override { return QStringLiteral("記録"); }
    // The newline separates the prompts of successive steps, so one completed click moves the
    // status bar from the first text to the second.
    void InitPrompts() override {
        SetPrompts(QStringLiteral("始点を指示\n終点を指示"), QString());
        SetStatusText(QString());
    }
    int CanFinish() override { return 1; }
    int CanCancel() override { return 1; }
    void Cancel(CCadDocument* document) override {
        ++cancels;
        CCadTool::Cancel(document);
    }
    // Returns 0 in every phase, so no click finishes a shape. Phases other than press and release
    // leave no record.
    int Step(CViewProxy&, const CFloatPoint& point, unsigned, int phase) override {
        if (phase == STEP_PRESS)
            presses.push_back(point);
        if (phase == STEP_RELEASE)
            releases.push_back(point);
        return 0;
    }
};

// The manager owns the tool and keeps it between tests, so the lookup comes first and a later test
// gets the same object instead of adding a second one.
HostTestTool& RegisteredTool() {
    CCadToolManager& manager = GetToolManager();
    if (!manager.FindTool(HostTestTool::kCommandId))
        manager.AddTool(std::make_unique<HostTestTool>());
    return dynamic_cast<HostTestTool&>(*manager.FindTool(HostTestTool::kCommandId));
}

// Holds copies of the values, because the test checks them after the click has returned, when the
// menu need no longer exist.
struct ShownItem {
    QString text; // without its shortcut; empty for a separator
    bool enabled;
    int subItems;
};

std::vector<ShownItem> ShownItems(const QMenu& menu) {
    std::vector<ShownItem> items;
    for (const QAction* action : menu.actions()) {
        const int subItems = action->menu() ? int(action->menu()->actions().size()) : 0;
        // Qt keeps a shortcut text behind a tab, so "Paste\tCtrl+V" becomes "Paste" and a text
        // without a tab stays whole. The mnemonic mark stays in, and expected titles must contain
        // it.
        items.push_back({action->text().section('\t', 0, 0), action->isEnabled(), subItems});
    }
    return items;
}

class ToolHost : public RunningAppTest {
protected:
    void SetUp() override {
        m_tool = &RegisteredTool();
        // The same tool object serves each test of this fixture, so records of an earlier test
        // would otherwise be counted here.
        m_tool->presses.clear();
        m_tool->releases.clear();
        m_tool->cancels = 0;
        RunningAppTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a program that did not start.
        if (HasFatalFailure())
            return;
        m_host = dynamic_cast<CMainToolHost*>(GetToolHost());
        ASSERT_NE(m_host, nullptr);
        // With no snap mode on, a click's point depends on the pointer alone.
        CCadTool::SetSnapMode(0);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(HostTestTool::kCommandId));
        ASSERT_EQ(GetCurrentTool(), m_tool);
    }
    void TearDown() override {
        // The base goes first, because the check below expects the host to be gone once the
        // program is down. From here on m_host must not be used.
        RunningAppTest::TearDown();
        EXPECT_EQ(GetToolHost(), nullptr);
        // This static setting survives the program, so it is put back for the tests that follow.
        CCadTool::SetCoordinateReference(CCoordinateInput::Reference::LastConfirmedPoint);
    }

    QString StatusMessage() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }

    HostTestTool* m_tool = nullptr;
    CMainToolHost* m_host = nullptr;
};

} // namespace

TEST_F(ToolHost, ThePromptOfTheCurrentStepIsInTheStatusBar) {
    EXPECT_EQ(StatusMessage(), QStringLiteral("[記録]:始点を指示"));
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(StatusMessage(), QStringLiteral("[記録]:終点を指示"));
    // The click also makes the clicked view's proxy the host's current one.
    EXPECT_EQ(m_host->GetCurrentViewProxy(), View()->GetProxy());
}

// The menu opens at the pointer; 取消し routes the cancel command to the current tool.
TEST_F(ToolHost, RightClickShowsTheToolsContextMenuWhoseItemsRouteTheirCommands) {
    std::vector<ShownItem> shown;
    QPoint shownAt;
    // The callback triggers the item while the menu is still alive. It holds references to this
    // test's locals, so it must not run after the test returns.
    m_host->SetMenuRunner([&](QMenu& menu, QPoint at) {
        shown = ShownItems(menu);
        shownAt = at;
        for (QAction* action : menu.actions())
            if (action->data().toInt() == ID_TOOL_CANCEL)
                action->trigger();
    });
    const QPoint click(300, 250);
    QTest::mouseClick(View(), Qt::RightButton, {}, click);

    // Stops the test before the indexed reads below could run past the end of a shorter menu.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, QStringLiteral("決定"));
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_EQ(shown[1].text, QStringLiteral("取消し"));
    EXPECT_TRUE(shown[1].enabled);
    EXPECT_TRUE(shown[2].text.isEmpty());
    EXPECT_EQ(shown[3].text, QStringLiteral("貼り付け(&P)"));
    int zoomItems = 0;
    for (const ShownItem& item : shown)
        if (item.text == QStringLiteral("ズーム(&Z)"))
            zoomItems = item.subItems;
    // The count stays 0 when no item has the zoom title, so a missing submenu fails here too.
    EXPECT_EQ(zoomItems, 3);
    // Allows one pixel of difference in one direction: (1, 0) has length 1 and passes, (1, 1) has
    // length 2 and fails.
    EXPECT_LE((shownAt - View()->mapToGlobal(click)).manhattanLength(), 1);
    EXPECT_EQ(m_tool->cancels, 1);
}

TEST_F(ToolHost, ShiftRightClickClicksAtThePointTypedInTheCoordinateDialog) {
    bool offsetPreselected = false;
    m_host->SetDialogRunner([&](QDialog& dialog) {
        // Read before anything is clicked, since the test is about the state in which the dialog
        // opens. Choosing the rectangular form leaves this choice alone, as form and reference are
        // separate.
        offsetPreselected = dialog.findChild<QRadioButton*>("offset")->isChecked();
        dialog.findChild<QRadioButton*>("rectangular")->click();
        dialog.findChild<QLineEdit*>("x")->setText("10");
        dialog.findChild<QLineEdit*>("y")->setText("0");
        dialog.accept();
        return dialog.result();
    });
    QTest::mouseClick(View(), Qt::RightButton, Qt::ShiftModifier, QPoint(300, 250));

    EXPECT_TRUE(offsetPreselected);
    ASSERT_EQ(m_tool->presses.size(), 1u);
    ASSERT_EQ(m_tool->releases.size(), 1u);
    const CFloatPoint typed = m_app->GetDocument()->RealToPaper({10, 0});
    // The press comes at the pointer's point and the release at that point moved by the typed
    // offset, converted from real to paper units.
    EXPECT_EQ(m_tool->releases[0], m_tool->presses[0] + typed);

    m_host->SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseClick(View(), Qt::RightButton, Qt::ShiftModifier, QPoint(300, 250));
    // The count is still 1 from the accepted dialog, so a rejected one brings no release.
    EXPECT_EQ(m_tool->releases.size(), 1u);
}

// Each step answers the position before it; a step stops at the upper end, and the step
// after it starts again at the lower end.
TEST_F(ToolHost, ProgressShowsABarInTheStatusBarUntilItEnds) {
    // With range 0 to 10 and step 4 the bar goes 4, 8, then 10 instead of 12, then back to 0 and
    // on to 4. The answers run one position behind: 0, 4, 8, 10, 0.
    m_tool->BeginProgress(0, 10, 4);
    QProgressBar* bar = m_host->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 10);
    std::vector<int> answers;
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) {
        answers.push_back(m_tool->StepProgress());
        values.push_back(bar->value());
    }
    EXPECT_EQ(answers, (std::vector<int>{0, 4, 8, 10, 0}));
    EXPECT_EQ(values, (std::vector<int>{4, 8, 10, 0, 4}));
    m_tool->EndProgress();
    EXPECT_FALSE(bar->isVisible());
}

// The typed values and the reference of a use without offset stay for the next use.
TEST(JumpDialog, KeepsItsValuesAndTheReferenceOfAUseWithoutOffset) {
    CCadTool::SetCoordinateReference(CCoordinateInput::Reference::LastConfirmedPoint);
    {
        // Without a given point the offset choice is disabled, and the dialog falls back to the
        // stored reference, here the last confirmed point.
        CJumpDialog first(nullptr, false);
        EXPECT_FALSE(first.findChild<QRadioButton*>("offset")->isEnabled());
        EXPECT_TRUE(first.findChild<QRadioButton*>("relative")->isChecked());
        first.findChild<QRadioButton*>("rectangular")->click();
        first.findChild<QRadioButton*>("absolute")->click();
        first.findChild<QLineEdit*>("x")->setText("12.5");
        first.findChild<QLineEdit*>("y")->setText("-3");
        first.accept();
        ASSERT_EQ(first.result(), QDialog::Accepted);
        const CCoordinateInput input = first.GetInput();
        EXPECT_EQ(input.form, CCoordinateInput::Form::Rectangular);
        EXPECT_EQ(input.first, 12.5);
        EXPECT_EQ(input.second, -3);
        EXPECT_EQ(input.reference, CCoordinateInput::Reference::GridOrigin);
    }
    {
        CJumpDialog again(nullptr, false);
        EXPECT_TRUE(again.findChild<QRadioButton*>("absolute")->isChecked());
        EXPECT_EQ(again.findChild<QLineEdit*>("x")->text(), QStringLiteral("12.5"));
        again.findChild<QRadioButton*>("polar")->click();
        EXPECT_FALSE(again.findChild<QLineEdit*>("x")->isEnabled());
        EXPECT_FALSE(again.findChild<QLineEdit*>("y")->isEnabled());
        EXPECT_TRUE(again.findChild<QLineEdit*>("angle")->isEnabled());
        EXPECT_TRUE(again.findChild<QLineEdit*>("distance")->isEnabled());
    }
    // Offset is preselected although the stored reference is the grid origin. Rejecting the dialog
    // leaves that stored reference as it was.
    CJumpDialog withOffset(nullptr, true);
    EXPECT_TRUE(withOffset.findChild<QRadioButton*>("offset")->isEnabled());
    EXPECT_TRUE(withOffset.findChild<QRadioButton*>("offset")->isChecked());
    withOffset.reject();
    EXPECT_EQ(CCadTool::GetCoordinateReference(), CCoordinateInput::Reference::GridOrigin);
    CCadTool::SetCoordinateReference(CCoordinateInput::Reference::LastConfirmedPoint);
}

// A field of the chosen form that holds no number keeps the dialog open and takes nothing.
TEST(JumpDialog, RefusesAFieldThatIsNoNumber) {
    std::vector<QString> messages;
    // The handler refers to the local list, so the saved one must be back before the test ends. An
    // ASSERT failing in between would return early and leave a handler with dead references.
    const MessageHandler saved = SetMessageHandler([&](const QString& text, auto, auto) {
        messages.push_back(text);
        return MessageAnswer::Ok;
    });
    CJumpDialog dialog(nullptr, true);
    dialog.findChild<QRadioButton*>("polar")->click();
    dialog.findChild<QLineEdit*>("distance")->setText("5");
    dialog.findChild<QLineEdit*>("angle")->setText("abc");
    // This field belongs to the rectangular form. Its text must neither raise a second message nor
    // block the later accept.
    dialog.findChild<QLineEdit*>("x")->setText("not used");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.size(), 1u);

    dialog.findChild<QLineEdit*>("angle")->setText("90");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CCoordinateInput input = dialog.GetInput();
    EXPECT_EQ(input.form, CCoordinateInput::Form::Polar);
    // In the polar form the first value is the distance and the second the angle.
    EXPECT_EQ(input.first, 5);
    EXPECT_EQ(input.second, 90);
    EXPECT_EQ(input.reference, CCoordinateInput::Reference::GivenPoint);
    SetMessageHandler(saved);
}
