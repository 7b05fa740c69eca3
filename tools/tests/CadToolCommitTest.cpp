/*
 * Checks how the tool base carries its lists of pending, deleted and selected shapes into a
 * document. Tests fill the lists through the tool's own calls, run Commit, then compare the
 * drawing, the number of undo packs and the nodes in the last pack. Commit applies insertions and
 * deletions together as one pack and empties the lists it has used. The last tests cover the ways
 * out without a commit: clearing the tool, and changing an attribute while nothing is pending.
 */
#include "tools/tests/ToolBaseTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to CCadTool but an id, so what the tests see is the behaviour of the base class.
class CommitTool : public CCadTool {
public:
    CommitTool() : CCadTool(50101) {}
};

class ToolBaseCommit : public ::testing::Test {
protected:
    ToolTestDocument document;
    CommitTool tool;
};

} // namespace

// Validity is judged at Commit, not on adding: AddNewShape returns 1 for the zero-length line too,
// which is then left out of the drawing but still cleared from the pending list.
TEST_F(ToolBaseCommit, InsertsTheValidPendingShapesAsOneUndoStep) {
    struct Case {
        const char* name;
        std::vector<std::pair<CFloatPoint, CFloatPoint>> lines;
        int inserted;
        int packs;
    };
    const Case cases[] = {
        {"one valid, one zero-length", {{{0, 0}, {10, 0}}, {{5, 5}, {5, 5}}}, 1, 1},
        {"nothing pending", {}, 0, 0},
        {"two valid", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolTestDocument doc;
        CommitTool commitTool;
        // A step count other than 0, so that the check for 0 after Commit can fail.
        commitTool.SetStepCount(3);
        for (const auto& [from, to] : c.lines)
            ASSERT_EQ(commitTool.AddNewShape(&doc, ToolTestDocument::MakeLine(from, to), 0), 1);

        commitTool.Commit(&doc);

        EXPECT_EQ(static_cast<int>(doc.Shapes().size()), c.inserted);
        EXPECT_EQ(doc.packs, c.packs);
        EXPECT_EQ(commitTool.GetLastAddedCount(), c.inserted);
        EXPECT_TRUE(commitTool.IsPendingEmpty());
        EXPECT_EQ(commitTool.GetStepCount(), 0);
        // Expected in the empty case as well, although no undo pack is made there.
        EXPECT_TRUE(doc.modified);
    }
}

// Editing replaces a shape by inserting its edited copy before it and removing it: the copy
// takes the original's place in the drawing order.
TEST_F(ToolBaseCommit, APendingEntryAtADeletedShapeTakesItsPlace) {
    CCadShape* first = document.AddLine({0, 0}, {10, 0}).m_shape.Get();
    const CShapeLocation original = document.AddLine({0, 5}, {10, 5});
    CCadShape* last = document.AddLine({0, 9}, {10, 9}).m_shape.Get();
    CCadShape* copy = ToolTestDocument::MakeLine({0, 6}, {10, 6});

    // The copy is tied to the original's location, so it goes in before that shape: first, copy,
    // original, last. Removing the original then leaves the copy in its place.
    tool.AddPendingAt(&document, original, copy, 0);
    tool.AddDeleteEntry(&document, original);
    tool.Commit(&document);

    EXPECT_EQ(document.Shapes(), (std::vector<CCadShape*>{first, copy, last}));
    EXPECT_EQ(document.packs, 1);
    // One node for the insertion and one for the removal, so a single undo takes back both.
    EXPECT_EQ(document.nodesInLastPack, 2);
    EXPECT_EQ(tool.GetDeleteCount(), 0);
}

// A list kept across a change of the drawing must not corrupt it: a location whose shape has
// left its list and a shape that is twice on the delete list are skipped.
TEST_F(ToolBaseCommit, StaleAndRepeatedEntriesAreSkipped) {
    CCadShape* kept = document.AddLine({0, 0}, {10, 0}).m_shape.Get();
    const CShapeLocation deleted = document.AddLine({0, 5}, {10, 5});
    const CShapeLocation gone = document.AddLine({0, 9}, {10, 9});
    CShapeLocation following;
    // From here on the location in gone names a shape that is no longer in the list.
    ASSERT_EQ(document.RemoveShape(following, gone), 1);

    tool.AddPendingAt(&document, gone, ToolTestDocument::MakeLine({1, 1}, {2, 2}), 0);
    tool.AddDeleteEntry(&document, deleted);
    tool.AddDeleteEntry(&document, deleted);
    tool.AddDeleteEntry(&document, gone);
    tool.Commit(&document);

    EXPECT_EQ(document.Shapes(), std::vector<CCadShape*>{kept});
    EXPECT_EQ(document.List()->GetCount(), 1);
    // Of the four entries just the first deletion counts; the repeated one and the two at the
    // stale location add no node.
    EXPECT_EQ(document.nodesInLastPack, 1);
    EXPECT_EQ(tool.GetLastAddedCount(), 0);
}

// The selection held before Commit moves to the saved list, and the inserted line becomes the new
// pick.
TEST_F(ToolBaseCommit, WithBothToolFlagsTheOldSelectionIsSavedAndTheNewShapesArePicked) {
    const CShapeLocation picked = document.AddLine({0, 0}, {10, 0});
    tool.SetToolFlags(TOOL_SELECT_ADDED | TOOL_CLEAR_SELECTION);
    tool.AddSelection(&document, picked, {1, 0});
    tool.AddNewShape(&document, ToolTestDocument::MakeLine({0, 2}, {10, 6}), 0);

    tool.Commit(&document);

    ASSERT_EQ(tool.GetSavedSelectionCount(), 1);
    EXPECT_EQ(tool.GetSavedSelectionEntry(0).m_location, picked);
    ASSERT_EQ(tool.GetPickCount(), 1);
    EXPECT_EQ(tool.GetPickShape(0), tool.GetLastAddedEntry(0).m_shape.Get());
    // The pick point is the middle of the new line: from (0, 2) to (10, 6) that is (5, 4).
    EXPECT_EQ(tool.GetSelectionEntry(0).m_point, CFloatPoint(5, 4));
}

// Undo and redo deactivate and reactivate the current tool, and a change of page resets it:
// afterwards no list may still name a shape of the drawing.
TEST_F(ToolBaseCommit, DeactivateAndResetEmptyEveryListThatNamesShapes) {
    using Clear = void (CCadTool::*)(CCadDocument*);
    // Both methods share a signature, so a member pointer runs the same checks on each, with a new
    // document and tool.
    for (const Clear clear : {&CCadTool::Deactivate, &CCadTool::Reset}) {
        ToolTestDocument doc;
        CommitTool editTool;
        const CShapeLocation shape = doc.AddLine({0, 0}, {10, 0});
        editTool.AddNewShape(&doc, ToolTestDocument::MakeLine({0, 1}, {5, 1}), 0);
        // This commit fills the last-added list. The other lists are filled after it, since Commit
        // would empty the pending and delete lists again.
        editTool.Commit(&doc);
        editTool.AddSelection(&doc, shape, {});
        editTool.SetCurrentLocation(shape);
        editTool.AddDeleteEntry(&doc, shape);
        editTool.AddPendingAt(&doc, shape, ToolTestDocument::MakeLine({0, 2}, {5, 2}), 0);

        (editTool.*clear)(&doc);

        EXPECT_EQ(editTool.GetPendingCount(), 0);
        EXPECT_EQ(editTool.GetPickCount(), 0);
        EXPECT_EQ(editTool.GetDeleteCount(), 0);
        EXPECT_EQ(editTool.GetLastAddedCount(), 0);
        EXPECT_TRUE(editTool.GetCurrentLocation().IsEmpty());
    }
}

// With no pending shape the call returns 0 and the document's listener must not be called.
TEST_F(ToolBaseCommit, ApplyingAnAttributeToNoPendingShapeSendsNothing) {
    int hints = 0;
    document.listener = [&](int) { ++hints; };
    EXPECT_EQ(tool.ApplyPropertyToPending(&document, 2, PropValue::FromInt(255)), 0);
    EXPECT_EQ(hints, 0);
}
