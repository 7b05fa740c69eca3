/*
 * Converts between CP932 bytes and Qt text with iconv, and measures CP932 text byte by byte
 * without it. The public conversions share one converter that owns a descriptor for each
 * direction; the UTF-8 pair goes through QString as the middle form. A conversion resets its
 * descriptor, lets iconv fill a chunk at a time and, where iconv stops on input it rejects, writes
 * a replacement, steps past it and resumes. If a descriptor could not be opened, that direction
 * falls back to ASCII only.
 */
#include "platform/TextCodec.h"

#include <QSysInfo>

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace plat {

namespace {

constexpr char kCp932Name[] = "CP932";
constexpr char16_t kReplacementChar = u'\uFFFD';
constexpr char kUnmappableByte = '?';
// Bytes converted per iconv call; a bad sequence only restarts the loop.
constexpr size_t kChunkBytes = 4096;

// The byte order is named outright because under plain "UTF-16" iconv may write or expect a byte
// order mark, while the converter reads and writes bare units in host order.
const char* Utf16Name() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Both descriptors are opened once. Conversions hold the lock because an iconv descriptor
// keeps shift state and must not be shared by two conversions at a time.
class Cp932Converter {
public:
    // iconv_open takes the target encoding first and the source second, so the decoder's arguments
    // are CP932 last and the encoder's CP932 first.
    Cp932Converter()
        : m_decoder(iconv_open(Utf16Name(), kCp932Name)),
          m_encoder(iconv_open(kCp932Name, Utf16Name())) {}
    ~Cp932Converter() {
        if (IsOpen(m_decoder))
            iconv_close(m_decoder);
        if (IsOpen(m_encoder))
            iconv_close(m_encoder);
    }
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    QString Decode(std::string_view bytes);
    std::string Encode(const QString& text);

private:
    // iconv_open reports failure as -1 cast to iconv_t, not as null, so a null test would miss it.
    static bool IsOpen(iconv_t descriptor) { return descriptor != reinterpret_cast<iconv_t>(-1); }

    std::mutex m_mutex;
    iconv_t m_decoder;
    iconv_t m_encoder;
};

// Without the CP932 module (a system lacking glibc's gconv files) ASCII still passes and
// everything else is visibly replaced rather than guessed.
QString DecodeAsciiOnly(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    // Without the cast, a byte such as 0x82 would be negative where char is signed and would pass
    // the test for ASCII.
    for (char byte : bytes)
        text.append(static_cast<unsigned char>(byte) < 0x80 ? QChar(static_cast<char16_t>(byte))
                                                            : QChar(kReplacementChar));
    return text;
}

std::string EncodeAsciiOnly(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = text[i].unicode();
        // unit still holds the high surrogate after the step, so the pair yields a single '?'.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode()))
            ++i;
        bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : kUnmappableByte);
    }
    return bytes;
}

QString Cp932Converter::Decode(std::string_view bytes) {
    if (!IsOpen(m_decoder))
        return DecodeAsciiOnly(bytes);
    std::lock_guard lock(m_mutex);
    iconv(m_decoder, nullptr, nullptr, nullptr, nullptr);
    QString text;
    // A CP932 byte never yields more than one UTF-16 unit, so this is room enough for the result.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    char16_t chunk[kChunkBytes];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof chunk;
        size_t result = iconv(m_decoder, &in, &inLeft, &out, &outLeft);
        // Saved at once, because the append may allocate and change errno.
        int error = errno;
        text.append(reinterpret_cast<const QChar*>(chunk),
                    static_cast<qsizetype>((sizeof chunk - outLeft) / sizeof(char16_t)));
        // E2BIG only means the chunk is full: iconv has moved in and inLeft past what it
        // converted, and the next round goes on from there.
        if (result != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // An invalid or truncated sequence: one replacement for its first byte, then the
        // conversion resumes at the next byte, which may start a valid character.
        text.append(QChar(kReplacementChar));
        // iconv leaves in at the start of the sequence it rejected, so this step is what keeps the
        // loop moving. A lone 0x82 at the end gives one U+FFFD and brings inLeft to 0.
        ++in;
        --inLeft;
        iconv(m_decoder, nullptr, nullptr, nullptr, nullptr);
    }
    return text;
}

std::string Cp932Converter::Encode(const QString& text) {
    if (!IsOpen(m_encoder))
        return EncodeAsciiOnly(text);
    std::lock_guard lock(m_mutex);
    iconv(m_encoder, nullptr, nullptr, nullptr, nullptr);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()) * 2);
    char chunk[kChunkBytes];
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units));
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        char* out = chunk;
        size_t outLeft = sizeof chunk;
        size_t result = iconv(m_encoder, &in, &inLeft, &out, &outLeft);
        int error = errno;
        bytes.append(chunk, sizeof chunk - outLeft);
        if (result != static_cast<size_t>(-1) || error == E2BIG)
            continue;
        // A character CP932 cannot hold, or a lone surrogate: one '?' for the whole
        // character, so a pair of surrogates never becomes two marks.
        size_t index = static_cast<size_t>(reinterpret_cast<char16_t*>(in) - units);
        size_t unitsLeft = inLeft / sizeof(char16_t);
        bool isPair =
            unitsLeft >= 2 && IsHighSurrogate(units[index]) && IsLowSurrogate(units[index + 1]);
        // U+1F600 is the pair D83D DE00, so four bytes are skipped for one '?'; a lone D83D skips
        // two.
        size_t skipped = (isPair ? 2 : 1) * sizeof(char16_t);
        bytes.push_back(kUnmappableByte);
        in += skipped;
        inLeft -= skipped;
        iconv(m_encoder, nullptr, nullptr, nullptr, nullptr);
    }
    return bytes;
}

// Built on first use; the language makes that initialization happen once even when several threads
// arrive together.
Cp932Converter& Converter() {
    static Cp932Converter converter;
    return converter;
}

} // namespace

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

size_t CharLength(std::string_view text, size_t pos) {
    if (pos >= text.size())
        return 0;
    if (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return 2;
    return 1;
}

// Walks from the start because a trail byte can have the value of a lead byte or of an ASCII
// letter, so the byte at limit alone does not tell where a character begins. For 82 A0 41, limit 1
// gives 0, limit 2 gives 2 and limit 3 gives 3. A limit beyond the text gives its whole size.
size_t WholeCharacterPrefixLength(std::string_view text, size_t limit) {
    size_t length = 0;
    while (length < text.size()) {
        const size_t next = length + CharLength(text, length);
        if (next > limit)
            break;
        length = next;
    }
    return length;
}

QString ToQString(std::string_view cp932) {
    return Converter().Decode(cp932);
}

std::string FromQString(const QString& text) {
    return Converter().Encode(text);
}

std::string Cp932ToUtf8(std::string_view cp932) {
    return ToQString(cp932).toUtf8().toStdString();
}

std::string Utf8ToCp932(std::string_view utf8) {
    return FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace plat
