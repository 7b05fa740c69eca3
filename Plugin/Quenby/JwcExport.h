#pragma once
// The drawing export: the current page's sheets become jw_cad layer groups and its layers the
// layers of each group. The file goes to a temporary file beside the target, which replaces
// the target only when everything was written.

#include "BrivelPlugin.h"

namespace quenby {

// The export entry's callback: describe, query, begin, sheet and end messages.
intptr_t JwcExportCallback(int message, void* data, intptr_t param);

// Test seam: when set, the output fails once the first block has been written.
void SetFailAfterFirstBlockForTest(bool fail);

} // namespace quenby
