#pragma once
// The library's frame: three filter entries ("JWCImport", "JWCExport", "JWKImport").

#include "BrivelPlugin.h"

namespace quenby {

// OnInitPlugin's work: 0 for a host of another signature, else the entry table and 1.
int InitPlugin(PluginInfo* info);

} // namespace quenby
