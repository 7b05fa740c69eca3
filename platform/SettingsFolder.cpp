/*
 * Finds per-user locations and names from the process's surroundings: environment variables first,
 * then the password database for the login name, and /proc for the executable. A lookup that fails
 * gives an empty string, and nothing is cached, so each call reads its source again.
 */
#include "platform/SettingsFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Relative values are ignored, as the base-directory convention asks: they would name a
// different folder for every working directory.
std::string AbsoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    std::string folder(value);
    // Callers append "/.config", so "/home/a//" is cut to "/home/a"; the size check keeps a lone
    // "/" from becoming empty, which would read as unset.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string UserNameFromPasswordDatabase() {
    constexpr size_t kFirstBufferBytes = 1024;
    constexpr size_t kMaxBufferBytes = 1024 * 1024;
    for (size_t size = kFirstBufferBytes; size <= kMaxBufferBytes; size *= 2) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* result = nullptr;
        int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the buffer was too small: retry with double the size, up to 1 MiB.
        if (error == ERANGE)
            continue;
        // A user without an entry gives error 0 and a null result, so both are checked.
        if (error != 0 || !result || !result->pw_name)
            return {};
        // pw_name points into buffer; the returned string copies it before buffer is destroyed.
        return result->pw_name;
    }
    return {};
}

} // namespace

std::string UserConfigFolder() {
    std::string folder = AbsoluteFolderFromEnvironment("XDG_CONFIG_HOME");
    if (!folder.empty())
        return folder;
    std::string home = AbsoluteFolderFromEnvironment("HOME");
    if (home.empty())
        return {};
    return home == "/" ? "/.config" : home + "/.config";
}

std::string UserName() {
    const char* user = std::getenv("USER");
    if (user && user[0] != '\0')
        return user;
    return UserNameFromPasswordDatabase();
}

std::string ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace plat
