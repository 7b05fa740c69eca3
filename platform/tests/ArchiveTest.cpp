/*
 * Checks how an archive loads and stores bytes, in memory and in files. The memory tests settle
 * the reading rules: exact bytes, line splitting, position and line counts, and the exceptions for
 * a wrong direction or a closed archive. The file tests work in a temporary folder and compare
 * results through plain streams, outside the archive. They cover data that crosses buffer borders
 * and the promise of a save: the target keeps its old contents until Close succeeds, whether the
 * writer aborts, throws or runs out of room.
 */
#include "platform/Archive.h"
#include "tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

using plat::Archive;
using plat::ArchiveException;
using plat::FileException;

namespace {

// A file that cannot be opened reads as an empty string, so a test tells it from a good one only
// by expecting contents that are not empty.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens it.
void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ReadAllLines(Archive& archive) {
    std::vector<std::string> lines;
    std::string line;
    while (archive.ReadString(line))
        lines.push_back(line);
    // The call that returns false must also clear line, not leave the last line read in it.
    EXPECT_TRUE(line.empty());
    return lines;
}

// GoogleTest builds a new fixture object for each test, so the tests do not see each other's
// files, and the folder is removed with the object.
class ArchiveFileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return m_dir.filePath(name).toStdString(); }
    QStringList FilesInDir() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ArchiveMemory, RoundTripsBytesIncludingZeros) {
    // The length is given because the literal holds a zero byte, at which a plain conversion from
    // const char* would stop.
    const std::string binary("A\0B\r\n\xff", 6);
    Archive out = Archive::StoreMemory();
    out.WriteString("KEY(");
    out.Write(binary.data(), binary.size());
    out.WriteString(")");
    // 4 bytes of "KEY(", 6 of binary and 1 of ")".
    EXPECT_EQ(out.GetPosition(), 11);
    out.Close();
    ASSERT_EQ(out.GetStoredBytes(), "KEY(" + binary + ")");

    Archive in = Archive::LoadMemory(out.GetStoredBytes());
    char head[4];
    ASSERT_EQ(in.Read(head, sizeof head), 4u);
    EXPECT_EQ(std::string(head, 4), "KEY(");
    std::string rest(16, '?');
    // Asks for 16 bytes when 7 are left: a short count is the normal answer near the end, and 0
    // follows once nothing remains.
    EXPECT_EQ(in.Read(rest.data(), rest.size()), 7u);
    EXPECT_EQ(rest.substr(0, 7), binary + ")");
    EXPECT_EQ(in.Read(head, 1), 0u);
    EXPECT_EQ(in.GetChar(), Archive::kEndOfInput);
}

TEST(ArchiveMemory, LoadingKeepsItsOwnCopy) {
    std::string source = "abc";
    Archive in = Archive::LoadMemory(source);
    // The new text has the same length and overwrites the old in place, so an archive that only
    // pointed at source would return 'x'.
    source.assign("xyz");
    EXPECT_EQ(in.GetChar(), 'a');
}

TEST(ArchiveMemory, LineReaderSplitsAtLfAndCrLf) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    // Only a CR directly before an LF belongs to the line end. A final LF does not start another,
    // empty line, and text after the last LF still counts as a line.
    const Case cases[] = {
        {"lf", "a\nbc\n", {"a", "bc"}},
        {"crlf", "a\r\nbc\r\n", {"a", "bc"}},
        {"last line without end", "a\nbc", {"a", "bc"}},
        {"empty lines", "\r\n\nx\r\n", {"", "", "x"}},
        {"lone cr stays", "a\rb\n", {"a\rb"}},
        {"empty input", "", {}},
        {"zero byte is data", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        Archive in = Archive::LoadMemory(c.input);
        EXPECT_EQ(ReadAllLines(in), c.lines) << c.name;
    }
}

TEST(ArchiveMemory, GetCharPeekPositionAndLine) {
    Archive in = Archive::LoadMemory(std::string_view("a\nb\xe9\n"));
    EXPECT_EQ(in.GetPosition(), 0);
    EXPECT_EQ(in.GetLineNumber(), 1);
    EXPECT_EQ(in.Peek(), 'a');
    EXPECT_EQ(in.GetChar(), 'a');
    EXPECT_EQ(in.GetChar(), '\n');
    // The count goes up once the LF has been consumed; the Peek before it moved neither position
    // nor line.
    EXPECT_EQ(in.GetLineNumber(), 2);
    EXPECT_EQ(in.GetChar(), 'b');
    EXPECT_EQ(in.GetChar(), 0xe9) << "bytes above 0x7f come back non-negative";
    EXPECT_EQ(in.GetPosition(), 4);

    const ArchiveException error = in.MakeException(ArchiveException::kMalformed);
    // The literal 5 pins the number behind kMalformed, so renumbering the causes fails here even
    // though the name still compiles.
    EXPECT_EQ(error.GetCause(), 5);
    EXPECT_EQ(error.GetOffset(), 4);
    EXPECT_EQ(error.GetLine(), 2);
    EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();

    char rest[4];
    EXPECT_EQ(in.Read(rest, sizeof rest), 1u);
    EXPECT_EQ(in.GetLineNumber(), 3) << "Read counts line ends too";
    EXPECT_EQ(in.Peek(), Archive::kEndOfInput);
    EXPECT_EQ(in.GetChar(), Archive::kEndOfInput);
}

TEST(ArchiveMemory, WrongDirectionOrClosedThrows) {
    Archive in = Archive::LoadMemory(std::string_view("x"));
    // Written out with try and FAIL() instead of EXPECT_THROW because the cause is checked as well
    // as the type.
    try {
        in.WriteString("y");
        FAIL() << "write to a loading archive";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::kReadOnly);
    }
    Archive out = Archive::StoreMemory();
    try {
        out.GetChar();
        FAIL() << "read from a storing archive";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::kWriteOnly);
    }
    std::string line;
    EXPECT_THROW(out.ReadString(line), ArchiveException);
    in.Close();
    // The 'x' is still unread, so the exception comes from the closed state and not from the end
    // of input.
    EXPECT_THROW(in.GetChar(), ArchiveException);
    out.Close();
    EXPECT_THROW(out.WriteString("late"), ArchiveException);
}

TEST_F(ArchiveFileTest, RoundTripLargerThanTheBuffer) {
    // Lines of varying length, so that line ends and CR LF pairs fall on buffer borders.
    std::string expectedText;
    std::vector<std::string> expectedLines;
    // Line lengths run from 0 to 996 and start over, and LF alternates with CR LF, until the text
    // fills at least three buffers.
    for (int i = 0; expectedText.size() < 3 * Archive::kBufferSize; ++i) {
        std::string line(static_cast<size_t>(i % 997), static_cast<char>('a' + i % 26));
        expectedLines.push_back(line);
        expectedText += line + (i % 2 ? "\r\n" : "\n");
    }
    const std::string path = PathOf("big.bvx");
    Archive out = Archive::StoreFile(path);
    // Pieces of 4093 bytes cut through lines and line ends alike; substr shortens the last piece
    // to what is left.
    for (size_t at = 0; at < expectedText.size(); at += 4093)
        out.WriteString(std::string_view(expectedText).substr(at, 4093));
    out.Close();
    ASSERT_EQ(ReadWholeFile(path), expectedText);

    Archive lines = Archive::LoadFile(path);
    EXPECT_EQ(ReadAllLines(lines), expectedLines);
    EXPECT_EQ(lines.GetPosition(), static_cast<int64_t>(expectedText.size()));
    // Every line here ends in LF and the count starts at 1, so it finishes one above the number of
    // lines.
    EXPECT_EQ(lines.GetLineNumber(), static_cast<int64_t>(expectedLines.size()) + 1);

    Archive bytes = Archive::LoadFile(path);
    std::string chunked;
    char chunk[1000];
    while (size_t count = bytes.Read(chunk, sizeof chunk))
        chunked.append(chunk, count);
    EXPECT_EQ(chunked, expectedText);
}

TEST_F(ArchiveFileTest, CrLfSplitAcrossBuffersIsOneLineEnd) {
    // The CR becomes byte number kBufferSize and the LF the one after it. A reader that looked for
    // the pair within one buffer would leave the CR on the line.
    std::string text(Archive::kBufferSize - 1, 'x');
    text += "\r\nnext";
    const std::string path = PathOf("split.bvx");
    WriteWholeFile(path, text);
    Archive in = Archive::LoadFile(path);
    const std::vector<std::string> expected = {std::string(Archive::kBufferSize - 1, 'x'), "next"};
    EXPECT_EQ(ReadAllLines(in), expected);
}

TEST_F(ArchiveFileTest, FailedSaveLeavesTheOldFile) {
    const std::string path = PathOf("drawing.bvx");
    WriteWholeFile(path, "old contents");
    {
        Archive aborted = Archive::StoreFile(path);
        aborted.WriteString("new contents");
        // Flushing first means Abort has to discard data that has already left the archive's
        // buffer, not just forget what is pending.
        aborted.Flush();
        aborted.Abort();
    }
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    try {
        Archive failing = Archive::StoreFile(path);
        failing.WriteString("half of the new");
        failing.Flush();
        // Unwinding destroys the archive without Close, so its destructor must drop the save and
        // not complete it.
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadWholeFile(path), "old contents");
    EXPECT_EQ(FilesInDir(), QStringList{"drawing.bvx"}) << "no temporary file is left";

    Archive saved = Archive::StoreFile(path);
    saved.WriteString("new contents");
    EXPECT_EQ(ReadWholeFile(path), "old contents") << "replaced only when closed";
    saved.Close();
    EXPECT_EQ(ReadWholeFile(path), "new contents");
    EXPECT_EQ(FilesInDir(), QStringList{"drawing.bvx"});
}

TEST_F(ArchiveFileTest, MovedArchiveKeepsItsSave) {
    const std::string path = PathOf("moved.bvx");
    Archive first = Archive::StoreFile(path);
    first.WriteString("kept");
    Archive second = std::move(first);
    EXPECT_FALSE(first.IsOpen());
    // The save now belongs to second; aborting the emptied archive must not discard it.
    first.Abort();
    second.Close();
    EXPECT_EQ(ReadWholeFile(path), "kept");
}

TEST_F(ArchiveFileTest, SaveKeepsPermissionsAndSymbolicLinks) {
    const std::string target = PathOf("target.bvx");
    const std::string link = PathOf("link.bvx");
    WriteWholeFile(target, "old");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(target),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(link)));

    // Saving through the link must replace the file it points to. Putting a new file in place of
    // the link itself would leave target with its old contents.
    Archive out = Archive::StoreFile(link);
    out.WriteString("new");
    out.Close();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(link)).isSymLink());
    EXPECT_EQ(ReadWholeFile(target), "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // 0640 is read and write for the owner plus read for the group, as set above. The mask also
    // takes in the set-id and sticky bits, which must be clear.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ArchiveFileTest, OpenFailuresThrowFileException) {
    const std::string missing = PathOf("missing.bvx");
    try {
        Archive::LoadFile(missing);
        FAIL() << "a missing file opened";
    } catch (const FileException& e) {
        EXPECT_EQ(e.GetCause(), FileException::kFileNotFound);
        EXPECT_EQ(e.GetOsError(), ENOENT);
        EXPECT_EQ(e.GetFilePath(), missing);
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    // A folder exists but is no file to load or store. For storing, the exception must come from
    // StoreFile itself, before anything is written.
    EXPECT_THROW(Archive::LoadFile(m_dir.path().toStdString()), FileException);
    EXPECT_THROW(Archive::StoreFile(m_dir.path().toStdString()), FileException);
    EXPECT_THROW(Archive::StoreFile(PathOf("no-such-folder/x.bvx")), FileException);
}

TEST_F(ArchiveFileTest, WriteFailureThrowsAndKeepsTheOldFile) {
    const std::string path = PathOf("full.bvx");
    WriteWholeFile(path, "old");
    const std::string block(Archive::kBufferSize, 'x');
    // Opened outside the block so that the archive outlives the failed write and its later Close
    // can be tested.
    Archive out = Archive::StoreFile(path);
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.IsActive());
        try {
            // Whether Write or only Flush reaches the file depends on the buffering, so both stand
            // in the try.
            out.Write(block.data(), block.size());
            out.Flush();
            FAIL() << "the write beyond the limit succeeded";
        } catch (const FileException& e) {
            EXPECT_EQ(e.GetCause(), FileException::kDiskFull);
        }
    }
    EXPECT_THROW(out.Close(), FileException) << "a failed save never closes as a success";
    EXPECT_EQ(ReadWholeFile(path), "old");
    // The archive is still in scope here, so the temporary file must be gone by the time Close has
    // thrown, without waiting for the destructor.
    EXPECT_EQ(FilesInDir(), QStringList{"full.bvx"});
}
