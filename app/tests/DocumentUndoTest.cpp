/*
 * Drives a document through edits, undo and redo, and checks that pages, sheets, layers and shapes
 * come back in the right place. Edits made between BeginUndoPack and EndUndoPack become one step,
 * while the page commands, run through the document's command target, are called without a pack
 * around them. Undoing a step moves it to the redo side, and recording a new step empties that
 * side. Results are compared by name lists for order, and by pointer where the same object has to
 * return rather than an equal one.
 */
#include "DocumentTestSupport.h"

#include "app/CommandIds.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> PageNames(const CBrivelDoc& document) {
    std::vector<std::string> names;
    for (int index = 0; index < document.GetPageCount(); ++index)
        names.push_back(document.GetPage(index)->GetName());
    return names;
}

// Records the page, layer and sheet hints that reach a view.
class HintLog : public CDocumentView {
public:
    // The hint number passes the filter first, then the kind is read from whichever updater
    // pointer the hint object holds. Entries keep arrival order, so a test can compare the whole
    // sequence, not just its content.
    void OnUpdate(const void*, int hint, const CHintObject& object) override {
        if (hint != HINT_PAGE && hint != HINT_LAYER && hint != HINT_SHEET)
            return;
        // Stays -1 when the object holds none of the three updaters, so such a hint still shows up
        // in the log and fails a comparison.
        int kind = -1;
        if (const auto* page = std::get_if<const CCadPageUpdater*>(&object))
            kind = (*page)->GetKind();
        else if (const auto* layer = std::get_if<const CLayerUpdater*>(&object))
            kind = (*layer)->GetKind();
        else if (const auto* sheet = std::get_if<const CSheetUpdater*>(&object))
            kind = (*sheet)->GetKind();
        hints.emplace_back(hint, kind);
    }
    std::vector<std::pair<int, int>> hints;
};

} // namespace

using DocumentUndo = DocumentTest;

TEST_F(DocumentUndo, NewDocumentHasOneCurrentPageSheetAndLayer) {
    CBrivelDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    ASSERT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(document.GetCurrentPage()->GetName(), "page1");
    EXPECT_EQ(document.GetCurrentSheet()->GetName(), "sheet1");
    EXPECT_EQ(document.GetCurrentLayer()->GetName(), "Layer1");
    EXPECT_EQ(document.GetCurrentLayer()->GetFlag(), kDefaultLayerFlag);
    // Creating the first page, sheet and layer counts neither as a change nor as an undo step.
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(document.CanUndo());
    EXPECT_EQ(document.GetTitle(), "無題");
}

TEST_F(DocumentUndo, EmptyPackIsNotAStepAndEndWithoutBeginDoesNothing) {
    CBrivelDoc document;
    document.OnNewDocument();
    // No pack is open here; the begin and end that follow must still pair up as usual.
    document.EndUndoPack();
    document.BeginUndoPack();
    document.EndUndoPack();
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(DocumentUndo, UndoAndRedoPageSheetAndLayerStepsInReverseOrder) {
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();

    document.BeginUndoPack();
    CObjectPtr<CCadLayer> layer;
    // The layer given as position is the one the new layer goes in front of, hence "front" before
    // "Layer1" below.
    ASSERT_TRUE(document.AddLayer(layer, page->GetFirstLayer(), "front", kDefaultLayerFlag));
    document.EndUndoPack();
    document.BeginUndoPack();
    CObjectPtr<CCadSheet> sheet;
    ASSERT_TRUE(document.AddSheet(sheet, nullptr, nullptr, 1));
    document.EndUndoPack();
    // No pack is opened around the command, yet the first undo below takes back the page alone:
    // the handler records its own step.
    document.GetCommandTarget().FindCommandHandler(ID_PAGE_NEW)->operator()(ID_PAGE_NEW);
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page1", "page2"}));
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"front", "Layer1"}));
    EXPECT_EQ(page->GetSheetCount(), 2);

    document.OnEditUndo();
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page1"}));
    // Undoing the new page also makes the earlier page current again.
    EXPECT_EQ(document.GetCurrentPage().Get(), page.Get());
    document.OnEditUndo();
    EXPECT_EQ(page->GetSheetCount(), 1);
    document.OnEditUndo();
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"Layer1"}));
    EXPECT_FALSE(document.CanUndo());

    // Two of the three steps are redone, layer then sheet. The page step is left over so that
    // there is something for the new edit below to discard.
    document.OnEditRedo();
    document.OnEditRedo();
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"front", "Layer1"}));
    // Redo puts back the very objects that were added, so pointers taken before the undo still
    // match.
    EXPECT_EQ(page->GetFirstLayer(), layer.Get());
    EXPECT_EQ(page->GetLastSheet(), sheet.Get());
    EXPECT_TRUE(document.CanRedo());

    document.BeginUndoPack();
    CObjectPtr<CCadLayer> other;
    document.AddLayer(other, nullptr, nullptr, kDefaultLayerFlag);
    document.EndUndoPack();
    // The new layer starts another course of edits, so the page step still waiting for redo is
    // dropped.
    EXPECT_FALSE(document.CanRedo());
}

TEST_F(DocumentUndo, NestedPackJoinsTheOpenOne) {
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    document.BeginUndoPack();
    CObjectPtr<CCadSheet> sheet;
    document.AddSheet(sheet, nullptr, nullptr, 1);
    document.BeginUndoPack();
    CObjectPtr<CCadLayer> layer;
    document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    document.EndUndoPack();
    // The inner end only closes the inner level. The sheet and layer are not a step until the
    // outer end.
    EXPECT_FALSE(document.CanUndo());
    document.EndUndoPack();
    ASSERT_TRUE(document.CanUndo());

    document.OnEditUndo();
    EXPECT_EQ(page->GetSheetCount(), 1);
    EXPECT_EQ(page->GetLayerCount(), 1);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(DocumentUndo, RingKeepsMaxUndoSteps) {
    // Set before the document is created, because the document reads the options then.
    GetOptionManager().maxUndo = 32;
    CBrivelDoc document;
    document.OnNewDocument();
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    for (int step = 0; step < 33; ++step) {
        document.BeginUndoPack();
        CObjectPtr<CCadLayer> layer;
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
        document.EndUndoPack();
    }
    // Layer1 plus 33 added layers, Layer2 to Layer34.
    ASSERT_EQ(page->GetLayerCount(), 34);
    int undone = 0;
    for (; document.CanUndo(); ++undone)
        document.OnEditUndo();
    EXPECT_EQ(undone, 32);
    // The 33rd step pushed out the oldest, the one that added Layer2. The 32 undos remove Layer34
    // down to Layer3, so Layer2 can no longer be undone.
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"Layer1", "Layer2"}));

    // Shrinking with 32 steps waiting for redo keeps the two that are next in turn, adding Layer3
    // and Layer4; the later ones are dropped. Keeping the wrong end would redo layers out of
    // order.
    document.SetMaxUndo(2);
    EXPECT_EQ(document.GetRedoBuffer().GetCapacity(), 2);
    document.OnEditRedo();
    document.OnEditRedo();
    EXPECT_FALSE(document.CanRedo());
    EXPECT_EQ(LayerNames(*page),
              (std::vector<std::string>{"Layer1", "Layer2", "Layer3", "Layer4"}));
}

TEST_F(DocumentUndo, DeletingTheCurrentLastPageSelectsThePreviousAndUndoPutsItBack) {
    CBrivelDoc document;
    document.OnNewDocument();
    auto& commands = document.GetCommandTarget();
    (*commands.FindCommandHandler(ID_PAGE_NEW))(ID_PAGE_NEW);
    (*commands.FindCommandHandler(ID_PAGE_NEW))(ID_PAGE_NEW);
    // Held across the delete, so the check after the undo can tell the same page from a new one
    // with the same name.
    const CObjectPtr<CCadPage> last = document.GetCurrentPage();
    ASSERT_EQ(document.GetCurrentPageNumber(), 3);
    HintLog log;
    // Attached after the pages are made, so the log starts with the hints of the delete.
    document.AddView(&log);

    (*commands.FindCommandHandler(ID_PAGE_DELETE))(ID_PAGE_DELETE);
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page1", "page2"}));
    EXPECT_EQ(document.GetCurrentPage()->GetName(), "page2");
    const std::vector<std::pair<int, int>> deleted{{HINT_PAGE, kPageHintRemoved},
                                                   {HINT_PAGE, kPageHintCurrentChanged}};
    EXPECT_EQ(log.hints, deleted);

    log.hints.clear();
    document.OnEditUndo();
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page1", "page2", "page3"}));
    EXPECT_EQ(document.GetCurrentPage().Get(), last.Get());
    // The page comes back current, and the views hear that too: they show its layers.
    const std::vector<std::pair<int, int>> restored{{HINT_PAGE, kPageHintInserted},
                                                    {HINT_PAGE, kPageHintCurrentChanged}};
    EXPECT_EQ(log.hints, restored);
    // The log is declared after the document and so destroyed before it; without this the document
    // would keep a pointer to a dead view.
    document.RemoveView(&log);
}

TEST_F(DocumentUndo, MovingAPageLaterKeepsItCurrentAndIsOneStep) {
    CBrivelDoc document;
    document.OnNewDocument();
    auto& commands = document.GetCommandTarget();
    (*commands.FindCommandHandler(ID_PAGE_NEW))(ID_PAGE_NEW);
    // The new page2 became current; going back makes page1 the page that the command moves.
    document.GotoPage(PageDirection::Previous);
    (*commands.FindCommandHandler(ID_PAGE_LATER))(ID_PAGE_LATER);
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page2", "page1"}));
    EXPECT_EQ(document.GetCurrentPage()->GetName(), "page1");
    document.OnEditUndo();
    EXPECT_EQ(PageNames(document), (std::vector<std::string>{"page1", "page2"}));
}

TEST_F(DocumentUndo, RemovedShapeGoesBackBeforeTheShapeThatFollowed) {
    CBrivelDoc document;
    document.OnNewDocument();
    CCadSheet* sheet = document.GetCurrentSheet().Get();
    CCadLayer* layer = document.GetCurrentLayer().Get();
    AddLine(document, sheet, layer, {0, 0}, {1, 1});
    AddLine(document, sheet, layer, {2, 2}, {3, 3});
    const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
    // Shapes are appended, so the head is the line added first, the lower of the two.
    const CObjectPtr<CCadShape> first(list->GetHead());

    document.BeginUndoPack();
    CShapeLocation following;
    ASSERT_TRUE(document.RemoveShape(
        following, CShapeLocation(document.GetCurrentPage().Get(), sheet, layer, first.Get())));
    document.EndUndoPack();
    EXPECT_EQ(list->GetCount(), 1);
    // The removal reports the shape that came after the removed one, here the second line, now the
    // head.
    EXPECT_EQ(following.m_shape.Get(), list->GetHead());

    document.OnEditUndo();
    // Back at the head, not appended behind the second line: list order decides which shape lies
    // above.
    EXPECT_EQ(list->GetHead(), first.Get());
    EXPECT_EQ(list->GetCount(), 2);
}
