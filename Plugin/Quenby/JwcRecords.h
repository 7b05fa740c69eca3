#pragma once
// The records of the jw_cad drawing (JWC) and symbol (JWK) files as plain values, shared by the
// parser, the writer's encoder and the builders. Coordinates stay in file units.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jwc {

inline constexpr std::size_t kBlockSize = 200;
inline constexpr std::size_t kMagicSize = 20;
inline constexpr char kDrawingMagic[] = "jw_cad(c)data.......";
inline constexpr char kSymbolMagic[] = "jw_cad(c)sym........";
inline constexpr char kVersionRealScales[] = "a.f.m...............";
inline constexpr char kVersionShortScales[] = "a...m...............";
inline constexpr char kVersionFixedUnit[] = "a...................";

inline constexpr int kMarkerSlots = 101; // entry 0 is not used
inline constexpr int kMaxMarkers = kMarkerSlots - 1;
inline constexpr int kTextTypeCount = 11;
inline constexpr int kGroupCount = 16;
inline constexpr int kLayersPerGroup = 16;
inline constexpr int kLayerCount = kGroupCount * kLayersPerGroup;
inline constexpr std::size_t kLayerNameSize = 8;
inline constexpr std::size_t kGroupNameSize = 16;
inline constexpr int kFixedPaperUnits = 518;
inline constexpr std::uint16_t kTextSegment = 0x6834;
inline constexpr std::uint16_t kVerticalFlag = 0x20;
// Line type 9 is the auxiliary line.
inline constexpr int kAuxiliaryLineType = 9;
// A record's line type is the low four bits of its byte; files keep other flags above them.
inline constexpr std::uint8_t kLineTypeMask = 0x0F;

// The dash patterns of line types 2 to 8 in mm, dashes and gaps alike as lengths (the file's
// own convention writes gaps as negative values).
struct DashPattern {
    std::array<double, 6> lengths;
    std::size_t count;
};
inline constexpr DashPattern kDashPatterns[] = {
    {{1.25, 1.25}, 2},
    {{2.5, 2.5}, 2},
    {{3.75, 1.25}, 2},
    {{3.75, 1.25, 1.25, 1.25}, 4},
    {{6.25, 2.5, 2.5, 2.5}, 4},
    {{3.25, 1.25, 1.25, 1.25, 1.25, 1.25}, 6},
    {{8.0, 2.5, 1.25, 2.5, 1.25, 2.5}, 6},
};
inline constexpr int kFirstDashedLineType = 2;

// Record sizes in the file.
inline constexpr std::size_t kLineRecordSize = 22;
inline constexpr std::size_t kCircleRecordSize = 32;
inline constexpr std::size_t kTextRecordSize = 24;
inline constexpr std::size_t kPointRecordSize = 12;

struct LineRecord {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t lineType = 1, pen = 1, layer = 0;
};

struct CircleRecord {
    float cx = 0, cy = 0, radius = 0;
    std::uint16_t flatness = 10000;             // ratio x 10000
    std::uint32_t start = 0, end = 0, tilt = 0; // 1/65536 degree
    std::uint8_t lineType = 1, pen = 1, layer = 0;
    // Equal start and end angles, whatever their value, make the whole circle or ellipse.
    bool IsFullCircle() const { return start == end; }
};

struct TextRecord {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the base line
    std::uint16_t offset = 0, segment = kTextSegment;
    std::uint8_t type = 0, layer = 0;
    std::uint16_t flags = 0;
    std::string text; // CP932, without its zero byte
    bool IsVertical() const { return (flags & kVerticalFlag) != 0; }
};

struct PointRecord {
    float x = 0, y = 0;
    std::uint8_t layer = 0, pen = 1;
};

struct Marker {
    float x = 0, y = 0;
    std::uint8_t layer = 0;
};

struct TextType {
    int colour = 1;    // a pen number; 7 is a framed text
    double width = 0;  // mm
    double height = 0; // mm
    double spacing = 0;
};

// The shapes both file kinds carry.
struct Shapes {
    std::vector<LineRecord> lines;
    std::vector<CircleRecord> circles;
    std::vector<TextRecord> texts;
    std::vector<PointRecord> points;
    bool Empty() const {
        return lines.empty() && circles.empty() && texts.empty() && points.empty();
    }
};

enum class Version { RealScales, ShortScales, FixedUnit };

// The header tokens (1-based) that hold the scale denominator of a drawing and of a symbol.
inline constexpr int kDrawingScaleToken = 10;
inline constexpr int kSymbolScaleToken = 9;

// A scale denominator of a header token: the value (NaN for a token that is no number) and
// the token as written, for the messages.
struct ScaleValue {
    double denominator = 100;
    std::string text = "100";
};

struct Drawing {
    Version version = Version::ShortScales;
    ScaleValue scale; // header token 10; any value, old files leave 0
    int paperCode = 3;
    int paperUnits = kFixedPaperUnits;
    std::vector<Marker> markers; // entries 1 to the marker count
    std::array<TextType, kTextTypeCount> textTypes{};
    std::array<double, kGroupCount> groupScales{}; // denominators: scale 1/n
    Shapes shapes;
    std::array<std::string, kLayerCount> layerNames;
    std::array<std::string, kGroupCount> groupNames;
};

struct Symbol {
    double baseX = 0, baseY = 0;
    ScaleValue scale; // header token 9, 100 when the header ends before it
    Shapes shapes;
};

// Where a file is damaged and what is wrong there (UTF-8).
struct ParseError {
    std::size_t offset = 0;
    std::string what;
};

inline int GroupOf(std::uint8_t layer) {
    return layer / kLayersPerGroup;
}
inline int LayerInGroup(std::uint8_t layer) {
    return layer % kLayersPerGroup;
}

} // namespace jwc
