// The option side of the tool base: a built-in tool's bar comes from its row of the tool
// table, is made and docked when the tool becomes current, and its options are saved to the
// tool's settings file when it stops being current.

#include "tools/tests/ToolBaseTestSupport.h"

#include "core/ModuleProfile.h"
#include "core/ScreenViewProxy.h"
#include "tools/LineTool.h"
#include "tools/PolygonTool.h"
#include "tools/RectTool.h"
#include "tools/ToolOption.h"
#include "tools/ToolTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Docks nothing; writes down what it was asked to show.
class RecordingSite : public CToolOptionBarSite {
public:
    RecordingSite() { SetToolOptionBarSite(this); }
    ~RecordingSite() override { SetToolOptionBarSite(nullptr); }

    QWidget* GetOptionBarParent() override { return &m_parent; }
    void ShowOptionBar(CToolOptionDialogBar* bar) override {
        shown.push_back(bar);
        current = bar;
    }

    std::vector<CToolOptionDialogBar*> shown;
    CToolOptionDialogBar* current = nullptr;

private:
    QWidget m_parent;
};

class CadToolOptions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SetProfileFolder(m_dir.path().toStdString());
    }
    void TearDown() override { SetProfileFolder({}); }

    static std::string IniText(const CCadTool& tool) {
        QFile file(
            QString::fromStdString(GetModuleIniPath(tool.GetModuleName(), tool.GetToolName())));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(missing)";
    }

    RecordingSite site;
    ToolTestDocument document;
    ToolImageView view{document};
    CScreenViewProxy proxy{&view, nullptr};

private:
    QTemporaryDir m_dir;
};

TEST_F(CadToolOptions, BuiltinToolsTakeTheirBarFromTheTable) {
    const CLineTool line;
    const CPolygonTool polygon;
    const CRectTool rect;
    for (const CCadTool* tool : std::initializer_list<const CCadTool*>{&line, &polygon, &rect}) {
        const BuiltinToolInfo* row = FindBuiltinTool(tool->GetCommandId());
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(tool->GetToolName(), row->name);
        EXPECT_EQ(tool->GetOptionDialogId(), row->optionBarId);
        EXPECT_NE(FindOptionBarTemplate(tool->GetOptionDialogId()), nullptr);
    }
    EXPECT_EQ(CCadTool(50301).GetOptionDialogId(), 0);
}

// The line tool's file after one use in which the user typed 50 as the length (which ticks
// its box) and drew a line: the loaded defaults entered the histories, 50 came on top.
constexpr const char* kGoldenLineToolIni = "[LENGTH]\n"
                                           "NumData=10\n"
                                           "0=50\n"
                                           "1=100\n"
                                           "2=\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
                                           "Select=50\n"
                                           "Check=1\n"
                                           "[ANGLE]\n"
                                           "NumData=10\n"
                                           "0=0\n"
                                           "1=\n2=\n3=\n4=\n5=\n6=\n7=\n8=\n9=\n"
                                           "Select=0\n"
                                           "Check=0\n"
                                           "[XY]\n"
                                           "Check=0\n";

TEST_F(CadToolOptions, CurrentToolsBarIsDockedAndItsOptionsSavedWhenItGoes) {
    CLineTool tool;
    tool.Activate(&document);
    CToolOptionDialogBar* bar = tool.GetOptionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(site.current, bar);
    EXPECT_EQ(bar->GetTemplateId(), 103);
    EXPECT_EQ(bar->GetControlText(IDC_SEGMENT_LENGTH), "100");

    bar->SetControlText(IDC_SEGMENT_LENGTH, "50");
    bar->OnCommand(IDC_SEGMENT_LENGTH, OPTION_NOTIFY_EDIT_CHANGE);
    bar->OnCommand(IDC_SEGMENT_LENGTH, OPTION_NOTIFY_KILL_FOCUS);
    EXPECT_TRUE(tool.IsLengthFixed());
    EXPECT_EQ(bar->IsButtonChecked(IDC_SEGMENT_LENGTH_CHECK), 1);
    for (const CFloatPoint& point : {CFloatPoint{10, 10}, CFloatPoint{30, 10}}) {
        tool.ButtonDownAt(proxy, 0, point);
        tool.ButtonUpAt(proxy, 0, point);
    }
    ASSERT_EQ(document.Shapes().size(), 1u);

    tool.Deactivate(&document);
    EXPECT_EQ(tool.GetOptionBar(), nullptr);
    EXPECT_EQ(site.current, nullptr);
    EXPECT_EQ(IniText(tool), kGoldenLineToolIni);

    // The next run starts from the file.
    CLineTool next;
    next.Activate(&document);
    EXPECT_TRUE(next.IsLengthFixed());
    EXPECT_DOUBLE_EQ(next.GetLength(), 50);
    EXPECT_EQ(next.GetOptionBar()->GetComboCount(IDC_SEGMENT_LENGTH), 2);
    next.Deactivate(&document);
}

// Only the tool whose bar the site shows may take it off the site.
TEST_F(CadToolOptions, ToolThatIsNotCurrentLeavesTheShownBarAlone) {
    CRectTool current;
    {
        CPolygonTool earlier;
        earlier.Activate(&document);
        current.Activate(&document);
        ASSERT_NE(current.GetOptionBar(), nullptr);
        EXPECT_EQ(site.current, current.GetOptionBar());
    }
    EXPECT_EQ(site.current, current.GetOptionBar());
    current.Deactivate(&document);
    EXPECT_EQ(site.current, nullptr);
}

} // namespace
