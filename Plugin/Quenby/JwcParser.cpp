/*
 * Turns the bytes of a jw_cad drawing or symbol, already in memory, into a Drawing or a Symbol.
 * ParseDrawing and ParseSymbol run the reading steps in the order of the file, because one Cursor
 * moves forward through the bytes and each step begins where the last one stopped. Header turns
 * the text tokens of the header block into numbers and reports bad ones through the same Cursor,
 * which keeps only the first failure. A step first asks for its whole size with Need and then
 * reads its fields unchecked. The scale functions work on the parsed values afterwards and never
 * make a parse fail.
 */
#include "JwcParser.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jwc {
namespace {

constexpr std::size_t kHeaderOffset = kBlockSize;
// ParseDrawing reaches this block by taking the magic block and the header block and skipping one
// more. The constant serves only the error offsets, so it has to move along with those steps.
constexpr std::size_t kTextAreaBlockOffset = 3 * kBlockSize;
constexpr std::size_t kMarkerOffset = 4 * kBlockSize;
// Four columns of 16-bit values, one value per text type in each, as ReadTextTypes reads them.
constexpr std::size_t kTextTypeTableSize = 4 * kTextTypeCount * 2;
// Bytes after the group scales that the reader has no use for.
constexpr std::size_t kUnreadAfterScales = 16 + 256 + 16 + 256 + 16;
// Layer names come first, then group names. ParseDrawing checks this sum once for all the ReadName
// calls.
constexpr std::size_t kNamesSize = kLayerCount * kLayerNameSize + kGroupCount * kGroupNameSize;
// The largest type a text record may hold, since types count from 0.
constexpr int kMaxTextType = kTextTypeCount - 1;
// Eight digits keep a number within 32 bits, so segment * 16 + offset cannot overflow the 64-bit
// sum in ReadTextAreaBounds.
constexpr int kMaxTextHexDigits = 8;

// Header tokens (1-based) of the drawing.
constexpr int kTokenLines = 1, kTokenCircles = 2, kTokenTexts = 3, kTokenPoints = 4;
// The units token is asked for only when the version is not FixedUnit, so a FixedUnit header may
// end before it.
constexpr int kTokenMarkers = 5, kTokenPaper = 12, kTokenUnits = 31;
// Header tokens of the symbol.
constexpr int kSymbolTokenTexts = 4, kSymbolTokenPoints = 3, kSymbolTokenBaseX = 5;
// A symbol header may stop after its four counts. The base point is read only if its y token is
// there, and the text area size may be missing only when there are no texts.
constexpr int kSymbolTokenBaseY = 6, kSymbolTokenTextArea = 8;

// Little-endian fields read one by one from a bounded cursor; the first failure is kept.
class Cursor {
public:
    // Keeps a view of the bytes and a reference to the error, so both have to outlive the cursor.
    // The error is written only on a failure.
    Cursor(std::span<const std::uint8_t> bytes, ParseError& error)
        : m_bytes(bytes), m_error(error) {}

    std::size_t Offset() const { return m_offset; }
    bool Failed() const { return m_failed; }
    // Always returns false, so a bool function can report and leave in one statement. Later calls
    // change nothing, which keeps the message on the first problem found and not on its
    // consequences.
    bool Fail(std::size_t offset, std::string what) {
        if (!m_failed) {
            m_failed = true;
            m_error = {offset, std::move(what)};
        }
        return false;
    }
    // True when size bytes remain; otherwise the file ends early.
    bool Need(std::size_t size, const char* what) {
        if (m_failed)
            return false;
        // Compares with the bytes left instead of adding size to the offset, as that sum could
        // wrap for a huge size. The subtraction cannot wrap while every advance has been covered
        // by a Need.
        if (size > m_bytes.size() - m_offset)
            return Fail(m_offset, std::string("ファイルが途中で終わっています (") + what + ")");
        return true;
    }
    // Take, Skip and Read check nothing themselves. The caller must have had a true result from
    // Need for at least these bytes.
    std::span<const std::uint8_t> Take(std::size_t size) {
        const auto part = m_bytes.subspan(m_offset, size);
        m_offset += size;
        return part;
    }
    void Skip(std::size_t size) { m_offset += size; }
    template <class Value>
    Value Read() {
        Value value{};
        // Copied because fields are not aligned: the fields of a line record add up to 22 bytes,
        // so the floats of the second record do not start on a multiple of 4. The bytes keep their
        // file order, which gives the right value only on a little-endian machine.
        std::memcpy(&value, m_bytes.data() + m_offset, sizeof value);
        m_offset += sizeof value;
        return value;
    }
    // A float coordinate or length; a non-finite one fails.
    float ReadCoordinate() {
        // Taken before the read, so that the message points at the start of the bad field. The
        // value is still returned and the caller's loop may run on, as its bytes were checked
        // beforehand; the failure stays in the cursor.
        const std::size_t at = m_offset;
        const float value = Read<float>();
        if (!std::isfinite(value))
            Fail(at, "座標が有限の数ではありません");
        return value;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    ParseError& m_error;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

// The tokens of a header block: runs of characters other than blank, comma, tab and line feed,
// up to the first zero byte.
std::vector<std::string_view> HeaderTokens(std::span<const std::uint8_t> block) {
    const char* text = reinterpret_cast<const char*>(block.data());
    // Bounded by the block, since a block filled to the end has no zero byte.
    const std::size_t length = strnlen(text, block.size());
    // The tokens are views into the block, not copies, so they are valid only as long as the file
    // bytes are.
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; };
    while (i < length) {
        while (i < length && separator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < length && !separator(text[i]))
            ++i;
        // False only when separators end the text. Neighbouring separators make no empty token:
        // "12, 0,,7" gives the three tokens 12, 0 and 7, so token numbers count the values present
        // and not the commas.
        if (i > start)
            tokens.emplace_back(text + start, i - start);
    }
    return tokens;
}

std::string TokenName(int number) {
    return "ヘッダーの " + std::to_string(number) + " 番目の値";
}

// Header tokens as numbers; each failure names the token.
class Header {
public:
    Header(std::span<const std::uint8_t> block, Cursor& cursor)
        : m_tokens(HeaderTokens(block)), m_cursor(cursor) {}

    // Only asks and records no failure, so it is the test for optional tokens. Present is the one
    // that fails the parse.
    bool Has(int number) const { return number >= 1 && number <= int(m_tokens.size()); }
    std::optional<long long> Integer(int number) {
        if (!Present(number))
            return std::nullopt;
        const std::string_view token = m_tokens[number - 1];
        long long value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars stops at the first character that does not fit, so the end is compared too.
        // Without that "12.5" would pass as 12 and "3a" as 3.
        if (error != std::errc() || end != token.data() + token.size()) {
            m_cursor.Fail(kHeaderOffset, TokenName(number) + "が整数ではありません");
            return std::nullopt;
        }
        return value;
    }
    // A record count: at least 0.
    std::optional<std::size_t> Count(int number) {
        const std::optional<long long> value = Integer(number);
        if (!value)
            return std::nullopt;
        // The upper limit also makes the cast to std::size_t lossless where that type has 32 bits.
        if (*value < 0 || *value > INT32_MAX) {
            m_cursor.Fail(kHeaderOffset,
                          TokenName(number) + "の個数 " + std::to_string(*value) + " が範囲外です");
            return std::nullopt;
        }
        return static_cast<std::size_t>(*value);
    }
    std::optional<double> Real(int number) {
        if (!Present(number))
            return std::nullopt;
        const std::optional<double> value = Number(m_tokens[number - 1]);
        // Number accepts "nan" and "inf", which are of no use as a coordinate or a count, so they
        // are turned away here.
        if (!value || !std::isfinite(*value)) {
            m_cursor.Fail(kHeaderOffset, TokenName(number) + "が有限の数ではありません");
            return std::nullopt;
        }
        return value;
    }
    // A scale denominator as the token gives it, which the user of the scale judges: NaN for
    // a token that is no number as a whole, such as the "1.#QNAN", "-1.#IND" or "1.#INF" that
    // C runtimes write for values that are none. Nothing only when the token is missing.
    std::optional<ScaleValue> Scale(int number) {
        if (!Present(number))
            return std::nullopt;
        const std::string_view token = m_tokens[number - 1];
        return ScaleValue{Number(token).value_or(std::numeric_limits<double>::quiet_NaN()),
                          std::string(token)};
    }
    // A unit count: positive and finite.
    std::optional<double> Positive(int number) {
        const std::optional<double> value = Real(number);
        // Real has already refused NaN, for which this comparison would be false.
        if (value && *value <= 0) {
            m_cursor.Fail(kHeaderOffset, TokenName(number) + "が正の数ではありません");
            return std::nullopt;
        }
        return value;
    }

private:
    // The value of a token that is a number as a whole, "nan" and "inf" among them.
    static std::optional<double> Number(std::string_view token) {
        double value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size())
            return std::nullopt;
        return value;
    }
    bool Present(int number) {
        if (Has(number))
            return true;
        m_cursor.Fail(kHeaderOffset, TokenName(number) + "がありません");
        return false;
    }
    std::vector<std::string_view> m_tokens;
    Cursor& m_cursor;
};

// Compares only the first kMagicSize bytes but takes the whole block, which leaves the cursor at
// the header block for both kinds of file.
bool CheckMagic(Cursor& cursor, const char* magic) {
    if (!cursor.Need(kBlockSize, "先頭ブロック"))
        return false;
    const auto block = cursor.Take(kBlockSize);
    if (std::memcmp(block.data(), magic, kMagicSize) != 0)
        return cursor.Fail(0, "jw_cad のファイルではありません");
    return true;
}

// The version text follows directly after the magic. No length is checked here, so CheckMagic must
// have succeeded on the same bytes first.
std::optional<Version> ReadVersion(std::span<const std::uint8_t> block) {
    const struct {
        const char* text;
        Version version;
    } versions[] = {{kVersionRealScales, Version::RealScales},
                    {kVersionShortScales, Version::ShortScales},
                    {kVersionFixedUnit, Version::FixedUnit}};
    for (const auto& row : versions)
        if (std::memcmp(block.data() + kMagicSize, row.text, kMagicSize) == 0)
            return row.version;
    return std::nullopt;
}

// The four hexadecimal numbers of "ssss:oooo,ssss:oooo": a character that is no hexadecimal
// digit counts as 0; a number of more than eight digits or a missing separator fails.
bool ReadTextAreaBounds(std::span<const std::uint8_t> block, Cursor& cursor, std::size_t& start,
                        std::size_t& end) {
    const char* text = reinterpret_cast<const char*>(block.data());
    const std::string_view all(text, strnlen(text, block.size()));
    const char separators[] = {':', ',', ':'};
    std::uint64_t values[4] = {};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers need their own separator. The fourth ends at a blank, a comma or
        // the end of the text, so whatever follows it is ignored.
        std::size_t stop = i < 3 ? all.find(separators[i], at) : all.find_first_of(", ", at);
        if (stop == std::string_view::npos) {
            if (i < 3)
                return cursor.Fail(kTextAreaBlockOffset, "文字領域の範囲が読めません");
            stop = all.size();
        }
        // Checked before the digits are added up. An empty number passes and counts as 0.
        if (stop - at > kMaxTextHexDigits)
            return cursor.Fail(kTextAreaBlockOffset + at, "文字領域の範囲が大きすぎます");
        for (std::size_t k = at; k < stop; ++k) {
            const char c = all[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : 0;
            values[i] = values[i] * 16 + digit;
        }
        // At most one past the last character, because stop was the position of a separator found
        // in the text; the next search may therefore start here.
        at = stop + 1;
    }
    // A segment counts in steps of 16 bytes: "1A2B:0010" is 0x1A2B0 + 0x10 = 0x1A2C0. The end is
    // the address after the last byte, so equal bounds mean an empty area.
    start = static_cast<std::size_t>(values[0] * 16 + values[1]);
    end = static_cast<std::size_t>(values[2] * 16 + values[3]);
    if (end < start)
        return cursor.Fail(kTextAreaBlockOffset, "文字領域の終わりが始まりより前にあります");
    return true;
}

bool NeedRecords(Cursor& cursor, std::size_t count, std::size_t size, const char* what) {
    if (cursor.Failed())
        return false;
    // Keeps count * size from wrapping to a small number that Need would accept. With 22-byte
    // records and a 32-bit size_t the limit is 195225786 records.
    if (count > SIZE_MAX / size)
        return cursor.Fail(cursor.Offset(),
                           std::string("レコードの数が大きすぎます (") + what + ")");
    return cursor.Need(count * size, what);
}

void ReadLines(Cursor& cursor, std::size_t count, std::vector<LineRecord>& lines) {
    if (!NeedRecords(cursor, count, kLineRecordSize, "線"))
        return;
    // Resized only after NeedRecords has found the records in the file, so a false count in the
    // header cannot ask for memory out of proportion to the file.
    lines.resize(count);
    for (LineRecord& line : lines) {
        line.x1 = cursor.ReadCoordinate();
        line.y1 = cursor.ReadCoordinate();
        line.x2 = cursor.ReadCoordinate();
        line.y2 = cursor.ReadCoordinate();
        line.lineType = cursor.Read<std::uint8_t>() & kLineTypeMask;
        line.pen = cursor.Read<std::uint8_t>();
        line.layer = cursor.Read<std::uint8_t>();
        // Completes the record: 16 bytes of coordinates, 3 single bytes and these 3 make 22. The
        // sum has to equal kLineRecordSize, or every later record is read from the wrong place.
        cursor.Skip(3);
    }
}

void ReadCircles(Cursor& cursor, std::size_t count, std::vector<CircleRecord>& circles) {
    if (!NeedRecords(cursor, count, kCircleRecordSize, "円"))
        return;
    circles.resize(count);
    for (CircleRecord& circle : circles) {
        circle.cx = cursor.ReadCoordinate();
        circle.cy = cursor.ReadCoordinate();
        circle.radius = cursor.ReadCoordinate();
        // The flatness has 16 bits while the three angles after it have 32. With the 12 bytes
        // before them and the 6 after them a record comes to 32 bytes.
        circle.flatness = cursor.Read<std::uint16_t>();
        circle.start = cursor.Read<std::uint32_t>();
        circle.end = cursor.Read<std::uint32_t>();
        circle.tilt = cursor.Read<std::uint32_t>();
        circle.lineType = cursor.Read<std::uint8_t>() & kLineTypeMask;
        circle.pen = cursor.Read<std::uint8_t>();
        circle.layer = cursor.Read<std::uint8_t>();
        cursor.Skip(3);
    }
}

// The record offset of each text, for the messages about its text.
std::vector<std::size_t> ReadTextRecords(Cursor& cursor, std::size_t count,
                                         std::vector<TextRecord>& texts) {
    // Runs parallel to texts. It stays empty when the records are not in the file, but then the
    // cursor has failed and ReadTextArea returns before it uses an index.
    std::vector<std::size_t> offsets;
    if (!NeedRecords(cursor, count, kTextRecordSize, "文字"))
        return offsets;
    texts.resize(count);
    for (TextRecord& text : texts) {
        offsets.push_back(cursor.Offset());
        text.x1 = cursor.ReadCoordinate();
        text.y1 = cursor.ReadCoordinate();
        text.x2 = cursor.ReadCoordinate();
        text.y2 = cursor.ReadCoordinate();
        text.offset = cursor.Read<std::uint16_t>();
        text.segment = cursor.Read<std::uint16_t>();
        const std::size_t typeAt = cursor.Offset();
        text.type = cursor.Read<std::uint8_t>();
        // Later code can use the type as an index into the kTextTypeCount text types only because
        // larger values fail here.
        if (text.type > kMaxTextType)
            cursor.Fail(typeAt, "文字種 " + std::to_string(text.type) + " が範囲外です");
        text.layer = cursor.Read<std::uint8_t>();
        text.flags = cursor.Read<std::uint16_t>();
    }
    return offsets;
}

// Each text is the zero-terminated string at its address in the text area that starts at
// areaStart (an address) and is area bytes long.
void ReadTextArea(Cursor& cursor, std::size_t areaStart, std::size_t areaSize,
                  std::vector<TextRecord>& texts, const std::vector<std::size_t>& recordOffsets) {
    // Also returns when an earlier step failed. An empty area is accepted as long as there are no
    // texts, since any address then lies outside it.
    if (!cursor.Need(areaSize, "文字領域"))
        return;
    const auto area = cursor.Take(areaSize);
    for (std::size_t i = 0; i < texts.size() && !cursor.Failed(); ++i) {
        TextRecord& text = texts[i];
        // The same arithmetic as for the bounds of the area. With an area from 0x1A2C0, segment
        // 0x1A2C and offset 5 give 0x1A2C5, the byte at position 5.
        const std::size_t address = std::size_t(text.segment) * 16 + text.offset;
        // The first comparison has to come first: for an address before the area the subtraction
        // would wrap.
        if (address < areaStart || address - areaStart >= area.size()) {
            // The address field follows the four floats of the record, hence 16 bytes after its
            // start.
            cursor.Fail(recordOffsets[i] + 16, "文字の位置が文字領域の外にあります");
            return;
        }
        const auto tail = area.subspan(address - areaStart);
        // The search ends with the area, so a text without a zero byte is an error and does not
        // run on into the points or names. Several texts may share one address.
        const void* zero = std::memchr(tail.data(), 0, tail.size());
        if (!zero) {
            cursor.Fail(recordOffsets[i] + 16, "文字の終わりが文字領域の中にありません");
            return;
        }
        // The bytes are stored as they stand in the file, without the zero and without any change
        // of encoding.
        text.text.assign(reinterpret_cast<const char*>(tail.data()),
                         static_cast<const std::uint8_t*>(zero) - tail.data());
    }
}

void ReadPoints(Cursor& cursor, std::size_t count, std::vector<PointRecord>& points) {
    if (!NeedRecords(cursor, count, kPointRecordSize, "点"))
        return;
    points.resize(count);
    for (PointRecord& point : points) {
        point.x = cursor.ReadCoordinate();
        point.y = cursor.ReadCoordinate();
        // The layer comes before the pen here, the other way round than in lines and circles. A
        // record takes 8 + 2 + 2 = 12 bytes.
        point.layer = cursor.Read<std::uint8_t>();
        point.pen = cursor.Read<std::uint8_t>();
        cursor.Skip(2);
    }
}

// A name of at most size bytes; a full one has no zero byte.
std::string ReadName(Cursor& cursor, std::size_t size) {
    // Takes the full field however short the name is, so the next name starts in its place. The
    // size must have been checked by the caller.
    const auto bytes = cursor.Take(size);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    return std::string(text, strnlen(text, size));
}

// Entries 1 to count of the three marker arrays (x, y, layer) that start at the cursor; the
// caller made sure the arrays lie in the file.
void ReadMarkers(Cursor& cursor, std::size_t count, std::vector<Marker>& markers) {
    const std::size_t base = cursor.Offset();
    // Takes all slots and not just count of them, so the cursor ends at the text type table
    // whatever the number of markers.
    const auto arrays = cursor.Take(2 * kMarkerSlots * sizeof(float) + kMarkerSlots);
    const auto coordinate = [&](std::size_t axis, std::size_t index, float& value) {
        // The x and y arrays lie one after the other: the y of the first marker is float number
        // kMarkerSlots + 1, since slot 0 of each array is left out.
        const std::size_t at = (axis * kMarkerSlots + index) * sizeof(float);
        std::memcpy(&value, arrays.data() + at, sizeof value);
        if (std::isfinite(value))
            return true;
        return cursor.Fail(base + at, "マーカーの座標が有限の数ではありません");
    };
    markers.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Marker& marker = markers[i];
        if (!coordinate(0, i + 1, marker.x) || !coordinate(1, i + 1, marker.y))
            return;
        // The layers are single bytes behind both float arrays, again starting with slot 1.
        marker.layer = arrays[2 * kMarkerSlots * sizeof(float) + i + 1];
    }
}

void ReadTextTypes(Cursor& cursor, std::array<TextType, kTextTypeCount>& types) {
    std::int16_t values[4][kTextTypeCount];
    // The table is stored by column: the first value of all types, then the second value of all
    // types, and so on.
    for (auto& column : values)
        for (std::int16_t& value : column)
            value = cursor.Read<std::int16_t>();
    // Turns the columns into one entry per type. The first value is kept as it is, the others are
    // in tenths, and the second is halved as well: a stored 30 gives 1.5 in the second place and 3
    // in the third and fourth.
    for (int i = 0; i < kTextTypeCount; ++i)
        types[i] = {values[0][i], values[1][i] * 0.1 * 0.5, values[2][i] * 0.1, values[3][i] * 0.1};
}

// Denominators as floats, or as unsigned 16-bit integers (scales up to 1:65535).
void ReadGroupScales(Cursor& cursor, Version version, std::array<double, kGroupCount>& scales) {
    // Zero, NaN or infinity is stored unchanged. UnusableGroupScales judges these values later,
    // and only for groups in use.
    for (double& scale : scales)
        scale = version == Version::RealScales ? double(cursor.Read<float>())
                                               : double(cursor.Read<std::uint16_t>());
}

// Has to agree with the types ReadGroupScales reads, because ParseDrawing checks the file size
// with this number before that function runs.
std::size_t GroupScalesSize(Version version) {
    return kGroupCount * (version == Version::RealScales ? sizeof(float) : sizeof(std::uint16_t));
}

// Fills counts in the order lines, circles, texts, points, markers, which ParseDrawing relies on
// by index. Returns false only after the cursor has recorded a failure.
bool ReadDrawingHeader(Cursor& cursor, std::span<const std::uint8_t> block, Drawing& drawing,
                       std::size_t counts[5]) {
    Header header(block, cursor);
    const int countTokens[] = {kTokenLines, kTokenCircles, kTokenTexts, kTokenPoints,
                               kTokenMarkers};
    for (int i = 0; i < 5; ++i) {
        const std::optional<std::size_t> count = header.Count(countTokens[i]);
        if (!count)
            return false;
        counts[i] = *count;
    }
    // ReadMarkers indexes the fixed marker arrays with this count and does not check it again.
    if (counts[4] > std::size_t(kMaxMarkers))
        return cursor.Fail(kHeaderOffset,
                           "マーカーの数 " + std::to_string(counts[4]) + " が 100 を超えています");
    // Old files leave the scale at 0, others hold what a C runtime prints for no number: the
    // drawing is read all the same, at 1:1 where its scale is used.
    std::optional<ScaleValue> scale = header.Scale(kDrawingScaleToken);
    // Without a scale the failure is already recorded, so the paper token is not looked at.
    const std::optional<long long> paper = scale ? header.Integer(kTokenPaper) : std::nullopt;
    if (!scale || !paper)
        return false;
    drawing.scale = std::move(*scale);
    // A code that does not fit an int becomes -1, which is not in the table of PaperSizeOfCode and
    // so gets its default size.
    drawing.paperCode = *paper >= INT32_MIN && *paper <= INT32_MAX ? int(*paper) : -1;
    drawing.paperUnits = kFixedPaperUnits;
    if (drawing.version != Version::FixedUnit) {
        const std::optional<double> units = header.Positive(kTokenUnits);
        if (!units)
            return false;
        // Tested before the cast, since converting a double beyond the range of int is undefined.
        if (*units > INT32_MAX)
            return cursor.Fail(kHeaderOffset, TokenName(kTokenUnits) + "が大きすぎます");
        drawing.paperUnits = static_cast<int>(*units);
        // The cast drops the fraction, so a value such as 0.5 passes Positive and becomes 0 only
        // here.
        if (drawing.paperUnits <= 0)
            return cursor.Fail(kHeaderOffset, TokenName(kTokenUnits) + "が正の数ではありません");
    }
    return true;
}

} // namespace

// The drawing is reset first and filled step by step, so after a false result it can hold part of
// the file and must not be used.
bool ParseDrawing(std::span<const std::uint8_t> bytes, Drawing& drawing, ParseError& error) {
    drawing = Drawing();
    Cursor cursor(bytes, error);
    if (!CheckMagic(cursor, kDrawingMagic))
        return false;
    const std::optional<Version> version = ReadVersion(bytes);
    if (!version)
        return cursor.Fail(kMagicSize, "jw_cad のファイルの版が分かりません");
    drawing.version = *version;
    // Covers the header, one block that is passed over and the block with the text area bounds, so
    // the next three steps need no check.
    if (!cursor.Need(3 * kBlockSize, "ヘッダー"))
        return false;
    const auto header = cursor.Take(kBlockSize);
    cursor.Skip(kBlockSize);
    const auto areaBlock = cursor.Take(kBlockSize);
    std::size_t counts[5] = {};
    std::size_t areaStart = 0;
    std::size_t areaEnd = 0;
    if (!ReadDrawingHeader(cursor, header, drawing, counts) ||
        !ReadTextAreaBounds(areaBlock, cursor, areaStart, areaEnd))
        return false;

    // The size of everything between the blocks and the first line record. It must equal what the
    // next four steps consume, as they do no checks of their own.
    const std::size_t fixedSize = 2 * kMarkerSlots * sizeof(float) + kMarkerSlots +
                                  kTextTypeTableSize + GroupScalesSize(*version) +
                                  kUnreadAfterScales;
    if (!cursor.Need(fixedSize, "マーカーと設定"))
        return false;
    ReadMarkers(cursor, counts[4], drawing.markers);
    if (cursor.Failed())
        return false;
    ReadTextTypes(cursor, drawing.textTypes);
    ReadGroupScales(cursor, *version, drawing.groupScales);
    cursor.Skip(kUnreadAfterScales);

    Shapes& shapes = drawing.shapes;
    // The readers return no result. After a failure the ones that follow leave at NeedRecords or
    // Need without moving the cursor, so testing the cursor once at the end is enough.
    ReadLines(cursor, counts[0], shapes.lines);
    ReadCircles(cursor, counts[1], shapes.circles);
    const std::vector<std::size_t> textOffsets = ReadTextRecords(cursor, counts[2], shapes.texts);
    ReadTextArea(cursor, areaStart, areaEnd - areaStart, shapes.texts, textOffsets);
    ReadPoints(cursor, counts[3], shapes.points);
    if (!cursor.Need(kNamesSize, "画層名"))
        return false;
    for (std::string& name : drawing.layerNames)
        name = ReadName(cursor, kLayerNameSize);
    for (std::string& name : drawing.groupNames)
        name = ReadName(cursor, kGroupNameSize);
    return !cursor.Failed();
}

// Tells a denominator that is no positive number, NaN and infinity included, from one whose factor
// lies outside the paper scale limits. Zero is sorted out before the division.
ScaleFault ScaleFaultOf(double denominator) {
    if (!std::isfinite(denominator) || denominator <= 0)
        return ScaleFault::NotPositive;
    const double factor = 1 / denominator;
    if (!(factor >= kMinPaperScaleFactor && factor <= kMaxPaperScaleFactor))
        return ScaleFault::OutOfRange;
    return ScaleFault::None;
}

bool IsUsableScale(double denominator) {
    return ScaleFaultOf(denominator) == ScaleFault::None;
}

// A denominator of 50 gives 0.02; an unusable one gives 1, so the content keeps its size instead
// of being multiplied by infinity or NaN.
double ScaleFactorOf(double denominator) {
    return IsUsableScale(denominator) ? 1 / denominator : 1;
}

// Marks the group of every record and lists, in ascending order from 0, the marked groups without
// a usable scale. A group with scale 0 that no record uses is not listed, as its scale has no
// effect.
std::vector<int> UnusableGroupScales(const Drawing& drawing) {
    std::array<bool, kGroupCount> used{};
    const auto use = [&](std::uint8_t layer) { used[GroupOf(layer)] = true; };
    for (const Marker& marker : drawing.markers)
        use(marker.layer);
    for (const LineRecord& line : drawing.shapes.lines)
        use(line.layer);
    for (const CircleRecord& circle : drawing.shapes.circles)
        use(circle.layer);
    for (const TextRecord& text : drawing.shapes.texts)
        use(text.layer);
    for (const PointRecord& point : drawing.shapes.points)
        use(point.layer);
    std::vector<int> unusable;
    for (int group = 0; group < kGroupCount; ++group) {
        if (used[group] && !IsUsableScale(drawing.groupScales[group]))
            unusable.push_back(group);
    }
    return unusable;
}

// Works like ParseDrawing but without a version, markers or names, and with the points ahead of
// the texts. After a false result the symbol can be partly filled.
bool ParseSymbol(std::span<const std::uint8_t> bytes, Symbol& symbol, ParseError& error) {
    symbol = Symbol();
    Cursor cursor(bytes, error);
    if (!CheckMagic(cursor, kSymbolMagic) || !cursor.Need(kBlockSize, "ヘッダー"))
        return false;
    const auto block = cursor.Take(kBlockSize);
    Header header(block, cursor);
    std::size_t counts[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Tokens 1 to 4 are lines, circles, points and texts, so counts holds token n at index n -
        // 1.
        const std::optional<std::size_t> count = header.Count(i + 1);
        if (!count)
            return false;
        counts[i] = *count;
    }
    const std::size_t textCount = counts[kSymbolTokenTexts - 1];
    // Having the y token implies having the x token before it. Without them the base point keeps
    // the value a new Symbol has.
    if (header.Has(kSymbolTokenBaseY)) {
        const std::optional<double> x = header.Real(kSymbolTokenBaseX);
        const std::optional<double> y = header.Real(kSymbolTokenBaseY);
        if (!x || !y)
            return false;
        symbol.baseX = *x;
        symbol.baseY = *y;
    }
    std::size_t areaSize = 0;
    const bool hasArea = header.Has(kSymbolTokenTextArea) && header.Has(kSymbolTokenBaseY);
    if (hasArea) {
        const std::optional<std::size_t> size = header.Count(kSymbolTokenTextArea);
        if (!size)
            return false;
        areaSize = *size;
    } else if (textCount > 0) {
        // Texts cannot be found without the size of their area. A symbol with no texts goes on
        // with a size of 0.
        return cursor.Fail(kHeaderOffset, TokenName(kSymbolTokenTextArea) + "がありません");
    }
    // A scale that gives none is the part's to judge, as the drawing's is.
    if (hasArea && header.Has(kSymbolScaleToken))
        symbol.scale = *header.Scale(kSymbolScaleToken);
    Shapes& shapes = symbol.shapes;
    ReadLines(cursor, counts[0], shapes.lines);
    ReadCircles(cursor, counts[1], shapes.circles);
    ReadPoints(cursor, counts[kSymbolTokenPoints - 1], shapes.points);
    const std::vector<std::size_t> textOffsets = ReadTextRecords(cursor, textCount, shapes.texts);
    // The area starts at address 0, so segment * 16 + offset is directly the position in it. It
    // follows the text records and is the last thing read.
    ReadTextArea(cursor, 0, areaSize, shapes.texts, textOffsets);
    return !cursor.Failed();
}

// Gives the long side first, in millimetres. A code outside the table gets 420 x 297, the same as
// code 3.
std::array<double, 2> PaperSizeOfCode(int code) {
    // Codes 0 to 4 are the ISO sizes A0 to A4. In every row the sides are in a ratio of about
    // 1.414, for example 10000 to 7071 for code 100.
    static constexpr struct {
        int code;
        double longSide, shortSide;
    } kPapers[] = {{0, 1189, 841},     {1, 841, 594},       {2, 594, 420},
                   {3, 420, 297},      {4, 297, 210},       {20, 1682, 1189},
                   {30, 2378, 1682},   {40, 3364, 2378},    {50, 4756, 3364},
                   {100, 10000, 7071}, {500, 50000, 35355}, {1000, 100000, 70711}};
    for (const auto& paper : kPapers)
        if (paper.code == code)
            return {paper.longSide, paper.shortSide};
    return {420, 297};
}

} // namespace jwc
