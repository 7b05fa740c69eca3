#pragma once
// Small BMP files as other programs write them, built byte by byte: run-length encoded rows
// with a grey colour table and a stated resolution.

#include "shapes/Dib.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A BMP file of width x height pixels at 4 or 8 bits per pixel, with rows encoded as
// BI_RLE4 or BI_RLE8, colour entry i grey (i * 16 or i at 4 and 8 bits) and pixelsPerMetre
// in both directions (0: none stated).
inline std::string RunLengthBmp(int width, int height, int bitCount,
                                const std::vector<std::uint8_t>& encoded,
                                std::int32_t pixelsPerMetre = 0) {
    const int colours = 1 << bitCount;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<std::uint16_t>(bitCount);
    info.biCompression = bitCount == 8 ? BI_RLE8 : BI_RLE4;
    info.biSizeImage = static_cast<std::uint32_t>(encoded.size());
    info.biXPelsPerMeter = pixelsPerMetre;
    info.biYPelsPerMeter = pixelsPerMetre;
    BITMAPFILEHEADER file{};
    file.bfType = kBmpFileType;
    file.bfOffBits = static_cast<std::uint32_t>(sizeof file + sizeof info + 4 * colours);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int i = 0; i < colours; ++i) {
        const auto grey = static_cast<std::uint8_t>(bitCount == 8 ? i : i * 16);
        const std::uint32_t quad = grey | grey << 8 | grey << 16;
        bytes.append(reinterpret_cast<const char*>(&quad), sizeof quad);
    }
    bytes.append(encoded.begin(), encoded.end());
    return bytes;
}

// 300 dots per inch.
inline constexpr std::int32_t k300DpiPerMetre = 11811;
