/*
 * Offers the host three filter entries and answers the messages of the two importers. InitPlugin
 * hands the entry table to the shared frame. Both import callbacks go through AnswerImport,
 * differing only in tool handle, file type and importer, while export messages go straight to
 * JwcExportCallback.
 */
#include "QuenbyPlugin.h"

#include "JwcExport.h"
#include "JwcImport.h"
#include "PluginFrame.h"

namespace quenby {
namespace {

constexpr char kDescription[] = "JWC support ver 0.5";
// "JWCファイル読み込み", "JWCファイル書き込み" and "JWKファイル読み込み" in CP932.
constexpr char kImportCaption[] =
    "JWC\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";
constexpr char kExportCaption[] =
    "JWC\x83\x74\x83\x40\x83\x43\x83\x8b\x8f\x91\x82\xab\x8d\x9e\x82\xdd";
constexpr char kSymbolCaption[] =
    "JWK\x83\x74\x83\x40\x83\x43\x83\x8b\x93\xc7\x82\xdd\x8d\x9e\x82\xdd";

// The tool handle each import entry kept from the attach message, for its settings.
CPluginTool* g_drawingTool = nullptr;
CPluginTool* g_symbolTool = nullptr;

using Importer = int (*)(CPluginTool*, const char*, intptr_t);

// The tool is a reference so that the attach message fills the entry's own global, which a later
// import message passes on; an import before any attach gets a null tool.
intptr_t AnswerImport(int message, void* data, intptr_t param, CPluginTool*& tool,
                      const char* extension, const char* fileType, Importer import) {
    switch (message) {
    case PLUGIN_MSG_DESCRIBE:
        return plugin_frame::DescribeFilter(data, extension, fileType);
    case PLUGIN_MSG_IMPORT:
        return import(tool, static_cast<const char*>(data), param);
    case PLUGIN_MSG_ATTACH:
        // Without data the handle kept earlier stays as it was.
        if (!data)
            return 0;
        tool = static_cast<PluginToolRef*>(data)->tool;
        return 1;
    default:
        return 0;
    }
}

intptr_t JwcImportCallback(int message, void* data, intptr_t param) {
    return AnswerImport(message, data, param, g_drawingTool, "jwc", "JWC file", ImportDrawing);
}

intptr_t JwkImportCallback(int message, void* data, intptr_t param) {
    return AnswerImport(message, data, param, g_symbolTool, "jwk", "JWK file", ImportSymbol);
}

char g_captions[3][plugin_frame::kCaptionSize];

PluginEntry g_entries[] = {
    {"JWCImport", g_captions[0], PLUGIN_KIND_IMPORT, 0, JwcImportCallback, 0},
    {"JWCExport", g_captions[1], PLUGIN_KIND_EXPORT, 0, JwcExportCallback, 0},
    {"JWKImport", g_captions[2], PLUGIN_KIND_PARTS_IMPORT, 0, JwkImportCallback, 0},
};

} // namespace

int InitPlugin(PluginInfo* info) {
    // Same order as the rows of g_entries; a fourth entry also needs a row in g_captions and a
    // count of 4 below.
    const char* const captions[] = {kImportCaption, kExportCaption, kSymbolCaption};
    return plugin_frame::InitPlugin(info, kDescription, g_entries, 3, captions);
}

} // namespace quenby
