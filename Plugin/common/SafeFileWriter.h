#pragma once
// Writes a file so that the target is either left as it was or replaced whole: the bytes go to
// a temporary file beside the target, which is renamed over it only when all was written.
// The file written gets the permissions a saved drawing gets: those of the file it replaces, or
// 0666 less the umask for a new one. A target that is a symbolic link has the file it points
// to replaced, not the link.
//
// The program's own drawings are saved the same way by its archive, which plug-ins cannot
// reach: they see only the public plug-in header and this folder.

#include <filesystem>
#include <fstream>

class SafeFileWriter {
public:
    // Creates the temporary file in the target's folder; check IsOpen(), false when the folder
    // refuses it or the target is a folder.
    explicit SafeFileWriter(std::filesystem::path target);
    // A writer neither committed nor abandoned removes its temporary file.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool IsOpen() const { return stream_.is_open(); }
    // The binary stream to write to.
    std::ostream& Stream() { return stream_; }
    // Flushes and closes the temporary file and renames it over the target. False, with the
    // target unchanged and the temporary file removed, when anything failed on the way.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Abandon();

    const std::filesystem::path& TemporaryPath() const { return temporary_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream stream_;
};
