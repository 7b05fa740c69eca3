// The two settings lines of the G-code export as the settings file holds them: the input up
// to its first line break is key "1", the rest key "2". Whatever they hold, the lines written
// back read as the same values.

#include "FuzzSupport.h"

#include "ExportSettings.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineBreak = input.find('\n');
    const std::string line1 = input.substr(0, lineBreak);
    const std::string line2 = lineBreak == std::string::npos ? "" : input.substr(lineBreak + 1);
    const spindra::ExportParameters read = spindra::ParseSettings(line1, line2);
    const std::string written1 = spindra::FormatSettingsLine1(read);
    const std::string written2 = spindra::FormatSettingsLine2(read);
    const spindra::ExportParameters again = spindra::ParseSettings(written1, written2);
    if (spindra::FormatSettingsLine1(again) != written1 ||
        spindra::FormatSettingsLine2(again) != written2)
        std::abort();
    return 0;
}
