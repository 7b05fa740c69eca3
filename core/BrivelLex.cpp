#include "core/BrivelLex.h"

#include <algorithm>
#include <array>

namespace {

// Character classes of the C locale. Bytes of 0x80 and above belong to none: the writers
// put them only inside quoted strings, where they are taken as they are.
enum CharClass : uint8_t {
    kSpace = 1,
    kDigit = 2,
    kLetter = 4,
    kUnderscore = 8,
    kSign = 16,
};

constexpr std::array<uint8_t, 256> MakeCharClasses() {
    std::array<uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        classes[static_cast<unsigned char>(c)] = kSpace;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = kDigit;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = kLetter;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = kLetter;
    classes['_'] = kUnderscore;
    classes['+'] = kSign;
    classes['-'] = kSign;
    return classes;
}

constexpr std::array<uint8_t, 256> kCharClasses = MakeCharClasses();

bool HasClass(int c, uint8_t mask) {
    return (kCharClasses[static_cast<unsigned char>(c)] & mask) != 0;
}

bool IsSpace(int c) {
    return HasClass(c, kSpace);
}
bool IsDigit(int c) {
    return HasClass(c, kDigit);
}
bool StartsName(int c) {
    return HasClass(c, kLetter | kUnderscore);
}
bool ContinuesName(int c) {
    return HasClass(c, kLetter | kUnderscore | kDigit);
}
bool StartsNumber(int c) {
    return HasClass(c, kDigit | kSign) || c == '.';
}

} // namespace

CBrivelLex::CBrivelLex() : m_buffer(std::make_unique_for_overwrite<char[]>(2 * kChunkSize)) {}

CBrivelLex::~CBrivelLex() = default;

bool CBrivelLex::Refill(plat::Archive& archive) {
    if (m_inputEnded)
        return false;
    if (m_filePath.empty())
        m_filePath = archive.GetFilePath();
    m_chunkOffset = archive.GetPosition();
    m_chunkFirstLine = archive.GetLineNumber();
    const size_t count = archive.Read(m_buffer.get() + kChunkSize, kChunkSize);
    m_readPos = kChunkSize;
    m_end = kChunkSize + static_cast<int32_t>(count);
    m_inputEnded = count == 0;
    return count > 0;
}

void CBrivelLex::UngetChar(plat::Archive& archive, int c) {
    if (c == 0)
        return;
    if (m_readPos <= 0)
        throw MakeException(plat::ArchiveException::kGeneric);
    m_buffer[--m_readPos] = static_cast<char>(c);
    if (m_recorders > 0 && !m_recorded.empty())
        m_recorded.pop_back();
}

void CBrivelLex::SkipWhitespace(plat::Archive& archive) {
    int c;
    do
        c = GetChar(archive);
    while (c != 0 && IsSpace(c));
    UngetChar(archive, c);
}

LexTokenKind CBrivelLex::NextToken(plat::Archive& archive) {
    SkipWhitespace(archive);
    const int c = GetChar(archive);
    if (StartsNumber(c)) {
        UngetChar(archive, c);
        m_tokenKind = ReadNumber(archive);
    } else if (StartsName(c)) {
        UngetChar(archive, c);
        ReadName(archive);
        m_tokenKind = TOKEN_NAME;
    } else if (c == '"') {
        ReadQuotedString(archive);
        m_tokenKind = TOKEN_STRING;
    } else if (c == 0) {
        m_tokenKind = TOKEN_END;
    } else {
        m_tokenText.assign(1, static_cast<char>(c));
        switch (c) {
        case '(':
            m_tokenKind = TOKEN_OPEN;
            break;
        case ')':
            m_tokenKind = TOKEN_CLOSE;
            break;
        case ',':
            m_tokenKind = TOKEN_COMMA;
            break;
        default:
            m_tokenKind = TOKEN_OTHER;
            break;
        }
    }
    return m_tokenKind;
}

void CBrivelLex::ReadName(plat::Archive& archive) {
    m_tokenText.clear();
    int c = GetChar(archive);
    while (ContinuesName(c)) {
        m_tokenText += static_cast<char>(c);
        c = GetChar(archive);
    }
    UngetChar(archive, c);
}

void CBrivelLex::ReadQuotedString(plat::Archive& archive) {
    m_tokenText.clear();
    for (;;) {
        const int c = GetChar(archive);
        if (c == 0)
            ThrowEndOfFile();
        if (c == '"') {
            const int next = GetChar(archive);
            if (next == 0)
                ThrowEndOfFile();
            if (next != '"') {
                UngetChar(archive, next);
                return;
            }
        }
        m_tokenText += static_cast<char>(c);
    }
}

void CBrivelLex::AppendDigits(plat::Archive& archive, int& c) {
    while (IsDigit(c)) {
        m_tokenText += static_cast<char>(c);
        c = GetChar(archive);
    }
}

LexTokenKind CBrivelLex::ReadNumber(plat::Archive& archive) {
    m_tokenText.clear();
    int c = GetChar(archive);
    // Signs are taken anywhere in the leading run; atof reads what makes sense of it.
    while (HasClass(c, kDigit | kSign)) {
        m_tokenText += static_cast<char>(c);
        c = GetChar(archive);
    }
    bool hasPoint = false;
    if (c == '.') {
        hasPoint = true;
        m_tokenText += '.';
        c = GetChar(archive);
        AppendDigits(archive, c);
    }
    const size_t minimumLength = hasPoint ? 2 : 1;
    if (m_tokenText.size() >= minimumLength) {
        if (c == 'e' || c == 'E') {
            m_tokenText += static_cast<char>(c);
            c = GetChar(archive);
            if (c == '+' || c == '-') {
                m_tokenText += static_cast<char>(c);
                c = GetChar(archive);
            }
            if (!IsDigit(c)) {
                UngetChar(archive, c);
                return TOKEN_OTHER;
            }
            AppendDigits(archive, c);
        } else if (c == '#') {
            // Texts such as 1.#INF: the number before the "#" stands, the rest is dropped.
            do
                c = GetChar(archive);
            while (HasClass(c, kLetter | kDigit));
        }
    }
    UngetChar(archive, c);
    return TOKEN_NUMBER;
}

void CBrivelLex::EnterBlock() {
    if (m_blockDepth >= kMaxBlockDepth)
        ThrowMalformed();
    ++m_blockDepth;
}

void CBrivelLex::LeaveBlock() {
    if (m_blockDepth > 0)
        --m_blockDepth;
}

int64_t CBrivelLex::GetReadOffset() const {
    return m_chunkOffset + (m_readPos - kChunkSize);
}

int64_t CBrivelLex::GetReadLine() const {
    const char* chunkStart = m_buffer.get() + kChunkSize;
    const char* readPos = m_buffer.get() + std::max(m_readPos, kChunkSize);
    return m_chunkFirstLine + std::count(chunkStart, readPos, '\n');
}

plat::ArchiveException CBrivelLex::MakeException(int cause) const {
    return plat::ArchiveException(cause, m_filePath, GetReadOffset(), GetReadLine());
}

void CBrivelLex::ThrowMalformed() const {
    throw MakeException(plat::ArchiveException::kMalformed);
}

void CBrivelLex::ThrowEndOfFile() const {
    throw plat::FileException(plat::FileException::kEndOfFile, 0, m_filePath);
}

CLexRecorder::CLexRecorder(CBrivelLex& lexer) : m_lexer(lexer), m_start(lexer.m_recorded.size()) {
    ++m_lexer.m_recorders;
}

CLexRecorder::~CLexRecorder() {
    End();
}

std::string CLexRecorder::Take() {
    const std::string& recorded = m_lexer.m_recorded;
    std::string bytes = m_start < recorded.size() ? recorded.substr(m_start) : std::string();
    End();
    return bytes;
}

void CLexRecorder::End() {
    if (m_ended)
        return;
    m_ended = true;
    if (--m_lexer.m_recorders == 0)
        m_lexer.m_recorded.clear();
}

void RequireNameToken(const CBrivelLex& lexer) {
    if (lexer.GetTokenKind() != TOKEN_NAME)
        lexer.ThrowMalformed();
}

void RequireOpenToken(const CBrivelLex& lexer) {
    if (lexer.GetTokenKind() != TOKEN_OPEN)
        lexer.ThrowMalformed();
}
