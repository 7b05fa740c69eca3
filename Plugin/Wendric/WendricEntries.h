#pragma once
// The callbacks of the library's three entries: drawing import, drawing export and parts
// import.

#include "BrivelPlugin.h"

namespace kvd {

intptr_t KvdImportCallback(int message, void* data, intptr_t param);
intptr_t KvdExportCallback(int message, void* data, intptr_t param);
intptr_t KvpImportCallback(int message, void* data, intptr_t param);

} // namespace kvd
