// The module's tools in the running program: chosen by their command and driven by clicks in
// the drawing view.

#include "RunningAppPluginFixture.h"
#include "StandardTestSupport.h"

#include "app/CommandIds.h"
#include "pluginhost/PluginManager.h"
#include "shapes/CircleShape.h"
#include "tools/SelectTool.h"
#include "tools/ToolOptionBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <string>
#include <utility>
#include <vector>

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
    // The pointer moved to a client point with the left button held.
    void MoveHeld(QPoint point) const {
        QMouseEvent move(QEvent::MouseMove, QPointF(point), View()->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
    }
    // The view's buffer, once the areas waiting for a repaint are drawn, shows what a repaint
    // of the whole view shows: the drawing with the tool's feedback drawn once.
    void ExpectScreenAsRepainted(const char* when) const {
        EXPECT_EQ(PixelsUnlikeARepaint(), 0) << when;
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

// The regular polygon's panel is a plug-in's own: its corner count keeps what is typed and
// confirmed, and a count it refuses gives way to the one in force.
TEST_F(StandardInTheProgram, ThePanelsFieldsKeepWhatIsTypedAndDropWhatIsRefused) {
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

// On a fresh profile the module's tools start with the boxes their module ticks: the copy
// tools copy, and keep the shapes' attributes.
TEST_F(StandardInTheProgram, TheBoxesOfAFreshProfileAreTheModulesDefaults) {
    const struct {
        const char* tool;
        std::vector<int> ticked;
    } tools[] = {
        {"FreeRotate", {1026, 1000}}, // コピー, 書式コピー
        {"DuplicateLine", {1026, 1000}},
        {"CopyCircle", {1124}}, // 回転
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.tool);
        Choose(tool.tool);
        CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
        ASSERT_NE(bar, nullptr);
        for (const int box : tool.ticked) {
            EXPECT_EQ(bar->IsButtonChecked(box), 1) << box;
            int used = 0;
            EXPECT_EQ(GetCurrentTool()->GetInt(box, &used), 1) << box;
            EXPECT_EQ(used, 1) << box;
        }
    }
}

// The measured length in the result field stays there whatever is typed over it: Enter
// and Esc both bring it back, and the tool still gives it.
TEST_F(StandardInTheProgram, TypingOverTheMeasuredResultLeavesTheResult) {
    m_app->GetMainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    AddLineShape({50, 100}, {90, 100});
    Choose("Measure");
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({70, 100}));
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    auto* result = qobject_cast<QComboBox*>(bar->FindControl(1011));
    ASSERT_NE(result, nullptr);
    const QString measured = result->currentText();
    ASSERT_EQ(measured.toDouble(), 40 / PaperScaleFactorOf(&Document()));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        result->setFocus(Qt::MouseFocusReason);
        result->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(result->currentText(), measured);
        View()->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(result->currentText(), measured);
        OptionValue value;
        value.valid = 1;
        ASSERT_EQ(GetCurrentTool()->GetValue(1011, &value, 1), 1);
        EXPECT_EQ(value.GetValue(), measured.toDouble());
    }
}

// A result longer than the narrow field shows from its first digit, not its last.
TEST_F(StandardInTheProgram, MeasuredResultShowsFromItsFirstCharacter) {
    AddLineShape({50, 100}, {90, 117.3});
    Choose("Measure");
    CToolOptionDialogBar* bar = GetCurrentTool()->GetOptionBar();
    ASSERT_NE(bar, nullptr);
    auto* metres = qobject_cast<QAbstractButton*>(bar->FindControl(1015));
    ASSERT_NE(metres, nullptr);
    QTest::mouseClick(metres, Qt::LeftButton);
    QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint({70, 108.65}));
    auto* result = qobject_cast<QComboBox*>(bar->FindControl(1011));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->currentText().startsWith(QStringLiteral("0.0")))
        << result->currentText().toStdString();
    EXPECT_EQ(result->lineEdit()->cursorPosition(), 0);
}

namespace {

// What one tool is given before its drag: the shapes it works on and the clicks that pick
// them or set its points; then a press, moves with the button held and a release, and more
// such drags until the tool commits.
struct PreviewCase {
    const char* tool;
    std::vector<CFloatPoint> lines; // pairs of end points
    std::vector<std::pair<CFloatPoint, double>> circles;
    std::vector<CFloatPoint> picks;  // left clicks in picking mode
    std::vector<CFloatPoint> rights; // right clicks (a reference point)
    // Each drag: the press, the points moved through, and the release at the last.
    std::vector<std::vector<CFloatPoint>> drags;
};

std::vector<PreviewCase> PreviewCases() {
    return {
        {"FontOutline", {}, {}, {}, {}, {{{60, 100}, {66, 104}, {74, 109}, {83, 111}}}},
        {"FreeRotate",
         {{80, 100}, {110, 100}},
         {},
         {{95, 100}},
         {{80, 100}},
         {{{70, 100}}, {{100, 100}, {98, 110}, {90, 118}, {78, 124}}}},
        {"CopyCircle",
         {{60, 100}, {70, 100}},
         {},
         {{65, 100}},
         {{60, 100}},
         {{{110, 110}}, {{130, 110}, {128, 118}, {124, 126}}, {{120, 90}, {112, 86}, {104, 88}}}},
        {"TangentialCircle1",
         {{60, 100}, {140, 100}},
         {},
         {},
         {},
         {{{90, 100}}, {{92, 106}, {98, 114}, {104, 122}, {110, 126}}}},
        {"TangentialCircle2",
         {{60, 100}, {140, 100}, {60, 130}, {140, 130}},
         {},
         {{80, 100}},
         {},
         {{{80, 130}, {86, 124}, {92, 118}, {96, 114}},
          {{96, 114}, {104, 116}, {112, 115}},
          {{112, 115}}}},
        {"TangentialCircle3",
         {{60, 100}, {140, 100}},
         {{{90, 120}, 8}, {{115, 121}, 6}},
         {{80, 100}, {98, 120}},
         {},
         {{{121, 121}, {126, 128}, {130, 134}}, {{100, 108}, {106, 112}, {112, 108}}}},
    };
}

} // namespace

// A tool that replaces its preview at every step shows it once on the screen: after every
// step the view's buffer is what a repaint of the drawing with the tool's feedback shows, and
// so it is after the commit and after its undo.
TEST_F(StandardInTheProgram, PreviewsChangedAtEveryStepLeaveNoGhostsOnTheScreen) {
    m_app->GetMainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    for (const PreviewCase& c : PreviewCases()) {
        SCOPED_TRACE(c.tool);
        ActivateSelectTool(m_app->GetDocument());
        for (CCadShape* shape : LayerShapes()) {
            CShapeLocation following;
            Document().RemoveShape(following,
                                   CShapeLocation(Document().GetCurrentPage().Get(),
                                                  Document().GetCurrentSheet().Get(),
                                                  Document().GetCurrentLayer().Get(), shape));
        }
        for (size_t i = 0; i + 1 < c.lines.size(); i += 2)
            AddLineShape(c.lines[i], c.lines[i + 1]);
        for (const auto& [centre, radius] : c.circles) {
            auto* circle = new CCircleShape;
            circle->SetCenterPoint(centre);
            circle->SetRadius(radius);
            Add(circle);
        }
        const std::vector<CCadShape*> given = LayerShapes();
        Choose(c.tool);
        View()->InvalidateAll();
        View()->UpdateWindow();
        for (const CFloatPoint& pick : c.picks)
            QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(pick));
        for (const CFloatPoint& right : c.rights)
            QTest::mouseClick(View(), Qt::RightButton, {}, ClientPoint(right));
        ExpectScreenAsRepainted("picked");

        bool previewed = false;
        for (const std::vector<CFloatPoint>& drag : c.drags) {
            QTest::mousePress(View(), Qt::LeftButton, {}, ClientPoint(drag.front()));
            ExpectScreenAsRepainted("pressed");
            for (size_t i = 1; i < drag.size(); ++i) {
                MoveHeld(ClientPoint(drag[i]));
                previewed = previewed || GetCurrentTool()->GetPendingCount() > 0;
                ExpectScreenAsRepainted("moved");
            }
            QTest::mouseRelease(View(), Qt::LeftButton, {}, ClientPoint(drag.back()));
            ExpectScreenAsRepainted("released");
        }
        EXPECT_TRUE(previewed);
        EXPECT_EQ(GetCurrentTool()->GetPendingCount(), 0);
        EXPECT_NE(LayerShapes(), given);
        // The menus and keys follow the document once the program is idle.
        m_app->GetCommandRouter().UpdateActions();
        QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(LayerShapes(), given);
        ExpectScreenAsRepainted("undone");
    }
}
