// The measuring tools' result fields in the running program: a result stays in its field,
// shown from its first character, whatever keys reach the field, until the next measurement.

#include "RunningAppPluginFixture.h"

#include "app/CommandIds.h"
#include "platform/Number.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "tools/MeasureTool.h"
#include "tools/ToolOptionBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

// The result field of the plug-in's measuring tools.
constexpr int kPluginResultField = 1011;

class MeasuringResultGui : public RunningAppWithPlugins {
protected:
    MeasuringResultGui() : RunningAppWithPlugins({"Standard.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        m_app->GetCommandRouter().UpdateActions();
        QApplication::setActiveWindow(m_app->GetMainFrame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    }

    // The command of the plug-in tool of that name; 0 when there is none.
    static int PluginToolCommand(const char* name) {
        for (int i = 0; i < GetPluginManager().GetPluginCount(); ++i)
            for (CPluginTool* tool : GetPluginManager().GetPlugin(i)->GetTools())
                if (std::string(tool->GetToolName()) == name)
                    return tool->GetCommandId();
        return 0;
    }
    void Choose(int commandId) const {
        ASSERT_NE(commandId, 0);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(commandId));
        ASSERT_EQ(GetCurrentTool()->GetCommandId(), commandId);
    }
    void Click(const CFloatPoint& paper) const {
        QTest::mouseMove(View(), ClientPoint(paper));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(paper));
    }
    // A click into the field near its right end, which leaves the cursor after the text.
    static void ClickIntoEnd(QComboBox& field) {
        QLineEdit* edit = field.lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
        ASSERT_TRUE(edit->hasFocus() || field.hasFocus());
        ASSERT_GT(edit->cursorPosition(), 0);
    }
};

} // namespace

// Enter with nothing typed and Esc both leave the measured value in the field, scrolled to
// its first character, and leaving the field keeps it too.
TEST_F(MeasuringResultGui, EnterAndEscInTheResultFieldShowTheMeasurementFromItsStart) {
    const CFloatPoint crossing{50, 100};
    const double cos30 = std::cos(std::numbers::pi / 6);
    const double sin30 = std::sin(std::numbers::pi / 6);
    AddLineShape(crossing, {110, 100});
    AddLineShape(crossing, {crossing.x + 60 * cos30, crossing.y + 60 * sin30});
    const struct Case {
        const char* name;
        int commandId;
        int fieldId;
        std::function<void()> measure;
    } cases[] = {
        {"distance, two clicks", ID_TOOL_MEASURE, IDC_MEASURE_RESULT,
         [&] {
             Click({40, 60});
             Click({113.3, 131.7});
         }},
        {"length of a picked line", PluginToolCommand("Measure"), kPluginResultField,
         [&] {
             Click({80, 100});
         }},
        {"angle of two picked lines", PluginToolCommand("MeasureAngle"), kPluginResultField,
         [&] {
             Click({90, 100});
             Click({crossing.x + 40 * cos30, crossing.y + 40 * sin30});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.commandId);
        c.measure();
        CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
        ASSERT_NE(bar, nullptr);
        auto* field = qobject_cast<QComboBox*>(bar->FindControl(c.fieldId));
        ASSERT_NE(field, nullptr);
        const QString measured = field->currentText();
        ASSERT_FALSE(measured.isEmpty());
        ASSERT_NE(measured.toDouble(), 0);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
            ClickIntoEnd(*field);
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(field->currentText(), measured);
            EXPECT_EQ(field->lineEdit()->cursorPosition(), 0);
        }
        View()->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(field->currentText(), measured);
        OptionValue value;
        value.valid = 1;
        ASSERT_EQ(GetCurrentTool()->GetValue(c.fieldId, &value, 1), 1);
        EXPECT_EQ(plat::FormatUpperG(value.GetValue()), measured.toStdString());
    }
}
