#pragma once
// The import and export entries of the DXF library and the boxes they show.

#include "BrivelPlugin.h"

#include <functional>
#include <string>

namespace dxf {

enum class ScaleAnswer { Yes, No, Cancel };

// The boxes the import and the export show over the main window; tests put their own answers
// in place.
struct ImportPrompts {
    std::function<ScaleAnswer()> askScale;
    std::function<void(const std::string& utf8Message)> reportFailure;
    // Why an export failed, when the plug-in knows better than the host (the shape whose value
    // the file cannot hold); the export box when not given.
    std::function<void(const std::string& utf8Message)> reportExportFailure;
    // What an import left out, once it is done; an information box when not given.
    std::function<void(const std::string& utf8Message)> tellLeftOut;
    // What a completed export wrote other than as drawn, or left out; an information box when
    // not given.
    std::function<void(const std::string& utf8Message)> tellExported;
};
void SetImportPrompts(ImportPrompts prompts);

// Reads the file at path into a new page: 1. 0 when the file cannot be read (after a message
// saying why, with nothing added; the status becomes PLUGIN_STATUS_REPORTED) or the user
// cancelled (PLUGIN_STATUS_CANCELLED). status is the import message's param: the address of
// the host's int status, or 0.
int ImportFile(const char* path, intptr_t status);

// OnInitPlugin's work: the description and the two entries.
int InitPlugin(PluginInfo* info);

intptr_t DXFImportCallback(int message, void* data, intptr_t param);
intptr_t DXFExportCallback(int message, void* data, intptr_t param);

} // namespace dxf
