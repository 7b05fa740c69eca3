#pragma once
// A byte stream in one direction over a file or a memory buffer, on which the drawing file
// readers and writers are built.
//
// Loading reads through a buffer of kBufferSize bytes, so files of any size are streamed.
// Storing to a file writes into a temporary file beside the target; only a successful
// Close() puts it in the target's place. Abort(), a failed write or the destruction of an
// archive that was not closed removes the temporary file and leaves the target untouched.
//
// Errors are thrown: FileException when the operating system refuses (open, read, write,
// replace), ArchiveException when the archive is used the wrong way or a reader built on it
// finds malformed input. Paths are native file system paths and are never converted.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class ArchiveException : public std::exception {
public:
    static constexpr int kNone = 0;
    static constexpr int kGeneric = 1;
    // A write to an archive that is loading.
    static constexpr int kReadOnly = 2;
    static constexpr int kEndOfFile = 3;
    // A read from an archive that is storing.
    static constexpr int kWriteOnly = 4;
    // The text does not follow the format's grammar.
    static constexpr int kMalformed = 5;
    static constexpr int kBadClass = 6;
    static constexpr int kBadSchema = 7;

    static constexpr std::int64_t kUnknownOffset = -1;
    static constexpr std::int64_t kUnknownLine = 0;

    explicit ArchiveException(int cause, std::string filePath = {},
                              std::int64_t offset = kUnknownOffset,
                              std::int64_t line = kUnknownLine);

    int GetCause() const noexcept { return m_cause; }
    // Empty for memory archives.
    const std::string& GetFilePath() const noexcept { return m_filePath; }
    // Byte offset from the start of the stream, or kUnknownOffset.
    std::int64_t GetOffset() const noexcept { return m_offset; }
    // 1-based line, or kUnknownLine.
    std::int64_t GetLine() const noexcept { return m_line; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_cause;
    std::string m_filePath;
    std::int64_t m_offset;
    std::int64_t m_line;
    std::string m_what;
};

class FileException : public std::exception {
public:
    static constexpr int kNone = 0;
    static constexpr int kGeneric = 1;
    static constexpr int kFileNotFound = 2;
    static constexpr int kBadPath = 3;
    static constexpr int kTooManyOpenFiles = 4;
    static constexpr int kAccessDenied = 5;
    static constexpr int kHardIO = 10;
    static constexpr int kDiskFull = 13;
    static constexpr int kEndOfFile = 14;

    // osError is the errno value behind the failure, 0 when there is none.
    FileException(int cause, int osError, std::string filePath);
    // The cause that matches an errno value (kGeneric for the ones without their own).
    static FileException FromErrno(int osError, std::string filePath);

    int GetCause() const noexcept { return m_cause; }
    int GetOsError() const noexcept { return m_osError; }
    const std::string& GetFilePath() const noexcept { return m_filePath; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_cause;
    int m_osError;
    std::string m_filePath;
    std::string m_what;
};

class Archive {
public:
    enum class Mode { Load, Store };

    static constexpr std::size_t kBufferSize = 65536;
    // What GetChar and Peek answer at the end of the input.
    static constexpr int kEndOfInput = -1;

    // Opens a file for reading. Throws FileException when it cannot be opened or is a
    // directory.
    static Archive LoadFile(const std::string& path);
    // Reads from a copy of the bytes; the caller's buffer may go away at once.
    static Archive LoadMemory(std::span<const char> bytes);
    // Prepares to replace the file at path (a symbolic link is followed, so the link stays).
    // Throws FileException when the temporary file cannot be made, or when the target is a
    // directory or is not writable.
    static Archive StoreFile(const std::string& path);
    // Collects the written bytes; GetStoredBytes gives them.
    static Archive StoreMemory();

    Archive(Archive&& other) noexcept;
    Archive& operator=(Archive&& other) noexcept;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    // Closes a loading archive; a storing archive that was not closed is aborted.
    ~Archive();

    bool IsLoading() const { return m_mode == Mode::Load; }
    bool IsStoring() const { return m_mode == Mode::Store; }
    bool IsOpen() const { return m_open; }
    // The path given when opening; empty for memory archives.
    const std::string& GetFilePath() const { return m_filePath; }

    // Reading. Each throws ArchiveException kWriteOnly on a storing archive, kGeneric on a
    // closed one, and FileException when the file cannot be read.

    // Copies up to count bytes; fewer only at the end of the input.
    std::size_t Read(void* buffer, std::size_t count);
    // One line without its LF or CR LF. False, with line empty, at the end of the input; a
    // last line without a line end is still a line.
    bool ReadString(std::string& line);
    // One line without its LF or CR LF, read only when it ends within maxLength bytes; a
    // header line is short, and a large file without line ends must not be read whole.
    // False when no line end came within maxLength bytes (line holds what was read). At the
    // end of the input, true with the bytes before it (empty when there were none).
    bool ReadShortLine(std::string& line, std::size_t maxLength);
    // The next byte as 0..255, or kEndOfInput.
    int GetChar() {
        if (m_readPos == m_readEnd && !Refill())
            return kEndOfInput;
        const auto byte = static_cast<unsigned char>(m_buffer[m_readPos++]);
        if (byte == '\n')
            ++m_linesRead;
        return byte;
    }
    // The byte GetChar would answer, without taking it.
    int Peek() {
        if (m_readPos == m_readEnd && !Refill())
            return kEndOfInput;
        return static_cast<unsigned char>(m_buffer[m_readPos]);
    }

    // Writing. Each throws ArchiveException kReadOnly on a loading archive, kGeneric on a
    // closed one, and FileException when the file cannot be written; after a failed write
    // the archive is aborted.
    void Write(const void* data, std::size_t count);
    void WriteString(std::string_view text);
    // Hands buffered bytes to the file (it does not replace the target).
    void Flush();

    // Ends the archive. A storing file archive is flushed, synced and put in the target's
    // place; on failure it throws FileException and the target keeps its old contents.
    // Closing a closed archive does nothing, except that it throws again after a failure.
    void Close();
    // Ends the archive without replacing anything. Never throws.
    void Abort() noexcept;

    // Bytes read or written so far.
    std::int64_t GetPosition() const;
    // 1-based line of the next byte to be read (LF bytes taken so far plus one).
    std::int64_t GetLineNumber() const { return m_linesRead + 1; }
    // An exception that carries this archive's path, position and line.
    ArchiveException MakeException(int cause) const;

    // The bytes written to a StoreMemory archive. Throws ArchiveException kGeneric on any
    // other kind of archive.
    const std::string& GetStoredBytes() const;

private:
    Archive(Mode mode, std::string filePath);

    bool Refill();
    void RequireReadable() const;
    void RequireWritable() const;
    void WriteToFile(const char* data, std::size_t count);
    void StartWriteback();
    void FlushBuffer();
    [[noreturn]] void FailWrite(int osError);
    void ReleaseFile() noexcept;
    void MoveFrom(Archive& other) noexcept;

    Mode m_mode = Mode::Load;
    bool m_open = false;
    bool m_inMemory = false;
    // The errno of a failed write, kept so that a later Close reports it again.
    int m_writeError = 0;
    std::string m_filePath;
    // Where a storing file archive ends up, with any symbolic link followed.
    std::string m_targetPath;
    std::string m_tempPath;
    int m_fd = -1;

    // Loading: the bytes [m_readPos, m_readEnd) are not yet taken; m_bufferOffset is the
    // stream offset of m_buffer[0]. Storing to a file: m_buffer holds m_writeUsed bytes.
    std::vector<char> m_buffer;
    std::size_t m_readPos = 0;
    std::size_t m_readEnd = 0;
    std::int64_t m_bufferOffset = 0;
    std::int64_t m_linesRead = 0;
    bool m_fileAtEnd = false;
    std::size_t m_writeUsed = 0;
    std::int64_t m_bytesWritten = 0;
    // Storing to a file: the bytes handed to the file, and where the range begins whose
    // writing to the disk has not been started yet.
    std::int64_t m_fileBytes = 0;
    std::int64_t m_writebackFrom = 0;
    std::string m_stored;
};

} // namespace plat
