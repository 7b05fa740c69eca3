#include "shapes/DibRunLengths.h"

#include <algorithm>
#include <cstddef>

namespace {

// The escapes that follow a zero count.
constexpr std::uint8_t kEndOfRow = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kMove = 2;

// Writes decoded pixels into the rows, refusing any that would fall outside the bitmap.
class RunLengthRows {
public:
    RunLengthRows(const RunLengthImage& image, std::vector<std::uint8_t>& rows)
        : m_image(image), m_stride((image.bitCount * image.width + 31) / 32 * 4), m_rows(rows) {
        m_rows.assign(static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(image.height),
                      0);
    }

    // Whether count pixels from the current position stay on the current row of the bitmap.
    bool Fits(int count) const { return m_y < m_image.height && count <= m_image.width - m_x; }
    // The next pixel of the row; the caller has checked that it Fits.
    void Put(std::uint8_t index) {
        std::uint8_t& byte = m_rows[static_cast<std::size_t>(m_y) * m_stride +
                                    static_cast<std::size_t>(m_x * m_image.bitCount / 8)];
        if (m_image.bitCount == 8)
            byte = index;
        else if (m_x % 2 == 0)
            byte = static_cast<std::uint8_t>((byte & 0x0F) | index << 4);
        else
            byte = static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
        ++m_x;
    }
    void EndRow() {
        m_x = 0;
        ++m_y;
    }
    // False, moving nowhere, when the move leaves the bitmap.
    bool Move(int right, int up) {
        if (right > m_image.width - m_x || up > m_image.height - m_y)
            return false;
        m_x += right;
        m_y += up;
        return true;
    }
    std::string Where() const {
        return "row " + std::to_string(m_y) + " column " + std::to_string(m_x);
    }

private:
    RunLengthImage m_image;
    int m_stride;
    std::vector<std::uint8_t>& m_rows;
    int m_x = 0;
    int m_y = 0;
};

// The colour index of pixel i of a run: a whole byte at 8 bits per pixel, else the high and
// the low half of the byte in turn.
std::uint8_t IndexOfRun(std::uint8_t byte, int i, int bitCount) {
    if (bitCount == 8)
        return byte;
    return static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

} // namespace

bool DecodeRunLengths(std::span<const std::uint8_t> data, const RunLengthImage& image,
                      std::vector<std::uint8_t>& rows, std::string& reason) {
    RunLengthRows out(image, rows);
    std::size_t at = 0;
    const auto fail = [&](const std::string& what) {
        reason = "run-length data: " + what + " at " + out.Where() + ", byte " + std::to_string(at);
        return false;
    };
    while (data.size() - at >= 2) {
        const int count = data[at];
        const std::uint8_t value = data[at + 1];
        if (count > 0) {
            if (!out.Fits(count))
                return fail("a run of " + std::to_string(count) + " pixels leaves the bitmap");
            for (int i = 0; i < count; ++i)
                out.Put(IndexOfRun(value, i, image.bitCount));
            at += 2;
            continue;
        }
        if (value == kEndOfBitmap)
            return true;
        if (value == kEndOfRow) {
            out.EndRow();
            at += 2;
            continue;
        }
        if (value == kMove) {
            if (data.size() - at < 4)
                return fail("the data end inside a move");
            if (!out.Move(data[at + 2], data[at + 3]))
                return fail("a move leaves the bitmap");
            at += 4;
            continue;
        }
        // value pixels given one by one, in whole bytes padded to an even count.
        const std::size_t bytes = image.bitCount == 8 ? value : (value + 1u) / 2;
        if (data.size() - at - 2 < bytes)
            return fail("the data end inside a run of " + std::to_string(value) + " pixels");
        if (!out.Fits(value))
            return fail("a run of " + std::to_string(value) + " pixels leaves the bitmap");
        for (int i = 0; i < value; ++i)
            out.Put(IndexOfRun(data[at + 2 + static_cast<std::size_t>(i * image.bitCount / 8)], i,
                               image.bitCount));
        at = std::min(data.size(), at + 2 + bytes + bytes % 2);
    }
    return true;
}
