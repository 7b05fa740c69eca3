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

// The functions the program exports, with the codes and records of their queries.
#include "BrivelExports.h"

class CCadLayer;
class CCadPage;
class CCadShape;
class CCadSheet;
class CDib;
class CGroupShape;
class CPluginTool;
class CShapeArray;

// The callback of an entry: non-zero means handled or succeeded. param carries what the
// message names: null for describe, the address of an int status that the host presets to 0
// for the export messages and the import message.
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

// Entry kinds: 0 to 9 are tools listed in the tool-group menu of that number; 10 to 12 are
// the filters. Every entry below kPluginKindCount is offered a tool wrapper at load time.
inline constexpr int PLUGIN_KIND_LINE = 0;
inline constexpr int PLUGIN_KIND_CIRCLE = 1;
inline constexpr int PLUGIN_KIND_ARC = 2;
inline constexpr int PLUGIN_KIND_POLYGON = 3;
inline constexpr int PLUGIN_KIND_TEXT = 4;
inline constexpr int PLUGIN_KIND_FIXED_FORM = 5;
inline constexpr int PLUGIN_KIND_SHAPING = 6;
inline constexpr int PLUGIN_KIND_MOVE_COPY = 7;
inline constexpr int PLUGIN_KIND_MEASURE = 8;
inline constexpr int PLUGIN_KIND_OTHER = 9;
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
// Import statuses, written by a plug-in whose import fails (answer 0). With the status left at
// 0 the file was not one the plug-in reads: the host offers it to the next plug-in that lists
// its extension and, when none reads it, tells the user that its format is not known.
// The plug-in has told the user why the file cannot be read; the host adds no message.
inline constexpr int PLUGIN_STATUS_REPORTED = 3;
// The user cancelled a question of the plug-in; the host tries no other plug-in and adds no
// message.
inline constexpr int PLUGIN_STATUS_CANCELLED = 4;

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

// --- The tool side ---------------------------------------------------------------------------
// Messages that the host's tool wrapper sends to an entry. The third argument of the callback
// carries what the comment names; 0 where nothing is said.

inline constexpr int PLUGIN_MSG_ACTIVATE = 200;     // PluginToolRef*
inline constexpr int PLUGIN_MSG_DEACTIVATE = 201;   // null
inline constexpr int PLUGIN_MSG_CAN_PICK = 202;     // CCadShape*; param: int* answer (preset 0)
inline constexpr int PLUGIN_MSG_ON_SELECT = 203;    // the pick code as data
inline constexpr int PLUGIN_MSG_GET_BITMAP = 204;   // PluginToolImage* out; non-zero: filled
inline constexpr int PLUGIN_MSG_STEP = 205;         // PluginStepData*; answer 1: finished
inline constexpr int PLUGIN_MSG_CREATE_SHAPE = 206; // null
inline constexpr int PLUGIN_MSG_CREATE_OPTION_DIALOG = 207; // main window; answer: QWidget* or 0
inline constexpr int PLUGIN_MSG_IS_VALID_VALUE = 208;       // PluginValueData*
inline constexpr int PLUGIN_MSG_GET_VALUE = 209;            // PluginValueData*
inline constexpr int PLUGIN_MSG_SET_VALUE = 210;            // PluginValueData*
inline constexpr int PLUGIN_MSG_SET_INT = 211;              // control id as data; param: the value
inline constexpr int PLUGIN_MSG_GET_INT = 212;              // control id as data; param: int* out
inline constexpr int PLUGIN_MSG_ATTACH = 213;            // PluginToolRef*; non-zero keeps the tool
inline constexpr int PLUGIN_MSG_BEGIN_BAND = 214;        // CFloatPoint*; param: key flags
inline constexpr int PLUGIN_MSG_END_BAND = 215;          // CFloatPoint*; param: key flags
inline constexpr int PLUGIN_MSG_GET_HANDLE_COUNT = 216;  // answer above 0: the count
inline constexpr int PLUGIN_MSG_GET_HANDLE_POINT = 217;  // PluginHandlePoint* out; param: index
inline constexpr int PLUGIN_MSG_BEGIN_HANDLE_DRAG = 219; // CFloatPoint*; param: key flags
inline constexpr int PLUGIN_MSG_GET_SNAP_SHAPE = 220;    // step counter as data; answer CCadShape*
inline constexpr int PLUGIN_MSG_COMMITTED = 221;         // null
inline constexpr int PLUGIN_MSG_RBUTTON = 222;           // CFloatPoint*; 0: the host's menu
inline constexpr int PLUGIN_MSG_SNAP_ANGLE = 223;        // PluginSnapAngleData*
inline constexpr int PLUGIN_MSG_IS_VALID_STRING = 224;   // PluginStringData*
inline constexpr int PLUGIN_MSG_GET_STRING = 225;        // PluginStringData* (buffer, size)
inline constexpr int PLUGIN_MSG_SET_STRING = 226;        // PluginStringData*
inline constexpr int PLUGIN_MSG_SET_POINT_EDIT_MODE = 227; // the mode as data
inline constexpr int PLUGIN_MSG_EDIT = 228;                // data and param of TOOLI_CALL_EDIT
inline constexpr int PLUGIN_MSG_FINISH_ON_DBLCLK = 229;    // non-zero: a double click commits

// Message 204: the tool's image for the tool menus and bars, 32-bit pixels 0xAARRGGBB (not
// premultiplied), rows from the top, stride bytes from one row to the next. The pixels stay
// the plug-in's; the host copies them before the callback's next message, so a static image
// of the plug-in serves. An image without pixels, a side below 1 or above
// kMaxPluginToolImageSide, or a stride shorter than a row counts as none.
struct PluginToolImage {
    int32_t width;
    int32_t height;
    int32_t stride;
    const uint32_t* pixels;
};
static_assert(sizeof(PluginToolImage) == 24);
inline constexpr int32_t kMaxPluginToolImageSide = 256;

// Messages 200 and 213: the tool handle that the plug-in passes to CC_ToolInfo.
struct PluginToolRef {
    int32_t size;
    CPluginTool* tool;
};
static_assert(sizeof(PluginToolRef) == 16);

// Message 205. phase: 0 press, 1 movement, 2 release.
struct PluginStepData {
    CFloatPoint point;
    int32_t keyFlags;
    int32_t phase;
    int32_t stepCount;
};
static_assert(sizeof(PluginStepData) == 32);

// Messages 208 to 210: count value records of 280 bytes each.
struct PluginValueData {
    int32_t controlId;
    OptionValue* values;
    int32_t count;
};
static_assert(sizeof(PluginValueData) == 24);

// Messages 224 and 226: the text and its length; message 225: a buffer and its size.
struct PluginStringData {
    int32_t controlId;
    char* text;
    int32_t length;
};
static_assert(sizeof(PluginStringData) == 24);

// Message 217.
struct PluginHandlePoint {
    CFloatPoint point;
    int32_t kind;
};
static_assert(sizeof(PluginHandlePoint) == 24);

// Message 223: the base point may be changed; angle is written in degrees (preset 0).
struct PluginSnapAngleData {
    double angleStep;
    int32_t stepCount;
    CFloatPoint point;
    CFloatPoint basePoint;
    double angle;
};
static_assert(sizeof(PluginSnapAngleData) == 56);

// Settings of a tool in its own settings file (TOOLI_READ_SETTING, TOOLI_WRITE_SETTING). size
// is sizeof the record of the type used: ToolSettingInt, ToolSettingDouble, ToolSettingString.
inline constexpr int TOOL_SETTING_INT = 0;
inline constexpr int TOOL_SETTING_DOUBLE = 1;
inline constexpr int TOOL_SETTING_STRING = 2;

// The head that the three records share.
struct ToolSettingData {
    int32_t size;
    const char* section;
    const char* key;
    int32_t type;
};
static_assert(sizeof(ToolSettingData) == 32);

struct ToolSettingInt {
    int32_t size;
    const char* section;
    const char* key;
    int32_t type;
    int32_t value;
    int32_t defaultValue;
};
static_assert(sizeof(ToolSettingInt) == 40);

struct ToolSettingDouble {
    int32_t size;
    const char* section;
    const char* key;
    int32_t type;
    double value;
    double defaultValue;
};
static_assert(sizeof(ToolSettingDouble) == 48);

// A read copies the value into buffer, cut to bufferSize bytes with the terminating zero; a
// write takes the text from buffer.
struct ToolSettingString {
    int32_t size;
    const char* section;
    const char* key;
    int32_t type;
    char* buffer;
    int32_t bufferSize;
    const char* defaultValue;
};
static_assert(sizeof(ToolSettingString) == 56);

// TOOLI_HATCH_LINES: straight-line hatching of the boundary into group.
struct ToolHatchLinesParams {
    CGroupShape* group;
    CShapeArray* boundary;
    CFloatPoint origin;
    int32_t linesPerGroup;
    double pitch;
    double secondPitch;
    double angle;
};
static_assert(sizeof(ToolHatchLinesParams) == 64);

// TOOLI_HATCH_PATTERN: pattern hatching; steps are {pitch, angle in degrees} each.
struct ToolHatchPatternParams {
    CGroupShape* group;
    CShapeArray* boundary;
    CFloatPoint origin;
    CShapeArray* pattern;
    double firstStep[2];
    double secondStep[2];
    double scaleX;
    double scaleY;
    double rotation;
};
static_assert(sizeof(ToolHatchPatternParams) == 96);
