#include "ConfigFolderFixture.h"
#include "DialogTestSupport.h"

#include "app/BrivelDoc.h"
#include "app/BrivelDocManager.h"
#include "platform/Profile.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QString kNativeFilter = QStringLiteral("Brivel ﾌｧｲﾙ (*.bvx)");
const QString kPluginFilter = QStringLiteral("DXF ﾌｧｲﾙ (*.dxf)");
const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*)");
constexpr int kEntryKindOpen = 10;
constexpr int kEntryKindSave = 11;
constexpr int kEntryKindParts = 12;

// What a file dialog showed when it came up.
struct DialogVisit {
    QStringList nameFilters;
    QString selectedFilter;
    QString folder;
    QString proposedName; // the text of the file name box
};

enum class Choice { Cancel, Accept };

// The names the dialog lists in its folder, sorted, once they are the expected ones or five
// seconds have passed: the dialog reads its folder in the background.
QStringList ListedNames(QFileDialog& dialog, const QStringList& expected) {
    QStringList listed;
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return listed;
    QTest::qWaitFor(
        [&] {
            listed.clear();
            const QAbstractItemModel& model = *view->model();
            for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                listed << model.index(row, 0, view->rootIndex()).data().toString();
            listed.sort();
            return listed == expected;
        },
        5000);
    return listed;
}

// The File Open and Save As dialogs with one plug-in import filter, in a temporary tree
// a/one.bvx and b/two.dxf. The dialogs are answered through the dialog hook.
class FileDialogs : public ConfigFolderTest {
protected:
    void SetUp() override {
        ConfigFolderTest::SetUp();
        m_startFolder = fs::current_path();
        CBrivelDocManager::SetPluginFilterSource(
            [](std::vector<FileFilter>& filters, int entryKind, int) {
                if (entryKind == kEntryKindOpen)
                    filters.push_back({kPluginFilter, {"*.dxf"}});
            });
        CBrivelDocManager::SetLastOpenFilter(1);
        fs::create_directories(Root() + "/a");
        fs::create_directories(Root() + "/b");
        Touch(A("one.bvx"));
        Touch(B("two.dxf"));
    }
    void TearDown() override {
        CBrivelDocManager::SetDialogHook({});
        CBrivelDocManager::SetPluginFilterSource({});
        CBrivelDocManager::SetLastOpenFilter(1);
        fs::current_path(m_startFolder);
        ConfigFolderTest::TearDown();
    }

    std::string A(const std::string& name) const { return Root() + "/a/" + name; }
    std::string B(const std::string& name) const { return Root() + "/b/" + name; }
    static QString Canonical(const std::string& folder) {
        return QDir(QString::fromStdString(folder)).canonicalPath();
    }
    static void Touch(const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }

    // The next dialog is recorded, then given file and filter (when not empty) and closed
    // with the choice.
    void AnswerNextDialog(Choice choice, const std::string& file = {}, const QString& filter = {}) {
        CBrivelDocManager::SetDialogHook([this, choice, file, filter](QFileDialog& dialog) {
            const auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            m_visit = {dialog.nameFilters(), dialog.selectedNameFilter(),
                       dialog.directory().canonicalPath(), nameBox ? nameBox->text() : QString()};
            if (!filter.isEmpty())
                dialog.selectNameFilter(filter);
            if (!file.empty())
                dialog.selectFile(QString::fromStdString(file));
            QTimer::singleShot(0, &dialog,
                               choice == Choice::Accept ? &QDialog::accept : &QDialog::reject);
        });
    }

    // File Open; the opener answers openSucceeds. Returns the path it was given, empty when
    // it was not called.
    std::string Open(bool openSucceeds = true) {
        std::string opened;
        m_docManager.OnFileOpen(nullptr, [&](const std::string& path) {
            opened = path;
            m_filterDuringOpen = CBrivelDocManager::GetOpenFilterInProgress();
            return openSucceeds;
        });
        return opened;
    }
    static std::string LastOpen() { return plat::GetProfileString("FILEPATH", "LASTOPEN", ""); }

    CBrivelDocManager m_docManager;
    DialogVisit m_visit;
    int m_filterDuringOpen = 0;
    fs::path m_startFolder;
};

TEST_F(FileDialogs, OpenOffersTheFiltersAndRemembersFilterAndFile) {
    AnswerNextDialog(Choice::Accept, B("two.dxf"), kPluginFilter);
    EXPECT_EQ(Open(), B("two.dxf"));
    EXPECT_EQ(m_visit.nameFilters, QStringList({kNativeFilter, kPluginFilter, kAllFilesFilter}));
    EXPECT_EQ(m_visit.selectedFilter, kNativeFilter);
    EXPECT_EQ(m_filterDuringOpen, 2);
    EXPECT_EQ(CBrivelDocManager::GetOpenFilterInProgress(), -1);
    EXPECT_EQ(LastOpen(), B("two.dxf"));
    EXPECT_EQ(fs::current_path(), m_startFolder);

    // The next open starts in that file's folder with that filter; all files is -1.
    AnswerNextDialog(Choice::Accept, A("one.bvx"), kAllFilesFilter);
    EXPECT_EQ(Open(), A("one.bvx"));
    EXPECT_EQ(m_visit.selectedFilter, kPluginFilter);
    EXPECT_EQ(m_visit.folder, Canonical(Root() + "/b"));
    EXPECT_EQ(m_filterDuringOpen, -1);
    EXPECT_EQ(CBrivelDocManager::GetLastOpenFilter(), -1);

    // Cancelling opens nothing and forgets nothing.
    AnswerNextDialog(Choice::Cancel);
    EXPECT_EQ(Open(), "");
    EXPECT_EQ(m_visit.selectedFilter, kAllFilesFilter);
    EXPECT_EQ(m_visit.folder, Canonical(Root() + "/a"));
    EXPECT_EQ(LastOpen(), A("one.bvx"));

    // A file that could not be opened is not remembered.
    AnswerNextDialog(Choice::Accept, B("two.dxf"));
    EXPECT_EQ(Open(false), B("two.dxf"));
    EXPECT_EQ(LastOpen(), A("one.bvx"));
    EXPECT_EQ(fs::current_path(), m_startFolder);
}

TEST_F(FileDialogs, OpenStartsInTheRememberedFolderWhileItExists) {
    struct Case {
        std::string lastOpen;
        std::string expectedFolder;
    };
    const Case cases[] = {
        {Root() + "/a", Root() + "/a"},                   // a folder
        {B("two.dxf"), Root() + "/b"},                    // a file
        {Root() + "/gone/x.bvx", m_startFolder.string()}, // its folder was deleted
        {"", m_startFolder.string()},                     // nothing remembered
    };
    for (const Case& c : cases) {
        plat::WriteProfileString("FILEPATH", "LASTOPEN", c.lastOpen);
        AnswerNextDialog(Choice::Cancel);
        Open();
        EXPECT_EQ(m_visit.folder, Canonical(c.expectedFolder)) << c.lastOpen;
        EXPECT_EQ(fs::current_path(), m_startFolder);
    }
}

// The whole name is proposed in the drawing's folder, so that OK writes the drawing's own
// file, whatever the case of its extension.
TEST_F(FileDialogs, SaveAsProposesTheWholeNameInTheDrawingsFolder) {
    std::string name = A("PLAN.BVX");
    AnswerNextDialog(Choice::Accept);
    ASSERT_TRUE(m_docManager.DoPromptFileName(name, 61441, false, nullptr));
    EXPECT_EQ(m_visit.proposedName, QStringLiteral("PLAN.BVX"));
    EXPECT_EQ(m_visit.folder, Canonical(Root() + "/a"));
    EXPECT_EQ(m_visit.nameFilters, QStringList({kNativeFilter, kAllFilesFilter}));
    EXPECT_EQ(m_visit.selectedFilter, kNativeFilter);
    EXPECT_EQ(name, A("PLAN.BVX"));

    AnswerNextDialog(Choice::Cancel);
    EXPECT_FALSE(m_docManager.DoPromptFileName(name, 61441, false, nullptr));
}

// A name without a folder (a drawing never saved) is proposed in the folder a dialog chose
// last, else in the folder of the drawing opened last, else in the current folder.
TEST_F(FileDialogs, SaveAsOfADrawingWithoutAFolderStartsInTheFolderLastUsed) {
    fs::current_path(Root());
    const auto shownFolder = [this] {
        std::string name = "untitled";
        AnswerNextDialog(Choice::Cancel);
        m_docManager.DoPromptFileName(name, 61441, false, nullptr);
        EXPECT_EQ(m_visit.proposedName, QStringLiteral("untitled"));
        return m_visit.folder;
    };
    EXPECT_EQ(shownFolder(), Canonical(Root()));
    plat::WriteProfileString("FILEPATH", "LASTOPEN", B("two.dxf"));
    EXPECT_EQ(shownFolder(), Canonical(Root() + "/b"));

    std::string name = A("one.bvx");
    AnswerNextDialog(Choice::Accept, A("other"));
    ASSERT_TRUE(m_docManager.DoPromptFileName(name, 61441, false, nullptr));
    EXPECT_EQ(shownFolder(), Canonical(Root() + "/a"));
}

// A name typed without an extension of the list takes the chosen filter's: a plug-in's type
// gives its extension, the native and the all-files filters give the native one, and an
// extension of the list stays as it is typed. A dot inside a name is no extension; dots at its
// end give way to the extension.
TEST_F(FileDialogs, SaveAsGivesANameWithoutAListedExtensionTheChosenTypesExtension) {
    CBrivelDocManager::SetPluginFilterSource([](std::vector<FileFilter>& filters, int kind, int) {
        if (kind == kEntryKindSave)
            filters.push_back({kPluginFilter, {"*.dxf"}});
    });
    struct Case {
        std::string typed;
        QString filter;
        std::string saved;
    };
    const Case cases[] = {
        {"plan", kPluginFilter, "plan.dxf"},
        {"plan", kNativeFilter, "plan.bvx"},
        {"plan", kAllFilesFilter, "plan.bvx"},
        {"plan.bvx", kPluginFilter, "plan.bvx"},
        {"PLAN.BVX", kNativeFilter, "PLAN.BVX"},
        {"Plan.Dxf", kPluginFilter, "Plan.Dxf"},
        {"my.plan", kNativeFilter, "my.plan.bvx"},
        {"A-101 rev.2", kPluginFilter, "A-101 rev.2.dxf"},
        {"notes.txt", kAllFilesFilter, "notes.txt.bvx"},
        {"plan.", kNativeFilter, "plan.bvx"},
        {"plan..", kPluginFilter, "plan.dxf"},
    };
    for (const Case& c : cases) {
        std::string name = A("drawing.bvx");
        AnswerNextDialog(Choice::Accept, A(c.typed), c.filter);
        ASSERT_TRUE(m_docManager.DoPromptFileName(name, 61441, false, nullptr));
        EXPECT_EQ(name, A(c.saved)) << c.typed << " " << c.filter.toStdString();
    }
}

} // namespace

// Files copied from other systems carry their extensions in upper case: each filter of the
// drawing dialog, of the parts import dialog and of the parts library dialog lists them
// beside the lower-case ones.
TEST_F(FileDialogs, EveryFilterListsFilesWhoseExtensionsAreUpperCase) {
    CBrivelDocManager::SetPluginFilterSource([](std::vector<FileFilter>& filters, int kind, int) {
        if (kind == kEntryKindOpen)
            for (const char* extension : {"dxf", "jwc", "sfc", "kvd"})
                filters.push_back({QString(extension).toUpper(), {QString("*.") + extension}});
        if (kind == kEntryKindParts)
            filters.push_back({QStringLiteral("KVP"), {QStringLiteral("*.kvp")}});
    });
    const std::string folder = Root() + "/copied";
    fs::create_directories(folder);
    for (const char* name : {"PLAN.BVX", "plan.bvx", "A.DXF", "B.JWC", "C.SFC", "D.KVD", "E.KVP",
                             "e.kvp", "F.BVP", "f.bvp"})
        Touch(folder + "/" + name);
    fs::current_path(folder);

    // The open dialog, filter by filter in the order it lists them.
    const QStringList openListings[] = {
        {"PLAN.BVX", "plan.bvx"}, {"A.DXF"}, {"B.JWC"}, {"C.SFC"}, {"D.KVD"}};
    CBrivelDocManager::SetDialogHook([&](QFileDialog& dialog) {
        const QStringList filters = dialog.nameFilters();
        EXPECT_EQ(filters.size(), qsizetype(std::size(openListings)) + 1);
        for (size_t index = 0; index < std::size(openListings) && index < size_t(filters.size());
             ++index) {
            dialog.selectNameFilter(filters[qsizetype(index)]);
            EXPECT_EQ(ListedNames(dialog, openListings[index]), openListings[index])
                << filters[qsizetype(index)].toStdString();
        }
        QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    std::string name;
    EXPECT_FALSE(m_docManager.DoPromptFileName(name, 61440, true, nullptr));

    // The parts dialogs, each shown the folder.
    CBrivelDoc document;
    int shown = 0;
    const auto expectListing = [&folder, &shown](const QStringList& expected) {
        WhenShown<QFileDialog>([folder, expected, &shown](QFileDialog& dialog) {
            ++shown;
            dialog.setDirectory(QString::fromStdString(folder));
            EXPECT_EQ(ListedNames(dialog, expected), expected);
            dialog.reject();
        });
    };
    expectListing({"E.KVP", "e.kvp"});
    document.OnImportParts();
    expectListing({"F.BVP", "f.bvp"});
    document.NewPartsGroup(nullptr);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(document.GetPartsGroupCount(), 0);
}
