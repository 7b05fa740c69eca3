/*
 * Packs typed arguments into the code, pointer and integer that the host's three general calls
 * take, and turns their integer answers back into counts, flags or pointers. A tool typically
 * reads its picks, clones or creates objects, rewrites their blocks, and then queues new shapes
 * and deletions. Pending shapes can be fetched again by index and rewritten while the mouse moves.
 * Nothing is cached here, so each query asks the host anew. Objects that the plug-in owns belong
 * in an ObjectRef, which gives the reference back at the end of its scope.
 */
#pragma once
// The small wrappers through which the Standard tools talk to the host: one tool, object or
// document query each, answering what the query answers. The shapes' data blocks are the
// records of the plug-in interface's header.

#include "BrivelPlugin.h"

#include <cstdint>
#include <vector>

using CShapeLocation = PluginShapeLocation;
using CPendingEntry = PluginPendingEntry;
using CSelectionEntry = PluginSelectionEntry;

// --- Objects -------------------------------------------------------------------------------

inline CCadObject* AsObject(CCadShape* shape) {
    // The two casts between shape and object only relabel the pointer, so null stays null and the
    // same address goes back and forth.
    return reinterpret_cast<CCadObject*>(shape);
}
inline CCadShape* AsShape(CCadObject* object) {
    return reinterpret_cast<CCadShape*>(object);
}
inline int GetObjectType(CCadObject* object) {
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_GET_TYPE, nullptr, 0));
}
inline int GetObjectData(CCadObject* object, void* buffer, int size) {
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, buffer, size));
}
inline int SetObjectData(CCadObject* object, const void* buffer, int size) {
    // The cast only fits the host's shared signature, which takes a non-const pointer for reading
    // and writing alike.
    return static_cast<int>(
        CC_ObjectParametersInfo(object, OBJPI_SET_DATA, const_cast<void*>(buffer), size));
}
// Reads the whole block when the object's block has exactly the record's size.
template <class Record>
bool ReadBlock(CCadObject* object, Record& record) {
    // Asking with no buffer gives the size, so a block that is too small is refused before the
    // record is touched. The size is compared as int, because against an unsigned sizeof a
    // negative answer would pass as a huge number.
    if (!object || CC_ObjectParametersInfo(object, OBJPI_GET_DATA, nullptr, 0) < int(sizeof record))
        return false;
    return GetObjectData(object, &record, sizeof record) >= int(sizeof record);
}
// The record goes over as raw bytes, so its type must be the one that belongs to the object's
// type. False means a null object or an answer that is not positive.
template <class Record>
bool WriteBlock(CCadObject* object, const Record& record) {
    return object && SetObjectData(object, &record, sizeof record) > 0;
}
inline CCadObject* CloneObject(CCadObject* object) {
    // The pointer comes back inside the integer answer and may be null; ReduceLine puts it in an
    // ObjectRef and tests it before use.
    return reinterpret_cast<CCadObject*>(CC_ObjectParametersInfo(object, OBJPI_CLONE, nullptr, 0));
}
inline int CopyObjectProperties(CCadObject* object, CCadObject* source) {
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_COPY_PROPERTIES, source, 0));
}
inline int MoveObject(CCadObject* object, CFloatPoint offset) {
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_MOVE, &offset, 0));
}
inline int RotateObject(CCadObject* object, CFloatPoint centre, double radians) {
    // The centre and angle travel in one record, which only has to live for the duration of the
    // call. The angle is in radians, unlike the degrees in an arc's block.
    ShapeRotateParams params{centre, radians};
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_ROTATE, &params, 0));
}
inline int ScaleObject(CCadObject* object, CFloatPoint origin, double sx, double sy) {
    ShapeScaleParams params{origin, sx, sy};
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_SCALE, &params, 0));
}
inline CCadObject* ObjectToPolygon(CCadObject* object) {
    return reinterpret_cast<CCadObject*>(
        CC_ObjectParametersInfo(object, OBJPI_TO_POLYGON, nullptr, 0));
}
// The array parameter is really a pointer, so the compiler does not check that the caller supplies
// four doubles.
inline int GetObjectBounds(CCadObject* object, double bounds[4]) {
    return static_cast<int>(CC_ObjectParametersInfo(object, OBJPI_GET_BOUNDS, bounds, 0));
}
inline int GetArrayCount(CCadObject* array) {
    return static_cast<int>(CC_ObjectParametersInfo(array, OBJPI_ARRAY_COUNT, nullptr, 0));
}
// The buffer is untyped, so the caller must pass one that suits the array's elements.
inline int GetArrayElement(CCadObject* array, int index, void* out) {
    return static_cast<int>(CC_ObjectParametersInfo(array, OBJPI_ARRAY_GET, out, index));
}
inline int GetVertexCount(CCadObject* polygon) {
    return static_cast<int>(CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0));
}
inline int AddVertex(CCadObject* polygon, CFloatPoint point) {
    return static_cast<int>(CC_ObjectParametersInfo(polygon, OBJPI_ADD_VERTEX, &point, 0));
}
inline int SetClosed(CCadObject* polygon, int closed) {
    return static_cast<int>(CC_ObjectParametersInfo(polygon, OBJPI_SET_CLOSED, nullptr, closed));
}
inline int IsClosed(CCadObject* polygon) {
    return static_cast<int>(CC_ObjectParametersInfo(polygon, OBJPI_GET_CLOSED, nullptr, 0));
}

// Releases the one reference the plug-in holds.
struct ObjectRef {
    CCadObject* object = nullptr;
    ObjectRef() = default;
    // Explicit, so that a borrowed pointer, such as one from GetToolPending, is not taken over and
    // released by accident.
    explicit ObjectRef(CCadObject* owned) : object(owned) {}
    ~ObjectRef() { CC_ReleaseObject(object); }
    // A copy would release the same reference twice. Deleting the copy operations also leaves the
    // type without a move, so an ObjectRef stays in the scope that made it.
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;
    CCadObject* get() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};

// --- Tool queries --------------------------------------------------------------------------

inline intptr_t ToolInfo(CPluginTool* tool, int code, void* data = nullptr, intptr_t param = 0) {
    return CC_ToolInfo(tool, code, data, param);
}
// The tools shown here use 1 while shapes are being picked and 0 while points are being drawn.
inline int SetToolSelectMode(CPluginTool* tool, int mode) {
    return int(ToolInfo(tool, TOOLI_SET_SELECT_MODE, nullptr, mode));
}
inline int SetToolSelectFlags(CPluginTool* tool, int flags) {
    return int(ToolInfo(tool, TOOLI_SET_SELECT_FLAGS, nullptr, flags));
}
inline int SetToolPickTypes(CPluginTool* tool, const int* types, int count) {
    return int(ToolInfo(tool, TOOLI_SET_PICK_TYPES, const_cast<int*>(types), count));
}
// Texts are CP932; null for none.
inline int SetToolPrompts(CPluginTool* tool, const char* drawText, const char* pickText) {
    ToolPrompts prompts{drawText, pickText};
    return int(ToolInfo(tool, TOOLI_SET_PROMPTS, &prompts));
}
inline int AddToolValueOption(CPluginTool* tool, const char* name, int valueId, int checkId,
                              int kind, int count, int history) {
    // The record begins with its own size and takes count before kind, the reverse of the
    // parameter order, so keep the two in step when editing.
    ToolValueOptionDef def{
        sizeof(ToolValueOptionDef), name, valueId, checkId, count, kind, history};
    return int(ToolInfo(tool, TOOLI_ADD_VALUE_OPTION, &def));
}
inline int AddToolCheckOption(CPluginTool* tool, const char* name, int id) {
    return int(ToolInfo(tool, TOOLI_ADD_CHECK_OPTION, const_cast<char*>(name), id));
}
inline int AddToolRadioOption(CPluginTool* tool, const char* name, int id) {
    return int(ToolInfo(tool, TOOLI_ADD_RADIO_OPTION, const_cast<char*>(name), id));
}
inline int AddToolStringOption(CPluginTool* tool, const char* name, int id, int checkId,
                               int history) {
    ToolStringOptionDef def{sizeof(ToolStringOptionDef), name, id, checkId, history};
    return int(ToolInfo(tool, TOOLI_ADD_STRING_OPTION, &def));
}
// With a location the shape goes there (a pending entry), else to the current layer.
inline int AddNewShape(CPluginTool* tool, const CShapeLocation* location, CCadObject* shape,
                       int apply) {
    if (location) {
        // The entry is a local record that pairs a copy of the location with the shape. ReduceLine
        // uses this branch to keep a merged line where the original was, while Round's arc takes
        // the other.
        CPendingEntry entry{*location, AsShape(shape)};
        return int(ToolInfo(tool, TOOLI_ADD_PENDING, &entry, apply));
    }
    return int(ToolInfo(tool, TOOLI_ADD_SHAPE, shape, apply));
}
// Either output may be null when the caller does not want it. On answer 0 neither is written, so
// callers must test the answer or preset their variables.
inline int GetToolPending(CPluginTool* tool, int index, CCadObject** shape,
                          CShapeLocation* location) {
    CPendingEntry entry{};
    if (!ToolInfo(tool, TOOLI_GET_PENDING, &entry, index))
        return 0;
    if (shape)
        *shape = AsObject(entry.newShape);
    if (location)
        *location = entry.location;
    return 1;
}
inline int GetToolPendingCount(CPluginTool* tool) {
    return int(ToolInfo(tool, TOOLI_GET_PENDING_COUNT));
}
inline int RemoveToolPending(CPluginTool* tool, int index) {
    return int(ToolInfo(tool, TOOLI_REMOVE_PENDING, nullptr, index));
}
// Takes the first entry off as often as there were entries at the start, relying on the rest
// moving down. Because the count is read once, the loop ends even if a removal fails.
inline void RemoveAllPending(CPluginTool* tool) {
    for (int count = GetToolPendingCount(tool); count > 0; --count)
        RemoveToolPending(tool, 0);
}
inline int GetToolPickCount(CPluginTool* tool) {
    return int(ToolInfo(tool, TOOLI_GET_PICK_COUNT));
}
inline int GetToolPick(CPluginTool* tool, int index, CSelectionEntry* out) {
    return int(ToolInfo(tool, TOOLI_GET_PICK, out, index));
}
inline int RemoveToolPick(CPluginTool* tool, int index) {
    return int(ToolInfo(tool, TOOLI_REMOVE_PICK, nullptr, index));
}
inline int ClearToolPicks(CPluginTool* tool, int redraw) {
    return int(ToolInfo(tool, TOOLI_CLEAR_PICKS, nullptr, redraw));
}
inline int AddToolDelete(CPluginTool* tool, const CShapeLocation* location) {
    return int(ToolInfo(tool, TOOLI_ADD_DELETE, const_cast<CShapeLocation*>(location)));
}
// ReduceLine calls this once, after all its deletions and additions are queued, and only when
// there are some.
inline int CommitTool(CPluginTool* tool) {
    return int(ToolInfo(tool, TOOLI_COMMIT));
}
inline int GetToolAddedCount(CPluginTool* tool) {
    return int(ToolInfo(tool, TOOLI_GET_ADDED_COUNT));
}
inline int GetToolAdded(CPluginTool* tool, int index, CShapeLocation* out) {
    // Any non-zero answer is reduced to 1, so the result can be used as a flag but carries no
    // further detail.
    return ToolInfo(tool, TOOLI_GET_ADDED, out, index) ? 1 : 0;
}
inline int SetToolFlags(CPluginTool* tool, int flags) {
    return int(ToolInfo(tool, TOOLI_SET_TOOL_FLAGS, nullptr, flags));
}
inline int SetToolAuxState(CPluginTool* tool, int state) {
    return int(ToolInfo(tool, TOOLI_SET_AUX_STATE, nullptr, state));
}
inline int RefreshToolOptions(CPluginTool* tool, int id) {
    return int(ToolInfo(tool, TOOLI_REFRESH_OPTIONS, nullptr, id));
}
// Ends null: the guide is hidden.
inline int SetToolGuide(CPluginTool* tool, const CFloatPoint* ends, int param) {
    return int(ToolInfo(tool, TOOLI_SET_GUIDE, const_cast<CFloatPoint*>(ends), param));
}

// --- Document queries ----------------------------------------------------------------------

inline void ModelToPaper(double* value) {
    // Converts in place; the last argument is the number of doubles behind the pointer.
    CC_DocumentParametersInfo(DOCPI_MODEL_TO_PAPER, value, 1);
}
inline void PaperToModel(double* value) {
    CC_DocumentParametersInfo(DOCPI_PAPER_TO_MODEL, value, 1);
}
// Works on its own copy, so a typed radius stays in model units in the option variable and is
// converted anew at each use.
inline double ModelToPaperValue(double value) {
    ModelToPaper(&value);
    return value;
}
inline void FixedToPaper(double values[4]) {
    CC_DocumentParametersInfo(DOCPI_FIXED_TO_PAPER, values, 4);
}
inline int DocumentContainsShape(const CShapeLocation* location) {
    return int(
        CC_DocumentParametersInfo(DOCPI_CONTAINS_SHAPE, const_cast<CShapeLocation*>(location), 0));
}
