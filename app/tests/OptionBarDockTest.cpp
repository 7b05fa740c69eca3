/*
 * Runs the real application on a config folder fixture to check what becomes of the current tool's
 * option bar and of the current attributes when their owner goes. A stub tool with one length
 * option is activated, deactivated and activated again, and then the application is destroyed with
 * the bar still docked. The second test sets attributes, reads the document's zoom back and closes
 * the main window. Both need a successful InitInstance first.
 */
#include "ConfigFolderFixture.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/MainFrame.h"
#include "core/CadShape.h"
#include "platform/Profile.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolOption.h"

#include <QDockWidget>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

using OptionBarDock = ConfigFolderTest;

// A tool on the line tool's bar: a length with its check box.
class LengthTool : public CToolOptionOwner {
public:
    // Id 1034 is the one the value methods below answer to; 1003 is a second control, which the
    // test looks up on the bar.
    LengthTool() { AddValueOption("LENGTH", 1034, 1003, 0, 1, 1); }
    const char* GetToolName() const override { return "DockTestTool"; }
    int GetOptionDialogId() const override { return 103; }
    int IsValidValue(int id, OptionValue* values, int) override {
        return id == 1034 && values[0].valid;
    }
    int SetValue(int id, OptionValue* values, int) override {
        if (id != 1034)
            return 0;
        // The return value tells the caller whether the id was known: 1 after storing, 0 for
        // another id, which leaves the length as it was.
        length = values[0].GetValue();
        return 1;
    }
    int GetValue(int id, OptionValue* values, int) override {
        if (id != 1034)
            return 0;
        values[0].SetValue(length);
        return 1;
    }
    double length = 42;
};

TEST_F(OptionBarDock, CurrentToolsBarIsDockedLoadedAndSavedWhenItGoes) {
    // Held by pointer so that the test can destroy the application while the tool still lives.
    auto app = std::make_unique<CBrivelApp>();
    ASSERT_TRUE(app->InitInstance({}));
    CMainFrame* frame = app->GetMainFrame();
    LengthTool tool;
    tool.ActivateOptionBar();
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    ASSERT_NE(bar, nullptr);
    auto* dock = qobject_cast<QDockWidget*>(bar->parentWidget());
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->parentWidget(), frame);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->GetControlText(1034), "42");
    EXPECT_NE(bar->FindControl(1003), nullptr);
    // Read now, because GetOptionBar gives null once the tool is deactivated.
    const int barHeight = bar->height();

    tool.DeactivateOptionBar();
    EXPECT_EQ(tool.GetOptionBar(), nullptr);
    // The bar keeps its place and its height, empty, for the next tool.
    EXPECT_TRUE(dock->isVisible());
    ASSERT_NE(dock->widget(), nullptr);
    EXPECT_EQ(dynamic_cast<CToolOptionDialogBar*>(dock->widget()), nullptr);
    EXPECT_EQ(dock->widget()->height(), barHeight);
    EXPECT_TRUE(fs::is_regular_file(GetModuleIniPath(tool.GetModuleName(), "DockTestTool")));

    // A bar still docked when the main window goes is gone with it; the tool notices.
    tool.ActivateOptionBar();
    ASSERT_NE(tool.GetOptionBar(), nullptr);
    app.reset();
    EXPECT_EQ(tool.GetOptionBar(), nullptr);
}

TEST_F(OptionBarDock, AttributesFollowTheViewZoomAndAreSavedOnClose) {
    CBrivelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    PropValue zoom;
    ASSERT_EQ(GetCurrentAttribute(PROP_VIEW_ZOOM, &zoom), 1);
    // The attribute is in percent and the document's zoom is a factor, so 200 below becomes 2.
    EXPECT_DOUBLE_EQ(zoom.GetDouble(), app.GetDocument()->GetZoom() * 100);
    const PropValue twice = PropValue::FromDouble(200);
    EXPECT_EQ(SetCurrentAttribute(PROP_VIEW_ZOOM, &twice), 1);
    EXPECT_DOUBLE_EQ(app.GetDocument()->GetZoom(), 2);

    const PropValue height = PropValue::FromDouble(6.5);
    ASSERT_EQ(SetCurrentAttribute(PROP_FONT_HEIGHT, &height), 1);
    EXPECT_TRUE(app.GetMainFrame()->close());
    EXPECT_EQ(plat::GetProfileString(kAttributeSection, "FontHeight", ""), "6.5");
}

} // namespace
