// The main window's bars: the status bar with its panes, the file, tools, snap and print bars
// (the attribute bars come from AttributeBars.cpp), the tool-group buttons with their
// drop-downs, and the saved bar layout.

#include "app/AttributeBars.h"
#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/ButtonStatusBar.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MainMenus.h"
#include "platform/Profile.h"
#include "tools/CadToolHelpers.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/SelectToolClipboard.h"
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
// The tool that sets the print area, on the print bar (the origin tool's is on the snap bar).
constexpr int ID_TOOL_PRINT_AREA = 37262;

// The drop-down button beside each tool group's button, by group.
constexpr int kGroupDropDownIds[kToolGroupCount] = {36866, 37232, 36867, 37360, 36878,
                                                    37270, 37271, 37364, 37330, 37332};

struct StatusPane {
    int commandId;
    const char* sizingText;
    bool button;
};

// After the message pane: pointer position, distance from the last point, paper, page and
// sheet scale.
constexpr StatusPane kStatusPanes[] = {
    {ID_INDICATOR_POSITION, "-00000.000, -00000.000", true},
    {ID_INDICATOR_DELTA, "-00000.000, -00000.000", true},
    {ID_INDICATOR_PAPER, "A0 Extra 横", true},
    {ID_INDICATOR_PAGE, "999/999", false},
    {ID_INDICATOR_SCALE, "1:1000 [0.001]", true},
};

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

// The first tool of the group in registration order, preferring one that can be chosen.
const CCadTool* FirstToolOf(int group) {
    const CCadToolManager& manager = GetToolManager();
    const CCadTool* first = nullptr;
    for (int i = 0; i < manager.GetToolCount(); ++i) {
        const CCadTool* tool = manager.GetTool(i);
        if (tool->GetToolGroup() != group)
            continue;
        if (manager.IsToolAvailable(tool->GetCommandId()))
            return tool;
        if (!first)
            first = tool;
    }
    return first;
}

} // namespace

void CMainFrame::CreateStatusBar() {
    m_statusBar = new CButtonStatusBar(m_app.GetCommandRouter(), this);
    setStatusBar(m_statusBar);
    for (const StatusPane& pane : kStatusPanes) {
        m_statusBar->AddPane(pane.commandId, QString::fromUtf8(pane.sizingText));
        if (pane.button)
            m_statusBar->SetPaneButton(pane.commandId);
    }
}

QToolBar* CMainFrame::AddToolBar(MainToolBar index, int captionId, Qt::ToolBarArea area) {
    auto* bar = new QToolBar(CommandCaption(captionId), this);
    bar->setObjectName(QString::number(captionId));
    addToolBar(area, bar);
    m_toolBars[size_t(index)] = bar;
    return bar;
}

void CMainFrame::AddCommandButtons(QToolBar& bar, std::initializer_list<int> commandIds) {
    plat::CommandRouter& router = m_app.GetCommandRouter();
    for (int id : commandIds) {
        if (const CCadTool* tool = GetToolManager().FindTool(id)) {
            auto* action = new QAction(&bar);
            ShowTool(*action, *tool, router);
            bar.addAction(action);
            continue;
        }
        QAction* action = bar.addAction(CommandCaption(id));
        action->setData(id);
        action->setToolTip(CommandToolTip(id).left(kToolTipLength));
        router.BindAction(action, id);
    }
}

// The bars in the order of their index: file on the right, the snap and print bars after it;
// the tools bar on the top with the layer display after it; style and text at the bottom.
void CMainFrame::CreateToolBars() {
    AddCommandButtons(*AddToolBar(MainToolBar::File, 4105, Qt::RightToolBarArea),
                      {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY,
                       ID_EDIT_PASTE, ID_EDIT_UNDO, ID_EDIT_REDO});
    CreateToolsBar();
    AddCommandButtons(*AddToolBar(MainToolBar::Snap, 4102, Qt::RightToolBarArea),
                      {ID_SNAP_GRID, ID_SNAP_END_POINT, ID_SNAP_CROSSING, ID_SNAP_CENTER,
                       ID_SNAP_MIDDLE, ID_SNAP_SURFACE, ID_SNAP_ANGLE, ID_SNAP_SUSPEND,
                       ID_SNAP_SETTINGS, ID_TOOL_ORIGIN});
    AddCommandButtons(*AddToolBar(MainToolBar::Print, 4108, Qt::RightToolBarArea),
                      {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                       ID_TOOL_PRINT_AREA, ID_PAPER_SETUP});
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
    AddCommandButtons(bar, {ID_TOOL_SELECT});
    for (int group = 0; group < kToolGroupCount; ++group) {
        auto* action = new QAction(&bar);
        if (const CCadTool* tool = FirstToolOf(group))
            ShowTool(*action, *tool, router);
        bar.addAction(action);
        m_groupButtons.push_back(action);

        const int dropDownId = kGroupDropDownIds[group];
        auto* dropDown = new QToolButton(&bar);
        dropDown->setArrowType(Qt::DownArrow);
        dropDown->setAutoRaise(true);
        dropDown->setFixedWidth(bar.iconSize().width() / 2 + 4);
        connect(dropDown, &QToolButton::clicked, this,
                [&router, dropDownId] { router.Route(dropDownId); });
        router.BindAction(bar.addWidget(dropDown), dropDownId);
        m_groupDropDowns.push_back(dropDown);
        m_commands.OnCommand(dropDownId, [this, group](int) { OnGroupDropDown(group); });
    }
    AddCommandButtons(bar, {ID_VIEW_OPTION_BAR});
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
