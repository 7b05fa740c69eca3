#pragma once
// The plug-in contract: the one header that plug-ins include. A plug-in is a shared library
// in the folder "plugin" beside the program; it exports OnInitPlugin and OnExitPlugin, fills
// a PluginInfo with a table of entries, and is driven through one callback per entry with
// the message numbers and records below.
//
// The records keep the field order of the contract. On 64-bit Linux pointer fields are 8
// bytes and fields sit at their natural alignment; every record states its size. Strings are
// CP932 bytes ending with a zero byte. Objects of the host that a record points to (pages,
// sheets, layers, bitmaps) are borrowed for the duration of the message; what the plug-in
// points to (description, entries, captions, filter texts) must stay valid while the library
// is loaded.

#include <cstdint>

class CCadLayer;
class CCadPage;
class CCadSheet;
class CDib;

// The callback of an entry: non-zero means handled or succeeded. param carries what the
// message names: null for describe and import, the address of an int status that the host
// presets to 0 for the export messages.
using PluginCallback = intptr_t (*)(int message, void* data, intptr_t param);

struct PluginEntry {
    // ASCII; filters use names that end in "Import" or "Export".
    const char* name;
    // A 256-byte buffer of the plug-in, filled from its string table in OnInitPlugin.
    char* caption;
    int32_t kind;
    int32_t reserved1;
    PluginCallback callback;
    int32_t reserved2;
};
static_assert(sizeof(PluginEntry) == 40);

// The host zero-fills the record and sets the signature before OnInitPlugin.
struct PluginInfo {
    const char* signature;
    int32_t reserved1;
    const char* description;
    int32_t entryCount;
    PluginEntry* entries;
    int32_t reserved2;
};
static_assert(sizeof(PluginInfo) == 48);

inline constexpr char kPluginSignature[] = "Brivel Plugin";

// int OnInitPlugin(const char* hostPath, PluginInfo* info); int OnExitPlugin(void).
using PluginInitFunction = int (*)(const char* hostPath, PluginInfo* info);
using PluginExitFunction = int (*)();

// Entry kinds: 0 to 9 are tools of the ten tool-group menus; these are the filters.
inline constexpr int PLUGIN_KIND_IMPORT = 10;
inline constexpr int PLUGIN_KIND_EXPORT = 11;
inline constexpr int PLUGIN_KIND_PARTS_IMPORT = 12;
// Entries of this kind and above are ignored.
inline constexpr int kPluginKindCount = 13;

// Messages of the filter entries, host to plug-in.
inline constexpr int PLUGIN_MSG_DESCRIBE = 100;
inline constexpr int PLUGIN_MSG_NEEDS_PAPER_SETUP = 101;
inline constexpr int PLUGIN_MSG_EXPORT_QUERY = 110;
inline constexpr int PLUGIN_MSG_EXPORT_BEGIN = 111;
inline constexpr int PLUGIN_MSG_EXPORT_SHEET = 112;
inline constexpr int PLUGIN_MSG_EXPORT_END = 113;
inline constexpr int PLUGIN_MSG_EXPORT_BITMAP = 114;
inline constexpr int PLUGIN_MSG_EXPORT_METAFILE = 115;
inline constexpr int PLUGIN_MSG_IMPORT = 120;

// Export statuses written by the plug-in.
inline constexpr int PLUGIN_STATUS_OK = 0;
inline constexpr int PLUGIN_STATUS_OPEN_FAILED = 1;
inline constexpr int PLUGIN_STATUS_WRITE_FAILED = 2;

// What an export asks the host for, written by the plug-in into PluginExportQuery::kind.
inline constexpr int PLUGIN_EXPORT_SHAPES = 0;
inline constexpr int PLUGIN_EXPORT_BITMAP = 1;
inline constexpr int PLUGIN_EXPORT_METAFILE = 2;

// Message 100: the extensions without dots, several separated by "\n", and the text of the
// file type. Both stay owned by the plug-in.
struct PluginFilterInfo {
    const char* extensions;
    const char* description;
};
static_assert(sizeof(PluginFilterInfo) == 16);

// Message 110.
struct PluginExportQuery {
    int32_t size;
    int32_t kind;
    int32_t reserved[4];
};
static_assert(sizeof(PluginExportQuery) == 24);

// Message 111. The arrays stay valid until message 113 has been answered.
struct PluginExportBegin {
    int32_t size;
    int32_t reserved1;
    const char* path;
    const char* path2;
    CCadPage* page;
    int32_t sheetCount;
    CCadSheet** sheets;
    const char** sheetNames;
    int32_t layerCount;
    CCadLayer** layers;
    const char** layerNames;
    int32_t reserved2[2];
};
static_assert(sizeof(PluginExportBegin) == 88);

// Message 112, once per sheet of the current page; the sheet is current while it is sent.
struct PluginExportSheet {
    int32_t size;
    int32_t index;
    CCadPage* page;
    CCadSheet* sheet;
    const char* sheetName;
    // This sheet's paper-scale factor divided by the first sheet's.
    double scaleRatio;
    CCadLayer* firstLayer;
    CCadLayer* lastLayer;
    int32_t reserved[2];
};
static_assert(sizeof(PluginExportSheet) == 64);

// Message 114: a 24-bit rendering of the current page, owned by the host.
struct PluginExportBitmap {
    int32_t size;
    int32_t reserved1;
    const char* path;
    const char* path2;
    CCadPage* page;
    CDib* bitmap;
    int32_t reserved2[2];
};
static_assert(sizeof(PluginExportBitmap) == 48);

// Message 115: an enhanced metafile of the current page, deleted by the host afterwards.
struct PluginExportMetafile {
    int32_t size;
    int32_t reserved1;
    const char* path;
    const char* path2;
    CCadPage* page;
    void* metafile;
    int32_t reserved2[2];
};
static_assert(sizeof(PluginExportMetafile) == 48);
