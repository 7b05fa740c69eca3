#include "app/ProfileFolder.h"

#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/SettingsFolder.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

std::string& ProfileFolderString() {
    static std::string folder;
    return folder;
}

std::string FolderBesideExecutable(std::string_view userName) {
    std::filesystem::path exe(plat::ExecutablePath());
    std::string name = userName.empty() ? std::string("Default") : std::string(userName);
    return (exe.parent_path() / name).string();
}

// The shortest text that reads back as exactly the same double.
std::string RoundTripText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

int CreateFolderPath(const std::string& path) {
    if (path.empty())
        return 0;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

bool InitProfileFolder(std::string_view company, std::string_view product) {
    std::string& folder = ProfileFolderString();
    folder.clear();
    std::string base = plat::UserConfigFolder();
    if (!base.empty()) {
        std::string candidate =
            (std::filesystem::path(base) / std::string(company) / std::string(product)).string();
        if (CreateFolderPath(candidate))
            folder = candidate;
    }
    if (folder.empty()) {
        std::string candidate = FolderBesideExecutable(plat::UserName());
        if (CreateFolderPath(candidate))
            folder = candidate;
    }
    if (folder.empty())
        return false;
    plat::SetProfilePath(folder + "/profile.ini");
    CreateFolderPath(folder + "/modules");
    return true;
}

const std::string& GetProfileFolder() {
    return ProfileFolderString();
}

void ResetProfileFolder() {
    ProfileFolderString().clear();
    plat::SetProfilePath({});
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
    return moduleFolder + "/" + std::string(name) + ".ini";
}

std::string GetModuleProfileString(std::string_view module, std::string_view name,
                                   std::string_view section, std::string_view key,
                                   std::string_view defaultValue) {
    std::string path = GetModuleIniPath(module, name);
    if (path.empty())
        return std::string(defaultValue);
    return plat::GetPrivateProfileString(section, key, defaultValue, path);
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
    if (moduleFolder.empty() || !CreateFolderPath(moduleFolder))
        return 0;
    return plat::WritePrivateProfileString(section, key, value, GetModuleIniPath(module, name)) ? 1
                                                                                                : 0;
}

int WriteModuleProfileInt(std::string_view module, std::string_view name, std::string_view section,
                          std::string_view key, int value) {
    return WriteModuleProfileString(module, name, section, key, plat::FormatInt(value));
}

int WriteModuleProfileDouble(std::string_view module, std::string_view name,
                             std::string_view section, std::string_view key, double value) {
    return WriteModuleProfileString(module, name, section, key, plat::FormatReal(value));
}
