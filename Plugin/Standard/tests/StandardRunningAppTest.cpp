// The module's tools in the running program: chosen by their command and driven by clicks in
// the drawing view.

#include "RunningAppPluginFixture.h"
#include "StandardTestSupport.h"

#include "app/CommandIds.h"
#include "pluginhost/PluginManager.h"
#include "shapes/CircleShape.h"
#include "tools/SelectTool.h"
#include "tools/ToolOptionBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {

class StandardInTheProgram : public RunningAppWithPlugins {
protected:
    StandardInTheProgram() : RunningAppWithPlugins({"Standard.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
    }

    // Makes the module's tool of that name current through its command.
    void Choose(const char* name) {
        for (int i = 0; i < GetPluginManager().GetPluginCount(); ++i)
            for (CPluginTool* tool : GetPluginManager().GetPlugin(i)->GetTools())
                if (std::string(tool->GetToolName()) == name) {
                    ASSERT_TRUE(m_app->GetCommandRouter().Route(tool->GetCommandId()));
                    ASSERT_EQ(GetCurrentTool(), tool);
                    return;
                }
        FAIL() << name;
    }
    void Add(CCadShape* shape) {
        const CObjectPtr<CCadShape> held(shape);
        const CShapeLocation end(Document().GetCurrentPage().Get(),
                                 Document().GetCurrentSheet().Get(),
                                 Document().GetCurrentLayer().Get(), nullptr);
        ASSERT_TRUE(Document().AddShape(end, shape).m_shape);
    }
};

} // namespace

// A circle straight above an ellipse: two clicks near the right-hand outer tangent draw it.
TEST_F(StandardInTheProgram, ClicksOnAnEllipseAndACircleAboveItDrawTheirTangent) {
    auto* ellipse = new CCircleShape;
    ellipse->SetCenterPoint({100, 100});
    ellipse->SetRadius(40);
    ellipse->SetFlatness(0.5);
    Add(ellipse);
    auto* circle = new CCircleShape;
    circle->SetCenterPoint({100, 200});
    circle->SetRadius(10);
    Add(circle);
    Choose("CircleCircleLine");

    const CFloatPoint onEllipse{139.55725, 102.96751};
    const CFloatPoint onCircle{109.57807, 202.87411};
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(onEllipse));
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(onCircle));
    const std::vector<CCadShape*> shapes = LayerShapes();
    ASSERT_EQ(shapes.size(), 3u);
    const LineEnds line = DataOf<LineEnds>(shapes[2]);
    EXPECT_TRUE(Near(line.start, onEllipse, 1e-3));
    EXPECT_TRUE(Near(line.end, onCircle, 1e-3));

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_EDIT_UNDO));
    EXPECT_EQ(LayerShapes().size(), 2u);
}

// A suite of its own, so that it runs in a process of its own: the tool manager keeps the
// tools of a plug-in that a test before removed.
using StandardPanelInTheProgram = StandardInTheProgram;

// The regular polygon's panel is a plug-in's own: its corner count keeps what is typed and
// confirmed, and a count it refuses gives way to the one in force.
TEST_F(StandardPanelInTheProgram, ThePanelsFieldsKeepWhatIsTypedAndDropWhatIsRefused) {
    Choose("N-Polygon");
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    auto* corners = qobject_cast<QComboBox*>(bar->FindControl(1018));
    ASSERT_NE(corners, nullptr);
    const auto type = [&](const char* text) {
        corners->setFocus(Qt::MouseFocusReason);
        corners->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    type("6");
    EXPECT_EQ(corners->currentText(), "6");
    type("2");
    EXPECT_EQ(corners->currentText(), "6");

    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_TOOL_SELECT));
    Choose("N-Polygon");
    corners = qobject_cast<QComboBox*>(GetCurrentTool()->GetOptionBar()->FindControl(1018));
    EXPECT_EQ(corners->currentText(), "6");
}
