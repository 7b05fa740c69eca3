#pragma once
// The DXF text reader's first step: the bytes of a file become plain records of the file's own
// tables, blocks and entities. Nothing here calls the host or shows anything; a file that
// cannot be read whole gives an error that names its line, and no records.

#include "FitTally.h"

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// The longest value line read, in bytes.
inline constexpr size_t kMaxLineBytes = 16 * 1024 * 1024;

struct Point {
    double x = 0;
    double y = 0;
};

enum class EntityKind {
    Line,
    Circle,
    Arc,
    Text,
    MText,
    Polyline,
    LwPolyline,
    Leader,
    Insert,
    Dimension
};

// One entity record. Strings are CP932, with Unicode escapes and (text, name and line type)
// percent codes decoded. A file of version AC1021 or later holds UTF-8 strings; one of its
// strings that is no UTF-8 is taken as the CP932 bytes its code page gives.
struct Entity {
    EntityKind kind = EntityKind::Line;
    int line = 0; // line of the record's type name
    std::string layer = "UNKNOWN";
    std::string lineType;          // group 6
    std::string text;              // group 1; for MTEXT the group-3 chunks, then group 1
    std::string name;              // group 2: the block of an INSERT or a DIMENSION
    std::string textStyle;         // group 7
    int color = 256;               // group 62
    std::array<Point, 6> points{}; // groups 10/20 to 15/25
    double height = 0;             // group 40
    double startAngle = 0;         // group 50, degrees
    double endAngle = 0;           // group 51, degrees
    int flags = 0;                 // group 70
    int attachment = 0;            // group 71
    double scaleX = 1.0;           // group 41
    double scaleY = 1.0;           // group 42
    // TEXT and ATTRIB: horizontal alignment (group 72: 0 left, 1 centre, 2 right, 3 aligned,
    // 4 middle, 5 fit) and vertical alignment (group 73, of an ATTRIB 74: 0 baseline,
    // 1 bottom, 2 middle, 3 top); a value out of range is 0.
    int halign = 0;
    int valign = 0;
    bool hasAlignPoint = false; // group 11 was given
    // LWPOLYLINE and LEADER: every 10/20 pair; POLYLINE: the points of its VERTEX records.
    std::vector<Point> vertices;
    // LWPOLYLINE and POLYLINE: the bulge (group 42) of the segment from each vertex to the
    // next, 0 for a straight one; as many as the vertices, or none when every one is straight.
    std::vector<double> bulges;
};

// The entities of a section or block in file order. A deque grows without moving the
// entities it holds, which a large drawing would otherwise pay for on every growth.
using EntityList = std::deque<Entity>;

struct LineType {
    std::string name;
    std::vector<double> dashes; // absolute lengths, file units
};

struct Layer {
    std::string name;
    std::string lineType;
    int color = 0;
};

// The records that make no shape (an ELLIPSE, a SPLINE, a HATCH ...), counted by record name
// (CP932). Past kMaxLeftOutNames names the rest are counted together, so that a damaged file
// cannot grow the count without end.
struct LeftOutRecords {
    static constexpr size_t kMaxLeftOutNames = 32;
    // The longest record name kept, in bytes.
    static constexpr size_t kMaxNameBytes = 64;

    std::map<std::string, long> byName;
    long others = 0;

    void Add(const std::string& name, long count = 1);
    void Add(const LeftOutRecords& more);
    bool Empty() const { return byName.empty() && others == 0; }
};

struct Block {
    std::string name;
    Point base;
    EntityList entities;
    LeftOutRecords leftOut; // left out once for each time the block is inserted
};

struct Header {
    std::string version;  // $ACADVER
    std::string codePage; // $DWGCODEPAGE as written ("ANSI_932"); empty when absent
    // $LIMMIN and $LIMMAX as {left, top, right, bottom}, file units; all 0 when absent.
    std::array<double, 4> limits{};
};

struct Drawing {
    Header header;
    std::vector<LineType> lineTypes;
    std::vector<Layer> layers;
    std::map<std::string, int> textStyles; // name -> flags (group 70)
    std::map<std::string, Block> blocks;   // a later block of the same name replaces one
    EntityList entities;
    LeftOutRecords leftOut; // of the ENTITIES section
    // A file whose version says its strings are UTF-8 may still hold strings in its code page:
    // the number of strings that were no UTF-8 and were read in the code page instead.
    long stringsNotUtf8 = 0;
    // What reading fitted to the drawing: the characters CP932 has no form for.
    fit_tally::Tally fitted;
};

// What the end message calls the characters read as "?".
inline constexpr char kReplacedCharacters[] = "シフト JIS (CP932) にない文字 (「?」で読み込み)";

// True when the code page a header names is CP932: "ANSI_932", in any case.
bool IsCp932CodePage(std::string_view codePage);

// The iconv name of a code page other than CP932 that a header names ("ANSI_1252" gives
// "CP1252"), when strings in it can be read; null for CP932, an empty name and any other.
const char* CodePageEncoding(std::string_view codePage);

struct ParseError {
    int line = 0;        // 1-based; 0 for the file as a whole
    std::string message; // UTF-8
};

struct ParseResult {
    std::optional<Drawing> drawing;
    ParseError error;
    // A file cut off inside its ENTITIES section still gives the drawing read before the cut;
    // this says where the file ends.
    std::optional<ParseError> cut;
};

// The records of a DXF text file (CR LF or LF line ends).
ParseResult Parse(std::string_view bytes);

// Block expansion limits: nesting depth and shapes made from INSERT and DIMENSION records.
inline constexpr int kMaxBlockDepth = 64;
inline constexpr long kMaxExpandedShapes = 2000000;

// Error when expanding the drawing's INSERT and DIMENSION records would go deeper than
// kMaxBlockDepth or make more than kMaxExpandedShapes shapes. A block that inserts itself,
// directly or through others, counts as empty where it repeats.
std::optional<ParseError> CheckExpansion(const Drawing& drawing);

} // namespace dxf
