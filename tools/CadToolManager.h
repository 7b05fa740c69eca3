#pragma once
// The tool manager: owns every tool of the program, knows the current tool and the one that
// was current before, switches between them, routes commands to them and builds the ten
// tool-group menus. One global manager exists for the whole run; it is made at its first use
// with the built-in tools of the tool table (ToolTable.h). Plug-in tools are appended with
// AddTool before the main window builds its menus.
//
// Commands reach the manager through its command target, which the application puts into
// the command chain just before the document's own commands: a tool's command id chooses
// that tool, and the commands of the tools' own command maps go to the current tool. A
// command the current tool does not handle goes on to the document's commands.

#include "platform/CommandRouter.h"

#include <QMenu>

#include <functional>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

class CCadDocument;
class CCadTool;

// The menu of one tool group: one item per tool with its bitmap and display name; an item's
// data is the tool's command id.
class CToolMenu : public QMenu {
public:
    explicit CToolMenu(const QString& title);

    // The tool's item.
    QAction* AppendTool(const CCadTool& tool);
};

class CCadToolManager {
public:
    // Registers the built-in tools in table order. The first one is current; none was
    // current before. No tool is activated here.
    CCadToolManager();
    ~CCadToolManager();
    CCadToolManager(const CCadToolManager&) = delete;
    CCadToolManager& operator=(const CCadToolManager&) = delete;

    // Appends a tool; the manager owns it from then on. A null tool is ignored.
    void AddTool(std::unique_ptr<CCadTool> tool);
    // Deletes a tool that was added, before what it runs on goes (a plug-in's library). When it
    // was current the first tool becomes current, without activation; it is no longer the
    // previous tool. Nothing for a tool the manager does not hold.
    void RemoveTool(const CCadTool* tool);
    // The first registered tool with the command id, or null.
    CCadTool* FindTool(int commandId) const;
    // The registered tools in registration order.
    int GetToolCount() const { return int(m_tools.size()); }
    // The tool at an index below GetToolCount (a bad index throws std::out_of_range).
    CCadTool* GetTool(int index) const;

    // Never null.
    CCadTool* GetCurrentTool() const { return m_currentTool; }
    // Null until a switch to another tool has happened.
    CCadTool* GetPreviousTool() const { return m_previousTool; }

    // Makes the tool with the command id current: the current tool is deactivated, becomes
    // the previous tool when it is another one, and the found tool is activated. Selecting
    // the current tool again therefore restarts it and keeps the previous tool. Answers the
    // tool, or null (changing nothing) when no tool has the id.
    CCadTool* SelectTool(CCadDocument* document, int commandId);
    // SelectTool with the selection tool's command id.
    CCadTool* ActivateSelectTool(CCadDocument* document);
    // Chooses the previous tool through the command chain, as its menu item would; nothing
    // without a previous tool or while the manager is in no command chain.
    void SelectPreviousTool();

    // A command for the document: a tool's command id chooses that tool and tells the
    // listener; any other id goes to the current tool's own commands. True when handled.
    bool RouteCommand(CCadDocument* document, int commandId);
    // The menu state of a command: a tool's item is enabled, and checked while the tool is
    // current; a command of the current tool's own map is enabled unless
    // the tool's update says otherwise. False for any other id (then nothing is set).
    bool RouteUpdate(int commandId, plat::CommandUI& ui);

    // The menu of a group (0 to 9) captioned with the group's name, listing in registration
    // order every tool of that group. Any other group gives an empty menu without a caption.
    std::unique_ptr<CToolMenu> CreateToolMenu(int group) const;

    // Puts the manager's commands into the router's chain at the tool stage, for the
    // document, so that tools answer before the document's own commands. A command of the
    // tools' own maps that the current tool has no handler for is declined, so the chain
    // takes it on to the next target (the document's own).
    void AttachCommands(plat::CommandRouter& router, CCadDocument* document);
    plat::CommandTarget& GetCommandTarget() { return m_commands; }
    // Called after a tool was chosen by command, so that the main window can show the new
    // current tool in its menus and bars.
    void SetToolChangedListener(std::function<void()> listener);

private:
    void Register(std::unique_ptr<CCadTool> tool);
    // Adds the tool's command id and the ids of its own command map to the command target.
    void ClaimCommands(const CCadTool& tool);
    // Claims the ids of firstId to lastId that no tool has claimed yet, a range entry for
    // each run of them.
    void ClaimCommandRange(int firstId, int lastId);
    void AddCommandRange(int firstId, int lastId);

    std::vector<std::unique_ptr<CCadTool>> m_tools;
    CCadTool* m_currentTool = nullptr; // one of m_tools
    CCadTool* m_previousTool = nullptr;

    plat::CommandTarget m_commands;
    std::set<int> m_claimedCommands;
    std::set<std::type_index> m_scannedToolClasses;
    plat::CommandRouter* m_router = nullptr;   // valid while m_commands is attached
    CCadDocument* m_commandDocument = nullptr; // not owned
    std::function<void()> m_toolChanged;
};

// The global tool manager.
CCadToolManager& GetToolManager();
// Its current tool, borrowed; never null.
CCadTool* GetCurrentTool();
CCadTool* GetPreviousTool();
// Selects the selection tool (SelectTool with its command id) and answers it.
CCadTool* ActivateSelectTool(CCadDocument* document);
