#pragma once
// The text conventions of Corvane drawings (KVD) and parts files (KVP): whitespace-separated
// numbers, lines, "#" comment lines, multi-line texts and base64 or hexadecimal binary blocks.
// Numbers are read and written without a locale; texts are CP932 bytes passed through as they
// stand. A trailing CR is stripped from every line read, so CR LF and LF files read alike.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvd {

// The longest line a reader takes, without its end.
inline constexpr std::size_t kMaxLineLength = 65535;
// The largest binary block a reader allocates.
inline constexpr std::size_t kMaxBlockSize = 256u << 20;
// The most points a point list may hold: what a vertex array of 16-byte points can address.
inline constexpr int kMaxPointCount = 0x7FFFFFFF / 16;
// Bytes of one base64 data line, and of a hexadecimal one.
inline constexpr std::size_t kBase64LineBytes = 54;
inline constexpr std::size_t kHexLineBytes = 32;

// The file's bytes with a read position and the state bits of a stream: failed (a malformed
// value or a damaged binary block: the caller drops the record and goes on) and bad (the input
// cannot be read on: the caller stops). A bad state and a damaged block each keep the line and
// the fault that caused them.
class Input {
public:
    explicit Input(std::string bytes);

    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    bool Failed() const { return m_failed || m_bad; }
    bool Bad() const { return m_bad; }
    bool Good() const { return !Failed() && !AtEnd(); }
    // Clears the failed state, a damaged block's with it; a bad state stays.
    void ClearFailure() {
        m_failed = false;
        m_blockDamaged = false;
    }
    void Fail() { m_failed = true; }
    // Enters the bad state with the fault, which the first bad state keeps.
    void SetBad(std::string fault);
    const std::string& Fault() const { return m_fault; }
    // The line, counted from 1, at which the bad state was entered.
    int FaultLine() const { return m_faultLine; }
    // True while the failed state comes from a damaged binary block. The read position then
    // stands at the start of a line: one of the block's own data lines, or the first line after
    // them.
    bool BlockDamaged() const { return m_blockDamaged; }
    // What was wrong with the block damaged last, and the line, counted from 1, where it showed.
    const std::string& BlockFault() const { return m_blockFault; }
    int BlockFaultLine() const { return m_blockFaultLine; }
    // Tells a line that begins in the first column and ends a block's data lines, such as a
    // record's keyword line; a section header always does. Without it only a header ends them.
    void SetDataLineEnd(std::function<bool(std::string_view line)> ends) {
        m_endsData = std::move(ends);
    }
    // Tells a line, at any indent, that stands where a record's last text has ended: a
    // record's keyword line, a header or the line that closes a group.
    void SetRecordBoundary(std::function<bool(std::string_view line)> isBoundary) {
        m_isBoundary = std::move(isBoundary);
    }
    // The line, counted from 1, of the read position.
    int CurrentLine() const;

    // The read position, to come back to with Seek.
    std::size_t Tell() const { return m_pos; }
    void Seek(std::size_t position) { m_pos = std::min(position, m_bytes.size()); }

    // The next byte, or -1 at the end.
    int Peek() const { return AtEnd() ? -1 : static_cast<unsigned char>(m_bytes[m_pos]); }
    // The rest of the current line from the read position, without its end and a trailing CR.
    std::string_view PeekLine() const;
    // The whole line that holds the read position, without its end and a trailing CR.
    std::string_view WholeLine() const;
    bool AtLineStart() const { return m_pos == 0 || m_bytes[m_pos - 1] == '\n'; }
    // True when nothing but blanks and TABs stands before the read position on its line.
    bool AtFirstTokenOfLine() const;
    // Moves back to the start of the line that holds the read position.
    void SeekLineStart() { m_pos = LineStart(); }
    // Takes one byte; -1 (and the failed state) at the end.
    int Get();
    void SkipWhitespace();

    // Stream extraction: whitespace, line ends included, is skipped first. A token that is no
    // number, or a number out of range or not finite, sets the failed state.
    bool ReadInt(int& value);
    bool ReadUnsigned(std::uint32_t& value);
    bool ReadReal(double& value);

    // Skips blanks, TABs and CRs up to the line end; true when nothing else is left on the line.
    bool RestOfLineIsBlank();
    // When the next byte is "#", discards one whole line.
    void SkipCommentLine();
    // The rest of the current line, its end consumed and a trailing CR dropped; then a comment
    // line is skipped. A line longer than kMaxLineLength sets the failed state.
    std::string ReadLineText();
    // As ReadLineText, after taking one byte off when skipFirst is set.
    std::string ReadStringLine(bool skipFirst);
    // As ReadLineText; at the end of the input, where a last line without its line end has
    // been read, there is nothing to skip and nothing fails.
    void SkipRestOfLine() {
        if (!AtEnd())
            ReadLineText();
    }
    // Where a text stands in its record: among its fields, or the last of them, which only a
    // boundary (see SetRecordBoundary) or the end of the input may follow.
    enum class TextPlace { Inside, Last };
    // A count line and that many lines, each without its lead byte, joined with "\n". An empty
    // line has no lead byte. The lines end early, before the count is reached, at the end of
    // the input or at a line that ends a block's data lines (see SetDataLineEnd): the text
    // then holds the lines read, less
    // empty ones that stood last, and TextEndedEarly tells so until the next text is read.
    // The last text of a record also ends early at an indented boundary, unless the lines of
    // its count end just before a boundary (a line of the text may read like a keyword); and
    // the indented lines after its count, up to the next boundary, are lines of it as well,
    // less blank ones that stood last: TextRanPastCount tells so.
    bool ReadMultiLineText(std::string& text, TextPlace place = TextPlace::Inside);
    // Exactly that many lines as a text, each without its lead byte, joined with "\n", whatever
    // they hold: for a reader that has found where a text of a wrong count ends. False, with
    // the failed state, when the input ends first.
    bool ReadTextLines(std::string& text, int lines);
    bool TextEndedEarly() const { return m_textEndedEarly; }
    bool TextRanPastCount() const { return m_textRanPastCount; }
    // One binary block: nullopt for a count of 0 or less and for an unknown encoding (only
    // the header line is consumed). Blanks, TABs and CRs that end a data line are no part of
    // its data. A character that is no digit of the block's form counts as 0, as the format
    // reads it, and its line is counted. A block that ends early (at the end of the input or
    // at a line that SetDataLineEnd names), inflates badly, holds more than its count or is
    // larger than a reader allocates is damaged: nullopt and the failed state, with the fault
    // and its line; the lines it held with stray characters are not counted then.
    std::optional<std::vector<std::uint8_t>> ReadBinaryBlock();
    // The data lines of the blocks read so far that held characters counted as 0, and the
    // first such line (counted from 1).
    int StrayLines() const { return m_strayLines; }
    int FirstStrayLine() const { return m_firstStrayLine; }

private:
    template <class Integer>
    bool ReadInteger(Integer& value);
    std::string_view Token() const;
    void SetBadAt(std::string fault, std::size_t position);
    void DamageBlock(std::string fault, std::size_t position);
    // True when the line at the read position begins in the first column and ends a block's
    // data lines.
    bool AtDataEnd() const;
    // True when the line at the read position is a record boundary, at any indent.
    bool AtBoundary() const;
    // True when the lines of a text's count, from the read position, end just before a
    // boundary or the end of the input, with no line among them that ends data lines.
    bool CountEndsAtBoundary(int lines) const;
    std::size_t NextLineStart(std::size_t position) const;
    // Appends the line at the read position, without its lead byte, to a text of that many
    // lines so far.
    void AppendTextLine(std::string& text, int& lines);
    std::size_t LineStart() const;
    // The line, counted from 1, of a position.
    int LineAt(std::size_t position) const;
    bool NextDataLine(std::string& line);
    // Damages the block as at the start of the data line read last.
    void DamageInDataLine(std::string fault);
    void CountStrayLine();
    void ReadHexBlock(std::vector<std::uint8_t>& block, std::size_t count);
    void ReadBase64Block(std::vector<std::uint8_t>& block, std::size_t count);
    void ReadCompressedBlock(std::vector<std::uint8_t>& block, std::size_t count);

    std::string m_bytes;
    std::size_t m_pos = 0;
    bool m_failed = false;
    bool m_bad = false;
    std::string m_fault;
    int m_faultLine = 0;
    bool m_blockDamaged = false;
    std::string m_blockFault;
    int m_blockFaultLine = 0;
    std::function<bool(std::string_view)> m_endsData;
    std::function<bool(std::string_view)> m_isBoundary;
    std::size_t m_dataLineStart = 0;
    bool m_textEndedEarly = false;
    bool m_textRanPastCount = false;
    int m_strayLines = 0;
    int m_firstStrayLine = 0;
    // Where CurrentLine counted up to, and the line there.
    mutable std::size_t m_countedPos = 0;
    mutable int m_countedLine = 1;
};

// The writing side: a growing buffer of CP932 bytes whose lines end with CR LF. Reals are
// written as "%.15g" would, in the C locale. A value that a reader would refuse marks the
// output as unfit, and a writer then fails rather than write it: a real that is not finite or
// whose fifteen digits round past the largest double (it is written as 0), an integer beyond
// 32 bits, a text line longer than a reader takes, a block larger than a reader allocates.
class Output {
public:
    Output& Text(std::string_view text);
    Output& Tab() { return Text("\t"); }
    Output& Blank() { return Text(" "); }
    Output& EndLine() { return Text("\r\n"); }
    Output& Int(long long value);
    Output& Unsigned(std::uint32_t value);
    Output& Real(double value);
    // A whole line: the text and the line end.
    Output& Line(std::string_view text) { return Text(text).EndLine(); }
    // A text that a reader takes as the rest of one line (a name): each line break in it, CR
    // or LF, becomes a blank, so that the lines after it stay where the reader looks for them.
    // A text longer than a reader's line marks the output as unfit.
    Output& OneLineText(std::string_view text);
    // The bytes of another output after these, and its unfit mark with them.
    Output& Append(const Output& other);

    // Marks that a value the format cannot hold was met.
    void MarkUnfit() { m_unfit = true; }
    bool Unfit() const { return m_unfit; }

    void WriteMultiLineText(std::string_view text);
    // Header line and data lines. False when zlib failed; the block then ends early.
    bool WriteBinaryBlock(const std::uint8_t* bytes, std::size_t count, bool compress);

    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    void WriteBase64Lines(const std::uint8_t* bytes, std::size_t count);
    std::string m_bytes;
    bool m_unfit = false;
};

// "%.15g" of the value in the C locale.
std::string FormatReal(double value);
// True when the value's "%.15g" reads back as a finite number.
bool IsWritableReal(double value);

// Base64 of the bytes with "=" padding.
std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count);

} // namespace kvd
