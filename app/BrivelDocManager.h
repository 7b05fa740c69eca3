#pragma once
// The file dialogs of File Open and Save As: the native filter, the filters of the plug-ins'
// import or export entries and "all files"; the last chosen open filter and folder are kept.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

// One row of a file dialog's filter list: the caption shown and the patterns it selects.
struct FileFilter {
    QString caption;
    QStringList patterns;
};

// The filter as a file dialog lists it: the caption, without patterns of its own at its end,
// and the filter's patterns in parentheses.
QString QtNameFilter(const FileFilter& filter);

class CBrivelDocManager {
public:
    // Plug-in filters are added by the plug-in host; this is where it hooks in. The callback
    // appends the filters of one entry kind (10 open, 11 save, 12 parts) and records the dialog
    // index (1-based) that each filter got, given the index of the first one.
    using PluginFilterSource =
        std::function<void(std::vector<FileFilter>& filters, int entryKind, int firstIndex)>;
    static void SetPluginFilterSource(PluginFilterSource source);

    // The filter list of a dialog, in order: the native filter, the plug-ins' filters, and
    // the all-files filter last.
    static std::vector<FileFilter> BuildFilters(bool open);
    // The same for the import-parts command, with the plug-ins' parts-import filters.
    static std::vector<FileFilter> BuildPartsFilters();

    // Runs the file dialog. fileName is the proposed name on entry and the chosen path on OK;
    // a save dialog starts in the proposed name's folder, or for a name without one in the
    // folder last used. A name typed in a save dialog without an extension takes the chosen
    // type's (as does a name whose extension is none of the list's), and the dialog asks before
    // it names an existing file. Returns true only for OK.
    bool DoPromptFileName(std::string& fileName, int titleId, bool open, QWidget* parent);
    // The save dialog of any file the program writes, with the filters given, the first one
    // chosen: it starts and answers as the save dialog of DoPromptFileName does, and a typed
    // name whose extension is none of the filters' takes the chosen filter's.
    bool PromptSaveFile(std::string& fileName, const QString& title,
                        std::vector<FileFilter> filters, QWidget* parent);
    // File Open: the dialog in the remembered folder; opens the chosen file through opener
    // and remembers its path when that succeeds.
    void OnFileOpen(QWidget* parent, const std::function<bool(const std::string&)>& opener);

    // 1-based index of the filter chosen in the last open dialog, -1 for all files.
    static int GetLastOpenFilter();
    static void SetLastOpenFilter(int index);
    // The filter the open in progress must honour; -1 outside an open from the dialog.
    static int GetOpenFilterInProgress();

    // Test seam: called with the dialog just before it runs.
    static void SetDialogHook(std::function<void(QFileDialog&)> hook);

private:
    // Runs the dialog; on OK, fileName is the file chosen and its folder the one used last.
    bool RunFileDialog(QFileDialog& dialog, std::string& fileName);
    std::filesystem::path SaveFolder(const std::string& fileName) const;

    // The folder of the file a dialog chose last.
    std::filesystem::path m_lastFolder;
};
