#include "app/BrivelDocManager.h"

#include "app/UiUtilities.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileDialog>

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

// A file name without an extension gets the chosen filter's, or the native one when the
// chosen filter has none (all files).
std::string WithFilterExtension(const std::string& fileName, const FileFilter& chosen,
                                const FileFilter& native) {
    if (!std::filesystem::path(fileName).extension().empty())
        return fileName;
    QString extension = FilterExtension(chosen);
    if (extension.isEmpty())
        extension = FilterExtension(native);
    return fileName + extension.toStdString();
}

std::string WithoutExtension(const std::string& path) {
    std::filesystem::path p(path);
    if (!p.has_extension())
        return path;
    return (p.parent_path() / p.stem()).string();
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
    std::vector<FileFilter> filters = BuildFilters(open);
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters << QtNameFilter(filter);

    QFileDialog dialog(parent, QString::fromUtf8(plat::LoadStringUtf8(titleId)));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDirectory(QDir::currentPath());
    dialog.setNameFilters(nameFilters);
    // A saved name without an extension takes the chosen filter's after the dialog, so
    // that a plug-in's type chosen in the dialog is the type written.
    if (open)
        dialog.setDefaultSuffix(TemplateField(4).mid(1));
    int preselected = open ? g_lastOpenFilter : 1;
    if (preselected < 1 || preselected > static_cast<int>(nameFilters.size()))
        preselected = static_cast<int>(nameFilters.size());
    dialog.selectNameFilter(nameFilters[preselected - 1]);
    if (!fileName.empty())
        dialog.selectFile(QString::fromStdString(WithoutExtension(fileName)));
    if (g_dialogHook)
        g_dialogHook(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    fileName = dialog.selectedFiles().first().toStdString();
    if (!open) {
        const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter());
        fileName = WithFilterExtension(
            fileName, chosen >= 0 ? filters[size_t(chosen)] : filters.front(), filters.front());
    }
    if (open) {
        int chosen = static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
        g_lastOpenFilter = chosen == static_cast<int>(nameFilters.size()) ? -1 : chosen;
    }
    return true;
}

void CBrivelDocManager::OnFileOpen(QWidget* parent,
                                   const std::function<bool(const std::string&)>& opener) {
    std::error_code error;
    std::filesystem::path savedFolder = std::filesystem::current_path(error);
    if (error)
        savedFolder.clear();

    std::string initial = plat::GetProfileString(kPathSection, kLastOpenKey, {});
    if (!initial.empty()) {
        if (std::filesystem::is_directory(initial, error)) {
            std::filesystem::current_path(initial, error);
        } else {
            std::filesystem::path folder = std::filesystem::path(initial).parent_path();
            if (std::filesystem::is_directory(folder, error))
                std::filesystem::current_path(folder, error);
        }
        initial.clear();
    }

    std::string path = initial;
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
