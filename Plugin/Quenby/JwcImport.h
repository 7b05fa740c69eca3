#pragma once
// The jw_cad imports: a drawing into a new page of the current document, a symbol into a new
// part. The file is parsed and checked whole before anything is added, so a damaged file
// leaves the document as it was and is reported with its byte offset.

#include "BrivelPlugin.h"

namespace quenby {

// 1 when the file was read; 0 after "ｷｬﾝｾﾙ", for a file that cannot be opened and for a
// damaged one (reported in a message box over the main window). status is the import
// message's param, the address of the host's int status or 0: it becomes
// PLUGIN_STATUS_CANCELLED after "ｷｬﾝｾﾙ" and PLUGIN_STATUS_REPORTED after the message box. A
// symbol whose part the host does not take (the user cancelled its library question) ends
// with 0 and PLUGIN_STATUS_CANCELLED too.
int ImportDrawing(CPluginTool* tool, const char* path, intptr_t status);
int ImportSymbol(CPluginTool* tool, const char* path, intptr_t status);

} // namespace quenby
