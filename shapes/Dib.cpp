/*
 * Holds a device-independent bitmap as two byte blocks, a header with its colour table or masks
 * and the pixel rows, bottom row first, and converts it to and from files, memory, text archives
 * and Qt images. Every input passes through ReadHeaderBlock, which checks the header and cuts it
 * down to 40 bytes, then AdoptHeader, which derives stride, size and colour count, then ReadRows,
 * which decodes and flips. That order matters, because AdoptHeader drops the rows. Pixel access,
 * drawing, turning and mirroring rely on those derived values. Bad input travels as a BadDib
 * exception to the public readers, which empty the bitmap and report.
 */
#include "shapes/Dib.h"

#include "core/BrivelLex.h"
#include "core/ObjectManager.h"
#include "core/OptionManager.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "shapes/DibRunLengths.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

struct ColourCount {
    int bitCount;
    // Entries of a full colour table; 0 where the pixels hold their colours themselves, so that a
    // bitmap of that depth gets no table unless its header asks for one.
    int colours;
};
// The bit counts a bitmap may have, with the size of their colour tables.
constexpr std::array kColourCounts{ColourCount{1, 2},  ColourCount{4, 16}, ColourCount{8, 256},
                                   ColourCount{16, 0}, ColourCount{24, 0}, ColourCount{32, 0}};
constexpr int kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr int kMaskBytes = 12;
constexpr int kBitfieldsInfoSize = kInfoHeaderSize + kMaskBytes;
// A colour-table entry has blue in its first byte, then green, red and an unused one. Read as a
// little-endian word it is 0x00RRGGBB, the reverse of the order that Rgb makes.
constexpr int kRgbQuadSize = 4;
// The most colour-table entries a bitmap above 8 bits per pixel may carry.
constexpr int kMaxOptionalColours = 256;
// Header sizes of the versions of the info header; the later ones extend the first 40 bytes,
// and from 52 bytes on they hold the three colour masks at offset 40.
constexpr std::array kInfoHeaderSizes{40u, 52u, 56u, 108u, 124u};
// The largest step in which ByteSource grows a buffer, so a false size in a header costs at most
// this much memory beyond the data that really came.
constexpr std::size_t kReadChunk = 65536;
// How near to 0 or 1 a sine or cosine must be for RotateDib to take it as exactly that.
constexpr double kSnapToAxis = 1e-12;

// ReadBmp gives this one alone when the file header itself is cut short; the capitalised one below
// is for input that ends later and for exceptions other than BadDib.
constexpr const char* kReadErrorShort = "read error 1";
constexpr const char* kReadErrorThrown = "Read error 1";
constexpr const char* kInvalidFile = "Invalid bitmap file";
constexpr const char* kWriteError = "write error";

// Also the test for a supported depth: the constructor and CheckHeader reject a bit count for
// which this gives null. The pointer leads into the constant table, so it stays valid.
const ColourCount* FindColourCount(int bitCount) {
    const auto found =
        std::find_if(kColourCounts.begin(), kColourCounts.end(),
                     [bitCount](const ColourCount& row) { return row.bitCount == bitCount; });
    return found == kColourCounts.end() ? nullptr : &*found;
}

// Rows are padded to a multiple of 4 bytes. At 24 bits a width of 10 needs 240 bits: (240 + 31) /
// 32 = 8 words, 32 bytes, of which 2 are padding. The width is 64 bits wide so that the product
// cannot overflow before a caller compares the size with its limit.
std::int64_t RowStride(int bitCount, std::int64_t width) {
    return (bitCount * width + 31) / 32 * 4;
}

// A bitmap that is not what its header says, or whose input ends inside it, with the
// reason.
struct BadDib {
    std::string reason;
    // Set when the input ended too early, as opposed to holding wrong values; ReadBmp picks its
    // message by it.
    bool truncated = false;
};

// Ends the reading from any depth of the helpers. BadDib is not derived from std::exception, so
// each reader needs a handler of its own for it.
[[noreturn]] void Fail(std::string reason) {
    throw BadDib{std::move(reason)};
}

// The message of a failed read, the reason on a line of its own after it.
std::string Explained(const char* message, const std::string& reason) {
    return std::string(message) + '\n' + reason;
}

} // namespace

namespace dib_io {

// Bytes read one after the other, from an archive or a block in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Exactly count bytes, else the reason.
    void ReadExact(void* buffer, std::size_t count, const char* what) {
        const std::size_t got = ReadSome(buffer, count);
        // Counted before the check, so that the message names the byte at which the input really
        // ended and not the one at which the read began.
        m_position += static_cast<std::int64_t>(got);
        if (got != count)
            throw BadDib{
                std::string("truncated ") + what + " at byte " + std::to_string(m_position), true};
    }
    // Reads count bytes and appends them; grows only as the data arrive, so a header that
    // claims more than the input holds allocates no more than the input.
    void Append(std::vector<std::uint8_t>& out, std::size_t count, const char* what) {
        while (count > 0) {
            const std::size_t chunk = std::min(count, kReadChunk);
            const std::size_t start = out.size();
            out.resize(start + chunk);
            ReadExact(out.data() + start, chunk, what);
            count -= chunk;
        }
    }
    // Appends what the input holds, up to limit bytes.
    void AppendAvailable(std::vector<std::uint8_t>& out, std::size_t limit) {
        while (limit > 0) {
            const std::size_t chunk = std::min(limit, kReadChunk);
            const std::size_t start = out.size();
            out.resize(start + chunk);
            const std::size_t got = ReadSome(out.data() + start, chunk);
            m_position += static_cast<std::int64_t>(got);
            out.resize(start + got);
            // A short read counts as the end of the input, so a ReadSome must return less than it
            // was asked for only there.
            if (got < chunk)
                return;
            limit -= chunk;
        }
    }
    // Reads and discards instead of seeking, so it works for every source and still notices input
    // that ends within the gap. A count of 0 or less reads nothing.
    void Skip(std::int64_t count, const char* what) {
        std::vector<std::uint8_t> scratch;
        while (count > 0) {
            const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count, kReadChunk));
            scratch.resize(chunk);
            ReadExact(scratch.data(), chunk, what);
            count -= static_cast<std::int64_t>(chunk);
        }
    }
    std::int64_t GetPosition() const { return m_position; }

protected:
    // Returns the number of bytes delivered, which may be less than count; the base class does the
    // counting and decides whether that is an error.
    virtual std::size_t ReadSome(void* buffer, std::size_t count) = 0;

private:
    std::int64_t m_position = 0;
};

class ArchiveSource : public ByteSource {
public:
    // Keeps a reference only: the archive must outlive the source.
    explicit ArchiveSource(plat::Archive& archive) : m_archive(archive) {}

protected:
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        return m_archive.Read(buffer, count);
    }

private:
    plat::Archive& m_archive;
};

class SpanSource : public ByteSource {
public:
    // The bytes are not copied, so the block must stay alive and unchanged while the source is in
    // use. m_used never passes the end, which keeps the subtraction in ReadSome from wrapping.
    explicit SpanSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

protected:
    std::size_t ReadSome(void* buffer, std::size_t count) override {
        const std::size_t got = std::min(count, m_bytes.size() - m_used);
        // An empty block may have no address at all.
        if (got == 0)
            return 0;
        std::memcpy(buffer, m_bytes.data() + m_used, got);
        m_used += got;
        return got;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_used = 0;
};

} // namespace dib_io

namespace {

using dib_io::ArchiveSource;
using dib_io::ByteSource;
using dib_io::SpanSource;

// The header block as the bitmap keeps it: a 40-byte header, then the three masks for
// BI_BITFIELDS or the colour table.
struct HeaderBlock {
    std::vector<std::uint8_t> bytes;
    // Bytes taken from the input, which may hold a longer header.
    std::int64_t consumed = 0;
    // The rows were stored top row first (a negative height).
    bool topDown = false;
    // How the rows were stored (the block itself always says BI_RGB or BI_BITFIELDS: the
    // rows are kept decoded), and the bytes they take when run-length encoded, 0 when the
    // header does not say.
    std::uint32_t compression = BI_RGB;
    // Saved here because AdoptHeader overwrites biSizeImage with the size of the decoded rows,
    // after which the encoded length could no longer be told.
    std::uint32_t encodedSize = 0;
};

bool IsRunLength(std::uint32_t compression) {
    return compression == BI_RLE8 || compression == BI_RLE4;
}

// The entries stored after the header. A stated count wins, so an 8-bit bitmap with biClrUsed 20
// has 20 entries; with 0 it has the full 256. With BI_BITFIELDS masks stand in that place, hence
// 0.
int ColourCountOf(const BITMAPINFOHEADER& header) {
    if (header.biCompression == BI_BITFIELDS)
        return 0;
    if (header.biClrUsed != 0)
        return static_cast<int>(header.biClrUsed);
    const ColourCount* colours = FindColourCount(header.biBitCount);
    return colours ? colours->colours : 0;
}

// Must run before anything is computed or allocated from the header, since the later code relies
// on these ranges. It throws on the first value that does not fit.
void CheckHeader(const BITMAPINFOHEADER& header) {
    const int bits = header.biBitCount;
    if (header.biWidth < 1 || header.biWidth > kMaxDibSide)
        Fail("width " + std::to_string(header.biWidth) + " out of range");
    // The lower bound also keeps out the one negative value whose absolute value does not fit an
    // int, which the std::abs in ReadHeaderBlock depends on.
    if (header.biHeight == 0 || header.biHeight < -kMaxDibSide || header.biHeight > kMaxDibSide)
        Fail("height " + std::to_string(header.biHeight) + " out of range");
    if (header.biPlanes != 1)
        Fail(std::to_string(header.biPlanes) + " planes");
    if (!FindColourCount(bits))
        Fail(std::to_string(bits) + " bits per pixel not supported");
    // Each compression is tied to its depths: masks need a 16- or 32-bit pixel word, RLE8 needs 8
    // bits and RLE4 needs 4.
    const bool bitfields = header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
    const bool runLengths = (header.biCompression == BI_RLE8 && bits == 8) ||
                            (header.biCompression == BI_RLE4 && bits == 4);
    if (header.biCompression != BI_RGB && !bitfields && !runLengths)
        Fail("compression " + std::to_string(header.biCompression) + " not supported");
    // A palette may not have more entries than a pixel can address: 2, 16 or 256 for 1, 4 and 8
    // bits.
    const std::int64_t maxColours = bits <= 8 ? (std::int64_t{1} << bits) : kMaxOptionalColours;
    if (header.biClrUsed > maxColours)
        Fail("palette of " + std::to_string(header.biClrUsed) + " colours for " +
             std::to_string(bits) + " bits per pixel");
    const std::int64_t height = std::abs(static_cast<std::int64_t>(header.biHeight));
    // Two sides that are each in range can still make too large an image, so the product is
    // checked too, in 64 bits.
    if (RowStride(bits, header.biWidth) * height > kMaxDibBytes)
        Fail("image of " + std::to_string(header.biWidth) + " x " + std::to_string(height) +
             " pixels too large");
}

// Reads and checks a header block. room is the number of bytes the input has for it (the
// space before the bits in a file), or -1 when only the header itself tells.
HeaderBlock ReadHeaderBlock(ByteSource& source, std::int64_t room) {
    // Remembered because the source need not stand at 0: in a file the header starts after the 14
    // bytes of the file header.
    const std::int64_t start = source.GetPosition();
    std::uint32_t size = 0;
    source.ReadExact(&size, sizeof size, "header");
    // The size is checked before the buffer is made from it, so an arbitrary number never becomes
    // an allocation. As the smallest one accepted is 40, the copy into BITMAPINFOHEADER below
    // stays within the buffer.
    if (std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), size) == kInfoHeaderSizes.end())
        Fail("header size " + std::to_string(size) + " not supported");
    std::vector<std::uint8_t> full(size);
    std::memcpy(full.data(), &size, sizeof size);
    source.ReadExact(full.data() + sizeof size, size - sizeof size, "header");
    BITMAPINFOHEADER header{};
    std::memcpy(&header, full.data(), sizeof header);
    CheckHeader(header);

    HeaderBlock block;
    // These three are taken from the header as stored, before the lines below change it to
    // describe rows that are decoded and bottom-up.
    block.topDown = header.biHeight < 0;
    block.compression = header.biCompression;
    block.encodedSize = header.biSizeImage;
    header.biHeight = std::abs(header.biHeight);
    // The fields beyond the first 40 bytes are dropped, so the size must say 40 or a reader would
    // look for the colour table too far on.
    header.biSize = kInfoHeaderSize;
    if (IsRunLength(header.biCompression))
        header.biCompression = BI_RGB;
    const int colours = ColourCountOf(header);
    const bool bitfields = header.biCompression == BI_BITFIELDS;
    // The bytes still to come after the header. A 40-byte header is followed by 12 bytes of masks
    // for BI_BITFIELDS, a longer one already contains them. Otherwise it is the table: 4 bits with
    // biClrUsed 0 gives 16 * 4 = 64 bytes.
    const std::int64_t tableBytes = bitfields ? (size == kInfoHeaderSize ? kMaskBytes : 0)
                                              : std::int64_t{colours} * kRgbQuadSize;
    if (room >= 0 && size + tableBytes > room)
        Fail("header and colour table of " + std::to_string(size + tableBytes) +
             " bytes do not fit before the bits at byte " + std::to_string(start + room));
    block.bytes.resize(sizeof header);
    std::memcpy(block.bytes.data(), &header, sizeof header);
    // Both branches give the same layout: the masks land at offset 40, where MasksOf looks for
    // them, whether they came from inside a longer header or from behind a short one.
    if (bitfields && size > kInfoHeaderSize)
        block.bytes.insert(block.bytes.end(), full.begin() + kInfoHeaderSize,
                           full.begin() + kBitfieldsInfoSize);
    else
        source.Append(block.bytes, static_cast<std::size_t>(tableBytes), "colour table");
    block.consumed = source.GetPosition() - start;
    return block;
}

void FlipRows(std::vector<std::uint8_t>& bits, std::size_t stride) {
    const std::size_t rows = stride == 0 ? 0 : bits.size() / stride;
    // Whole rows through one spare row: a top-down bitmap may have hundreds of megabytes.
    std::vector<std::uint8_t> spare(rows > 1 ? stride : 0);
    // bottom is one past the lower row, so the unsigned counters never drop below 0. With 5 rows
    // it swaps 0 with 4 and 1 with 3, then stops and leaves the middle row in place.
    for (std::size_t top = 0, bottom = rows; top + 1 < bottom; ++top, --bottom) {
        std::uint8_t* upper = bits.data() + top * stride;
        std::uint8_t* lower = bits.data() + (bottom - 1) * stride;
        std::memcpy(spare.data(), upper, stride);
        std::memcpy(upper, lower, stride);
        std::memcpy(lower, spare.data(), stride);
    }
}

// Run-length encoded rows: the bytes the header states (all that follow when it states
// none), decoded.
std::vector<std::uint8_t> ReadEncodedRows(ByteSource& source, const HeaderBlock& block,
                                          const BITMAPINFOHEADER& info) {
    // The stated size is a separate number that CheckHeader does not look at, so it gets its limit
    // here.
    if (block.encodedSize > kMaxDibBytes)
        Fail("run-length data of " + std::to_string(block.encodedSize) + " bytes too large");
    std::vector<std::uint8_t> encoded;
    if (block.encodedSize > 0)
        source.Append(encoded, block.encodedSize, "pixel data");
    else
        source.AppendAvailable(encoded, kMaxDibBytes);
    std::vector<std::uint8_t> rows;
    std::string reason;
    // The decoder takes the size from the adopted header, whose height is positive by now; a
    // failure carries the decoder's own reason.
    if (!DecodeRunLengths(encoded, {info.biWidth, info.biHeight, info.biBitCount}, rows, reason))
        Fail(reason);
    return rows;
}

// The pixel rows of the header block (already adopted as info), bottom row first whatever
// order and encoding the input has them in.
std::vector<std::uint8_t> ReadRows(ByteSource& source, const HeaderBlock& block,
                                   const BITMAPINFOHEADER& info) {
    const auto stride = static_cast<std::size_t>(RowStride(info.biBitCount, info.biWidth));
    std::vector<std::uint8_t> rows;
    if (IsRunLength(block.compression))
        rows = ReadEncodedRows(source, block, info);
    else
        source.Append(rows, stride * static_cast<std::size_t>(info.biHeight), "pixel data");
    // Flipping comes last because it needs whole decoded rows of equal length. Everything after
    // this may count rows from the bottom.
    if (block.topDown)
        FlipRows(rows, stride);
    return rows;
}

// A colour channel of a packed pixel word scaled to 0..255.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    return static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>((value & mask) >> shift) * 255 + maximum / 2) / maximum);
}

// A channel of 0..255 scaled to its mask and put in place: the inverse of Channel.
std::uint32_t PackChannel(std::uint32_t channel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t maximum = mask >> shift;
    return static_cast<std::uint32_t>((channel * maximum + 127) / 255 << shift) & mask;
}

using ColourMasks = std::array<std::uint32_t, 3>;
constexpr ColourMasks kMasks555{0x7C00, 0x03E0, 0x001F};
constexpr ColourMasks kMasks888{0xFF0000, 0x00FF00, 0x0000FF};

// The red, green and blue masks of a pixel word of more than 8 bits: those the header
// block holds for BI_BITFIELDS, else 5-5-5 for 16 bits and 8-8-8 for 24 and 32.
ColourMasks MasksOf(const std::vector<std::uint8_t>& headerBlock) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(headerBlock.data());
    ColourMasks masks = header->biBitCount == 16 ? kMasks555 : kMasks888;
    if (header->biCompression == BI_BITFIELDS)
        std::memcpy(masks.data(), headerBlock.data() + kInfoHeaderSize, kMaskBytes);
    return masks;
}

// Packs a colour with red in the lowest byte, the order that GetPixelColor returns and
// ValueOfColor expects.
std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | green << 8 | blue << 16;
}

} // namespace

// Makes only the header and a colour table of zeros, all black; CreateSection has to add the rows.
// An unsupported depth, a side out of range or too large an image leaves the bitmap empty, which
// callers must test since nothing is thrown.
CDib::CDib(int width, int height, int bitCount) {
    const ColourCount* colours = FindColourCount(bitCount);
    if (!colours || width < 1 || height < 1 || width > kMaxDibSide || height > kMaxDibSide)
        return;
    if (RowStride(bitCount, width) * height > kMaxDibBytes)
        return;
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + kRgbQuadSize * colours->colours, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitCount);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<std::uint32_t>(colours->colours);
    header.biClrImportant = header.biClrUsed;
    std::memcpy(block.data(), &header, sizeof(header));
    AdoptHeader(std::move(block));
}

const char* CDib::GetTypeName() const {
    return "DIB";
}

int CDib::GetTypeId() const {
    return kTypeDib;
}

// The two addresses are handed out as integers and point into the bitmap's own blocks. They stay
// good only until the bitmap is emptied or gets another header.
intptr_t CDib::ParametersInfo(int code, void* data, intptr_t param) {
    switch (code) {
    case OBJPI_DIB_HEADER_SIZE:
        return GetBitmapInfoSize();
    case OBJPI_DIB_BITS_SIZE:
        return m_imageSize;
    case OBJPI_DIB_HEADER:
        return reinterpret_cast<intptr_t>(m_header.empty() ? nullptr : m_header.data());
    case OBJPI_DIB_BITS:
        return reinterpret_cast<intptr_t>(GetBits());
    default:
        return CCadObject::ParametersInfo(code, data, param);
    }
}

CCadObject* CDib::CreateNew(int, const void*) const {
    return new CDib;
}

CCadObject* CDib::Clone() const {
    return new CDib(*this);
}

void CDib::Empty() {
    m_header.clear();
    m_bits.clear();
    m_rowStride = 0;
    m_imageSize = 0;
    m_colorCount = 0;
}

// The single place where stride, image size and colour count are set from a header, so the three
// cannot drift from it. The block must hold at least 40 bytes, a positive height and sizes already
// checked. It clears the rows, so they must be filled afterwards.
void CDib::AdoptHeader(std::vector<std::uint8_t> header) {
    m_header = std::move(header);
    m_bits.clear();
    BITMAPINFOHEADER* info = reinterpret_cast<BITMAPINFOHEADER*>(m_header.data());
    m_rowStride = static_cast<int>(RowStride(info->biBitCount, info->biWidth));
    m_imageSize = m_rowStride * info->biHeight;
    // The rows are what the bitmap holds, whatever size a writer stated for them.
    info->biSizeImage = static_cast<std::uint32_t>(m_imageSize);
    // Counted from the bytes really present, not from biClrUsed: a block of 1064 bytes gives (1064
    // - 40) / 4 = 256. With BI_BITFIELDS those bytes are masks and must not be offered as colours.
    m_colorCount = info->biCompression == BI_BITFIELDS
                       ? 0
                       : static_cast<int>((m_header.size() - kInfoHeaderSize) / kRgbQuadSize);
}

// Gives zeroed rows to a bitmap that has only a header. Null means no header or rows already
// there, which are left as they are.
std::uint8_t* CDib::CreateSection() {
    if (m_header.empty() || !m_bits.empty())
        return nullptr;
    m_bits.assign(static_cast<size_t>(m_imageSize), 0);
    return m_bits.data();
}

const BITMAPINFOHEADER* CDib::GetHeader() const {
    return m_header.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(m_header.data());
}

int CDib::GetBitmapInfoSize() const {
    const BITMAPINFOHEADER* header = GetHeader();
    if (!header)
        return 0;
    if (header->biCompression == BI_BITFIELDS)
        return kBitfieldsInfoSize;
    return static_cast<int>(m_header.size());
}

int CDib::GetWidth() const {
    const BITMAPINFOHEADER* header = GetHeader();
    return header ? header->biWidth : 0;
}

int CDib::GetHeight() const {
    const BITMAPINFOHEADER* header = GetHeader();
    return header ? header->biHeight : 0;
}

void CDib::SetResolution(std::int32_t xPerMetre, std::int32_t yPerMetre) {
    if (m_header.empty())
        return;
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(m_header.data());
    info->biXPelsPerMeter = xPerMetre;
    info->biYPelsPerMeter = yPerMetre;
}

int CDib::GetBitCount() const {
    const BITMAPINFOHEADER* header = GetHeader();
    return header ? header->biBitCount : 0;
}

// The entry as stored, 0x00RRGGBB. An index outside the table gives 0, so a pixel value beyond a
// short palette shows as black instead of reading past the header.
std::uint32_t CDib::GetColorEntry(int i) const {
    if (i < 0 || i >= m_colorCount)
        return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, m_header.data() + kInfoHeaderSize + i * kRgbQuadSize, sizeof value);
    return value;
}

// The index comes back even when it is out of range and nothing was stored.
int CDib::SetColorEntry(int i, std::uint32_t value) {
    if (i >= 0 && i < m_colorCount)
        std::memcpy(m_header.data() + kInfoHeaderSize + i * kRgbQuadSize, &value, sizeof value);
    return i;
}

// The byte in which a pixel starts. Below 8 bits several pixels share it: at 4 bits x = 5 gives 20
// / 8 = 2, and the caller then picks the half. It checks nothing, so x and y must be in range. The
// sums use size_t because large images would overflow an int.
std::size_t CDib::PixelOffset(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_rowStride) +
           static_cast<std::size_t>(x) * static_cast<std::size_t>(GetBitCount()) / 8;
}

// The raw value, a palette index or a packed word, with y counted from the bottom row. Outside the
// bitmap or without rows it is 0.
std::uint32_t CDib::GetPixelValue(int x, int y) const {
    if (m_bits.empty() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return 0;
    const std::uint8_t* p = m_bits.data() + PixelOffset(x, y);
    switch (GetBitCount()) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 lies in byte 1 and is shifted down by 7 -
        // 2 = 5. The 4-bit case likewise has the even pixel in the high half.
        return (*p >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 ? *p & 0x0F : *p >> 4;
    case 8:
        return *p;
    case 16:
        return p[0] | p[1] << 8;
    case 24:
        return p[0] | p[1] << 8 | p[2] << 16;
    default:
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
}

// Mirrors GetPixelValue. Below 8 bits it changes only the bits of this pixel and keeps its
// neighbours in the same byte; bits of value that do not fit the depth are dropped.
void CDib::SetPixelValue(int x, int y, std::uint32_t value) {
    if (m_bits.empty() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    std::uint8_t* p = m_bits.data() + PixelOffset(x, y);
    switch (GetBitCount()) {
    case 1: {
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        *p = static_cast<std::uint8_t>((value & 1) ? *p | bit : *p & ~bit);
        break;
    }
    case 4:
        *p = static_cast<std::uint8_t>(x % 2 ? (*p & 0xF0) | (value & 0x0F)
                                             : (*p & 0x0F) | (value & 0x0F) << 4);
        break;
    case 8:
        *p = static_cast<std::uint8_t>(value);
        break;
    case 16:
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
        break;
    default:
        // Lowest byte first, 3 bytes for 24 bits and 4 for 32; writing 4 at 24 bits would spoil
        // the next pixel.
        for (int i = 0; i < GetBitCount() / 8; ++i)
            p[i] = static_cast<std::uint8_t>(value >> (8 * i));
        break;
    }
}

// The palette word has red at bit 16 and the result has it at bit 0, so red and blue change
// places: an entry of 0x00FF0000 becomes 0x000000FF.
std::uint32_t CDib::GetPixelColor(int x, int y) const {
    const std::uint32_t value = GetPixelValue(x, y);
    const int bits = GetBitCount();
    if (bits <= 8) {
        const std::uint32_t quad = GetColorEntry(static_cast<int>(value));
        return Rgb(quad >> 16 & 0xFF, quad >> 8 & 0xFF, quad & 0xFF);
    }
    const ColourMasks masks = MasksOf(m_header);
    return Rgb(Channel(value, masks[0]), Channel(value, masks[1]), Channel(value, masks[2]));
}

// The inverse of GetPixelColor: the pixel value that comes nearest to a colour. With a palette it
// compares squared distances over the whole table, otherwise it packs the channels into the masks.
std::uint32_t CDib::ValueOfColor(std::uint32_t color) const {
    const std::uint32_t red = color & 0xFF;
    const std::uint32_t green = color >> 8 & 0xFF;
    const std::uint32_t blue = color >> 16 & 0xFF;
    switch (GetBitCount()) {
    case 1:
    case 4:
    case 8: {
        int best = 0;
        std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
        for (int i = 0; i < m_colorCount; ++i) {
            const std::uint32_t quad = GetColorEntry(i);
            // Widened to a signed 64-bit type before subtracting, as unsigned values would wrap
            // when the entry is darker than the colour.
            const std::int64_t dr = std::int64_t(quad >> 16 & 0xFF) - red;
            const std::int64_t dg = std::int64_t(quad >> 8 & 0xFF) - green;
            const std::int64_t db = std::int64_t(quad & 0xFF) - blue;
            const std::int64_t distance = dr * dr + dg * dg + db * db;
            // Strictly less, so of several equal entries the first one wins. With an empty table
            // the answer stays 0.
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return static_cast<std::uint32_t>(best);
    }
    default: {
        if (IsEmpty())
            return 0;
        const ColourMasks masks = MasksOf(m_header);
        return PackChannel(red, masks[0]) | PackChannel(green, masks[1]) |
               PackChannel(blue, masks[2]);
    }
    }
}

QImage CDib::ToImage(const QRect& source) const {
    // The part outside the bitmap is cut off, so the image can be smaller than the rectangle asked
    // for.
    const QRect area = source & QRect(0, 0, GetWidth(), GetHeight());
    if (m_bits.empty() || area.isEmpty())
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int row = 0; row < area.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        const int y = area.bottom() - row;
        for (int column = 0; column < area.width(); ++column) {
            const std::uint32_t color = GetPixelColor(area.left() + column, y);
            line[column] = qRgb(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
        }
    }
    return image;
}

CObjectPtr<CDib> CDib::FromImage(const QImage& image) {
    if (image.isNull())
        return {};
    CObjectPtr<CDib> dib(new CDib(image.width(), image.height(), 24));
    // The constructor refuses too large an image by staying empty, and the loop below writes
    // straight into the rows, so both must be known to exist first.
    if (dib->IsEmpty() || !dib->CreateSection())
        return {};
    // Row by row into the bottom-up rows of blue, green and red bytes: a pasted photograph has
    // tens of millions of pixels. The loop is ours, not a conversion to Qt's BGR format, which
    // would start Qt's worker threads for every large picture.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    const int width = rgb.width();
    for (int row = 0; row < rgb.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(row));
        // Each row starts at its own offset, because the 3-byte steps do not cover the padding at
        // the end of a row; that keeps the zeros of CreateSection.
        std::uint8_t* out = dib->GetBits() + dib->PixelOffset(0, rgb.height() - 1 - row);
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(qBlue(line[x]));
            out[1] = static_cast<std::uint8_t>(qGreen(line[x]));
            out[2] = static_cast<std::uint8_t>(qRed(line[x]));
        }
    }
    return dib;
}

// Returns 0 only for an empty bitmap; an empty source or target counts as drawn. The y of source
// is counted from the bottom row, as in ToImage.
int CDib::Draw(plat::Dc& dc, const QRect& source, const plat::PixelRect& dest) const {
    if (IsEmpty())
        return 0;
    if (source.isEmpty() || dest.IsEmpty())
        return 1;
    if (!GetOptionManager().useBigDib) {
        const QImage image = ToImage(source);
        dc.StretchImage(dest, image, image.rect());
        return 1;
    }
    // One band per source row, the bottom row first, so that no large image is ever made.
    const float scale = float(dest.bottom - dest.top) / float(source.height());
    // Rounded up so that neighbouring bands overlap instead of leaving gaps. For 40 rows on 100
    // pixels the scale is 2.5 and a band 3 high: the bottom row starts at floor(2.5 * 39) = 97,
    // the next one at 95 and covers 95 to 97.
    const int bandHeight = static_cast<int>(std::ceil(scale));
    for (int i = 0; i < source.height(); ++i) {
        const QImage row = ToImage(QRect(source.x(), source.y() + i, source.width(), 1));
        if (row.isNull())
            return 1;
        const int y =
            dest.top + static_cast<int>(std::floor(scale * float(source.height() - 1 - i)));
        dc.StretchImage({dest.left, y, dest.right, y + bandHeight}, row, row.rect());
    }
    return 1;
}

int CDib::ReadBmp(plat::Archive& archive, std::string* error) {
    // The old contents go first, so a failed read never leaves the former bitmap or half of a new
    // one.
    Empty();
    ArchiveSource source(archive);
    try {
        BITMAPFILEHEADER file{};
        // A handler of its own, because a file too short for its file header gets the short
        // message without a reason; only BadDib is caught, so an exception of the archive goes on
        // to the outer handlers.
        try {
            source.ReadExact(&file, sizeof file, "file header");
        } catch (const BadDib&) {
            if (error)
                *error = kReadErrorShort;
            return 0;
        }
        if (file.bfType != kBmpFileType)
            Fail("no \"BM\" at its start");
        // The space between file header and bits: an offset of 1078 leaves 1064 bytes, just enough
        // for a 40-byte header and 256 colours. Signed, so an offset below 14 turns negative and
        // fails the next test instead of wrapping.
        const std::int64_t room = std::int64_t{file.bfOffBits} - std::int64_t{sizeof file};
        if (room < kInfoHeaderSize)
            Fail("offset of the bits " + std::to_string(file.bfOffBits) + " inside the header");
        HeaderBlock block = ReadHeaderBlock(source, room);
        // The bits begin where the file header says, which may be later than the end of the colour
        // table. ReadHeaderBlock has made sure that consumed does not exceed room, so the count is
        // not negative.
        source.Skip(room - block.consumed, "file before the offset of the bits");
        AdoptHeader(std::move(block.bytes));
        m_bits = ReadRows(source, block, *GetHeader());
        return 1;
    } catch (const BadDib& bad) {
        // Input that ends inside the bitmap is a failed read; anything else wrong in it makes
        // an invalid bitmap file.
        Empty();
        if (error)
            *error = Explained(bad.truncated ? kReadErrorThrown : kInvalidFile, bad.reason);
    } catch (const std::exception&) {
        Empty();
        if (error)
            *error = kReadErrorThrown;
    }
    return 0;
}

int CDib::AttachPacked(std::span<const std::uint8_t> packed, std::string* error) {
    SpanSource source(packed);
    // The same source serves for header and bits, so the rows are read from where the header block
    // ended.
    return AttachFrom(source, static_cast<std::int64_t>(packed.size()), source, error);
}

int CDib::AttachBlocks(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits,
                       std::string* error) {
    SpanSource headerSource(header);
    SpanSource bitsSource(bits);
    return AttachFrom(headerSource, static_cast<std::int64_t>(header.size()), bitsSource, error);
}

// The shared part of the two attach methods. Both read from memory, so input that is too short is
// reported as an invalid bitmap, like every other fault in it.
int CDib::AttachFrom(ByteSource& header, std::int64_t headerRoom, ByteSource& bits,
                     std::string* error) {
    Empty();
    try {
        HeaderBlock block = ReadHeaderBlock(header, headerRoom);
        AdoptHeader(std::move(block.bytes));
        m_bits = ReadRows(bits, block, *GetHeader());
        return 1;
    } catch (const BadDib& bad) {
        Empty();
        if (error)
            *error = Explained(kInvalidFile, bad.reason);
    }
    return 0;
}

// Header block and rows in one piece, the form that the writers below share. An empty bitmap gives
// no bytes.
std::vector<std::uint8_t> CDib::CopyToPacked() const {
    if (IsEmpty())
        return {};
    std::vector<std::uint8_t> packed(m_header.begin(), m_header.begin() + GetBitmapInfoSize());
    packed.insert(packed.end(), m_bits.begin(), m_bits.end());
    // A bitmap with a header but no rows yet gets zeros for them, so the length always agrees with
    // the sizes in the header.
    packed.resize(static_cast<std::size_t>(GetBitmapInfoSize() + m_imageSize), 0);
    return packed;
}

int CDib::WriteBmp(plat::Archive& archive, std::string* error) const {
    const std::vector<std::uint8_t> packed = CopyToPacked();
    BITMAPFILEHEADER file{};
    file.bfType = kBmpFileType;
    file.bfSize = static_cast<std::uint32_t>(sizeof file + packed.size());
    // The rows follow the header block directly: 14 + 1064 = 1078 for 256 colours. ReadBmp finds
    // them by this number.
    file.bfOffBits = static_cast<std::uint32_t>(sizeof file + GetBitmapInfoSize());
    try {
        archive.Write(&file, sizeof file);
        archive.Write(packed.data(), packed.size());
        return 1;
    } catch (const std::exception&) {
        if (error)
            *error = kWriteError;
    }
    return 0;
}

int CDib::WritePackedDib(plat::Archive& archive, std::string* error) const {
    const std::vector<std::uint8_t> packed = CopyToPacked();
    try {
        archive.Write(packed.data(), packed.size());
        return 1;
    } catch (const std::exception&) {
        if (error)
            *error = kWriteError;
    }
    return 0;
}

// Splits the packed form at the end of the header block and stores only the rows compressed.
// ReadDibBlock expects the keys in this same order.
void CDib::WriteDibBlock(plat::Archive& archive) const {
    const std::vector<std::uint8_t> packed = CopyToPacked();
    const auto* bytes = reinterpret_cast<const char*>(packed.data());
    const auto infoSize = static_cast<std::size_t>(GetBitmapInfoSize());
    WriteBlockBegin(archive, "DIB", LineEnd::None);
    WriteKeyBinary(archive, "HEADER", std::span<const char>(bytes, infoSize));
    WriteKeyCompressed(archive, "IMAGE", kCompressionZlib,
                       std::span<const char>(bytes + infoSize, packed.size() - infoSize));
    WriteBlockEnd(archive, LineEnd::Lf);
}

// Accepts exactly HEADER and then IMAGE between the brackets; another order or a further key is
// malformed. Errors leave through the lexer's exception, with the bitmap empty.
void CDib::ReadDibBlock(plat::Archive& archive, CBrivelLex& lexer) {
    Empty();
    if (lexer.NextToken(archive) != TOKEN_OPEN)
        lexer.ThrowMalformed();
    CBlockDepthGuard depth(lexer);
    const auto expectKey = [&](const char* key) {
        if (lexer.NextToken(archive) != TOKEN_NAME || !lexer.IsName(key))
            lexer.ThrowMalformed();
    };
    expectKey("HEADER");
    const std::vector<char> header = ReadBinary(archive, lexer);
    expectKey("IMAGE");
    const std::vector<char> image = ReadCompressed(archive, lexer);
    if (lexer.NextToken(archive) != TOKEN_CLOSE)
        lexer.ThrowMalformed();
    std::vector<std::uint8_t> packed(header.begin(), header.end());
    // The bits start where the header block says, whatever else the HEADER value carries.
    try {
        SpanSource source(packed);
        HeaderBlock block = ReadHeaderBlock(source, static_cast<std::int64_t>(packed.size()));
        AdoptHeader(std::move(block.bytes));
        // A source of its own for the rows, so bytes left over in the header value are not taken
        // for pixels.
        SpanSource rows({reinterpret_cast<const std::uint8_t*>(image.data()), image.size()});
        m_bits = ReadRows(rows, block, *GetHeader());
    } catch (const BadDib&) {
        Empty();
        lexer.ThrowMalformed();
    }
}

CObjectPtr<CDib> CDib::MakeBlankLike() const {
    return MakeBlankLike(GetWidth(), GetHeight());
}

// A bitmap of the same depth, palette or masks and resolution in another size. Since the palette
// is the same, callers can copy raw pixel values without converting colours. Null comes back when
// this one has no rows or the new size is out of limits.
CObjectPtr<CDib> CDib::MakeBlankLike(int width, int height) const {
    CObjectPtr<CDib> result(new CDib);
    if (IsEmpty() || m_bits.empty() || width < 1 || height < 1 || width > kMaxDibSide ||
        height > kMaxDibSide || RowStride(GetBitCount(), width) * height > kMaxDibBytes)
        return {};
    std::vector<std::uint8_t> header = m_header;
    BITMAPINFOHEADER* info = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    info->biWidth = width;
    info->biHeight = height;
    result->AdoptHeader(std::move(header));
    // Sets every bit, which is white for direct colours and the highest index for palettes;
    // padding bytes are set as well.
    result->m_bits.assign(static_cast<std::size_t>(result->m_imageSize), 0xFF);
    return result;
}

// Turns counter-clockwise by an angle in radians into a new bitmap large enough for the turned
// outline; the source is not changed. Corners that the source does not cover get the nearest match
// to fillColor.
CObjectPtr<CDib> CDib::RotateDib(CObjectPtr<CDib> source, double angle, std::uint32_t fillColor) {
    if (!source || source->IsEmpty() || source->m_bits.empty())
        return {};
    if (angle == 0)
        return CObjectPtr<CDib>(static_cast<CDib*>(source->Clone()));
    // Sines and cosines of quarter turns come out slightly off. A cosine of 0.9999999999999999
    // times a width of 100 would be truncated to 99 and cost a column, so such values are set to
    // exactly 0, 1 or -1.
    const auto snap = [](double value) {
        if (std::abs(value) < kSnapToAxis)
            return 0.0;
        if (std::abs(std::abs(value) - 1) < kSnapToAxis)
            return std::copysign(1.0, value);
        return value;
    };
    const double cosine = snap(std::cos(angle));
    const double sine = snap(std::sin(angle));
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // The box around the turned rectangle: a quarter turn makes 50 x 100 of 100 x 50.
    const double newWidth = std::trunc(std::abs(cosine) * width + std::abs(sine) * height);
    const double newHeight = std::trunc(std::abs(sine) * width + std::abs(cosine) * height);
    CObjectPtr<CDib> result = source->MakeBlankLike(static_cast<int>(std::max(newWidth, 1.0)),
                                                    static_cast<int>(std::max(newHeight, 1.0)));
    if (!result)
        return {};
    const std::uint32_t fill = source->ValueOfColor(fillColor);
    // Centres are those of the pixel grid, hence width - 1: in a row of 100 pixels the middle lies
    // at 49.5, between pixels 49 and 50.
    const double centreX = (width - 1) / 2.0;
    const double centreY = (height - 1) / 2.0;
    const double newCentreX = (result->GetWidth() - 1) / 2.0;
    const double newCentreY = (result->GetHeight() - 1) / 2.0;
    // Each new pixel takes the source pixel that turning it back lands on (y up, rows from
    // the bottom), the nearest one.
    for (int y = 0; y < result->GetHeight(); ++y) {
        const double dy = y - newCentreY;
        for (int x = 0; x < result->GetWidth(); ++x) {
            const double dx = x - newCentreX;
            // Going from target to source leaves no holes. For 100 x 50 turned by a quarter, pixel
            // (0, 0) has dx -24.5 and dy -49.5, so sourceX is floor(-49.5 + 49.5 + 0.5) = 0 and
            // sourceY floor(24.5 + 24.5 + 0.5) = 49: the top left corner arrives at the bottom
            // left.
            const double sourceX = std::floor(cosine * dx + sine * dy + centreX + 0.5);
            const double sourceY = std::floor(-sine * dx + cosine * dy + centreY + 0.5);
            const bool inside = sourceX >= 0 && sourceX < width && sourceY >= 0 && sourceY < height;
            result->SetPixelValue(
                x, y,
                inside ? source->GetPixelValue(static_cast<int>(sourceX), static_cast<int>(sourceY))
                       : fill);
        }
    }
    return result;
}

// Goes pixel by pixel, since below 8 bits the pixels share bytes and a row cannot be reversed by
// bytes. A null source or one without rows gives null.
CObjectPtr<CDib> CDib::MirrorLeftRight(CObjectPtr<CDib> source) {
    const CObjectPtr<CDib> result = source ? source->MakeBlankLike() : CObjectPtr<CDib>();
    if (!result)
        return {};
    const int width = source->GetWidth();
    for (int y = 0; y < source->GetHeight(); ++y)
        for (int x = 0; x < width; ++x)
            result->SetPixelValue(width - 1 - x, y, source->GetPixelValue(x, y));
    return result;
}

CObjectPtr<CDib> CDib::MirrorTopBottom(CObjectPtr<CDib> source) {
    const CObjectPtr<CDib> result = source ? source->MakeBlankLike() : CObjectPtr<CDib>();
    if (!result)
        return {};
    const int height = source->GetHeight();
    // Source and result have the same width and depth and so the same stride, which lets whole
    // rows, padding included, be copied at every depth.
    const auto stride = static_cast<std::size_t>(source->m_rowStride);
    for (int y = 0; y < height; ++y)
        std::memcpy(result->m_bits.data() + static_cast<std::size_t>(height - 1 - y) * stride,
                    source->m_bits.data() + static_cast<std::size_t>(y) * stride, stride);
    return result;
}
