// Loading real plug-in libraries (the test plug-ins built beside the tests), wrapping their
// entries as tools, listing their filters and driving a plug-in tool through its messages.

#include "core/ModuleProfile.h"
#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "platform/DynamicLibrary.h"
#include "platform/SettingsFolder.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "pluginhost/tests/plugins/TestPluginState.h"
#include "tools/CadToolManager.h"
#include "tools/tests/ToolBaseTestSupport.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the real plug-in manager against a folder of small shared libraries and checks what it
// keeps, which tools it makes and what it tells the plug-ins. The fixture fills the folder, loads
// it, then opens the two usable libraries a second time to reach the state each one holds. Through
// that shared state a test sets the answers the plug-in is to give, calls the host, and reads back
// the logged messages in order. Loading must come before the tests' calls, and removal of the
// plug-ins before the handles close. The constant itself is the type id of the lines the pick
// checks use.
constexpr int kLineTypeId = 1024;

// Copies the test plug-ins into a folder of the test's own, with a file that is no library
// and a folder whose name looks like one, and loads that folder into the program's plug-in
// manager with a tool manager of the test's own.
class PluginLoad : public ::testing::Test {
protected:
    // Everything is on disk and the profile folder is redirected before LoadPlugins runs. The
    // states are fetched last, when the host has already initialised the plug-ins and attached
    // their tools, so the log already holds the attach messages when a test body starts.
    void SetUp() override {
        // The environment belongs to the whole process, so a mark left by an earlier test would
        // otherwise count against this one.
        unsetenv("BRIVEL_TEST_PLUGIN_NO_EXIT_INITIALISED");
        // The process id keeps test runs in parallel apart, and the test name keeps the tests of
        // one process apart.
        m_folder = fs::temp_directory_path() /
                   ("brivel-plugins-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder of the same name, and copy_file
        // fails on a file that exists.
        fs::remove_all(m_folder);
        // Creates the test's folder as well, as the parent of the misleading one.
        fs::create_directories(m_folder / "E_Folder.so");
        // The letters in front fix the order by name, which the tests rely on for plug-in indices
        // and tool ids.
        for (const char* name :
             {"A_TestFull.so", "B_TestSecond.so", "C_TestNoExit.so", "D_TestRefuse.so"})
            fs::copy_file(fs::path(BRIVEL_TEST_PLUGIN_DIR) / name, m_folder / name);
        // Sorts between the two usable libraries, so a failed load in the middle must not stop
        // those after it.
        std::ofstream(m_folder / "B_Garbage.so") << "not a library";
        std::ofstream(m_folder / "readme.txt") << "not a plug-in";
        SetProfileFolder((m_folder / "profile").string());

        // The program's manager counts on from the ids earlier tests took.
        m_firstId = GetPluginManager().GetNextToolId();
        GetPluginManager().LoadPlugins(m_folder.string(), m_tools);
        m_full = StateOf("A_TestFull.so", m_fullLibrary);
        m_second = StateOf("B_TestSecond.so", m_secondLibrary);
    }

    // The plug-ins go first, while m_tools still exists and the second handles still keep the
    // libraries mapped. The folder is deleted last, after both handles are closed.
    void TearDown() override {
        GetPluginManager().RemoveAllPlugins();
        SetProfileFolder({});
        m_fullLibrary.Close();
        m_secondLibrary.Close();
        fs::remove_all(m_folder);
    }

    // The state of a loaded plug-in, reached through a second handle of the same library.
    TestPluginState* StateOf(const char* name, plat::DynamicLibrary& library) {
        // Opening a library that is already loaded gives the same instance, so the state returned
        // is the one the host's messages change. A library that does not open, or has no such
        // symbol, gives null.
        if (!library.Open((m_folder / name).string()))
            return nullptr;
        auto get =
            reinterpret_cast<TestPluginGetStateFunction>(library.Symbol("TestPluginGetState"));
        return get ? get() : nullptr;
    }

    // Picks one entry's messages out of the common log, where messages[i] and entries[i] describe
    // the same call. The order of arrival is kept, so a test can compare whole sequences.
    static std::vector<int> MessagesOf(const TestPluginState& state, int entry) {
        std::vector<int> messages;
        for (int index = 0; index < state.messageCount; ++index)
            if (state.entries[index] == entry)
                messages.push_back(state.messages[index]);
        return messages;
    }

    // The second entry of the first plug-in: the first one was refused its tool.
    int TestToolId() const { return m_firstId + 1; }
    // Null when no tool has the id or the tool is not a plug-in's, so the tests assert on it
    // before use.
    CPluginTool* TestTool() const {
        return dynamic_cast<CPluginTool*>(m_tools.FindTool(TestToolId()));
    }

    int m_firstId = 0;
    fs::path m_folder;
    // A member, so it outlives the removal of the plug-ins in TearDown.
    CCadToolManager m_tools;
    plat::DynamicLibrary m_fullLibrary;
    plat::DynamicLibrary m_secondLibrary;
    // Both states point into static memory of the libraries and hold only while the handles above
    // are open.
    TestPluginState* m_full = nullptr;
    TestPluginState* m_second = nullptr;
};

} // namespace

TEST_F(PluginLoad, KeepsTheUsableLibrariesInNameOrderAndFreesTheOthersSilently) {
    const CPluginManager& plugins = GetPluginManager();
    // Fatal on a mismatch, because the next lines dereference plug-ins 0 and 1.
    ASSERT_EQ(plugins.GetPluginCount(), 2);
    EXPECT_EQ(fs::path(plugins.GetPlugin(0)->GetPath()).filename(), "A_TestFull.so");
    EXPECT_EQ(fs::path(plugins.GetPlugin(1)->GetPath()).filename(), "B_TestSecond.so");
    // With two plug-ins the valid indices are 0 and 1; one past the end gives null.
    EXPECT_EQ(plugins.GetPlugin(2), nullptr);
    EXPECT_STREQ(plugins.GetPlugin(0)->GetInfo().description, "Test plug-in");
    ASSERT_NE(m_full, nullptr);
    EXPECT_EQ(std::string(m_full->hostPath), plat::ExecutablePath());
    // A library without OnExitPlugin is refused before it is initialised.
    EXPECT_EQ(std::getenv("BRIVEL_TEST_PLUGIN_NO_EXIT_INITIALISED"), nullptr);
}

TEST_F(PluginLoad, MissingFolderGivesNoPlugins) {
    // A manager of the test's own, since the program's one may already have moved past the first
    // id.
    CPluginManager manager;
    CCadToolManager tools;
    manager.LoadPlugins((m_folder / "absent").string(), tools);
    EXPECT_EQ(manager.GetPluginCount(), 0);
    EXPECT_EQ(manager.GetNextToolId(), kFirstPluginToolId);
}

// Every entry below kind 13 takes a command id, kept or not; only entries that answer the
// attach message stay as tools.
TEST_F(PluginLoad, EntriesAreOfferedToolsWithConsecutiveIds) {
    ASSERT_NE(m_full, nullptr);
    const std::vector<int> attachOnly{PLUGIN_MSG_ATTACH};
    // Entries 0 to 4 see the attach message and nothing else during loading, even the importers
    // and the exporter, which answer it with 0.
    for (int entry = 0; entry < 5; ++entry)
        EXPECT_EQ(MessagesOf(*m_full, entry), attachOnly) << entry;
    // This entry logs whatever reaches it, so an empty list shows that the host sent it nothing at
    // all.
    EXPECT_TRUE(MessagesOf(*m_full, 5).empty());
    EXPECT_EQ(MessagesOf(*m_second, 0), attachOnly);
    EXPECT_GE(m_firstId, kFirstPluginToolId);
    // Five ids go to the first plug-in and one to the second. Starting at 100, they would be 100
    // to 104 and 105, leaving 106 as the next.
    EXPECT_EQ(GetPluginManager().GetNextToolId(), m_firstId + 6);

    // The refused entry leaves a gap: its id is used up but leads to no tool.
    EXPECT_EQ(m_tools.FindTool(m_firstId), nullptr);
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    // The handle the plug-in received on attaching is the address of the host's own tool object.
    EXPECT_EQ(m_full->attachedTool, tool);
    EXPECT_STREQ(tool->GetToolName(), "TestTool");
    EXPECT_EQ(tool->GetToolGroup(), PLUGIN_KIND_FIXED_FORM);
    EXPECT_EQ(tool->GetModuleName(), "A_TestFull.so");
    const std::vector<CPluginTool*> kept{tool};
    EXPECT_EQ(GetPluginManager().GetPlugin(0)->GetTools(), kept);
    EXPECT_TRUE(GetPluginManager().GetPlugin(1)->GetTools().empty());
    // Covers the ids of the import, export and parts entries and of the second plug-in's single
    // entry.
    for (int id = m_firstId + 2; id < m_firstId + 6; ++id)
        EXPECT_EQ(m_tools.FindTool(id), nullptr) << id;
}

TEST_F(PluginLoad, ToolIsListedInTheMenuOfItsKind) {
    const std::unique_ptr<CToolMenu> menu = m_tools.CreateToolMenu(PLUGIN_KIND_FIXED_FORM);
    const QList<QAction*> actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    // Looks at the last action because tools of the host may stand before it in the same menu.
    EXPECT_EQ(actions.back()->data().toInt(), TestToolId());
    EXPECT_EQ(actions.back()->text(), "Test tool");
    for (int group = 0; group < 10; ++group) {
        if (group == PLUGIN_KIND_FIXED_FORM)
            continue;
        const std::unique_ptr<CToolMenu> other = m_tools.CreateToolMenu(group);
        // Menus of the other groups may hold tools, but only with ids below the plug-in range.
        for (QAction* action : other->actions())
            EXPECT_LT(action->data().toInt(), kFirstPluginToolId) << group;
    }
}

TEST_F(PluginLoad, ToolForwardsItsOperationsAsMessages) {
    ToolTestDocument document;
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    // Empties the log of the attach message, so the list at the end starts with the selection.
    m_full->messageCount = 0;

    // The test plug-in answers 0 to the activate message, and the tool is selected all the same.
    ASSERT_EQ(m_tools.SelectTool(&document, TestToolId()), tool);
    EXPECT_EQ(m_full->activatedTool, tool);

    // The plug-in decides the pick when it handles the message, else the pick types do.
    auto* line = ToolTestDocument::MakeLine({0, 0}, {1, 1});
    const CObjectPtr<CCadShape> held(line);
    m_full->canPickHandled = 1;
    m_full->canPickAnswer = 0;
    EXPECT_EQ(tool->CanPickShape(line), 0);
    // The plug-in still writes 0 as its answer, but as it reports the message unhandled the host
    // ignores that and, with no pick types set, accepts the line.
    m_full->canPickHandled = 0;
    EXPECT_EQ(tool->CanPickShape(line), 1);
    // Any id but the line's own will do: 1025 against 1024 turns the line down.
    const int otherType = kLineTypeId + 1;
    tool->SetPickTypes(&otherType, 1);
    EXPECT_EQ(tool->CanPickShape(line), 0);
    // An empty list lifts the restriction, so the line can be picked again.
    EXPECT_EQ(tool->AdapterToolInfo(TOOLI_SET_PICK_TYPES, nullptr, 0), 1);
    EXPECT_EQ(tool->CanPickShape(line), 1);

    // A count of 0 leaves the host's handles of the (empty) selection.
    m_full->handleCount = 0;
    EXPECT_EQ(tool->GetHandleCount(), 0);
    m_full->handleCount = 3;
    EXPECT_EQ(tool->GetHandleCount(), 3);

    // The plug-in keeps just the value, so the check does not cover the parameter number 1201.
    tool->SetInt(1201, 7);
    EXPECT_EQ(m_full->lastSetInt, 7);
    m_full->getIntValue = 42;
    int value = 0;
    EXPECT_EQ(tool->GetInt(1201, &value), 1);
    EXPECT_EQ(value, 42);

    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    m_full->stepAnswer = 1;
    EXPECT_EQ(tool->Step(proxy, {5, 5}, 0, STEP_RELEASE), 1);

    // Switching to the select tool is what sends the deactivate message at the end of the list.
    m_tools.ActivateSelectTool(&document);
    // The base activation asks for the option bar before the plug-in hears of it.
    const std::vector<int> expected{PLUGIN_MSG_CREATE_OPTION_DIALOG,
                                    PLUGIN_MSG_ACTIVATE,
                                    PLUGIN_MSG_CAN_PICK,
                                    PLUGIN_MSG_CAN_PICK,
                                    PLUGIN_MSG_CAN_PICK,
                                    PLUGIN_MSG_CAN_PICK,
                                    PLUGIN_MSG_GET_HANDLE_COUNT,
                                    PLUGIN_MSG_GET_HANDLE_COUNT,
                                    PLUGIN_MSG_SET_INT,
                                    PLUGIN_MSG_GET_INT,
                                    PLUGIN_MSG_STEP,
                                    PLUGIN_MSG_DEACTIVATE};
    // The four pick messages match the four CanPickShape calls: the plug-in is asked even where
    // the pick types decide. Setting the pick types sends nothing.
    EXPECT_EQ(MessagesOf(*m_full, 1), expected);
}

// The plug-in's angle snap applies before the first point; the base's does not.
TEST_F(PluginLoad, AngleSnapIsThePluginsEvenBeforeTheFirstPoint) {
    ToolTestDocument document;
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    // Snap mode and angle step are shared by the whole process, so both are saved here and put
    // back at the end. The checks in between are non-fatal, so a failed one still reaches the
    // restoring lines.
    const int savedMode = CCadTool::GetSnapMode();
    const double savedStep = GetOptionManager().snapAngleBase;
    CCadTool::SetSnapMode(static_cast<int>(kSnapAngle));
    GetOptionManager().snapAngleBase = 15;
    tool->SetBasePoint({0, 0});

    // No real result here is -1, so an unchanged value shows that the 90 the plug-in wrote was
    // dropped when it declined.
    double angle = -1;
    m_full->snapAngleHandled = 0;
    EXPECT_EQ(tool->SnapAngle(&document, {5, 5}, angle), 0);
    EXPECT_EQ(angle, -1);
    m_full->snapAngleHandled = 1;
    EXPECT_EQ(tool->SnapAngle(&document, {5, 5}, angle), 1);
    // The plug-in answers in degrees and the tool in radians: 90 becomes pi / 2.
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
    // The base point set to (0, 0) above has been replaced by the plug-in's (1, 2).
    EXPECT_EQ(tool->GetBasePoint().x, 1);
    EXPECT_EQ(tool->GetBasePoint().y, 2);
    EXPECT_EQ(m_full->snapAngleStep, 15);
    EXPECT_EQ(m_full->snapAngleStepCount, 0);
    // Without the angle bit the plug-in is not asked.
    const int asked = m_full->messageCount;
    CCadTool::SetSnapMode(0);
    EXPECT_EQ(tool->SnapAngle(&document, {5, 5}, angle), 0);
    EXPECT_EQ(m_full->messageCount, asked);
    CCadTool::SetSnapMode(savedMode);
    GetOptionManager().snapAngleBase = savedStep;
}

TEST_F(PluginLoad, ContextMenuIsTheHostsOnlyWhenThePluginDeclines) {
    ToolTestDocument document;
    ToolImageView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    RecordingToolHost host;
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    m_full->rbuttonAnswer = 1;
    tool->ShowContextMenu(proxy, {3, 3});
    EXPECT_TRUE(host.menus.empty());
    m_full->rbuttonAnswer = 0;
    tool->ShowContextMenu(proxy, {3, 3});
    EXPECT_EQ(host.menus.size(), 1u);
    EXPECT_TRUE(tool->IsPendingShown());
    EXPECT_TRUE(tool->IsSelectionShown());
}

TEST_F(PluginLoad, EditQueryCommitsThePendingShapesAsOneStep) {
    ToolTestDocument document;
    // The query carries no document, so the manager's current one is where the edit goes.
    GetPluginManager().SetCurrentDocument(&document);
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    // The shape is only pending here; it reaches the document through the edit query.
    tool->AddNewShape(&document, ToolTestDocument::MakeLine({0, 0}, {2, 0}), 0);
    m_full->messageCount = 0;
    EXPECT_EQ(tool->AdapterToolInfo(TOOLI_CALL_EDIT, nullptr, 5), 0);
    // The document is a local, so the manager must not keep pointing at it. This also sets up the
    // query without a document below.
    GetPluginManager().SetCurrentDocument(nullptr);

    EXPECT_EQ(MessagesOf(*m_full, 1), std::vector<int>{PLUGIN_MSG_EDIT});
    EXPECT_EQ(tool->GetPendingCount(), 0);
    EXPECT_EQ(document.packs, 1);
    EXPECT_EQ(document.Shapes().size(), 1u);
    // Without a document nothing is sent.
    EXPECT_EQ(tool->AdapterToolInfo(TOOLI_CALL_EDIT, nullptr, 5), 0);
    EXPECT_EQ(MessagesOf(*m_full, 1).size(), 1u);
}

TEST_F(PluginLoad, SettingsGoToTheToolsFileInTheLibrarysFolder) {
    CPluginTool* tool = TestTool();
    ASSERT_NE(tool, nullptr);
    // Generic over the record type, since the host takes an untyped pointer and learns the kind of
    // record from its size and type fields.
    const auto query = [tool](int code, auto& record) {
        return tool->AdapterToolInfo(code, &record, 0);
    };

    ToolSettingString write{sizeof(ToolSettingString),     "Pen", "Name", TOOL_SETTING_STRING,
                            const_cast<char*>("abcdefgh"), 0,     nullptr};
    EXPECT_NE(query(TOOLI_WRITE_SETTING, write), 0);
    EXPECT_TRUE(fs::exists(GetModuleIniPath("A_TestFull.so", "TestTool")));

    // Room for four characters and the terminator, so the stored "abcdefgh" comes back as "abcd".
    char buffer[5] = "????";
    ToolSettingString read{sizeof(ToolSettingString),
                           "Pen",
                           "Name",
                           TOOL_SETTING_STRING,
                           buffer,
                           sizeof(buffer),
                           "none"};
    EXPECT_EQ(query(TOOLI_READ_SETTING, read), 1);
    EXPECT_STREQ(buffer, "abcd");

    ToolSettingDouble width{sizeof(ToolSettingDouble), "Pen", "Width",
                            TOOL_SETTING_DOUBLE,       0.35,  1.0};
    EXPECT_NE(query(TOOLI_WRITE_SETTING, width), 0);
    // Cleared so that 0.35 can only come from the file; the default of 1.0 would show a failed
    // lookup.
    width.value = 0;
    EXPECT_EQ(query(TOOLI_READ_SETTING, width), 1);
    EXPECT_DOUBLE_EQ(width.value, 0.35);

    // Nothing was written under this name, so the read still succeeds and gives the default 9.
    ToolSettingInt missing{sizeof(ToolSettingInt), "Pen", "Count", TOOL_SETTING_INT, 0, 9};
    EXPECT_EQ(query(TOOLI_READ_SETTING, missing), 1);
    EXPECT_EQ(missing.value, 9);

    // Another type, or a record too short for its type, answers 0 and touches nothing.
    ToolSettingInt other{sizeof(ToolSettingInt), "Pen", "Count", 3, 5, 9};
    EXPECT_EQ(query(TOOLI_READ_SETTING, other), 0);
    EXPECT_EQ(other.value, 5);
    // Width is stored as 0.35 and the default is 1.0, so a value still at 2.0 shows the record was
    // left alone.
    ToolSettingDouble shortRecord{sizeof(ToolSettingInt), "Pen", "Width",
                                  TOOL_SETTING_DOUBLE,    2.0,   1.0};
    EXPECT_EQ(query(TOOLI_READ_SETTING, shortRecord), 0);
    EXPECT_EQ(shortRecord.value, 2.0);
    // Hatching is not available.
    EXPECT_EQ(tool->AdapterToolInfo(TOOLI_HATCH_LINES, nullptr, 0), 0);
}

TEST_F(PluginLoad, FiltersListTheEntriesOfTheDialogsKind) {
    struct Case {
        int kind;
        std::vector<std::string> captions;
        std::vector<int> indices; // filter index of entries 2, 3, 4 of the first plug-in
        int secondIndex;
    };
    const Case cases[] = {
        {PLUGIN_KIND_IMPORT,
         {"Test drawing(*.tst;*.TSB)", "Second test drawing(*.tst)"},
         {2, -1, -1},
         3},
        {PLUGIN_KIND_EXPORT, {"Test drawing(*.tst)"}, {-1, 2, -1}, -1},
        {PLUGIN_KIND_PARTS_IMPORT, {"Test parts(*.tsp)"}, {-1, -1, 2}, -1},
    };
    CPlugin& first = *GetPluginManager().GetPlugin(0);
    CPlugin& second = *GetPluginManager().GetPlugin(1);
    for (const Case& test : cases) {
        std::vector<CPluginFilter> filters;
        // The last argument is the index given to the first filter added: for imports the first
        // plug-in gets 2 and the second 3.
        AppendPluginFilters(filters, test.kind, 2);
        std::vector<std::string> captions;
        for (const CPluginFilter& filter : filters)
            captions.push_back(filter.caption);
        EXPECT_EQ(captions, test.captions) << test.kind;
        // An entry of another kind must read -1, including one that had an index from the case
        // before, so each call has to renew the indices.
        EXPECT_EQ(std::vector<int>(
                      {first.GetFilterIndex(2), first.GetFilterIndex(3), first.GetFilterIndex(4)}),
                  test.indices)
            << test.kind;
        EXPECT_EQ(second.GetFilterIndex(0), test.secondIndex) << test.kind;
    }
    std::vector<CPluginFilter> filters;
    AppendPluginFilters(filters, PLUGIN_KIND_IMPORT, 2);
    // Patterns keep the plug-in's spelling of "tst\nTSB", while the lookups below ignore case.
    EXPECT_EQ(filters.front().patterns, (std::vector<std::string>{"*.tst", "*.TSB"}));
    EXPECT_EQ(first.FindEntry("tsb", PLUGIN_KIND_IMPORT), 2);
    EXPECT_EQ(second.FindEntry("TST", PLUGIN_KIND_IMPORT), 0);
    EXPECT_EQ(second.FindEntry("tsb", PLUGIN_KIND_IMPORT), -1);
}

TEST_F(PluginLoad, PartsGoToEveryPluginListingTheExtension) {
    // The file is never created, as the plug-in only records the path. The upper-case ending has
    // to match the listed "tsp".
    const std::string path = (m_folder / "door.TSP").string();
    EXPECT_EQ(GetPluginManager().ImportParts(path), 1);
    EXPECT_EQ(std::string(m_full->importPath), path);
    // Both importers of this plug-in write importPath, so the log is needed to show that the parts
    // entry got the file.
    EXPECT_EQ(MessagesOf(*m_full, 4).back(), PLUGIN_MSG_IMPORT);
    EXPECT_EQ(GetPluginManager().ImportParts((m_folder / "door.xyz").string()), 0);
}
