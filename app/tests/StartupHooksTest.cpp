// After start-up every hook that a lower layer offers is installed by the running program:
// the dialogs and prompts that the document, the shapes and the tools ask for, the progress
// display and the hosts of the tools.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/GradationDialog.h"
#include "app/PaperDialogs.h"
#include "app/PartsAddDialog.h"
#include "core/CadLayer.h"
#include "core/FaceColor.h"
#include "shapes/CadParts.h"
#include "shapes/HatchStyle.h"
#include "tools/CurrentAttributes.h"
#include "tools/SelectToolClipboard.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"
#include "tools/ToolOptionBar.h"

#include <QColorDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using StartupHooks = RunningAppTest;

TEST_F(StartupHooks, EveryLowerLayerHookIsInstalled) {
    EXPECT_TRUE(CBrivelDoc::HasPaperSetupPrompt());
    EXPECT_NE(GetToolHost(), nullptr);
    EXPECT_NE(GetSelectClipboardHost(), nullptr);
    EXPECT_NE(GetSelectCommandHost(), nullptr);
    EXPECT_NE(GetToolCommandHost(), nullptr);
    const HatchingProgress& progress = GetHatchingProgress();
    EXPECT_TRUE(progress.begin && progress.step && progress.end);
    EXPECT_NE(GetToolOptionBarSite(), nullptr);
    EXPECT_NE(GetArrowExplodeFunction(), nullptr);
    const CCurrentAttributeAccess& attributes = GetCurrentAttributeAccess();
    EXPECT_TRUE(attributes.get && attributes.set);
    const CPresetAccess& presets = GetPresetAccess();
    EXPECT_TRUE(presets.lineWidth && presets.fontWidth);
    const CViewZoomAccess& zoom = GetViewZoomAccess();
    EXPECT_TRUE(zoom.get && zoom.set);
}

// The tools' colour and gradation dialogs are the program's: "その他..." starts from the
// current solid face colour, and the gradation dialog's update button reaches the tool
// while the dialog is open.
TEST_F(StartupHooks, ToolDialogsAreTheProgramsOwn) {
    CCadTool* tool = GetCurrentTool();
    ASSERT_NE(tool, nullptr);
    const CObjectPtr<CFaceColor> red(new CFaceColor(plat::RGB(255, 0, 0)));
    const PropValue face = PropValue::FromObject(red.Get());
    ASSERT_EQ(tool->SetProperty(&Document(), PROP_FACE_COLOR, &face), 1);
    QColor start;
    WhenShown<QColorDialog>([&start](QColorDialog& dialog) {
        start = dialog.currentColor();
        dialog.reject();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FACE_OTHER_COLOR));
    EXPECT_EQ(start, QColor(Qt::red));

    WhenShown<CGradationDialog>([](CGradationDialog& dialog) {
        dialog.GetStartButton()->ChoosePaletteEntry(1);
        dialog.GetUpdateButton()->click();
        dialog.reject();
    });
    ASSERT_TRUE(m_app->GetCommandRouter().Route(ID_FACE_GRADATION));
    PropValue current;
    ASSERT_EQ(tool->GetProperty(PROP_FACE_COLOR, &current), 1);
    auto* updated = dynamic_cast<CFaceColor*>(current.GetObject());
    ASSERT_NE(updated, nullptr);
    FaceColorRecord record;
    ASSERT_EQ(updated->GetData(sizeof(record), &record), kGradationRecordSize);
    EXPECT_EQ(record.color, GetColorTable()[1]);
}

// The parts name editor is the program's dialog: renaming a part goes through it.
TEST_F(StartupHooks, PartsNameEditorIsTheNameDialog) {
    const CObjectPtr<CCadParts> part(new CCadParts("pump"));
    std::string shown;
    WhenShown<CPartsAddDialog>([&shown](CPartsAddDialog& dialog) {
        shown = dialog.GetName();
        dialog.GetNameEdit()->setText(QStringLiteral("valve"));
        dialog.accept();
    });
    EXPECT_EQ(part->EditName(&Document(), 0), kPartsDialogOk);
    EXPECT_EQ(shown, "pump");
    EXPECT_EQ(part->GetName(), std::string("valve"));
}

// The paper dialog that imports ask for answers the user's choice, or false for Cancel.
TEST_F(StartupHooks, PaperSetupPromptIsThePaperDialog) {
    CPaperSizeInfo paper("A4", 297, 210);
    int direction = 1;
    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) {
        TypeInto(*dialog.GetWidthEdit(), QStringLiteral("300"));
        dialog.accept();
    });
    EXPECT_TRUE(RunPaperSetupPrompt(paper, direction));
    EXPECT_STREQ(paper.m_name, "(300X210)");
    WhenShown<CPaperSetupDialog>([](CPaperSetupDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(RunPaperSetupPrompt(paper, direction));
}
