/*
 * Describes data only; a visitor passed to Visit does the work. A record hands over its members by
 * reference, one call after another, so the same sequence can fill a record or read it out, and
 * the visitor supplies Int, Real, Txt and, for lists, Reals, Points, Ints, Hatching and Rest.
 * Shared blocks such as Point, AttributeHeader and DimensionText pass the visitor on to their own
 * members, so a change in one of them shifts the fields of the features that contain it. A fresh
 * record is all zeros and empty lists, and comparison goes member by member over whole arrays.
 */
#pragma once
// The records that the SXF library reads and writes: the definition tables, the three kinds
// of assembly and the feature records, as plain structs. Texts are CP932 bytes in fixed
// 257-byte arrays that always end with a zero byte; lists of values are std::vector, and a
// record that carries a count beside its list keeps the two equal.
//
// Each record lists its fields in file order through Visit, so that one writer, one parser
// and one comparison serve every record.

#include <string>
#include <vector>

namespace sxf {

// Size of every text field, with the terminating zero.
inline constexpr int kTextSize = 257;
using Text = char[kTextSize];

// Limits of the format.
inline constexpr int kMaxLayers = 256;
inline constexpr int kMaxColours = 256;
inline constexpr int kMaxLineTypes = 32;
// Width codes therefore run from 1 to 16; the writer answers a seventeenth entry with an error.
inline constexpr int kMaxLineWidths = 16;
inline constexpr int kMaxFonts = 1024;
inline constexpr int kMaxSegments = 8;
inline constexpr int kMaxHatchPatterns = 4;
// User colours are numbered after these: the first one gets code 17, the second 18.
inline constexpr int kPredefinedColourCount = 16;
// User line types continue from here, so the first one gets code 16.
inline constexpr int kPredefinedLineTypeCount = 15;
// How many sub-figures deep one placement reaches, counting the sheet's own figure: a reader
// places no deeper, so a writer puts the groups nested deeper into the figure at this depth.
// A drawing file of the program nests its groups less deep than this.
inline constexpr int kMaxFigureDepth = 512;

// Table numbers (first argument of SXFread_table and SXFwrite_table).
inline constexpr int kTableLayer = 1;
// The code of a predefined entry follows from its name and not from its place in the file: "red"
// is answered with 2 even as the first colour written.
inline constexpr int kTablePredefinedColour = 2;
inline constexpr int kTableUserColour = 3;
inline constexpr int kTablePredefinedLineType = 4;
inline constexpr int kTableUserLineType = 5;
inline constexpr int kTableLineWidth = 6;
inline constexpr int kTableTextFont = 7;
// Table numbers count from 1, while the list of tables and the alternatives of the table variant
// count from 0, so code that indexes them subtracts one: user colours, table 3, are at index 2.
inline constexpr int kTableCount = 7;

// Assembly types (first argument of the assembly functions).
inline constexpr int kAssemblySheet = 1;
inline constexpr int kAssemblySubFigure = 2;
inline constexpr int kAssemblyCompositeCurve = 3;
// As with the tables, assemblies are stored by type less one: sheets, type 1, are at index 0.
inline constexpr int kAssemblyTypeCount = 3;

struct Point {
    double x = 0;
    double y = 0;
    // Visit is not const because a visitor that fills the record assigns through the references it
    // gets. Code that merely reads the fields out needs a record it may modify too, or a copy.
    template <class V>
    void Visit(V& v) {
        v.Real(x);
        v.Real(y);
    }
    // Doubles are compared exactly, without tolerance: 0.0 equals -0.0, and a NaN makes a point
    // unequal even to its own copy.
    bool operator==(const Point&) const = default;
};

// --- Definition tables -----------------------------------------------------------------------

struct LayerRecord {
    Text name = {};
    int displayFlag = 0; // non-zero: shown
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
        v.Int(displayFlag);
    }
    // All 257 bytes of the name count, also those after the terminating zero. Code that puts a
    // short text over a longer one must clear the rest, or two records that read the same compare
    // unequal.
    bool operator==(const LayerRecord&) const = default;
};

struct PredefinedColourRecord {
    Text name = {};
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
    }
    bool operator==(const PredefinedColourRecord&) const = default;
};

// Tests build this record from a bare list such as {0, 128, 7}, so the order of the members
// matters as much as the order in Visit. A component of 300 is refused as a bad value.
struct UserColourRecord {
    int red = 0;
    int green = 0;
    int blue = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(red);
        v.Int(green);
        v.Int(blue);
    }
    bool operator==(const UserColourRecord&) const = default;
};

struct PredefinedLineTypeRecord {
    Text name = {};
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
    }
    bool operator==(const PredefinedLineTypeRecord&) const = default;
};

// Segment lengths in file units: even index a dash, odd index a gap.
struct UserLineTypeRecord {
    Text name = {};
    // At least one segment is needed: the writer refuses a count of 0. With a count of 4, entries
    // 4 to 7 of the array are unused but still take part in the comparison, so they should stay 0.
    int segmentCount = 0;
    double segment[kMaxSegments] = {};
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
        // The array arrives at the visitor as a bare pointer, which no longer knows its size. The
        // capacity goes along so that a count read from a file can be checked against 8 before
        // anything is stored.
        v.Reals(segmentCount, segment, kMaxSegments);
    }
    bool operator==(const UserLineTypeRecord&) const = default;
};

struct LineWidthRecord {
    double width = 0; // mm
    template <class V>
    void Visit(V& v) {
        v.Real(width);
    }
    bool operator==(const LineWidthRecord&) const = default;
};

struct TextFontRecord {
    Text name = {};
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
    }
    bool operator==(const TextFontRecord&) const = default;
};

// --- Assemblies ------------------------------------------------------------------------------

struct SheetRecord {
    Text name = {};
    int paperCode = 0; // 0 A0 ... 4 A4, 9 free size
    int orientation = 0;
    // Whole millimetres, since the field is an int: a free sheet of 500 by 300 has paper code 9,
    // width 500 and height 300.
    int width = 0; // mm, free size
    int height = 0;
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
        v.Int(paperCode);
        v.Int(orientation);
        v.Int(width);
        v.Int(height);
    }
    bool operator==(const SheetRecord&) const = default;
};

struct SubFigureRecord {
    // Must be unique among the sub-figures of a file; the writer refuses a second figure of the
    // same name.
    Text name = {};
    int type = 0; // 1 own sheet, 3 group, 4 placed symbol
    template <class V>
    void Visit(V& v) {
        v.Txt(name);
        v.Int(type);
    }
    bool operator==(const SubFigureRecord&) const = default;
};

struct CompositeCurveRecord {
    // When the curve is drawn, copies of its members take these codes in place of their own. There
    // is no layer here.
    int colour = 0;
    int lineType = 0;
    int lineWidth = 0;
    // A visible curve that no fill uses is served as copies of its members, ahead of the sheet's
    // own members. With 0 no copies are made.
    int visibility = 0; // 1: the curve itself is drawn
    template <class V>
    void Visit(V& v) {
        v.Int(colour);
        v.Int(lineType);
        v.Int(lineWidth);
        v.Int(visibility);
    }
    bool operator==(const CompositeCurveRecord&) const = default;
};

// --- Blocks that several features share ------------------------------------------------------

struct AttributeHeader {
    // These four are codes as the table functions return them, counted from 1: line width 2 is the
    // second width entry and colour 17 the first user colour.
    int layer = 0;
    int colour = 0;
    int lineType = 0;
    int lineWidth = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Int(colour);
        v.Int(lineType);
        v.Int(lineWidth);
    }
    bool operator==(const AttributeHeader&) const = default;
};

struct ExtensionLine {
    int drawn = 0; // 0: no extension line, its points are ignored
    Point base;
    Point start;
    Point end;
    template <class V>
    void Visit(V& v) {
        // The three points are visited even when drawn is 0, so the block takes seven values in
        // either case: one int and six reals.
        v.Int(drawn);
        base.Visit(v);
        start.Visit(v);
        end.Visit(v);
    }
    bool operator==(const ExtensionLine&) const = default;
};

struct Arrow {
    int code = 0;
    int placement = 0; // 0: no arrowhead
    Point point;
    double size = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(code);
        v.Int(placement);
        point.Visit(v);
        v.Real(size);
    }
    bool operator==(const Arrow&) const = default;
};

struct DimensionText {
    // The other eleven values follow whatever the flag says. From font to direction they have the
    // same order as in TextFeature.
    int flag = 0; // non-zero: the dimension carries a value text
    int font = 0;
    Text text = {};
    Point position;
    double height = 0;
    double width = 0;
    double spacing = 0;
    double angle = 0;
    double slant = 0;
    int basePoint = 0;
    int direction = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(flag);
        v.Int(font);
        v.Txt(text);
        position.Visit(v);
        v.Real(height);
        v.Real(width);
        v.Real(spacing);
        v.Real(angle);
        v.Real(slant);
        v.Int(basePoint);
        v.Int(direction);
    }
    bool operator==(const DimensionText&) const = default;
};

struct PointList {
    // Must equal the size of both x and y, where point i is x[i], y[i]. A count of 3 with two
    // coordinates in each list is refused as a mismatch.
    int count = 0;
    std::vector<double> x;
    std::vector<double> y;
    template <class V>
    void Visit(V& v) {
        // The list goes over as a whole because count, x and y depend on one another. How the
        // three are laid out in the file is up to the visitor.
        v.Points(*this);
    }
    bool operator==(const PointList&) const = default;
};

// A list of composite-curve identifiers with its count.
struct BoundaryList {
    int count = 0;
    std::vector<int> ids;
    template <class V>
    void Visit(V& v) {
        v.Ints(*this);
    }
    bool operator==(const BoundaryList&) const = default;
};

// --- Features --------------------------------------------------------------------------------

struct ArcFeature {
    AttributeHeader attr;
    Point centre;
    double radius = 0;
    int direction = 0; // 0 counter-clockwise from start to end
    double startAngle = 0;
    double endAngle = 0;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        centre.Visit(v);
        v.Real(radius);
        v.Int(direction);
        // Exchanging two reals in a Visit still compiles, and a file written and read back still
        // compares equal, because both directions share the sequence. It shows up only with files
        // from other programs.
        v.Real(startAngle);
        v.Real(endAngle);
    }
    bool operator==(const ArcFeature&) const = default;
};

struct EllipseArcFeature {
    AttributeHeader attr;
    Point centre;
    double radiusX = 0;
    double radiusY = 0;
    int direction = 0;
    double rotation = 0;
    double startAngle = 0;
    double endAngle = 0;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        centre.Visit(v);
        v.Real(radiusX);
        v.Real(radiusY);
        v.Int(direction);
        // The rotation stands between the direction and the angles here, while EllipseFeature ends
        // with it.
        v.Real(rotation);
        v.Real(startAngle);
        v.Real(endAngle);
    }
    bool operator==(const EllipseArcFeature&) const = default;
};

struct PolylineFeature {
    AttributeHeader attr;
    PointList points;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        points.Visit(v);
    }
    bool operator==(const PolylineFeature&) const = default;
};

struct SplineFeature {
    AttributeHeader attr;
    int closed = 0;
    PointList points;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        v.Int(closed);
        points.Visit(v);
    }
    bool operator==(const SplineFeature&) const = default;
};

struct LineFeature {
    AttributeHeader attr;
    // A coordinate that is NaN makes the writer refuse the feature, and nothing of it reaches the
    // file.
    Point start;
    Point end;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        start.Visit(v);
        end.Visit(v);
    }
    bool operator==(const LineFeature&) const = default;
};

struct CircleFeature {
    AttributeHeader attr;
    Point centre;
    double radius = 0;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        centre.Visit(v);
        v.Real(radius);
    }
    bool operator==(const CircleFeature&) const = default;
};

struct EllipseFeature {
    AttributeHeader attr;
    Point centre;
    double radiusX = 0;
    double radiusY = 0;
    double rotation = 0;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        centre.Visit(v);
        v.Real(radiusX);
        v.Real(radiusY);
        v.Real(rotation);
    }
    bool operator==(const EllipseFeature&) const = default;
};

struct TextFeature {
    int layer = 0;
    int colour = 0;
    int font = 0;
    // Holds up to 256 bytes, so 128 characters of two bytes each. A field filled to its last byte
    // without a zero is refused by the writer.
    Text text = {};
    Point position;
    double height = 0;
    double width = 0;
    double spacing = 0;
    double angle = 0;
    double slant = 0;
    int basePoint = 0;
    int direction = 0; // 1 horizontal, 2 vertical
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Int(colour);
        v.Int(font);
        v.Txt(text);
        position.Visit(v);
        v.Real(height);
        v.Real(width);
        v.Real(spacing);
        v.Real(angle);
        v.Real(slant);
        v.Int(basePoint);
        v.Int(direction);
    }
    bool operator==(const TextFeature&) const = default;
};

struct PointMarkerFeature {
    int layer = 0;
    int colour = 0;
    Point position;
    int code = 0;
    double rotation = 0;
    double scale = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Int(colour);
        position.Visit(v);
        v.Int(code);
        v.Real(rotation);
        v.Real(scale);
    }
    bool operator==(const PointMarkerFeature&) const = default;
};

// A feature whose fields nobody reads: its parameters are kept as they stood in the file.
struct OpaqueFeature {
    std::vector<std::string> parameters;
    template <class V>
    void Visit(V& v) {
        // Hands over the whole list at once, so the number of parameters may differ from one
        // instance to the next.
        v.Rest(parameters);
    }
    bool operator==(const OpaqueFeature&) const = default;
};
// Separate types and not aliases: a search by type such as kAlternativeIndex returns the first
// match, so aliases of one struct would all end at the same index. Visit and the comparison are
// inherited.
struct ExternalSymbolFeature : OpaqueFeature {};
struct ExternalHatchFeature : OpaqueFeature {};
struct AttributeFeature : OpaqueFeature {};

struct LinearDimensionFeature {
    AttributeHeader attr;
    Point lineStart;
    Point lineEnd;
    ExtensionLine extension1;
    ExtensionLine extension2;
    Arrow arrow1;
    Arrow arrow2;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        // The sequence comes to 44 values: 4 for the header, 4 for the line, 7 for each extension
        // line, 5 for each arrow and 12 for the text.
        attr.Visit(v);
        lineStart.Visit(v);
        lineEnd.Visit(v);
        extension1.Visit(v);
        extension2.Visit(v);
        arrow1.Visit(v);
        arrow2.Visit(v);
        text.Visit(v);
    }
    bool operator==(const LinearDimensionFeature&) const = default;
};

struct AngularDimensionFeature {
    AttributeHeader attr;
    Point centre;
    double radius = 0;
    // Unlike ArcFeature, this record has no direction beside its angles.
    double startAngle = 0;
    double endAngle = 0;
    ExtensionLine extension1;
    ExtensionLine extension2;
    Arrow arrow1;
    Arrow arrow2;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        centre.Visit(v);
        v.Real(radius);
        v.Real(startAngle);
        v.Real(endAngle);
        extension1.Visit(v);
        extension2.Visit(v);
        arrow1.Visit(v);
        arrow2.Visit(v);
        text.Visit(v);
    }
    bool operator==(const AngularDimensionFeature&) const = default;
};

struct RadiusDimensionFeature {
    AttributeHeader attr;
    Point lineStart; // the centre
    Point lineEnd;
    Arrow arrow;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        lineStart.Visit(v);
        lineEnd.Visit(v);
        arrow.Visit(v);
        text.Visit(v);
    }
    bool operator==(const RadiusDimensionFeature&) const = default;
};

struct DiameterDimensionFeature {
    AttributeHeader attr;
    Point lineStart;
    Point lineEnd;
    Arrow arrow1;
    Arrow arrow2;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        lineStart.Visit(v);
        lineEnd.Visit(v);
        arrow1.Visit(v);
        arrow2.Visit(v);
        text.Visit(v);
    }
    bool operator==(const DiameterDimensionFeature&) const = default;
};

struct LabelFeature {
    AttributeHeader attr;
    PointList points; // the leader's points in order
    // The Arrow block is not used here, because this record has no fields for a placement or a
    // point of the arrow.
    int arrowCode = 0;
    double arrowSize = 0;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        points.Visit(v);
        v.Int(arrowCode);
        v.Real(arrowSize);
        text.Visit(v);
    }
    bool operator==(const LabelFeature&) const = default;
};

struct BalloonFeature {
    AttributeHeader attr;
    PointList points;
    Point circleCentre;
    double circleRadius = 0;
    int arrowCode = 0;
    double arrowSize = 0;
    DimensionText text;
    template <class V>
    void Visit(V& v) {
        attr.Visit(v);
        points.Visit(v);
        // The circle comes between the leader's points and the arrow; otherwise the sequence is
        // that of LabelFeature.
        circleCentre.Visit(v);
        v.Real(circleRadius);
        v.Int(arrowCode);
        v.Real(arrowSize);
        text.Visit(v);
    }
    bool operator==(const BalloonFeature&) const = default;
};

// One hatching pattern per index below patternCount.
struct HatchingFeature {
    int layer = 0;
    // At most 4, the size of the arrays below; the writer refuses 5. Index k across the seven
    // arrays makes up one pattern, and slots from patternCount on should stay 0 because the
    // comparison covers them.
    int patternCount = 0;
    int colour[kMaxHatchPatterns] = {};
    int lineType[kMaxHatchPatterns] = {};
    int lineWidth[kMaxHatchPatterns] = {};
    double originX[kMaxHatchPatterns] = {};
    double originY[kMaxHatchPatterns] = {};
    double spacing[kMaxHatchPatterns] = {};
    double angle[kMaxHatchPatterns] = {};
    int outerBoundary = 0;
    BoundaryList innerBoundaries;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        // The visitor gets the whole record so that it can go pattern by pattern through the
        // arrays. An array added to the record must therefore be handled in each visitor's
        // Hatching, since a change to this Visit alone would not reach it. The layer and the
        // boundaries are visited here and should not be touched there.
        v.Hatching(*this);
        v.Int(outerBoundary);
        innerBoundaries.Visit(v);
    }
    bool operator==(const HatchingFeature&) const = default;
};

struct ColourFillFeature {
    int layer = 0;
    int colour = 0;
    int outerBoundary = 0;
    BoundaryList innerBoundaries;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Int(colour);
        v.Int(outerBoundary);
        innerBoundaries.Visit(v);
    }
    bool operator==(const ColourFillFeature&) const = default;
};

struct TilesFeature {
    int layer = 0;
    Text patternName = {};
    int colour = 0;
    Point origin;
    // Lengths and angles alternate, each length followed by its own angle, and Visit keeps that
    // order.
    double firstStepLength = 0;
    double firstStepAngle = 0;
    double secondStepLength = 0;
    double secondStepAngle = 0;
    double scaleX = 0;
    double scaleY = 0;
    double rotation = 0;
    int outerBoundary = 0;
    BoundaryList innerBoundaries;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Txt(patternName);
        v.Int(colour);
        origin.Visit(v);
        v.Real(firstStepLength);
        v.Real(firstStepAngle);
        v.Real(secondStepLength);
        v.Real(secondStepAngle);
        v.Real(scaleX);
        v.Real(scaleY);
        v.Real(rotation);
        v.Int(outerBoundary);
        innerBoundaries.Visit(v);
    }
    bool operator==(const TilesFeature&) const = default;
};

struct SubFigureLocateFeature {
    int layer = 0;
    Text name = {};
    Point position;
    double rotation = 0;
    // Starts at 0 and not at 1, so whoever fills a placement must set both scales. The placement
    // that the library adds itself for a file cut before its sheet uses 1 for both.
    double scaleX = 0;
    double scaleY = 0;
    template <class V>
    void Visit(V& v) {
        v.Int(layer);
        v.Txt(name);
        position.Visit(v);
        v.Real(rotation);
        v.Real(scaleX);
        v.Real(scaleY);
    }
    bool operator==(const SubFigureLocateFeature&) const = default;
};

} // namespace sxf
