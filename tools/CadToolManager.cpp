#include "tools/CadToolManager.h"

#include "platform/EditCombo.h"
#include "platform/StringTable.h"
#include "shapes/HatchStyle.h"
#include "tools/CadTool.h"
#include "tools/SelectTool.h"
#include "tools/ToolTable.h"

#include <QPixmap>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace {

// The command ids whose handlers the tools' own command maps are asked about: the program's
// command range, which holds the standard commands and the plug-in tools' ids too.
constexpr int kFirstToolCommand = 0x8000;
constexpr int kLastToolCommand = 0xEFFF;

// Long hatchings report their progress through the current tool, which shows it in the
// status bar when there is a tool host.
void InstallHatchingProgress() {
    HatchingProgress progress;
    progress.begin = [](int lower, int upper, int step) {
        GetCurrentTool()->BeginProgress(lower, upper, step);
    };
    progress.step = [] { GetCurrentTool()->StepProgress(); };
    progress.end = [] { GetCurrentTool()->EndProgress(); };
    SetHatchingProgress(progress);
}

} // namespace

CToolMenu::CToolMenu(const QString& title) : QMenu(title) {}

QAction* CToolMenu::AppendTool(const CCadTool& tool) {
    const QImage bitmap = tool.CreateToolBitmap();
    QAction* action = bitmap.isNull()
                          ? addAction(tool.GetDisplayName())
                          : addAction(QPixmap::fromImage(bitmap), tool.GetDisplayName());
    action->setData(tool.GetCommandId());
    return action;
}

CCadToolManager::CCadToolManager() {
    static const bool progressInstalled = (InstallHatchingProgress(), true);
    (void)progressInstalled;
    for (const BuiltinToolInfo& info : BuiltinTools())
        Register(info.create());
    m_currentTool = m_tools.front().get();
}

CCadToolManager::~CCadToolManager() = default;

void CCadToolManager::AddTool(std::unique_ptr<CCadTool> tool) {
    if (tool)
        Register(std::move(tool));
}

void CCadToolManager::RemoveTool(const CCadTool* tool) {
    const auto held = std::find_if(m_tools.begin(), m_tools.end(), [tool](const auto& registered) {
        return registered.get() == tool;
    });
    if (held == m_tools.end())
        return;
    if (m_previousTool == tool)
        m_previousTool = nullptr;
    const bool wasCurrent = m_currentTool == tool;
    m_tools.erase(held);
    if (wasCurrent)
        m_currentTool = m_tools.front().get();
}

void CCadToolManager::Register(std::unique_ptr<CCadTool> tool) {
    ClaimCommands(*tool);
    m_tools.push_back(std::move(tool));
}

CCadTool* CCadToolManager::FindTool(int commandId) const {
    for (const std::unique_ptr<CCadTool>& tool : m_tools)
        if (tool->GetCommandId() == commandId)
            return tool.get();
    return nullptr;
}

CCadTool* CCadToolManager::GetTool(int index) const {
    return m_tools.at(size_t(index)).get();
}

CCadTool* CCadToolManager::SelectTool(CCadDocument* document, int commandId) {
    CCadTool* tool = FindTool(commandId);
    if (!tool)
        return nullptr;
    // What the user typed and did not confirm yet (the tool buttons take no focus) is still
    // meant for the tool that is current.
    plat::CommitPendingEdits();
    m_currentTool->Deactivate(document);
    if (tool != m_currentTool)
        m_previousTool = m_currentTool;
    m_currentTool = tool;
    tool->Activate(document);
    return tool;
}

CCadTool* CCadToolManager::ActivateSelectTool(CCadDocument* document) {
    return SelectTool(document, ID_TOOL_SELECT);
}

void CCadToolManager::SelectPreviousTool() {
    if (m_previousTool && m_commands.IsAttached())
        m_router->Route(m_previousTool->GetCommandId());
}

bool CCadToolManager::RouteCommand(CCadDocument* document, int commandId) {
    if (FindTool(commandId)) {
        if (!SelectTool(document, commandId))
            return false;
        if (m_toolChanged)
            m_toolChanged();
        return true;
    }
    if (!m_currentTool->HasCommandHandler(commandId))
        return false;
    m_currentTool->SetCommandDocument(document);
    return m_currentTool->OnCommand(document, commandId) != 0;
}

bool CCadToolManager::RouteUpdate(int commandId, plat::CommandUI& ui) {
    if (const CCadTool* tool = FindTool(commandId)) {
        ui.Enable(true);
        ui.SetCheck(tool == m_currentTool ? 1 : 0);
        return true;
    }
    if (!m_currentTool->HasCommandHandler(commandId))
        return false;
    if (m_currentTool->OnUpdateCommand(commandId, ui) == 0)
        ui.Enable(true);
    return true;
}

std::unique_ptr<CToolMenu> CCadToolManager::CreateToolMenu(int group) const {
    const int captionId = ToolGroupCaptionId(group);
    auto menu = std::make_unique<CToolMenu>(
        captionId != 0 ? QString::fromUtf8(plat::LoadStringUtf8(captionId)) : QString());
    if (!IsToolMenuGroup(group))
        return menu;
    for (const std::unique_ptr<CCadTool>& tool : m_tools)
        if (tool->GetToolGroup() == group)
            menu->AppendTool(*tool);
    return menu;
}

// The command chain finds handlers by id before it runs them, so the ids of every tool's
// command map are learnt once, when the tool is registered. A command map belongs to the tool's
// class, so each class is asked once; runs of consecutive ids become one range entry, which
// keeps the chain's look-ups short on every menu update.
void CCadToolManager::ClaimCommands(const CCadTool& tool) {
    ClaimCommandRange(tool.GetCommandId(), tool.GetCommandId());
    if (!m_scannedToolClasses.insert(std::type_index(typeid(tool))).second)
        return;
    int runStart = -1;
    for (int id = kFirstToolCommand; id <= kLastToolCommand + 1; ++id) {
        const bool handled = id <= kLastToolCommand && tool.HasCommandHandler(id);
        if (handled && runStart < 0) {
            runStart = id;
        } else if (!handled && runStart >= 0) {
            ClaimCommandRange(runStart, id - 1);
            runStart = -1;
        }
    }
}

void CCadToolManager::ClaimCommandRange(int firstId, int lastId) {
    int runStart = firstId;
    for (int id = firstId; id <= lastId + 1; ++id) {
        if (id <= lastId && !m_claimedCommands.contains(id))
            continue;
        if (id > runStart)
            AddCommandRange(runStart, id - 1);
        runStart = id + 1;
    }
}

void CCadToolManager::AddCommandRange(int firstId, int lastId) {
    for (int id = firstId; id <= lastId; ++id)
        m_claimedCommands.insert(id);
    m_commands.OnDecliningCommandRange(
        firstId, lastId, [this](int id) { return RouteCommand(m_commandDocument, id); });
    m_commands.OnDecliningUpdateRange(
        firstId, lastId, [this](int id, plat::CommandUI& ui) { return RouteUpdate(id, ui); });
}

void CCadToolManager::AttachCommands(plat::CommandRouter& router, CCadDocument* document) {
    m_router = &router;
    m_commandDocument = document;
    router.Attach(m_commands, plat::RoutingStage::Tool);
}

void CCadToolManager::SetToolChangedListener(std::function<void()> listener) {
    m_toolChanged = std::move(listener);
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
    return GetToolManager().ActivateSelectTool(document);
}
