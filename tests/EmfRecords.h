#pragma once
// Reading enhanced metafiles back in tests: the records of a metafile and the fields in them.

#include "contract/BrivelFaces.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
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
    kSetStretchBltMode = 21,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kMoveTo = 27,
    kIntersectClipRect = 30,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kLineTo = 54,
    kSetMiterLimit = 58,
    kBeginPath = 59,
    kEndPath = 60,
    kSelectClipPath = 67,
    kExtSelectClipRgn = 75,
    kStretchDIBits = 81,
    kExtCreateFont = 82,
    kExtTextOutW = 84,
    kExtCreatePen = 95,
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

// Where an EMR_STRETCHDIBITS puts its picture, in record units: left, top, width, height.
inline std::vector<std::int32_t> BitmapDest(const Record& record) {
    return {record.Int(24), record.Int(28), record.Int(72), record.Int(76)};
}

// The source pixels of an EMR_STRETCHDIBITS as an image, top row first: a bitmap of 1, 4, 8
// (with its colour table) or 24 bits a pixel without compression, bottom-up (a positive
// height) or top-down. Null, failing the test, for anything else or fields that run past the
// record.
inline QImage BitmapPixels(const Record& record) {
    const size_t infoAt = record.Word(48);
    const size_t infoSize = record.Word(52);
    const size_t bitsAt = record.Word(56);
    const size_t bitsSize = record.Word(60);
    if (infoSize < 40 || infoAt + infoSize > record.bytes.size() ||
        bitsAt + bitsSize > record.bytes.size()) {
        ADD_FAILURE() << "bitmap fields beyond the record";
        return {};
    }
    const int width = record.Int(infoAt + 4);
    const int height = record.Int(infoAt + 8);
    const int bitCount = int(record.Word(infoAt + 14) & 0xFFFF);
    const std::uint32_t compression = record.Word(infoAt + 16);
    const size_t colours = (infoSize - 40) / 4;
    const size_t stride = (size_t(std::max(width, 0)) * size_t(bitCount) + 31) / 32 * 4;
    const int rows = std::abs(height);
    if (width <= 0 || rows == 0 || compression != 0 || stride * size_t(rows) > bitsSize ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)) {
        ADD_FAILURE() << "bitmap " << width << " x " << height << " of " << bitCount
                      << " bits, compression " << compression;
        return {};
    }
    QImage image(width, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y) {
        const size_t row = bitsAt + stride * size_t(height > 0 ? rows - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = record.bytes.data() + row;
            std::uint32_t bgr = 0;
            if (bitCount == 24) {
                bgr = pixel[3 * x] | pixel[3 * x + 1] << 8 | pixel[3 * x + 2] << 16;
            } else {
                const int bit = x * bitCount;
                const size_t index =
                    (pixel[bit / 8] >> (8 - bitCount - bit % 8)) & ((1 << bitCount) - 1);
                if (index >= colours) {
                    ADD_FAILURE() << "colour " << index << " of a table of " << colours;
                    return {};
                }
                bgr = record.Word(infoAt + 40 + 4 * index) & 0xFFFFFF;
            }
            image.setPixel(x, y, qRgb(int(bgr >> 16), int(bgr >> 8 & 0xFF), int(bgr & 0xFF)));
        }
    }
    return image;
}

// The UTF-16 string of a record whose count of code units stands at countAt and whose offset
// from the record's start stands at offsetAt; empty where it would run past the record.
inline std::u16string Utf16String(const Record& record, size_t countAt, size_t offsetAt) {
    std::u16string text(record.Word(countAt), u'\0');
    const size_t offset = record.Word(offsetAt);
    if (offset + 2 * text.size() > record.bytes.size())
        return {};
    std::memcpy(text.data(), record.bytes.data() + offset, 2 * text.size());
    return text;
}

// The string of an EMR_EXTTEXTOUTW, as UTF-16 code units.
inline std::u16string TextString(const Record& record) {
    return Utf16String(record, 44, 48);
}

// The character advances of an EMR_EXTTEXTOUTW, one per code unit.
inline std::vector<std::int32_t> TextAdvances(const Record& record) {
    return record.Ints(record.Word(72), record.Word(44));
}

// Where an EMR_EXTTEXTOUTW keeps its parts: the string right after the fixed fields (with the
// clipping rectangle), padded to four bytes, then the advances, which end the record.
inline void ExpectTextLayout(const Record& record) {
    const size_t characters = record.Word(44);
    const size_t stringOffset = 76;
    EXPECT_EQ(record.Word(48), stringOffset);
    const size_t advancesOffset = stringOffset + (2 * characters + 3) / 4 * 4;
    EXPECT_EQ(record.Word(72), advancesOffset);
    EXPECT_EQ(record.bytes.size(), advancesOffset + 4 * characters);
}

// The face name of an EMR_EXTCREATEFONTINDIRECTW, up to its terminating zero.
inline std::u16string FontFace(const Record& font) {
    std::u16string face(32, u'\0');
    if (font.bytes.size() >= 40 + 64)
        std::memcpy(face.data(), font.bytes.data() + 40, 64);
    return face.substr(0, face.find(u'\0'));
}

// The last record of the type before the record at index, or null.
inline const Record* LastBefore(const std::vector<Record>& records, size_t index,
                                std::uint32_t type) {
    const Record* found = nullptr;
    for (size_t i = 0; i < index && i < records.size(); ++i)
        if (records[i].type == type)
            found = &records[i];
    return found;
}

// The font record whose object is selected when the record at index is played.
inline const Record* SelectedFont(const std::vector<Record>& records, size_t index) {
    std::vector<const Record*> objects;
    const Record* selected = nullptr;
    for (size_t i = 0; i < index && i < records.size(); ++i) {
        const Record& record = records[i];
        const std::uint32_t handle = record.Word(8);
        if (record.type == kExtCreateFont || record.type == kCreatePen ||
            record.type == kCreateBrush) {
            objects.resize(std::max<size_t>(objects.size(), handle + 1), nullptr);
            objects[handle] = &record;
        } else if (record.type == kSelectObject && handle < objects.size() && objects[handle] &&
                   objects[handle]->type == kExtCreateFont) {
            selected = objects[handle];
        }
    }
    return selected;
}

// Plays the texts of a metafile into image (one pixel a record unit) as the players of text
// records on Linux do, from the records alone: each EMR_EXTTEXTOUTW in the font selected for it
// (the face or its stand-in, the em height, a width against the face's average, the
// escapement) and the text colour, each character at the recorded advances along the baseline
// from the reference point. Like those players it knows no vertical faces: a face named with
// an "@" is the face after it, every character lying along the turned line. The program's
// texts are placed by their baseline (TA_BASELINE); another alignment fails the test. The
// image's top-left pixel is the picture's pixel at origin.
inline void PlayTexts(const std::vector<Record>& records, QImage& image, QPoint origin = {}) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-origin);
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& text = records[i];
        if (text.type != kExtTextOutW)
            continue;
        const Record* font = SelectedFont(records, i);
        const Record* align = LastBefore(records, i, kSetTextAlign);
        const Record* color = LastBefore(records, i, kSetTextColor);
        if (!font || !align || align->Word(8) != 24) {
            ADD_FAILURE() << "text record " << i << " without a font or not on its baseline";
            continue;
        }
        QStringList families;
        std::u16string face = FontFace(*font);
        if (!face.empty() && face.front() == u'@')
            face.erase(0, 1);
        for (const std::string& family :
             FontFamiliesFor(QString::fromStdU16String(face).toStdString()))
            families << QString::fromStdString(family);
        QFont qfont;
        qfont.setFamilies(families);
        qfont.setPixelSize(std::max(1, std::abs(font->Int(12))));
        qfont.setWeight(QFont::Weight(std::clamp(font->Int(28), 1, 1000)));
        qfont.setKerning(false);
        if (font->Int(16) > 0)
            qfont.setStretch(
                int(std::lround(font->Int(16) * 100 / QFontMetricsF(qfont).averageCharWidth())));
        const std::uint32_t rgb = color ? color->Word(8) : 0;
        painter.setPen(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
        painter.setFont(qfont);
        painter.save();
        painter.translate(text.Int(36), text.Int(40));
        painter.rotate(-font->Int(20) / 10.0);
        const std::u16string characters = TextString(text);
        const std::vector<std::int32_t> advances = TextAdvances(text);
        int along = 0;
        for (size_t c = 0; c < characters.size() && c < advances.size(); ++c) {
            painter.drawText(QPointF(along, 0), QString(QChar(characters[c])));
            along += advances[c];
        }
        painter.restore();
    }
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
    return Utf16String(header, 60, 64);
}

} // namespace emf_test
