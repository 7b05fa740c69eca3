// Compiled into the test build's copy of the SXF plug-in only: installs the SXF library's
// refusal hook when the module is loaded. BRIVEL_SXF_REFUSE = "function:kind[:n]" makes the
// n-th call (every call without n) of that write function whose kind (see SxfLibrary.h)
// equals kind answer a failure.

#include "SxfLibrary.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool RefusedByEnvironment(std::string_view function, std::string_view kind) {
    static std::string lastSetting;
    static int seen = 0;
    const char* value = std::getenv("BRIVEL_SXF_REFUSE");
    const std::string setting = value ? value : "";
    if (setting != lastSetting) {
        lastSetting = setting;
        seen = 0;
    }
    const size_t colon = setting.find(':');
    if (colon == std::string::npos || std::string_view(setting).substr(0, colon) != function)
        return false;
    const std::string rest = setting.substr(colon + 1);
    const size_t second = rest.find(':');
    if (std::string_view(rest).substr(0, second) != kind)
        return false;
    ++seen;
    return second == std::string::npos || std::atoi(rest.c_str() + second + 1) == seen;
}

const bool g_installed = [] {
    SetWriteRefusalHook(&RefusedByEnvironment);
    return true;
}();

} // namespace
