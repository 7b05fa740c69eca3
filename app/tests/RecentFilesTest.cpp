// The recent files in the running program's File menu: kept across a restart in the same
// settings folder, each opening its drawing (after the question whether to save the one that
// is open), a file that has gone reported and taken off the list, and a saved file listed
// under the name it has.

#include "DocumentTestSupport.h"
#include "RunningAppFixture.h"

#include "app/CommandIds.h"
#include "core/CadPage.h"
#include "platform/StringTable.h"

#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class RecentFiles : public RunningAppTest {
protected:
    // A copy of the test drawing under name in the test's folder.
    std::string Drawing(const std::string& name) const {
        const std::string path = Root() + "/" + name;
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx", path,
                      fs::copy_options::overwrite_existing);
        return path;
    }

    // The program quits as a user closes it and starts again on the same settings folder.
    void Restart() {
        Document().SetModifiedFlag(false);
        m_app->GetMainFrame()->close();
        m_app.reset();
        m_app = std::make_unique<CBrivelApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->GetMainFrame()));
    }

    // The first menu of the bar, as it shows itself.
    QMenu& FileMenu() const {
        QMenu* menu = m_app->GetMainFrame()->menuBar()->actions().first()->menu();
        emit menu->aboutToShow();
        return *menu;
    }

    // The texts of the items between the separator that follows the fixed items and the
    // exit item's separator.
    QStringList RecentItems() const {
        const QList<QAction*> actions = FileMenu().actions();
        qsizetype exit = -1;
        for (qsizetype index = 0; index < actions.size(); ++index)
            if (!actions[index]->isSeparator() && actions[index]->data().toInt() == ID_APP_EXIT)
                exit = index;
        qsizetype first = exit - 2;
        while (first >= 0 && !actions[first]->isSeparator())
            --first;
        if (exit < 2 || !actions[exit - 1]->isSeparator() || first < 0)
            return {};
        QStringList texts;
        for (qsizetype index = first + 1; index < exit - 1; ++index)
            texts << actions[index]->text();
        return texts;
    }

    QAction* RecentItem(int index) const {
        const QString prefix = QStringLiteral("&%1 ").arg(index + 1);
        for (QAction* action : FileMenu().actions())
            if (action->text().startsWith(prefix))
                return action;
        return nullptr;
    }

    static QString Item(int number, const std::string& path) {
        return QStringLiteral("&%1 %2").arg(number).arg(QString::fromStdString(path));
    }

    // The shapes of the current page, on every sheet and layer.
    int PageShapeCount() const {
        int count = 0;
        Document().GetCurrentPage()->VisitAllShapes(
            &Document(), [&count](CCadShape&) { ++count; }, ListIndexes::Leave);
        return count;
    }
};

} // namespace

TEST_F(RecentFiles, ListComesBackInTheFileMenuAfterARestartAndOpensItsDrawings) {
    EXPECT_EQ(RecentItems(), QStringList{QString::fromUtf8("最近使ったファイル")});
    const std::string first = Drawing("first.bvx");
    const std::string second = Drawing("plan & notes.bvx");
    ASSERT_TRUE(m_app->OpenDocumentFile(first));
    ASSERT_TRUE(m_app->OpenDocumentFile(second));
    ASSERT_TRUE(m_app->OpenDocumentFile(first));

    Restart();
    // A path's ampersand shows as itself: the item's text doubles it.
    const std::string shownSecond = Root() + "/plan && notes.bvx";
    EXPECT_EQ(RecentItems(), (QStringList{Item(1, first), Item(2, shownSecond)}));
    EXPECT_EQ(Document().GetPathName(), "");

    QAction* item = RecentItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(Document().GetPathName(), second);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(RecentItems(), (QStringList{Item(1, shownSecond), Item(2, first)}));
}

// Opening a recent file asks first whether to save the modified drawing, as File Open does:
// Cancel keeps the drawing, No opens the file.
TEST_F(RecentFiles, ModifiedDrawingIsAskedAboutFirst) {
    const std::string first = Drawing("first.bvx");
    const std::string second = Drawing("second.bvx");
    ASSERT_TRUE(m_app->OpenDocumentFile(second));
    ASSERT_TRUE(m_app->OpenDocumentFile(first));
    AddLineShape({0, 0}, {10, 10});
    Document().SetModifiedFlag(true);
    const QString question =
        QString::fromUtf8(plat::LoadStringUtf8(61699)).replace("%1", QStringLiteral("first"));
    for (const MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::No}) {
        MessageRecorder messages;
        messages.Answer(answer);
        RecentItem(1)->trigger();
        EXPECT_EQ(messages.Texts(), std::vector<QString>{question});
        const bool opened = answer == MessageAnswer::No;
        EXPECT_EQ(Document().GetPathName(), opened ? second : first);
        EXPECT_EQ(Document().IsModified(), !opened);
    }
}

// A file that is gone is reported with its path and leaves the list, in the menu and in the
// settings; the drawing that is open stays, and so do the other entries.
TEST_F(RecentFiles, FileThatIsGoneIsReportedAndLeavesTheList) {
    const std::string kept = Drawing("kept.bvx");
    const std::string gone = Drawing("gone.bvx");
    ASSERT_TRUE(m_app->OpenDocumentFile(gone));
    ASSERT_TRUE(m_app->OpenDocumentFile(kept));
    AddLineShape({0, 0}, {10, 10});
    Document().SetModifiedFlag(true);
    const size_t shapes = LayerShapes().size();
    fs::remove(gone);

    MessageRecorder messages;
    RecentItem(1)->trigger();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Shown(QString::fromStdString(gone)));
    EXPECT_TRUE(messages.Shown(QString::fromUtf8("見つかりません")));
    EXPECT_EQ(Document().GetPathName(), kept);
    EXPECT_EQ(LayerShapes().size(), shapes);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(RecentItems(), QStringList{Item(1, kept)});

    fs::remove(kept);
    RecentItem(0)->trigger();
    EXPECT_EQ(RecentItems(), QStringList{QString::fromUtf8("最近使ったファイル")});
    Restart();
    const QStringList empty = RecentItems();
    ASSERT_EQ(empty, QStringList{QString::fromUtf8("最近使ったファイル")});
    for (const QAction* action : FileMenu().actions())
        if (action->text() == empty.front())
            EXPECT_FALSE(action->isEnabled());
}

// A drawing whose extension is written in upper or mixed case, as in files copied from other
// systems, opens as a drawing and 上書き保存 writes it back into that file: no file with the
// extension in lower case appears beside it, and the recent-file list names the file saved.
TEST_F(RecentFiles, SaveWritesADrawingWhoseExtensionIsNotLowerCaseBackIntoItself) {
    const std::pair<std::string, std::string> cases[] = {{"upper", "PLAN.BVX"},
                                                         {"mixed", "Plan.Bvx"}};
    for (const auto& [folderName, name] : cases) {
        SCOPED_TRACE(name);
        const fs::path folder = fs::path(Root()) / folderName;
        fs::create_directory(folder);
        const std::string path = (folder / name).string();
        fs::copy_file(std::string(BRIVEL_TEST_DATA_DIR) + "/lines.bvx", path);
        const std::string before = ReadFile(path);

        const MessageRecorder messages;
        ASSERT_TRUE(m_app->OpenDocumentFile(path));
        EXPECT_EQ(Document().GetPathName(), path);
        const int shapes = PageShapeCount();
        AddLineShape({10, 10}, {50, 30});
        Document().SetModifiedFlag(true);
        MenuEntry(ID_FILE_SAVE)->trigger();
        EXPECT_EQ(messages.Texts(), std::vector<QString>{});
        EXPECT_FALSE(Document().IsModified());
        EXPECT_EQ(Document().GetPathName(), path);
        EXPECT_EQ(FolderListing(folder), std::vector<std::string>{name});
        EXPECT_TRUE(ReadFile(path) != before) << "the file was not written";
        EXPECT_EQ(RecentItems().value(0).toStdString(), Item(1, path).toStdString());

        // The entry opens the drawing as saved.
        AddLineShape({20, 10}, {60, 30});
        Document().SetModifiedFlag(false);
        RecentItem(0)->trigger();
        EXPECT_EQ(Document().GetPathName(), path);
        EXPECT_EQ(PageShapeCount(), shapes + 1);
        EXPECT_EQ(messages.Texts(), std::vector<QString>{});
    }
}
