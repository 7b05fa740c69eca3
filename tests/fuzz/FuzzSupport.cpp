#include "FuzzSupport.h"

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ShapeList.h"
#include "platform/Archive.h"
#include "platform/MetafileDc.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"
#include "tools/SelectTool.h"
#include "tools/ToolOptionBar.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

constexpr QSize kWindowSize(480, 360);

// The configuration folder lives as long as the run; the profile starts empty. It is kept in
// memory where the system offers a memory file system: the program writes its profile through
// to the disk, and many inputs write it.
QTemporaryDir& ConfigFolder() {
    static QTemporaryDir folder(QDir("/dev/shm").exists()
                                    ? QStringLiteral("/dev/shm/brivel-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/brivel-fuzz-XXXXXX"));
    return folder;
}

// A question is answered "No", so that a file of a newer format is not read on.
MessageAnswer AnswerWithoutWindow(const QString&, MessageButtons buttons, MessageIcon) {
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

std::unique_ptr<CBrivelApp>& RunningApp() {
    static std::unique_ptr<CBrivelApp> app;
    return app;
}

std::unique_ptr<QApplication>& QtApplication() {
    static std::unique_ptr<QApplication> application;
    return application;
}

// The program is closed as the user closes it before anything else is destroyed at exit: the
// main window and the drawing go while the tools still exist, then Qt's application object,
// as at the end of the program's main.
void CloseRunningApp() {
    std::unique_ptr<CBrivelApp>& app = RunningApp();
    if (!app)
        return;
    app->GetDocument()->SetModifiedFlag(false);
    app->GetMainFrame()->close();
    app.reset();
    QtApplication().reset();
}

// A tool's option bar is the same whatever the input, and building its controls on every
// activation would cost far more than reading an input: the tools keep their bars, but no
// bar builds its controls in the main window.
void DetachOptionBars() {
    if (CToolOptionBarSite* site = GetToolOptionBarSite())
        site->ShowOptionBar(nullptr);
    SetToolOptionBarSite(nullptr);
}

} // namespace

CBrivelApp& FuzzApp() {
    std::unique_ptr<CBrivelApp>& app = RunningApp();
    if (!app) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", ConfigFolder().path().toUtf8());
        static int argc = 1;
        static char name[] = "brivel-fuzz";
        static char* argv[] = {name, nullptr};
        QtApplication() = std::make_unique<QApplication>(argc, argv);
        SetMessageHandler(AnswerWithoutWindow);
        app = std::make_unique<CBrivelApp>();
        if (!app->InitInstance({}))
            std::abort();
        DetachOptionBars();
        // A small window: every input redraws the whole view, and the view's buffers are
        // made anew for each redraw.
        app->GetMainFrame()->resize(kWindowSize);
    }
    return *app;
}

DocumentInput::DocumentInput() : m_document(*FuzzApp().GetDocument()) {}

DocumentInput::~DocumentInput() {
    if (GetCurrentTool()->GetCommandId() != ID_TOOL_SELECT)
        ActivateSelectTool(&m_document);
    // A new drawing deactivates the current tool and activates it again, which empties its
    // lists and returns it to its first step as a cancel does.
    m_document.SetModifiedFlag(false);
    m_document.OnNewDocument();
}

std::string WriteInputFile(const std::string& name, std::span<const char> bytes) {
    FuzzApp();
    const std::string path = ConfigFolder().filePath(QString::fromStdString(name)).toStdString();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void DrawSnapAndSave(CBrivelDoc& document) {
    if (CBrivelView* view = FuzzApp().GetMainFrame()->GetView()) {
        view->InvalidateAll();
        view->UpdateWindow();
    }
    if (const CObjectPtr<CCadPage> page = document.GetCurrentPage()) {
        for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext())
            for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext())
                if (const CObjectPtr<CShapeList> shapes = sheet->GetShapeList(layer))
                    for (CCadShape* shape = shapes->GetHead(); shape; shape = shape->GetNext()) {
                        CFloatPoint point;
                        for (int i = 0; i < shape->GetSnapCount(&document); ++i)
                            shape->GetSnapPoint(&document, i, point);
                    }
    }
    // The metafile export and the clipboard's picture record the page at a printer's
    // resolution, where sizes that the screen shows small become large device numbers.
    document.RenderEnhMetafile();
    plat::Archive archive = plat::Archive::StoreMemory();
    document.Serialize(archive);
}

namespace {

// A dialog shown and closed over the main window, as the program's and the plug-ins' dialogs
// are: the end of the first top-level window makes what Qt keeps for every later end (each
// thread's current drawing context), which must outlive the main window at exit.
void ShowAndCloseDialog() {
    QDialog dialog(FuzzApp().GetMainFrame());
    dialog.show();
}

} // namespace

void ClickInView() {
    CBrivelView* view = FuzzApp().GetMainFrame()->GetView();
    QTest::mouseMove(view, view->rect().center() - QPoint(20, 20));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
}

// The program starts, draws once (which loads the fonts) and takes a click before the first
// input, so that the start-up does not count as the time of an input. What Qt makes on the
// way is made before the program's closing is registered, so it is destroyed only after.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    {
        const DocumentInput input;
        DrawSnapAndSave(input.Document());
        ClickInView();
        ShowAndCloseDialog();
    }
    std::atexit(CloseRunningApp);
    return 0;
}
