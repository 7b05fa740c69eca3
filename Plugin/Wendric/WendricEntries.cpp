#include "WendricEntries.h"

#include "CorvaneImport.h"
#include "CorvaneWriter.h"
#include "PluginFrame.h"
#include "WendricMessages.h"

#include <memory>

namespace kvd {

namespace {

// The one writer of the export in progress, between its begin and end messages.
std::unique_ptr<CCorvaneWriter>& CurrentWriter() {
    static std::unique_ptr<CCorvaneWriter> writer;
    return writer;
}

void ReportStatus(intptr_t param, int status) {
    if (status != PLUGIN_STATUS_OK)
        plugin_frame::SetStatus(param, status);
}

} // namespace

// A drawing that cannot be read after the reader told the user why is marked so for the host,
// which then adds no message of its own; a file of another kind is left to other plug-ins.
intptr_t KvdImportCallback(int message, void* data, intptr_t param) {
    if (message == PLUGIN_MSG_DESCRIBE)
        return plugin_frame::DescribeFilter(data, "kvd", "Corvane file");
    if (message != PLUGIN_MSG_IMPORT || !data)
        return 0;
    const int shownBefore = MessagesShown();
    const int imported = ImportDrawing(static_cast<const char*>(data));
    if (!imported && MessagesShown() != shownBefore)
        plugin_frame::SetStatus(param, PLUGIN_STATUS_REPORTED);
    return imported;
}

intptr_t KvdExportCallback(int message, void* data, intptr_t param) {
    std::unique_ptr<CCorvaneWriter>& writer = CurrentWriter();
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, "kvd", "Corvane file");
    case PLUGIN_MSG_EXPORT_QUERY:
        if (!data)
            return 0;
        static_cast<PluginExportQuery*>(data)->kind = PLUGIN_EXPORT_SHAPES;
        return 1;
    case PLUGIN_MSG_EXPORT_BEGIN:
        writer.reset();
        if (!data) {
            ReportStatus(param, PLUGIN_STATUS_OPEN_FAILED);
            return 1;
        }
        writer = std::make_unique<CCorvaneWriter>();
        ReportStatus(param, writer->Begin(*static_cast<const PluginExportBegin*>(data)));
        return 1;
    case PLUGIN_MSG_EXPORT_SHEET:
        if (!writer || !data)
            ReportStatus(param, PLUGIN_STATUS_WRITE_FAILED);
        else
            ReportStatus(param, writer->WriteSheet(*static_cast<const PluginExportSheet*>(data)));
        return 1;
    case PLUGIN_MSG_EXPORT_END:
        ReportStatus(param, writer ? writer->End() : PLUGIN_STATUS_WRITE_FAILED);
        writer.reset();
        return 1;
    default:
        return 0;
    }
}

intptr_t KvpImportCallback(int message, void* data, intptr_t param) {
    if (message == PLUGIN_MSG_DESCRIBE)
        return plugin_frame::DescribeFilter(data, "kvp", "Corvane Parts");
    if (message == PLUGIN_MSG_IMPORT && data) {
        const int imported = ImportParts(static_cast<const char*>(data));
        if (imported != kPartsImportCancelled)
            return imported;
        plugin_frame::SetStatus(param, PLUGIN_STATUS_CANCELLED);
        return 0;
    }
    // The host keeps a tool for the entry, which shows in no tool menu.
    if (message == PLUGIN_MSG_ATTACH)
        return 1;
    return 0;
}

} // namespace kvd
