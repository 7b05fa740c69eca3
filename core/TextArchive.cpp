/*
 * Writes and reads the items of the text format: a key followed by a value in parentheses, which
 * may hold numbers, points, quoted text, nested blocks or bytes in Base64, plain or deflated.
 * Writers that gather their pieces in an ItemWriter must flush it before they write to the archive
 * directly, or the output would come out of order. The readers take over after the key, draw their
 * tokens from the lexer and leave through ThrowMalformed when a token does not fit. Byte blocks
 * are held to the same size limit in both directions.
 */
#include "core/TextArchive.h"

#include "core/Arrays.h"
#include "platform/Number.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

namespace {

constexpr std::string_view kCrLf = "\r\n";
// A deflate stream cannot expand to more than this many times its own size, so a stated
// length beyond it cannot be real data.
constexpr size_t kMaxInflateRatio = 1032;
// The first output buffer of an inflation; it doubles up to the stated length, so a false
// length costs no memory until data arrive.
constexpr size_t kInflateFirstStep = 65536;
// Base64 text gathered before it is handed to the archive.
constexpr size_t kBase64FlushSize = 16384;

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, "=" among them, keep the value 0 that "A" has, so DecodeBase64
// must look for "=" in the text itself.
constexpr std::array<uint8_t, 256> MakeBase64Values() {
    std::array<uint8_t, 256> values{};
    for (uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    return values;
}

constexpr std::array<uint8_t, 256> kBase64Values = MakeBase64Values();

// Gathers the short pieces of an item and hands them to the archive in one call; the hot
// writers would otherwise spend their time in the archive's per-call checks.
class ItemWriter {
public:
    // Nothing is flushed on destruction: text still held when the writer goes away is lost, so its
    // user must end with Flush.
    explicit ItemWriter(plat::Archive& archive) : m_archive(archive) {}
    ItemWriter(const ItemWriter&) = delete;
    ItemWriter& operator=(const ItemWriter&) = delete;

    ItemWriter& Put(std::string_view text) {
        // With 500 bytes held, a piece of 20 does not fit in the 12 left, so the 500 go out first
        // and the piece starts the buffer anew. A piece of more than 512 bytes goes straight to
        // the archive, after the flush so that the order is kept.
        if (text.size() > kCapacity - m_size) {
            Flush();
            if (text.size() > kCapacity) {
                m_archive.Write(text.data(), text.size());
                return *this;
            }
        }
        std::memcpy(m_data + m_size, text.data(), text.size());
        m_size += text.size();
        return *this;
    }

    ItemWriter& PutInt(long long value) {
        Reserve(kMaxNumberText);
        // The error code can be ignored, as Reserve has left at least 32 bytes, more than the 20
        // characters of the longest 64-bit number.
        m_size = End(std::to_chars(m_data + m_size, m_data + kCapacity, value).ptr);
        return *this;
    }

    // %.15g. A non-finite value becomes 0: such a value must never reach a file. A negative
    // zero, which sums and products of coordinates leave, is written as 0.
    ItemWriter& PutReal(double value) {
        if (!std::isfinite(value) || value == 0)
            value = 0;
        Reserve(kMaxNumberText);
        m_size = End(plat::WriteReal(m_data + m_size, value));
        return *this;
    }

    ItemWriter& PutKeyReal(std::string_view key, double value) {
        return Put(key).Put("(").PutReal(value).Put(")");
    }

    ItemWriter& PutKeyPoint(std::string_view key, const CFloatPoint& point) {
        return Put(key).Put("(").PutReal(point.x).Put(",").PutReal(point.y).Put(")");
    }

    void Flush() {
        if (m_size > 0)
            m_archive.Write(m_data, m_size);
        m_size = 0;
    }

private:
    static constexpr size_t kCapacity = 512;
    // "-1.23456789012345e-308" and any int fit.
    static constexpr size_t kMaxNumberText = std::max<size_t>(32, plat::kMaxRealText);

    // Only good for counts up to kCapacity, since a flush can free no more than that.
    void Reserve(size_t count) {
        if (kCapacity - m_size < count)
            Flush();
    }
    size_t End(const char* position) const { return static_cast<size_t>(position - m_data); }

    plat::Archive& m_archive;
    char m_data[kCapacity];
    size_t m_size = 0;
};

// Four characters for each group of up to three bytes.
char* EncodeBase64To(char* out, std::span<const char> bytes) {
    // Through unsigned char, because where char is signed a byte such as 0xFF would widen to -1
    // and overwrite the bits of its neighbours in the group.
    auto byteAt = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (byteAt(i) << 16) | (byteAt(i + 1) << 8) | byteAt(i + 2);
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = kBase64Alphabet[(group >> 6) & 63];
        *out++ = kBase64Alphabet[group & 63];
    }
    // One byte left gives two characters and "==", two bytes give three and "=". The single byte
    // 0x4D splits into the six-bit values 19 and 16, so it becomes "TQ==".
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        const uint32_t group = (byteAt(i) << 16) | (rest == 2 ? byteAt(i + 1) << 8 : 0);
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    return out;
}

size_t Base64Length(size_t byteCount) {
    // Rounds up to whole groups: 3 bytes take 4 characters, 4 bytes take 8.
    return (byteCount + 2) / 3 * 4;
}

// ReadBlockLength refuses anything longer, so a bigger value must fail here instead of making a
// file that cannot be read back.
void RequireBlockSize(plat::Archive& archive, size_t size) {
    if (size > static_cast<size_t>(kMaxBlockBytes))
        throw archive.MakeException(plat::ArchiveException::kGeneric);
}

// The compressor of this thread, reset for each value. A compressor made for each of many
// small values (the icons of a parts library) costs far more than the values: its quarter
// megabyte of state is taken from the system and given back each time.
class DeflateStream {
public:
    // The reset drops whatever the last value left in the compressor, even one broken off by an
    // exception, and keeps its memory. As the whole thread shares one compressor, two
    // DeflateStreams must not be in use at once on a thread.
    explicit DeflateStream(plat::Archive& archive) : m_stream(ThreadCompressor().Get()) {
        if (!m_stream || deflateReset(m_stream) != Z_OK)
            throw archive.MakeException(plat::ArchiveException::kGeneric);
    }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;
    z_stream* Get() { return m_stream; }

private:
    class Compressor {
    public:
        Compressor() : m_ready(deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK) {}
        ~Compressor() {
            if (m_ready)
                deflateEnd(&m_stream);
        }
        Compressor(const Compressor&) = delete;
        Compressor& operator=(const Compressor&) = delete;
        // Null when zlib could not make its state.
        z_stream* Get() {
            // A failed start is tried again at the next value, so one shortage of memory does not
            // disable compression for the rest of the thread's life.
            if (!m_ready)
                m_ready = deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) == Z_OK;
            return m_ready ? &m_stream : nullptr;
        }

    private:
        // Declared before m_ready so that it is already zeroed when the constructor runs
        // deflateInit, which reads the allocator fields from it.
        z_stream m_stream{};
        bool m_ready = false;
    };

    static Compressor& ThreadCompressor() {
        thread_local Compressor compressor;
        return compressor;
    }

    z_stream* m_stream;
};

// Ends an inflate stream whichever way its user leaves.
class InflateStream {
public:
    // When inflateInit fails the constructor throws, and the destructor, with nothing to end, does
    // not run.
    explicit InflateStream(const CBrivelLex& lexer) {
        if (inflateInit(&m_stream) != Z_OK)
            lexer.ThrowMalformed();
    }
    ~InflateStream() { inflateEnd(&m_stream); }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
    z_stream* Get() { return &m_stream; }

private:
    z_stream m_stream{};
};

void ExpectToken(plat::Archive& archive, CBrivelLex& lexer, LexTokenKind kind) {
    if (lexer.NextToken(archive) != kind)
        lexer.ThrowMalformed();
}

} // namespace

// A token of digits with at most a leading "-", as the writers put every number, is read
// straight away; everything else goes the whole way through atof's rules.
double NumberOfToken(const std::string& text) {
    // The quick way covers tokens such as "12.5" or "-3"; ".5", "+3" or a bare "-" go to Atof, as
    // does a number that from_chars finds out of range for a double.
    const size_t digitsStart = !text.empty() && text[0] == '-' ? 1 : 0;
    if (digitsStart < text.size() && text[digitsStart] >= '0' && text[digitsStart] <= '9') {
        double value = 0;
        const char* const end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        if (result.ec == std::errc())
            return value;
    }
    return plat::Atof(text);
}

namespace {

double FiniteNumber(const CBrivelLex& lexer) {
    const double value = NumberOfToken(lexer.GetTokenText());
    if (!std::isfinite(value))
        lexer.ThrowMalformed();
    return value;
}

double ReadFiniteNumber(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_NUMBER);
    return FiniteNumber(lexer);
}

int ReadIntNumber(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_NUMBER);
    return plat::Atoi(lexer.GetTokenText());
}

size_t ReadBlockLength(plat::Archive& archive, CBrivelLex& lexer) {
    const int length = ReadIntNumber(archive, lexer);
    // Checked while still signed: cast first, -1 would turn into an enormous size.
    if (length < 0 || length > kMaxBlockBytes)
        lexer.ThrowMalformed();
    return static_cast<size_t>(length);
}

// Whether a byte value may end with "," ")": the Base64 writer puts the "," after the
// length even when no line follows.
enum class TrailingComma { Refused, Allowed };

// The next item of a byte value: true with the string as token text after "," and a
// string; false at ")".
bool NextStringItem(plat::Archive& archive, CBrivelLex& lexer, TrailingComma trailingComma) {
    LexTokenKind kind = lexer.NextToken(archive);
    if (kind == TOKEN_CLOSE)
        return false;
    if (kind != TOKEN_COMMA)
        lexer.ThrowMalformed();
    kind = lexer.NextToken(archive);
    if (kind == TOKEN_STRING)
        return true;
    // After a comma the value may close only where the caller allows it; an empty block from
    // WriteKeyBinary consists of "(0,", a line break and ")".
    if (kind != TOKEN_CLOSE || trailingComma == TrailingComma::Refused)
        lexer.ThrowMalformed();
    return false;
}

// An upper bound, as padding counts as data here: "TQ==" gives 3 though it decodes to a single
// byte. DecodeBase64 answers the true count.
size_t DecodedCapacity(std::string_view base64) {
    return base64.size() / 4 * 3;
}

// Where an inflation stands: the output so far and whether the stream has ended.
struct Inflation {
    std::vector<char> output;
    // Only this many bytes at the front of output are real; the vector is sized ahead of them.
    size_t produced = 0;
    // The size stated in the file, which output never exceeds.
    size_t length = 0;
    bool streamEnded = false;

    // Once this is false, ReadCompressed still decodes further strings, but only to count their
    // bytes.
    bool WantsInput() const { return !streamEnded && produced < length; }
};

// Feeds one decoded string to the inflater, which carries its state over to the next call, so the
// strings may cut the stream anywhere. Input left over when the stream ends or the stated length
// is reached is dropped.
void InflateInput(z_stream& stream, std::span<const char> input, Inflation& inflation,
                  const CBrivelLex& lexer) {
    // zlib declares this pointer non-const but does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    while (stream.avail_in > 0 && inflation.WantsInput()) {
        std::vector<char>& output = inflation.output;
        // Grows only when full. For a length of 200000 the sizes are 65536, 131072 and 200000; as
        // produced is still below length here, each growth adds room and inflate is not called
        // with an empty output buffer.
        if (output.size() == inflation.produced)
            output.resize(
                std::min(inflation.length, std::max(2 * inflation.produced, kInflateFirstStep)));
        // Set anew each round, since the resize may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + inflation.produced);
        stream.avail_out = static_cast<uInt>(output.size() - inflation.produced);
        // Z_BUF_ERROR means that no progress was possible with what the call was given, which zlib
        // does not treat as damage; the next string can go on from there.
        const int result = inflate(&stream, Z_NO_FLUSH);
        inflation.produced = output.size() - stream.avail_out;
        if (result == Z_STREAM_END)
            inflation.streamEnded = true;
        else if (result == Z_BUF_ERROR)
            return;
        else if (result != Z_OK)
            lexer.ThrowMalformed();
    }
}

} // namespace

void WriteBlockBegin(plat::Archive& archive, std::string_view key, LineEnd lineEnd) {
    ItemWriter writer(archive);
    writer.Put(key).Put(lineEnd == LineEnd::Lf ? "(\n" : "(");
    writer.Flush();
}

void WriteBlockEnd(plat::Archive& archive, LineEnd lineEnd) {
    archive.WriteString(lineEnd == LineEnd::Lf ? ")\n" : ")");
}

void WriteLineBreak(plat::Archive& archive) {
    archive.WriteString(kCrLf);
}

void WriteKeyInt(plat::Archive& archive, std::string_view key, int value) {
    ItemWriter writer(archive);
    writer.Put(key).Put("(").PutInt(value).Put(")");
    writer.Flush();
}

void WriteKeyReal(plat::Archive& archive, std::string_view key, double value) {
    ItemWriter writer(archive);
    writer.PutKeyReal(key, value);
    writer.Flush();
}

void WriteKeyPoint(plat::Archive& archive, std::string_view key, const CFloatPoint& point) {
    ItemWriter writer(archive);
    writer.PutKeyPoint(key, point);
    writer.Flush();
}

void WriteKeyString(plat::Archive& archive, std::string_view key, std::string_view text) {
    ItemWriter writer(archive);
    writer.Put(key).Put("(\"");
    // Quotes inside the text are doubled: for a"b the loop puts a and two quotes, and the b left
    // over is put after it.
    for (size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        writer.Put(text.substr(0, quote)).Put("\"\"");
        text.remove_prefix(quote + 1);
    }
    writer.Put(text).Put("\")");
    writer.Flush();
}

void WriteKeyIdSize(plat::Archive& archive, std::string_view key, int id, double size) {
    // An id of 0 leaves the whole item out, size included; otherwise the form is
    // key(ID(7)SIZE(2.5)).
    if (id == 0)
        return;
    ItemWriter writer(archive);
    writer.Put(key).Put("(ID(").PutInt(id).Put(")").PutKeyReal("SIZE", size).Put(")");
    writer.Flush();
}

// Writes each line as a quoted string of its own, followed by a comma except after the last. The
// buffer reserves the flush size, one line and more than the line's 5 extra characters (two
// quotes, comma, CR and LF), so it does not have to grow.
void WriteBase64Lines(plat::Archive& archive, std::span<const char> bytes) {
    std::string text;
    text.reserve(kBase64FlushSize + Base64Length(kBase64LineBytes) + 8);
    while (!bytes.empty()) {
        const size_t lineBytes = std::min(bytes.size(), static_cast<size_t>(kBase64LineBytes));
        const size_t start = text.size();
        text.resize(start + 1 + Base64Length(lineBytes));
        text[start] = '"';
        EncodeBase64To(text.data() + start + 1, bytes.first(lineBytes));
        bytes = bytes.subspan(lineBytes);
        text += bytes.empty() ? "\"" : "\",";
        text += kCrLf;
        if (text.size() >= kBase64FlushSize) {
            archive.WriteString(text);
            text.clear();
        }
    }
    archive.WriteString(text);
}

void WriteKeyBinary(plat::Archive& archive, std::string_view key, std::span<const char> bytes) {
    // Comes before the first write, so a refused value leaves no half-written item.
    RequireBlockSize(archive, bytes.size());
    ItemWriter writer(archive);
    writer.Put(key).Put("(").PutInt(static_cast<long long>(bytes.size())).Put(",").Put(kCrLf);
    // The Base64 lines go to the archive directly, so the header has to be flushed first.
    writer.Flush();
    WriteBase64Lines(archive, bytes);
    archive.WriteString(")\n");
}

// Puts the uncompressed length, the method name and then the deflate stream, cut into chunks that
// are each written as Base64 lines. The method, the size and the compressor are checked before the
// header goes out, so that a refusal there writes nothing.
void WriteKeyCompressed(plat::Archive& archive, std::string_view key, std::string_view method,
                        std::span<const char> bytes) {
    if (method != kCompressionZlib)
        throw archive.MakeException(plat::ArchiveException::kGeneric);
    RequireBlockSize(archive, bytes.size());
    DeflateStream deflater(archive);
    ItemWriter writer(archive);
    writer.Put(key).Put("(").PutInt(static_cast<long long>(bytes.size())).Put(",\"");
    writer.Put(method).Put("\",").Put(kCrLf);
    writer.Flush();

    z_stream& stream = *deflater.Get();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::array<char, kCompressedChunkBytes> chunk;
    bool firstChunk = true;
    // Each chunk goes out only when full, or at the end of the stream, so that every chunk
    // but the last is exactly kCompressedChunkBytes.
    auto writeChunk = [&](size_t used) {
        // An empty last chunk would leave a comma just before ")", which ReadCompressed refuses.
        if (used == 0)
            return;
        // WriteBase64Lines puts no comma after its last line, so the one between two chunks is
        // added here.
        if (!firstChunk)
            archive.WriteString(",");
        WriteBase64Lines(archive, std::span<const char>(chunk.data(), used));
        firstChunk = false;
    };
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = kCompressedChunkBytes;
    for (;;) {
        // The whole input is at hand, so Z_FINISH is asked for from the start: Z_OK means that
        // there is more to come and the call must be repeated, Z_STREAM_END that everything is
        // out.
        const int result = deflate(&stream, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END)
            throw archive.MakeException(plat::ArchiveException::kGeneric);
        const size_t used = kCompressedChunkBytes - stream.avail_out;
        if (result == Z_STREAM_END) {
            writeChunk(used);
            break;
        }
        if (stream.avail_out == 0) {
            writeChunk(used);
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = kCompressedChunkBytes;
        }
    }
    archive.WriteString(")\n");
}

// Stores coordinates divided by the scale, which ReadVertexList multiplies back in: at a factor of
// 0.5, an x of 10 is written as 20 and read as 10 again. An empty list writes nothing, not even
// the key.
void WriteVertexList(plat::Archive& archive, std::string_view key,
                     std::span<const CFloatPoint> vertices, double paperScaleFactor) {
    if (vertices.empty())
        return;
    ItemWriter writer(archive);
    writer.Put(key).Put("(\n");
    for (const CFloatPoint& vertex : vertices) {
        const CFloatPoint real(vertex.x / paperScaleFactor, vertex.y / paperScaleFactor);
        writer.PutKeyPoint("V", real).Put(kCrLf);
    }
    writer.Put(")\n");
    writer.Flush();
}

// Appends to out, keeping what it holds, without quotes or line breaks.
void EncodeBase64(std::span<const char> bytes, std::string& out) {
    const size_t start = out.size();
    out.resize(start + Base64Length(bytes.size()));
    EncodeBase64To(out.data() + start, bytes);
}

// Writes from position on and answers the position after the last byte written, so that one buffer
// can be filled from several strings. It stops at the buffer's end, ignores an incomplete last
// group, and takes characters outside the alphabet as 0 instead of failing.
size_t DecodeBase64(std::string_view text, std::span<char> buffer, size_t position) {
    auto valueAt = [&text](size_t i) { return kBase64Values[static_cast<unsigned char>(text[i])]; };
    for (size_t group = 0; group + 4 <= text.size(); group += 4) {
        if (position >= buffer.size())
            break;
        if (text[group] == '=')
            continue;
        const unsigned a = valueAt(group);
        const unsigned b = valueAt(group + 1);
        const unsigned c = valueAt(group + 2);
        const unsigned d = valueAt(group + 3);
        // "TQ==" gives a = 19 and b = 16, so this byte is 76 | 1 = 77, or 0x4D; the two "=" then
        // hold back the second and third bytes.
        buffer[position++] = static_cast<char>((a << 2) | (b >> 4));
        if (text[group + 2] != '=' && position < buffer.size())
            buffer[position++] = static_cast<char>((b << 4) | (c >> 2));
        if (text[group + 3] != '=' && position < buffer.size())
            buffer[position++] = static_cast<char>((c << 6) | d);
    }
    return position;
}

int ReadInt(plat::Archive& archive, CBrivelLex& lexer) {
    int value = 0;
    // The quick way for a plain value. When it is refused the tokens are read from "(" on, so
    // TakePlainNumbers must then have consumed nothing; ReadReal and ReadPoint rely on the same.
    if (lexer.TakePlainNumbers(std::span(&value, 1)))
        return value;
    ExpectToken(archive, lexer, TOKEN_OPEN);
    value = ReadIntNumber(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_CLOSE);
    return value;
}

double ReadReal(plat::Archive& archive, CBrivelLex& lexer) {
    double value = 0;
    if (lexer.TakePlainNumbers(std::span(&value, 1)))
        return value;
    ExpectToken(archive, lexer, TOKEN_OPEN);
    value = ReadFiniteNumber(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_CLOSE);
    return value;
}

std::string ReadString(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    ExpectToken(archive, lexer, TOKEN_STRING);
    // Copied before the next token is read, since GetTokenText gives the text of the current one.
    std::string text = lexer.GetTokenText();
    ExpectToken(archive, lexer, TOKEN_CLOSE);
    return text;
}

CFloatPoint ReadPoint(plat::Archive& archive, CBrivelLex& lexer) {
    std::array<double, 2> xy{};
    if (lexer.TakePlainNumbers(xy))
        return {xy[0], xy[1]};
    ExpectToken(archive, lexer, TOKEN_OPEN);
    CFloatPoint point;
    point.x = ReadFiniteNumber(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_COMMA);
    point.y = ReadFiniteNumber(archive, lexer);
    const LexTokenKind kind = lexer.NextToken(archive);
    if (kind == TOKEN_CLOSE)
        return point;
    // A third number is accepted and dropped: (1,2,3) reads as the point 1, 2.
    if (kind != TOKEN_COMMA)
        lexer.ThrowMalformed();
    ExpectToken(archive, lexer, TOKEN_NUMBER);
    ExpectToken(archive, lexer, TOKEN_CLOSE);
    return point;
}

void ReadRealInt(plat::Archive& archive, CBrivelLex& lexer, double& real, int& integer) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    const double realValue = ReadFiniteNumber(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_COMMA);
    const int intValue = ReadIntNumber(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_CLOSE);
    // Stored only once the closing ")" has been read, so a malformed value leaves the caller's
    // variables as they were.
    real = realValue;
    integer = intValue;
}

void ReadIdSize(plat::Archive& archive, CBrivelLex& lexer, int& id, double& size) {
    // A missing SIZE answers 0, but a missing ID leaves id untouched, so the caller has to give it
    // a start value.
    size = 0;
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "ID")
            id = ReadInt(archive, lexer);
        else if (key == "SIZE")
            size = ReadReal(archive, lexer);
        else
            return false;
        return true;
    });
}

// Decodes the strings one after another into a single buffer that grows with them, up to the
// stated length. Strings beyond that length are still read, so that the lexer ends up after the
// ")".
std::vector<char> ReadBinary(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    const size_t length = ReadBlockLength(archive, lexer);
    std::vector<char> data;
    size_t decoded = 0;
    while (NextStringItem(archive, lexer, TrailingComma::Allowed)) {
        const std::string& text = lexer.GetTokenText();
        if (decoded < length) {
            // Sized from decoded, not from data.size(), because padding may have left the last
            // string short of its capacity: after "TQ==" one byte is in place and the next string
            // goes on at index 1.
            data.resize(std::min(length, decoded + DecodedCapacity(text)));
            decoded = DecodeBase64(text, data, decoded);
        }
    }
    // A stated length beyond the data keeps the data; the tail they do not reach is zero.
    data.resize(length);
    return data;
}

std::vector<char> ReadCompressed(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    Inflation inflation;
    inflation.length = ReadBlockLength(archive, lexer);
    ExpectToken(archive, lexer, TOKEN_COMMA);
    ExpectToken(archive, lexer, TOKEN_STRING);
    if (lexer.GetTokenText() != kCompressionZlib)
        lexer.ThrowMalformed();

    InflateStream inflater(lexer);
    std::vector<char> compressed;
    size_t compressedTotal = 0;
    while (NextStringItem(archive, lexer, TrailingComma::Refused)) {
        const std::string& text = lexer.GetTokenText();
        compressed.resize(DecodedCapacity(text));
        const size_t count = DecodeBase64(text, compressed, 0);
        compressedTotal += count;
        if (inflation.WantsInput())
            InflateInput(*inflater.Get(), std::span<const char>(compressed.data(), count),
                         inflation, lexer);
    }
    // Tested before the resize to the stated length: 10 compressed bytes can justify at most
    // 10320. A stream that ends early but passes this test is filled out with zeros.
    if (inflation.length > compressedTotal * kMaxInflateRatio)
        lexer.ThrowMalformed();
    inflation.output.resize(inflation.length);
    // The move is needed because output is a member, which a return would otherwise copy.
    return std::move(inflation.output);
}

// Reads to the ")" that matches the first "(" and keeps nothing of what lies between. For
// (A(1)B(C(2))) level goes 1, 2, 1, 2, 3, 2, 1, 0. Strings arrive as single tokens, so parentheses
// inside them do not count.
void SkipBlock(plat::Archive& archive, CBrivelLex& lexer) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    // Named values nest; the loop keeps their count instead of recursing, and the limit
    // counts the blocks the readers around this value are inside.
    int level = 1;
    if (lexer.GetBlockDepth() + level > kMaxBlockDepth)
        lexer.ThrowMalformed();
    while (level > 0) {
        switch (lexer.NextToken(archive)) {
        // The input ended inside the block; ThrowMalformed does not return, so control does not
        // run into the next case.
        case TOKEN_END:
            lexer.ThrowMalformed();
        case TOKEN_CLOSE:
            --level;
            break;
        case TOKEN_NAME:
            ExpectToken(archive, lexer, TOKEN_OPEN);
            // The new block is counted before the test, so the limit applies to it too.
            if (lexer.GetBlockDepth() + ++level > kMaxBlockDepth)
                lexer.ThrowMalformed();
            break;
        default:
            break;
        }
    }
}

// SkipBlock finds the end of the value and checks its nesting, while ReadValueKeepingText, wrapped
// around it, supplies the text.
std::string ReadRawValue(plat::Archive& archive, CBrivelLex& lexer) {
    return ReadValueKeepingText(lexer, [&] { SkipBlock(archive, lexer); });
}

std::string ValueTextBetweenParentheses(const CBrivelLex& lexer, std::string_view recorded) {
    // In " (12,3)" the "(" is at 1 and the size is 7, so the answer is the 4 characters from 2 on,
    // "12,3"; "()" gives an empty string. Testing for a missing "(" first also keeps back() from
    // being called on empty text.
    const size_t open = recorded.find('(');
    if (open == std::string_view::npos || recorded.size() < open + 2 || recorded.back() != ')')
        lexer.ThrowMalformed();
    return std::string(recorded.substr(open + 1, recorded.size() - open - 2));
}

// Appends to vertices and counts only what this call added, so the array may already hold points.
// Vertices added before a malformed token are not taken out again.
int ReadVertexList(plat::Archive& archive, CBrivelLex& lexer, double paperScaleFactor,
                   CCadArray<CFloatPoint>& vertices) {
    ExpectToken(archive, lexer, TOKEN_OPEN);
    // Makes this block count in GetBlockDepth, so that a SkipBlock inside it measures its nesting
    // from here.
    CBlockDepthGuard depth(lexer);
    int count = 0;
    for (;;) {
        switch (lexer.NextToken(archive)) {
        case TOKEN_END:
            lexer.ThrowMalformed();
        case TOKEN_CLOSE:
            return count;
        case TOKEN_NAME:
            if (lexer.GetTokenText() == "V") {
                const CFloatPoint point = ReadPoint(archive, lexer) * paperScaleFactor;
                // Tested after the scaling, as the product of two finite numbers can still
                // overflow to infinity.
                if (!std::isfinite(point.x) || !std::isfinite(point.y) || !vertices.Add(point))
                    lexer.ThrowMalformed();
                ++count;
            } else {
                SkipBlock(archive, lexer);
            }
            break;
        default:
            break;
        }
    }
}
