#include "SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTemporaryNameAttempts = 16;

// Writing through a symbolic link replaces the file it points to, not the link.
std::filesystem::path FollowLink(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// "<target>.<8 hexadecimal digits>": beside the target, so the rename stays on one file system.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::random_device randomSource;
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string name = target.string() + ".";
    for (unsigned bits = randomSource(), i = 0; i < 8; ++i, bits >>= 4)
        name += kHexDigits[bits & 0xF];
    return name;
}

// A new, empty file beside the target with the permissions a saved file gets: those of the
// file it will replace, or for a new file 0666 less the umask (the system applies it, default
// ACLs included). Empty path when the folder refuses it or the target is a folder.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target) {
    struct stat targetInfo {};
    const bool targetExists = ::stat(target.c_str(), &targetInfo) == 0;
    if (targetExists && S_ISDIR(targetInfo.st_mode))
        return {};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::filesystem::path temporary = TemporaryNameFor(target);
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return {};
        const bool modeKept =
            !targetExists || ::fchmod(descriptor, targetInfo.st_mode & 07777) == 0;
        ::close(descriptor);
        if (modeKept)
            return temporary;
        ::unlink(temporary.c_str());
        return {};
    }
    return {};
}

} // namespace

SafeFileWriter::SafeFileWriter(std::filesystem::path target)
    : target_(FollowLink(target)), temporary_(CreateTemporaryBeside(target_)) {
    if (!temporary_.empty())
        stream_.open(temporary_, std::ios::binary | std::ios::trunc);
}

SafeFileWriter::~SafeFileWriter() {
    Abandon();
}

bool SafeFileWriter::Commit() {
    if (temporary_.empty() || !stream_.is_open())
        return false;
    stream_.flush();
    const bool written = stream_.good();
    stream_.close();
    std::error_code error;
    if (written && !stream_.fail()) {
        std::filesystem::rename(temporary_, target_, error);
        if (!error) {
            temporary_.clear();
            return true;
        }
    }
    Abandon();
    return false;
}

void SafeFileWriter::Abandon() {
    if (stream_.is_open())
        stream_.close();
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}
