/*
 * Turns archive bytes into tokens by sorting each byte through a class table and gathering runs of
 * the same classes. Refill puts each chunk in the upper half of one buffer, the lower half being
 * room for pushed-back bytes, and the peek, take and run helpers work on that buffer with a shared
 * read position. NextToken picks a reader from the first byte and leaves kind and text in the
 * lexer for the caller. TakePlainNumbers is a shortcut over the same buffer which moves the read
 * position only once a whole bracketed list has been accepted. While recorders run, the taking
 * helpers also copy their bytes into one shared string, which each recorder reads from its own
 * start offset.
 */
#include "core/BrivelLex.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace {

// Character classes of the C locale. Bytes of 0x80 and above belong to none: the writers
// put them only inside quoted strings, where they are taken as they are.
enum CharClass : uint8_t {
    // Each class is a bit of its own, so a mask can ask for several at once.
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
    // The cast maps negative values, which bytes of 0x80 and above become as signed characters, to
    // indices 128 to 255 of the table.
    return (kCharClasses[static_cast<unsigned char>(c)] & mask) != 0;
}

bool IsDigit(int c) {
    return HasClass(c, kDigit);
}
bool StartsName(int c) {
    return HasClass(c, kLetter | kUnderscore);
}
bool StartsNumber(int c) {
    return HasClass(c, kDigit | kSign) || c == '.';
}

// A number in the plain form the writers put: "-" perhaps, digits, and for a real perhaps "."
// and digits. Its digits are gathered into one integer while there are few enough of them.
struct PlainNumber {
    // Past the number; null when there is none, or when the byte after it does not end the
    // number token as NextToken reads it.
    const char* end = nullptr;
    bool negative = false;
    // Holds at most 16 significant digits, so it cannot overflow; it is the whole number only
    // while significant is at most kExactDigits.
    uint64_t digits = 0;
    // Digits from the first that is not 0, counted up to one more than kExactDigits.
    int significant = 0;
    // Counts every digit after the point, zeros too: "0.05" gives digits 5, significant 1,
    // decimals 2.
    int decimals = 0;
};

// Decimals of up to 15 significant digits and 22 decimals are the quotient of two exactly held
// doubles, which the division rounds correctly, as from_chars would round the text.
constexpr int kExactDigits = 15;
constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

PlainNumber ScanPlainNumber(const char* first, const char* last, bool takesPoint) {
    PlainNumber number;
    const char* position = first;
    if (position < last && *position == '-') {
        number.negative = true;
        ++position;
    }
    const auto takeDigits = [&](bool decimals) {
        const char* const start = position;
        for (; position < last && IsDigit(*position); ++position) {
            // Lets a 16th digit in and then stops, so that significant ends at 16 and marks the
            // number as too long for the exact path.
            if (number.significant <= kExactDigits) {
                number.digits = number.digits * 10 + static_cast<uint64_t>(*position - '0');
                // Leading zeros leave digits at 0 and are not counted: "007" has one significant
                // digit.
                if (number.digits != 0)
                    ++number.significant;
            }
            if (decimals)
                ++number.decimals;
        }
        return position > start;
    };
    if (!takeDigits(false))
        return {};
    // When integers are read the point is not taken here, and the check below then refuses the
    // number.
    if (takesPoint && position < last && *position == '.') {
        ++position;
        if (!takeDigits(true))
            return {};
    }
    // At the end of the buffer the number might go on in the next chunk, so it is refused. A
    // letter may begin an exponent and "#" a text such as 1.#INF, both of which are left to
    // ReadNumber.
    if (position == last || HasClass(*position, kDigit | kSign | kLetter | kUnderscore) ||
        *position == '.' || *position == '#')
        return {};
    number.end = position;
    return number;
}

// The number's value, as NextToken and the number readers would give it; nothing for a value
// they would refuse or read otherwise (out of range).
std::optional<double> ValueOf(const PlainNumber& number, const char* first) {
    // "12.50" has digits 1250 and decimals 2, and gives 1250 / 100 = 12.5.
    if (number.significant <= kExactDigits &&
        number.decimals < static_cast<int>(kExactPowersOfTen.size())) {
        const double value = static_cast<double>(number.digits) /
                             kExactPowersOfTen[static_cast<size_t>(number.decimals)];
        // The sign is applied to the double, so "-0" gives negative zero.
        return number.negative ? -value : value;
    }
    double value = 0;
    // Reads the text again from its "-" on, as digits no longer holds the whole number or the
    // power of ten is beyond the table.
    const auto result = std::from_chars(first, number.end, value);
    if (result.ec != std::errc() || result.ptr != number.end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> IntValueOf(const PlainNumber& number, const char* first) {
    // Nine digits reach at most 999999999, which fits an int with either sign; ten may not, so
    // from_chars checks the range of longer numbers.
    constexpr int kSafeDigits = 9;
    if (number.significant <= kSafeDigits) {
        const auto value = static_cast<int>(number.digits);
        return number.negative ? -value : value;
    }
    int value = 0;
    const auto result = std::from_chars(first, number.end, value);
    if (result.ec != std::errc() || result.ptr != number.end)
        return std::nullopt;
    return value;
}

} // namespace

CBrivelLex::CBrivelLex() : m_buffer(std::make_unique_for_overwrite<char[]>(2 * kChunkSize)) {}

CBrivelLex::~CBrivelLex() = default;

// Must be called only when every buffered byte is taken, since the new chunk overwrites the upper
// half. A read of 0 bytes marks the end for good, and the archive is not asked again; a short read
// does not.
bool CBrivelLex::Refill(plat::Archive& archive) {
    if (m_inputEnded)
        return false;
    if (m_filePath.empty())
        m_filePath = archive.GetFilePath();
    // Position and line are asked before Read moves the archive on, so that they belong to the
    // first byte of the chunk.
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
    // Keeps the recording equal to the bytes really consumed; the byte is recorded again when it
    // is taken again.
    if (m_recorders > 0 && !m_recorded.empty())
        m_recorded.pop_back();
}

void CBrivelLex::SkipWhitespace(plat::Archive& archive) {
    SkipRun(archive, kSpace);
}

// Answers 0 for a zero byte as well as at the end of the input, so callers treat both alike.
int CBrivelLex::PeekChar(plat::Archive& archive) {
    if (m_readPos >= m_end && !Refill(archive))
        return 0;
    return static_cast<signed char>(m_buffer[m_readPos]);
}

// Needs a PeekChar that answered other than 0 just before it: it neither refills nor checks the
// position.
void CBrivelLex::TakePeeked() {
    if (m_recorders > 0)
        m_recorded.push_back(m_buffer[m_readPos]);
    ++m_readPos;
}

// Scans the buffer directly rather than byte by byte through GetChar, refilling as the run
// reaches the end of a chunk. A zero byte belongs to no class, so the run stops before it.
template <bool keep>
void CBrivelLex::TakeRun(plat::Archive& archive, uint8_t mask) {
    for (;;) {
        if (m_readPos >= m_end && !Refill(archive))
            return;
        const char* const first = m_buffer.get() + m_readPos;
        const char* const last = m_buffer.get() + m_end;
        const char* position = first;
        while (position < last && HasClass(*position, mask))
            ++position;
        const auto count = static_cast<int32_t>(position - first);
        if constexpr (keep)
            m_tokenText.append(first, static_cast<size_t>(count));
        if (m_recorders > 0)
            m_recorded.append(first, static_cast<size_t>(count));
        m_readPos += count;
        // A byte outside the mask ended the run. Otherwise the buffer ran out and the run may go
        // on in the next chunk, as when a name is split between two chunks.
        if (position < last)
            return;
    }
}

void CBrivelLex::SkipRun(plat::Archive& archive, uint8_t mask) {
    TakeRun<false>(archive, mask);
}

void CBrivelLex::AppendRun(plat::Archive& archive, uint8_t mask) {
    TakeRun<true>(archive, mask);
}

bool CBrivelLex::TakePlainNumbers(std::span<double> numbers) {
    return TakePlainNumbersOf(numbers);
}

bool CBrivelLex::TakePlainNumbers(std::span<int> numbers) {
    return TakePlainNumbersOf(numbers);
}

template <class Number>
bool CBrivelLex::TakePlainNumbersOf(std::span<Number> numbers) {
    // This path does not add to m_recorded, so a running recorder would miss the bytes.
    if (m_recorders > 0 || numbers.empty())
        return false;
    // Work goes on with a local position, so a refusal leaves the read position and current token
    // as they were.
    const char* position = m_buffer.get() + m_readPos;
    const char* const last = m_buffer.get() + m_end;
    const auto skipSpace = [&] {
        while (position < last && HasClass(*position, kSpace))
            ++position;
    };
    const auto take = [&](char expected) {
        skipSpace();
        if (position == last || *position != expected)
            return false;
        ++position;
        return true;
    };
    if (!take('('))
        return false;
    for (size_t i = 0; i < numbers.size(); ++i) {
        skipSpace();
        const PlainNumber number =
            ScanPlainNumber(position, last, std::is_floating_point_v<Number>);
        if (!number.end)
            return false;
        std::optional<Number> value;
        if constexpr (std::is_floating_point_v<Number>)
            value = ValueOf(number, position);
        else
            value = IntValueOf(number, position);
        if (!value)
            return false;
        // Written at once: when a later number is refused, the earlier entries of the caller's
        // span are already overwritten.
        numbers[i] = *value;
        position = number.end;
        // For three numbers this expects "," after the first two and ")" after the third.
        if (!take(i + 1 < numbers.size() ? ',' : ')'))
            return false;
    }
    // From here the lexer stands as if NextToken had just read the ")".
    m_readPos = static_cast<int32_t>(position - m_buffer.get());
    m_tokenKind = TOKEN_CLOSE;
    m_tokenText.assign(1, ')');
    return true;
}

LexTokenKind CBrivelLex::NextToken(plat::Archive& archive) {
    // Tokens mostly follow one another without white space between.
    if (m_readPos >= m_end || HasClass(m_buffer[m_readPos], kSpace))
        SkipWhitespace(archive);
    const int c = PeekChar(archive);
    if (c == 0) {
        m_tokenKind = TOKEN_END;
    } else if (StartsNumber(c)) {
        m_tokenKind = ReadNumber(archive);
    } else if (StartsName(c)) {
        ReadName(archive);
        m_tokenKind = TOKEN_NAME;
    } else if (c == '"') {
        TakePeeked();
        ReadQuotedString(archive);
        m_tokenKind = TOKEN_STRING;
    } else {
        TakePeeked();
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
            // Any other byte, 0x80 and above included, becomes a token of that single byte.
            m_tokenKind = TOKEN_OTHER;
            break;
        }
    }
    return m_tokenKind;
}

void CBrivelLex::ReadName(plat::Archive& archive) {
    m_tokenText.clear();
    AppendRun(archive, kLetter | kUnderscore | kDigit);
}

// Starts after the opening quote. A doubled quote stands for one quote in the text: "a""b" is read
// as a"b.
void CBrivelLex::ReadQuotedString(plat::Archive& archive) {
    m_tokenText.clear();
    for (;;) {
        const int c = GetChar(archive);
        if (c == 0)
            ThrowEndOfFile();
        if (c == '"') {
            // Only the next byte tells a closing quote from a doubled one, so input that ends
            // right after a quote raises the end-of-file exception too.
            const int next = PeekChar(archive);
            if (next == 0)
                ThrowEndOfFile();
            if (next != '"')
                return;
            TakePeeked();
        }
        m_tokenText += static_cast<char>(c);
    }
}

LexTokenKind CBrivelLex::ReadNumber(plat::Archive& archive) {
    m_tokenText.clear();
    // Signs are taken anywhere in the leading run; atof reads what makes sense of it.
    AppendRun(archive, kDigit | kSign);
    bool hasPoint = false;
    if (PeekChar(archive) == '.') {
        hasPoint = true;
        TakePeeked();
        m_tokenText += '.';
        AppendRun(archive, kDigit);
    }
    // A lone "." is answered as a number at once, without looking for an exponent; an "e" after it
    // stays for the next token.
    const size_t minimumLength = hasPoint ? 2 : 1;
    if (m_tokenText.size() < minimumLength)
        return TOKEN_NUMBER;
    const int c = PeekChar(archive);
    if (c == 'e' || c == 'E') {
        TakePeeked();
        m_tokenText += static_cast<char>(c);
        const int sign = PeekChar(archive);
        if (sign == '+' || sign == '-') {
            TakePeeked();
            m_tokenText += static_cast<char>(sign);
        }
        // The "e" and its sign are already taken by now, so "1e" without digits becomes one
        // TOKEN_OTHER with that text.
        if (!IsDigit(PeekChar(archive)))
            return TOKEN_OTHER;
        AppendRun(archive, kDigit);
    } else if (c == '#') {
        // Texts such as 1.#INF: the number before the "#" stands, the rest is dropped.
        TakePeeked();
        // For 1.#INF the token text stays "1." while "#INF" is consumed, though a recorder still
        // keeps it.
        SkipRun(archive, kLetter | kDigit);
    }
    return TOKEN_NUMBER;
}

void CBrivelLex::EnterBlock() {
    // Throws before counting, so a failed call needs no LeaveBlock; CBlockDepthGuard relies on
    // this, as its destructor does not run when its constructor throws.
    if (m_blockDepth >= kMaxBlockDepth)
        ThrowMalformed();
    ++m_blockDepth;
}

void CBrivelLex::LeaveBlock() {
    if (m_blockDepth > 0)
        --m_blockDepth;
}

int64_t CBrivelLex::GetReadOffset() const {
    // Holds for pushed-back bytes too: with a chunk offset of 65536 and one byte pushed back in
    // front of the chunk, the answer is 65535.
    return m_chunkOffset + (m_readPos - kChunkSize);
}

int64_t CBrivelLex::GetReadLine() const {
    const char* chunkStart = m_buffer.get() + kChunkSize;
    // Bytes pushed back in front of the chunk are not counted through; the line is then that of
    // the chunk's first byte.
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

// The start is the length recorded so far, so a nested recorder shares the string with the outer
// ones and skips their bytes.
CLexRecorder::CLexRecorder(CBrivelLex& lexer) : m_lexer(lexer), m_start(lexer.m_recorded.size()) {
    ++m_lexer.m_recorders;
}

CLexRecorder::~CLexRecorder() {
    End();
}

std::string CLexRecorder::Take() {
    const std::string& recorded = m_lexer.m_recorded;
    // Pushing back can shorten the recording to below m_start, where substr would throw, so that
    // case gives an empty string. The copy is made before End, which may clear the recording.
    std::string bytes = m_start < recorded.size() ? recorded.substr(m_start) : std::string();
    End();
    return bytes;
}

void CLexRecorder::End() {
    // Take and the destructor both come here, and the recorder must be counted off only once.
    if (m_ended)
        return;
    m_ended = true;
    // The bytes are dropped only with the last recorder, since outer ones still hold offsets into
    // them.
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
