#pragma once
// Reading enhanced metafiles back in tests: the records of a metafile and the fields in them.

#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace emf_test {

// Record types of the metafiles the program writes.
enum RecordType : std::uint32_t {
    kHeader = 1,
    kPolygon = 3,
    kPolyline = 4,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kEof = 14,
    kSetPixelV = 15,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kMoveTo = 27,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kArc = 45,
    kPie = 47,
    kLineTo = 54,
    kExtSelectClipRgn = 75,
    kExtCreateFont = 82,
    kExtTextOutW = 84,
};

struct Record {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes; // the whole record

    std::uint32_t Word(size_t offset) const {
        std::uint32_t value = 0;
        if (offset + 4 <= bytes.size())
            std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    std::int32_t Int(size_t offset) const { return static_cast<std::int32_t>(Word(offset)); }
    // Four consecutive 32-bit integers, as a RECTL.
    std::vector<std::int32_t> Ints(size_t offset, size_t count) const {
        std::vector<std::int32_t> values;
        for (size_t i = 0; i < count; ++i)
            values.push_back(Int(offset + 4 * i));
        return values;
    }
};

// The records in order. A record whose size is not a positive multiple of 4 or runs past the
// end is a failure of the test, and the walk stops there.
inline std::vector<Record> SplitRecords(std::span<const std::uint8_t> bytes) {
    std::vector<Record> records;
    size_t offset = 0;
    while (offset + 8 <= bytes.size()) {
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        std::memcpy(&type, bytes.data() + offset, 4);
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        if (size < 8 || size % 4 != 0 || size > bytes.size() - offset) {
            ADD_FAILURE() << "record " << records.size() << " of type " << type << " has the size "
                          << size;
            return records;
        }
        records.push_back({type, {bytes.begin() + offset, bytes.begin() + offset + size}});
        offset += size;
    }
    EXPECT_EQ(offset, bytes.size()) << "bytes after the last record";
    return records;
}

inline std::vector<const Record*> OfType(const std::vector<Record>& records, std::uint32_t type) {
    std::vector<const Record*> found;
    for (const Record& record : records)
        if (record.type == type)
            found.push_back(&record);
    return found;
}

// The points of an EMR_POLYLINE, EMR_POLYGON, EMR_POLYPOLYLINE or EMR_POLYPOLYGON record as
// x, y, x, y, ...
inline std::vector<std::int32_t> PolyPoints(const Record& record) {
    if (record.type == kPolyPolyline || record.type == kPolyPolygon)
        return record.Ints(32 + 4 * size_t(record.Word(24)), 2 * size_t(record.Word(28)));
    return record.Ints(28, 2 * size_t(record.Word(24)));
}

// Checks what every metafile must be: a header first (signature " EMF", version 1.0, the
// byte and record counts of the whole), EMR_EOF last.
inline void ExpectWellFormed(std::span<const std::uint8_t> bytes,
                             const std::vector<Record>& records) {
    ASSERT_GE(records.size(), 2u);
    const Record& header = records.front();
    EXPECT_EQ(header.type, kHeader);
    EXPECT_EQ(header.Word(40), 0x464D4520u) << "signature \" EMF\"";
    EXPECT_EQ(header.Word(44), 0x10000u);
    EXPECT_EQ(header.Word(48), bytes.size());
    EXPECT_EQ(header.Word(52), records.size());
    EXPECT_EQ(records.back().type, kEof);
    EXPECT_EQ(records.back().bytes.size(), 20u);
    // libUEMF's own check of each record's fields against its size.
    for (const Record& record : records)
        EXPECT_NE(U_emf_record_safe(reinterpret_cast<const char*>(record.bytes.data())), 0)
            << "record of type " << record.type;
}

// The header's description: UTF-16 code units.
inline std::u16string Description(const Record& header) {
    std::u16string text(header.Word(60), u'\0');
    const size_t offset = header.Word(64);
    if (offset + 2 * text.size() <= header.bytes.size())
        std::memcpy(text.data(), header.bytes.data() + offset, 2 * text.size());
    return text;
}

} // namespace emf_test
