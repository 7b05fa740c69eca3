#include "app/MainFrame.h"

#include "app/AttributeBars.h"
#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/OverviewFrame.h"
#include "app/OverviewView.h"
#include "app/PageSheetPane.h"
#include "app/PartsPane.h"
#include "app/RecentFileMenu.h"
#include "app/SelectDialogs.h"
#include "app/TabFrame.h"
#include "app/TabMultiViewFrame.h"
#include "app/ToolBarDialog.h"
#include "app/ToolHost.h"
#include "core/UpdateHint.h"
#include "platform/EditCombo.h"
#include "platform/KeyLocks.h"
#include "platform/Profile.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadTool.h"
#include "tools/CadToolHelpers.h"
#include "tools/CadToolManager.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolOption.h"
#include "tools/ToolTable.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kDocTemplateString = 128;
constexpr int kPagesCaption = 218;
constexpr int kPartsCaption = 219;
constexpr int kOptionBarCaption = 4099;
// The tool menu stands after the file, edit and view menus.
constexpr int kToolMenuPosition = 3;

// Where the placement and the splitter positions are kept.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kWindowPosKey = "WindowPos";
constexpr const char* kOuterSplitterKey = "SPLITTER00";
constexpr const char* kInnerSplitterKey = "SPLITTER10";
// Placement flag: the window comes back maximised.
constexpr unsigned kRestoreToMaximized = 0x2;
// Show commands of the stored placement.
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;

constexpr int kLeftColumnWidth = 160;
constexpr int kPagesHeight = 320;
constexpr int kOverviewHeight = 160;

// The program's own tools. A plug-in's bar is made only while its tool is current: the
// plug-in's code runs then and not before.
std::vector<CToolOptionOwner*> BuiltinToolsOfManager() {
    std::vector<CToolOptionOwner*> tools;
    for (const BuiltinToolInfo& row : BuiltinTools())
        if (CCadTool* tool = GetToolManager().FindTool(row.commandId))
            tools.push_back(tool);
    return tools;
}

// The current tool's option bar in a dock at the top of the main window. It can be moved and
// floated but not closed, and it keeps its place while a tool has no options. It keeps one
// height too, with a bar or without, that of the tallest of the program's tools' bars, so the
// drawing below it stays where it is when another tool is chosen, the first time included;
// only a plug-in's bar taller still makes it grow, once.
class COptionBarDock : public CToolOptionBarSite {
public:
    explicit COptionBarDock(QMainWindow& frame)
        : m_dock(new QDockWidget(CommandCaption(kOptionBarCaption), &frame)),
          m_empty(new QWidget(m_dock)) {
        m_dock->setObjectName(QString::number(kOptionBarCaption));
        m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        m_height = TallestOptionBarHeight(BuiltinToolsOfManager());
        m_empty->setFixedHeight(m_height);
        m_dock->setWidget(m_empty);
        frame.addDockWidget(Qt::TopDockWidgetArea, m_dock);
        SetToolOptionBarSite(this);
    }
    ~COptionBarDock() override {
        if (GetToolOptionBarSite() == this)
            SetToolOptionBarSite(nullptr);
    }
    QWidget* GetOptionBarParent() override { return m_dock; }
    void ShowOptionBar(CToolOptionDialogBar* bar) override {
        if (!bar) {
            m_dock->setWidget(m_empty);
            return;
        }
        if (bar->sizeHint().height() > m_height) {
            m_height = bar->sizeHint().height();
            m_empty->setFixedHeight(m_height);
        }
        bar->setFixedHeight(m_height);
        m_dock->setWidget(bar);
    }
    QDockWidget* GetDock() const { return m_dock; }

private:
    QDockWidget* m_dock; // a child of the frame
    QWidget* m_empty;    // what the dock holds while no bar is shown; a child of the dock
    int m_height = 0;    // of the bar, and of the empty space without one
};

int GetCurrentViewZoom(double* zoom) {
    CBrivelView* view = GetCurrentView();
    if (!view)
        return 0;
    *zoom = view->GetDocument()->GetZoom();
    return 1;
}

int SetCurrentViewZoom(double zoom) {
    CBrivelView* view = GetCurrentView();
    if (!view)
        return 0;
    view->SetZoom(zoom);
    return 1;
}

QString LocalFileOf(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// The stored placement: flags, show command, minimised and maximised positions (kept as
// read, unused here) and the normal rectangle (left, top, right, bottom).
struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCommand = kShowNormal;
    int minX = -1;
    int minY = -1;
    int maxX = -1;
    int maxY = -1;
    QRect normal;
};

std::optional<WindowPlacement> ReadPlacement() {
    const std::string text = plat::GetProfileString(kSettingsSection, kWindowPosKey, "");
    WindowPlacement placement;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &placement.flags,
                    &placement.showCommand, &placement.minX, &placement.minY, &placement.maxX,
                    &placement.maxY, &left, &top, &right, &bottom) != 10)
        return std::nullopt;
    // A rectangle turned inside out would make an unusable window.
    if (right <= left || bottom <= top)
        return std::nullopt;
    placement.normal = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    return placement;
}

void WritePlacement(const WindowPlacement& placement) {
    const QRect& r = placement.normal;
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", placement.flags,
                  placement.showCommand, placement.minX, placement.minY, placement.maxX,
                  placement.maxY, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    plat::WriteProfileString(kSettingsSection, kWindowPosKey, text);
}

// The first size of a splitter from the settings, the current one by default.
void RestoreFirstSize(QSplitter& splitter, const char* key) {
    QList<int> sizes = splitter.sizes();
    if (sizes.size() < 2)
        return;
    const int total = sizes[0] + sizes[1];
    const int first = plat::GetProfileInt(kSettingsSection, key, sizes[0]);
    if (first < 0)
        return;
    sizes[0] = first;
    sizes[1] = std::max(0, total - first);
    splitter.setSizes(sizes);
}

} // namespace

CMainFrame::CMainFrame(CBrivelApp& app)
    : m_app(app), m_runMenu([](QMenu& menu, QPoint at) { menu.exec(at); }) {
    setWindowTitle(CommandCaption(kDocTemplateString));
    resize(1024, 768);
    CreateDrawingArea();
    CreateStatusBar();
    CreateToolBars();
    // The plug-in manager has the menus built, plug-in tools included.
    GetPluginManager().SetMainFrame(this, [this] { BuildMenus(); });
    CreateOptionBarDock();
    // The dialogs of the selection tool's editing commands; a child of the frame.
    new CAppSelectCommandHost(*this);
    // The clipboard of the selection tool and the document's paste commands.
    new CAppClipboardHost(this);
    if (CBrivelDoc* document = m_app.GetDocument())
        RegisterPasteCommands(*document);
    // The tools' prompts, context menus and dialogs; a child of the frame, which owns it.
    new CMainToolHost(*this, m_app.GetCommandRouter());
    RegisterCommands();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateOptionBarDock() {
    auto site = std::make_unique<COptionBarDock>(*this);
    m_optionBarSite = std::move(site);
    SetViewZoomAccess({&GetCurrentViewZoom, &SetCurrentViewZoom});
}

QDockWidget* CMainFrame::GetOptionBarDock() const {
    return static_cast<COptionBarDock*>(m_optionBarSite.get())->GetDock();
}

// The left column (the pages and parts tabs over the overview) and the drawing view in its tab
// frame, side by side in splitters; the view's commands come first in the chain.
void CMainFrame::CreateDrawingArea() {
    m_outerSplitter = new QSplitter(Qt::Horizontal, this);
    m_outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    m_innerSplitter = new QSplitter(Qt::Vertical, m_outerSplitter);
    m_innerSplitter->setObjectName(QStringLiteral("innerSplitter"));
    auto* tabs = new CTabMultiViewFrame(m_innerSplitter);
    auto* overview = new CGlobalViewFrame(m_app.GetCommandRouter(), m_innerSplitter);
    auto* tabFrame = new CTabFrame(m_outerSplitter);
    m_outerSplitter->setStretchFactor(1, 1);
    m_outerSplitter->setSizes({kLeftColumnWidth, width() - kLeftColumnWidth});
    m_innerSplitter->setSizes({kPagesHeight, kOverviewHeight});
    setCentralWidget(m_outerSplitter);
    CBrivelDoc* document = m_app.GetDocument();
    if (!document)
        return;
    m_view = new CBrivelView(*document);
    tabFrame->SetView(m_view);
    m_app.GetCommandRouter().Attach(m_view->GetCommandTarget(), plat::RoutingStage::View);
    auto* pages = new CCadPageFormView(*document, m_app.GetCommandRouter());
    pages->setWindowTitle(CommandCaption(kPagesCaption));
    tabs->AddView(pages);
    auto* parts = new CPartsFormView(*document, m_app.GetCommandRouter());
    parts->setWindowTitle(CommandCaption(kPartsCaption));
    tabs->AddView(parts);
    auto* overviewView = new CGlobalView(*document);
    overviewView->setWindowTitle(CommandCaption(IDS_OVERVIEW_CAPTION));
    overview->SetView(overviewView);
}

void CMainFrame::RegisterCommands() {
    m_commands.OnCommand(ID_VIEW_OPTION_BAR, [this](int) {
        QDockWidget* dock = GetOptionBarDock();
        dock->setVisible(!dock->isVisible());
    });
    m_commands.OnUpdate(ID_VIEW_OPTION_BAR, [this](int, plat::CommandUI& ui) {
        ui.Enable();
        ui.SetCheck(GetOptionBarDock()->isVisible() ? 1 : 0);
    });
    m_commands.OnCommand(ID_VIEW_TOOLBARS, [this](int) { OnToolBarDialog(); });
    // The lock-key panes show their word while the key's lamp is lit, and nothing else.
    const std::pair<int, plat::LockKey> lockPanes[] = {{ID_INDICATOR_KANA, plat::LockKey::Kana},
                                                       {ID_INDICATOR_CAPS, plat::LockKey::Caps},
                                                       {ID_INDICATOR_NUM, plat::LockKey::Num}};
    for (const auto& pane : lockPanes) {
        const plat::LockKey key = pane.second;
        m_commands.OnUpdate(pane.first, [this, key](int paneId, plat::CommandUI& ui) {
            const bool on = m_lockLamps.IsOn(key);
            ui.Enable(on);
            ui.SetText(on ? CommandCaption(paneId) : QString());
        });
    }
    m_app.GetCommandRouter().Attach(m_commands, plat::RoutingStage::Frame);
}

// Each bar by its caption, ticked while shown; OK shows or hides every bar as ticked.
void CMainFrame::OnToolBarDialog() {
    CToolBarDialog dialog(this);
    for (QToolBar* bar : m_toolBars)
        dialog.AddEntry(bar->windowTitle(), bar->isVisibleTo(this) ? 1 : 0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (size_t i = 0; i < m_toolBars.size(); ++i)
        m_toolBars[i]->setVisible(dialog.GetVisible(int(i)) != 0);
}

void CMainFrame::BuildMenus() {
    BuildMainMenus(*menuBar(), m_app.GetCommandRouter());
    UpdateRecentFileMenu();
    BuildToolMenu();
    InsertFormatMenu(*menuBar(), kToolMenuPosition + 1, m_app.GetCommandRouter());
}

// The ten tool-group menus of the tool manager, plug-in tools included, as popups of the
// tool menu. The check marks and the group buttons follow the current tool when a tool is
// chosen by command.
void CMainFrame::BuildToolMenu() {
    plat::CommandRouter& router = m_app.GetCommandRouter();
    auto* toolMenu = new QMenu(QStringLiteral("ツール(&T)"), menuBar());
    menuBar()->insertMenu(menuBar()->actions().value(kToolMenuPosition), toolMenu);
    m_groupMenus.clear();
    for (int group = 0; group < kToolGroupCount; ++group) {
        std::unique_ptr<CToolMenu> groupMenu = GetToolManager().CreateToolMenu(group);
        for (QAction* action : groupMenu->actions())
            router.BindAction(action, action->data().toInt());
        connect(groupMenu.get(), &QMenu::aboutToShow, this,
                [this] { m_app.GetCommandRouter().UpdateActions(); });
        toolMenu->addMenu(groupMenu.get());
        m_groupMenus.push_back(std::move(groupMenu));
    }
    GetToolManager().SetToolChangedListener([frame = QPointer<CMainFrame>(this)] {
        if (!frame)
            return;
        frame->ShowCurrentToolOnGroupButton();
        frame->m_app.GetCommandRouter().UpdateActions();
    });
}

void CMainFrame::UpdateRecentFileMenu() {
    if (QMenu* fileMenu = FindFileMenu(*menuBar()))
        FillRecentFileItems(*fileMenu, m_app.GetRecentFileList(), m_app.GetCommandRouter());
}

void CMainFrame::SetMenuRunner(MenuRunner runner) {
    m_runMenu = std::move(runner);
}

void CMainFrame::RestorePlacement() {
    const std::optional<WindowPlacement> placement = ReadPlacement();
    if (!placement) {
        RestoreBarLayout();
        show();
        return;
    }
    setGeometry(placement->normal);
    RestoreBarLayout();
    if (placement->showCommand == kShowMaximized ||
        (placement->showCommand == kShowMinimized && (placement->flags & kRestoreToMaximized) != 0))
        showMaximized();
    else
        show();
    RestoreFirstSize(*m_outerSplitter, kOuterSplitterKey);
    RestoreFirstSize(*m_innerSplitter, kInnerSplitterKey);
    if (CBrivelDoc* document = m_app.GetDocument()) {
        const CZoomUpdater fit(kZoomHintFitPaper);
        document->UpdateAllViews(nullptr, HINT_ZOOM, &fit);
    }
}

void CMainFrame::SavePlacement() const {
    WindowPlacement placement;
    placement.flags = isMaximized() ? kRestoreToMaximized : 0;
    placement.showCommand = isMaximized() ? kShowMaximized : kShowNormal;
    placement.normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    WritePlacement(placement);
    plat::WriteProfileInt(kSettingsSection, kOuterSplitterKey, m_outerSplitter->sizes().value(0));
    plat::WriteProfileInt(kSettingsSection, kInnerSplitterKey, m_innerSplitter->sizes().value(0));
}

// A value typed into a bar is committed first, as if the field had lost the focus; the
// current tool keeps its options for the next run as if it had been switched away from.
void CMainFrame::closeEvent(QCloseEvent* event) {
    plat::CommitPendingEdits();
    if (!m_app.CanCloseFrame()) {
        event->ignore();
        return;
    }
    GetCurrentTool()->SaveOptions();
    GetCurrentAttributes().Save();
    m_app.OnMainFrameClosing();
    SaveBarLayout();
    SavePlacement();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFileOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QString path = LocalFileOf(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    m_app.OpenDocumentFile(path.toStdString());
}
