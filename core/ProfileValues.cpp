#include "core/ProfileValues.h"

#include "platform/Number.h"
#include "platform/Profile.h"

#include <cmath>
#include <string>

bool WriteProfileDouble(std::string_view section, std::string_view key, double value) {
    return plat::WriteProfileString(section, key, plat::FormatReal(value));
}

double GetProfileDouble(std::string_view section, std::string_view key, double defaultValue) {
    std::string text = plat::GetProfileString(section, key, {});
    if (text.empty())
        return defaultValue;
    // A hand-edited "inf" or "nan" must not reach the drawing.
    double value = plat::Atof(text);
    return std::isfinite(value) ? value : defaultValue;
}
