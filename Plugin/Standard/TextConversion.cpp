#include "TextConversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// Converts the whole input, skipping each byte that starts an invalid or unconvertible
// sequence, so that one bad character does not lose the rest of the text.
std::string Convert(const char* to, const char* from, std::string_view input, size_t unitSize) {
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string output;
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (result != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: drop one unit and go on.
        const size_t skip = inLeft < unitSize ? inLeft : unitSize;
        in += skip;
        inLeft -= skip;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(handle);
    return output;
}

} // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    return Convert("CP932", "UTF-8", utf8, 1);
}

std::string Cp932ToUtf8(std::string_view cp932) {
    return Convert("UTF-8", "CP932", cp932, 1);
}

std::u32string Cp932ToCodePoints(std::string_view cp932) {
    const std::string bytes = Convert("UTF-32LE", "CP932", cp932, 1);
    std::u32string points(bytes.size() / 4, U'\0');
    for (size_t i = 0; i < points.size(); ++i) {
        char32_t c = 0;
        for (int b = 3; b >= 0; --b)
            c = (c << 8) | static_cast<unsigned char>(bytes[i * 4 + static_cast<size_t>(b)]);
        points[i] = c;
    }
    return points;
}
