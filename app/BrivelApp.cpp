#include "app/BrivelApp.h"

#include "app/AboutDlg.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PrintBWDialog.h"
#include "app/ProfileFolder.h"
#include "app/SizeManager.h"
#include "app/UiUtilities.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "platform/SettingsFolder.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include <clocale>
#include <filesystem>

namespace {

CBrivelApp* g_app = nullptr;

constexpr const char* kCompany = "halvern";
constexpr const char* kProduct = "Brivel";

QString Message(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

} // namespace

CBrivelApp* GetBrivelApp() {
    return g_app;
}

CBrivelApp::CBrivelApp() {
    g_app = this;
}

CBrivelApp::~CBrivelApp() {
    m_mainFrame.reset();
    if (g_app == this)
        g_app = nullptr;
}

bool CBrivelApp::InitInstance(const QStringList& arguments) {
    // Text is CP932 throughout; numbers are read and written in the C form whatever the
    // user's locale is, so LC_NUMERIC stays "C" even after QApplication adopted the locale.
    std::setlocale(LC_NUMERIC, "C");

    InitProfileFolder(kCompany, kProduct);
    m_recentFiles.Load();
    RegisterCommands();

    GetPaperInfoManager().LoadLists();
    InitSizeManagers();

    QString fileToOpen;
    for (const QString& argument : arguments) {
        if (!argument.startsWith('-')) {
            fileToOpen = argument;
            break;
        }
    }

    GetOptionManager().Load();

    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_mainFrame->setAcceptDrops(true);
    if (!fileToOpen.isEmpty() && !OpenDocumentFile(fileToOpen.toStdString()))
        return false;

    m_mainFrame->RestorePlacement();
    return true;
}

void CBrivelApp::RegisterCommands() {
    plat::CommandTarget& target = m_commands;
    target.OnCommand(ID_APP_ABOUT, [this](int) { OnAppAbout(); });
    target.OnCommand(ID_FILE_PRINT_SETUP, [this](int) { OnFilePrintSetup(); });
    target.OnCommand(ID_HELP_OPEN_FILE, [this](int) { OnOpenHelpFile(); });
    target.OnUpdate(ID_HELP_OPEN_FILE, [](int, plat::CommandUI& ui) { ui.Enable(true); });
    target.OnCommand(ID_FILE_NEW, [this](int) { OnFileNew(); });
    target.OnCommand(ID_FILE_OPEN, [this](int) { OnFileOpen(); });
    target.OnCommand(ID_APP_EXIT, [this](int) {
        if (m_mainFrame)
            m_mainFrame->close();
    });
    m_router.Attach(target, plat::RoutingStage::Application);
}

bool CBrivelApp::OpenDocumentFile(const std::string& path) {
    // Drawings are read by the document, which this build does not have yet.
    QMessageBox::warning(m_mainFrame.get(), Message(128).section('\n', 0, 0),
                         QString::fromUtf8("%1\nこのファイルを開くことはできません。")
                             .arg(QString::fromStdString(path)));
    return false;
}

void CBrivelApp::OnMainFrameClosing() {
    GetOptionManager().Save();
    m_recentFiles.Save();
}

void CBrivelApp::OnFileNew() {}

void CBrivelApp::OnFileOpen() {
    m_docManager.OnFileOpen(m_mainFrame.get(),
                            [this](const std::string& path) { return OpenDocumentFile(path); });
}

void CBrivelApp::OnFilePrintSetup() {
    CPrintBWDialog dialog(m_mainFrame.get());
    dialog.exec();
}

std::string CBrivelApp::HelpFilePath(const std::string& executablePath) {
    std::filesystem::path path(executablePath);
    path.replace_extension(".html");
    return path.string();
}

void CBrivelApp::OnOpenHelpFile() {
    std::string help = HelpFilePath(plat::ExecutablePath());
    std::error_code error;
    if (std::filesystem::is_regular_file(help, error))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help)));
}

void CBrivelApp::OnAppAbout() {
    CAboutDlg dialog(m_mainFrame.get());
    dialog.SetVersionText(GetGeneratorText());
    dialog.exec();
}
