/*
 * Checks how CCadToolManager registers, chooses, lists and removes tools, and how it passes
 * commands on. A command id that belongs to a tool selects that tool; other ids go to the current
 * tool if it handles them, and otherwise on to the document's handler in the command chain.
 * GroupTool plays a plug-in's tool and records what it receives. The manager owns the tools, and
 * the tests keep plain pointers to compare with the current and the previous one.
 */
#include "tools/CadToolManager.h"

#include "core/tests/TestDocument.h"
#include "tools/CadTool.h"
#include "tools/SelectTool.h"
#include "tools/ToolTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Id of the tool at index 0, which is current in a new manager and again after the current tool
// has been removed.
constexpr int kLineToolId = 32801;
// A command of the test tool's own command map that the built-in tools do not handle.
constexpr int kOwnCommand = 40000;

// A tool as a plug-in adds it: any group, and a command of its own.
class GroupTool : public CCadTool {
public:
    GroupTool(int commandId, int group) : CCadTool(commandId), m_group(group) {}

    std::vector<int> commands;
    CCadDocument* commandDocument = nullptr;

    int GetToolGroup() const override { return m_group; }
    // Asks the base as well, so the commands common to the tools, such as ID_TOOL_FINISH, still
    // count as handled.
    bool HasCommandHandler(int commandId) const override {
        return commandId == kOwnCommand || CCadTool::HasCommandHandler(commandId);
    }
    // Accepts whatever arrives and does not call the base. An unknown id is therefore kept out by
    // HasCommandHandler alone, which is what the refusal of 12345 in the tests relies on.
    int OnCommand(CCadDocument* document, int commandId) override {
        commands.push_back(commandId);
        // Read while the command runs, to record which document the tool sees at that moment.
        commandDocument = GetCommandDocument();
        return 1;
    }

private:
    int m_group;
};

GroupTool* AddGroupTool(CCadToolManager& manager, int commandId, int group) {
    auto tool = std::make_unique<GroupTool>(commandId, group);
    // The pointer is taken before the move empties the unique_ptr. The manager owns the tool from
    // then on, so the pointer is good only while the manager holds it.
    GroupTool* added = tool.get();
    manager.AddTool(std::move(tool));
    return added;
}

// Each action carries its command id in its data, so the list shows both the content and the order
// of the menu.
std::vector<int> MenuCommands(const QMenu& menu) {
    std::vector<int> ids;
    for (const QAction* action : menu.actions())
        ids.push_back(action->data().toInt());
    return ids;
}

} // namespace

// Every built-in tool answers its row of the table; the first tool is current at the start.
TEST(CadToolManager, RegistersEveryBuiltinToolAndStartsWithTheFirst) {
    CCadToolManager manager;
    ASSERT_EQ(manager.GetToolCount(), int(BuiltinTools().size()));
    for (int i = 0; i < manager.GetToolCount(); ++i) {
        // Tool i is compared with row i, so the registration order must match the table's order as
        // well as its values.
        const BuiltinToolInfo& info = BuiltinTools()[size_t(i)];
        const CCadTool* tool = manager.GetTool(i);
        SCOPED_TRACE(info.name);
        EXPECT_EQ(tool->GetCommandId(), info.commandId);
        EXPECT_EQ(tool->GetToolGroup(), info.group);
        EXPECT_EQ(manager.FindTool(info.commandId), tool);
        EXPECT_STREQ(tool->GetToolName(), info.name);
        EXPECT_EQ(tool->GetBitmapId(), info.bitmapId);
        EXPECT_EQ(tool->GetDrawPromptId(), info.drawPromptId);
        EXPECT_EQ(tool->GetSelectPromptId(), info.selectPromptId);
        EXPECT_EQ(tool->GetOptionDialogId(), info.optionBarId);
    }
    EXPECT_EQ(manager.GetTool(0)->GetDisplayName(), QStringLiteral("直線"));
    EXPECT_EQ(manager.GetCurrentTool(), manager.FindTool(kLineToolId));
    EXPECT_EQ(manager.GetPreviousTool(), nullptr);

    // An id no tool has chooses nothing.
    CScaleTestDocument document;
    EXPECT_EQ(manager.FindTool(12345), nullptr);
    EXPECT_EQ(manager.SelectTool(&document, 12345), nullptr);
    EXPECT_EQ(manager.GetCurrentTool(), manager.FindTool(kLineToolId));
    EXPECT_EQ(manager.GetPreviousTool(), nullptr);
}

TEST(CadToolManager, ToolCommandsChooseTheToolAndUpdatesCheckTheCurrentOne) {
    CCadToolManager manager;
    CScaleTestDocument document;
    GroupTool* tool = AddGroupTool(manager, 50001, 0);
    int changes = 0;
    // Set after the tool is added, so the single change expected below comes from the selection.
    manager.SetToolChangedListener([&changes] { ++changes; });

    EXPECT_TRUE(manager.RouteCommand(&document, 50001));
    EXPECT_EQ(manager.GetCurrentTool(), tool);
    EXPECT_EQ(manager.GetPreviousTool(), manager.FindTool(kLineToolId));
    EXPECT_EQ(changes, 1);

    // Both tools can be chosen, but only the current one carries the check mark.
    const struct {
        int id;
        bool enabled;
        int check;
    } updates[] = {{50001, true, 1}, {ID_TOOL_SELECT, true, 0}};
    for (const auto& update : updates) {
        plat::CommandUI ui;
        EXPECT_TRUE(manager.RouteUpdate(update.id, ui)) << update.id;
        EXPECT_EQ(ui.IsEnabled(), update.enabled) << update.id;
        EXPECT_EQ(ui.GetCheck(), update.check) << update.id;
    }
}

TEST(CadToolManager, OtherCommandsGoToTheCurrentToolWithTheDocument) {
    CCadToolManager manager;
    CScaleTestDocument document;
    GroupTool* tool = AddGroupTool(manager, 50001, 0);

    // The first built-in tool is still current and does not handle this command, so the manager
    // reports it as not handled.
    EXPECT_FALSE(manager.RouteCommand(&document, kOwnCommand));
    manager.SelectTool(&document, 50001);
    EXPECT_TRUE(manager.RouteCommand(&document, kOwnCommand));
    EXPECT_TRUE(manager.RouteCommand(&document, ID_TOOL_FINISH));
    // The selection itself is not in the list: choosing a tool is the manager's work and never
    // reaches OnCommand.
    EXPECT_EQ(tool->commands, (std::vector<int>{kOwnCommand, ID_TOOL_FINISH}));
    EXPECT_EQ(tool->commandDocument, &document);
    EXPECT_FALSE(manager.RouteCommand(&document, 12345));
}

// Built-in tools come first in each menu, plug-in tools after them in load order; tools of
// any group outside 0-9 are in no menu.
TEST(CadToolManager, GroupMenusListTheirToolsInRegistrationOrder) {
    CCadToolManager manager;
    for (int group : {kNoToolGroup, -1, -7, 10, 12})
        AddGroupTool(manager, 50100 - group, group);
    AddGroupTool(manager, 50001, 5);

    const std::unique_ptr<CToolMenu> fixedForms = manager.CreateToolMenu(5);
    EXPECT_EQ(fixedForms->title(), QStringLiteral("定型..."));
    EXPECT_EQ(MenuCommands(*fixedForms),
              (std::vector<int>{37253, 37249, 37252, 37251, 37257, 37254, 37250, 37255, 50001}));
    EXPECT_EQ(fixedForms->actions().front()->text(), QStringLiteral("寸法線"));
    EXPECT_FALSE(fixedForms->actions().front()->icon().isNull());
    for (const QAction* action : fixedForms->actions())
        EXPECT_TRUE(action->isEnabled());

    int listed = 0;
    for (int group = 0; group < kToolGroupCount; ++group)
        listed += int(manager.CreateToolMenu(group)->actions().size());
    // The total is 25 built-in tools plus the one added to group 5. The tools added with groups
    // outside 0-9 contribute nothing.
    EXPECT_EQ(listed, 26);
    for (int group : {kNoToolGroup, -1, -7, 10, 12}) {
        // Such a group still yields a menu object, with neither title nor actions, so the caller
        // gets no null pointer.
        const std::unique_ptr<CToolMenu> none = manager.CreateToolMenu(group);
        EXPECT_TRUE(none->title().isEmpty()) << group;
        EXPECT_TRUE(none->actions().isEmpty()) << group;
    }
}

// In the command chain the manager answers before the document; a command of a tool's own
// map that the current tool does not handle reaches the document's handler.
TEST(CadToolManager, CommandsTheCurrentToolDeclinesGoOnToTheDocument) {
    CCadToolManager manager;
    CScaleTestDocument document;
    GroupTool* tool = AddGroupTool(manager, 50001, 0);
    plat::CommandRouter router;
    plat::CommandTarget documentCommands;
    int documentRuns = 0;
    documentCommands.OnCommand(kOwnCommand, [&documentRuns](int) { ++documentRuns; });
    manager.AttachCommands(router, &document);
    router.Attach(documentCommands, plat::RoutingStage::Document);

    EXPECT_TRUE(router.Route(kOwnCommand));
    EXPECT_EQ(documentRuns, 1);
    plat::CommandUI declined;
    router.UpdateUI(kOwnCommand, declined);
    // The current tool declines the command, but the document's handler is enough to keep its menu
    // item enabled.
    EXPECT_TRUE(declined.IsEnabled());

    EXPECT_TRUE(router.Route(50001));
    EXPECT_EQ(manager.GetCurrentTool(), tool);
    EXPECT_TRUE(router.Route(kOwnCommand));
    // The count stays at 1 because the tool, now current, took the command before the document's
    // stage was reached.
    EXPECT_EQ(documentRuns, 1);
    EXPECT_EQ(tool->commands, std::vector<int>{kOwnCommand});

    // Going back swaps the two: the first tool is current again and the one just left becomes the
    // previous one.
    manager.SelectPreviousTool();
    EXPECT_EQ(manager.GetCurrentTool(), manager.FindTool(kLineToolId));
    EXPECT_EQ(manager.GetPreviousTool(), tool);
}

// A tool taken out (a plug-in's, before its library goes) is neither current nor previous
// any more; the first tool stands in as current.
TEST(CadToolManager, RemovedToolIsNeitherCurrentNorPrevious) {
    CCadToolManager manager;
    CScaleTestDocument document;
    GroupTool* first = AddGroupTool(manager, 50001, 0);
    GroupTool* second = AddGroupTool(manager, 50002, 0);
    manager.SelectTool(&document, 50001);
    // After these two selections the second tool is current and the first is previous, so the
    // removals below cover both roles.
    manager.SelectTool(&document, 50002);
    ASSERT_EQ(manager.GetPreviousTool(), first);

    manager.RemoveTool(first);
    EXPECT_EQ(manager.GetPreviousTool(), nullptr);
    EXPECT_EQ(manager.FindTool(50001), nullptr);
    // This one is current when it is removed, so the manager must fall back to the first tool.
    manager.RemoveTool(second);
    EXPECT_EQ(manager.GetCurrentTool(), manager.FindTool(kLineToolId));
    EXPECT_EQ(manager.GetToolCount(), int(BuiltinTools().size()));
    manager.RemoveTool(second); // no longer held: nothing happens
}
