#include "pluginhost/PluginManager.h"

#include "platform/SettingsFolder.h"
#include "platform/TextCodec.h"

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

} // namespace

CPlugin::CPlugin(std::string path, const PluginInfo& info)
    : m_path(std::move(path)), m_info(info),
      m_filterIndices(static_cast<size_t>(GetEntryCount()), -1) {}

CPlugin::~CPlugin() = default;

int CPlugin::GetEntryCount() const {
    if (!m_info.entries || m_info.entryCount < 0)
        return 0;
    return m_info.entryCount;
}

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
    filter = {};
    return SendMessage(index, PLUGIN_MSG_DESCRIBE, &filter, 0) != 0 && filter.extensions;
}

int CPlugin::FindEntry(const std::string& extension, int kind) const {
    const std::string wanted = FoldCase(extension);
    for (int index = 0; index < GetEntryCount(); ++index) {
        PluginFilterInfo filter;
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

// Reading the libraries of the folder comes with the plug-in host; until then the program
// runs as one without plug-ins.
void CPluginManager::LoadPlugins() {}

void CPluginManager::AddPlugin(std::unique_ptr<CPlugin> plugin) {
    if (plugin)
        m_plugins.push_back(std::move(plugin));
}

void CPluginManager::RemoveAllPlugins() {
    m_plugins.clear();
}

void CPluginManager::SetMainFrame(QWidget* frame, std::function<void()> buildMenus) {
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
            plugin.SetFilterIndex(index, -1);
            PluginFilterInfo info;
            if (plugin.GetEntry(index)->kind != kind || !plugin.DescribeEntry(index, info))
                continue;
            filters.push_back(MakeFilter(info));
            plugin.SetFilterIndex(index, nextIndex++);
        }
    }
}
