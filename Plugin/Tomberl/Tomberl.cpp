// SXF exchange: an import filter that reads .sfc drawings through our SXF library into a new
// page, and an export filter that writes the current page as an .sfc file.

#include "ImportNames.h"
#include "PluginFrame.h"
#include "SxfReader.h"
#include "SxfWriter.h"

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

// A file that cannot be read has been reported in the error box when the reader answers 0:
// the status tells the host so, which then adds no message of its own.
intptr_t ImportFile(const char* path, intptr_t status) {
    const std::string pageName = import_names::PageNameOf(path);
    sxf_import::CSXFRader reader(g_sxfImportTool);
    const int imported = reader.Import(path, pageName.empty() ? nullptr : pageName.c_str());
    if (!imported)
        plugin_frame::SetStatus(status, PLUGIN_STATUS_REPORTED);
    return imported;
}

intptr_t SXFImportProc(int message, void* data, intptr_t param) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, kExtensions, kImportFileType);
    case PLUGIN_MSG_IMPORT:
        return data ? ImportFile(static_cast<const char*>(data), param) : 0;
    case PLUGIN_MSG_ATTACH:
        if (data)
            g_sxfImportTool = static_cast<PluginToolRef*>(data)->tool;
        return 1;
    default: // no paper setup before an import
        return 0;
    }
}

// A writer left by a begin without an end is deleted first, which gives its file up.
void BeginExport(const PluginExportBegin* record, intptr_t status) {
    delete g_sxfWriter;
    g_sxfWriter = new sxf_export::CSXFWriter;
    if (!record || !g_sxfWriter->Open(record->path2))
        plugin_frame::SetStatus(status, PLUGIN_STATUS_OPEN_FAILED);
    else if (!g_sxfWriter->BeginExport(*record))
        plugin_frame::SetStatus(status, PLUGIN_STATUS_WRITE_FAILED);
}

// A failed export gives its file up, so the target keeps what it held; a complete one gets
// its sheet assembly and is closed. An assembly or a close that fails fails the export.
void EndExport(intptr_t status) {
    if (!g_sxfWriter)
        return;
    const bool good = !status || *reinterpret_cast<const int*>(status) == 0;
    if (good && g_sxfWriter->WriteSheetAssembly()) {
        if (!g_sxfWriter->Close())
            plugin_frame::SetStatus(status, PLUGIN_STATUS_WRITE_FAILED);
    } else {
        g_sxfWriter->Abandon();
        if (good)
            plugin_frame::SetStatus(status, PLUGIN_STATUS_WRITE_FAILED);
    }
    delete g_sxfWriter;
    g_sxfWriter = nullptr;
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
        BeginExport(static_cast<const PluginExportBegin*>(data), param);
        return 1;
    case PLUGIN_MSG_EXPORT_SHEET:
        if (g_sxfWriter && data &&
            !g_sxfWriter->WriteSheet(*static_cast<const PluginExportSheet*>(data)))
            plugin_frame::SetStatus(param, PLUGIN_STATUS_WRITE_FAILED);
        return 1;
    case PLUGIN_MSG_EXPORT_END:
        EndExport(param);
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
