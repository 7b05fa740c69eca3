/*
 * Reads and writes the tokens, text lines and binary blocks of the KVD text format. Input walks
 * one byte string with a single read position; its failures stick, and the first fault is kept
 * with its line number. Multi-line texts and blocks stop at section headings and at lines that the
 * m_endsData and m_isBoundary callbacks recognise, so a wrong count does not swallow the records
 * after it. Output appends to a string and, when a value does not fit the format, marks itself
 * unfit and carries on, so the mark has to be checked once the record is complete. The line
 * layouts of the two halves must match, down to the TAB that leads a text line.
 */
#include "KvdStream.h"
#include "ExportRange.h"
#include "HexDigit.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kvd {

namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr char kFaultBlockTooLarge[] = "バイナリブロックが大きすぎます";
constexpr char kFaultBlockShort[] = "バイナリブロックが途中で終わっています";
constexpr char kFaultBlockInflate[] = "圧縮されたバイナリブロックが壊れています";
constexpr char kFaultBlockSize[] = "バイナリブロックの大きさが合いません";

// Fixed to six ASCII characters, so the locale plays no part and the bytes of multi-byte text from
// 0x80 up are not taken for blanks.
bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// 0-63 for a character of the alphabet, -1 for any other.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes one base64 line and appends its bytes, as the format reads a line: in groups of four
// characters from the first, a character outside the alphabet counting as 0, a group that
// starts with "=" skipped and a last group of fewer than four characters left out. "=" at the
// end of the line's last group is padding. True when the line held anything but the alphabet
// and its padding.
bool DecodeBase64Line(std::string_view line, std::vector<std::uint8_t>& out) {
    // Characters past the last whole group are not decoded, only reported: a line of 10 characters
    // gives two groups and counts as stray.
    bool stray = line.size() % 4 != 0;
    const std::size_t whole = line.size() - line.size() % 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::string_view group = line.substr(i, 4);
        if (group[0] == '=') {
            stray = true;
            continue;
        }
        // Padding: "xx==" or "xxx=" closing the line.
        std::size_t padding = 0;
        // Padding is accepted only in the group that closes the line. An "=" elsewhere goes
        // through Base64Value, gives -1 and is decoded as 0 with the line marked stray.
        if (i + 4 == line.size() && group[3] == '=')
            padding = group[2] == '=' ? 2 : 1;
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = k < 4 - padding ? Base64Value(group[k]) : 0;
            if (value < 0) {
                stray = true;
                value = 0;
            }
            // Four values of 6 bits make 24 bits, taken out from the top as up to three bytes.
            // "QUI=" holds 16, 20 and 8, has one padding character and gives the two bytes 0x41
            // and 0x42.
            bits = bits << 6 | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(bits));
    }
    return stray;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts keep negative char values away from tolower, which is undefined for them.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The tokens are views into text, so the string behind it must outlive them.
std::vector<std::string_view> SplitTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

} // namespace

Input::Input(std::string bytes) : m_bytes(std::move(bytes)) {}

void Input::SetBad(std::string fault) {
    SetBadAt(std::move(fault), m_pos);
}

// Only the first fault is kept, as later ones are often its consequences.
void Input::SetBadAt(std::string fault, std::size_t position) {
    if (m_bad)
        return;
    m_bad = true;
    m_fault = std::move(fault);
    m_faultLine = LineAt(position);
}

// Also sets m_failed, which ends the block readers' loops through their callers' checks. A fault
// already recorded, for the input or for a block, is left as it is.
void Input::DamageBlock(std::string fault, std::size_t position) {
    if (m_bad || m_blockDamaged)
        return;
    m_failed = true;
    m_blockDamaged = true;
    m_blockFault = std::move(fault);
    m_blockFaultLine = LineAt(position);
}

int Input::CurrentLine() const {
    return LineAt(m_pos);
}

// Lines are counted from the last position asked for, so reading forward counts each byte
// once.
int Input::LineAt(std::size_t position) const {
    position = std::min(position, m_bytes.size());
    if (position < m_countedPos) {
        m_countedPos = 0;
        m_countedLine = 1;
    }
    const auto begin = m_bytes.begin();
    m_countedLine +=
        static_cast<int>(std::count(begin + static_cast<std::ptrdiff_t>(m_countedPos),
                                    begin + static_cast<std::ptrdiff_t>(position), '\n'));
    m_countedPos = position;
    return m_countedLine;
}

int Input::Get() {
    if (AtEnd()) {
        m_failed = true;
        return -1;
    }
    // The cast keeps bytes from 0x80 up positive, so none of them can be mistaken for the -1 of
    // the end.
    return static_cast<unsigned char>(m_bytes[m_pos++]);
}

void Input::SkipWhitespace() {
    while (!AtEnd() && IsSpace(Peek()))
        ++m_pos;
}

// The run of non-blank bytes at the read position.
std::string_view Input::Token() const {
    std::size_t end = m_pos;
    while (end < m_bytes.size() && !IsSpace(static_cast<unsigned char>(m_bytes[end])))
        ++end;
    return std::string_view(m_bytes).substr(m_pos, end - m_pos);
}

namespace {

// Parses a number at the start of token as stream extraction does: an optional sign, then the
// longest number; answers the bytes taken, 0 when none.
template <class Number>
std::size_t ParseNumber(std::string_view token, Number& value) {
    // from_chars takes a minus but no plus, so a plus is stepped over here, and "+-5" is refused
    // because the minus would otherwise be accepted after it. The count returned includes the
    // plus: "+12" gives 3.
    std::size_t skip = 0;
    if (!token.empty() && token[0] == '+')
        skip = 1;
    if (skip == 1 && token.size() > 1 && token[1] == '-')
        return 0;
    const char* first = token.data() + skip;
    const char* last = token.data() + token.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>)
        result = std::from_chars(first, last, value, std::chars_format::general);
    else
        result = std::from_chars(first, last, value);
    // A number out of range also ends here and counts as none, with value unchanged.
    if (result.ec != std::errc())
        return 0;
    return static_cast<std::size_t>(result.ptr - token.data());
}

} // namespace

template <class Integer>
bool Input::ReadInteger(Integer& value) {
    // Blanks before the number stay consumed even when the read fails. Only the digits are taken
    // from the token, so "3,4" gives 3 and leaves ",4" to be read.
    SkipWhitespace();
    const std::size_t taken = Failed() ? 0 : ParseNumber(Token(), value);
    if (taken == 0) {
        m_failed = true;
        return false;
    }
    m_pos += taken;
    return true;
}

bool Input::ReadInt(int& value) {
    return ReadInteger(value);
}

bool Input::ReadUnsigned(std::uint32_t& value) {
    return ReadInteger(value);
}

bool Input::ReadReal(double& value) {
    SkipWhitespace();
    const std::string_view token = Failed() ? std::string_view() : Token();
    // Words such as "inf" and "nan" are no numbers of the format.
    const bool numeric = !token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) ||
                                            token[0] == '-' || token[0] == '+' || token[0] == '.');
    const std::size_t taken = numeric ? ParseNumber(token, value) : 0;
    // "-inf" passes the test on the first character and is parsed by from_chars, so the finite
    // check is what rejects it.
    if (taken == 0 || !std::isfinite(value)) {
        m_failed = true;
        return false;
    }
    m_pos += taken;
    return true;
}

std::size_t Input::LineStart() const {
    // At position 0 there is no byte before to search from, and m_pos - 1 would wrap round. Right
    // after a newline the search finds that newline and answers m_pos itself.
    const std::size_t newline = m_pos == 0 ? std::string::npos : m_bytes.rfind('\n', m_pos - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

bool Input::AtFirstTokenOfLine() const {
    const std::size_t start = LineStart();
    return std::all_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos),
                       [](char c) { return c == ' ' || c == '\t'; });
}

namespace {

std::string_view LineFrom(std::string_view bytes, std::size_t start) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos)
        end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::string_view Input::PeekLine() const {
    return LineFrom(m_bytes, m_pos);
}

std::string_view Input::WholeLine() const {
    return LineFrom(m_bytes, LineStart());
}

// Moves the read position over the blanks it tests, but stops on the newline without taking it.
bool Input::RestOfLineIsBlank() {
    while (!AtEnd() && Peek() != '\n' && IsSpace(Peek()))
        ++m_pos;
    return AtEnd() || Peek() == '\n';
}

// Skips one line at most, and only when "#" is the very next byte. CountEndsAtBoundary repeats
// this rule, so the two must change together.
void Input::SkipCommentLine() {
    if (Peek() != '#')
        return;
    const std::size_t end = m_bytes.find('\n', m_pos);
    m_pos = end == std::string::npos ? m_bytes.size() : end + 1;
}

// An empty result may be an empty line or a failure, and only Failed() tells them apart. A line
// that is too long is still consumed before the read fails.
std::string Input::ReadLineText() {
    if (Failed() || AtEnd()) {
        if (AtEnd())
            m_failed = true;
        return {};
    }
    std::size_t end = m_bytes.find('\n', m_pos);
    const std::size_t next = end == std::string::npos ? m_bytes.size() : end + 1;
    if (end == std::string::npos)
        end = m_bytes.size();
    std::string line = m_bytes.substr(m_pos, end - m_pos);
    m_pos = next;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxLineLength) {
        m_failed = true;
        return {};
    }
    // Done after the line and not before the next one, so the position already stands on data when
    // a caller peeks at it.
    SkipCommentLine();
    return line;
}

std::string Input::ReadStringLine(bool skipFirst) {
    if (skipFirst)
        Get();
    return ReadLineText();
}

// Reads a count and then that many lines, but trusts the count only as far as the lines bear it
// out. For a text in the last place the next record can end it early, and indented lines beyond
// the count are added; m_textEndedEarly and m_textRanPastCount record which of the two happened.
bool Input::ReadMultiLineText(std::string& text, TextPlace place) {
    int count = 0;
    if (!ReadInt(count))
        return false;
    SkipRestOfLine();
    if (count < 0) {
        m_failed = true;
        return false;
    }
    text.clear();
    m_textEndedEarly = false;
    m_textRanPastCount = false;
    const bool last = place == TextPlace::Last;
    int lines = 0;
    // The length of the text up to its last line that was not empty in the file.
    std::size_t written = 0;
    // Once the count is seen to end at a boundary, a line like a keyword within it is text.
    bool countEndsAtBoundary = false;
    for (int i = 0; i < count && !Failed(); ++i) {
        // With a count of 3 and the lines TAB A, a keyword-like line, TAB B and then a record, the
        // check at the second line walks the 2 lines left, finds the record behind them and keeps
        // the keyword-like line as text.
        if (!AtDataEnd() && last && !countEndsAtBoundary && AtBoundary())
            countEndsAtBoundary = CountEndsAtBoundary(count - i);
        // The end of the input ends a text as the next record would.
        if (AtEnd() || AtDataEnd() || (last && AtBoundary() && !countEndsAtBoundary)) {
            m_textEndedEarly = true;
            // Drops the empty lines before the early end: a count of 3 with "A", an empty line and
            // then a record gives "A", not "A" and a newline.
            text.resize(written);
            return !Failed();
        }
        const bool empty = PeekLine().empty();
        AppendTextLine(text, lines);
        if (!empty)
            written = text.size();
    }
    if (!last)
        return !Failed();
    // Lines past the count, up to the next record: lines of data nothing else would take.
    std::size_t counted = text.size();
    while (!Failed() && !AtEnd() && !AtDataEnd() && !AtBoundary()) {
        const std::string_view line = PeekLine();
        // Only an empty line or one that starts with a blank can continue the text, since written
        // text lines begin with a TAB.
        if (!line.empty() && !IsBlank(line.front()))
            break;
        const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        AppendTextLine(text, lines);
        if (!blank) {
            counted = text.size();
            m_textRanPastCount = true;
        }
    }
    // Blank lines after the last line with content are consumed but not kept, so the position is
    // at the next record while the text has no added tail.
    text.resize(counted);
    return !Failed();
}

// AppendTextLine advances read through its reference. When the input ends too soon, ReadLineText
// fails, which stops the loop and answers false.
bool Input::ReadTextLines(std::string& text, int lines) {
    text.clear();
    int read = 0;
    while (read < lines && !Failed())
        AppendTextLine(text, read);
    return !Failed();
}

void Input::AppendTextLine(std::string& text, int& lines) {
    if (lines++ > 0)
        text += '\n';
    // Get drops the lead character. An empty line has none, and taking a byte there would eat its
    // line end and join the next line to it.
    if (!PeekLine().empty())
        Get();
    text += ReadLineText();
}

// The header is a count with an optional encoding: a count alone means hexadecimal lines, "BASE64"
// or "BASE64 0" plain base64, and "BASE64 1" a deflated stream. A count of 0 or less, or another
// encoding word, gives nothing without setting a failure here.
std::optional<std::vector<std::uint8_t>> Input::ReadBinaryBlock() {
    int count = 0;
    if (!ReadInt(count))
        return std::nullopt;
    // Kept in a local because the tokens below are views into it.
    const std::string rest = ReadLineText();
    if (Failed() || count <= 0)
        return std::nullopt;
    const std::vector<std::string_view> tokens = SplitTokens(rest);
    if (!tokens.empty() && !EqualsIgnoringCase(tokens[0], "BASE64"))
        return std::nullopt;
    int compressed = 0;
    if (tokens.size() >= 2 && ParseNumber(tokens[1], compressed) != tokens[1].size()) {
        m_failed = true;
        return std::nullopt;
    }
    if (static_cast<std::size_t>(count) > kMaxBlockSize) {
        // The position is already past the header, so one byte back puts the fault on the line
        // just consumed. The limit is tested before any buffer of this size is allocated.
        DamageBlock(kFaultBlockTooLarge, m_pos - 1);
        return std::nullopt;
    }
    const std::size_t size = static_cast<std::size_t>(count);
    const int strayLines = m_strayLines;
    const int firstStrayLine = m_firstStrayLine;
    std::vector<std::uint8_t> block;
    if (tokens.empty())
        ReadHexBlock(block, size);
    else if (compressed != 0)
        ReadCompressedBlock(block, size);
    else
        ReadBase64Block(block, size);
    // A block that fails gives back the stray lines it counted, so the totals cover only blocks
    // that were decoded.
    if (Failed()) {
        m_strayLines = strayLines;
        m_firstStrayLine = firstStrayLine;
        return std::nullopt;
    }
    // The compressed reader leaves one spare byte at the end of the buffer, which this cuts off.
    block.resize(size);
    return block;
}

// False at the end of the input as well, so callers test AtEnd separately.
bool Input::AtDataEnd() const {
    if (AtEnd() || !AtLineStart())
        return false;
    if (Peek() == '[')
        return true;
    return m_endsData && m_endsData(PeekLine());
}

bool Input::AtBoundary() const {
    return !AtEnd() && AtLineStart() && m_isBoundary && m_isBoundary(PeekLine());
}

std::size_t Input::NextLineStart(std::size_t position) const {
    const std::size_t end = m_bytes.find('\n', position);
    return end == std::string::npos ? m_bytes.size() : end + 1;
}

// Walks the lines as ReadLineText takes them, a comment line after each skipped with it.
bool Input::CountEndsAtBoundary(int lines) const {
    // Works on its own position, so looking ahead leaves the read position alone. The first line
    // is not tested for a section heading, since the caller has ruled that out before asking.
    std::size_t position = m_pos;
    for (int i = 0; i < lines; ++i) {
        if (position >= m_bytes.size())
            return false;
        const std::string_view line = LineFrom(m_bytes, position);
        if (i > 0 && (line.starts_with('[') || (m_endsData && m_endsData(line))))
            return false;
        position = NextLineStart(position);
        if (position < m_bytes.size() && m_bytes[position] == '#')
            position = NextLineStart(position);
    }
    // Blank lines after the counted ones are passed over. The count is borne out by the end of the
    // input, by a line that does not start with a blank, or by an indented line that m_isBoundary
    // accepts.
    while (position < m_bytes.size() &&
           LineFrom(m_bytes, position).find_first_not_of(" \t") == std::string_view::npos)
        position = NextLineStart(position);
    if (position >= m_bytes.size())
        return true;
    const std::string_view next = LineFrom(m_bytes, position);
    return !IsBlank(next.front()) || (m_isBoundary && m_isBoundary(next));
}

// The next data line without the blanks and CRs around it; false, with the block damaged, when
// the input or the block's data lines end first. A fault found in the line is then reported at
// that line.
bool Input::NextDataLine(std::string& line) {
    // Passes over blank lines as well as the lead TAB. The start is stored before the line is read
    // because ReadLineText moves on, and later faults need the line they were found in.
    SkipWhitespace();
    m_dataLineStart = m_pos;
    if (AtEnd() || AtDataEnd()) {
        DamageBlock(kFaultBlockShort, m_pos);
        return false;
    }
    line = ReadLineText();
    if (Failed()) {
        DamageBlock(kFaultBlockShort, m_dataLineStart);
        return false;
    }
    while (!line.empty() && IsSpace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return true;
}

void Input::DamageInDataLine(std::string fault) {
    DamageBlock(std::move(fault), m_dataLineStart);
}

void Input::CountStrayLine() {
    if (m_strayLines++ == 0)
        m_firstStrayLine = LineAt(m_dataLineStart);
}

// Lines of 32 bytes as 64 hexadecimal digits, the last line holding the rest.
void Input::ReadHexBlock(std::vector<std::uint8_t>& block, std::size_t count) {
    std::string line;
    while (block.size() < count) {
        if (!NextDataLine(line))
            return;
        // A block of 40 bytes is read as 32 bytes from 64 digits and then 8 from 16. Characters
        // beyond the digits needed are ignored, while a shorter line damages the block.
        const std::size_t bytes = std::min(kHexLineBytes, count - block.size());
        if (line.size() < 2 * bytes) {
            DamageInDataLine(kFaultBlockShort);
            return;
        }
        bool stray = false;
        for (std::size_t i = 0; i < bytes; ++i) {
            int digits[2] = {HexDigitValue(line[2 * i]), HexDigitValue(line[2 * i + 1])};
            for (int& digit : digits)
                if (digit < 0) {
                    stray = true;
                    digit = 0;
                }
            // "4F" gives 4 * 16 + 15 = 79, and "G1" gives 1, as a character that is no digit
            // counts as 0.
            block.push_back(static_cast<std::uint8_t>(digits[0] * 16 + digits[1]));
        }
        if (stray)
            CountStrayLine();
    }
}

// The last line must end exactly at the count: for 4 bytes "AAAAAA==" fits, while "AAAAAAAA"
// decodes to 6 and damages the block.
void Input::ReadBase64Block(std::vector<std::uint8_t>& block, std::size_t count) {
    std::string line;
    while (block.size() < count) {
        if (!NextDataLine(line))
            return;
        if (DecodeBase64Line(line, block))
            CountStrayLine();
    }
    // Bytes beyond the count came from the last line read.
    if (block.size() != count)
        DamageInDataLine(kFaultBlockSize);
}

// Inflates the data lines into exactly count bytes; one byte more of room tells a stream that
// holds more than its count.
void Input::ReadCompressedBlock(std::vector<std::uint8_t>& block, std::size_t count) {
    block.assign(count + 1, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        DamageBlock(kFaultBlockInflate, m_pos);
        return;
    }
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    std::vector<std::uint8_t> input;
    std::string line;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        // The stream points into input, so the buffer is refilled only once all of it has been
        // used.
        if (stream.avail_in == 0) {
            if (!NextDataLine(line))
                break;
            input.clear();
            if (DecodeBase64Line(line, input))
                CountStrayLine();
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(input.size());
        }
        result = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, as after a line that decoded to no
        // bytes, so the loop goes on to the next line.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            DamageInDataLine(kFaultBlockInflate);
            break;
        }
        // The spare byte has been filled and the stream is not over, so it holds more than count
        // bytes.
        if (stream.avail_out == 0 && result != Z_STREAM_END) {
            DamageInDataLine(kFaultBlockSize);
            break;
        }
    }
    if (result == Z_STREAM_END && stream.total_out != count)
        DamageInDataLine(kFaultBlockSize);
    // Reached from every way out of the loop, since the faults above break and do not return;
    // otherwise the state of zlib would leak.
    inflateEnd(&stream);
}

// ---- Writing ----

// The largest magnitude whose fifteen significant digits do not round past the largest double.
constexpr double kLargestWritableReal = 1.797693134862315e308;

// Also false for NaN, because a comparison with it fails. The largest double,
// 1.7976931348623157e308, would be rounded to 1.79769313486232e308 and could not be read back.
bool IsWritableReal(double value) {
    return std::abs(value) <= kLargestWritableReal;
}

std::string FormatReal(double value) {
    // A negative zero is written as 0.
    if (!IsWritableReal(value) || value == 0)
        value = 0;
    // Fifteen digits in the shorter of fixed and exponent form, whatever the locale: 0.1 is
    // written as "0.1" and 1e20 as "1e+20".
    std::array<char, 40> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((count + 2) / 3 * 4);
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t left = std::min<std::size_t>(3, count - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= bytes[i + 2];
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        // Missing bytes count as zero bits and their characters become "=", so the two bytes 0x41
        // and 0x42 give "QUI=".
        text += left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kBase64Alphabet[group & 63] : '=';
    }
    return text;
}

Output& Output::Text(std::string_view text) {
    m_bytes.append(text);
    return *this;
}

Output& Output::OneLineText(std::string_view text) {
    // The line is read after its lead TAB, as the lines of a multi-line text are.
    if (text.size() >= kMaxLineLength)
        MarkUnfit();
    std::string line(text);
    // Each CR and LF becomes its own space, so a CR LF pair leaves two; a line break kept here
    // would split the record.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return Text(line);
}

// An unfit part makes the whole unfit, so a record built from nested outputs needs only one check
// at the end.
Output& Output::Append(const Output& other) {
    m_unfit = m_unfit || other.m_unfit;
    return Text(other.m_bytes);
}

Output& Output::Int(long long value) {
    if (!export_range::Narrow<std::int32_t>(value))
        MarkUnfit();
    return Text(std::to_string(value));
}

Output& Output::Unsigned(std::uint32_t value) {
    return Text(std::to_string(value));
}

Output& Output::Real(double value) {
    if (!IsWritableReal(value))
        MarkUnfit();
    return Text(FormatReal(value));
}

void Output::WriteMultiLineText(std::string_view text) {
    // An empty text is a count of 0 with no lines. A text that ends in a newline has one more,
    // empty line: "A" and a newline give a count of 2, the second line being a lone TAB.
    if (text.empty()) {
        Tab().Text("0").EndLine();
        return;
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    Tab().Int(static_cast<long long>(lines.size())).EndLine();
    for (std::string_view line : lines) {
        // The line is read with its lead TAB.
        if (line.size() >= kMaxLineLength)
            MarkUnfit();
        Tab().Text(line).EndLine();
    }
}

// Full lines of 54 bytes while more than 54 remain, then the rest on a padded line.
void Output::WriteBase64Lines(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; i += kBase64LineBytes) {
        // 54 is a multiple of 3, so padding can occur only on the last line. 100 bytes give a line
        // of 72 characters for 54 bytes and one of 64 for the other 46.
        const std::size_t part = std::min(kBase64LineBytes, count - i);
        Tab().Text(EncodeBase64(bytes + i, part)).EndLine();
    }
}

// False means that zlib failed, by which time the header line has already been appended. A block
// over the size limit answers true and marks the output unfit.
bool Output::WriteBinaryBlock(const std::uint8_t* bytes, std::size_t count, bool compress) {
    if (count > kMaxBlockSize) {
        MarkUnfit();
        return true;
    }
    // The count is the size before packing, which is what ReadCompressedBlock checks the inflated
    // stream against.
    Tab().Unsigned(static_cast<std::uint32_t>(count)).Text(" BASE64 ").Text(compress ? "1" : "0");
    EndLine();
    if (count == 0)
        return true;
    if (!compress) {
        WriteBase64Lines(bytes, count);
        return true;
    }
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    // deflateBound gives room for the worst case, so the single call with Z_FINISH can complete
    // the stream.
    std::vector<std::uint8_t> packed(deflateBound(&stream, static_cast<uLong>(count)));
    stream.next_in = const_cast<std::uint8_t*>(bytes);
    stream.avail_in = static_cast<uInt>(count);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t packedSize = stream.total_out;
    // deflateEnd stands first in the test so that the stream is released even when deflate did not
    // finish.
    if (deflateEnd(&stream) != Z_OK || result != Z_STREAM_END)
        return false;
    WriteBase64Lines(packed.data(), packedSize);
    return true;
}

} // namespace kvd
