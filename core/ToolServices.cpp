/*
 * Holds the point-edit mode and last snap point as single program-wide values, and forwards
 * attribute queries to whichever access function is installed, answering 0 without one.
 */
#include "core/ToolServices.h"

#include "core/CadLayer.h"
#include "core/SnapPoint.h"

namespace {

int g_pointEditMode = 0;

} // namespace

int GetGlobalPointEditMode() {
    return g_pointEditMode;
}

void SetGlobalPointEditMode(int mode) {
    g_pointEditMode = mode;
}

CSnapPoint& GetLastSnapPoint() {
    static CSnapPoint lastSnapPoint;
    return lastSnapPoint;
}

int GetToolCurrentAttribute(int index, PropValue* out) {
    const CCurrentAttributeAccess& access = GetCurrentAttributeAccess();
    return access.get ? access.get(index, out) : 0;
}
