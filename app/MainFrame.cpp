#include "app/MainFrame.h"

#include "app/BrivelApp.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/TabFrame.h"
#include "platform/StringTable.h"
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
// The tool menu stands between the view and help menus.
constexpr int kToolMenuPosition = 2;

struct MenuItem {
    int id; // 0 for a separator
    const char* caption;
};

struct MenuDefinition {
    const char* caption;
    std::initializer_list<MenuItem> items;
};

const MenuDefinition kMenus[] = {
    {"ファイル(&F)",
     {{ID_FILE_NEW, "新規作成(&N)\tCtrl+N"},
      {ID_FILE_OPEN, "開く(&O)...\tCtrl+O"},
      {ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S"},
      {ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."},
      {0, nullptr},
      {ID_FILE_PRINT_SETUP, "プリンタの設定(&R)..."},
      {0, nullptr},
      {ID_APP_EXIT, "アプリケーションの終了(&X)"}}},
    {"表示(&V)",
     {{ID_VIEW_ZOOM_IN, "拡大(&I)"},
      {ID_VIEW_ZOOM_OUT, "縮小(&O)"},
      {ID_VIEW_FIT_PAPER, "全体表示(&F)"}}},
    {"ヘルプ(&H)",
     {{ID_HELP_OPEN_FILE, "ヘルプ(&H)"}, {0, nullptr}, {ID_APP_ABOUT, "バージョン情報(&A)..."}}},
};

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
    BuildMenus();
    CreateOptionBarDock();
    GetCurrentAttributes().Load();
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
}

void CMainFrame::BuildMenus() {
    for (const MenuDefinition& definition : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(definition.caption));
        for (const MenuItem& item : definition.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QString text = QString::fromUtf8(item.caption);
            QString shortcut = text.section('\t', 1);
            QAction* action = menu->addAction(text.section('\t', 0, 0));
            if (!shortcut.isEmpty())
                action->setShortcut(QKeySequence(shortcut));
            m_app.GetCommandRouter().BindAction(action, item.id);
        }
        connect(menu, &QMenu::aboutToShow, this,
                [this] { m_app.GetCommandRouter().UpdateActions(); });
    }
    BuildToolMenu();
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
