/*
 * Turns a DrawingImage into the bytes of a jw_cad drawing. EncodeFirstBlock makes the opening
 * block, and EncodeBody appends the rest: text blocks, binary tables, shape records, the text area
 * and the names. The helpers append to one string without tags or separators, so the order of the
 * calls is the file layout and moving one shifts all that follows. Values that do not fit their
 * field make EncodeBody return false.
 */
#include "JwcEncoder.h"

#include "Cp932Text.h"
#include "ExportRange.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace jwc {
namespace {

constexpr std::size_t kFirstBlockZeroEnd = 104;
constexpr char kDefaultsBlock[] =
    "0.5,0.0,3.0,15.0,1,1,0,0,0,1,0.0,0.0,0.0,0.0,0.0,0.0,0,0,0,1000.000,1000.000,100.000,"
    "200.000,300.000,500.000,0,0,1";
// The three tables are read by the same index, one entry for each text type: index 3 has colour 2,
// size 30 and spacing 5.
constexpr std::int16_t kTextTypeColours[kTextTypeCount] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
constexpr std::int16_t kTextTypeSizes[kTextTypeCount] = {20, 20, 25, 30, 40, 50,
                                                         60, 70, 80, 90, 100};
constexpr std::int16_t kTextTypeSpacings[kTextTypeCount] = {0, 0, 0, 5, 5, 5, 10, 10, 10, 10, 10};
constexpr std::size_t kFilledBytes = 544;

// Appends the value's bytes in the machine's own order. The argument's type sets the field width,
// so a plain int 0 would write four bytes where std::uint8_t(0) writes one.
template <class Value>
void Put(std::string& out, Value value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// A 200-byte text block as jw_cad writes blocks 2 to 4: the text, a zero byte that ends it,
// blanks, a line feed. Every text given fits with room to spare.
std::string TextBlock(const std::string& text) {
    // The text must be at most kBlockSize - 2 bytes long: one byte more and the line feed would
    // overwrite the zero that ends it.
    std::string block(kBlockSize, ' ');
    block.replace(0, text.size(), text);
    block[text.size()] = '\0';
    block[kBlockSize - 1] = '\n';
    return block;
}

// n as an integer, f with six significant digits; nothing for a value that is neither.
std::optional<std::string> ScaleText(bool realScales, double value) {
    char text[32];
    if (realScales) {
        if (!std::isfinite(value))
            return std::nullopt;
        // Six digits turn 123456.7 into 123457 and 1000000 into 1e+06.
        std::snprintf(text, sizeof text, "%g", value);
    } else {
        const std::optional<int> whole = export_range::Truncate<int>(value);
        if (!whole)
            return std::nullopt;
        std::snprintf(text, sizeof text, "%d", *whole);
    }
    return text;
}

// The sixteen sheet scales: n as 16 bits, f as floats; false when one does not fit.
bool PutGroupScales(std::string& out, const DrawingImage& image) {
    // Scales are appended as they are converted, so a failure leaves the earlier ones in out.
    for (double scale : image.groupScales) {
        if (image.realScales) {
            const std::optional<float> value = export_range::ToFloat(scale);
            if (!value)
                return false;
            Put(out, *value);
        } else {
            const std::optional<std::uint16_t> value = export_range::Truncate<std::uint16_t>(scale);
            if (!value)
                return false;
            Put(out, *value);
        }
    }
    return true;
}

// The record counts of the header, which a reader takes up to the largest 32-bit integer.
bool CountsFit(const DrawingImage& image) {
    const Shapes& shapes = image.shapes;
    for (std::size_t count : {shapes.lines.size(), shapes.circles.size(), shapes.texts.size(),
                              shapes.points.size(), image.markers.size()})
        if (!export_range::Narrow<std::int32_t>(count))
            return false;
    return true;
}

// Two lines, one circle, no texts, three points, no markers and scale 100 begin the block with
// "2,1,0,3,0,3,2,1,1,100,0,".
std::string HeaderBlock(const DrawingImage& image, const std::string& scale) {
    const Shapes& shapes = image.shapes;
    const std::string text =
        std::to_string(shapes.lines.size()) + "," + std::to_string(shapes.circles.size()) + "," +
        std::to_string(shapes.texts.size()) + "," + std::to_string(shapes.points.size()) + "," +
        std::to_string(image.markers.size()) + ",3,2,1,1," + scale + ",0," +
        std::to_string(image.paperCode) +
        ",2,1,155.861,202.944,5,10,100,0,0,0,1,2,3,5,5,0,0,0,518,0";
    return TextBlock(text);
}

// The total is written in hexadecimal, padded to four digits: 300 bytes give 6834:012c.
std::string TextAreaBlock(std::size_t total) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "6834:0000,6834:%04x,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,36,-23.45,0,0,-1,215,0",
                  static_cast<unsigned>(total));
    return TextBlock(text);
}

// Slot 0 keeps a default Marker and markers[i] goes to slot i + 1, so at most kMarkerSlots - 1 are
// written. The table is stored by column: x of every slot, then y, then layer. Unused slots are
// written too, which keeps its size fixed.
void PutMarkers(std::string& out, const std::vector<Marker>& markers) {
    std::vector<Marker> slots(kMarkerSlots);
    for (std::size_t i = 0; i < markers.size() && i + 1 < slots.size(); ++i)
        slots[i + 1] = markers[i];
    for (const Marker& marker : slots)
        Put(out, marker.x);
    for (const Marker& marker : slots)
        Put(out, marker.y);
    for (const Marker& marker : slots)
        Put(out, marker.layer);
}

// Stored by column, with the sizes written twice in a row.
void PutTextTypes(std::string& out) {
    for (const auto* column : {kTextTypeColours, kTextTypeSizes, kTextTypeSizes, kTextTypeSpacings})
        for (int i = 0; i < kTextTypeCount; ++i)
            Put(out, column[i]);
}

// Fields are put one by one so that no struct padding reaches the file: four floats and six bytes
// make 22 bytes.
void PutLine(std::string& out, const LineRecord& line) {
    for (float value : {line.x1, line.y1, line.x2, line.y2})
        Put(out, value);
    for (std::uint8_t value :
         {line.lineType, line.pen, line.layer, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)})
        Put(out, value);
}

void PutCircle(std::string& out, const CircleRecord& circle) {
    for (float value : {circle.cx, circle.cy, circle.radius})
        Put(out, value);
    Put(out, circle.flatness);
    for (std::uint32_t value : {circle.start, circle.end, circle.tilt})
        Put(out, value);
    for (std::uint8_t value : {circle.lineType, circle.pen, circle.layer, std::uint8_t(0),
                               std::uint8_t(0), std::uint8_t(0)})
        Put(out, value);
}

// The record holds no characters, only the offset in the text area where its string starts. Of the
// flags, only kVerticalFlag is written.
void PutText(std::string& out, const TextRecord& text, std::uint16_t offset) {
    for (float value : {text.x1, text.y1, text.x2, text.y2})
        Put(out, value);
    Put(out, offset);
    Put(out, kTextSegment);
    Put(out, text.type);
    Put(out, text.layer);
    Put(out, static_cast<std::uint16_t>(text.flags & kVerticalFlag));
}

// Here the layer comes before the pen, the reverse of lines and circles.
void PutPoint(std::string& out, const PointRecord& point) {
    Put(out, point.x);
    Put(out, point.y);
    for (std::uint8_t value : {point.layer, point.pen, std::uint8_t(0), std::uint8_t(0)})
        Put(out, value);
}

// Each name in size bytes with the zero byte that ends it, as jw_cad's own files have it:
// a longer name is cut at a character boundary, never inside a double-byte character.
template <std::size_t Count>
void PutNames(std::string& out, const std::array<std::string, Count>& names, std::size_t size) {
    for (const std::string& name : names) {
        // With size 8, a name of four double-byte characters is cut to 7 bytes or fewer, so three
        // characters remain and two zeros fill the field.
        const std::string cut = cp932::CutToFit(name, size - 1);
        out += cut;
        out.append(size - cut.size(), '\0');
    }
}

} // namespace

std::string EncodeFirstBlock(bool realScales) {
    std::string block(kBlockSize, ' ');
    // The zeros must come before the magic and version, which lie inside this range and would be
    // wiped otherwise.
    std::memset(block.data(), 0, kFirstBlockZeroEnd);
    std::memcpy(block.data(), kDrawingMagic, kMagicSize);
    std::memcpy(block.data() + kMagicSize, realScales ? kVersionRealScales : kVersionShortScales,
                kMagicSize);
    block[kBlockSize - 1] = '\n';
    return block;
}

// Appends to out without clearing it. After false, out may already hold part of the body, since
// the sheet scales are checked only while they are written.
bool EncodeBody(const DrawingImage& image, std::string& out) {
    // Each text counts one byte more for its ending zero: texts of 3 and 5 bytes total 10. The
    // limit is checked before any offset is narrowed to 16 bits.
    std::size_t total = 0;
    for (const TextRecord& text : image.shapes.texts)
        total += text.text.size() + 1;
    const std::optional<std::string> scale = ScaleText(image.realScales, image.headerScale);
    if (total > kMaxTextAreaSize || !scale || !CountsFit(image))
        return false;
    out += HeaderBlock(image, *scale);
    out += TextBlock(kDefaultsBlock);
    out += TextAreaBlock(total);
    PutMarkers(out, image.markers);
    PutTextTypes(out);
    if (!PutGroupScales(out, image))
        return false;
    out.append(kFilledBytes, '\1');
    // One byte for each group, the number of its first layer when layers are counted through all
    // groups.
    for (int group = 0; group < kGroupCount; ++group)
        out += static_cast<char>(group * kLayersPerGroup);
    const Shapes& shapes = image.shapes;
    for (const LineRecord& line : shapes.lines)
        PutLine(out, line);
    for (const CircleRecord& circle : shapes.circles)
        PutCircle(out, circle);
    // Offsets must add up exactly as the strings are laid out below: "AB" and "C" start at 0 and
    // 3. Both loops therefore need the same order and the same extra byte.
    std::size_t offset = 0;
    for (const TextRecord& text : shapes.texts) {
        PutText(out, text, static_cast<std::uint16_t>(offset));
        offset += text.text.size() + 1;
    }
    // Taking size() + 1 bytes from c_str() includes the ending zero.
    for (const TextRecord& text : shapes.texts)
        out.append(text.text.c_str(), text.text.size() + 1);
    // Points follow the text area instead of standing with the lines and circles.
    for (const PointRecord& point : shapes.points)
        PutPoint(out, point);
    PutNames(out, image.layerNames, kLayerNameSize);
    PutNames(out, image.groupNames, kGroupNameSize);
    return true;
}

} // namespace jwc
