// Opening and saving: the native reader and writer for the extension "bvx" and the native
// filter, the plug-ins' import and export entries for everything else.

#include "app/BrivelDoc.h"

#include "app/BrivelApp.h"
#include "app/BrivelDocManager.h"
#include "app/DocumentDrawing.h"
#include "app/MainFrame.h"
#include "app/MessageBox.h"
#include "app/ReportedReadFailure.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"
#include "core/Utility.h"
#include "platform/Archive.h"
#include "platform/MetafileDc.h"
#include "platform/StringTable.h"
#include "pluginhost/PluginManager.h"
#include "shapes/Dib.h"

#include <exception>
#include <filesystem>
#include <utility>

namespace {

constexpr int kNativeExtensionString = 129;
constexpr int kSaveFailedString = 192;
constexpr int kUnknownFormatString = 242;
// %1 is the number of sheets and layers renamed.
constexpr int kRenamedObjectsString = 243;
constexpr int kSaveTitleString = 61441;
constexpr int kOpenFailedString = 61697;
constexpr int kAskToSaveString = 61699;
constexpr int kInvalidFormatString = 61728;
// %1 is the number of blocks kept.
constexpr const char* kUnknownBlocksText =
    "このファイルには、このプログラムが扱えない種類のオブジェクトが %1 個あります。"
    "表示はされませんが、保存するとそのまま書き戻されます。";
// The native drawing filter is the first filter of the file dialogs.
constexpr int kNativeFilterIndex = 1;
// Bits per pixel of the page bitmap that plug-ins export.
constexpr int kExportBitmapBits = 24;

CBrivelDoc::PaperSetupPrompt& PaperSetup() {
    static CBrivelDoc::PaperSetupPrompt prompt;
    return prompt;
}

QString Message(int id) {
    return QString::fromUtf8(plat::LoadStringUtf8(id));
}

QString NativePath(const std::string& path) {
    return QString::fromStdString(path);
}

bool IsNativeExtension(const std::string& extension) {
    return QString::fromStdString(extension).compare(Message(kNativeExtensionString),
                                                     Qt::CaseInsensitive) == 0;
}

// Runs a function when the scope ends, however it ends.
template <class Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function) : m_function(std::move(function)) {}
    ~ScopeExit() { m_function(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function m_function;
};

// Where and why a drawing could not be read: a file that is not in the format (or ends
// inside it) gets the invalid-format message with its line, any other failure the message
// that the file cannot be opened.
void ReportOpenFailure(const std::string& path, const plat::ArchiveException& error) {
    QString where = NativePath(path);
    if (error.GetLine() != plat::ArchiveException::kUnknownLine)
        where += QStringLiteral(":%1").arg(error.GetLine());
    ShowMessage(Message(kInvalidFormatString) + '\n' + where);
}

void ReportOpenFailure(const std::string& path, const plat::FileException& error) {
    const int id = error.GetCause() == plat::FileException::kEndOfFile ? kInvalidFormatString
                                                                       : kOpenFailedString;
    ShowMessage(Message(id) + '\n' + NativePath(path));
}

// Blocks of types this program does not know are kept and saved again, but not shown: the
// user is told once per drawing read.
void ReportUnknownBlocks(int count) {
    if (count > 0)
        ShowMessage(QString::fromUtf8(kUnknownBlocksText).arg(count), MessageButtons::Ok,
                    MessageIcon::Information);
}

// A file that gives one name to two sheets (or layers) of a page is read with a name of its
// own for the later one: the user is told once per drawing read.
void ReportRenamedObjects(int count) {
    if (count > 0)
        ShowMessage(Message(kRenamedObjectsString).arg(count), MessageButtons::Ok,
                    MessageIcon::Information);
}

void ReportSaveFailure(const std::string& path) {
    ShowMessage(Message(kSaveFailedString) + NativePath(path));
}

// Sends a rendering of the current page in record, whose common fields are filled here; the
// export succeeds when the plug-in answers non-zero and leaves the status at 0.
template <class Record>
int SendRendering(CBrivelDoc& document, CPlugin& plugin, int entry, int message,
                  const std::string& path, Record& record, int& status) {
    record.size = sizeof(record);
    record.path = path.c_str();
    record.path2 = path.c_str();
    record.page = document.GetCurrentPage().Get();
    const intptr_t answer =
        plugin.SendMessage(entry, message, &record, reinterpret_cast<intptr_t>(&status));
    return answer && status == PLUGIN_STATUS_OK ? 1 : 0;
}

// The current page as a 24-bit bitmap at screen resolution; the bitmap is released after the
// message. A page that cannot be rendered fails the export.
int ExportPageBitmap(CBrivelDoc& document, CPlugin& plugin, int entry, const std::string& path,
                     int& status) {
    const CObjectPtr<CDib> bitmap = CreatePageDib(document, kExportBitmapBits);
    if (!bitmap)
        return 0;
    PluginExportBitmap record{};
    record.bitmap = bitmap.Get();
    return SendRendering(document, plugin, entry, PLUGIN_MSG_EXPORT_BITMAP, path, record, status);
}

// The current page as an enhanced metafile, deleted after the message. The plug-in gets the
// address of the metafile's bytes: they start with the header, whose nBytes is their length.
int ExportPageMetafile(CBrivelDoc& document, CPlugin& plugin, int entry, const std::string& path,
                       int& status) {
    const std::unique_ptr<plat::EnhMetafile> metafile = document.RenderEnhMetafile();
    if (!metafile)
        return 0;
    PluginExportMetafile record{};
    record.metafile = const_cast<std::uint8_t*>(metafile->GetBytes().data());
    return SendRendering(document, plugin, entry, PLUGIN_MSG_EXPORT_METAFILE, path, record, status);
}

// The first import entry listed at that position of the Open dialog; a null plug-in when none.
std::pair<CPlugin*, int> FindImportFilter(int filterIndex) {
    const CPluginManager& plugins = GetPluginManager();
    for (int index = 0; index < plugins.GetPluginCount(); ++index) {
        CPlugin* plugin = plugins.GetPlugin(index);
        for (int entry = 0; entry < plugin->GetEntryCount(); ++entry) {
            if (plugin->GetEntry(entry)->kind == PLUGIN_KIND_IMPORT &&
                plugin->GetFilterIndex(entry) == filterIndex)
                return {plugin, entry};
        }
    }
    return {nullptr, -1};
}

} // namespace

void CBrivelDoc::SetPaperSetupPrompt(PaperSetupPrompt prompt) {
    PaperSetup() = std::move(prompt);
}

bool CBrivelDoc::HasPaperSetupPrompt() {
    return static_cast<bool>(PaperSetup());
}

bool CBrivelDoc::OnOpenDocument(const std::string& path) {
    bool foreign = m_foreign;
    if (!OpenWithDefaults(path, foreign, ClearOnLoad::Yes))
        return false;
    m_foreign = foreign;
    return true;
}

int CBrivelDoc::OpenWithDefaults(const std::string& path, bool& foreign, ClearOnLoad clear) {
    if (!OpenByExtension(path, foreign, clear))
        return 0;
    if (m_pages.empty()) {
        MakeDefaultPage();
        m_printScale = 1.0;
        m_printOrigin = {};
    }
    // The first move of the pointer snaps: the indexes it needs are built now, in one go
    // (the native reader has built them already while it handed the shapes over).
    if (m_currentPage)
        m_currentPage->VisitAllShapes(this, {}, ListIndexes::Build);
    return 1;
}

int CBrivelDoc::OpenByExtension(const std::string& path, bool& foreign, ClearOnLoad clear) {
    m_loading = true;
    m_clearOnLoad = clear;
    const ScopeExit restore([this] {
        m_loading = false;
        m_clearOnLoad = ClearOnLoad::Yes;
    });
    foreign = false;

    const int filterIndex = CBrivelDocManager::GetOpenFilterInProgress();
    const std::string extension = ExtensionOf(path);
    if (filterIndex == kNativeFilterIndex || (filterIndex < 0 && IsNativeExtension(extension)))
        return OpenNative(path, foreign);

    const int imported = filterIndex < 0 ? ImportByExtension(path, extension)
                                         : ImportByFilterIndex(path, filterIndex);
    if (!imported)
        return 0;
    const CObjectPtr<CCadPage> page = m_currentPage ? m_currentPage : GetFirstPage();
    if (page)
        SetCurrentPage(page.Get(), ViewNotify::Yes, PageSwitch::Always);
    foreign = true;
    return 1;
}

// The file is read into a document of its own, so that a file that cannot be read leaves
// the drawing (and the paper it was drawn on) as it was. A complete read replaces the drawing
// or, while a file is inserted, adds its pages. A read that breaks off keeps the pages read
// before the fault, after the message that says where; such a drawing is marked untitled
// (the foreign mark) and modified, so that saving it asks for a name rather than overwriting
// the damaged file.
int CBrivelDoc::OpenNative(const std::string& path, bool& untitled) {
    COptionManager& options = GetOptionManager();
    const CPaperSizeInfo paper = options.paperSize;
    const int direction = options.paperDirect;
    CBrivelDoc reader(Role::Reader);
    bool complete = false;
    try {
        plat::Archive archive = plat::Archive::LoadFile(path);
        reader.Serialize(archive);
        complete = true;
    } catch (const ReportedReadFailure&) {
        // The reader has said why, or the user declined: one failure, one message.
    } catch (const plat::ArchiveException& error) {
        ReportOpenFailure(path, error);
    } catch (const plat::FileException& error) {
        ReportOpenFailure(path, error);
    } catch (const std::exception&) {
        // Any other failure of the reader (a block too large to hold) is the file's fault too.
        ReportOpenFailure(path, plat::ArchiveException(plat::ArchiveException::kMalformed, path));
    }
    if (!complete && reader.m_pagesRead == 0) {
        options.paperSize = paper;
        options.paperDirect = direction;
        return 0;
    }
    TakePagesOf(reader);
    m_printScale = 1.0;
    m_printOrigin = {};
    if (!complete) {
        untitled = true;
        SetModifiedFlag(true);
    } else if (m_clearOnLoad == ClearOnLoad::Yes) {
        SetModifiedFlag(false);
    }
    ReportUnknownBlocks(reader.m_unknownBlocksRead);
    ReportRenamedObjects(reader.m_renamedObjectsRead);
    return 1;
}

// Each page's shapes are handed over in one pass: every shape gets the command that follows
// the reading of its page, leaves the reader's drawing and enters this one, and on the page
// that becomes current hears so, as SetCurrentPage would tell it; that page's lists get
// their spatial indexes on the way.
void CBrivelDoc::TakePagesOf(CBrivelDoc& reader) {
    DeleteContents();
    const CObjectPtr<CCadPage> current = reader.m_currentPage;
    const std::vector<CObjectPtr<CCadPage>> pages = std::move(reader.m_pages);
    reader.m_pages.clear();
    reader.m_currentPage = nullptr;
    const CObjectPtr<CCadPage> previous = m_currentPage;
    for (const CObjectPtr<CCadPage>& page : pages) {
        m_pages.push_back(page);
        const bool becomesCurrent = page.Get() == current.Get();
        if (becomesCurrent) {
            ResetTool();
            m_currentPage = page;
        }
        const auto handOver = [&](CCadShape& shape) {
            shape.DoCommand(&reader, kCommandRefreshDisplayText, 0);
            shape.AttachDocument(&reader, DocumentAttach::Detach);
            shape.AttachDocument(this, DocumentAttach::Attach);
            if (becomesCurrent)
                shape.DoCommand(this, kCommandPageCurrent, 0);
        };
        page->VisitAllShapes(this, handOver,
                             becomesCurrent ? ListIndexes::Build : ListIndexes::Leave);
        const CCadPageUpdater inserted(kPageHintInserted, nullptr, page.Get());
        UpdateAllViews(nullptr, HINT_PAGE, &inserted);
    }
    if (current && m_currentPage.Get() == current.Get()) {
        const CCadPageUpdater changed(kPageHintCurrentChanged, previous.Get(), current.Get());
        UpdateAllViews(nullptr, HINT_PAGE, &changed);
    }
}

// Every plug-in that imports the extension tries in load order until one succeeds. The user
// is told that the format is not known only when no plug-in recognised the file: a plug-in
// that failed has said why itself, and a cancelled question ends the trying.
int CBrivelDoc::ImportByExtension(const std::string& path, const std::string& extension) {
    const CPluginManager& plugins = GetPluginManager();
    bool told = false;
    for (int index = 0; index < plugins.GetPluginCount(); ++index) {
        CPlugin& plugin = *plugins.GetPlugin(index);
        const int entry = plugin.FindEntry(extension, PLUGIN_KIND_IMPORT);
        if (entry < 0)
            continue;
        switch (ImportThroughReader(plugin, entry, path)) {
        case ImportResult::Imported:
            return 1;
        case ImportResult::Cancelled:
            return 0;
        case ImportResult::Reported:
            told = true;
            break;
        case ImportResult::NotRecognised:
            break;
        }
    }
    if (!told)
        ReportUnknownFormat(path);
    return 0;
}

int CBrivelDoc::ImportByFilterIndex(const std::string& path, int filterIndex) {
    const auto [plugin, entry] = FindImportFilter(filterIndex);
    const ImportResult result =
        plugin ? ImportThroughReader(*plugin, entry, path) : ImportResult::NotRecognised;
    if (result == ImportResult::NotRecognised)
        ReportUnknownFormat(path);
    return result == ImportResult::Imported ? 1 : 0;
}

// The plug-in builds the drawing in a document of its own, the one the plug-ins work on
// meanwhile; only a complete import replaces the drawing (or, while a file is inserted, adds
// its pages) and marks it modified. A cancelled or failed import leaves the drawing, its
// undo steps, its modified flag and the paper and scale as they were.
ImportResult CBrivelDoc::ImportThroughReader(CPlugin& plugin, int entry, const std::string& path) {
    COptionManager& options = GetOptionManager();
    const CPaperSizeInfo paper = options.paperSize;
    const int direction = options.paperDirect;
    const CPaperScaleInfo scale = options.paperScale;
    CBrivelDoc reader(Role::Reader);
    reader.m_loading = true;
    ImportResult result = ImportResult::NotRecognised;
    {
        CPluginManager& plugins = GetPluginManager();
        CCadDocument* const previous = plugins.GetCurrentDocument();
        plugins.SetCurrentDocument(&reader);
        const ScopeExit restore([&plugins, previous] { plugins.SetCurrentDocument(previous); });
        result = reader.ImportWithPlugin(plugin, entry, path);
    }
    if (result != ImportResult::Imported) {
        options.paperSize = paper;
        options.paperDirect = direction;
        options.paperScale = scale;
        return result;
    }
    TakePagesOf(reader);
    SetModifiedFlag(true);
    return result;
}

ImportResult CBrivelDoc::ImportWithPlugin(CPlugin& plugin, int entry, const std::string& path) {
    if (plugin.SendMessage(entry, PLUGIN_MSG_NEEDS_PAPER_SETUP, nullptr, 0)) {
        CPaperSizeInfo paper = GetPaperSize();
        int direction = GetPaperDirect();
        if (!PaperSetup() || !PaperSetup()(paper, direction))
            return ImportResult::Cancelled;
        SetPaperDirect(direction);
        SetPaperSize(paper);
    }
    int status = PLUGIN_STATUS_OK;
    if (plugin.SendMessage(entry, PLUGIN_MSG_IMPORT, const_cast<char*>(path.c_str()),
                           reinterpret_cast<intptr_t>(&status)))
        return ImportResult::Imported;
    switch (status) {
    case PLUGIN_STATUS_REPORTED:
        return ImportResult::Reported;
    case PLUGIN_STATUS_CANCELLED:
        return ImportResult::Cancelled;
    default:
        return ImportResult::NotRecognised;
    }
}

bool CBrivelDoc::OnSaveDocument(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (IsNativeExtension(extension)) {
        m_foreign = false;
        return SaveNative(path);
    }
    m_foreign = true;
    const CPluginManager& plugins = GetPluginManager();
    for (int index = 0; index < plugins.GetPluginCount(); ++index) {
        CPlugin& plugin = *plugins.GetPlugin(index);
        const int entry = plugin.FindEntry(extension, PLUGIN_KIND_EXPORT);
        if (entry >= 0 && ExportWithPlugin(plugin, entry, path))
            return true;
    }
    ReportSaveFailure(path);
    return false;
}

// The drawing goes to a temporary file that replaces the target only when it is complete.
bool CBrivelDoc::SaveNative(const std::string& path) {
    try {
        plat::Archive archive = plat::Archive::StoreFile(path);
        Serialize(archive);
        archive.Close();
    } catch (const plat::FileException&) {
        ReportSaveFailure(path);
        return false;
    } catch (const plat::ArchiveException&) {
        ReportSaveFailure(path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

int CBrivelDoc::ExportWithPlugin(CPlugin& plugin, int entry, const std::string& path) {
    int status = PLUGIN_STATUS_OK;
    PluginExportQuery query{};
    query.size = sizeof(query);
    if (!plugin.SendMessage(entry, PLUGIN_MSG_EXPORT_QUERY, &query,
                            reinterpret_cast<intptr_t>(&status)))
        return 0;
    switch (query.kind) {
    case PLUGIN_EXPORT_SHAPES:
        return ExportShapes(plugin, entry, path, status);
    case PLUGIN_EXPORT_BITMAP:
        return ExportPageBitmap(*this, plugin, entry, path, status);
    case PLUGIN_EXPORT_METAFILE:
        return ExportPageMetafile(*this, plugin, entry, path, status);
    default:
        return 0;
    }
}

int CBrivelDoc::ExportShapes(CPlugin& plugin, int entry, const std::string& path, int& status) {
    if (!m_currentPage || !m_currentPage->GetFirstSheet())
        return 0;
    const CObjectPtr<CCadPage> page = m_currentPage;
    std::vector<CObjectPtr<CCadSheet>> heldSheets;
    std::vector<CCadSheet*> sheets;
    std::vector<const char*> sheetNames;
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
        heldSheets.emplace_back(sheet);
        sheets.push_back(sheet);
        sheetNames.push_back(sheet->GetName().c_str());
    }
    std::vector<CObjectPtr<CCadLayer>> heldLayers;
    std::vector<CCadLayer*> layers;
    std::vector<const char*> layerNames;
    for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext()) {
        heldLayers.emplace_back(layer);
        layers.push_back(layer);
        layerNames.push_back(layer->GetName().c_str());
    }

    const intptr_t statusParam = reinterpret_cast<intptr_t>(&status);
    PluginExportBegin begin{};
    begin.size = sizeof(begin);
    begin.path = path.c_str();
    begin.path2 = path.c_str();
    begin.page = page.Get();
    begin.sheetCount = static_cast<int32_t>(sheets.size());
    begin.sheets = sheets.data();
    begin.sheetNames = sheetNames.data();
    begin.layerCount = static_cast<int32_t>(layers.size());
    begin.layers = layers.data();
    begin.layerNames = layerNames.data();
    if (!plugin.SendMessage(entry, PLUGIN_MSG_EXPORT_BEGIN, &begin, statusParam))
        return 0;

    // Each sheet is current while the plug-in writes it, so that its shapes answer in its
    // scale; the sheet the user works on is current again once the plug-in has finished.
    const CurrentSheetRestorer restorer(*page);
    if (status == PLUGIN_STATUS_OK) {
        const double firstFactor = sheets.front()->GetPaperScale().m_factor;
        for (size_t index = 0; index < sheets.size(); ++index) {
            CCadSheet* sheet = sheets[index];
            SetCurrentSheet(sheet, ViewNotify::No);
            PluginExportSheet record{};
            record.size = sizeof(record);
            record.index = static_cast<int32_t>(index);
            record.page = page.Get();
            record.sheet = sheet;
            record.sheetName = sheetNames[index];
            record.scaleRatio = sheet->GetPaperScale().m_factor / firstFactor;
            record.firstLayer = page->GetFirstLayer();
            record.lastLayer = page->GetLastLayer();
            if (!plugin.SendMessage(entry, PLUGIN_MSG_EXPORT_SHEET, &record, statusParam))
                break;
        }
    }
    const intptr_t ended = plugin.SendMessage(entry, PLUGIN_MSG_EXPORT_END, nullptr, statusParam);
    return ended && status == PLUGIN_STATUS_OK ? 1 : 0;
}

void CBrivelDoc::SetPathName(const std::string& path, bool addToRecentFiles) {
    if (m_foreign) {
        m_pathName.clear();
        SetDefaultTitle();
        return;
    }
    // A name with the native extension, in whatever case, names the file that was read or
    // written: names differ by case here, so it stays as it is. Any other name takes the
    // native extension.
    std::filesystem::path native = std::filesystem::absolute(path);
    if (!IsNativeExtension(ExtensionOf(path)))
        native.replace_extension("." + plat::LoadStringCp932(kNativeExtensionString));
    m_pathName = native.string();
    SetTitle(native.stem().string());
    CBrivelApp* app = GetBrivelApp();
    if (addToRecentFiles && app)
        app->GetRecentFileList().Add(m_pathName);
}

void CBrivelDoc::ReportUnknownFormat(const std::string& path) {
    ShowMessage(Message(kUnknownFormatString).replace(QStringLiteral("%1"), NativePath(path)));
}

bool CBrivelDoc::InsertFromFile(const std::string& path) {
    bool foreign = false;
    if (!OpenWithDefaults(path, foreign, ClearOnLoad::No))
        return false;
    SendInitialUpdate();
    SetModifiedFlag(true);
    return true;
}

void CBrivelDoc::OnInsertFromFile() {
    CBrivelApp* app = GetBrivelApp();
    if (!app)
        return;
    app->GetDocManager().OnFileOpen(
        app->GetMainFrame(), [this](const std::string& path) { return InsertFromFile(path); });
}

bool CBrivelDoc::SaveModified() {
    if (!m_modified)
        return true;
    const QString name = QString::fromStdString(m_title);
    switch (ShowMessage(Message(kAskToSaveString).replace(QStringLiteral("%1"), name),
                        MessageButtons::YesNoCancel, MessageIcon::Question)) {
    case MessageAnswer::Yes:
        return DoFileSave();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool CBrivelDoc::DoFileSave() {
    return DoSave(m_pathName);
}

// Without a path the file dialog asks for one, starting from the drawing's own name.
bool CBrivelDoc::DoSave(const std::string& path) {
    std::string name = path;
    if (name.empty()) {
        name = m_pathName.empty() ? m_title : m_pathName;
        CBrivelApp* app = GetBrivelApp();
        if (!app || !app->GetDocManager().DoPromptFileName(name, kSaveTitleString, false,
                                                           app->GetMainFrame()))
            return false;
    }
    if (!OnSaveDocument(name))
        return false;
    SetPathName(name, true);
    return true;
}
