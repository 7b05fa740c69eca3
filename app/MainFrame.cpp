#include "app/MainFrame.h"

#include "app/AttributeBars.h"
#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/ClipboardHost.h"
#include "app/CommandIds.h"
#include "app/MainMenus.h"
#include "app/OverviewFrame.h"
#include "app/PageSheetPane.h"
#include "app/SelectDialogs.h"
#include "app/TabFrame.h"
#include "app/ToolHost.h"
#include "platform/StringTable.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"
#include "tools/CurrentAttributes.h"
#include "tools/ToolTable.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kDocTemplateString = 128;
// The tool menu stands after the file, edit and view menus.
constexpr int kToolMenuPosition = 3;

// The current tool's option bar, docked at the top of the main window, without a title.
class COptionBarDock : public CToolOptionBarSite {
public:
    explicit COptionBarDock(QMainWindow& frame) : m_dock(new QDockWidget(&frame)) {
        m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        m_dock->setTitleBarWidget(new QWidget(m_dock));
        frame.addDockWidget(Qt::TopDockWidgetArea, m_dock);
        m_dock->hide();
        SetToolOptionBarSite(this);
    }
    ~COptionBarDock() override {
        if (GetToolOptionBarSite() == this)
            SetToolOptionBarSite(nullptr);
    }
    QWidget* GetOptionBarParent() override { return m_dock; }
    void ShowOptionBar(CToolOptionDialogBar* bar) override {
        m_dock->setWidget(bar);
        m_dock->setVisible(bar != nullptr);
    }

private:
    QDockWidget* m_dock; // a child of the frame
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

} // namespace

CMainFrame::CMainFrame(CBrivelApp& app) : m_app(app) {
    setWindowTitle(
        QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(kDocTemplateString), 0)));
    resize(1024, 768);
    CreateDrawingArea();
    // The plug-in manager has the menus built, plug-in tools included.
    GetPluginManager().SetMainFrame(this, [this] { BuildMenus(); });
    CreateOptionBarDock();
    CreateAttributeBars(*this, m_app.GetCommandRouter());
    // The dialogs of the selection tool's editing commands; a child of the frame.
    new CAppSelectCommandHost(*this);
    // The clipboard of the selection tool and the document's paste commands.
    new CAppClipboardHost(this);
    if (CBrivelDoc* document = m_app.GetDocument())
        RegisterPasteCommands(*document);
    // The tools' prompts, context menus and dialogs; a child of the frame, which owns it.
    new CMainToolHost(*this, m_app.GetCommandRouter());
}

void CMainFrame::CreateOptionBarDock() {
    m_optionBarSite = std::make_unique<COptionBarDock>(*this);
    SetViewZoomAccess({&GetCurrentViewZoom, &SetCurrentViewZoom});
}

// The drawing view in its tab frame fills the window; its commands come first in the chain.
void CMainFrame::CreateDrawingArea() {
    auto* tabFrame = new CTabFrame(this);
    setCentralWidget(tabFrame);
    CBrivelDoc* document = m_app.GetDocument();
    if (!document)
        return;
    m_view = new CBrivelView(*document);
    tabFrame->SetView(m_view);
    m_app.GetCommandRouter().Attach(m_view->GetCommandTarget(), plat::RoutingStage::View);
    CreatePageSheetDock(*this, *document, m_app.GetCommandRouter());
    CreateOverviewDock(*this, *document, m_app.GetCommandRouter());
}

void CMainFrame::BuildMenus() {
    BuildMainMenus(*menuBar(), m_app.GetCommandRouter());
    BuildToolMenu();
    InsertFormatMenu(*menuBar(), kToolMenuPosition + 1, m_app.GetCommandRouter());
}

// The ten tool-group menus of the tool manager, plug-in tools included, as popups of the
// tool menu. The check marks follow the current tool when a tool is chosen by command.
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
        if (frame)
            frame->m_app.GetCommandRouter().UpdateActions();
    });
}

void CMainFrame::RestorePlacement() {
    show();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_app.CanCloseFrame()) {
        event->ignore();
        return;
    }
    m_app.OnMainFrameClosing();
    GetCurrentAttributes().Save();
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
