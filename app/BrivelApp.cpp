#include "app/BrivelApp.h"

#include "app/AboutDlg.h"
#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/PaperDialogs.h"
#include "app/PartsAddDialog.h"
#include "app/PrintBWDialog.h"
#include "app/ProfileFolder.h"
#include "app/ShellRegistration.h"
#include "app/SizeManager.h"
#include "app/UiUtilities.h"
#include "core/OptionManager.h"
#include "core/PaperInfo.h"
#include "core/UpdateHint.h"
#include "platform/Printer.h"
#include "platform/SettingsFolder.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"
#include "shapes/HatchStyle.h"
#include "shapes/ShapePrototypes.h"
#include "tools/CadTool.h"
#include "tools/CadToolManager.h"
#include "tools/CurrentAttributes.h"
#include "tools/icons/ToolCursors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QPrinter>
#include <QUrl>

#include <clocale>
#include <filesystem>

namespace {

CBrivelApp* g_app = nullptr;

constexpr const char* kCompany = "halvern";
constexpr const char* kProduct = "Brivel";
constexpr int kOpenFailedString = 61697;
constexpr const char* kRecentFileMissingText =
    "このファイルは見つかりません。最近使ったファイルの一覧から外しました。";

QString Message(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

// Hatching shows its progress in the status bar, through the tool host.
constexpr HatchingProgress kHatchingProgress{
    [](int lower, int upper, int step) {
        if (CToolHost* host = GetToolHost())
            host->BeginProgress(lower, upper, step);
    },
    [] {
        if (CToolHost* host = GetToolHost())
            host->StepProgress();
    },
    [] {
        if (CToolHost* host = GetToolHost())
            host->EndProgress();
    },
};

} // namespace

void AppendPluginFileFilters(std::vector<FileFilter>& filters, int entryKind, int firstIndex) {
    std::vector<CPluginFilter> pluginFilters;
    AppendPluginFilters(pluginFilters, entryKind, firstIndex);
    for (const CPluginFilter& filter : pluginFilters) {
        QStringList patterns;
        for (const std::string& pattern : filter.patterns)
            patterns << plat::ToQString(pattern);
        filters.push_back({plat::ToQString(filter.caption), patterns});
    }
}

CBrivelApp* GetBrivelApp() {
    return g_app;
}

CBrivelApp::CBrivelApp() {
    g_app = this;
}

CBrivelApp::~CBrivelApp() {
    m_mainFrame.reset();
    m_document.reset();
    // The hooks go with the program that installed them; their dialogs need its windows.
    CBrivelDoc::SetPaperSetupPrompt(nullptr);
    SetPartsNameEditor(nullptr);
    SetHatchingProgress({});
    if (g_app == this)
        g_app = nullptr;
}

bool CBrivelApp::InitInstance(const QStringList& arguments) {
    // Text is CP932 throughout; numbers are read and written in the C form whatever the
    // user's locale is, so LC_NUMERIC stays "C" even after QApplication adopted the locale.
    std::setlocale(LC_NUMERIC, "C");

    // The factory knows every shape before any drawing is read.
    RegisterShapePrototypes();

    LoadQtTranslation();
    InitProfileFolder(kCompany, kProduct);
    // A file manager opens drawings with this program; failing that, the program still runs.
    RegisterShellFileTypes(plat::ExecutablePath());
    // The list is written whenever it changes, so another run sees it at once.
    m_recentFiles.SetChangedListener([this] {
        m_recentFiles.Save();
        if (m_mainFrame)
            m_mainFrame->UpdateRecentFileMenu();
    });
    m_recentFiles.Load();
    RegisterCommands();

    GetPaperInfoManager().LoadLists();
    InitSizeManagers();

    const ShellCommand command = ShellCommand::Parse(arguments);

    GetOptionManager().Load();
    LoadAppCursors();
    CBrivelDocManager::SetPluginFilterSource(AppendPluginFileFilters);
    CBrivelDoc::SetPaperSetupPrompt(RunPaperSetupPrompt);
    SetPartsNameEditor(RunPartsNameEditor);
    SetHatchingProgress(kHatchingProgress);
    GetPluginManager().LoadPlugins();

    CreateDocument();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    UpdateFrameTitle();
    if (command.kind == ShellCommand::Kind::Print || command.kind == ShellCommand::Kind::PrintTo) {
        m_exitCode = PrintFromCommandLine(command) ? 0 : 1;
        return false;
    }
    if (command.kind == ShellCommand::Kind::New) {
        m_document->OnNewDocument();
        m_document->SendInitialUpdate();
    } else if (!OpenDocumentFile(command.file.toStdString())) {
        return false;
    }

    // The parts libraries of the last run.
    m_document->LoadPartsGroupList();
    // The drawing attributes of the last run, once the drawing is there.
    GetCurrentAttributes().Load();
    m_mainFrame->setAcceptDrops(true);
    m_mainFrame->RestorePlacement();
    return true;
}

ShellCommand ShellCommand::Parse(const QStringList& arguments) {
    ShellCommand command;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString verb = argument.mid(1).toLower();
        const bool isOption = argument.startsWith('-') || argument.startsWith('/');
        if (isOption && verb == QLatin1String("p") && i + 1 < arguments.size())
            return {Kind::Print, arguments[i + 1], {}};
        if (isOption && verb == QLatin1String("pt") && i + 2 < arguments.size())
            return {Kind::PrintTo, arguments[i + 1], arguments[i + 2]};
        // Other options, and a print verb without what it needs, are passed over.
        if (argument.startsWith('-') ||
            (isOption && (verb == QLatin1String("p") || verb == QLatin1String("pt"))))
            continue;
        if (command.kind == Kind::New)
            command = {Kind::Open, argument, {}};
    }
    return command;
}

// The window stays hidden: the drawing goes to the printer and the program ends.
bool CBrivelApp::PrintFromCommandLine(const ShellCommand& command) {
    if (!OpenDocumentFile(command.file.toStdString()))
        return false;
    CBrivelView* view = m_mainFrame->GetView();
    if (!view)
        return false;
    QPrinter& printer = plat::GetAppPrinter();
    if (command.kind == ShellCommand::Kind::PrintTo)
        printer.setPrinterName(command.printer);
    view->PreparePrinter();
    if (!printer.isValid() ||
        (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()))
        return false;
    return view->PrintDocument(printer, 1, m_document->GetPageCount()) > 0;
}

void CBrivelApp::LoadQtTranslation() {
    if (m_qtTranslation.load(QStringLiteral("qtbase_ja"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qtTranslation);
}

void CBrivelApp::RegisterCommands() {
    plat::CommandTarget& target = m_commands;
    target.OnCommand(ID_APP_ABOUT, [this](int) { OnAppAbout(); });
    target.OnCommand(ID_FILE_PRINT_SETUP, [this](int) { OnFilePrintSetup(); });
    target.OnCommand(ID_HELP_OPEN_FILE, [this](int) { OnOpenHelpFile(); });
    target.OnUpdate(ID_HELP_OPEN_FILE, [](int, plat::CommandUI& ui) { ui.Enable(true); });
    target.OnCommand(ID_FILE_NEW, [this](int) { OnFileNew(); });
    target.OnCommand(ID_FILE_OPEN, [this](int) { OnFileOpen(); });
    target.OnCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST,
                          [this](int id) { OnOpenRecentFile(id - ID_FILE_MRU_FIRST); });
    // The item that stands for an empty list stays disabled.
    target.OnUpdateRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](int id, plat::CommandUI& ui) {
        ui.Enable(id - ID_FILE_MRU_FIRST < static_cast<int>(m_recentFiles.Entries().size()));
    });
    target.OnCommand(ID_APP_EXIT, [this](int) {
        if (m_mainFrame)
            m_mainFrame->close();
    });
    m_router.Attach(target, plat::RoutingStage::Application);
}

void CBrivelApp::CreateDocument() {
    m_document = std::make_unique<CBrivelDoc>();
    m_document->SetTitleListener([this] { UpdateFrameTitle(); });
    // The tools answer a command before the document does.
    GetToolManager().AttachCommands(m_router, m_document.get());
    m_router.Attach(m_document->GetCommandTarget(), plat::RoutingStage::Document);
}

void CBrivelApp::UpdateFrameTitle() {
    if (!m_mainFrame || !m_document)
        return;
    m_mainFrame->setWindowTitle(QString::fromStdString(m_document->GetTitle()) +
                                QStringLiteral(" - ") + Message(128).section('\n', 0, 0));
}

bool CBrivelApp::OpenDocumentFile(const std::string& path) {
    if (!m_document->SaveModified() || !m_document->OnOpenDocument(path))
        return false;
    m_document->SetPathName(path, true);
    m_document->SendInitialUpdate();
    return true;
}

bool CBrivelApp::CanCloseFrame() {
    return !m_document || m_document->SaveModified();
}

void CBrivelApp::OnMainFrameClosing() {
    GetOptionManager().Save();
    m_recentFiles.Save();
}

void CBrivelApp::OnFileNew() {
    if (!m_document->SaveModified())
        return;
    m_document->OnNewDocument();
    m_document->SendInitialUpdate();
}

void CBrivelApp::OnFileOpen() {
    m_docManager.OnFileOpen(m_mainFrame.get(),
                            [this](const std::string& path) { return OpenDocumentFile(path); });
}

// A file that is gone leaves the list with a message; any other file is opened as File Open
// does, after the question whether to save the drawing. A file that exists but does not open
// keeps its entry: the user has been told why, and may mend it.
void CBrivelApp::OnOpenRecentFile(int index) {
    const std::vector<std::string>& entries = m_recentFiles.Entries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return;
    const std::string path = entries[static_cast<size_t>(index)];
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        m_recentFiles.Remove(index);
        ShowMessage(Message(kOpenFailedString) + '\n' + QString::fromStdString(path) + '\n' +
                    QString::fromUtf8(kRecentFileMissingText));
        return;
    }
    OpenDocumentFile(path);
}

// Whatever the dialog's answer, the views are told that the printer may have changed, so
// they take its printable area anew.
void CBrivelApp::OnFilePrintSetup() {
    CPrintBWDialog dialog(PrintDialogMode::Setup, m_mainFrame.get());
    dialog.exec();
    if (m_document)
        m_document->UpdateAllViews(nullptr, HINT_PRINTER, {});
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
