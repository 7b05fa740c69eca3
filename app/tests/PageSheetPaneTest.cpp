/*
 * Checks the page and sheet tree against a document in memory, with no main window: the tests
 * change the document or the tree's current item, or call the pane's drop handler directly, and
 * then compare the two sides. Changes go both ways, as selecting an item switches the document's
 * page and sheet, while renaming, adding or removing through the document reaches the tree through
 * its hints. The fixture builds the document first, then the pane on it, then sends the initial
 * update, and takes them down pane first. Items are found by their page or sheet object, so the
 * checks do not depend on names.
 */
#include "DocumentTestSupport.h"

#include "app/PageSheetPane.h"
#include "core/CadPage.h"
#include "platform/CommandRouter.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Two pages, "page1" with two sheets and "page2" with one, page1 current, in the pane.
class PageSheetPane : public DocumentTest {
protected:
    // The order decides which page a sheet lands on: sheet2 is added while page1 is current,
    // sheet3 after NewPage has moved on to page2.
    void SetUp() override {
        DocumentTest::SetUp();
        m_document = std::make_unique<CBrivelDoc>();
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page1 = m_document->GetCurrentPage();
        m_sheet1 = m_document->GetCurrentSheet();
        ASSERT_TRUE(m_document->AddSheet(m_sheet2, nullptr, "sheet2", 1));
        ASSERT_TRUE(m_document->NewPage(m_page2, -1, "page2"));
        ASSERT_TRUE(m_document->AddSheet(m_sheet3, nullptr, "sheet3", 1));
        // Goes back to page1. No view exists yet, so there is nothing to notify.
        m_document->SetCurrentSheet(m_sheet1.Get(), ViewNotify::No);
        // One sheet proves that sheet3 went to page2 and that NewPage gave the page no sheet of
        // its own.
        ASSERT_EQ(m_page2->GetSheetCount(), 1);
        m_pane = std::make_unique<CCadPageFormView>(*m_document, m_router);
        // Sent only now, so that the pane is there to receive it.
        m_document->SendInitialUpdate();
    }
    // The pane works on the document it was given by reference, so it has to go first.
    void TearDown() override {
        m_pane.reset();
        m_document.reset();
        DocumentTest::TearDown();
    }

    // Only for a sheet that has an item in the tree: the lookup gives null for one that was
    // removed.
    int Image(const CCadSheet* sheet) const {
        return CCadPageFormView::GetImage(m_pane->FindSheetItem(sheet));
    }
    std::vector<const CCadObject*> PageOrder() const {
        std::vector<const CCadObject*> order;
        for (int index = 0; index < m_document->GetPageCount(); ++index)
            order.push_back(m_document->GetPage(index).Get());
        return order;
    }
    // Tests read this before and after an action; a difference of 1 is one undo step, 0 means
    // nothing was recorded.
    int UndoTop() const { return m_document->GetUndoBuffer().GetTop(); }

    plat::CommandRouter m_router;
    std::unique_ptr<CBrivelDoc> m_document;
    std::unique_ptr<CCadPageFormView> m_pane;
    // Held here so that a sheet or page removed from the document can still serve as a key for
    // looking up its item.
    CObjectPtr<CCadPage> m_page1;
    CObjectPtr<CCadPage> m_page2;
    CObjectPtr<CCadSheet> m_sheet1;
    CObjectPtr<CCadSheet> m_sheet2;
    CObjectPtr<CCadSheet> m_sheet3;
};

TEST_F(PageSheetPane, TreeShowsPagesWithTheirSheetsAndSelectionFollowsTheUser) {
    QTreeWidget* tree = m_pane->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "page1");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(CCadPageFormView::GetImage(tree->topLevelItem(0)), kPageImage);
    EXPECT_EQ(tree->currentItem(), m_pane->FindPageItem(m_page1.Get()));
    EXPECT_EQ(Image(m_sheet1.Get()), kCurrentSheetImage);
    EXPECT_EQ(Image(m_sheet2.Get()), kSheetImage);
    // Page1 is current, yet sheet3 is marked as well: the tree as first built marks the current
    // sheet of each page, so two marks show until the selection moves to another page.
    EXPECT_EQ(Image(m_sheet3.Get()), kCurrentSheetImage);

    // A sheet of the other page: that page first, then the sheet.
    tree->setCurrentItem(m_pane->FindSheetItem(m_sheet3.Get()));
    EXPECT_EQ(m_document->GetCurrentPage().Get(), m_page2.Get());
    EXPECT_EQ(m_document->GetCurrentSheet().Get(), m_sheet3.Get());
    EXPECT_EQ(tree->currentItem(), m_pane->FindSheetItem(m_sheet3.Get()));
    // The page left shows its current sheet as an ordinary one.
    EXPECT_EQ(Image(m_sheet1.Get()), kSheetImage);
    EXPECT_EQ(Image(m_sheet3.Get()), kCurrentSheetImage);

    // Back to page1, but to a sheet that was not current there: the mark must go to sheet2 and not
    // return to sheet1.
    tree->setCurrentItem(m_pane->FindSheetItem(m_sheet2.Get()));
    EXPECT_EQ(m_document->GetCurrentSheet().Get(), m_sheet2.Get());
    EXPECT_EQ(Image(m_sheet2.Get()), kCurrentSheetImage);
    EXPECT_EQ(Image(m_sheet1.Get()), kSheetImage);
}

TEST_F(PageSheetPane, HintsChangeOnlyTheItemsConcerned) {
    QTreeWidgetItem* sheetItem = m_pane->FindSheetItem(m_sheet2.Get());
    m_document->SetSheetName(m_sheet2.Get(), "renamed");
    // The same item pointer means the item was relabelled in place and the tree was not rebuilt.
    EXPECT_EQ(m_pane->FindSheetItem(m_sheet2.Get()), sheetItem);
    EXPECT_EQ(sheetItem->text(0), "renamed");
    m_document->SetPageName(m_page2.Get(), "second");
    EXPECT_EQ(m_pane->FindPageItem(m_page2.Get())->text(0), "second");
    // Renaming page2 must not switch to it.
    EXPECT_EQ(m_document->GetCurrentPage().Get(), m_page1.Get());

    // Removing a page that is not current keeps the current sheet's mark.
    CObjectPtr<CCadPage> following;
    ASSERT_TRUE(m_document->RemovePage(following, m_page2.Get()));
    EXPECT_EQ(m_pane->GetTree()->topLevelItemCount(), 1);
    // The sheet's item went with its page's item.
    EXPECT_EQ(m_pane->FindSheetItem(m_sheet3.Get()), nullptr);
    EXPECT_EQ(Image(m_sheet1.Get()), kCurrentSheetImage);

    CObjectPtr<CCadSheet> removedFollowing;
    // This time the current sheet itself goes, so the document has to choose another one and the
    // mark must follow that choice.
    ASSERT_TRUE(m_document->RemoveSheet(removedFollowing, m_sheet1.Get()));
    EXPECT_EQ(m_pane->FindSheetItem(m_sheet1.Get()), nullptr);
    EXPECT_EQ(Image(m_document->GetCurrentSheet().Get()), kCurrentSheetImage);
}

// Each image is made once: every item that shows it, whether the tree was built or a hint
// added or changed it, shares the one icon.
TEST_F(PageSheetPane, ItemsShowingOneImageShareItsIcon) {
    CObjectPtr<CCadSheet> added;
    ASSERT_TRUE(m_document->AddSheet(added, nullptr, "added", 1));
    m_document->SetCurrentSheet(m_sheet2.Get(), ViewNotify::Yes);
    // From image number to the cache keys of the icons showing it. Copies of one QIcon share a
    // key, while icons made separately have different ones, so a set of size 1 means one shared
    // icon.
    std::map<int, std::set<qint64>> icons;
    const QTreeWidget* tree = m_pane->GetTree();
    for (int page = 0; page < tree->topLevelItemCount(); ++page) {
        const QTreeWidgetItem* pageItem = tree->topLevelItem(page);
        icons[CCadPageFormView::GetImage(pageItem)].insert(pageItem->icon(0).cacheKey());
        for (int sheet = 0; sheet < pageItem->childCount(); ++sheet) {
            const QTreeWidgetItem* item = pageItem->child(sheet);
            icons[CCadPageFormView::GetImage(item)].insert(item->icon(0).cacheKey());
        }
    }
    // Page, sheet and current sheet must all occur, or the loop below would pass without having
    // checked one of them.
    ASSERT_EQ(icons.size(), 3u);
    for (const auto& [image, keys] : icons)
        EXPECT_EQ(keys.size(), 1u) << image;
}

TEST_F(PageSheetPane, DropsMovePagesAndSheetsInOneUndoStep) {
    const CObjectPtr<CCadPage> page1 = m_page1;
    const CObjectPtr<CCadPage> page2 = m_page2;
    // Looked up anew at each use, so no item pointer is kept across a drop that may replace items.
    auto pageItem = [&](const CCadPage* page) { return m_pane->FindPageItem(page); };
    auto sheetItem = [&](const CCadSheet* sheet) { return m_pane->FindSheetItem(sheet); };

    int top = UndoTop();
    // A page dropped on itself changes nothing and leaves no undo step.
    m_pane->DropItem(pageItem(page2.Get()), pageItem(page2.Get()), false);
    EXPECT_EQ(UndoTop(), top);
    EXPECT_EQ(PageOrder(), (std::vector<const CCadObject*>{page1.Get(), page2.Get()}));

    // A sheet onto a sheet of another page, and a sheet onto a page: nothing.
    m_pane->DropItem(sheetItem(m_sheet2.Get()), sheetItem(m_sheet3.Get()), false);
    m_pane->DropItem(sheetItem(m_sheet2.Get()), pageItem(page2.Get()), false);
    EXPECT_EQ(UndoTop(), top);
    EXPECT_EQ(page1->GetFirstSheet(), m_sheet1.Get());

    // The dragged page goes in before the target: page1, page2 becomes page2, page1.
    m_pane->DropItem(pageItem(page2.Get()), pageItem(page1.Get()), false);
    EXPECT_EQ(UndoTop(), top + 1);
    EXPECT_EQ(PageOrder(), (std::vector<const CCadObject*>{page2.Get(), page1.Get()}));
    EXPECT_EQ(m_pane->GetTree()->indexOfTopLevelItem(pageItem(page2.Get())), 0);

    // With Ctrl a copy goes before the first page; the dragged page stays.
    top = UndoTop();
    m_pane->DropItem(pageItem(page1.Get()), pageItem(page2.Get()), true);
    // One step covers the copied page together with its sheets.
    EXPECT_EQ(UndoTop(), top + 1);
    ASSERT_EQ(m_document->GetPageCount(), 3);
    // The order is now copy, page2, page1: the copy took index 0 and moved the other two up by
    // one.
    EXPECT_EQ(m_document->GetPage(1).Get(), page2.Get());
    EXPECT_EQ(m_document->GetPage(2).Get(), page1.Get());
    EXPECT_EQ(m_pane->GetTree()->topLevelItemCount(), 3);
    // The copy brought both sheets of page1 along.
    EXPECT_EQ(m_pane->GetTree()->topLevelItem(0)->childCount(), 2);

    // The second sheet of page1 before its first one.
    top = UndoTop();
    m_pane->DropItem(sheetItem(m_sheet2.Get()), sheetItem(m_sheet1.Get()), false);
    EXPECT_EQ(UndoTop(), top + 1);
    EXPECT_EQ(page1->GetFirstSheet(), m_sheet2.Get());
    QTreeWidgetItem* item = pageItem(page1.Get());
    // Still two children, so the sheet was moved and not duplicated, and the tree shows the new
    // order as the document does.
    ASSERT_EQ(item->childCount(), 2);
    EXPECT_EQ(item->child(0), sheetItem(m_sheet2.Get()));
    EXPECT_EQ(item->child(1), sheetItem(m_sheet1.Get()));
}

} // namespace
