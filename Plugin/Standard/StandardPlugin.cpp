// The Standard tools library's two entry points; the tools live in the static library.

#include "PluginFrame.h"
#include "StandardFrame.h"

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    return StandardInitPlugin(hostPath, info);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
