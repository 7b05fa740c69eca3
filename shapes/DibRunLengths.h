#pragma once
// The run-length encodings of device-independent bitmaps (BI_RLE8 at 8 bits per pixel,
// BI_RLE4 at 4): runs of one colour index, runs of indices given one by one, moves, ends of
// rows and the end of the bitmap, rows from the bottom up.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The size of the bitmap that run-length data describe.
struct RunLengthImage {
    int width = 0;
    int height = 0;
    // 4 or 8.
    int bitCount = 0;
};

// Decodes data into rows, bottom row first, each padded to 4 bytes; pixels that no run
// reaches stay 0, and data that end without the end-of-bitmap mark leave the rest 0. Every
// run and move is checked against the bitmap's bounds before it is used: one that leaves the
// bitmap, or data that end inside a run, answer false with the reason (and where) in reason.
bool DecodeRunLengths(std::span<const std::uint8_t> data, const RunLengthImage& image,
                      std::vector<std::uint8_t>& rows, std::string& reason);
