/*
 * Builds complete drawing and symbol files as byte strings from plain structs. Put() appends raw
 * values, the Put... functions turn one struct into one record, and Drawing::Bytes() and
 * Symbol::Bytes() put blocks, tables and records together in file order. Header counts come from
 * the vectors through Tokens() and Join(), so an unedited file agrees with itself, while a test
 * can alter the tokens and pass its own header to Drawing::Bytes(). The functions share no state
 * and append to the string they are given, which makes the order of calls the layout. The offset
 * methods of Drawing repeat the sizes written here and must change with them.
 */
#pragma once
// Files in the jw_cad layouts made field by field for the tests, independent of the writer:
// every count, token and block can be set on its own, so that one fault at a time can be made.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace jwc_test {

// Drawing compares its version with kRealScales alone: that one gives 4-byte group scales, and any
// other text gives 2-byte ones.
inline constexpr char kShortScales[] = "a...m...............";
inline constexpr char kRealScales[] = "a.f.m...............";
inline constexpr char kFixedUnit[] = "a...................";

// Written as 22 bytes: four floats, three single bytes and three zeros.
struct Line {
    float x1, y1, x2, y2;
    std::uint8_t lineType = 1, pen = 1, layer = 0;
};
// Written as 32 bytes: three floats, a 16-bit flatness, three 32-bit values, three single bytes
// and three zeros.
struct Circle {
    float cx, cy, radius;
    std::uint16_t flatness = 10000;
    std::uint32_t start = 0, end = 0, tilt = 0;
    std::uint8_t lineType = 1, pen = 1, layer = 0;
};
// The string goes into the text area byte for byte, without conversion, so a test supplies it in
// the encoding the file should have.
struct Text {
    float x1, y1, x2, y2;
    std::string text;
    std::uint8_t type = 2, layer = 0;
    std::uint16_t flags = 0;
};
// The layer comes before the pen here and in the record, the other way round from Line and Circle;
// brace initialisers have to follow that.
struct Point {
    float x, y;
    std::uint8_t layer = 0, pen = 1;
};
// Has no record of its own: Drawing::Bytes() spreads the markers over three parallel arrays.
struct Marker {
    float x, y;
    std::uint8_t layer = 0;
};

// Writes the value in the machine's own byte order. The argument's type decides how many bytes go
// out, so callers cast first; a plain int would take four bytes where the layout has two.
template <class Value>
void Put(std::string& out, Value value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// A block of 200 bytes holding text, padded with blanks.
inline std::string Block(const std::string& text) {
    std::string block(200, ' ');
    // Both lengths are the smaller of the text size and 200, so the block keeps its 200 bytes. A
    // text of 250 bytes loses its last 50.
    block.replace(0, std::min<std::size_t>(text.size(), 200), text.substr(0, 200));
    return block;
}

// Puts a comma between tokens and none at the end: {"3", "0", "1"} becomes "3,0,1".
inline std::string Join(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens)
        text += (text.empty() ? "" : ",") + token;
    return text;
}

inline void PutLine(std::string& out, const Line& line) {
    for (float v : {line.x1, line.y1, line.x2, line.y2})
        Put(out, v);
    out += char(line.lineType);
    out += char(line.pen);
    out += char(line.layer);
    // Fills the record up to the 22 bytes that TextsOffset() reckons per line.
    out.append(3, '\0');
}
inline void PutCircle(std::string& out, const Circle& circle) {
    for (float v : {circle.cx, circle.cy, circle.radius})
        Put(out, v);
    Put(out, circle.flatness);
    for (std::uint32_t v : {circle.start, circle.end, circle.tilt})
        Put(out, v);
    out += char(circle.lineType);
    out += char(circle.pen);
    out += char(circle.layer);
    // Fills the record up to the 32 bytes that TextsOffset() reckons per circle.
    out.append(3, '\0');
}
inline void PutPoint(std::string& out, const Point& point) {
    Put(out, point.x);
    Put(out, point.y);
    out += char(point.layer);
    out += char(point.pen);
    out.append(2, '\0');
}
// Text records with consecutive offsets from base, and the area they point into.
inline void PutTexts(std::string& records, std::string& area, const std::vector<Text>& texts,
                     std::uint16_t segment, std::uint16_t base) {
    // Counts the bytes placed in the area, including the zero after each text. With base 0, the
    // texts "ab" and "c" get offsets 0 and 3. The offset has 16 bits and starts again at 0 after
    // 65535.
    std::uint16_t offset = base;
    for (const Text& text : texts) {
        for (float v : {text.x1, text.y1, text.x2, text.y2})
            Put(records, v);
        Put(records, offset);
        Put(records, segment);
        records += char(text.type);
        records += char(text.layer);
        Put(records, text.flags);
        area += text.text;
        area += '\0';
        offset = static_cast<std::uint16_t>(offset + text.text.size() + 1);
    }
}

// A drawing file. Tokens() gives the header tokens the fields imply; a test may edit them.
struct Drawing {
    std::string magic = "jw_cad(c)data.......";
    std::string version = kShortScales;
    int paperCode = 3;
    std::string scale = "100";
    std::string paperUnits = "518";
    std::vector<Line> lines;
    std::vector<Circle> circles;
    std::vector<Text> texts;
    std::vector<Point> points;
    std::vector<Marker> markers;
    // Held as doubles for both versions; writing the short form drops the fraction, so 2.5 becomes
    // 2.
    std::array<double, 16> groupScales = {100, 100, 100, 100, 100, 100, 100, 100,
                                          100, 100, 100, 100, 100, 100, 100, 100};
    std::array<std::string, 256> layerNames;
    std::array<std::string, 16> groupNames;
    // Text-type table: colour numbers, widths, heights, spacings (file units).
    std::array<std::int16_t, 44> textTypes = {
        1,  1,  1,  2,  2,  3,   3,   4,   4,   7,   3,   // colours
        80, 40, 50, 60, 80, 100, 120, 140, 160, 200, 100, // widths (0.05 mm)
        40, 20, 25, 30, 40, 50,  60,  70,  80,  100, 50,  // heights (0.1 mm)
        0,  0,  0,  5,  5,  5,   10,  10,  10,  10,  5};  // spacings

    // The loop bounds below count tokens from 1, so token n is element n - 1: the scale is token
    // 10, the paper code token 12 and the paper units token 31 of 32.
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens = {
            std::to_string(lines.size()), std::to_string(circles.size()),
            std::to_string(texts.size()), std::to_string(points.size()),
            std::to_string(markers.size())};
        for (int i = 6; i <= 9; ++i)
            tokens.push_back("1");
        tokens.push_back(scale);
        tokens.push_back("0");
        tokens.push_back(std::to_string(paperCode));
        tokens.insert(tokens.end(), {"2", "1", "155.861", "202.944"});
        for (int i = 17; i <= 30; ++i)
            tokens.push_back("0");
        tokens.push_back(paperUnits);
        tokens.push_back("0");
        return tokens;
    }

    std::string Bytes() const { return Bytes(Join(Tokens())); }

    // The file with the given header text; areaBlock replaces block 4 when not empty.
    std::string Bytes(const std::string& header, std::string areaBlock = {}) const {
        std::string records;
        std::string area;
        // Built before anything is written, because block 4 needs the size of the area. The
        // segment 0x6834 has to match the one in the bounds text below.
        PutTexts(records, area, texts, 0x6834, 0);
        std::string out = Block(magic + version);
        out += Block(header);
        out += Block("0.5,0.0");
        if (areaBlock.empty()) {
            char bounds[64];
            // Start and end of the text area as segment:offset in hex. An area of 18 bytes ends at
            // 6834:0012.
            std::snprintf(bounds, sizeof bounds, "6834:0000,6834:%04x,0,0", unsigned(area.size()));
            areaBlock = bounds;
        }
        out += Block(areaBlock);
        // Slot 0 stays empty, so marker i goes to slot i + 1 and at most 100 are written. The
        // header count still follows the size of the vector.
        std::vector<Marker> slots(101, Marker{0, 0, 0});
        for (std::size_t i = 0; i < markers.size() && i < 100; ++i)
            slots[i + 1] = markers[i];
        // All x values, then all y values, then all layers: 404, 404 and 101 bytes, whatever the
        // number of markers.
        for (const Marker& m : slots)
            Put(out, m.x);
        for (const Marker& m : slots)
            Put(out, m.y);
        for (const Marker& m : slots)
            out += char(m.layer);
        for (std::int16_t value : textTypes)
            Put(out, value);
        for (double scale : groupScales) {
            if (version == kRealScales)
                Put(out, static_cast<float>(scale));
            else
                Put(out, static_cast<std::uint16_t>(scale));
        }
        out.append(560, '\0');
        for (const Line& line : lines)
            PutLine(out, line);
        for (const Circle& circle : circles)
            PutCircle(out, circle);
        // The records of all texts come first and their strings follow as one area; the points
        // start only after that.
        out += records;
        out += area;
        for (const Point& point : points)
            PutPoint(out, point);
        // Each name takes exactly 8 bytes: a longer one is cut, a shorter one is filled with
        // zeros, and one of 8 bytes has no zero after it.
        for (const std::string& name : layerNames)
            out += name.substr(0, 8) + std::string(8 - std::min<std::size_t>(name.size(), 8), '\0');
        for (const std::string& name : groupNames)
            out +=
                name.substr(0, 16) + std::string(16 - std::min<std::size_t>(name.size(), 16), '\0');
        return out;
    }

    // Offsets of the parts of the body, for tests that damage one field.
    std::size_t LinesOffset() const {
        // Four blocks of 200 bytes, the marker arrays, 44 text-type values of 2 bytes, 16 group
        // scales and the 560 zeros. With short scales the sum is 2389, with real ones 2421.
        return 800 + 404 + 404 + 101 + 88 + (version == kRealScales ? 64 : 32) + 560;
    }
    std::size_t TextsOffset() const {
        // One line and one circle with short scales put the first text record at 2389 + 22 + 32 =
        // 2443.
        return LinesOffset() + 22 * lines.size() + 32 * circles.size();
    }
};

// A symbol file.
struct Symbol {
    std::string magic = "jw_cad(c)sym........";
    std::vector<Line> lines;
    std::vector<Circle> circles;
    std::vector<Point> points;
    std::vector<Text> texts;
    std::string baseX = "0", baseY = "0", scale = "100";
    int tokenCount = 9;

    std::vector<std::string> Tokens() const {
        std::string area;
        std::string records;
        // Run only for the size of the area, which is one of the tokens. Bytes() makes the same
        // call for the data, so the arguments must stay alike.
        PutTexts(records, area, texts, 0, 0);
        std::vector<std::string> tokens = {std::to_string(lines.size()),
                                           std::to_string(circles.size()),
                                           std::to_string(points.size()),
                                           std::to_string(texts.size()),
                                           baseX,
                                           baseY,
                                           "0",
                                           std::to_string(area.size()),
                                           scale};
        // Can shorten the header but not lengthen it: a tokenCount of 7 leaves out the area size
        // and the scale.
        tokens.resize(std::min<std::size_t>(tokens.size(), tokenCount));
        return tokens;
    }
    std::string Bytes() const {
        std::string records;
        std::string area;
        PutTexts(records, area, texts, 0, 0);
        std::string out = Block(magic) + Block(Join(Tokens()));
        for (const Line& line : lines)
            PutLine(out, line);
        for (const Circle& circle : circles)
            PutCircle(out, circle);
        // Points come before the text records here, while a drawing has them after the text area.
        for (const Point& point : points)
            PutPoint(out, point);
        return out + records + area;
    }
};

} // namespace jwc_test
