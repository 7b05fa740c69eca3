/*
 * Keeps per-module settings in ini files below one process-wide folder string. Each read or write
 * builds its path afresh from that string, so a changed folder takes effect at the next call. The
 * int and double calls format and parse text around the string calls, where the conversions
 * between CP932 and UTF-8 take place. The folder has to be set before anything can be stored.
 */
#include "core/ModuleProfile.h"

#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// The string is made on the first call, so code that runs during static initialisation can already
// use it. GetProfileFolder hands out a reference to it, which shows later changes of the folder.
std::string& ProfileFolderString() {
    static std::string folder;
    return folder;
}

// The shortest text that reads back as exactly the same double.
std::string RoundTripText(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form
    // of a double fits well within 64 characters.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

const std::string& GetProfileFolder() {
    return ProfileFolderString();
}

void SetProfileFolder(std::string folder) {
    ProfileFolderString() = std::move(folder);
}

int CreateFolderPath(const std::string& path) {
    if (path.empty())
        return 0;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The answer comes from the state on disk, since create_directories also returns false for a
    // folder that already exists. A plain file of that name gives 0.
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

std::string GetModuleFolder(std::string_view module) {
    const std::string& folder = GetProfileFolder();
    if (folder.empty())
        return {};
    return folder + "/modules/" + std::string(module);
}

std::string GetModuleIniPath(std::string_view module, std::string_view name) {
    std::string moduleFolder = GetModuleFolder(module);
    if (moduleFolder.empty())
        return {};
    // With folder "/cfg", module "tool.dll" and name "line" this gives
    // "/cfg/modules/tool.dll/line.ini".
    return moduleFolder + "/" + std::string(name) + ".ini";
}

// The default goes through the same conversions as a stored value, so that a missing key
// gives back the caller's bytes.
std::string GetModuleProfileString(std::string_view module, std::string_view name,
                                   std::string_view section, std::string_view key,
                                   std::string_view defaultValue) {
    std::string path = GetModuleIniPath(module, name);
    if (path.empty())
        return std::string(defaultValue);
    return plat::Utf8ToCp932(plat::GetPrivateProfileString(
        plat::Cp932ToUtf8(section), plat::Cp932ToUtf8(key), plat::Cp932ToUtf8(defaultValue), path));
}

int GetModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                        std::string_view key, int defaultValue) {
    return plat::Atoi(
        GetModuleProfileString(module, name, section, key, plat::FormatInt(defaultValue)));
}

double GetModuleProfileDouble(std::string_view module, std::string_view name,
                              std::string_view section, std::string_view key, double defaultValue) {
    // The default goes in as its exact round-trip text, so a missing key gives the default
    // itself rather than the default rounded to six decimals.
    return plat::Atof(
        GetModuleProfileString(module, name, section, key, RoundTripText(defaultValue)));
}

int WriteModuleProfileString(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key,
                             std::string_view value) {
    std::string moduleFolder = GetModuleFolder(module);
    // The module folder may not exist before the first write, so it is made before the ini file is
    // written.
    if (moduleFolder.empty() || !CreateFolderPath(moduleFolder))
        return 0;
    const std::string utf8Value = plat::Cp932ToUtf8(value);
    const bool written =
        plat::WritePrivateProfileString(plat::Cp932ToUtf8(section), plat::Cp932ToUtf8(key),
                                        utf8Value, GetModuleIniPath(module, name));
    return written ? 1 : 0;
}

int WriteModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                          std::string_view key, int value) {
    return WriteModuleProfileString(module, name, section, key, plat::FormatInt(value));
}

int WriteModuleProfileDouble(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key, double value) {
    // Infinities and NaN are turned away before formatting, so the stored value stays as it was.
    if (!std::isfinite(value))
        return 0;
    return WriteModuleProfileString(module, name, section, key, plat::FormatReal(value));
}
