#include "app/ProfileFolder.h"

#include "platform/Profile.h"
#include "platform/SettingsFolder.h"

#include <filesystem>
#include <string>

namespace {

std::string FolderBesideExecutable(std::string_view userName) {
    std::filesystem::path exe(plat::ExecutablePath());
    std::string name = userName.empty() ? std::string("Default") : std::string(userName);
    return (exe.parent_path() / name).string();
}

std::string ChooseFolder(std::string_view company, std::string_view product) {
    std::string base = plat::UserConfigFolder();
    if (!base.empty()) {
        std::string candidate =
            (std::filesystem::path(base) / std::string(company) / std::string(product)).string();
        if (CreateFolderPath(candidate))
            return candidate;
    }
    std::string candidate = FolderBesideExecutable(plat::UserName());
    return CreateFolderPath(candidate) ? candidate : std::string();
}

} // namespace

bool InitProfileFolder(std::string_view company, std::string_view product) {
    std::string folder = ChooseFolder(company, product);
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
