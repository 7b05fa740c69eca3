#pragma once
// The plug-in manager: the loaded plug-ins in load order, the document that plug-ins work
// on, and the filters that their import and export entries add to the file dialogs.
//
// At start-up the manager loads every library "plugin/<Name>.so" beside the executable in
// sorted name order, keeps those whose OnInitPlugin accepts the host, and wraps each of their
// entries into a plug-in tool (CPluginTool) that the tool manager keeps when the entry
// accepts the attach message. Loading never reports a failure: a library that cannot be used
// is freed and skipped.

#include "BrivelPlugin.h"
#include "platform/DynamicLibrary.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCadDocument;
class CCadToolManager;
class CPluginTool;
class CProxyOwner;

// Command id of the first plug-in tool; each entry offered a tool takes the next one.
inline constexpr int kFirstPluginToolId = 50000;

// One loaded plug-in: its description record with the entry table, and for each entry the
// dialog filter index the last file dialog gave it (-1 when it was not listed).
class CPlugin {
public:
    // A plug-in still to be loaded with Load.
    CPlugin();
    // A plug-in whose OnInitPlugin has filled info, without a library of its own (the entry
    // table stays the caller's).
    CPlugin(std::string path, const PluginInfo& info);
    // Frees the library without calling into it.
    ~CPlugin();
    CPlugin(const CPlugin&) = delete;
    CPlugin& operator=(const CPlugin&) = delete;

    // Loads the library, resolves OnInitPlugin and OnExitPlugin (both required), and lets
    // OnInitPlugin fill the description record, whose signature the host sets first. 1 when
    // the plug-in accepted the host; 0 otherwise (the caller deletes the plug-in, which frees
    // the library).
    int Load(const std::string& path);

    // The tools made from the entries and kept by the tool manager, in entry order.
    const std::vector<CPluginTool*>& GetTools() const { return m_tools; }
    void AddTool(CPluginTool* tool) { m_tools.push_back(tool); }

    const std::string& GetPath() const { return m_path; }
    const PluginInfo& GetInfo() const { return m_info; }
    // 0 when the record has no entry table or a negative count.
    int GetEntryCount() const;
    // Null for an index out of range.
    const PluginEntry* GetEntry(int index) const;
    // Sends a message to an entry's callback; 0 for an index out of range or a null callback.
    intptr_t SendMessage(int index, int message, void* data, intptr_t param) const;

    // -1 for an index out of range.
    int GetFilterIndex(int index) const;
    // Ignored for an index out of range.
    void SetFilterIndex(int index, int value);

    // The first entry of the kind whose description (message 100) lists the extension
    // among its "\n"-separated extensions, compared without regard to ASCII case; -1 when
    // none. The entries are asked again on every call.
    int FindEntry(const std::string& extension, int kind) const;
    // The entry's description; false when it does not answer message 100 or answers with a
    // null extension list.
    bool DescribeEntry(int index, PluginFilterInfo& filter) const;

private:
    std::vector<CPluginTool*> m_tools; // owned by the tool manager
    std::vector<int> m_filterIndices;
    std::string m_path;
    plat::DynamicLibrary m_library;
    PluginInitFunction m_init = nullptr;
    PluginExitFunction m_exit = nullptr;
    PluginInfo m_info{};
};

// A filter of a file dialog made from a plug-in entry: the description with the patterns in
// parentheses, and the patterns ("*.dxf"). Texts are the plug-in's CP932 bytes.
struct CPluginFilter {
    std::string caption;
    std::vector<std::string> patterns;
};

class CPluginManager {
public:
    CPluginManager();
    ~CPluginManager();
    CPluginManager(const CPluginManager&) = delete;
    CPluginManager& operator=(const CPluginManager&) = delete;

    // Loads the plug-ins of the folder "plugin" beside the executable; their tools go to the
    // global tool manager. Failures are silent; a missing folder gives no plug-ins.
    void LoadPlugins();
    // Every "*.so" of the folder in sorted name order through LoadPlugin.
    void LoadPlugins(const std::string& folder, CCadToolManager& tools);
    // 1 when the library was loaded and kept, its tools registered with tools; else 0 with
    // the library freed.
    int LoadPlugin(const std::string& path, CCadToolManager& tools);
    // Appends the plug-in and offers each of its entries of a kind below kPluginKindCount a
    // tool with the next command id (taken whether or not the entry keeps the tool); an
    // entry that answers the attach message keeps it in the tool manager. 1.
    int RegisterTools(std::unique_ptr<CPlugin> plugin, CCadToolManager& tools);
    // The command id the next plug-in tool gets.
    int GetNextToolId() const { return m_nextToolId; }

    // Offers a parts file to every plug-in whose parts-import entry lists its extension; a
    // success does not stop the others, a plug-in's PLUGIN_STATUS_CANCELLED does. Answers how
    // many imported it.
    int ImportParts(const std::string& path) const;
    // Appends a loaded plug-in; the manager owns it from then on. Null is ignored.
    void AddPlugin(std::unique_ptr<CPlugin> plugin);
    // Frees every plug-in, as at exit, and takes their tools out of the program's tool
    // manager.
    void RemoveAllPlugins();

    int GetPluginCount() const { return static_cast<int>(m_plugins.size()); }
    // Null for an index out of range.
    CPlugin* GetPlugin(int index) const;

    // The document the plug-ins work on; null while there is none. Not owned.
    CCadDocument* GetCurrentDocument() const { return m_currentDocument; }
    void SetCurrentDocument(CCadDocument* document) { m_currentDocument = document; }
    // The host's main drawing view; null while there is none. Not owned: the view clears
    // it when it goes.
    CProxyOwner* GetMainView() const { return m_mainView; }
    void SetMainView(CProxyOwner* view) { m_mainView = view; }

    // Remembers the main window and rebuilds its menus with buildMenus, so that the tool
    // menus list the plug-in tools. Not owned; the manager forgets a window that is
    // destroyed. For a null frame nothing is built.
    void SetMainFrame(QWidget* frame, std::function<void()> buildMenus);
    QWidget* GetMainFrame() const { return m_mainFrame; }

    // The folder the plug-ins are loaded from.
    static std::string GetPluginFolder();

private:
    int m_nextToolId = kFirstPluginToolId;
    std::vector<std::unique_ptr<CPlugin>> m_plugins;
    CCadDocument* m_currentDocument = nullptr;
    CProxyOwner* m_mainView = nullptr;
    QPointer<QWidget> m_mainFrame;
};

// The program's one manager.
CPluginManager& GetPluginManager();

// Appends a filter for every entry of the kind of every plug-in, in load order, and records
// in each plug-in the 1-based dialog filter index its entry got, counting on from
// firstIndex. An entry that does not describe itself is not listed (index -1).
void AppendPluginFilters(std::vector<CPluginFilter>& filters, int kind, int firstIndex);
