#pragma once
// Reals in the application profile: written "%.15g" so that they survive a save and load
// (older profiles written with six digits still read); an empty or missing value reads as
// the default.

#include <string_view>

// False, and nothing written, for a value that is not finite.
bool WriteProfileDouble(std::string_view section, std::string_view key, double value);
double GetProfileDouble(std::string_view section, std::string_view key, double defaultValue);
