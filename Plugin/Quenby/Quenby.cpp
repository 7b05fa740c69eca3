// jw_cad exchange: JWC drawings in and out, JWK symbols in.

#include "PluginFrame.h"
#include "QuenbyPlugin.h"

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char*, PluginInfo* info) {
    return quenby::InitPlugin(info);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
