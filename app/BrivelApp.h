#pragma once
// The application object: brings the program up in a fixed order and owns the commands of
// the application itself (new, open, print setup, help, about).

#include "app/BrivelDocManager.h"
#include "app/RecentFileList.h"
#include "platform/CommandRouter.h"

#include <QStringList>

#include <memory>
#include <string>

class CMainFrame;

class CBrivelApp {
public:
    CBrivelApp();
    ~CBrivelApp();
    CBrivelApp(const CBrivelApp&) = delete;
    CBrivelApp& operator=(const CBrivelApp&) = delete;

    // The start-up; false ends the program. arguments are the command line without the
    // program name and without the options Qt has taken.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    CBrivelDocManager& GetDocManager() { return m_docManager; }
    CRecentFileList& GetRecentFileList() { return m_recentFiles; }
    plat::CommandRouter& GetCommandRouter() { return m_router; }

    // Opens a drawing; false when it could not be opened (the user has been told why).
    bool OpenDocumentFile(const std::string& path);
    // Called by the main frame when it closes: the settings of this run are saved.
    void OnMainFrameClosing();

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnOpenHelpFile();
    void OnAppAbout();

    // The help file of an executable: its path with ".html" in place of the extension of the
    // file name (a name without an extension gets ".html" appended).
    static std::string HelpFilePath(const std::string& executablePath);

private:
    void RegisterCommands();

    CBrivelDocManager m_docManager;
    CRecentFileList m_recentFiles{6};
    plat::CommandRouter m_router;
    plat::CommandTarget m_commands;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

// The one application object while it exists; null before and after.
CBrivelApp* GetBrivelApp();
