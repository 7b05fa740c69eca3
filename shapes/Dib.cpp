#include "shapes/Dib.h"

#include "core/ObjectManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

struct ColourCount {
    int bitCount;
    int colours;
};
// The bit counts a bitmap may have, with the size of their colour tables.
constexpr std::array kColourCounts{ColourCount{1, 2},  ColourCount{4, 16}, ColourCount{8, 256},
                                   ColourCount{16, 0}, ColourCount{24, 0}, ColourCount{32, 0}};
constexpr int kBitfieldsInfoSize = 52;
constexpr int kRgbQuadSize = 4;

const ColourCount* FindColourCount(int bitCount) {
    const auto found =
        std::find_if(kColourCounts.begin(), kColourCounts.end(),
                     [bitCount](const ColourCount& row) { return row.bitCount == bitCount; });
    return found == kColourCounts.end() ? nullptr : &*found;
}

} // namespace

CDib::CDib(int width, int height, int bitCount) {
    const ColourCount* colours = FindColourCount(bitCount);
    if (!colours || width < 1 || height < 1)
        return;
    const long long stride = (static_cast<long long>(bitCount) * width + 31) / 32 * 4;
    if (stride * height > std::numeric_limits<int>::max())
        return;
    m_rowStride = static_cast<int>(stride);
    m_imageSize = static_cast<int>(stride * height);
    m_header.assign(sizeof(BITMAPINFOHEADER) + kRgbQuadSize * colours->colours, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitCount);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<std::uint32_t>(colours->colours);
    header.biClrImportant = header.biClrUsed;
    std::memcpy(m_header.data(), &header, sizeof(header));
}

const char* CDib::GetTypeName() const {
    return "DIB";
}

int CDib::GetTypeId() const {
    return kTypeDib;
}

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

int CDib::GetBitCount() const {
    const BITMAPINFOHEADER* header = GetHeader();
    return header ? header->biBitCount : 0;
}
