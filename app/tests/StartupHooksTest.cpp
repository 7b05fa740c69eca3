// After start-up every hook that a lower layer offers is installed by the running program:
// the dialogs and prompts that the document, the shapes and the tools ask for, the progress
// display and the hosts of the tools.

#include "DialogTestSupport.h"
#include "RunningAppFixture.h"

#include "app/PaperDialogs.h"
#include "app/PartsAddDialog.h"
#include "shapes/CadParts.h"
#include "shapes/HatchStyle.h"
#include "tools/SelectToolClipboard.h"
#include "tools/SelectToolCommands.h"
#include "tools/ToolCommands.h"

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
