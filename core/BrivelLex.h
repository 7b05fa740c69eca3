#pragma once
// The tokenizer of the text archive in which every persistent object writes and reads
// itself. It reads the archive in blocks into its own buffer, classifies each byte once and
// hands out one token at a time: names, numbers, quoted strings, "(", ")", ",".
//
// Errors: malformed input raises plat::ArchiveException with cause kMalformed, carrying the
// file path, byte offset and line of the lexer's read position; a quoted string that the
// input ends inside raises plat::FileException with cause kEndOfFile.

#include "platform/Archive.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

enum LexTokenKind : int32_t {
    TOKEN_END = 0,
    TOKEN_NAME = 1,
    TOKEN_OPEN = 2,
    TOKEN_CLOSE = 3,
    TOKEN_COMMA = 4,
    TOKEN_STRING = 5,
    TOKEN_NUMBER = 6,
    TOKEN_OTHER = 7,
};

// How many blocks may be open inside one another, counting the blocks that readers have
// entered and the values SkipBlock passes over. Deeper input is malformed: the limit keeps
// recursive readers off the end of the stack.
inline constexpr int kMaxBlockDepth = 1000;

class CBrivelLex {
public:
    // Bytes asked of the archive at each refill; the same amount in front of them is room for
    // pushed-back characters.
    static constexpr int kChunkSize = 65536;

    CBrivelLex();
    CBrivelLex(const CBrivelLex&) = delete;
    CBrivelLex& operator=(const CBrivelLex&) = delete;
    virtual ~CBrivelLex();

    // The next byte as a signed character widened to int, or 0 at the end of the input. A
    // zero byte ends the input: it is never taken, so every later call answers 0 as well.
    int GetChar(plat::Archive& archive) {
        if (m_readPos >= m_end && !Refill(archive))
            return 0;
        const char c = m_buffer[m_readPos];
        if (c == '\0')
            return 0;
        ++m_readPos;
        if (m_recorders > 0)
            m_recorded.push_back(c);
        return static_cast<signed char>(c);
    }
    // Puts c back in front of the read position. Pushing back the end (0) does nothing, as
    // GetChar did not take it. Throws ArchiveException kGeneric when there is no room.
    void UngetChar(plat::Archive& archive, int c);
    void SkipWhitespace(plat::Archive& archive);
    // Reads one token into the token text and kind, and answers the kind. At the end of the
    // input the kind is TOKEN_END and the text keeps its previous contents.
    LexTokenKind NextToken(plat::Archive& archive);

    // Takes "(", the numbers separated by ",", and ")" when the buffer holds them all in the
    // plain form the writers put: "-" perhaps, digits, and for reals perhaps "." and digits,
    // with white space between tokens. The numbers are those token by token reading gives, and
    // ")" is the current token. Anything else (another form, a value out of range, the end of
    // the buffer, a recorder running) takes nothing and answers false, for the caller to read
    // token by token, which reports what is wrong where it is.
    bool TakePlainNumbers(std::span<double> numbers);
    bool TakePlainNumbers(std::span<int> numbers);

    const std::string& GetTokenText() const { return m_tokenText; }
    LexTokenKind GetTokenKind() const { return m_tokenKind; }
    bool IsName(std::string_view name) const {
        return m_tokenKind == TOKEN_NAME && m_tokenText == name;
    }

    // Counts one more open block; throws ArchiveException kMalformed beyond kMaxBlockDepth.
    void EnterBlock();
    void LeaveBlock();
    int GetBlockDepth() const { return m_blockDepth; }

    // How many blocks of kinds the program does not know were kept as they stand while this
    // input was read; the open of a drawing tells the user.
    void CountUnknownBlock() { ++m_unknownBlocks; }
    int GetUnknownBlockCount() const { return m_unknownBlocks; }
    // How many sheets and layers got a name of their own because the input gave them a name
    // that another one of their page already had; the open of a drawing tells the user.
    void CountRenamedObjects(int count) { m_renamedObjects += count; }
    int GetRenamedObjectCount() const { return m_renamedObjects; }

    // The offset in the input of the next byte to be read: after a token, the end of its
    // bytes, since the byte that ended it is pushed back.
    int64_t GetReadOffset() const;

    // An exception at the current read position.
    plat::ArchiveException MakeException(int cause) const;
    [[noreturn]] void ThrowMalformed() const;

private:
    friend class CLexRecorder;

    bool Refill(plat::Archive& archive);
    template <class Number>
    bool TakePlainNumbersOf(std::span<Number> numbers);
    void ReadName(plat::Archive& archive);
    void ReadQuotedString(plat::Archive& archive);
    LexTokenKind ReadNumber(plat::Archive& archive);
    // The next byte as GetChar answers it, left in the input; TakePeeked then takes it.
    int PeekChar(plat::Archive& archive);
    void TakePeeked();
    // Take the longest run of bytes whose character class is in mask; AppendRun adds them
    // to the token text.
    template <bool keep>
    void TakeRun(plat::Archive& archive, uint8_t mask);
    void SkipRun(plat::Archive& archive, uint8_t mask);
    void AppendRun(plat::Archive& archive, uint8_t mask);
    [[noreturn]] void ThrowEndOfFile() const;
    int64_t GetReadLine() const;

    std::string m_tokenText;
    // Not cleared: only bytes read from the archive or pushed back are ever looked at.
    std::unique_ptr<char[]> m_buffer;
    int32_t m_readPos = kChunkSize;
    int32_t m_end = kChunkSize;
    LexTokenKind m_tokenKind = TOKEN_END;

    // Where the bytes of the current chunk came from, for the position of an error.
    std::string m_filePath;
    int64_t m_chunkOffset = 0;
    int64_t m_chunkFirstLine = 1;
    bool m_inputEnded = false;
    int m_blockDepth = 0;
    int m_unknownBlocks = 0;
    int m_renamedObjects = 0;

    // The bytes taken while at least one CLexRecorder is alive; a pushed-back byte is taken
    // off again.
    std::string m_recorded;
    int m_recorders = 0;
};

// Records the input bytes the lexer takes from its construction on, so that a value the
// reader does not understand can be kept exactly as it stands. Recorders may nest.
class CLexRecorder {
public:
    explicit CLexRecorder(CBrivelLex& lexer);
    ~CLexRecorder();
    CLexRecorder(const CLexRecorder&) = delete;
    CLexRecorder& operator=(const CLexRecorder&) = delete;

    // The bytes taken since construction; ends the recording.
    std::string Take();

private:
    void End();

    CBrivelLex& m_lexer;
    size_t m_start;
    bool m_ended = false;
};

// Keeps one block counted while a reader is inside it.
class CBlockDepthGuard {
public:
    explicit CBlockDepthGuard(CBrivelLex& lexer) : m_lexer(lexer) { m_lexer.EnterBlock(); }
    ~CBlockDepthGuard() { m_lexer.LeaveBlock(); }
    CBlockDepthGuard(const CBlockDepthGuard&) = delete;
    CBlockDepthGuard& operator=(const CBlockDepthGuard&) = delete;

private:
    CBrivelLex& m_lexer;
};

// Do not read: throw ArchiveException kMalformed unless the current token is a name
// (respectively "(").
void RequireNameToken(const CBrivelLex& lexer);
void RequireOpenToken(const CBrivelLex& lexer);
