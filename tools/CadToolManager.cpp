#include "tools/CadToolManager.h"

#include "tools/CadTool.h"
#include "tools/SelectTool.h"

CCadToolManager::CCadToolManager() {
    AddTool(std::make_unique<CSelectTool>());
    m_currentTool = m_tools.front().get();
}

CCadToolManager::~CCadToolManager() = default;

void CCadToolManager::AddTool(std::unique_ptr<CCadTool> tool) {
    if (tool)
        m_tools.push_back(std::move(tool));
}

CCadTool* CCadToolManager::FindTool(int commandId) const {
    for (const std::unique_ptr<CCadTool>& tool : m_tools)
        if (tool->GetCommandId() == commandId)
            return tool.get();
    return nullptr;
}

CCadTool* CCadToolManager::SelectTool(CCadDocument* document, int commandId) {
    CCadTool* tool = FindTool(commandId);
    if (!tool)
        return nullptr;
    m_currentTool->Deactivate(document);
    if (tool != m_currentTool)
        m_previousTool = m_currentTool;
    m_currentTool = tool;
    tool->Activate(document);
    return tool;
}

CCadToolManager& GetToolManager() {
    static CCadToolManager manager;
    return manager;
}

CCadTool* GetCurrentTool() {
    return GetToolManager().GetCurrentTool();
}

CCadTool* GetPreviousTool() {
    return GetToolManager().GetPreviousTool();
}

CCadTool* ActivateSelectTool(CCadDocument* document) {
    return GetToolManager().SelectTool(document, ID_TOOL_SELECT);
}
