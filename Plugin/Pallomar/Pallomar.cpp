// DXF exchange: the "DXFImport" entry reads a DXF text file into a new page of the current
// document, "DXFExport" writes the current page as a DXF text file.

#include "DxfImport.h"
#include "PluginFrame.h"

BRIVEL_PLUGIN_ENTRY_POINT int OnInitPlugin(const char* hostPath, PluginInfo* info) {
    return dxf::InitPlugin(info);
}

BRIVEL_PLUGIN_ENTRY_POINT int OnExitPlugin() {
    return 1;
}
