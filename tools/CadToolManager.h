#pragma once
// The tool manager: owns every tool of the program, knows the current tool and the one that
// was current before, and switches between them. One global manager exists for the whole
// run; it is made at its first use with the built-in tools.
//
// The built-in tools so far are the selection tool alone, which is therefore current after
// construction. Tools that arrive later (built-in or from plug-ins) are appended with
// AddTool.

#include <memory>
#include <vector>

class CCadDocument;
class CCadTool;

class CCadToolManager {
public:
    // Registers the built-in tools; the first registered is current, none was current before.
    // No tool is activated here.
    CCadToolManager();
    ~CCadToolManager();
    CCadToolManager(const CCadToolManager&) = delete;
    CCadToolManager& operator=(const CCadToolManager&) = delete;

    // Appends a tool; the manager owns it from then on. A null tool is ignored.
    void AddTool(std::unique_ptr<CCadTool> tool);
    // The first registered tool with the command id, or null.
    CCadTool* FindTool(int commandId) const;

    // Never null.
    CCadTool* GetCurrentTool() const { return m_currentTool; }
    // Null until a switch to another tool has happened.
    CCadTool* GetPreviousTool() const { return m_previousTool; }

    // Makes the tool with the command id current: the current tool is deactivated, becomes
    // the previous tool when it is another one, and the found tool is activated. Selecting
    // the current tool again therefore restarts it and keeps the previous tool. Answers the
    // tool, or null (changing nothing) when no tool has the id.
    CCadTool* SelectTool(CCadDocument* document, int commandId);

private:
    std::vector<std::unique_ptr<CCadTool>> m_tools;
    CCadTool* m_currentTool = nullptr; // one of m_tools
    CCadTool* m_previousTool = nullptr;
};

// The global tool manager.
CCadToolManager& GetToolManager();
// Its current tool, borrowed; never null.
CCadTool* GetCurrentTool();
CCadTool* GetPreviousTool();
// Selects the selection tool (SelectTool with its command id) and answers it.
CCadTool* ActivateSelectTool(CCadDocument* document);
