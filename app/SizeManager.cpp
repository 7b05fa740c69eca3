/*
 * Keeps the shared preset lists as function-local statics and fills them from one table of
 * accessor, string id, suffix and range. Until InitSizeManagers has run, a list is empty and its
 * range is 0 to 0, so it must run before the lists are used.
 */
#include "app/SizeManager.h"

#include "app/UiUtilities.h"

#include <utility>

void CSizeManager::Init(int stringId, std::string suffix, double minimum, double maximum) {
    m_suffix = std::move(suffix);
    ParseValueList(stringId, m_values);
    m_minimum = minimum;
    m_maximum = maximum;
}

int CSizeManager::GetValue(int index, double* out) const {
    // A null out also gives 0, even for a valid index.
    if (index < 0 || index >= GetCount() || !out)
        return 0;
    *out = m_values[static_cast<size_t>(index)];
    return 1;
}

CSizeManager& GetLineWidthManager() {
    static CSizeManager manager;
    return manager;
}
CSizeManager& GetArrowSizeManager() {
    static CSizeManager manager;
    return manager;
}
CSizeManager& GetFontHeightManager() {
    static CSizeManager manager;
    return manager;
}
CSizeManager& GetZoomRatioManager() {
    static CSizeManager manager;
    return manager;
}
CSizeManager& GetFontWidthManager() {
    static CSizeManager manager;
    return manager;
}

namespace {
struct PresetList {
    // Called when the lists are filled; the first call creates the manager.
    CSizeManager& (*manager)();
    int stringId;
    const char* suffix;
    double minimum;
    double maximum;
};

constexpr PresetList kPresetLists[] = {
    {GetLineWidthManager, 32784, "mm", 0, 10},    {GetArrowSizeManager, 171, "mm", 0.1, 400},
    {GetFontHeightManager, 168, "mm", 0.1, 1000}, {GetZoomRatioManager, 225, "%", 0.1, 10000},
    {GetFontWidthManager, 237, "%", 1, 1000},
};
} // namespace

void InitSizeManagers() {
    for (const PresetList& list : kPresetLists) {
        CSizeManager& manager = list.manager();
        // Init appends, so filling a list a second time would double its presets.
        if (manager.GetCount() == 0)
            manager.Init(list.stringId, list.suffix, list.minimum, list.maximum);
    }
}
