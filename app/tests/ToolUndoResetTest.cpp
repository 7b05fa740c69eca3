#include "DocumentTestSupport.h"

#include "tools/CadTool.h"
#include "tools/CadToolManager.h"

#include <gtest/gtest.h>

using ToolUndoReset = DocumentTest;

// Undo and redo move shapes in and out of the drawing behind the current tool's back: after
// either, no list of the tool may still name a shape.
TEST_F(ToolUndoReset, UndoAndRedoEmptyTheCurrentToolsLists) {
    CBrivelDoc document;
    document.OnNewDocument();
    CCadTool* tool = GetCurrentTool();
    tool->AddNewShape(&document, MakeLine({0, 0}, {10, 0}), 0);
    tool->Commit(&document);
    ASSERT_TRUE(document.CanUndo());
    ASSERT_EQ(tool->GetLastAddedCount(), 1);
    const CShapeLocation added = tool->GetLastAddedEntry(0);

    for (void (CBrivelDoc::*step)() : {&CBrivelDoc::OnEditUndo, &CBrivelDoc::OnEditRedo}) {
        tool->AddSelection(&document, added, {});
        tool->SetCurrentLocation(added);
        tool->AddDeleteEntry(&document, added);
        tool->AddPendingAt(&document, added, MakeLine({0, 1}, {10, 1}), 0);

        (document.*step)();

        EXPECT_EQ(tool->GetPickCount(), 0);
        EXPECT_EQ(tool->GetPendingCount(), 0);
        EXPECT_EQ(tool->GetDeleteCount(), 0);
        EXPECT_EQ(tool->GetLastAddedCount(), 0);
        EXPECT_TRUE(tool->GetCurrentLocation().IsEmpty());
    }
}
