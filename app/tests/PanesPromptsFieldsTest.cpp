// What a drafter reads in the running program: the status panes and the overview's zoom field
// show numbers at their precision, the 設定 dialog asks for a number where text is not one,
// the label tool prompts for each of its clicks, and a menu opened and closed leaves the
// prompt in the status line.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/AttributeControls.h"
#include "app/ButtonStatusBar.h"
#include "app/GeneralOptionDialog.h"
#include "app/MainMenus.h"
#include "core/CadSheet.h"
#include "core/Geometry.h"
#include "core/OptionManager.h"
#include "shapes/AnnotationDialogs.h"
#include "tools/LabelTool.h"
#include "tools/LineTool.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

namespace {

class DrafterReads : public RunningAppTest {
protected:
    void Idle() const {
        m_app->GetCommandRouter().UpdateActions();
        QCoreApplication::processEvents();
    }
    QString PaneText(int id) const {
        QLabel* pane = m_app->GetMainFrame()->GetStatusBar()->GetPane(id);
        EXPECT_NE(pane, nullptr) << id;
        return pane ? pane->text() : QString();
    }
    QString Prompt() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
    void Choose(int commandId) {
        Idle();
        QAction* entry = MenuEntry(commandId);
        ASSERT_NE(entry, nullptr) << commandId;
        ASSERT_TRUE(entry->isEnabled()) << commandId;
        entry->trigger();
    }
};

} // namespace

// The pointer on a sheet of 1:100 some distance from the last confirmed point: the delta pane
// shows each part at its precision, a part that is rounding noise (what a snapped vertical
// line leaves of dx) as 0 and never as "-0".
TEST_F(DrafterReads, TheDeltaPaneShowsNoiseAsZero) {
    Document().GetCurrentSheet()->SetPaperScale(CPaperScaleInfo("1:100", -100));
    GetOptionManager().snapFlag = 0;
    CCadTool::SetSnapMode(0);
    Choose(ID_TOOL_LINE);
    QTest::mouseMove(View(), ClientPoint({100.1, 60}));
    const CFloatPoint pointer = CCadTool::GetCurrentPoint();
    ASSERT_NEAR(pointer.x, 100.1, 1);
    const double step = pointer.x - std::nextafter(pointer.x, 0.0);
    const struct {
        const char* name;
        CFloatPoint delta;
        const char* shown;
    } rows[] = {
        {"a rounding step", {step, -50}, "(     0,  -5000)"},
        {"a rounding step the other way", {-step, 50}, "(     0,   5000)"},
        {"below the tolerance", {-0.00004, 0.00004}, "(     0,      0)"},
        {"a real offset", {-0.125, 1.5}, "( -12.5,    150)"},
    };
    for (const auto& row : rows) {
        CCadTool::SetLastConfirmedPoint(pointer - row.delta);
        Idle();
        EXPECT_EQ(PaneText(ID_INDICATOR_DELTA), QString::fromLatin1(row.shown)) << row.name;
    }
}

// At start-up the overview's zoom field shows the fitted zoom to tenths of a percent, and a
// typed zoom shows so too while the view takes it whole.
TEST_F(DrafterReads, TheOverviewZoomFieldShowsTenthsOfAPercent) {
    auto* field =
        m_app->GetMainFrame()->findChild<CSizeComboBox*>(QString::number(ID_VIEW_ZOOM_RATIO));
    ASSERT_NE(field, nullptr);
    Idle();
    const double fitted = Document().GetZoom() * 100;
    ASSERT_NE(fitted, RoundToPowerOfTen(fitted, -1)) << "the fit gave a round zoom";
    EXPECT_EQ(field->currentText(), QString::asprintf("%g", RoundToPowerOfTen(fitted, -1)));

    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), "33.333");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Document().GetZoom(), 0.33333);
    field->clearFocus();
    Idle();
    EXPECT_EQ(field->currentText(), QStringLiteral("33.3"));
}

// 設定 from the menu: text that is no number is asked for a number, a number out of range
// for the range; the dialog stays open until the fields hold numbers in range.
TEST_F(DrafterReads, TheGeneralOptionsDialogAsksForANumberWhereTextIsNone) {
    const struct {
        const char* typed;
        QString message;
    } refused[] = {
        {"abc", NotANumberText()},
        {"0", QStringLiteral("1 から 1000 までの整数を入力してください。")},
    };
    const RefusalCounter refusals;
    std::vector<QString> messages;
    bool stayedOpen = true;
    const DialogSequence dialogs({[&](QDialog& dialog) {
        auto& options = dynamic_cast<CGeneralOptionDialog&>(dialog);
        QLineEdit* undo = options.GetMaxUndoEdit();
        QPushButton* ok = options.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        for (const auto& row : refused) {
            undo->setFocus();
            undo->selectAll();
            QTest::keyClicks(undo, row.typed);
            QTest::mouseClick(ok, Qt::LeftButton);
            messages.push_back(refusals.GetLastText());
            stayedOpen = stayedOpen && options.isVisible();
        }
        undo->selectAll();
        QTest::keyClicks(undo, "20");
        QTest::mouseClick(ok, Qt::LeftButton);
    }});
    Choose(ID_GENERAL_OPTIONS);
    EXPECT_EQ(dialogs.Titles(), QStringList{QStringLiteral("設定")});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusals.GetCount(), 2);
    ASSERT_EQ(messages.size(), 2u);
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], refused[i].message) << refused[i].typed;
    EXPECT_EQ(GetOptionManager().maxUndo, 20);
}

// The label tool with 文字配置自動 unticked: each click has its prompt, from the leader's start
// to the text's angle, and the finished label takes the tool back to the first.
TEST_F(DrafterReads, TheLabelToolPromptsForEachClickOfTheFreeText) {
    CCadTool::SetSnapMode(0);
    GetOptionManager().snapFlag = 0;
    Choose(ID_TOOL_LABEL);
    auto* tool = dynamic_cast<CLabelTool*>(GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    QCheckBox* automatic = nullptr;
    for (QCheckBox* box : m_app->GetMainFrame()->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("文字配置自動") && box->isVisible())
            automatic = box;
    ASSERT_NE(automatic, nullptr);
    if (automatic->isChecked())
        QTest::mouseClick(automatic, Qt::LeftButton);
    ASSERT_FALSE(tool->IsAutoText());

    const QString name = tool->GetDisplayName();
    const auto line = [&name](const char* prompt) {
        return QStringLiteral("[%1]:%2").arg(name, QString::fromUtf8(prompt));
    };
    const QString start = line("始点を指定");
    const QString end = line("終点（連続の場合、次の点）を指定（連続の場合ダブルクリックで終点）");
    const DialogSequence dialogs({[](QDialog& dialog) {
        auto* text = dialog.findChild<QLineEdit*>(QString::number(IDC_ANNOTATION_TEXT));
        if (text) {
            text->selectAll();
            QTest::keyClicks(text, "A1");
        }
        dialog.accept();
    }});
    const struct {
        CFloatPoint click;
        QString prompt;
    } steps[] = {
        {{60, 60}, end},
        {{90, 80}, line("文字の位置を指定")},
        {{110, 90}, line("文字の角度を指定")},
        {{130, 90}, start},
    };
    View()->setFocus();
    EXPECT_EQ(Prompt(), start);
    for (const auto& step : steps) {
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(step.click));
        EXPECT_EQ(Prompt(), step.prompt) << step.click.x;
        QTest::mouseMove(View(), ClientPoint(step.click + CFloatPoint{5, 5}));
        EXPECT_EQ(Prompt(), step.prompt) << "after a move from " << step.click.x;
    }
    EXPECT_EQ(dialogs.Titles().size(), 1);
    EXPECT_EQ(LayerShapes().size(), 1u);
}

// Each menu of the menu bar opened from the bar, the pointer over its first entry and closed
// again with Esc: the line tool's prompt is back in the status line at once, before the pointer
// moves.
TEST_F(DrafterReads, TheStatusLineShowsThePromptAgainWhenAMenuCloses) {
    Choose(ID_TOOL_LINE);
    const QString prompt = Prompt();
    ASSERT_FALSE(prompt.isEmpty());
    QMenuBar* bar = m_app->GetMainFrame()->menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu)
            continue;
        SCOPED_TRACE(title->text().toStdString());
        bar->setActiveAction(title);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator()) {
                menu->setActiveAction(entry);
                break;
            }
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        Idle();
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(Prompt(), prompt);
    }
}
