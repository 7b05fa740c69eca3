// The document's parts libraries: the list of libraries in use, kept in the profile across
// runs, one of them current; opening, creating and rewriting library files; adding and
// deleting parts; and the import of other formats' parts files through the plug-ins.

#include "app/BrivelApp.h"
#include "app/BrivelDoc.h"
#include "app/BrivelDocManager.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "core/OptionManager.h"
#include "core/UpdateHint.h"
#include "core/Utility.h"
#include "platform/Archive.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginManager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kGroupSection = "PARTSGROUP";
constexpr const char* kGroupCountKey = "Count";
constexpr const char* kImportSection = "PARTS";
constexpr const char* kLastImportKey = "LASTIMPORT";
constexpr const char* kLastImportExtensionKey = "LASTIMPORTEXT";
// The name of a library read at start, until its file names it.
constexpr const char* kUntitledGroupName = "untitled";
constexpr const char* kDefaultFileName = "parts";
// The folder, under the current one, where the plug-ins' library dialog starts.
constexpr const char* kPartsFolder = "parts";
constexpr const char* kPartsExtension = "bvp";
constexpr const char* kPartsFilter = "Parts File (*.bvp)";
// More libraries than this in the profile are not read: the count is not trusted.
constexpr int kMaxPartsGroups = 4096;

constexpr int IDS_PARTS_READ_FAILED = 221;
constexpr int IDS_PARTS_DELETE_ASK = 222;
constexpr int IDS_PARTS_GROUP_DUPLICATE = 223;
constexpr int IDS_PARTS_GROUP_ADD_TITLE = 4109;
constexpr int IDS_SAVE_FAILED = 192;

CBrivelDoc::PartsFilePrompt g_partsFilePrompt;

QString Message(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

// A message followed by one path per line, as the Windows message box showed "\r".
void ReportPaths(int id, const std::vector<std::string>& paths) {
    QString text = Message(id);
    for (const std::string& path : paths)
        text += '\r' + QString::fromStdString(path);
    ShowMessage(text);
}

QWidget* DialogParent() {
    CBrivelApp* app = GetBrivelApp();
    return app ? app->GetMainFrame() : nullptr;
}

bool RunFileDialog(QFileDialog& dialog, std::string& path) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first().toStdString();
    return true;
}

// The library file dialogs: an existing file is opened, a new name creates one. The
// command's dialog is an open dialog that accepts new names; the plug-ins' is a save dialog
// that starts in the folder "parts" when there is one. Neither overwrites a file: the library
// reads an existing one.
bool PromptNewPartsFile(CBrivelDoc::PartsFileDialog kind, std::string& path) {
    QFileDialog dialog(DialogParent(), Message(IDS_PARTS_GROUP_ADD_TITLE));
    if (kind == CBrivelDoc::PartsFileDialog::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // Named here, or the dialog would start in the folder visited last.
        const QDir folder(QDir::current().filePath(kPartsFolder));
        dialog.setDirectory(folder.exists() ? folder : QDir::current());
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kPartsFilter);
    dialog.setDefaultSuffix(kPartsExtension);
    dialog.selectFile(QString::fromStdString(path));
    return RunFileDialog(dialog, path);
}

// The import dialog: the plug-ins' parts filters and all files, in the folder of the last
// imported file.
bool PromptImportFile(std::string& path) {
    std::vector<FileFilter> filters = CBrivelDocManager::BuildPartsFilters();
    // The list starts with the drawing filter, which parts files never match.
    if (!filters.empty())
        filters.erase(filters.begin());
    QStringList names;
    for (const FileFilter& filter : filters)
        names << QtNameFilter(filter);
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(names);
    const std::string extension = plat::GetProfileString(kImportSection, kLastImportExtensionKey);
    if (!extension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(extension));
    if (!path.empty())
        dialog.setDirectory(QFileInfo(QString::fromStdString(path)).absolutePath());
    return RunFileDialog(dialog, path);
}

bool PromptPartsFile(CBrivelDoc::PartsFileDialog kind, std::string& path) {
    if (g_partsFilePrompt)
        return g_partsFilePrompt(kind, path);
    return kind == CBrivelDoc::PartsFileDialog::Import ? PromptImportFile(path)
                                                       : PromptNewPartsFile(kind, path);
}

// The proposed file name for a library name (program text): a file system name, with no
// folder separator in it.
std::string ProposedFileName(const char* name) {
    if (!name || !*name)
        return kDefaultFileName;
    QString fileName = plat::ToQString(name);
    fileName.replace('/', '_');
    return fileName.toStdString();
}

} // namespace

void CBrivelDoc::SetPartsFilePrompt(PartsFilePrompt prompt) {
    g_partsFilePrompt = std::move(prompt);
}

void CBrivelDoc::RegisterPartsCommands() {
    plat::CommandTarget& target = m_commands;
    const auto enableWhen = [](auto condition) {
        return [condition](int, plat::CommandUI& ui) { ui.Enable(condition()); };
    };
    const auto hasSelectedPart = [this] { return !GetSelectedParts().IsNull(); };
    target.OnCommand(ID_PARTS_SETTINGS, [this](int) { OnPartsSettings(); });
    target.OnUpdate(ID_PARTS_SETTINGS, enableWhen(hasSelectedPart));
    target.OnCommand(ID_PARTS_DELETE, [this](int) { OnDeleteParts(); });
    target.OnUpdate(ID_PARTS_DELETE, enableWhen(hasSelectedPart));
    target.OnCommand(ID_PARTS_GROUP_ADD, [this](int) { NewPartsGroup(nullptr); });
    target.OnCommand(ID_PARTS_GROUP_REMOVE, [this](int) { RemoveCurrentPartsGroup(); });
    target.OnUpdate(ID_PARTS_GROUP_REMOVE,
                    enableWhen([this] { return GetCurrentPartsGroup() != nullptr; }));
    target.OnCommand(ID_PARTS_IMPORT, [this](int) { OnImportParts(); });
}

CPartsGroup* CBrivelDoc::GetPartsGroup(int index) const {
    if (index < 0 || index >= GetPartsGroupCount())
        return nullptr;
    return m_partsGroups[static_cast<size_t>(index)].get();
}

CObjectPtr<CCadParts> CBrivelDoc::GetSelectedParts() const {
    const CPartsGroup* group = GetCurrentPartsGroup();
    return group ? group->GetParts(group->GetCurrentIndex()) : CObjectPtr<CCadParts>();
}

int CBrivelDoc::AddPartsGroup(std::unique_ptr<CPartsGroup> group, bool save) {
    if (!group)
        return 0;
    const bool listed = std::any_of(m_partsGroups.begin(), m_partsGroups.end(),
                                    [&](const std::unique_ptr<CPartsGroup>& other) {
                                        return other->GetPath() == group->GetPath();
                                    });
    if (listed)
        return 0;
    m_partsGroups.push_back(std::move(group));
    m_currentPartsGroup = GetPartsGroupCount() - 1;
    if (save) {
        SavePartsGroupList();
        UpdateAllViews(nullptr, HINT_PARTS_GROUPS, {});
    }
    return 1;
}

void CBrivelDoc::RemoveCurrentPartsGroup() {
    if (!GetCurrentPartsGroup())
        return;
    m_partsGroups.erase(m_partsGroups.begin() + m_currentPartsGroup);
    if (m_currentPartsGroup >= GetPartsGroupCount())
        m_currentPartsGroup = GetPartsGroupCount() - 1;
    SavePartsGroupList();
    UpdateAllViews(nullptr, HINT_PARTS_GROUPS, {});
}

void CBrivelDoc::SavePartsGroupList() const {
    plat::WriteProfileInt(kGroupSection, kGroupCountKey, GetPartsGroupCount());
    for (int i = 0; i < GetPartsGroupCount(); ++i)
        plat::WriteProfileString(kGroupSection, std::to_string(i), GetPartsGroup(i)->GetPath());
}

void CBrivelDoc::LoadPartsGroupList() {
    const int count =
        std::clamp(plat::GetProfileInt(kGroupSection, kGroupCountKey, 0), 0, kMaxPartsGroups);
    std::vector<std::string> failed;
    for (int i = 0; i < count; ++i) {
        const std::string key = std::to_string(i);
        const std::string path = plat::GetProfileString(kGroupSection, key);
        if (path.empty())
            continue;
        std::unique_ptr<CPartsGroup> group = OpenPartsGroup(path, kUntitledGroupName, false);
        if (!group) {
            plat::WriteProfileString(kGroupSection, key, "");
            failed.push_back(path);
            continue;
        }
        AddPartsGroup(std::move(group), false);
    }
    UpdateAllViews(nullptr, HINT_PARTS_GROUPS, {});
    if (!failed.empty())
        ReportPaths(IDS_PARTS_READ_FAILED, failed);
    UpdateAllViews(nullptr, HINT_PARTS_ACTUAL_SIZE, {});
}

std::unique_ptr<CPartsGroup> CBrivelDoc::OpenPartsGroup(const std::string& path,
                                                        const std::string& name, bool create) {
    auto group = std::make_unique<CPartsGroup>(path, name);
    try {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            plat::Archive archive = plat::Archive::LoadFile(path);
            return group->ReadFile(this, archive) ? std::move(group) : nullptr;
        }
        if (!create)
            return nullptr;
        plat::Archive archive = plat::Archive::StoreFile(path);
        group->WriteFile(this, archive);
        archive.Close();
        return group;
    } catch (const std::exception&) {
        // Every failure of the reader or the writer (a short file, a block too large to
        // hold) leaves the library unread; the caller reports it.
        return nullptr;
    }
}

bool CBrivelDoc::NewPartsGroup(const char* name, PartsFileDialog dialog) {
    if (m_partsBatchEnded)
        return false;
    const bool added = AskForPartsGroup(name, dialog);
    // Parts that follow in the batch would go to a library the user did not choose.
    if (!added && m_partsBatchDepth > 0)
        m_partsBatchEnded = true;
    return added;
}

bool CBrivelDoc::AskForPartsGroup(const char* name, PartsFileDialog dialog) {
    std::string path = ProposedFileName(name);
    if (!PromptPartsFile(dialog, path))
        return false;
    // The library is named after its file, in the program's text.
    const std::string title =
        plat::FromQString(QFileInfo(QString::fromStdString(path)).completeBaseName());
    std::unique_ptr<CPartsGroup> group = OpenPartsGroup(path, title, true);
    if (!group) {
        ReportPaths(IDS_PARTS_READ_FAILED, {path});
        return false;
    }
    if (!AddPartsGroup(std::move(group), true)) {
        ReportPaths(IDS_PARTS_GROUP_DUPLICATE, {path});
        return false;
    }
    return true;
}

// The library's file written anew; a failure is reported and the file keeps what it had.
bool CBrivelDoc::RewritePartsGroup(const CPartsGroup& group) {
    try {
        plat::Archive archive = plat::Archive::StoreFile(group.GetPath());
        group.WriteFile(this, archive);
        archive.Close();
        return true;
    } catch (const std::exception&) {
        // Any failure of the writer (a full disk, a block too large to hold) leaves the
        // file as it was.
    }
    ReportPaths(IDS_SAVE_FAILED, {group.GetPath()});
    return false;
}

CPartsGroup* CBrivelDoc::AddParts(CCadParts* part) {
    if (!part || m_partsBatchEnded)
        return nullptr;
    if (!GetCurrentPartsGroup() && !NewPartsGroup(nullptr))
        return nullptr;
    CPartsGroup* group = GetCurrentPartsGroup();
    if (!group)
        return nullptr;
    group->AddParts(part);
    if (m_partsBatchDepth > 0) {
        if (std::find(m_partsBatchGroups.begin(), m_partsBatchGroups.end(), group) ==
            m_partsBatchGroups.end())
            m_partsBatchGroups.push_back(group);
        return group;
    }
    RewritePartsGroup(*group);
    UpdateAllViews(nullptr, HINT_PARTS, {});
    return group;
}

CBrivelDoc::PartsBatch::PartsBatch(CBrivelDoc& document) : m_document(document) {
    ++m_document.m_partsBatchDepth;
}

CBrivelDoc::PartsBatch::~PartsBatch() {
    m_document.EndPartsBatch();
}

bool CBrivelDoc::IsPartsGroupListed(const CPartsGroup* group) const {
    return std::any_of(
        m_partsGroups.begin(), m_partsGroups.end(),
        [group](const std::unique_ptr<CPartsGroup>& listed) { return listed.get() == group; });
}

// A library removed from the list during the batch is not written: it is gone.
void CBrivelDoc::EndPartsBatch() {
    if (--m_partsBatchDepth > 0)
        return;
    m_partsBatchEnded = false;
    const std::vector<const CPartsGroup*> groups = std::exchange(m_partsBatchGroups, {});
    if (groups.empty())
        return;
    for (const CPartsGroup* group : groups)
        if (IsPartsGroupListed(group))
            RewritePartsGroup(*group);
    UpdateAllViews(nullptr, HINT_PARTS, {});
}

CObjectPtr<CCadParts> CBrivelDoc::CreateParts(const char* name, const CCadShape& shape,
                                              const CFloatPoint& basePoint, double scale,
                                              int flag) {
    CObjectPtr<CCadParts> part(new CCadParts);
    {
        // The shape is kept, and the icon drawn, as on a sheet of the part's own scale.
        struct Restore {
            std::optional<double>& factor;
            ~Restore() { factor.reset(); }
        } const restore{m_partsPaperScale};
        m_partsPaperScale = scale;
        part->SetShape(this, shape);
        part->MakeIcon(this);
    }
    part->SetName(name ? name : "");
    part->SetInsertionPoint(basePoint);
    part->SetScale(scale);
    part->SetFlag(flag);
    return AddParts(part.Get()) ? part : CObjectPtr<CCadParts>();
}

bool CBrivelDoc::GetPartsFitScale() const {
    return GetOptionManager().partsFitScale != 0;
}

void CBrivelDoc::SetPartsFitScale(bool fit) {
    GetOptionManager().partsFitScale = fit ? 1 : 0;
    UpdateAllViews(nullptr, HINT_PARTS_ACTUAL_SIZE, {});
}

void CBrivelDoc::OnDeleteParts() {
    CPartsGroup* group = GetCurrentPartsGroup();
    if (!group || !group->GetParts(group->GetCurrentIndex()))
        return;
    if (ShowMessage(Message(IDS_PARTS_DELETE_ASK), MessageButtons::YesNo, MessageIcon::Question) !=
        MessageAnswer::Yes)
        return;
    group->RemoveParts(group->GetCurrentIndex());
    RewritePartsGroup(*group);
    UpdateAllViews(nullptr, HINT_PARTS, {});
}

// A new name is written to the library's file at once, so that it is there at the next start.
// A failed write is reported; the file keeps what it had and the part keeps the new name.
void CBrivelDoc::OnPartsSettings() {
    const CPartsGroup* group = GetCurrentPartsGroup();
    const CObjectPtr<CCadParts> part = GetSelectedParts();
    if (!group || !part)
        return;
    const std::string before = part->GetName();
    if (part->EditName(this, 1) == kPartsDialogOk && part->GetName() != before)
        RewritePartsGroup(*group);
}

void CBrivelDoc::OnImportParts() {
    std::string path = plat::GetProfileString(kImportSection, kLastImportKey);
    if (!PromptPartsFile(PartsFileDialog::Import, path))
        return;
    int imported = 0;
    {
        const PartsBatch batch(*this);
        imported = GetPluginManager().ImportParts(path);
    }
    if (imported == 0)
        return;
    plat::WriteProfileString(kImportSection, kLastImportKey, path);
    plat::WriteProfileString(kImportSection, kLastImportExtensionKey, ExtensionOf(path));
}
