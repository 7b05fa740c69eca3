/*
 * Finds a settings folder that can be created, first below the user's configuration folder, then
 * beside the executable. InitProfileFolder hands the result on twice, as the folder itself and as
 * the path of the application profile in it; ResetProfileFolder clears both.
 */
#include "app/ProfileFolder.h"

#include "platform/Profile.h"
#include "platform/SettingsFolder.h"

#include <filesystem>
#include <string>

namespace {

// An empty result means that neither folder could be created.
std::string ChooseFolder(std::string_view company, std::string_view product) {
    std::string base = plat::UserConfigFolder();
    if (!base.empty()) {
        std::string candidate =
            (std::filesystem::path(base) / std::string(company) / std::string(product)).string();
        if (CreateFolderPath(candidate))
            return candidate;
    }
    std::string candidate = FolderBesideExecutable(plat::ExecutablePath(), plat::UserName());
    return CreateFolderPath(candidate) ? candidate : std::string();
}

} // namespace

// Only a name that stays one folder beside the executable is used; a relative or unknown
// executable path would put the settings wherever the program happened to be started.
std::string FolderBesideExecutable(std::string_view executablePath, std::string_view userName) {
    const std::filesystem::path executable(executablePath);
    if (!executable.is_absolute() || !executable.has_filename())
        return {};
    // For /opt/app/prog the user "user1" gives /opt/app/user1. A name such as ".." or "a/b" would
    // lead out of that one folder and is replaced.
    const bool singleName = !userName.empty() && userName != "." && userName != ".." &&
                            userName.find('/') == std::string_view::npos;
    const std::string name = singleName ? std::string(userName) : std::string("Default");
    return (executable.parent_path() / name).string();
}

bool InitProfileFolder(std::string_view company, std::string_view product) {
    std::string folder = ChooseFolder(company, product);
    // Done for an empty folder too, so a failed choice does not leave an earlier folder in use.
    SetProfileFolder(folder);
    if (folder.empty())
        return false;
    plat::SetProfilePath(folder + "/profile.ini");
    CreateFolderPath(folder + "/modules");
    return true;
}

void ResetProfileFolder() {
    SetProfileFolder({});
    plat::SetProfilePath({});
}
