#pragma once
// The permissions a written file must get, as one table that the file writer's test and each
// exporter's test run: a new file takes 0666 less the umask, a file replaced keeps its own.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace filemodes {

struct Case {
    const char* name;
    mode_t umask;
    // The mode of the file already there; 0: there is none.
    mode_t existing;
    mode_t expected;
};

inline constexpr Case kCases[] = {
    {"new file, umask 022", 022, 0, 0644},
    {"new file, umask 027", 027, 0, 0640},
    {"new file, umask 0", 0, 0, 0666},
    {"replaced file keeps 0640", 022, 0640, 0640},
    {"replaced file keeps 0604 under umask 077", 077, 0604, 0604},
};

// Puts the umask back however the scope ends.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

inline mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// For each case, write(path) makes a file named "<case number>.<extension>" in folder under
// the case's umask; the file then has the case's mode.
inline void ExpectModes(const std::filesystem::path& folder, const std::string& extension,
                        const std::function<bool(const std::string& path)>& write) {
    int number = 0;
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / (std::to_string(++number) + "." + extension);
        if (row.existing != 0) {
            std::ofstream(path) << "old";
            ASSERT_EQ(::chmod(path.c_str(), row.existing), 0);
        }
        const ScopedUmask mask(row.umask);
        ASSERT_TRUE(write(path.string()));
        EXPECT_EQ(ModeOf(path), row.expected);
    }
}

} // namespace filemodes
