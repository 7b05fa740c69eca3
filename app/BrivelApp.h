#pragma once
// The application object: brings the program up in a fixed order and owns the commands of
// the application itself (new, open, print setup, help, about).

#include "app/BrivelDocManager.h"
#include "app/DialogConventions.h"
#include "app/RecentFileList.h"
#include "platform/CommandRouter.h"

#include <QStringList>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

class CBrivelDoc;
class CMainFrame;

// The loaded plug-ins' filters of one entry kind, as rows of the file dialogs: the source of
// plug-in filters the program installs (CBrivelDocManager::SetPluginFilterSource).
void AppendPluginFileFilters(std::vector<FileFilter>& filters, int entryKind, int firstIndex);

// What the command line asks for: a plain start, opening a file, or printing a file on the
// default printer ("/p file" or "-p file") or on a named one ("/pt file printer [driver
// [port]]"); after printing the program ends.
struct ShellCommand {
    enum class Kind { New, Open, Print, PrintTo };
    Kind kind = Kind::New;
    QString file;
    QString printer;

    // Options other than the print verbs are passed over, and so is a print verb without
    // its file (or printer); the first other argument is the file to open.
    static ShellCommand Parse(const QStringList& arguments);
};

class CBrivelApp {
public:
    CBrivelApp();
    ~CBrivelApp();
    CBrivelApp(const CBrivelApp&) = delete;
    CBrivelApp& operator=(const CBrivelApp&) = delete;

    // The start-up; false ends the program. arguments are the command line without the
    // program name and without the options Qt has taken.
    bool InitInstance(const QStringList& arguments);

    // What the program returns when InitInstance ends it: 0 after a print verb printed,
    // 1 otherwise.
    int GetExitCode() const { return m_exitCode; }
    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    // The one document, from the start of InitInstance until the application goes.
    CBrivelDoc* GetDocument() const { return m_document.get(); }
    CBrivelDocManager& GetDocManager() { return m_docManager; }
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    plat::CommandRouter& GetCommandRouter() { return m_router; }

    // Opens a drawing in place of the current one, after offering to save a modified one;
    // false when it could not be opened (the user has been told why) or a question on the
    // way was cancelled. A failed open leaves the drawing as it was.
    bool OpenDocumentFile(const std::string& path);
    // Asked by the main frame before it closes: false keeps it open (the user cancelled
    // saving the modified drawing).
    bool CanCloseFrame();
    // Called by the main frame when it closes: the settings of this run are saved.
    void OnMainFrameClosing();

    void OnFileNew();
    void OnFileOpen();
    // Commands ID_FILE_MRU_FIRST and on: the recent file of that index.
    void OnOpenRecentFile(int index);
    void OnFilePrintSetup();
    void OnOpenHelpFile();
    void OnAppAbout();

    // The help file of an executable: its path with ".html" in place of the extension of the
    // file name (a name without an extension gets ".html" appended).
    static std::string HelpFilePath(const std::string& executablePath);

private:
    void RegisterCommands();
    // Qt's own texts (dialog buttons, standard dialogs) in Japanese, when the translation is
    // installed; without it they stay English.
    void LoadQtTranslation();
    // Opens the file and prints every page; false when it could not be opened or printed.
    bool PrintFromCommandLine(const ShellCommand& command);
    void CreateDocument();
    // The main window's title: the document's title followed by " - Brivel".
    void UpdateFrameTitle();

    CBrivelDocManager m_docManager;
    // Tab order, the value selected and Tab in text boxes, for every dialog of the run.
    CDialogConventions m_dialogConventions;
    CRecentFileList m_recentFiles{6};
    plat::CommandRouter m_router;
    plat::CommandTarget m_commands;
    QTranslator m_qtTranslation;
    int m_exitCode = 1;
    std::unique_ptr<CBrivelDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

// The one application object while it exists; null before and after.
CBrivelApp* GetBrivelApp();
