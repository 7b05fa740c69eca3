#include "core/ToolServices.h"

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
