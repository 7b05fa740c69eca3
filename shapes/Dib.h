#pragma once
// A device-independent bitmap: a BITMAPINFOHEADER with its colour table, and the pixel rows,
// bottom-up and each padded to 4 bytes, in the layout of a BMP file and of the clipboard's
// CF_DIB. A counted object that plug-ins reach through ParametersInfo.
//
// Readers never trust their input: every header size, count, offset and colour table is
// checked before it is used, and the pixel data are bounded by kMaxDibBytes. Run-length encoded
// rows (BI_RLE8, BI_RLE4) are decoded as they are read: a bitmap always holds plain rows. A
// malformed BMP leaves the bitmap empty and answers 0 with a message saying what is wrong; a
// malformed DIB block of the text format raises plat::ArchiveException kMalformed.

#include "core/CadObject.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CBrivelLex;
namespace dib_io {
class ByteSource;
}
namespace plat {
class Archive;
class Dc;
struct PixelRect;
} // namespace plat

// The compressions of run-length encoded rows of 8 and of 4 bits per pixel, which the readers
// decode.
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;

// The largest bitmap accepted or made: pixel bytes, and pixels on either side.
inline constexpr std::int64_t kMaxDibBytes = 256 * 1024 * 1024;
inline constexpr std::int32_t kMaxDibSide = 65536;

class CDib : public CCadObject {
public:
    // Empty: no header and no bits.
    CDib() = default;
    // A header for an image of that size and bit count with a zeroed colour table (2, 16 or
    // 256 entries for 1, 4 and 8 bits, none above), and no bits yet. A width or height below
    // 1 or above kMaxDibSide, more than kMaxDibBytes of pixels, or a bit count other than 1,
    // 4, 8, 16, 24 or 32, leaves the bitmap empty.
    CDib(int width, int height, int bitCount);

    // "DIB", 2065.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    // An empty bitmap; the arguments are ignored.
    CCadObject* CreateNew(int size, const void* data) const override;
    // Owns copies of the header and the bits.
    CCadObject* Clone() const override;

    // Frees the header and the bits.
    void Empty();
    // The pixel rows, zeroed, when there is a header and no bits yet; the bits, or null.
    std::uint8_t* CreateSection();

    bool IsEmpty() const { return m_header.empty(); }
    // Null when empty.
    const BITMAPINFOHEADER* GetHeader() const;
    // The header and colour table: 52 bytes for BI_BITFIELDS, else 40 + 4 per colour.
    int GetBitmapInfoSize() const;
    // Bytes of one padded pixel row.
    int GetRowStride() const { return m_rowStride; }
    // Bytes of pixel data: height times the row stride.
    int GetImageSize() const { return m_imageSize; }
    // (0, 0) when empty.
    int GetWidth() const;
    int GetHeight() const;
    // 0 when empty.
    int GetBitCount() const;
    // The resolution in pixels per metre the header states (0 or below: none); nothing when
    // empty.
    void SetResolution(std::int32_t xPerMetre, std::int32_t yPerMetre);
    // Entries of the colour table.
    int GetColorCount() const { return m_colorCount; }
    // Null until CreateSection.
    std::uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const std::uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }

    // The RGBQUAD of entry i as 0x00RRGGBB (blue in the low byte), 0 when i is not an entry.
    std::uint32_t GetColorEntry(int i) const;
    // Stores it when i is an entry; answers i.
    int SetColorEntry(int i, std::uint32_t value);

    // The raw value of pixel (x, y), y counted from the bottom row: a colour index for 1, 4
    // and 8 bits, the packed word for 16, blue | green << 8 | red << 16 for 24 and 32 bits.
    // 0 outside the image or without bits.
    std::uint32_t GetPixelValue(int x, int y) const;
    void SetPixelValue(int x, int y, std::uint32_t value);
    // The colour of pixel (x, y) as a COLORREF (0x00BBGGRR), the colour table applied.
    std::uint32_t GetPixelColor(int x, int y) const;
    // The raw value that stands for colour (a COLORREF): the nearest colour table entry for
    // 1, 4 and 8 bits, the colour itself packed by the colour masks for the other depths (the
    // BI_BITFIELDS masks, else 5-5-5 at 16 bits). 0 when empty.
    std::uint32_t ValueOfColor(std::uint32_t color) const;

    // The rectangle source of the image (x from the left, y from the bottom row) as a 32-bit
    // image, top row first. Null when empty or the rectangle misses the image.
    QImage ToImage(const QRect& source) const;
    // A 24-bit bitmap holding the pixels of image, with no resolution set; null for a null
    // image or one beyond the size limits.
    static CObjectPtr<CDib> FromImage(const QImage& image);

    // Stretches the source rectangle (x from the left, y from the bottom row, as for
    // StretchDIBits) onto dest. With the program option "UseBigDIB" it draws one source row
    // after the other, each as a band of ceil(dest height / source height) pixels. 0 when
    // empty, else 1.
    int Draw(plat::Dc& dc, const QRect& source, const plat::PixelRect& dest) const;

    // BMP data. The readers empty the bitmap first; on failure they leave it empty, answer 0
    // and put the message for the user into *error when given: "read error 1" for input
    // shorter than the file header, "Read error 1" for input that ends inside the bitmap or
    // an archive that fails, "Invalid bitmap file" for anything else, each but the first
    // followed by a line with the reason. Writers answer 0 with "write error" when the
    // archive refuses; nothing is thrown to the caller.
    int ReadBmp(plat::Archive& archive, std::string* error = nullptr);
    int WriteBmp(plat::Archive& archive, std::string* error = nullptr) const;
    // The clipboard's CF_DIB: the header block and the bits, without a file header.
    int WritePackedDib(plat::Archive& archive, std::string* error = nullptr) const;
    int AttachPacked(std::span<const std::uint8_t> packed, std::string* error = nullptr);
    // The same with the header block and the pixel rows in blocks of their own: the header
    // and its colour table must fit header, the rows bits.
    int AttachBlocks(std::span<const std::uint8_t> header, std::span<const std::uint8_t> bits,
                     std::string* error = nullptr);
    // The header block followed by the bits; empty when the bitmap is.
    std::vector<std::uint8_t> CopyToPacked() const;

    // The text form: DIB(HEADER(n, Base64 lines)IMAGE(m,"ZLIB", Base64 lines)) and a line
    // feed. ReadDibBlock starts at the block's "(" (the caller has read the key DIB) and
    // raises plat::ArchiveException kMalformed on anything else, or on a header or image that
    // does not hold a valid bitmap.
    void WriteDibBlock(plat::Archive& archive) const;
    void ReadDibBlock(plat::Archive& archive, CBrivelLex& lexer);

    // New bitmaps made from source, which they release: turned counter-clockwise by angle
    // (radians) about the centre into a bitmap large enough for the turned image, whose new
    // corners take fillColor (a COLORREF); mirrored left-right; mirrored top-bottom. The same
    // size, bit count and colour table; null for an empty source.
    static CObjectPtr<CDib> RotateDib(CObjectPtr<CDib> source, double angle,
                                      std::uint32_t fillColor);
    static CObjectPtr<CDib> MirrorLeftRight(CObjectPtr<CDib> source);
    static CObjectPtr<CDib> MirrorTopBottom(CObjectPtr<CDib> source);

private:
    // Reads and checks the header block (at most headerRoom bytes of header), then the rows
    // from bits; on failure the bitmap is left empty and 0 answered.
    int AttachFrom(dib_io::ByteSource& header, std::int64_t headerRoom, dib_io::ByteSource& bits,
                   std::string* error);
    // Takes a checked header block and sets the metrics; the bits are still to come.
    void AdoptHeader(std::vector<std::uint8_t> header);
    // A bitmap of that size (of this size) with this one's bit count and colour table, every
    // byte of its bits 0xFF; null when this one has no bits or the size is out of range.
    CObjectPtr<CDib> MakeBlankLike(int width, int height) const;
    CObjectPtr<CDib> MakeBlankLike() const;
    std::size_t PixelOffset(int x, int y) const;

    std::vector<std::uint8_t> m_header; // the header followed by the colour table
    std::vector<std::uint8_t> m_bits;
    int m_rowStride = 0;
    int m_imageSize = 0;
    int m_colorCount = 0;
};
