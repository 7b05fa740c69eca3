/*
 * Recognises PNG and JPEG data by its first bytes, finds the resolution it states and decodes its
 * pixels into a CDib. FormatOf picks an entry of kPictureFormats, which ties a signature to the
 * format name for Qt and to the function that reads the resolution. Those functions walk the
 * chunks or segments themselves and answer an empty resolution as soon as the structure does not
 * hold. ReadPictureFile decodes first and then sets the resolution, so a picture with no usable
 * density still comes in, with 0 for both directions.
 */
#include "shapes/PictureFile.h"

#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length and type before a chunk's data, its checksum after them.
constexpr std::size_t kPngChunkHead = 8;
constexpr std::size_t kPngChunkTail = 4;
constexpr std::size_t kPngPhysSize = 9;
constexpr std::uint8_t kPngUnitMetre = 1;

constexpr std::uint8_t kJpegMarker = 0xFF;
constexpr std::uint8_t kJpegStartOfImage = 0xD8;
constexpr std::uint8_t kJpegStartOfScan = 0xDA;
constexpr std::uint8_t kJpegEndOfImage = 0xD9;
constexpr std::uint8_t kJpegApp0 = 0xE0;
// "JFIF\0", version (2 bytes), unit, x and y density (2 bytes each).
constexpr std::size_t kJfifSize = 12;
constexpr std::uint8_t kJfifDotsPerInch = 1;
constexpr std::uint8_t kJfifDotsPerCentimetre = 2;

constexpr double kCentimetresPerMetre = 100;
constexpr double kInchesPerMetre = 1000 / 25.4;

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes) {
    return qFromBigEndian<quint32>(bytes.data());
}

std::uint16_t BigEndian16(std::span<const std::uint8_t> bytes) {
    return qFromBigEndian<quint16>(bytes.data());
}

// Pixels per metre of a stated value, none when it is 0 or beyond 32 bits.
std::optional<std::int32_t> PerMetre(double value) {
    // Rounding comes before the range test, so 0.4 counts as 0 and gives none. The upper limit is
    // that of a signed 32-bit number, 2147483647, which the cast below needs.
    const double rounded = std::round(value);
    if (!(rounded >= 1 && rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// Both directions or neither: one unusable value discards the other, so callers never get a
// resolution that is half set.
PictureResolution ResolutionOf(double xPerMetre, double yPerMetre) {
    const std::optional<std::int32_t> x = PerMetre(xPerMetre);
    const std::optional<std::int32_t> y = PerMetre(yPerMetre);
    if (!x || !y)
        return {};
    return {*x, *y};
}

bool StartsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> prefix) {
    return file.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), file.begin());
}

// The chunks up to the first image data: pHYs must come before them.
PictureResolution PngResolution(std::span<const std::uint8_t> file) {
    // FormatOf has matched the whole signature, so the file holds at least these 8 bytes and the
    // subtraction below cannot wrap. Each step keeps at within the file.
    std::size_t at = kPngSignature.size();
    while (file.size() - at >= kPngChunkHead + kPngChunkTail) {
        const std::uint32_t length = BigEndian32(file.subspan(at));
        // The length comes from the file and can be as large as 4294967295. Comparing it with the
        // bytes that remain, rather than adding it to at first, keeps the test free of overflow.
        if (length > file.size() - at - kPngChunkHead - kPngChunkTail)
            return {};
        const std::span<const std::uint8_t> type = file.subspan(at + 4, 4);
        const std::span<const std::uint8_t> data = file.subspan(at + kPngChunkHead, length);
        const auto isType = [&type](const char* name) {
            return std::memcmp(type.data(), name, type.size()) == 0;
        };
        if (isType("IDAT") || isType("IEND"))
            return {};
        // A pHYs chunk of another length is passed over like an unknown chunk.
        if (isType("pHYs") && length == kPngPhysSize) {
            const std::uint32_t stored = BigEndian32(file.subspan(at + kPngChunkHead + length));
            // The checksum covers the type and the data but not the length, so the second call
            // carries on from the result of the first.
            const auto computed = static_cast<std::uint32_t>(
                crc32(crc32(0, type.data(), 4), data.data(), static_cast<uInt>(data.size())));
            if (stored != computed || data[8] != kPngUnitMetre)
                return {};
            return ResolutionOf(BigEndian32(data), BigEndian32(data.subspan(4)));
        }
        // Steps over the whole chunk: one with 9 bytes of data takes 8 + 9 + 4 = 21 bytes.
        at += kPngChunkHead + length + kPngChunkTail;
    }
    return {};
}

// The segments up to the start of the scan: the JFIF segment comes first.
PictureResolution JpegResolution(std::span<const std::uint8_t> file) {
    // Skips the start-of-image marker, which FormatOf has matched.
    std::size_t at = 2;
    while (file.size() - at >= 4) {
        if (file[at] != kJpegMarker)
            return {};
        const std::uint8_t marker = file[at + 1];
        if (marker == kJpegMarker) {
            ++at; // a fill byte
            continue;
        }
        if (marker == kJpegStartOfScan || marker == kJpegEndOfImage)
            return {};
        // The length counts its own two bytes but not the marker. A length of 16 means 14 bytes of
        // data, and the next marker lies 18 bytes on. Below 2, the data size would wrap.
        const std::size_t length = BigEndian16(file.subspan(at + 2));
        if (length < 2 || length > file.size() - at - 2)
            return {};
        const std::span<const std::uint8_t> data = file.subspan(at + 4, length - 2);
        // Comparing 5 bytes takes in the zero after "JFIF", so an APP0 segment with another
        // identifier is skipped.
        if (marker == kJpegApp0 && data.size() >= kJfifSize &&
            std::memcmp(data.data(), "JFIF", 5) == 0) {
            const double x = BigEndian16(data.subspan(8));
            const double y = BigEndian16(data.subspan(10));
            // The text takes bytes 0 to 4 and the version 5 and 6, which puts the unit at 7. For
            // example, 300 dots per inch is 11811.02 per metre and becomes 11811.
            if (data[7] == kJfifDotsPerInch)
                return ResolutionOf(x * kInchesPerMetre, y * kInchesPerMetre);
            if (data[7] == kJfifDotsPerCentimetre)
                return ResolutionOf(x * kCentimetresPerMetre, y * kCentimetresPerMetre);
            return {};
        }
        at += 2 + length;
    }
    return {};
}

// The picture formats read, known by their first bytes.
struct PictureFormat {
    std::span<const std::uint8_t> signature;
    const char* qtFormat;
    PictureResolution (*resolution)(std::span<const std::uint8_t>);
};
// The table's spans point into the signature arrays, so those must stay static objects.
constexpr std::array<std::uint8_t, 2> kJpegSignature{kJpegMarker, kJpegStartOfImage};
constexpr std::array kPictureFormats{PictureFormat{kPngSignature, "PNG", PngResolution},
                                     PictureFormat{kJpegSignature, "JPEG", JpegResolution}};

const PictureFormat* FormatOf(std::span<const std::uint8_t> file) {
    const auto found = std::find_if(
        kPictureFormats.begin(), kPictureFormats.end(),
        [file](const PictureFormat& format) { return StartsWith(file, format.signature); });
    return found == kPictureFormats.end() ? nullptr : &*found;
}

} // namespace

PictureResolution ReadPictureResolution(std::span<const std::uint8_t> file) {
    const PictureFormat* format = FormatOf(file);
    return format ? format->resolution(file) : PictureResolution{};
}

CObjectPtr<CDib> ReadPictureFile(std::span<const std::uint8_t> file) {
    const PictureFormat* format = FormatOf(file);
    // QImage::fromData takes its size as an int, so larger input is refused before the cast could
    // cut it short.
    if (!format || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const QImage image =
        QImage::fromData(file.data(), static_cast<int>(file.size()), format->qtFormat);
    CObjectPtr<CDib> dib = CDib::FromImage(image);
    if (!dib)
        return {};
    const PictureResolution resolution = ReadPictureResolution(file);
    dib->SetResolution(resolution.xPerMetre, resolution.yPerMetre);
    return dib;
}
