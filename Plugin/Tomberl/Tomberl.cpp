// SXF exchange: an import filter that reads .sfc drawings through our SXF library into a new
// page, and the export entry, which reports a write failure until the SXF export is built.

#include "PluginFrame.h"
#include "SxfReader.h"

#include <filesystem>
#include <string>

namespace {

constexpr char kDescription[] = "SXF support ver 0.8";
constexpr char kImportCaption[] = "SXF Import";
constexpr char kExportCaption[] = "SXF Export";
constexpr char kExtensions[] = "sfc";
constexpr char kImportFileType[] = "sfc file";
constexpr char kExportFileType[] = "SXF file";

char g_captions[2][plugin_frame::kCaptionSize];

} // namespace

// The tool handle of the import entry, for the hatching calls; null until it is attached.
CPluginTool* g_sxfImportTool = nullptr;

namespace {

intptr_t SXFImportProc(int message, void* data, intptr_t) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, kExtensions, kImportFileType);
    case PLUGIN_MSG_IMPORT: {
        if (!data)
            return 0;
        const char* path = static_cast<const char*>(data);
        const std::string baseName = std::filesystem::path(path).stem().string();
        sxf_import::CSXFRader reader(g_sxfImportTool);
        return reader.Import(path, baseName.c_str());
    }
    case PLUGIN_MSG_ATTACH:
        if (data)
            g_sxfImportTool = static_cast<PluginToolRef*>(data)->tool;
        return 1;
    default: // no paper setup before an import
        return 0;
    }
}

intptr_t SXFExportProc(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, kExtensions, kExportFileType);
    case PLUGIN_MSG_EXPORT_QUERY:
        if (!data)
            return 0;
        static_cast<PluginExportQuery*>(data)->kind = PLUGIN_EXPORT_SHAPES;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN:
        // Writing SXF files is not built yet: the export fails visibly and writes nothing.
        plugin_frame::SetStatus(param, PLUGIN_STATUS_WRITE_FAILED);
        return 1;
    case PLUGIN_MSG_EXPORT_SHEET:
    case PLUGIN_MSG_EXPORT_END:
        return 1;
    default:
        return 0;
    }
}

PluginEntry g_entries[] = {
    {"SXFImport", g_captions[0], PLUGIN_KIND_IMPORT, 0, SXFImportProc, 0},
    {"SXFExport", g_captions[1], PLUGIN_KIND_EXPORT, 0, SXFExportProc, 0},
};

} // namespace

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    const char* const captions[] = {kImportCaption, kExportCaption};
    return plugin_frame::InitPlugin(info, kDescription, g_entries, 2, captions);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
