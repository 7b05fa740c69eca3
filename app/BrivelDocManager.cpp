#include "app/BrivelDocManager.h"

#include "app/UiUtilities.h"
#include "core/Utility.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <filesystem>
#include <system_error>

namespace {

constexpr int kDocTemplateString = 128;
constexpr int kAllFilesString = 61442;
constexpr int kOpenTitleString = 61440;
constexpr int kEntryKindOpen = 10;
constexpr int kEntryKindSave = 11;
constexpr int kEntryKindParts = 12;
constexpr const char* kPathSection = "FILEPATH";
constexpr const char* kLastOpenKey = "LASTOPEN";

int g_lastOpenFilter = 1;
int g_openFilterInProgress = -1;
CBrivelDocManager::PluginFilterSource g_pluginFilters;
std::function<void(QFileDialog&)> g_dialogHook;

QString TemplateField(int index) {
    return QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(kDocTemplateString), index));
}

// The extension of a filter's first pattern ("*.dxf" gives ".dxf"); empty for a wildcard.
QString FilterExtension(const FileFilter& filter) {
    const QString pattern = filter.patterns.value(0);
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.indexOf(QLatin1Char('*'), 1) >= 0 ||
        pattern.size() <= 2)
        return {};
    return pattern.mid(1);
}

// The folder a remembered path names: the path itself when it is a folder, else the folder
// of the file when that exists; empty when neither exists.
std::filesystem::path ExistingFolderOf(const std::string& path) {
    std::error_code error;
    if (path.empty())
        return {};
    if (std::filesystem::is_directory(path, error))
        return path;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        return folder;
    return {};
}

// The save dialog. Before the dialog looks for the file, a typed name whose extension is none
// of the listed types' takes the chosen type's, so that its question about replacing a file
// names the file that will be written: "my.plan" becomes "my.plan.bvx" and "plan." becomes
// "plan.bvx". An extension of the list, in whatever case, stays as typed, so that a drawing
// proposed by its own name is written back into itself. The dialog is always Qt's own: a
// platform dialog asks about the name as typed and adds the extension only after it has closed.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, std::vector<FileFilter> filters)
        : QFileDialog(parent, title), m_filters(std::move(filters)) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }

protected:
    void accept() override {
        auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameBox && NamesAFile(nameBox->text())) {
            const QString named = WithListedExtension(nameBox->text());
            if (named != nameBox->text())
                nameBox->setText(named);
        }
        // Names in quotes are Qt's list of several files; they take the extension from Qt.
        setDefaultSuffix(ChosenExtension());
        QFileDialog::accept();
    }

private:
    // Whether the typed text names a file rather than a folder to go to.
    bool NamesAFile(const QString& typed) {
        if (typed.isEmpty() || typed.contains(QLatin1Char('"')) || typed.endsWith(QLatin1Char('/')))
            return false;
        setDefaultSuffix({});
        const QStringList resolved = selectedFiles();
        return !resolved.isEmpty() && !QFileInfo(resolved.first()).isDir();
    }

    // The typed name with an extension of the list: its own when it has one, else the
    // chosen type's in place of any dots at its end.
    QString WithListedExtension(const QString& typed) const {
        QString name = typed;
        const qsizetype folderEnd = name.lastIndexOf(QLatin1Char('/')) + 1;
        while (name.size() > folderEnd + 1 && name.endsWith(QLatin1Char('.')))
            name.chop(1);
        if (IsListedExtension(QString::fromStdString(ExtensionOf(name.toStdString()))))
            return name;
        return name + QLatin1Char('.') + ChosenExtension();
    }

    bool IsListedExtension(const QString& extension) const {
        if (extension.isEmpty())
            return false;
        for (const FileFilter& filter : m_filters)
            for (const QString& pattern : filter.patterns)
                if (pattern.compare("*." + extension, Qt::CaseInsensitive) == 0)
                    return true;
        return false;
    }

    // The chosen filter's extension without its dot, or the first filter's when the chosen
    // filter has none (all files).
    QString ChosenExtension() const {
        const qsizetype chosen = nameFilters().indexOf(selectedNameFilter());
        QString extension;
        if (chosen >= 0 && size_t(chosen) < m_filters.size())
            extension = FilterExtension(m_filters[size_t(chosen)]);
        if (extension.isEmpty())
            extension = FilterExtension(m_filters.front());
        return extension.mid(1);
    }

    std::vector<FileFilter> m_filters;
};

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters << QtNameFilter(filter);
    return nameFilters;
}

// The native filter, the plug-ins' filters of the entry kind, and all files.
std::vector<FileFilter> FiltersOfKind(int entryKind) {
    std::vector<FileFilter> filters;
    filters.push_back({TemplateField(3), {"*" + TemplateField(4)}});
    if (g_pluginFilters)
        g_pluginFilters(filters, entryKind, static_cast<int>(filters.size()) + 1);
    filters.push_back({QString::fromUtf8(plat::LoadStringUtf8(kAllFilesString)), {"*"}});
    return filters;
}

} // namespace

// The name filter Qt shows: the caption with the patterns that really apply in parentheses
// at its end. Qt reads the patterns from there, so patterns that a caption already names
// there give way: "すべてのファイル (*.*)" lists every file as "すべてのファイル (*)", files
// without an extension included.
QString QtNameFilter(const FileFilter& filter) {
    QString caption = filter.caption.trimmed();
    const qsizetype open = caption.lastIndexOf('(');
    if (open > 0 && caption.endsWith(')') && caption.indexOf('*', open) > 0)
        caption = caption.left(open).trimmed();
    return caption + " (" + filter.patterns.join(' ') + ")";
}

void CBrivelDocManager::SetPluginFilterSource(PluginFilterSource source) {
    g_pluginFilters = std::move(source);
}

std::vector<FileFilter> CBrivelDocManager::BuildFilters(bool open) {
    return FiltersOfKind(open ? kEntryKindOpen : kEntryKindSave);
}

std::vector<FileFilter> CBrivelDocManager::BuildPartsFilters() {
    return FiltersOfKind(kEntryKindParts);
}

bool CBrivelDocManager::DoPromptFileName(std::string& fileName, int titleId, bool open,
                                         QWidget* parent) {
    const QString title = QString::fromUtf8(plat::LoadStringUtf8(titleId));
    if (!open)
        return PromptSaveFile(fileName, title, BuildFilters(false), parent);

    const QStringList nameFilters = QtNameFilters(BuildFilters(true));
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(TemplateField(4).mid(1));
    dialog.setNameFilters(nameFilters);
    int preselected = g_lastOpenFilter;
    if (preselected < 1 || preselected > static_cast<int>(nameFilters.size()))
        preselected = static_cast<int>(nameFilters.size());
    dialog.selectNameFilter(nameFilters[preselected - 1]);
    dialog.setDirectory(QDir::currentPath());
    if (!fileName.empty())
        dialog.selectFile(QString::fromStdString(fileName));
    if (!RunFileDialog(dialog, fileName))
        return false;
    const int chosen = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    g_lastOpenFilter = chosen == static_cast<int>(nameFilters.size()) ? -1 : chosen;
    return true;
}

bool CBrivelDocManager::PromptSaveFile(std::string& fileName, const QString& title,
                                       std::vector<FileFilter> filters, QWidget* parent) {
    const QStringList nameFilters = QtNameFilters(filters);
    SaveFileDialog dialog(parent, title, std::move(filters));
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.front());
    // The whole name is proposed, so that saving it as it stands writes the same file.
    dialog.setDirectory(QString::fromStdString(SaveFolder(fileName).string()));
    dialog.selectFile(QString::fromStdString(std::filesystem::path(fileName).filename().string()));
    return RunFileDialog(dialog, fileName);
}

bool CBrivelDocManager::RunFileDialog(QFileDialog& dialog, std::string& fileName) {
    if (g_dialogHook)
        g_dialogHook(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first().toStdString();
    m_lastFolder = std::filesystem::path(fileName).parent_path();
    return true;
}

// The drawing's own folder; for a name without one, the folder a file dialog chose last, else
// the folder of the drawing opened last, else the current folder.
std::filesystem::path CBrivelDocManager::SaveFolder(const std::string& fileName) const {
    std::error_code error;
    for (const std::filesystem::path& folder :
         {std::filesystem::path(fileName).parent_path(), m_lastFolder}) {
        if (!folder.empty() && std::filesystem::is_directory(folder, error))
            return folder;
    }
    const std::filesystem::path opened =
        ExistingFolderOf(plat::GetProfileString(kPathSection, kLastOpenKey, {}));
    return opened.empty() ? std::filesystem::current_path(error) : opened;
}

void CBrivelDocManager::OnFileOpen(QWidget* parent,
                                   const std::function<bool(const std::string&)>& opener) {
    std::error_code error;
    std::filesystem::path savedFolder = std::filesystem::current_path(error);
    if (error)
        savedFolder.clear();

    const std::filesystem::path remembered =
        ExistingFolderOf(plat::GetProfileString(kPathSection, kLastOpenKey, {}));
    if (!remembered.empty())
        std::filesystem::current_path(remembered, error);

    std::string path;
    if (DoPromptFileName(path, kOpenTitleString, true, parent)) {
        g_openFilterInProgress = g_lastOpenFilter;
        bool opened = opener(path);
        g_openFilterInProgress = -1;
        if (opened)
            plat::WriteProfileString(kPathSection, kLastOpenKey, path);
    }
    if (!savedFolder.empty())
        std::filesystem::current_path(savedFolder, error);
}

int CBrivelDocManager::GetLastOpenFilter() {
    return g_lastOpenFilter;
}
void CBrivelDocManager::SetLastOpenFilter(int index) {
    g_lastOpenFilter = index;
}
int CBrivelDocManager::GetOpenFilterInProgress() {
    return g_openFilterInProgress;
}

void CBrivelDocManager::SetDialogHook(std::function<void(QFileDialog&)> hook) {
    g_dialogHook = std::move(hook);
}
