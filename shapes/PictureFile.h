#pragma once
// Pictures in the file formats other programs hand over besides BMP (PNG and JPEG), as
// bitmaps that keep the resolution the file states, so that a picture comes in at its own
// size.

#include "shapes/Dib.h"

#include <cstdint>
#include <span>

// A resolution in pixels per metre; 0 in both when there is none.
struct PictureResolution {
    std::int32_t xPerMetre = 0;
    std::int32_t yPerMetre = 0;
};

// The resolution a file states: a PNG's pHYs chunk in pixels per metre (a chunk before the
// image data, whose checksum holds), a JPEG's JFIF density in dots per inch or per
// centimetre. None for other files, for a density of 0 or in no unit (an aspect ratio only),
// and for a value beyond 32 bits. Reads only within file.
PictureResolution ReadPictureResolution(std::span<const std::uint8_t> file);

// The pixels of a PNG or JPEG file as a 24-bit bitmap with the resolution the file states
// (none when it states none); null for other files, for files that do not decode and for
// pictures beyond the bitmap's size limits.
CObjectPtr<CDib> ReadPictureFile(std::span<const std::uint8_t> file);
