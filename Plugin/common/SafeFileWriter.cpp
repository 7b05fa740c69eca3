#include "SafeFileWriter.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// A new, unique file beside the target ("<name>.XXXXXX"), created empty; empty path when the
// folder refuses it.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target) {
    std::string pattern = target.string() + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return {};
    close(descriptor);
    return pattern;
}

} // namespace

SafeFileWriter::SafeFileWriter(std::filesystem::path target)
    : target_(std::move(target)), temporary_(CreateTemporaryBeside(target_)) {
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
