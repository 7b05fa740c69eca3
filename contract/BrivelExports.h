#pragma once
// The functions the program exports to plug-ins (CC_*), with the codes and records of the
// tool query that only this interface uses. The values, object and document codes and
// records shared with the program's object model are in BrivelTypes.h.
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

#include "BrivelTypes.h"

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
    CFloatPoint point;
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
