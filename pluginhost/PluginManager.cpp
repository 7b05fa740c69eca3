/*
 * Loads plug-in libraries and turns their entries into tools and file dialog filters. LoadPlugins
 * lists a folder, CPlugin::Load initialises each library, and RegisterTools offers a tool to the
 * entries of the plug-in it accepted. The manager owns the plug-ins, while the tool manager owns
 * the tools and each plug-in only keeps plain pointers to its own, so the tools have to leave the
 * tool manager before the plug-ins are freed. Import by extension and the dialog filters both rest
 * on DescribeEntry, which asks the plug-in afresh each time.
 */
#include "pluginhost/PluginManager.h"

#include "core/Utility.h"
#include "platform/SettingsFolder.h"
#include "platform/TextCodec.h"
#include "pluginhost/PluginTool.h"
#include "tools/CadToolManager.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

// ASCII letters folded to lower case; the second byte of a double-byte character is left
// alone, because it may fall in the range of ASCII letters.
std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (size_t pos = 0; pos < folded.size();) {
        const size_t length = plat::CharLength(folded, pos);
        if (length == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z')
            folded[pos] = static_cast<char>(folded[pos] - 'A' + 'a');
        pos += length;
    }
    return folded;
}

// The list must not be null. "dxf\ndwg" gives "dxf" and "dwg"; an empty list gives nothing, and a
// newline at the end adds no empty item, but two newlines in a row do.
std::vector<std::string> SplitExtensions(const char* list) {
    std::vector<std::string> extensions;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        extensions.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return extensions;
}

// With the description "DXF" and the extensions "dxf\ndwg", the patterns are "*.dxf" and "*.dwg"
// and the caption is "DXF(*.dxf;*.dwg)". The extensions must not be null, which DescribeEntry has
// checked; a null description counts as empty.
CPluginFilter MakeFilter(const PluginFilterInfo& info) {
    CPluginFilter filter;
    std::string joined;
    for (const std::string& extension : SplitExtensions(info.extensions)) {
        filter.patterns.push_back("*." + extension);
        if (!joined.empty())
            joined += ';';
        joined += filter.patterns.back();
    }
    filter.caption = std::string(info.description ? info.description : "") + "(" + joined + ")";
    return filter;
}

// The libraries of the folder: the names ending in ".so", sorted by name. A missing or
// unreadable folder gives none.
std::vector<std::string> PluginFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // The increment that takes an error code does not throw: a failure in the middle ends the
    // loop, and the names found so far are kept.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() == ".so")
            files.push_back(path.string());
    }
    // A directory is read in no particular order; sorting makes the load order, and with it the
    // tools' command ids, repeatable from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

CPlugin::CPlugin() = default;

// The table is sized from the parameter because m_info is declared later and is not yet set at
// this point. A negative count is turned into 0 first, as it would become a huge size otherwise.
CPlugin::CPlugin(std::string path, const PluginInfo& info)
    : m_filterIndices(
          static_cast<size_t>(info.entries && info.entryCount > 0 ? info.entryCount : 0), -1),
      m_path(std::move(path)), m_info(info) {}

CPlugin::~CPlugin() = default;

int CPlugin::Load(const std::string& path) {
    m_path = path;
    m_library.Open(path);
    const std::string hostPath = plat::ExecutablePath();
    if (!m_library.IsOpen())
        return 0;
    // Both functions are looked up before either is called, so a library that lacks one is turned
    // down without running OnInitPlugin.
    m_init = reinterpret_cast<PluginInitFunction>(m_library.Symbol("OnInitPlugin"));
    m_exit = reinterpret_cast<PluginExitFunction>(m_library.Symbol("OnExitPlugin"));
    if (!m_init || !m_exit)
        return 0;
    // The record starts zeroed, so a plug-in that leaves the entry table unset counts as having no
    // entries.
    m_info = {};
    m_info.signature = kPluginSignature;
    if (!m_init(hostPath.c_str(), &m_info))
        return 0;
    // The number of entries is known only after OnInitPlugin has filled the record.
    m_filterIndices.assign(static_cast<size_t>(GetEntryCount()), -1);
    return 1;
}

int CPlugin::GetEntryCount() const {
    if (!m_info.entries || m_info.entryCount < 0)
        return 0;
    return m_info.entryCount;
}

// The result points into the entry table the plug-in supplied, not into a copy, so it must not be
// used once the library is freed.
const PluginEntry* CPlugin::GetEntry(int index) const {
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    return &m_info.entries[index];
}

intptr_t CPlugin::SendMessage(int index, int message, void* data, intptr_t param) const {
    const PluginEntry* entry = GetEntry(index);
    if (!entry || !entry->callback)
        return 0;
    return entry->callback(message, data, param);
}

int CPlugin::GetFilterIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_filterIndices.size()))
        return -1;
    return m_filterIndices[static_cast<size_t>(index)];
}

void CPlugin::SetFilterIndex(int index, int value) {
    if (index >= 0 && index < static_cast<int>(m_filterIndices.size()))
        m_filterIndices[static_cast<size_t>(index)] = value;
}

bool CPlugin::DescribeEntry(int index, PluginFilterInfo& filter) const {
    // Cleared before the call, so that an extension list the plug-in does not set stays null and
    // fails the test below.
    filter = {};
    return SendMessage(index, PLUGIN_MSG_DESCRIBE, &filter, 0) != 0 && filter.extensions;
}

int CPlugin::FindEntry(const std::string& extension, int kind) const {
    const std::string wanted = FoldCase(extension);
    for (int index = 0; index < GetEntryCount(); ++index) {
        PluginFilterInfo filter;
        // The kind is compared first, so entries of other kinds are not sent the describe message.
        if (GetEntry(index)->kind != kind || !DescribeEntry(index, filter))
            continue;
        for (const std::string& listed : SplitExtensions(filter.extensions)) {
            if (FoldCase(listed) == wanted)
                return index;
        }
    }
    return -1;
}

CPluginManager::CPluginManager() = default;
CPluginManager::~CPluginManager() = default;

std::string CPluginManager::GetPluginFolder() {
    return (std::filesystem::path(plat::ExecutablePath()).parent_path() / "plugin").string();
}

void CPluginManager::LoadPlugins() {
    LoadPlugins(GetPluginFolder(), GetToolManager());
}

void CPluginManager::LoadPlugins(const std::string& folder, CCadToolManager& tools) {
    for (const std::string& path : PluginFiles(folder))
        LoadPlugin(path, tools);
}

int CPluginManager::LoadPlugin(const std::string& path, CCadToolManager& tools) {
    auto plugin = std::make_unique<CPlugin>();
    if (!plugin->Load(path))
        return 0;
    return RegisterTools(std::move(plugin), tools);
}

int CPluginManager::RegisterTools(std::unique_ptr<CPlugin> plugin, CCadToolManager& tools) {
    // The plug-in stays at the same heap address when its pointer moves into the vector, so this
    // reference and the pointers held by the tools remain valid as the vector grows.
    CPlugin& kept = *plugin;
    m_plugins.push_back(std::move(plugin));
    for (int index = 0; index < kept.GetEntryCount(); ++index) {
        const PluginEntry& entry = *kept.GetEntry(index);
        if (entry.kind >= kPluginKindCount)
            continue;
        // The id is used up even when the attach fails: of three entries, if the second refuses,
        // the others keep 50000 and 50002.
        auto tool = std::make_unique<CPluginTool>(&kept, entry, m_nextToolId++);
        if (!tool->Attach())
            continue;
        // The pointer is noted before ownership moves on, because tool is empty afterwards.
        kept.AddTool(tool.get());
        tools.AddTool(std::move(tool));
    }
    return 1;
}

int CPluginManager::ImportParts(const std::string& path) const {
    const std::string extension = ExtensionOf(path);
    int imported = 0;
    for (const std::unique_ptr<CPlugin>& plugin : m_plugins) {
        const int entry = plugin->FindEntry(extension, PLUGIN_KIND_PARTS_IMPORT);
        if (entry < 0)
            continue;
        // Reset for each plug-in, which may write to it through the last argument. A plug-in that
        // answers 0 and leaves it alone has merely declined, and the next one is tried.
        int status = PLUGIN_STATUS_OK;
        if (plugin->SendMessage(entry, PLUGIN_MSG_IMPORT, const_cast<char*>(path.c_str()),
                                reinterpret_cast<intptr_t>(&status)))
            ++imported;
        // The user ended the import: the file goes to no other plug-in.
        else if (status == PLUGIN_STATUS_CANCELLED)
            break;
    }
    return imported;
}

void CPluginManager::AddPlugin(std::unique_ptr<CPlugin> plugin) {
    if (plugin)
        m_plugins.push_back(std::move(plugin));
}

void CPluginManager::RemoveAllPlugins() {
    // The program's tool manager must not keep tools whose library is gone.
    for (const std::unique_ptr<CPlugin>& plugin : m_plugins)
        for (const CPluginTool* tool : plugin->GetTools())
            GetToolManager().RemoveTool(tool);
    m_plugins.clear();
}

void CPluginManager::SetMainFrame(QWidget* frame, std::function<void()> buildMenus) {
    // Stored before the menus are built, so that code called from buildMenus already gets this
    // window from GetMainFrame. A null frame clears the stored one.
    m_mainFrame = frame;
    if (frame && buildMenus)
        buildMenus();
}

CPlugin* CPluginManager::GetPlugin(int index) const {
    if (index < 0 || index >= GetPluginCount())
        return nullptr;
    return m_plugins[static_cast<size_t>(index)].get();
}

CPluginManager& GetPluginManager() {
    static CPluginManager manager;
    return manager;
}

void AppendPluginFilters(std::vector<CPluginFilter>& filters, int kind, int firstIndex) {
    int nextIndex = firstIndex;
    const CPluginManager& manager = GetPluginManager();
    for (int pluginIndex = 0; pluginIndex < manager.GetPluginCount(); ++pluginIndex) {
        CPlugin& plugin = *manager.GetPlugin(pluginIndex);
        for (int index = 0; index < plugin.GetEntryCount(); ++index) {
            // Clears what an earlier dialog left, perhaps for another kind. With firstIndex 3 and
            // entries that match, differ in kind and match, the indices become 3, -1 and 4.
            plugin.SetFilterIndex(index, -1);
            PluginFilterInfo info;
            if (plugin.GetEntry(index)->kind != kind || !plugin.DescribeEntry(index, info))
                continue;
            filters.push_back(MakeFilter(info));
            plugin.SetFilterIndex(index, nextIndex++);
        }
    }
}
