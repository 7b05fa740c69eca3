#pragma once
// The jw_cad imports: a drawing into a new page of the current document, a symbol into a new
// part. The file is parsed and checked whole before anything is added, so a damaged file
// leaves the document as it was and is reported with its byte offset.

#include "BrivelPlugin.h"

namespace quenby {

// 1 when the file was read; 0 after "ｷｬﾝｾﾙ", for a file that cannot be opened and for a
// damaged one (reported in a message box over the main window).
int ImportDrawing(CPluginTool* tool, const char* path);
int ImportSymbol(CPluginTool* tool, const char* path);

} // namespace quenby
