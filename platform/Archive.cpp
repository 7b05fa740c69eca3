/*
 * Streams bytes one way, from or to a file or a memory block, with one buffer per archive. When
 * the unread bytes run out, the reading calls go through Refill, which replaces the buffer and
 * moves the stream offset on. Written bytes collect in the buffer until the next ones do not fit,
 * then go to a temporary file that Close syncs, closes and renames over the target, in that order.
 * A failed step on the way passes through FailWrite, which ends the archive and keeps the errno
 * for later calls. ReleaseFile is the cleanup shared by Abort, the destructor and the closes that
 * replace nothing.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace plat {

namespace {

// Indexed by the cause constants of ArchiveException, so the order must follow their values:
// kReadOnly is 2 and picks the third text.
constexpr const char* kArchiveCauseNames[] = {
    "no error",
    "generic error",
    "write to an archive opened for loading",
    "unexpected end",
    "read from an archive opened for storing",
    "malformed text",
    "bad class",
    "bad schema",
};

const char* ArchiveCauseName(int cause) {
    if (cause < 0 || cause >= static_cast<int>(std::size(kArchiveCauseNames)))
        return "unknown error";
    return kArchiveCauseNames[cause];
}

struct ErrnoCause {
    int osError;
    int cause;
};

// Several errno values share one cause. A value that is not listed becomes kGeneric in FromErrno,
// which still keeps the errno itself for the message.
constexpr ErrnoCause kErrnoCauses[] = {
    {ENOENT, FileException::kFileNotFound},     {ENOTDIR, FileException::kBadPath},
    {ENAMETOOLONG, FileException::kBadPath},    {ELOOP, FileException::kBadPath},
    {EMFILE, FileException::kTooManyOpenFiles}, {ENFILE, FileException::kTooManyOpenFiles},
    {EACCES, FileException::kAccessDenied},     {EPERM, FileException::kAccessDenied},
    {EROFS, FileException::kAccessDenied},      {EISDIR, FileException::kAccessDenied},
    {ENOSPC, FileException::kDiskFull},         {EDQUOT, FileException::kDiskFull},
    {EFBIG, FileException::kDiskFull},          {EIO, FileException::kHardIO},
};

// The system's own message is used whenever there is an errno; the cause chooses the words only
// when osError is 0.
std::string DescribeFileError(int cause, int osError, const std::string& path) {
    std::string text = "\"" + path + "\": ";
    if (osError != 0)
        return text + std::system_category().message(osError);
    return text + (cause == FileException::kEndOfFile ? "unexpected end of file" : "file error");
}

// Appends to the target's name so the temporary file is on the same file system, where
// rename replaces the target in one step.
std::string TempNameFor(const std::string& target) {
    static std::random_device randomSource;
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string name = target + ".";
    // One 32-bit random value gives eight hex digits, lowest four bits first: 0x1234abcd for the
    // target "plan" makes "plan.dcba4321.tmp".
    for (unsigned bits = randomSource(), i = 0; i < 8; ++i, bits >>= 4)
        name += kHexDigits[bits & 0xF];
    return name + ".tmp";
}

// Saving through a symbolic link replaces the file it points to, not the link.
std::string FollowLink(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it and never report a link. A path
    // that does not exist yet comes back unchanged.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// Creates the temporary file with the existing target's permissions, or with those the
// umask gives a new file.
int CreateTempFile(const std::string& target, std::string& tempPath) {
    constexpr int kAttempts = 16;
    struct stat targetInfo {};
    const bool targetExists = ::stat(target.c_str(), &targetInfo) == 0;
    // Refused here because a file cannot be renamed over a directory, which would otherwise show
    // up in Close, after all the data was written.
    if (targetExists && S_ISDIR(targetInfo.st_mode))
        throw FileException::FromErrno(EISDIR, target);
    // Renaming over a read-only file would succeed; refuse as writing into it would.
    if (targetExists && ::access(target.c_str(), W_OK) != 0)
        throw FileException::FromErrno(errno, target);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        tempPath = TempNameFor(target);
        // O_EXCL makes the open fail with EEXIST when the name is taken, so an existing file is
        // never overwritten; the loop then draws another name, up to kAttempts times.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        // The exception names the target, the path a user knows, not the temporary file.
        if (fd < 0)
            throw FileException::FromErrno(errno, target);
        // The mode given to open is cut down by the umask, so the target's permissions have to be
        // set separately. The mask drops the file type bits: 0100640 becomes 0640.
        if (targetExists && ::fchmod(fd, targetInfo.st_mode & 07777) != 0) {
            // close and unlink may overwrite errno, so it is saved before the cleanup.
            const int error = errno;
            ::close(fd);
            ::unlink(tempPath.c_str());
            throw FileException::FromErrno(error, target);
        }
        return fd;
    }
    throw FileException::FromErrno(EEXIST, target);
}

} // namespace

ArchiveException::ArchiveException(int cause, std::string filePath, std::int64_t offset,
                                   std::int64_t line)
    : m_cause(cause), m_filePath(std::move(filePath)), m_offset(offset), m_line(line) {
    m_what = std::string("archive: ") + ArchiveCauseName(cause);
    if (!m_filePath.empty())
        m_what += " in \"" + m_filePath + "\"";
    if (m_line != kUnknownLine)
        m_what += " at line " + std::to_string(m_line);
    if (m_offset != kUnknownOffset)
        m_what += " (byte " + std::to_string(m_offset) + ")";
}

// DescribeFileError reads the member, since the parameter has been moved from by then. This relies
// on m_filePath being declared before m_what, because members are initialised in declaration
// order.
FileException::FileException(int cause, int osError, std::string filePath)
    : m_cause(cause), m_osError(osError), m_filePath(std::move(filePath)),
      m_what(DescribeFileError(cause, osError, m_filePath)) {}

FileException FileException::FromErrno(int osError, std::string filePath) {
    const auto* match =
        std::find_if(std::begin(kErrnoCauses), std::end(kErrnoCauses),
                     [osError](const ErrnoCause& e) { return e.osError == osError; });
    const int cause = match != std::end(kErrnoCauses) ? match->cause : kGeneric;
    return FileException(cause, osError, std::move(filePath));
}

Archive::Archive(Mode mode, std::string filePath)
    : m_mode(mode), m_open(true), m_filePath(std::move(filePath)) {}

Archive Archive::LoadFile(const std::string& path) {
    Archive archive(Mode::Load, path);
    // The descriptor goes into the archive at once, so a throw further down closes it through the
    // destructor.
    archive.m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (archive.m_fd < 0)
        throw FileException::FromErrno(errno, path);
    struct stat info {};
    if (::fstat(archive.m_fd, &info) != 0)
        throw FileException::FromErrno(errno, path);
    // Opening a directory read-only succeeds, and without this test the error would come from the
    // first read.
    if (S_ISDIR(info.st_mode))
        throw FileException::FromErrno(EISDIR, path);
    // The size matters, not just the capacity: Refill reads as many bytes as the vector holds.
    archive.m_buffer.resize(kBufferSize);
    return archive;
}

Archive Archive::LoadMemory(std::span<const char> bytes) {
    Archive archive(Mode::Load, {});
    archive.m_inMemory = true;
    archive.m_buffer.assign(bytes.begin(), bytes.end());
    // The copy counts as one buffer that is already filled. Refill has nothing to add for a memory
    // archive, so its end is the end of the input.
    archive.m_readEnd = archive.m_buffer.size();
    return archive;
}

Archive Archive::StoreFile(const std::string& path) {
    Archive archive(Mode::Store, path);
    // m_filePath keeps the path as given, for messages, while the rename uses the resolved one.
    archive.m_targetPath = FollowLink(path);
    archive.m_fd = CreateTempFile(archive.m_targetPath, archive.m_tempPath);
    archive.m_buffer.resize(kBufferSize);
    return archive;
}

Archive Archive::StoreMemory() {
    Archive archive(Mode::Store, {});
    archive.m_inMemory = true;
    return archive;
}

Archive::Archive(Archive&& other) noexcept {
    MoveFrom(other);
}

Archive& Archive::operator=(Archive&& other) noexcept {
    if (this != &other) {
        // An unfinished store in this archive is dropped first; otherwise its descriptor would
        // leak and its temporary file stay behind.
        Abort();
        MoveFrom(other);
    }
    return *this;
}

Archive::~Archive() {
    Abort();
}

// Takes over the descriptor and the temporary file. The source must end with m_fd at -1 and an
// empty m_tempPath, or its destructor would close and delete what this archive now owns; exchange
// guarantees that, while a moved-from string has no promised value.
void Archive::MoveFrom(Archive& other) noexcept {
    m_mode = other.m_mode;
    m_open = std::exchange(other.m_open, false);
    m_inMemory = other.m_inMemory;
    m_writeError = std::exchange(other.m_writeError, 0);
    m_filePath = std::move(other.m_filePath);
    m_targetPath = std::move(other.m_targetPath);
    m_tempPath = std::exchange(other.m_tempPath, {});
    m_fd = std::exchange(other.m_fd, -1);
    m_buffer = std::move(other.m_buffer);
    m_readPos = std::exchange(other.m_readPos, 0);
    m_readEnd = std::exchange(other.m_readEnd, 0);
    m_bufferOffset = other.m_bufferOffset;
    m_linesRead = other.m_linesRead;
    m_fileAtEnd = other.m_fileAtEnd;
    m_writeUsed = std::exchange(other.m_writeUsed, 0);
    m_bytesWritten = other.m_bytesWritten;
    m_fileBytes = other.m_fileBytes;
    m_writebackFrom = other.m_writebackFrom;
    m_stored = std::move(other.m_stored);
}

void Archive::RequireReadable() const {
    if (m_mode != Mode::Load)
        throw MakeException(ArchiveException::kWriteOnly);
    if (!m_open)
        throw MakeException(ArchiveException::kGeneric);
}

void Archive::RequireWritable() const {
    if (m_mode != Mode::Store)
        throw MakeException(ArchiveException::kReadOnly);
    // Tested before m_open because a failed write also closes the archive, and the plain "not
    // open" error would hide the real cause.
    if (m_writeError != 0)
        throw FileException::FromErrno(m_writeError, m_filePath);
    if (!m_open)
        throw MakeException(ArchiveException::kGeneric);
}

// Replaces the buffer, so it may be called only when m_readPos equals m_readEnd; unread bytes
// would be lost. Callers such as GetChar and Peek make no mode or open check of their own and
// depend on the one here.
bool Archive::Refill() {
    RequireReadable();
    if (m_inMemory || m_fileAtEnd)
        return false;
    ssize_t count;
    do {
        count = ::read(m_fd, m_buffer.data(), m_buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        throw FileException::FromErrno(errno, m_filePath);
    // Must come before m_readEnd is overwritten, as it adds the length of the buffer just used up.
    // After a first read of 65536 bytes the offset is still 0; the second call makes it 65536.
    m_bufferOffset += static_cast<std::int64_t>(m_readEnd);
    m_readPos = 0;
    m_readEnd = static_cast<std::size_t>(count);
    // The end is remembered, so later calls answer without reading the file again.
    m_fileAtEnd = count == 0;
    return count > 0;
}

std::size_t Archive::Read(void* buffer, std::size_t count) {
    RequireReadable();
    auto* out = static_cast<char*>(buffer);
    std::size_t copied = 0;
    while (copied < count) {
        if (m_readPos == m_readEnd && !Refill())
            break;
        const std::size_t chunk = std::min(count - copied, m_readEnd - m_readPos);
        const char* from = m_buffer.data() + m_readPos;
        std::memcpy(out + copied, from, chunk);
        // Line ends are counted in raw reads too, so GetLineNumber stays right when Read is mixed
        // with the line calls.
        m_linesRead += std::count(from, from + chunk, '\n');
        m_readPos += chunk;
        copied += chunk;
    }
    return copied;
}

bool Archive::ReadString(std::string& line) {
    line.clear();
    // Only an end of input before the first byte gives false. An empty line gives true with line
    // empty, so callers must test the result, not the text.
    if (m_readPos == m_readEnd && !Refill())
        return false;
    for (;;) {
        const char* from = m_buffer.data() + m_readPos;
        const std::size_t available = m_readEnd - m_readPos;
        const auto* lineEnd = static_cast<const char*>(std::memchr(from, '\n', available));
        if (lineEnd != nullptr) {
            line.append(from, lineEnd);
            m_readPos += static_cast<std::size_t>(lineEnd - from) + 1;
            ++m_linesRead;
            // Checked after appending, so a CR at the end of one buffer and the LF at the
            // start of the next still make one line end.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.append(from, available);
        m_readPos = m_readEnd;
        if (!Refill())
            return true;
    }
}

// The limit counts the bytes before the LF, a CR included. With maxLength 5, "HEAD" followed by CR
// LF passes, while "HEADER" gives false at its sixth byte, which has then been taken but is not in
// line.
bool Archive::ReadShortLine(std::string& line, std::size_t maxLength) {
    line.clear();
    for (int c = GetChar(); c != kEndOfInput; c = GetChar()) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (line.size() == maxLength)
            return false;
        line.push_back(static_cast<char>(c));
    }
    return true;
}

// Bytes that fit are only copied. Otherwise the buffer is emptied first, to keep the order, and
// then small data starts a new buffer while data of a full buffer's size or more goes straight to
// the file. With 65000 bytes buffered, a write of 1000 flushes and leaves m_writeUsed at 1000.
void Archive::Write(const void* data, std::size_t count) {
    RequireWritable();
    const auto* bytes = static_cast<const char*>(data);
    if (m_inMemory) {
        m_stored.append(bytes, count);
    } else if (count <= m_buffer.size() - m_writeUsed) {
        std::memcpy(m_buffer.data() + m_writeUsed, bytes, count);
        m_writeUsed += count;
    } else {
        FlushBuffer();
        if (count < m_buffer.size()) {
            std::memcpy(m_buffer.data(), bytes, count);
            m_writeUsed = count;
        } else {
            WriteToFile(bytes, count);
        }
    }
    // Counts accepted bytes, including those still buffered, and is not reached when a write
    // throws.
    m_bytesWritten += static_cast<std::int64_t>(count);
}

void Archive::WriteString(std::string_view text) {
    Write(text.data(), text.size());
}

void Archive::Flush() {
    if (m_mode == Mode::Load)
        return;
    RequireWritable();
    if (!m_inMemory)
        FlushBuffer();
}

void Archive::FlushBuffer() {
    WriteToFile(m_buffer.data(), m_writeUsed);
    m_writeUsed = 0;
}

// write may take fewer bytes than asked, so the loop goes on with the rest: when 4 of 10 are
// taken, the next call offers 6.
void Archive::WriteToFile(const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(m_fd, data, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            FailWrite(errno);
        // A regular file that takes no bytes and reports no error will not take more.
        if (written == 0)
            FailWrite(EIO);
        data += written;
        count -= static_cast<std::size_t>(written);
        m_fileBytes += written;
    }
    StartWriteback();
}

// The disk starts writing each few megabytes as they are written, so that the flush at the
// close finds little left to write. It is only a hint: the flush reports what goes wrong.
void Archive::StartWriteback() {
    constexpr std::int64_t kWritebackChunk = std::int64_t{8} << 20;
    // Waiting for 8 MiB keeps the calls rare: when full buffers of 65536 bytes are written, the
    // 128th is the first to start one.
    if (m_fileBytes - m_writebackFrom < kWritebackChunk)
        return;
    ::sync_file_range(m_fd, m_writebackFrom, m_fileBytes - m_writebackFrom, SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = m_fileBytes;
}

// The errno arrives by value, so the close and unlink inside Abort cannot change it. Storing it
// makes later writes and Close throw the same error.
void Archive::FailWrite(int osError) {
    Abort();
    m_writeError = osError;
    throw FileException::FromErrno(osError, m_filePath);
}

void Archive::Close() {
    if (m_writeError != 0)
        throw FileException::FromErrno(m_writeError, m_filePath);
    if (!m_open)
        return;
    // m_stored is left alone, so the bytes of a memory archive can still be fetched after the
    // close.
    if (m_mode == Mode::Load || m_inMemory) {
        ReleaseFile();
        m_open = false;
        return;
    }
    FlushBuffer();
    // The data must reach the disk before the rename; after a crash the target's name could
    // otherwise stand for an incomplete file.
    if (::fsync(m_fd) != 0)
        FailWrite(errno);
    // Taken out of m_fd first, so that a failing close does not lead Abort to close the same
    // number again, which another thread may have received meanwhile.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        FailWrite(errno);
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        FailWrite(errno);
    // The temporary name no longer exists after the rename. Clearing it leaves the destructor
    // nothing to delete.
    m_tempPath.clear();
    m_open = false;
}

void Archive::Abort() noexcept {
    ReleaseFile();
    m_open = false;
}

void Archive::ReleaseFile() noexcept {
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    // The exchanged string lives until the end of the statement, so the pointer given to unlink
    // stays valid.
    if (!m_tempPath.empty())
        ::unlink(std::exchange(m_tempPath, {}).c_str());
    // Keeps GetPosition where reading stopped.
    m_bufferOffset += static_cast<std::int64_t>(m_readPos);
    // Equal positions send the next reading call to Refill, which throws on a closed archive.
    m_readPos = m_readEnd = 0;
    m_writeUsed = 0;
}

std::int64_t Archive::GetPosition() const {
    if (m_mode == Mode::Store)
        return m_bytesWritten;
    return m_bufferOffset + static_cast<std::int64_t>(m_readPos);
}

ArchiveException Archive::MakeException(int cause) const {
    return ArchiveException(cause, m_filePath, GetPosition(), GetLineNumber());
}

const std::string& Archive::GetStoredBytes() const {
    if (m_mode != Mode::Store || !m_inMemory)
        throw MakeException(ArchiveException::kGeneric);
    return m_stored;
}

} // namespace plat
