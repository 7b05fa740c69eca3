// Opening through the import entries of real plug-in libraries (the test plug-ins of the
// plug-in host): an import that fails passes the file to the next plug-in listing its
// extension.

#include "DialogTestSupport.h"
#include "DocumentTestSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDocManager.h"
#include "platform/DynamicLibrary.h"
#include "platform/StringTable.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/tests/plugins/TestPluginState.h"
#include "tools/CadToolManager.h"

#include <QFileDialog>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Loads the test plug-ins into a tool manager of its own and reaches the state in which each one
// records the path it was asked to import. The tests rely on A_TestFull being asked before
// B_TestSecond.
class PluginImport : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        GetPluginManager().LoadPlugins(BRIVEL_TEST_PLUGIN_DIR, m_tools);
        m_first = StateOf("A_TestFull.so", m_firstLibrary);
        m_second = StateOf("B_TestSecond.so", m_secondLibrary);
    }
    void TearDown() override {
        // Unloading comes before the base class's teardown. The tool manager is a member and still
        // exists here, as the fixture is destroyed only after TearDown.
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    // The state of a loaded plug-in, emptied, through a second handle of the library.
    static TestPluginState* StateOf(const char* name, plat::DynamicLibrary& library) {
        // Opening a library that is already loaded gives the same instance, so this is the state
        // the plug-in manager's copy writes to. The handle is kept in a member, which keeps the
        // pointer valid. On failure the result is null, and tests that use the states assert both
        // first.
        if (!library.Open((fs::path(BRIVEL_TEST_PLUGIN_DIR) / name).string()))
            return nullptr;
        auto get =
            reinterpret_cast<TestPluginGetStateFunction>(library.Symbol("TestPluginGetState"));
        TestPluginState* state = get ? get() : nullptr;
        // Cleared after the plug-ins are loaded, so whatever a test finds here was recorded by its
        // own calls.
        if (state)
            std::memset(state, 0, sizeof(*state));
        return state;
    }

    CCadToolManager m_tools;
    plat::DynamicLibrary m_firstLibrary;
    plat::DynamicLibrary m_secondLibrary;
    TestPluginState* m_first = nullptr;
    TestPluginState* m_second = nullptr;
};

} // namespace

TEST_F(PluginImport, FailedImportPassesTheFileToTheNextPluginListingTheExtension) {
    ASSERT_EQ(GetPluginManager().GetPluginCount(), 2);
    ASSERT_TRUE(m_first && m_second);
    CBrivelDoc document;
    document.OnNewDocument();
    // The extension is in capitals while the plug-ins list *.tst, so this also checks that case
    // does not matter. No file is written; only the path is passed on.
    const std::string path = FilePath("plan.TST");
    ASSERT_TRUE(document.OnOpenDocument(path));
    EXPECT_EQ(std::string(m_first->importPath), path);
    EXPECT_EQ(std::string(m_second->importPath), path);
    EXPECT_TRUE(document.IsForeign());
    // The first plug-in's failure is not reported, because the second one took the file.
    EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(PluginImport, FileNoPluginImportsIsReported) {
    ASSERT_TRUE(m_first && m_second);
    CBrivelDoc document;
    document.OnNewDocument();
    // Only the first plug-in lists *.TSB, so after its failure there is no other to ask and the
    // second one's path stays empty.
    const std::string path = FilePath("plan.tsb");
    EXPECT_FALSE(document.OnOpenDocument(path));
    EXPECT_EQ(std::string(m_first->importPath), path);
    EXPECT_STREQ(m_second->importPath, "");
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(
        m_messages.Texts().front(),
        QString::fromUtf8(plat::LoadStringUtf8(242)).replace("%1", QString::fromStdString(path)));
}

// Each dialog lists the native filter, the plug-in filters of its kind and all files.
TEST_F(PluginImport, DialogsListThePluginFiltersOfTheirKind) {
    // Passes on the captions alone, with no patterns, so that the lists can be compared as plain
    // text.
    CBrivelDocManager::SetPluginFilterSource(
        [](std::vector<FileFilter>& filters, int kind, int firstIndex) {
            std::vector<CPluginFilter> pluginFilters;
            AppendPluginFilters(pluginFilters, kind, firstIndex);
            for (const CPluginFilter& filter : pluginFilters)
                filters.push_back({QString::fromStdString(filter.caption), {}});
        });
    const auto captions = [](const std::vector<FileFilter>& filters) {
        QStringList list;
        for (const FileFilter& filter : filters)
            list << filter.caption;
        // Drops the first entry, the native filter, and the last, all files: a list of four leaves
        // the two plug-in filters.
        return list.mid(1, list.size() - 2);
    };
    EXPECT_EQ(captions(CBrivelDocManager::BuildFilters(true)),
              QStringList({"Test drawing(*.tst;*.TSB)", "Second test drawing(*.tst)"}));
    EXPECT_EQ(captions(CBrivelDocManager::BuildFilters(false)),
              QStringList({"Test drawing(*.tst)"}));
    EXPECT_EQ(captions(CBrivelDocManager::BuildPartsFilters()), QStringList({"Test parts(*.tsp)"}));
    // The source is shared by the whole class and has to be reset for later tests. The checks
    // above are EXPECTs, so this line is reached even when one fails.
    CBrivelDocManager::SetPluginFilterSource({});
}

// The import-parts dialog names each plug-in filter with its patterns once, as the open
// dialog does.
TEST_F(PluginImport, ImportPartsDialogNamesEachPatternOnce) {
    CBrivelDocManager::SetPluginFilterSource(AppendPluginFileFilters);
    CBrivelDoc document;
    document.OnNewDocument();
    QStringList shown;
    // Set up before the import starts, because the filters can be read only while the dialog is
    // open. Rejecting it then lets OnImportParts return.
    WhenShown<QFileDialog>([&shown](QFileDialog& dialog) {
        shown = dialog.nameFilters();
        dialog.reject();
    });
    document.OnImportParts();
    // Reset before the assertion, which would otherwise leave the test with the source still set.
    CBrivelDocManager::SetPluginFilterSource({});
    ASSERT_FALSE(shown.isEmpty());
    // The plug-in's filter comes first here, with no native one ahead of it.
    EXPECT_EQ(shown.front(), QStringLiteral("Test parts (*.tsp)"));
}
