#pragma once
// ---------------------------------------------------------------------------------------
// The functions the program exports to plug-ins (CC_*), with the codes and records of the
// document, object and tool queries that only this interface uses.
//
// The program is linked with its dynamic symbol table; these functions are the only symbols
// of the program with default visibility. Plug-ins resolve them by name from the executable.
// Query results and parameters that may carry a pointer are intptr_t.
//
// Host objects cross as opaque handles. An object returned by CC_CreateObject,
// OBJPI_CLONE, OBJPI_TO_POLYGON or OBJPI_GET_VERTICES carries one reference that the
// plug-in gives back with CC_ReleaseObject; every other object result is borrowed. An
// object handed to the host (DOCPI_ADD_SHAPE, OBJPI_GROUP_ADD, OBJPI_SET_PROPERTY with an
// object value, ...) gets a reference of the host's own: the plug-in still releases its own.
//
// The object query codes that the object model's classes answer themselves (OBJPI_GET_TYPE,
// the array, vertex, layer, sheet, group and text codes, ...) and their records, PropValue
// among them, are declared beside those classes; this header adds the codes that the
// exported query answers itself.
// ---------------------------------------------------------------------------------------

#include <cstdint>

#if defined(__GNUC__)
#define BRIVEL_EXPORT __attribute__((visibility("default")))
#else
#define BRIVEL_EXPORT
#endif

class CCadLayer;
class CCadObject;
class CCadPage;
class CCadSheet;
class CCadShape;
class CPluginTool;
class CPointFlagArray;
struct CFloatPoint;

// Document query codes (CC_DocumentParametersInfo); page, sheet and layer are the current
// document's current ones; object results are borrowed.
inline constexpr int DOCPI_NEW_PAGE = 600;
inline constexpr int DOCPI_NEW_LAYER = 601;
inline constexpr int DOCPI_GET_PAGE = 603;
inline constexpr int DOCPI_GET_LAYER = 604;
inline constexpr int DOCPI_INSERT_LAYER = 605;
inline constexpr int DOCPI_NEW_SHEET = 606;
inline constexpr int DOCPI_INSERT_SHEET = 607;
inline constexpr int DOCPI_SET_SHEET = 608;
inline constexpr int DOCPI_FIND_SHEET = 609;
inline constexpr int DOCPI_CONTAINS_SHAPE = 610;
inline constexpr int DOCPI_NEW_PARTS = 650;
inline constexpr int DOCPI_NEW_PARTS_GROUP = 651;
inline constexpr int DOCPI_GET_PAPER = 700;
inline constexpr int DOCPI_GET_PAPER_SIZE = 701;
inline constexpr int DOCPI_SET_PAPER = 702;
inline constexpr int DOCPI_FIXED_TO_PAPER = 800;
inline constexpr int DOCPI_PAPER_TO_FIXED = 801;
inline constexpr int DOCPI_MODEL_TO_PAPER = 802;
inline constexpr int DOCPI_PAPER_TO_MODEL = 803;
inline constexpr int DOCPI_MAP_COLOR = 804;
inline constexpr int DOCPI_GET_LINE_STYLE = 900;
inline constexpr int DOCPI_MATCH_LINE_STYLE = 901;
inline constexpr int DOCPI_GET_ARROW_STYLE = 902;
inline constexpr int DOCPI_GET_SCALE = 1024;
inline constexpr int DOCPI_GET_SCALE_FACTOR = 1025;
inline constexpr int DOCPI_SET_SCALE = 1026;
inline constexpr int DOCPI_GET_FIRST_LAYER = 1101;
inline constexpr int DOCPI_GET_LAST_LAYER = 1102;
inline constexpr int DOCPI_FIND_LAYER = 1105;
inline constexpr int DOCPI_REMOVE_LAYER = 1108;
inline constexpr int DOCPI_SET_LAYER = 1109;
inline constexpr int DOCPI_GET_FIRST_SHAPE = 1201;
inline constexpr int DOCPI_ADD_SHAPE = 1205;

// DOCPI_GET_PAPER: name, long side, short side, orientation (1 as listed, 0 turned).
struct PaperParams {
    char name[256];
    double width;
    double height;
    int32_t orientation;
};
static_assert(sizeof(PaperParams) == 280);

// DOCPI_NEW_PARTS; size = sizeof(PartsParams).
struct PartsParams {
    int32_t size;
    const char* name;
    double scale;
    double baseX;
    double baseY;
    int32_t reserved;
    CCadObject* object;
};
static_assert(sizeof(PartsParams) == 56);

// DOCPI_NEW_PARTS_GROUP; size = sizeof(PartsGroupParams).
struct PartsGroupParams {
    int32_t size;
    const char* name;
    int32_t reserved;
};
static_assert(sizeof(PartsGroupParams) == 24);

// Object query codes that the exported query answers itself. The codes of the object
// model's own classes are declared beside those classes.
inline constexpr int OBJPI_GET_BOUNDS = 7;
inline constexpr int OBJPI_GET_HANDLE_COUNT = 259;
inline constexpr int OBJPI_GET_HANDLE = 260;
inline constexpr int OBJPI_DRAG_HANDLE = 261;
inline constexpr int OBJPI_GET_SIZE_LAYOUT = 310;
inline constexpr int OBJPI_GET_RADIUS_LAYOUT = 311;
inline constexpr int OBJPI_GET_DIAMETER_LAYOUT = 312;
inline constexpr int OBJPI_GET_ANGLE_LAYOUT = 313;
inline constexpr int OBJPI_GET_LABEL_LAYOUT = 314;
inline constexpr int OBJPI_GET_BALLOON_LAYOUT = 315;

// OBJPI_DRAG_HANDLE: the target point, the handle index (in/out), keep the aspect ratio.
struct HandleDragParams {
    double x;
    double y;
    int32_t handle;
    int32_t keepAspect;
};
static_assert(sizeof(HandleDragParams) == 24);

// A block of bytes that crosses the boundary whole: a serialised OLE item (OBJPI_OLE_SET_DATA,
// OBJPI_OLE_GET_DATA) or a device-independent bitmap, packed or as header and bits (the
// OBJPI_BITMAP_* codes). size is the number of bytes at bytes.
// - Handed to the host: the host only reads the bytes during the call, after checking every
//   size inside them against size; the block stays the caller's.
// - Answered by the host: bytes is allocated with malloc and belongs to the caller from then
//   on, who gives it back with free(); the host keeps no pointer to it.
struct PluginMemoryBlock {
    void* bytes;
    int64_t size;
};
static_assert(sizeof(PluginMemoryBlock) == 16);

// Tool query codes (CC_ToolInfo).
inline constexpr int TOOLI_GET_ATTRIBUTE = 1;
inline constexpr int TOOLI_SET_ATTRIBUTE = 2;
inline constexpr int TOOLI_HATCH_LINES = 630;
inline constexpr int TOOLI_HATCH_PATTERN = 631;
inline constexpr int TOOLI_GET_PENDING_COUNT = 65536;
inline constexpr int TOOLI_GET_PICK_COUNT = 65537;
inline constexpr int TOOLI_GET_DELETE_COUNT = 65538;
inline constexpr int TOOLI_GET_BAND_RECT = 65539;
inline constexpr int TOOLI_SET_BAND_RECT = 65540;
inline constexpr int TOOLI_CLEAR_PICKS = 65541;
inline constexpr int TOOLI_ADD_SHAPE = 65542;
inline constexpr int TOOLI_ADD_PENDING = 65543;
inline constexpr int TOOLI_ADD_DELETE = 65544;
inline constexpr int TOOLI_ADD_PICK = 65545;
inline constexpr int TOOLI_REMOVE_PENDING = 65546;
inline constexpr int TOOLI_REMOVE_DELETE = 65547;
inline constexpr int TOOLI_REMOVE_PICK = 65548;
inline constexpr int TOOLI_GET_PENDING = 65549;
inline constexpr int TOOLI_GET_DELETE = 65550;
inline constexpr int TOOLI_GET_PICK = 65551;
inline constexpr int TOOLI_COMMIT = 65552;
inline constexpr int TOOLI_GET_SELECT_MODE = 65553;
inline constexpr int TOOLI_SET_SELECT_MODE = 65554;
inline constexpr int TOOLI_GET_SELECT_FLAGS = 65555;
inline constexpr int TOOLI_SET_SELECT_FLAGS = 65556;
inline constexpr int TOOLI_SET_PICK_TYPES = 65557;
inline constexpr int TOOLI_ADD_VALUE_OPTION = 65558;
inline constexpr int TOOLI_ADD_CHECK_OPTION = 65559;
inline constexpr int TOOLI_SET_PROMPTS = 65560;
inline constexpr int TOOLI_ADD_STRING_OPTION = 65561;
inline constexpr int TOOLI_ADD_RADIO_OPTION = 65562;
inline constexpr int TOOLI_GET_TOOL_FLAGS = 65563;
inline constexpr int TOOLI_SET_TOOL_FLAGS = 65564;
inline constexpr int TOOLI_GET_POINT_EDIT_MODE = 65565;
inline constexpr int TOOLI_SET_POINT_EDIT_MODE = 65566;
inline constexpr int TOOLI_REFRESH_OPTIONS = 65567;
inline constexpr int TOOLI_NEXT_STEP = 65568;
inline constexpr int TOOLI_GET_AUX_STATE = 65569;
inline constexpr int TOOLI_SET_AUX_STATE = 65570;
inline constexpr int TOOLI_READ_SETTING = 65571;
inline constexpr int TOOLI_WRITE_SETTING = 65572;
inline constexpr int TOOLI_SET_GUIDE = 65573;
inline constexpr int TOOLI_CALL_EDIT = 65574;
inline constexpr int TOOLI_GET_ADDED_COUNT = 65575;
inline constexpr int TOOLI_GET_ADDED = 65576;

// The entries of a tool's lists as they cross to plug-ins: raw, borrowed pointers.
struct PluginShapeLocation {
    CCadPage* page;
    CCadSheet* sheet;
    CCadLayer* layer;
    CCadShape* shape;
};
static_assert(sizeof(PluginShapeLocation) == 32);

// A pending entry: where the new shape goes (its shape is the insert position or the shape
// it replaces) and the new shape.
struct PluginPendingEntry {
    PluginShapeLocation location;
    CCadShape* newShape;
};
static_assert(sizeof(PluginPendingEntry) == 40);

// A selection entry: the picked shape's location and the picked point (paper mm).
struct PluginSelectionEntry {
    PluginShapeLocation location;
    double x;
    double y;
};
static_assert(sizeof(PluginSelectionEntry) == 48);

// TOOLI_ADD_VALUE_OPTION; size = sizeof(ToolValueOptionDef), a smaller size is refused.
struct ToolValueOptionDef {
    int32_t size;
    const char* name;
    int32_t valueControlId;
    int32_t checkControlId;
    int32_t valueCount;
    int32_t valueKind;
    int32_t withHistory;
};
static_assert(sizeof(ToolValueOptionDef) == 40);

// TOOLI_ADD_STRING_OPTION; size = sizeof(ToolStringOptionDef), a smaller size is refused.
struct ToolStringOptionDef {
    int32_t size;
    const char* name;
    int32_t valueControlId;
    int32_t checkControlId;
    int32_t withHistory;
};
static_assert(sizeof(ToolStringOptionDef) == 32);

// TOOLI_SET_PROMPTS: the step prompts separated by "\n", for drawing and for picking.
struct ToolPrompts {
    const char* drawPrompts;
    const char* selectPrompts;
};
static_assert(sizeof(ToolPrompts) == 16);

extern "C" {

// References: both are null-safe; AddObjectRef returns obj.
BRIVEL_EXPORT CCadObject* CC_AddObjectRef(CCadObject* obj);
BRIVEL_EXPORT void CC_ReleaseObject(CCadObject* obj);
// A new object of the registered type made from the data block, with one reference for the
// caller; null for an unregistered type id.
BRIVEL_EXPORT CCadObject* CC_CreateObject(int typeId, const void* data, int size);

// The three queries; each answers 0 for a null handle or an unknown code.
BRIVEL_EXPORT intptr_t CC_ObjectParametersInfo(CCadObject* obj, unsigned code, void* data,
                                               intptr_t param);
BRIVEL_EXPORT intptr_t CC_DocumentParametersInfo(unsigned code, void* data, intptr_t count);
// tool is the handle that the attach and activate messages pass (PluginToolRef::tool).
BRIVEL_EXPORT intptr_t CC_ToolInfo(CPluginTool* tool, int code, void* data, intptr_t param);

// The main window (a QWidget*) as owner of a plug-in's dialogs; 0 while there is none.
BRIVEL_EXPORT intptr_t CC_GetMainWindow();

// Comparisons with the tolerance 0.0001: 1 or 0.
BRIVEL_EXPORT int CC_FLOAT_EQ(double a, double b);
BRIVEL_EXPORT int CC_FLOAT_GT(double a, double b);
BRIVEL_EXPORT int CC_FLOAT_GE(double a, double b);
BRIVEL_EXPORT int CC_FLOAT_LT(double a, double b);
BRIVEL_EXPORT int CC_FLOAT_LE(double a, double b);

BRIVEL_EXPORT double CC_RadToDeg(double radians);
BRIVEL_EXPORT double CC_DegToRad(double degrees);
// Degrees into [0, 360), tolerantly.
BRIVEL_EXPORT double CC_NormalizeAngle(double degrees);

// Rectangles are double[4] {left, top, right, bottom}, paper mm, y up.
BRIVEL_EXPORT void CC_NormalizeRect(double rect[4]);
BRIVEL_EXPORT void CC_UnionRect(double out[4], const double a[4], const double b[4]);
BRIVEL_EXPORT int CC_PtInRect(const double rect[4], const CFloatPoint* p);

// The foot of the perpendicular from p on the line a-b in out: 1; 0 when a and b coincide.
BRIVEL_EXPORT int CC_PerpPoint(const CFloatPoint* a, const CFloatPoint* b, const CFloatPoint* p,
                               CFloatPoint* out);
// The crossing of the lines p1-p2 and p3-p4: 0x10000 plus position flags, 0 when parallel.
BRIVEL_EXPORT int CC_CrossLinePoint(const CFloatPoint* p1, const CFloatPoint* p2,
                                    const CFloatPoint* p3, const CFloatPoint* p4, CFloatPoint* out);
// Crossings of two polylines appended to out with flags 0x10009; the number appended.
BRIVEL_EXPORT int CC_CrossPolygonPoint(const CFloatPoint* a, int na, int closedA,
                                       const CFloatPoint* b, int nb, int closedB,
                                       CPointFlagArray* out);
// Crossings of two shapes appended to out; 0 for a pair of types without a crossing function.
BRIVEL_EXPORT int CC_GetCrossPoint(CCadShape* a, CCadShape* b, CPointFlagArray* out);
// xy holds n points as x, y pairs; 1 when the polygon turns counter-clockwise.
BRIVEL_EXPORT int CC_IsPolygonLeft(const double* xy, int n);
BRIVEL_EXPORT int CC_PtInPolygon(const CFloatPoint* points, int n, const CFloatPoint* p);

// Roots of a x² + b x + c: 2 or 1 real roots, -2 a complex pair, 0 none, -1 every x.
BRIVEL_EXPORT int CC_QuadEQ(double a, double b, double c, double re[2], double im[2]);
// Roots of the polynomial of the degree (degree + 1 coefficients, highest power first) into
// re[degree] and im[degree]: 0 when every root was found, 1 when not.
BRIVEL_EXPORT int CC_Bairstow(int degree, int maxIterations, double tolerance, double r0, double s0,
                              double* coefficients, double* re, double* im);

} // extern "C"
