#include "Cp932Text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace cp932 {
namespace {

// One iconv conversion, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input. Where iconv stops at a sequence it cannot take, skip(input)
    // tells how many bytes to pass over and `replacement` is written in their place; each such
    // place is counted in replaced when given.
    template <typename SkipLength>
    std::string Convert(std::string_view input, std::string_view replacement, SkipLength skip,
                        long* replaced = nullptr) const {
        std::string output;
        if (!Valid())
            return output;
        char buffer[1024];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out);
            if (result != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut short at the end): replace and go on.
            const std::size_t step =
                std::min(inLeft, std::max<std::size_t>(1, skip(std::string_view(in, inLeft))));
            in += step;
            inLeft -= step;
            output.append(replacement);
            if (replaced)
                ++*replaced;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t handle_;
};

// Length of the well-formed UTF-8 sequence at the start, or 1 for an invalid byte, so that
// a character without a CP932 form becomes one "?" and a stray byte one "?" too.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 1;
    if (length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// A CP932 character that iconv refuses is passed over whole: two bytes after a lead byte.
std::size_t Cp932SequenceLength(std::string_view text) {
    return IsLeadByte(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

} // namespace

std::size_t FittingLength(std::string_view text, std::size_t maxBytes) {
    std::size_t length = 0;
    while (length < text.size()) {
        const std::size_t step =
            IsLeadByte(static_cast<unsigned char>(text[length])) && length + 1 < text.size() ? 2
                                                                                             : 1;
        if (length + step > maxBytes)
            break;
        length += step;
    }
    return length;
}

std::string CutToFit(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, FittingLength(text, maxBytes)));
}

std::string FromUtf8(std::string_view utf8) {
    return Converter("CP932", "UTF-8").Convert(utf8, "?", Utf8SequenceLength);
}

std::string FromUtf8(std::string_view utf8, long& replaced) {
    return Converter("CP932", "UTF-8").Convert(utf8, "?", Utf8SequenceLength, &replaced);
}

std::string FromEncoding(std::string_view text, const char* encoding, long& replaced) {
    if (text.empty())
        return {};
    const Converter toUtf8("UTF-8", encoding);
    if (!toUtf8.Valid()) {
        ++replaced;
        return "?";
    }
    // A byte that is no character of the encoding becomes U+FFFD, which CP932 does not hold:
    // one "?" either way, counted once.
    return FromUtf8(toUtf8.Convert(text, "\xEF\xBF\xBD", [](std::string_view) { return 1; }),
                    replaced);
}

std::string ToUtf8(std::string_view text) {
    return Converter("UTF-8", "CP932").Convert(text, "\xEF\xBF\xBD", Cp932SequenceLength);
}

std::u32string ToCodePoints(std::string_view text) {
    const std::string utf32 =
        Converter("UTF-32LE", "CP932")
            .Convert(text, std::string_view("\xFD\xFF\0\0", 4), Cp932SequenceLength);
    std::u32string points(utf32.size() / 4, U'\0');
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(utf32.data() + 4 * i);
        points[i] = char32_t(bytes[0]) | char32_t(bytes[1]) << 8 | char32_t(bytes[2]) << 16 |
                    char32_t(bytes[3]) << 24;
    }
    return points;
}

} // namespace cp932
