// The main window's bars: the status bar with its panes, the file, tools, snap and print bars
// (the attribute bars come from AttributeBars.cpp), the tool-group buttons with their
// drop-downs, and the saved bar layout.

#include "app/AttributeBars.h"
#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/ButtonStatusBar.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "platform/Profile.h"
#include "tools/CadToolHelpers.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/ToolCommands.h"
#include "tools/ToolTable.h"
#include "tools/icons/ToolIcons.h"

#include "tools/OriginTool.h"
#include <QByteArray>
#include <QPixmap>
#include <QToolBar>

#include <QToolButton>

namespace {

constexpr int kToolTipLength = 80;

// The drop-down button beside each tool group's button, by group.
constexpr int kGroupDropDownIds[kToolGroupCount] = {36866, 37232, 36867, 37360, 36878,
                                                    37270, 37271, 37364, 37330, 37332};

// The saved layout of the bars, and the marks that tell whether the last start read it
// through to the end.
constexpr const char* kBarStateSection = "ToolBar";
constexpr const char* kBarStateKey = "State";
constexpr const char* kVersionSection = "VERSION";
constexpr const char* kToolBarKey = "TOOLBAR";
constexpr const char* kInitSection = "INIT";
constexpr const char* kSettingKey = "SETTING";

QPixmap ToolImage(const CCadTool& tool) {
    // The tool's own image: a plug-in tool's comes from its plug-in.
    const QImage image = tool.CreateToolBitmap();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Makes the action stand for the tool: its image (or its name without one), its name as the
// tip, and its command.
void ShowTool(QAction& action, const CCadTool& tool, plat::CommandRouter& router) {
    const QPixmap image = ToolImage(tool);
    action.setIcon(image.isNull() ? QIcon() : QIcon(image));
    action.setText(tool.GetDisplayName());
    action.setToolTip(tool.GetDisplayName().left(kToolTipLength));
    action.setData(tool.GetCommandId());
    router.BindAction(&action, tool.GetCommandId());
}

// A tool's button shows the tool's own image and name.
bool ShowToolButton(QAction& action, int id, plat::CommandRouter& router) {
    const CCadTool* tool = GetToolManager().FindTool(id);
    if (!tool)
        return false;
    ShowTool(action, *tool, router);
    return true;
}

// The first tool of the group in registration order, or null.
const CCadTool* FirstToolOf(int group) {
    const CCadToolManager& manager = GetToolManager();
    for (int i = 0; i < manager.GetToolCount(); ++i) {
        const CCadTool* tool = manager.GetTool(i);
        if (tool->GetToolGroup() == group)
            return tool;
    }
    return nullptr;
}

} // namespace

void CMainFrame::CreateStatusBar() {
    m_statusBar = new CButtonStatusBar(m_app.GetCommandRouter(), this);
    setStatusBar(m_statusBar);
    for (const CommandRow& row : CommandTable()) {
        if (row.pane == PaneKind::None)
            continue;
        m_statusBar->AddPane(row.id, QString::fromUtf8(row.paneSizing));
        if (row.pane == PaneKind::Button)
            m_statusBar->SetPaneButton(row.id);
    }
}

QToolBar* CMainFrame::AddToolBar(MainToolBar index, int captionId, Qt::ToolBarArea area) {
    auto* bar = new QToolBar(CommandCaption(captionId), this);
    bar->setObjectName(QString::number(captionId));
    addToolBar(area, bar);
    m_toolBars[size_t(index)] = bar;
    return bar;
}

// The bars in the order of their index: file on the right, the snap and print bars after it;
// the tools bar on the top with the layer display after it; style and text at the bottom.
// The right-hand bars are too long for one column of the window at the size it opens with:
// the snap and print bars stand in a second column.
void CMainFrame::CreateToolBars() {
    plat::CommandRouter& router = m_app.GetCommandRouter();
    AddBarButtons(*AddToolBar(MainToolBar::File, 4105, Qt::RightToolBarArea), MainToolBar::File,
                  router, ShowToolButton);
    addToolBarBreak(Qt::RightToolBarArea);
    CreateToolsBar();
    AddBarButtons(*AddToolBar(MainToolBar::Snap, 4102, Qt::RightToolBarArea), MainToolBar::Snap,
                  router, ShowToolButton);
    AddBarButtons(*AddToolBar(MainToolBar::Print, 4108, Qt::RightToolBarArea), MainToolBar::Print,
                  router, ShowToolButton);
    const AttributeBars attributes = CreateAttributeBars(*this, m_app.GetCommandRouter());
    m_toolBars[size_t(MainToolBar::Style)] = attributes.style;
    m_toolBars[size_t(MainToolBar::Text)] = attributes.text;
    m_toolBars[size_t(MainToolBar::LayerDisplay)] = attributes.layerDisplay;
    attributes.style->setObjectName(QStringLiteral("4103"));
    attributes.text->setObjectName(QStringLiteral("4104"));
    attributes.layerDisplay->setObjectName(QStringLiteral("4097"));
}

// The select tool, then per tool group a button showing the group's latest tool and a narrow
// drop-down button with the group's menu, then the option bar switch.
void CMainFrame::CreateToolsBar() {
    QToolBar& bar = *AddToolBar(MainToolBar::Tools, 4106, Qt::TopToolBarArea);
    plat::CommandRouter& router = m_app.GetCommandRouter();
    AddBarButtons(bar, MainToolBar::Tools, router, ShowToolButton);
    // The group buttons go between the select tool and the option bar switch.
    QAction* const optionBarSwitch = bar.actions().value(1);
    for (int group = 0; group < kToolGroupCount; ++group) {
        auto* action = new QAction(&bar);
        if (const CCadTool* tool = FirstToolOf(group))
            ShowTool(*action, *tool, router);
        bar.insertAction(optionBarSwitch, action);
        m_groupButtons.push_back(action);

        const int dropDownId = kGroupDropDownIds[group];
        auto* dropDown = new QToolButton(&bar);
        dropDown->setArrowType(Qt::DownArrow);
        dropDown->setAutoRaise(true);
        dropDown->setFixedWidth(bar.iconSize().width() / 2 + 4);
        connect(dropDown, &QToolButton::clicked, this,
                [&router, dropDownId] { router.Route(dropDownId); });
        router.BindAction(bar.insertWidget(optionBarSwitch, dropDown), dropDownId);
        m_groupDropDowns.push_back(dropDown);
        m_commands.OnCommand(dropDownId, [this, group](int) { OnGroupDropDown(group); });
    }
}

QAction* CMainFrame::GetGroupButton(int group) const {
    return group >= 0 && size_t(group) < m_groupButtons.size() ? m_groupButtons[size_t(group)]
                                                               : nullptr;
}

QToolButton* CMainFrame::GetGroupDropDown(int group) const {
    return group >= 0 && size_t(group) < m_groupDropDowns.size() ? m_groupDropDowns[size_t(group)]
                                                                 : nullptr;
}

// The group's menu below the drop-down button; the chosen tool is routed like its menu item.
void CMainFrame::OnGroupDropDown(int group) {
    QToolButton* button = GetGroupDropDown(group);
    if (!button)
        return;
    plat::CommandRouter& router = m_app.GetCommandRouter();
    std::unique_ptr<CToolMenu> menu = GetToolManager().CreateToolMenu(group);
    for (QAction* action : menu->actions())
        router.BindAction(action, action->data().toInt());
    router.UpdateActions();
    m_runMenu(*menu, button->mapToGlobal(button->rect().bottomLeft()));
}

void CMainFrame::ShowCurrentToolOnGroupButton() {
    const CCadTool* tool = GetToolManager().GetCurrentTool();
    const int group = tool ? tool->GetToolGroup() : -1;
    if (QAction* button = GetGroupButton(group))
        ShowTool(*button, *tool, m_app.GetCommandRouter());
}

// A start that stops while reading the saved layout leaves "SETTING" at 0, so the next start
// takes the default layout instead of failing the same way.
void CMainFrame::RestoreBarLayout() {
    if (plat::GetProfileInt(kVersionSection, kToolBarKey, 0) == 1 &&
        plat::GetProfileInt(kInitSection, kSettingKey, 1) != 0) {
        plat::WriteProfileInt(kInitSection, kSettingKey, 0);
        const std::string state = plat::GetProfileString(kBarStateSection, kBarStateKey, "");
        restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
    }
    plat::WriteProfileInt(kInitSection, kSettingKey, 1);
}

void CMainFrame::SaveBarLayout() const {
    plat::WriteProfileString(kBarStateSection, kBarStateKey, saveState().toBase64().toStdString());
    plat::WriteProfileInt(kVersionSection, kToolBarKey, 1);
    plat::WriteProfileInt(kInitSection, kSettingKey, 1);
}
