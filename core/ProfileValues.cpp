#include "core/ProfileValues.h"

#include "platform/Number.h"
#include "platform/Profile.h"

#include <cmath>
#include <string>

// A non-finite value is refused and the stored one stays: no reader could use it.
bool WriteProfileDouble(std::string_view section, std::string_view key, double value) {
    if (!std::isfinite(value))
        return false;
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
