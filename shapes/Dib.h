#pragma once
// A device-independent bitmap: a BITMAPINFOHEADER with its colour table, and the pixel rows,
// bottom-up and each padded to 4 bytes, in the layout of a BMP file and of the clipboard's
// CF_DIB. A counted object that plug-ins reach through ParametersInfo.
//
// This is the part of the bitmap that the page rendering for the bitmap export needs: making
// an image of a size and bit count, its pixel rows, and the plug-in queries. Reading and
// writing BMP data and the text format, drawing, palettes, rotation and mirroring come with
// the bitmap shape.

#include "core/CadObject.h"

#include <cstdint>
#include <vector>

// Queries of CDib::ParametersInfo.
inline constexpr int OBJPI_DIB_HEADER_SIZE = 2040; // size of the header and colour table
inline constexpr int OBJPI_DIB_BITS_SIZE = 2041;   // size of the pixel bits
inline constexpr int OBJPI_DIB_HEADER = 2042;      // pointer to the header, owned by the bitmap
inline constexpr int OBJPI_DIB_BITS = 2043;        // pointer to the pixel bits, owned likewise

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_BITFIELDS = 3;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);

class CDib : public CCadObject {
public:
    // Empty: no header and no bits.
    CDib() = default;
    // A header for an image of that size and bit count with a zeroed colour table (2, 16 or
    // 256 entries for 1, 4 and 8 bits, none above), and no bits yet. A width or height below
    // 1, or a bit count other than 1, 4, 8, 16, 24 or 32, leaves the bitmap empty.
    CDib(int width, int height, int bitCount);

    const char* GetTypeName() const override;
    int GetTypeId() const override;
    intptr_t ParametersInfo(int code, void* data, intptr_t param) override;
    int GetDataSize() const override { return 0; }
    void* GetDataPtr() override { return nullptr; }
    // An empty bitmap; the arguments are ignored.
    CCadObject* CreateNew(int size, const void* data) const override;
    // Owns copies of the header and the bits.
    CCadObject* Clone() const override;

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
    // Null until CreateSection.
    std::uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const std::uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }

private:
    std::vector<std::uint8_t> m_header; // the header followed by the colour table
    std::vector<std::uint8_t> m_bits;
    int m_rowStride = 0;
    int m_imageSize = 0;
};
