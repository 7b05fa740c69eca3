// The milling library's two entry points; the tools live in the static library.

#include "SpindraFrame.h"

#include "PluginFrame.h"

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char*, PluginInfo* info) {
    return spindra::InitPlugin(info);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
