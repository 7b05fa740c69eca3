#pragma once
// A plug-in whose export entry is wrapped so that a test sees the status the entry leaves at
// the end of an export, as the host reads it.

#include "pluginhost/PluginManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace export_status {

// The status of the last export that ended through a wrapped entry; -1 before any.
inline int& EndStatus() {
    static int status = -1;
    return status;
}

inline PluginCallback& WrappedExport() {
    static PluginCallback callback = nullptr;
    return callback;
}

inline intptr_t StatusKeepingExport(int message, void* data, intptr_t param) {
    const intptr_t answer = WrappedExport()(message, data, param);
    if (message == PLUGIN_MSG_EXPORT_END && param)
        EndStatus() = *reinterpret_cast<int*>(param);
    return answer;
}

// A plug-in of info's entries (copied into entries, which must outlive it) whose entry
// exportEntry keeps its end status.
inline std::unique_ptr<CPlugin> StatusKeepingPlugin(const std::string& name, PluginInfo info,
                                                    int exportEntry,
                                                    std::vector<PluginEntry>& entries) {
    entries.assign(info.entries, info.entries + info.entryCount);
    WrappedExport() = entries[static_cast<size_t>(exportEntry)].callback;
    entries[static_cast<size_t>(exportEntry)].callback = StatusKeepingExport;
    info.entries = entries.data();
    EndStatus() = -1;
    return std::make_unique<CPlugin>(name, info);
}

} // namespace export_status
