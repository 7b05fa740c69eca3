// Entries whose tools are not built yet answer nothing, so the host lists none of them.

#include "StandardTools.h"

#define STANDARD_TOOL_TO_COME(name)                                                                \
    intptr_t name(int, void*, intptr_t) {                                                          \
        return 0;                                                                                  \
    }

STANDARD_TOOL_TO_COME(TwoLineAngleCallback)
