// Plug-in tools halfway through their steps when the user goes to a new page or a new sheet:
// the tool starts afresh there, as Esc starts it, and the clicks that follow pick and build
// on the new page. A tool that only let go of its picks kept waiting for them, and every click
// did nothing until Esc.

#include "RunningAppPluginFixture.h"

#include "DialogTestSupport.h"

#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "core/CadPage.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/AngleShape.h"
#include "shapes/CircleShape.h"

#include <QStatusBar>

#include <functional>
#include <string>
#include <vector>

namespace {

// Two lines crossing at (60, 100): one along y = 100, one along x = 60.
constexpr CFloatPoint kAcrossFrom{40, 100};
constexpr CFloatPoint kAcrossTo{140, 100};
constexpr CFloatPoint kUpFrom{60, 80};
constexpr CFloatPoint kUpTo{60, 180};
// Where the picks click: on each line, away from the crossing.
constexpr CFloatPoint kOnAcross{110, 100};
constexpr CFloatPoint kOnUp{60, 150};
// Where the tools place what they build: between the two lines.
constexpr CFloatPoint kBetween{95, 130};

class LeavingPluginToolGui : public RunningAppWithPlugins {
protected:
    LeavingPluginToolGui() : RunningAppWithPlugins({"Standard.so"}) {}
    void SetUp() override {
        RunningAppWithPlugins::SetUp();
        if (HasFatalFailure())
            return;
        CCadTool::SetSnapMode(0);
        QApplication::setActiveWindow(m_app->GetMainFrame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_app->GetMainFrame()));
    }

    // The plug-in tool of that name made current through its menu command.
    static CPluginTool* ToolNamed(const char* name) {
        for (CPluginTool* tool : GetPluginManager().GetPlugin(0)->GetTools())
            if (std::string(tool->GetToolName()) == name)
                return tool;
        return nullptr;
    }
    void Click(const CFloatPoint& paper) const {
        QTest::mouseMove(View(), ClientPoint(paper));
        QTest::mouseClick(View(), Qt::LeftButton, {}, ClientPoint(paper));
    }
    // The two lines on the current sheet and layer, drawn as the user sees them.
    void AddTheTwoLines() const {
        AddLineShape(kAcrossFrom, kAcrossTo);
        AddLineShape(kUpFrom, kUpTo);
        View()->UpdateWindow();
    }
    // Clicks at the point until the current layer holds one shape more, at most a few times:
    // how many clicks finish a tool depends on its options.
    void ClickUntilAShapeIsAdded(const CFloatPoint& point) const {
        const size_t before = LayerShapes().size();
        for (int click = 0; click < 3 && LayerShapes().size() == before; ++click)
            Click(point);
    }
};

} // namespace

TEST_F(LeavingPluginToolGui, AToolHalfwayThroughStartsAfreshOnANewPageAndSheet) {
    const struct Case {
        const char* caption;
        const char* name;
        // The clicks that bring the tool from its first pick into placing what it builds.
        std::vector<CFloatPoint> picks;
        std::function<bool(CCadShape*)> isBuilt;
    } cases[] = {
        {"一つの線・円に接する円",
         "TangentialCircle1",
         {kOnAcross},
         [](CCadShape* shape) { return dynamic_cast<CCircleShape*>(shape) != nullptr; }},
        {"二つの線・円に接する円",
         "TangentialCircle2",
         {kOnAcross, kOnUp},
         [](CCadShape* shape) { return dynamic_cast<CCircleShape*>(shape) != nullptr; }},
        {"２線間の角度",
         "2LineAngle",
         {kOnAcross, kOnUp},
         [](CCadShape* shape) { return dynamic_cast<CAngleShape*>(shape) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CPluginTool* tool = ToolNamed(c.name);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(tool->GetCommandId()));
        ASSERT_EQ(GetCurrentTool(), tool);
        const auto pickAll = [&] {
            for (const CFloatPoint& point : c.picks)
                Click(point);
        };

        AddTheTwoLines();
        pickAll();
        ASSERT_EQ(tool->GetSelectMode(), 0) << "the tool places its shape now";
        TriggerMenuEntry(ID_PAGE_NEW);
        EXPECT_EQ(tool->GetPickCount(), 0);
        EXPECT_EQ(tool->GetSelectMode(), 1) << "the tool picks again";

        AddTheTwoLines();
        pickAll();
        EXPECT_EQ(tool->GetSelectMode(), 0) << "the picks on the new page were taken";
        TriggerMenuEntry(ID_SHEET_NEW);
        EXPECT_EQ(tool->GetSelectMode(), 1) << "the tool picks again";

        AddTheTwoLines();
        pickAll();
        ClickUntilAShapeIsAdded(kBetween);
        const std::vector<CCadShape*> shapes = LayerShapes();
        EXPECT_EQ(shapes.size(), 3u);
        EXPECT_TRUE(shapes.size() == 3u && c.isBuilt(shapes.back()));
    }
}

// A plug-in tool's first prompt shows as soon as the tool is chosen by its command, and again
// at once when a new page or a new sheet starts the tool afresh halfway through its picks.
TEST_F(LeavingPluginToolGui, TheFirstPromptShowsAtOnce) {
    const auto prompt = [this] { return m_app->GetMainFrame()->statusBar()->currentMessage(); };
    for (const char* name : {"TangentialCircle2", "2LineAngle"}) {
        SCOPED_TRACE(name);
        CPluginTool* tool = ToolNamed(name);
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(m_app->GetCommandRouter().Route(tool->GetCommandId()));
        ASSERT_EQ(GetCurrentTool(), tool);
        const QString first = prompt();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(first, tool->GetPromptLine());

        for (const int leave : {ID_PAGE_NEW, ID_SHEET_NEW}) {
            AddTheTwoLines();
            Click(kOnAcross);
            ASSERT_EQ(tool->GetPickCount(), 1);
            ASSERT_NE(prompt(), first) << "the second pick has a prompt of its own";
            TriggerMenuEntry(leave);
            EXPECT_EQ(prompt(), first) << leave;
        }
    }
}

// A dialog that a command opens while the button is held in the middle of a stretch takes the
// release: the stretch is abandoned as Esc abandons it, the prompt at once says the tool waits
// for a band again, not for the release, and the line stays as it was.
TEST_F(LeavingPluginToolGui, ADialogDuringAStretchEndsItAndThePromptSaysSo) {
    const auto prompt = [this] { return m_app->GetMainFrame()->statusBar()->currentMessage(); };
    CPluginTool* tool = ToolNamed("Stretch");
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(m_app->GetCommandRouter().Route(tool->GetCommandId()));
    AddLineShape(kAcrossFrom, kAcrossTo);
    const QString waiting = prompt();
    DragInView(ClientPoint({130, 90}), ClientPoint({150, 110}));
    ASSERT_EQ(tool->GetPickCount(), 1);
    QTest::mousePress(View(), Qt::LeftButton, {}, ClientPoint({140, 100}));
    QTest::mouseMove(View(), ClientPoint({145, 105}));
    QTest::mouseMove(View(), ClientPoint({150, 110}));
    ASSERT_EQ(tool->GetSelectMode(), 0) << "the drag moves the line's end";
    const QString release = QString::fromUtf8("ボタンを離して決定。");
    ASSERT_TRUE(prompt().endsWith(release)) << prompt().toStdString();
    {
        const DialogSequence dialogs({[](QDialog& dialog) { dialog.reject(); }});
        TriggerMenuEntry(ID_LAYER_SETTINGS);
        ASSERT_EQ(dialogs.Titles().size(), 1);
    }
    EXPECT_FALSE(prompt().endsWith(release)) << prompt().toStdString();
    EXPECT_EQ(prompt(), waiting);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, ClientPoint({150, 110}));
    ExpectOneLine(kAcrossFrom, kAcrossTo);
}
