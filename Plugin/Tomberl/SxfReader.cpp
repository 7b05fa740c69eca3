/*
 * Reads an SXF drawing through the SXF library and rebuilds it in the host's document. Import
 * fills the code tables first, then holds the composite curves and sub-figures in memory and walks
 * the sheets last, since features refer to table codes, fills to curves and placements to figures
 * by name. Each feature passes through ConvertFeature, which counts what was made and what was
 * left out for the message at the end. The current sheet and the stack of figures being placed are
 * state shared by the steps, so nested placements must restore both.
 */
#include "SxfReader.h"

#include "Cp932Text.h"
#include "ErrorBox.h"
#include "FitTally.h"
#include "HostText.h"
#include "ImportNames.h"
#include "SfcFormat.h"
#include "SxfAngles.h"
#include "SxfLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <numbers>
#include <type_traits>

// The sheet made for the sheet assembly being read, and null until a feature needs it. The sheets
// of placed figures are never stored here, which is how ReadSheets can tell whether the assembly
// still lacks its own.
CCadSheet* g_importSheet = nullptr;

namespace sxf_import {
namespace {

using namespace sxf;
using namespace sxf_angles;

// "ＭＳ ゴシック" in CP932: the font of every code without a font-table entry.
constexpr char kDefaultFontName[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
// The highest code each table takes. Codes start at 1 and index the tables directly, so the font
// table is built with kMaxFontCode + 1 entries, and every access checks the range first.
constexpr int kMaxLayerCode = 256;
constexpr int kMaxColourCode = 256;
constexpr int kMaxLineTypeCode = 32;
constexpr int kMaxWidthCode = 16;
constexpr int kMaxFontCode = 1024;
constexpr int kTypeNameSize = 64;
constexpr int kSubFigureLocateKind = kFeatureKind<SubFigureLocateFeature>;
constexpr int kAttributeKind = kFeatureKind<AttributeFeature>;
// Features that make no shape: externally defined symbols and hatches, drawn from libraries
// this import lacks, and attributes, the title block's data.
bool ConvertsToNothing(int kind) {
    return kind == kFeatureKind<ExternalSymbolFeature> ||
           kind == kFeatureKind<ExternalHatchFeature> || kind == kFeatureKind<AttributeFeature>;
}
// What the message of what was left out calls an instance whose name could not be read.
constexpr char kUnreadableText[] = "読み取れない記述";
constexpr int kLayerFlagsShown = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;
// Lies above the 24 bits that ColourWord can fill, so it equals no real colour.
constexpr uint32_t kNoColour = 0x01000000;
constexpr double kArrowSizeFactor = 2.5;
constexpr double kMarkSizeFactor = 1.25;
// A text whose width differs from the file's by no more than 5 percent keeps the width of its
// font.
constexpr double kWidthScaleTolerance = 0.05;
constexpr double kItalicSlant = 3.0;
// Bit 0 of a dimension block's flag word: the dimension shows its own text.
constexpr int32_t kDimensionOwnText = 0x1;

// Host colours of the predefined SXF colours 1 to 16 (red, green, blue). SXF white comes in
// as black, the convention of drawings made on black screens, and SXF black as black too, so
// that every line is seen on paper and on screen, where the black background shows black as
// white.
constexpr uint8_t kPredefinedColours[16][3] = {
    {0, 0, 0},     {255, 0, 0},    {0, 255, 0},     {0, 0, 255},    {255, 255, 0}, {255, 0, 255},
    {0, 255, 255}, {0, 0, 0},      {192, 0, 128},   {192, 128, 64}, {255, 128, 0}, {128, 192, 128},
    {0, 128, 255}, {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
// Width code 1 is entry 0. InitTables sets the codes above 9 to 0 until the file defines them.
constexpr double kStandardWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Indexed by the file's arrow code. Several codes share a kind (3 and 4 both give 4, 8 and 10 both
// give 3), so the code cannot be told from the shape afterwards.
constexpr int kArrowKinds[12] = {0, 6, 7, 4, 4, 8, 2, 5, 3, 1, 3, 6};
constexpr int kMarkCodes[8] = {0, 6, 3, 0, 2, 4, 5, 1};
// These tables are indexed by the text's base point, 1 to 9 from the bottom left to the top right,
// with entry 0 for a value out of range. The offsets are in parts of the text's width and height.
// Base point 9, the top right, has -0.5 and -1: half a width to the left and a whole height down
// is the bottom centre, while -0.5 and -0.5 is the centre.
constexpr int kHorizontalBase[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
constexpr int kVerticalBase[10] = {0, 2, 2, 2, 1, 1, 1, 0, 0, 0};
constexpr double kOffsetX[10] = {0, 0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, -0.5};
constexpr double kBottomCentreY[10] = {0, 0, 0, 0, -0.5, -0.5, -0.5, -1, -1, -1};
constexpr double kCentreY[10] = {0, 0.5, 0.5, 0.5, 0, 0, 0, -0.5, -0.5, -0.5};

// Paper sizes of the sheet's paper codes 0 to 4 (A0 to A4), mm.
constexpr double kPaperSizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
constexpr int kFreePaperCode = 9;
constexpr double kFreePaperDefault = 100;

// The tile pattern known by name: four lines in file units and its tile size.
constexpr char kTilePatternName[] = "sxf_hatch_style_7_symbol";
constexpr char kTilesTypeName[] = "FILL_AREA_STYLE_TILES";
// Each row is the start and end of one line: x, y, x, y.
constexpr double kTileLines[4][4] = {
    {0, 0, 200, 0}, {200, 0, 200, 100}, {200, 100, 0, 100}, {100, 100, 100, 200}};
constexpr double kTileSize = 100;

// Red is the lowest byte: (255, 128, 0) gives 0x000080FF. The masks keep a part out of range from
// spilling into its neighbour.
uint32_t ColourWord(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
           static_cast<uint32_t>(blue & 0xFF) << 16;
}

intptr_t Query(CCadObject* object, unsigned code, void* data, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, code, data, param);
}
intptr_t Document(unsigned code, void* data, intptr_t count = 0) {
    return CC_DocumentParametersInfo(code, data, count);
}
template <class T = CCadObject>
T* DocumentObject(unsigned code, const void* data, intptr_t count = 0) {
    return reinterpret_cast<T*>(Document(code, const_cast<void*>(data), count));
}

void SetProperty(CCadObject* shape, int index, PropValue value) {
    Query(shape, OBJPI_SET_PROPERTY, &value, index);
}
void SetInt(CCadObject* shape, int index, int value) {
    SetProperty(shape, index, PropValue::FromInt(value));
}
void SetDouble(CCadObject* shape, int index, double value) {
    SetProperty(shape, index, PropValue::FromDouble(value));
}
void SetString(CCadObject* shape, int index, const char* text) {
    SetProperty(shape, index, PropValue::FromString(text));
}
// Sets a new style object on the shape, which takes its own reference.
void SetStyle(CCadObject* shape, int index, int typeId, const void* block, int size) {
    ObjectRef style(CC_CreateObject(typeId, block, size));
    if (style)
        SetProperty(shape, index, PropValue::FromObject(style.get()));
}

ObjectRef Create(int typeId, const void* block, int size) {
    return ObjectRef(CC_CreateObject(typeId, block, size));
}
ObjectRef NewGroup(double x = 0, double y = 0) {
    const GroupShapeData block{0, x, y};
    return Create(kTypeGroup, &block, sizeof block);
}

// Multiplies by the current sheet's scale factor, in place.
void Scale(double* values, int count) {
    Document(DOCPI_MODEL_TO_PAPER, values, count);
}
CFloatPoint Scaled(CFloatPoint point) {
    Scale(&point.x, 2);
    return point;
}
// The length goes in as the x of a pair, so it takes the same conversion as a point.
double ScaledLength(double length) {
    double pair[2] = {length, 0};
    Scale(pair, 2);
    return pair[0];
}
CFloatPoint PointOf(const sxf::Point& point) {
    return {point.x, point.y};
}
double Distance(CFloatPoint a, CFloatPoint b) {
    return (a - b).Length();
}
bool PointsEqual(CFloatPoint a, CFloatPoint b) {
    return CC_FLOAT_EQ(a.x, b.x) && CC_FLOAT_EQ(a.y, b.y);
}

// A direction within 0.01 degrees of a whole turn becomes exactly 0. The ends of an angle
// dimension use ExactDirectionDegrees instead, as this snap could make two close ends one.
double DirectionDegrees(CFloatPoint vector) {
    return NormalizeAngle(CC_RadToDeg(vector.GetAngle()));
}
// The direction as atan2 gives it, which keeps a direction a hair off an axis apart from the
// axis (an arccosine of a quotient rounded to 1 does not).
double ExactDirectionDegrees(CFloatPoint vector) {
    return CC_RadToDeg(std::atan2(vector.y, vector.x));
}
void SetItalic(CCadObject* shape, double slant) {
    if (slant > kItalicSlant)
        SetInt(shape, PROP_ITALIC, 1);
}
// Placement 0 means no arrowhead, whatever the code. Labels and balloons pass 1, so there the code
// alone decides.
int MapArrowKind(int code, int placement) {
    return placement == 0 || code < 0 || code > 11 ? 0 : kArrowKinds[code];
}
int BaseIndex(int basePoint) {
    return basePoint >= 0 && basePoint <= 9 ? basePoint : 0;
}
// The offset of the text's reference point from its base point.
CFloatPoint TextOffset(const DimensionText& text, const double (&yFactors)[10]) {
    // The result lies along the text's own axes, so the caller still has to turn it by the text's
    // angle. For base point 5, width 20 and height 4 the bottom centre is at (0, -2).
    const int base = BaseIndex(text.basePoint);
    return {kOffsetX[base] * text.width, yFactors[base] * text.height};
}
// Copies the name into a style block's font field, cut at a character boundary.
void CopyFontName(char (&field)[kStyleFontNameBytes], const char* name) {
    if (!name)
        return;
    // One of the 32 bytes is kept for the terminator. A null name leaves the field as it was.
    const size_t length = cp932::FittingLength(name, kStyleFontNameBytes - 1);
    std::memcpy(field, name, length);
    field[length] = '\0';
}
// The points of a list, no more than both arrays hold.
std::vector<CFloatPoint> PointsOf(const PointList& list) {
    const size_t count =
        std::min({static_cast<size_t>(std::max(list.count, 0)), list.x.size(), list.y.size()});
    std::vector<CFloatPoint> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(list.x[i], list.y[i]);
    return points;
}
// The shapes a shape array holds (borrowed).
std::vector<CCadObject*> ArrayShapes(CCadObject* array) {
    std::vector<CCadObject*> shapes;
    const auto count = Query(array, OBJPI_ARRAY_COUNT, nullptr);
    for (intptr_t i = 0; i < count; ++i) {
        CCadObject* shape = nullptr;
        if (Query(array, OBJPI_ARRAY_GET, &shape, i) && shape)
            shapes.push_back(shape);
    }
    return shapes;
}
ObjectRef NewVertexArray(const std::vector<CFloatPoint>& points) {
    return Create(kTypeVertexArray, points.data(),
                  static_cast<int>(points.size() * sizeof(CFloatPoint)));
}
// The width of the text's box as the host measures it; 0 when it cannot.
double MeasuredWidth(CCadObject* text) {
    // The box is taken from the shape as it stands, so the font, the height and the string must be
    // set before this is called.
    TextLayoutParams layout{};
    layout.size = sizeof layout;
    if (!Query(text, OBJPI_GET_TEXT_LAYOUT, &layout))
        return 0;
    const CFloatPoint size = layout.boxSize;
    return size.x;
}

} // namespace

// --- Holders -----------------------------------------------------------------------------------

CSXFShape::CSXFShape(std::string typeName, void* record)
    : m_typeName(std::move(typeName)), m_record(record) {}

// The holder owns its record and gives it back to the library under its type name. A holder on the
// stack, as in ReadSheets, frees its feature at the end of each pass.
CSXFShape::~CSXFShape() {
    SXFdelete_feature(m_typeName.data(), m_record);
}

// --- The converters of single features -----------------------------------------------------------

class ImportConverters {
public:
    // Each converter makes one host shape out of one library record and hands the layer code back
    // through its last argument. It does not place the shape, because a shape may go to a sheet,
    // into a group or into a fill's boundary. The reader is borrowed for its code tables.
    explicit ImportConverters(CSXFRader& reader) : r(reader) {}

    ObjectRef Line(const LineFeature& f, int& layer) {
        // Scaled takes the factor of the current sheet, so the sheet that is to hold the shape
        // must be current before its features are converted.
        const LineShapeData block{Scaled(PointOf(f.start)), Scaled(PointOf(f.end))};
        return Finish(Create(kTypeLine, &block, sizeof block), f.attr, layer);
    }
    ObjectRef Circle(const CircleFeature& f, int& layer) {
        const EllipseRecord block{Scaled(PointOf(f.centre)), ScaledLength(f.radius), 1, 0};
        return Finish(Create(kTypeCircle, &block, sizeof block), f.attr, layer);
    }
    // The host keeps one radius and a ratio: radii 10 and 4 become radius 10 and flatness 0.4.
    ObjectRef Ellipse(const EllipseFeature& f, int& layer) {
        const EllipseRecord block{Scaled(PointOf(f.centre)), ScaledLength(f.radiusX),
                                  Flatness(f.radiusX, f.radiusY), f.rotation};
        return Finish(Create(kTypeCircle, &block, sizeof block), f.attr, layer);
    }
    ObjectRef Arc(const ArcFeature& f, int& layer) {
        return ArcOrWhole({Scaled(PointOf(f.centre)), ScaledLength(f.radius), 1, 0}, f.startAngle,
                          f.endAngle, f.direction, f.attr, layer);
    }
    ObjectRef EllipseArc(const EllipseArcFeature& f, int& layer) {
        return ArcOrWhole({Scaled(PointOf(f.centre)), ScaledLength(f.radiusX),
                           Flatness(f.radiusX, f.radiusY), f.rotation},
                          f.startAngle, f.endAngle, f.direction, f.attr, layer);
    }
    ObjectRef PointMarker(const PointMarkerFeature& f, int& layer) {
        const MarkShapeData block{Scaled(PointOf(f.position)), f.rotation};
        ObjectRef mark = Create(kTypeMark, &block, sizeof block);
        if (!mark)
            return nullptr;
        layer = f.layer;
        // Line type code 1 is given for every mark, while width code 0 is outside the table and
        // leaves the width alone. A marker code out of range takes the style of code 0, and a file
        // scale of 2 gives a size of 2.5.
        r.ApplyAttributes(mark.get(), f.colour, 1, 0);
        const MarkStyleData style{kMarkCodes[f.code >= 0 && f.code <= 7 ? f.code : 0],
                                  f.scale * kMarkSizeFactor};
        SetStyle(mark.get(), PROP_MARK_STYLE, kTypeMarkStyle, &style, sizeof style);
        return mark;
    }
    ObjectRef Polyline(const PolylineFeature& f, int& layer) {
        return VertexShape(kTypePolygon, f.points, 0, f.attr, layer);
    }
    ObjectRef Spline(const SplineFeature& f, int& layer) {
        return VertexShape(kTypeSpline, f.points, f.closed, f.attr, layer);
    }
    ObjectRef Text(const TextFeature& f, int& layer) {
        const TextShapeData block{Scaled(PointOf(f.position)), 0};
        ObjectRef text = Create(kTypeText, &block, sizeof block);
        if (!text)
            return nullptr;
        layer = f.layer;
        r.ApplyAttributes(text.get(), f.colour, 0, 0);
        // The file gives the box of the whole text. For vertical text the box's width is the
        // height of the font and its height is the length of the run, so the two change places
        // here and in the ratio below.
        const CFloatPoint size = Scaled({f.width, f.height});
        const bool vertical = f.direction == 2;
        SetDouble(text.get(), PROP_FONT_HEIGHT, vertical ? size.x : size.y);
        SetInt(text.get(), PROP_VERTICAL, vertical ? 1 : 0);
        SetDouble(text.get(), PROP_TEXT_ANGLE, NormalizeAngle(f.angle));
        SetItalic(text.get(), f.slant);
        if (f.font > 0)
            SetFont(text.get(), f.font);
        Query(text.get(), OBJPI_SET_TEXT, const_cast<char*>(f.text));
        const int base = BaseIndex(f.basePoint);
        SetInt(text.get(), PROP_HBASE, kHorizontalBase[base]);
        SetInt(text.get(), PROP_VBASE, kVerticalBase[base]);
        // Measured once the font, height, angle and string are set. A file width of 30 against a
        // measured 25 gives a ratio of 1.2, which is set; 26 against 25 is 1.04 and is dropped as
        // within the tolerance. A width of 0, when the host could not measure, counts as a ratio
        // of 1 and avoids the division.
        const double measured = MeasuredWidth(text.get());
        const double ratio = CC_FLOAT_EQ(measured, 0) ? 1 : (vertical ? size.y : size.x) / measured;
        if (std::fabs(ratio - 1) > kWidthScaleTolerance)
            SetDouble(text.get(), PROP_FONT_WIDTH_SCALE, ratio);
        return text;
    }

    ObjectRef LinearDimension(const LinearDimensionFeature& f, int& layer);
    ObjectRef AngularDimension(const AngularDimensionFeature& f, int& layer);
    ObjectRef RadiusDimension(const RadiusDimensionFeature& f, int& layer);
    ObjectRef DiameterDimension(const DiameterDimensionFeature& f, int& layer);
    ObjectRef Label(const LabelFeature& f, int& layer);
    ObjectRef Balloon(const BalloonFeature& f, int& layer);

private:
    static double Flatness(double radiusX, double radiusY) {
        // A radius of 0 has no ratio, so 1 stands in for the division by zero.
        return radiusX == 0 ? 1 : radiusY / radiusX;
    }
    // An arc of the ellipse from start to end, or the whole ellipse when its ends stand for a
    // whole turn: an arc whose ends meet would draw nothing. Ends written alike mean an arc of
    // no sweep, and stay one; ends almost a turn apart, or close together across 0, keep the
    // sweep between them. A clockwise arc is the counter-clockwise one from end to start.
    ObjectRef ArcOrWhole(const EllipseRecord& ellipse, double start, double end, int direction,
                         const AttributeHeader& attr, int& layer) {
        ArcShapeData block{ellipse, start, end, 0};
        // Swapped before the test below, since IsWholeTurn depends on which end comes first. A
        // clockwise arc from 90 to 0 becomes the counter-clockwise one from 0 to 90. Ends of 0 and
        // 360 are a whole turn apart and give the full ellipse.
        if (direction)
            std::swap(block.start, block.end);
        if (IsWholeTurn(block.start, block.end))
            return Finish(Create(kTypeCircle, &ellipse, sizeof ellipse), attr, layer);
        return Finish(Create(kTypeArc, &block, sizeof block), attr, layer);
    }
    // The last step shared by most converters. A null shape passes through, so they need no test
    // of their own and ConvertFeature counts the feature as left out.
    ObjectRef Finish(ObjectRef shape, const AttributeHeader& attr, int& layer) {
        layer = attr.layer;
        if (shape)
            r.ApplyAttributes(shape.get(), attr.colour, attr.lineType, attr.lineWidth);
        return shape;
    }
    ObjectRef VertexShape(int typeId, const PointList& list, int closed,
                          const AttributeHeader& attr, int& layer) {
        std::vector<CFloatPoint> points = PointsOf(list);
        // One point makes no shape; the null sends the feature to the count of what was left out.
        if (points.size() < 2)
            return nullptr;
        for (CFloatPoint& point : points)
            point = Scaled(point);
        ObjectRef array = NewVertexArray(points);
        // The array is lent for the call alone: the shape copies the points, and the local
        // reference goes when this returns.
        const VertexShapeData block{array.get(), closed};
        return Finish(Create(typeId, &block, sizeof block), attr, layer);
    }
    void SetFont(CCadObject* shape, int code) {
        if (const char* name = r.FontName(code))
            SetString(shape, PROP_FONT_NAME, name);
    }
    // Dimension shapes: the value text, italic by the slant. A text that is not the value the
    // dimension measures is its own, kept through every later change and shown in its dialog;
    // one that is shows once as the file gives it and then follows the measure.
    template <class Block>
    static void FinishDimension(CCadObject* shape, Block block, const DimensionText& text) {
        // ShownText gives what the new dimension displays by its own measure. If that is 100 and
        // the file says 99.9, bit 0 is set so that the file's text stays. The block is a copy of
        // the caller's and is sent again whole, so it must carry the same values the shape was
        // created with. A file text flag of 0, or a text equal to the measure, takes the other
        // branch.
        if (text.flag != 0 && !(block.flag & kDimensionOwnText) &&
            host_text::ShownText(shape) != text.text) {
            block.flag |= kDimensionOwnText;
            // A block the host refuses (a value derived from far points is not finite)
            // still shows the file's text, which would otherwise give way to the measure.
            if (!Query(shape, OBJPI_SET_DATA, &block, sizeof block))
                Query(shape, OBJPI_USE_OWN_TEXT, nullptr, 1);
        } else {
            Query(shape, OBJPI_USE_OWN_TEXT, nullptr, 1);
        }
        Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text.text));
        SetItalic(shape, text.slant);
    }
    // The width ratio of the value text against a temporary text shape as the host lays it.
    double WidthRatio(const DimensionText& t) {
        // The temporary text never enters the document. Its height and the width it is compared
        // with are both in file units, so the sheet's scale does not affect the ratio: a file
        // width of 12 against a measured 10 gives 1.2. Text that cannot be made or measured counts
        // as 1.
        const TextShapeData block{PointOf(t.position), 0};
        ObjectRef text = Create(kTypeText, &block, sizeof block);
        if (!text)
            return 1;
        SetDouble(text.get(), PROP_FONT_HEIGHT, t.height);
        SetInt(text.get(), PROP_VERTICAL, 0);
        SetDouble(text.get(), PROP_TEXT_ANGLE, NormalizeAngle(t.angle));
        SetItalic(text.get(), t.slant);
        if (t.font > 0)
            SetFont(text.get(), t.font);
        Query(text.get(), OBJPI_SET_TEXT, const_cast<char*>(t.text));
        const double measured = MeasuredWidth(text.get());
        return CC_FLOAT_EQ(measured, 0) ? 1 : t.width / measured;
    }
    ObjectRef Leader(int typeId, const void* block, int size, const PointList& list,
                     const AttributeHeader& attr, const DimensionText& text, int& layer) {
        ObjectRef shape = Finish(Create(typeId, block, size), attr, layer);
        if (!shape)
            return nullptr;
        // The leader is created without vertices, so its points are added one at a time, in the
        // order of the file.
        for (CFloatPoint point : PointsOf(list)) {
            point = Scaled(point);
            Query(shape.get(), OBJPI_ADD_VERTEX, &point);
        }
        Query(shape.get(), OBJPI_SET_TEXT, const_cast<char*>(text.text));
        return shape;
    }

    CSXFRader& r;
};

namespace {

// The foot of the perpendicular from p on the line a-b; a when the line has no direction.
CFloatPoint Foot(CFloatPoint a, CFloatPoint b, CFloatPoint p) {
    CFloatPoint foot;
    return CC_PerpPoint(&a, &b, &p, &foot) ? foot : a;
}

// The first of the vectors that has a direction, normalised; (1, 0) when none has.
CFloatPoint FirstDirection(std::initializer_list<CFloatPoint> candidates) {
    for (CFloatPoint candidate : candidates)
        if (candidate.Normalize())
            return candidate;
    return {1, 0};
}

// The length is positive along the direction and negative against it: a leg of (0, -3) with
// direction (0, 1) gives -3.
double SignedLeg(CFloatPoint leg, CFloatPoint direction) {
    const double length = leg.Length();
    return DotProduct(leg, direction) < 0 ? -length : length;
}

// The two arrowheads of a dimension style, its font height and its font name.
template <class Style>
void SetArrowsAndFont(Style& style, const Arrow& first, const Arrow& second,
                      const DimensionText& text, const char* fontName) {
    style.startArrowKind = MapArrowKind(first.code, first.placement);
    style.endArrowKind = MapArrowKind(second.code, second.placement);
    // Arrow sizes take the fixed factor alone, while the font height also goes through the sheet's
    // scale.
    style.startArrowSize = first.size * kArrowSizeFactor;
    style.endArrowSize = second.size * kArrowSizeFactor;
    style.fontHeight = ScaledLength(text.height);
    if (text.font > 0)
        CopyFontName(style.fontName, fontName);
}

} // namespace

// Rebuilds the dimension from its drawn parts. The arrow points become its ends, the bases of the
// extension lines give the legs, and the distances between the drawn points give the style. Where
// an extension line is not drawn, its three points fall on the arrow, which makes that leg 0. With
// arrows at (0, 10) and (50, 10) and bases at (0, 0) and (50, 0), v0 is (0, -1) and both legs are
// 10.
ObjectRef ImportConverters::LinearDimension(const LinearDimensionFeature& f, int& layer) {
    const CFloatPoint a1 = PointOf(f.arrow1.point);
    const CFloatPoint a2 = PointOf(f.arrow2.point);
    const bool drawn1 = f.extension1.drawn != 0;
    const bool drawn2 = f.extension2.drawn != 0;
    const CFloatPoint b1 = drawn1 ? PointOf(f.extension1.base) : a1;
    const CFloatPoint s1 = drawn1 ? PointOf(f.extension1.start) : a1;
    const CFloatPoint e1 = drawn1 ? PointOf(f.extension1.end) : a1;
    const CFloatPoint b2 = drawn2 ? PointOf(f.extension2.base) : a2;
    const CFloatPoint s2 = drawn2 ? PointOf(f.extension2.start) : a2;
    const CFloatPoint e2 = drawn2 ? PointOf(f.extension2.end) : a2;
    const CFloatPoint sb1 = Scaled(b1), sb2 = Scaled(b2), ss1 = Scaled(s1), ss2 = Scaled(s2);
    const CFloatPoint se1 = Scaled(e1), se2 = Scaled(e2), sa1 = Scaled(a1), sa2 = Scaled(a2);
    const CFloatPoint sd1 = Scaled(PointOf(f.lineStart)), sd2 = Scaled(PointOf(f.lineEnd));
    CFloatPoint turned = sd2 - sd1;
    // The perpendicular to the dimension line, used when both bases lie on their arrows and give
    // no direction. A line along (1, 0) gives (0, -1).
    turned = {turned.y, -turned.x};
    const CFloatPoint v0 = FirstDirection({sb1 - sa1, sb2 - sa2, turned});

    const DimensionText& t = f.text;
    // The middle of the text's lower edge, in file units, found from whichever base point the file
    // uses and turned with the text.
    const CFloatPoint reference =
        PointOf(t.position) +
        TextOffset(t, kBottomCentreY).GetRotated(CC_DegToRad(NormalizeAngle(t.angle)));
    const CFloatPoint foot = Foot(a2, a1, reference);
    const CFloatPoint span = a2 - a1;
    const double spanSquared = DotProduct(span, span);

    SizeShapeData block;
    block.p0 = sa1;
    block.p1 = sa2;
    block.v0 = v0;
    block.leg0 = SignedLeg(sb1 - sa1, v0);
    block.leg1 = SignedLeg(sb2 - sa2, v0);
    // The text's place as a fraction of the way from the first arrow to the second: a foot at 25
    // on a span of 50 gives 0.5, and a text beyond the arrows gives less than 0 or more than 1.
    // Being a ratio, it can be taken from unscaled points. Arrows that coincide would divide by
    // zero and get the middle.
    block.textPos = CC_FLOAT_EQ(span.Length(), 0) ? 0.5 : DotProduct(span, foot - a1) / spanSquared;
    block.flag = t.flag == 0 ? 1 : 0;
    ObjectRef shape = Finish(Create(kTypeSize, &block, sizeof block), f.attr, layer);
    if (!shape)
        return nullptr;

    SizeStyleData style;
    SetArrowsAndFont(style, f.arrow1, f.arrow2, t, r.FontName(t.font));
    // The style has one value for both sides, so the smaller of the two distances is taken. A side
    // without an extension line has its points on the arrow, which makes the gap and the drop 0.
    style.lineGap = std::min(Distance(ss1, sb1), Distance(ss2, sb2));
    style.lineJut = std::min(Distance(sa1, sd1), Distance(sa2, sd2));
    style.lineDrop = std::min(Distance(se1, sa1), Distance(se2, sa2));
    // The gap is negative when the text lies on the right of the dimension line as read.
    CFloatPoint u = sa2 - sa1;
    // The direction is made to point right, or up when it is vertical, so that a dimension drawn
    // from right to left gets the same sign as one drawn from left to right. For u = (-50, 0) the
    // normal becomes (0, 50), and a text above the line has a positive gap.
    if (CC_FLOAT_EQ(u.x, 0)) {
        u.y = std::fabs(u.y);
    } else if (u.x < 0) {
        u = {-u.x, -u.y};
    }
    const CFloatPoint normal(-u.y, u.x);
    const CFloatPoint offset = Scaled(reference - foot);
    style.textGap = DotProduct(normal, reference - foot) < 0 ? -offset.Length() : offset.Length();
    style.fontWidthScale = 0;
    SetStyle(shape.get(), PROP_SIZE_STYLE, kTypeSizeStyle, &style, sizeof style);
    FinishDimension(shape.get(), block, t);
    return shape;
}

// Works like the linear dimension, with the arc in place of the line: the arrows, seen from the
// centre, give the angles, and the distances between drawn points give the style.
ObjectRef ImportConverters::AngularDimension(const AngularDimensionFeature& f, int& layer) {
    const CFloatPoint c = PointOf(f.centre);
    const double a0 = CC_DegToRad(f.startAngle);
    const double a1Angle = CC_DegToRad(f.endAngle);
    // The ends of the drawn arc, worked out from its angles. They may lie beyond the arrows, and
    // their distance from them is the jut.
    const CFloatPoint sq1 = Scaled(c + CFloatPoint(std::cos(a0), std::sin(a0)) * f.radius);
    const CFloatPoint sq2 =
        Scaled(c + CFloatPoint(std::cos(a1Angle), std::sin(a1Angle)) * f.radius);
    const CFloatPoint sb1 = Scaled(PointOf(f.extension1.base));
    const CFloatPoint ss1 = Scaled(PointOf(f.extension1.start));
    const CFloatPoint se1 = Scaled(PointOf(f.extension1.end));
    const CFloatPoint sb2 = Scaled(PointOf(f.extension2.base));
    const CFloatPoint ss2 = Scaled(PointOf(f.extension2.start));
    const CFloatPoint se2 = Scaled(PointOf(f.extension2.end));
    const CFloatPoint sa1 = Scaled(PointOf(f.arrow1.point));
    const CFloatPoint sa2 = Scaled(PointOf(f.arrow2.point));
    const CFloatPoint sc = Scaled(c);
    const DimensionText& t = f.text;
    // Here the reference point is the centre of the text, not its lower edge, because the gap is
    // measured along the radius.
    const CFloatPoint reference =
        Scaled(PointOf(t.position)) +
        Scaled(TextOffset(t, kCentreY)).GetRotated(CC_DegToRad(NormalizeAngle(t.angle)));

    double textAngle = DirectionDegrees(reference - sc);
    // The exact directions go in unrounded, so that a very small arc does not shrink to a point
    // before ArcEndsOf has decided whether its ends may be snapped.
    const ArcEnds ends =
        ArcEndsOf(ExactDirectionDegrees(sa1 - sc), ExactDirectionDegrees(sa2 - sc));
    const double start = ends.start;
    double end = ends.end;
    // The end is raised past the start so that the arc is one rising range: 300 to 60 becomes 300
    // to 420.
    if (end < start)
        end += 360;
    // The text's angle is brought to the first turn at or after the start. On the arc 300 to 420 a
    // text at 0 becomes 360, which is the fraction 60 / 120 = 0.5. The turns are worked out with
    // ceil instead of being counted off in a loop.
    if (textAngle > end)
        textAngle -= 360 * std::ceil((textAngle - end) / 360);
    if (textAngle < start)
        textAngle += 360 * std::ceil((start - textAngle) / 360);
    double textPos = 0.5;
    if (!CC_FLOAT_EQ(start, end)) {
        textPos = (textAngle - start) / (end - start);
        // A text just before the start comes out nearly a turn past it. On the arc 0 to 90 a text
        // at 350 gives 3.89, while a turn less gives -10 / 90 = -0.11, which is nearer to the arc
        // and is used.
        const double wrapped = (textAngle - 360 - start) / (end - start);
        if (textPos > 1 && std::fabs(wrapped) < textPos - 1)
            textPos = wrapped;
    }
    AngleShapeData block;
    block.p0 = sc;
    block.radius = ScaledLength(f.radius);
    block.start = start;
    block.end = end;
    block.textPos = textPos;
    ObjectRef shape = Finish(Create(kTypeAngle, &block, sizeof block), f.attr, layer);
    if (!shape)
        return nullptr;
    SizeStyleData style;
    SetArrowsAndFont(style, f.arrow1, f.arrow2, t, r.FontName(t.font));
    style.lineGap = std::min(Distance(sb1, ss1), Distance(sb2, ss2));
    style.lineJut = std::min(Distance(sq1, sa1), Distance(sq2, sa2));
    style.lineDrop = std::min(Distance(se1, sa1), Distance(se2, sa2));
    // From the arc to the near edge of the text: with radius 50, the text's centre at 53.5 and a
    // font height of 5, the gap is 3.5 - 2.5 = 1. It needs the font height that SetArrowsAndFont
    // has just set.
    style.textGap = std::fabs(Distance(reference, sc) - block.radius) - style.fontHeight / 2;
    SetStyle(shape.get(), PROP_ANGLE_STYLE, kTypeAngleStyle, &style, sizeof style);
    FinishDimension(shape.get(), block, t);
    return shape;
}

ObjectRef ImportConverters::RadiusDimension(const RadiusDimensionFeature& f, int& layer) {
    const CFloatPoint d1 = Scaled(PointOf(f.lineStart));
    const CFloatPoint d2 = Scaled(PointOf(f.lineEnd));
    const CFloatPoint a = Scaled(PointOf(f.arrow.point));
    const DimensionText& t = f.text;
    const CFloatPoint size = Scaled({t.width, t.height});
    const int base = BaseIndex(t.basePoint);
    const CFloatPoint reference =
        Scaled(PointOf(t.position)) +
        CFloatPoint(kOffsetX[base] * size.x, kBottomCentreY[base] * size.y)
            .GetRotated(CC_DegToRad(NormalizeAngle(t.angle)));
    const CFloatPoint foot = Foot(d1, d2, reference);

    // p0 is the end of the line from which the radius runs to the arrow. With the arrow between
    // the ends it is the end away from the text; with the arrow on d1 it is d2; otherwise it stays
    // d1.
    CFloatPoint p0 = d1;
    double lineJut = 0;
    if (!PointsEqual(a, d2) && !PointsEqual(a, d1)) {
        const bool towardsEnd = DotProduct(d2 - a, foot - a) > 0;
        p0 = towardsEnd ? d1 : d2;
        lineJut = Distance(a, p0);
    } else if (PointsEqual(a, d1) && !PointsEqual(a, d2)) {
        p0 = d2;
    }
    const CFloatPoint radius = a - p0;
    CircleDimensionData block;
    block.p0 = p0;
    block.radius = radius.Length();
    block.angle = DirectionDegrees(radius);
    // The text's place in parts of the radius from p0, with 1 at the arrow. A radius of 0 has no
    // such place and gets the middle.
    block.textPos = CC_FLOAT_EQ(block.radius, 0)
                        ? 0.5
                        : std::fabs(DotProduct(foot - p0, radius)) / DotProduct(radius, radius);
    block.flag = t.flag == 0 ? 1 : 0;
    ObjectRef shape = Finish(Create(kTypeRadius, &block, sizeof block), f.attr, layer);
    if (!shape)
        return nullptr;
    RadiusStyleData style;
    style.arrowKind = MapArrowKind(f.arrow.code, f.arrow.placement);
    style.arrowSize = f.arrow.size * kArrowSizeFactor;
    style.lineJut = lineJut;
    style.textGap = Distance(reference, foot);
    style.fontHeight = ScaledLength(t.height);
    if (t.font > 0)
        CopyFontName(style.fontName, r.FontName(t.font));
    SetStyle(shape.get(), PROP_RADIUS_STYLE, kTypeRadiusStyle, &style, sizeof style);
    FinishDimension(shape.get(), block, t);
    return shape;
}

ObjectRef ImportConverters::DiameterDimension(const DiameterDimensionFeature& f, int& layer) {
    const CFloatPoint d1 = Scaled(PointOf(f.lineStart));
    const CFloatPoint d2 = Scaled(PointOf(f.lineEnd));
    const CFloatPoint a1 = Scaled(PointOf(f.arrow1.point));
    const CFloatPoint a2 = Scaled(PointOf(f.arrow2.point));
    const DimensionText& t = f.text;
    const CFloatPoint size = Scaled({t.width, t.height});
    // The file gives no centre to this converter, so the middle between the arrows serves.
    const CFloatPoint centre = (a1 + a2) * 0.5;
    const int base = BaseIndex(t.basePoint);
    // The offset is turned by the direction of the dimension line and not by the text's own angle,
    // unlike in the other dimensions.
    const CFloatPoint reference =
        Scaled(PointOf(t.position)) +
        CFloatPoint(kOffsetX[base] * size.x, kBottomCentreY[base] * size.y)
            .GetRotated((d2 - centre).GetAngle());
    const CFloatPoint foot = Foot(d1, d2, reference);
    const CFloatPoint half = a2 - centre;
    CircleDimensionData block;
    block.p0 = centre;
    block.radius = Distance(a1, centre);
    block.angle = DirectionDegrees(d2 - centre);
    // Measured from the centre towards the second arrow, so a text on the first arrow's side is
    // negative. With arrows at (-10, 0) and (10, 0) a foot at (5, 0) gives 0.5.
    block.textPos = CC_FLOAT_EQ(half.Length(), 0)
                        ? 0.5
                        : DotProduct(foot - centre, half) / DotProduct(half, half);
    block.flag = t.flag == 0 ? 1 : 0;
    ObjectRef shape = Finish(Create(kTypeDiameter, &block, sizeof block), f.attr, layer);
    if (!shape)
        return nullptr;
    DiameterStyleData style;
    SetArrowsAndFont(style, f.arrow1, f.arrow2, t, r.FontName(t.font));
    style.lineJut = std::min(Distance(a1, d1), Distance(a2, d2));
    style.textGap = Distance(foot, reference);
    SetStyle(shape.get(), PROP_DIAMETER_STYLE, kTypeDiameterStyle, &style, sizeof style);
    FinishDimension(shape.get(), block, t);
    return shape;
}

ObjectRef ImportConverters::Label(const LabelFeature& f, int& layer) {
    const DimensionText& t = f.text;
    LabelShapeData block;
    block.flag = 0;
    // A label is placed by the centre of its text. The offset is added in file units, before the
    // scaling, and is not turned.
    block.textPoint = Scaled(PointOf(t.position) + TextOffset(t, kCentreY));
    ObjectRef label = Leader(kTypeLabel, &block, sizeof block, f.points, f.attr, t, layer);
    if (!label)
        return nullptr;
    const double ratio = WidthRatio(t);
    LabelStyleData style;
    style.arrowKind = MapArrowKind(f.arrowCode, 1);
    style.arrowSize = f.arrowSize * kArrowSizeFactor;
    style.fontHeight = ScaledLength(t.height);
    // A ratio within the tolerance leaves the scale at 0, the value the linear dimension's style
    // also gets.
    style.fontWidthScale = std::fabs(ratio - 1) > kWidthScaleTolerance ? ratio : 0;
    if (t.font > 0)
        CopyFontName(style.fontName, r.FontName(t.font));
    SetStyle(label.get(), PROP_LABEL_STYLE, kTypeLabelStyle, &style, sizeof style);
    SetDouble(label.get(), PROP_TEXT_ANGLE, NormalizeAngle(t.angle));
    SetItalic(label.get(), t.slant);
    return label;
}

ObjectRef ImportConverters::Balloon(const BalloonFeature& f, int& layer) {
    const BalloonShapeData block;
    ObjectRef balloon = Leader(kTypeBalloon, &block, sizeof block, f.points, f.attr, f.text, layer);
    if (!balloon)
        return nullptr;
    const DimensionText& t = f.text;
    BalloonStyleData style;
    style.arrowKind = MapArrowKind(f.arrowCode, 1);
    style.arrowSize = f.arrowSize * kArrowSizeFactor;
    style.fontHeight = ScaledLength(t.height);
    // Unlike a label, a balloon keeps the ratio even when it is close to 1.
    style.fontWidthScale = WidthRatio(t);
    if (t.font > 0)
        CopyFontName(style.fontName, r.FontName(t.font));
    SetStyle(balloon.get(), PROP_BALLOON_STYLE, kTypeBalloonStyle, &style, sizeof style);
    SetItalic(balloon.get(), t.slant);
    return balloon;
}

// --- The reader ------------------------------------------------------------------------------

CSXFRader::CSXFRader(CPluginTool* tool) : m_fonts(kMaxFontCode + 1), m_tool(tool) {}

CSXFRader::~CSXFRader() = default;

// The answer is -1 for a code outside the table, which no colour word equals, so a caller can tell
// it from black, 0.
int CSXFRader::ColourOf(int code) const {
    return code >= 1 && code <= kMaxColourCode ? m_colours[static_cast<size_t>(code)] : -1;
}

// Gives each code its value before the file is read, because ReadTables overwrites the entries the
// file defines and leaves the others. Line type code 1 is host style 0. Layers start as null,
// which sends their features to the fallback layer.
void CSXFRader::InitTables() {
    m_layers.fill(nullptr);
    m_colours.fill(0);
    for (int code = 1; code <= kPredefinedColourCount; ++code) {
        const auto& rgb = kPredefinedColours[code - 1];
        m_colours[static_cast<size_t>(code)] = static_cast<int>(ColourWord(rgb[0], rgb[1], rgb[2]));
    }
    m_lineStyles.fill(0);
    for (int code = 1; code <= kPredefinedLineTypeCount; ++code)
        m_lineStyles[static_cast<size_t>(code)] = code - 1;
    m_widths.fill(0);
    for (int code = 1; code <= 9; ++code)
        m_widths[static_cast<size_t>(code)] = kStandardWidths[code - 1];
    std::fill(m_fonts.begin(), m_fonts.end(), kDefaultFontName);
}

// Finds a layer for the code in up to three steps: a new layer of the fitted name, the page's
// layer of that name, and last a new layer without a name from the file. A display flag of 0 makes
// a layer that is not shown, printed or selectable. The flags go to new layers and not to one that
// was found.
void CSXFRader::SetLayer(int code, const char* name, int displayFlag) {
    if (code < 1 || code > kMaxLayerCode)
        return;
    const std::string fitted = fit_tally::FitHostName(name, m_fitted, fit_tally::kCutLayerNames);
    const bool cut = fitted.size() < std::strlen(name);
    const int flags = displayFlag ? kLayerFlagsShown : 0;
    CCadLayer* layer = DocumentObject<CCadLayer>(DOCPI_NEW_LAYER, fitted.c_str(), flags);
    // A name the page already has: the features of this code go to that layer, unless only
    // its cut form is the same, which names a different layer of the file.
    if (!layer && !cut)
        layer = DocumentObject<CCadLayer>(DOCPI_FIND_LAYER, fitted.c_str());
    if (!layer)
        layer = DocumentObject<CCadLayer>(DOCPI_NEW_LAYER, nullptr, flags);
    m_layers[static_cast<size_t>(code)] = layer;
}

namespace {
// Reads one table to its end flag; handle(code, record) takes each entry that has a code,
// damaged() each entry the library could not read.
template <class Record, class Handle, class Damaged>
void ReadTable(int table, Handle handle, Damaged damaged) {
    int end = 0;
    do {
        // A fresh record for each entry, so nothing is left over from the one before. The display
        // flag starts at -1, so a layer whose flag is not filled in counts as shown, as any value
        // but 0 does.
        Record record{};
        if constexpr (std::is_same_v<Record, LayerRecord>)
            record.displayFlag = -1;
        // The end flag comes with the read itself, so the entry is handled before the flag is
        // looked at. Code 0 is no entry and is passed over.
        const int code = SXFread_table(table, &record, &end);
        if (code > 0)
            handle(code, record);
        else if (code < 0)
            damaged();
    } while (!end);
}

// The colour word of a user colour: white comes in as black, as for the predefined ones.
uint32_t UserColourWord(const UserColourRecord& c) {
    const int red = c.red & 0xFF;
    const int green = c.green & 0xFF;
    const int blue = c.blue & 0xFF;
    // Exact white alone is changed; (255, 255, 254) keeps its colour.
    if (red == 255 && green == 255 && blue == 255)
        return ColourWord(0, 0, 0);
    return ColourWord(red, green, blue);
}
} // namespace

// An entry that could not be read leaves its code as it was at the start, as for a code the
// file does not define.
void CSXFRader::ReadTables() {
    // Makes the handler for unreadable entries of one table, which counts them under the table's
    // instance name.
    const auto damaged = [this](int table) {
        return [this, table] { LeaveOutDamaged(TableInstanceName(table)); };
    };
    ReadTable<LayerRecord>(
        kTableLayer,
        [this](int code, const LayerRecord& layer) {
            SetLayer(code, layer.name, layer.displayFlag);
        },
        damaged(kTableLayer));
    // Predefined colours and line types keep the codes they have from the start.
    ReadTable<PredefinedColourRecord>(
        kTablePredefinedColour, [](int, const auto&) {}, damaged(kTablePredefinedColour));
    ReadTable<UserColourRecord>(
        kTableUserColour,
        [this](int code, const UserColourRecord& c) {
            if (code <= kMaxColourCode)
                m_colours[static_cast<size_t>(code)] = static_cast<int>(UserColourWord(c));
        },
        damaged(kTableUserColour));
    ReadTable<PredefinedLineTypeRecord>(
        kTablePredefinedLineType, [](int, const auto&) {}, damaged(kTablePredefinedLineType));
    ReadTable<UserLineTypeRecord>(
        kTableUserLineType,
        [this](int code, UserLineTypeRecord type) {
            // The file's own pattern is matched to a line style of the host. The segment count
            // comes from the file and is held between 0 and kMaxSegments. The record is taken by
            // value because the host call wants a pointer it may write through.
            if (code <= kMaxLineTypeCode)
                m_lineStyles[static_cast<size_t>(code)] =
                    static_cast<int>(Document(DOCPI_MATCH_LINE_STYLE, type.segment,
                                              std::clamp(type.segmentCount, 0, kMaxSegments)));
        },
        damaged(kTableUserLineType));
    ReadTable<LineWidthRecord>(
        kTableLineWidth,
        [this](int code, const LineWidthRecord& width) {
            if (code <= kMaxWidthCode)
                m_widths[static_cast<size_t>(code)] = width.width;
        },
        damaged(kTableLineWidth));
    ReadTable<TextFontRecord>(
        kTableTextFont,
        [this](int code, const TextFontRecord& font) {
            if (code <= kMaxFontCode)
                m_fonts[static_cast<size_t>(code)] = font.name;
        },
        damaged(kTableTextFont));
}

void CSXFRader::ApplyAttributes(CCadObject* shape, int colour, int lineType, int lineWidth) const {
    // A code outside its table leaves that property as the shape was made with it, and callers
    // pass 0 for just that. The one colour goes to both line and text, since the same call serves
    // lines, texts and dimensions.
    if (colour > 0 && colour <= kMaxColourCode) {
        SetInt(shape, PROP_LINE_COLOR, m_colours[static_cast<size_t>(colour)]);
        SetInt(shape, PROP_TEXT_COLOR, m_colours[static_cast<size_t>(colour)]);
    }
    if (lineType > 0 && lineType <= kMaxLineTypeCode)
        SetInt(shape, PROP_LINE_STYLE, m_lineStyles[static_cast<size_t>(lineType)]);
    if (lineWidth >= 1 && lineWidth <= kMaxWidthCode)
        SetDouble(shape, PROP_LINE_WIDTH, m_widths[static_cast<size_t>(lineWidth)]);
}

const char* CSXFRader::FontName(int code) const {
    // The pointer leads into the font table, so it holds until the entry is overwritten.
    return code > 0 && code <= kMaxFontCode ? m_fonts[static_cast<size_t>(code)].c_str() : nullptr;
}

// A code without a layer goes to the page's first layer or, when there is none, to a new layer
// "0". The fallback is found once and kept for the rest of the import.
CCadLayer* CSXFRader::GetLayer(int code) {
    if (code >= 1 && code <= kMaxLayerCode && m_layers[static_cast<size_t>(code)])
        return m_layers[static_cast<size_t>(code)];
    if (!m_fallbackLayer)
        m_fallbackLayer = DocumentObject<CCadLayer>(DOCPI_GET_FIRST_LAYER, nullptr);
    if (!m_fallbackLayer)
        m_fallbackLayer = DocumentObject<CCadLayer>(DOCPI_NEW_LAYER, "0", kLayerFlagsShown);
    return m_fallbackLayer;
}

void CSXFRader::PutOnLayer(int code) {
    Document(DOCPI_SET_LAYER, GetLayer(code), 0);
}

void CSXFRader::ReportError() const {
    ShowLibraryError();
}

// Reads the members of the assembly whose head was read last, so it must follow that read
// directly. Each record passes to a holder, which frees it.
void CSXFRader::ReadMembers(ShapeHolders& members, bool reportFailures) {
    int end = 0;
    do {
        char typeName[kTypeNameSize] = {};
        void* record = nullptr;
        const int result = SXFread_next_feature(typeName, record, &end);
        if (result < 1) {
            // An empty assembly answers 0: only a failed read is an error.
            if (reportFailures && result < 0)
                ReportError();
            // Goes on to the test of the end flag, so an empty assembly, whose one read answers 0
            // and sets the flag, ends here.
            continue;
        }
        members.push_back(std::make_unique<CSXFShape>(typeName, record));
    } while (!end);
}

void CSXFRader::ReadCompositeCurves() {
    int end = 0;
    do {
        void* record = nullptr;
        const int identifier = SXFread_assembly_name(kAssemblyCompositeCurve, record, &end);
        if (identifier < 0)
            LeaveOutDamaged(AssemblyInstanceName(kAssemblyCompositeCurve));
        if (identifier < 0 || !record)
            continue;
        // The fields are copied out because the record is deleted before the members are read. The
        // identifier is what the fills name as their boundary.
        auto curve = std::make_unique<CCompositeCurve>();
        const auto* fields = static_cast<const CompositeCurveRecord*>(record);
        curve->colour = fields->colour;
        curve->lineType = fields->lineType;
        curve->lineWidth = fields->lineWidth;
        curve->visibility = fields->visibility;
        SXFdelete_assembly(kAssemblyCompositeCurve, record);
        ReadMembers(curve->members, true);
        m_curves[identifier] = std::move(curve);
    } while (!end);
}

void CSXFRader::ReadSubFigures() {
    int end = 0;
    do {
        void* record = nullptr;
        // A sub-figure whose head is damaged has no name to be placed by; its members go with it.
        if (SXFread_assembly_name(kAssemblySubFigure, record, &end) < 0)
            LeaveOutDamaged(AssemblyInstanceName(kAssemblySubFigure));
        if (!record)
            continue;
        auto figure = std::make_unique<CSubFigure>();
        const auto* fields = static_cast<const SubFigureRecord*>(record);
        figure->name = fields->name;
        figure->type = fields->type;
        // The position in the file, by which FindSubFigure chooses among figures of one name.
        figure->order = m_subFigures.size();
        SXFdelete_assembly(kAssemblySubFigure, record);
        ReadMembers(figure->members, true);
        // A name that comes again keeps both: placements resolve by the order of the file.
        m_subFiguresByName[figure->name].push_back(figure.get());
        // The name index holds plain pointers. They stay good because the figures lie on the heap
        // and moving the owner does not move the figure.
        m_subFigures.push_back(std::move(figure));
    } while (!end);
}

void CSXFRader::SetPaperFromSheet(const SheetRecord& sheet) {
    // Used for a paper code that is neither 0 to 4 nor the free one. The sizes are listed with the
    // long side first, so orientation 0 swaps them: code 4 becomes 210 by 297. A free size that is
    // not positive is taken as 100.
    double size[2] = {420, 297};
    if (sheet.paperCode >= 0 && sheet.paperCode <= 4) {
        size[0] = kPaperSizes[sheet.paperCode][0];
        size[1] = kPaperSizes[sheet.paperCode][1];
    } else if (sheet.paperCode == kFreePaperCode) {
        size[0] = sheet.width > 0 ? sheet.width : kFreePaperDefault;
        size[1] = sheet.height > 0 ? sheet.height : kFreePaperDefault;
    }
    if (sheet.orientation == 0)
        std::swap(size[0], size[1]);
    Document(DOCPI_SET_PAPER, size, 1);
}

void CSXFRader::ReadSheets() {
    int end = 0;
    do {
        void* record = nullptr;
        // A sheet whose head is damaged keeps its members: they go to a sheet the host names,
        // on the paper as it is.
        const bool damaged = SXFread_assembly_name(kAssemblySheet, record, &end) < 0;
        if (damaged)
            LeaveOutDamaged(AssemblyInstanceName(kAssemblySheet));
        else if (!record)
            continue;
        // The record is copied before it is deleted, for the sheet's name is still needed while
        // the features are read.
        const SheetRecord sheet = record ? *static_cast<const SheetRecord*>(record) : SheetRecord{};
        SXFdelete_assembly(kAssemblySheet, record);
        if (!damaged)
            SetPaperFromSheet(sheet);
        // The assembly's own sheet is made for the first feature that lands a shape on it (not
        // one that places a figure with a sheet of its own, nor one that lands nothing), so
        // that a drawing whose sheets are all such figures gets no empty sheet besides them.
        // It is made before that feature is converted, which takes the sheet's scale.
        const char* const name = damaged ? nullptr : sheet.name;
        // Cleared for each assembly, since the three together tell whether it has a sheet, where
        // shapes go at present and which figure's sheet came first.
        g_importSheet = nullptr;
        m_currentSheet = nullptr;
        m_firstFigureSheet = nullptr;
        int featureEnd = 0;
        do {
            char typeName[kTypeNameSize] = {};
            void* feature = nullptr;
            if (SXFread_next_feature(typeName, feature, &featureEnd) < 1)
                continue;
            const CSXFShape holder(typeName, feature);
            if (!g_importSheet && !PlacesSheetFigure(holder) && !LandsNothing(holder))
                MakeAssemblySheet(name);
            int layerCode = 0;
            ObjectRef shape = ConvertFeature(&holder, layerCode);
            // Null does not have to mean a loss: a figure with a sheet of its own has put its
            // members into the document by now.
            if (!shape)
                continue;
            // The layer is set first, so that the shape is added to it.
            PutOnLayer(layerCode);
            Document(DOCPI_ADD_SHAPE, shape.get());
        } while (!featureEnd);
        // An assembly whose features made no sheet still is a sheet of the drawing; one whose
        // figures made sheets leaves the first of them current.
        if (!g_importSheet && !m_firstFigureSheet)
            MakeAssemblySheet(name);
        else if (!g_importSheet)
            Document(DOCPI_SET_SHEET, m_firstFigureSheet, 1);
    } while (!end);
}

void CSXFRader::FreeAssemblies() {
    // The index points into the figures, so it goes before them. CountUnplacedFigures reads both
    // and therefore has to run earlier.
    m_subFiguresByName.clear();
    m_subFigures.clear();
    m_curves.clear();
}

void CSXFRader::LeaveOut(const std::string& typeName) {
    ++m_leftOut[typeName == kUnreadableInstance ? kUnreadableText : typeName];
}

void CSXFRader::LeaveOutDamaged(const char* instanceName) {
    LeaveOut(instanceName ? instanceName : "");
    // The library queued the entry's fault; the message of what was left out names it, so
    // it must not show as the fault of a later failure.
    TakeLibraryMessage();
}

LibraryMessage CSXFRader::TakeLibraryMessage() {
    LibraryMessage message;
    char* text = nullptr;
    char* token = nullptr;
    // The texts are copied when the library answers 1; otherwise both pointers may still be null,
    // which a string cannot be made from.
    if (SXFPopMsg(text, &message.line, token) == 1) {
        message.text = text;
        message.token = token;
    }
    return message;
}

void CSXFRader::CountUnplacedFigures() {
    const auto isAttribute = [](const std::unique_ptr<CSXFShape>& member) {
        return FeatureKindOf(member->TypeName()) == kAttributeKind;
    };
    for (const auto& figure : m_subFigures) {
        // A figure of attributes alone would have drawn nothing.
        if (m_placed.contains(figure.get()) ||
            std::all_of(figure->members.begin(), figure->members.end(), isAttribute))
            continue;
        // From a sheet the last figure of a name is the one found. An earlier one was hidden by it
        // and is reported under its name, while any other goes into the plain count of unplaced
        // figures. With two figures "A" and neither placed, the first counts as hidden and the
        // second as unplaced.
        if (m_subFiguresByName.at(figure->name).back() != figure.get())
            ++m_hiddenFigures[figure->name];
        else
            ++m_unplacedFigures;
    }
}

std::string CSXFRader::CutMessage(const char* path) const {
    if (!m_cut)
        return {};
    return "SXF ファイル " + std::filesystem::path(path).filename().string() +
           " は途中で切れています。\n" + std::to_string(m_cut->line) +
           " 行目: " + cp932::ToUtf8(m_cut->text) + "\nそこまでの図形を読み込みました。";
}

std::string CSXFRader::LeftOutMessage() const {
    std::vector<import_names::LeftOutEntry> entries(m_leftOut.begin(), m_leftOut.end());
    for (const auto& [name, count] : m_hiddenFigures)
        entries.emplace_back("名前が重複して配置されなかった部分図「" + cp932::ToUtf8(name) + "」",
                             count);
    entries.emplace_back("配置されていない部分図", m_unplacedFigures);
    entries.emplace_back("図形数の上限 (" + std::to_string(kMaxShapesPerImport) + ") を超えた要素",
                         m_beyondLimit);
    return import_names::LeftOutMessage(entries);
}

int CSXFRader::Import(const char* path, const char* baseName) {
    // The library takes writable text, so it gets a copy. A null path becomes an empty one.
    std::string pathCopy = path ? path : "";
    char buffers[4][260] = {};
    const int opened = SXFopen_part21(pathCopy.data(), 0, 0.001, 0.001, 0.0, 2, 1, buffers[0],
                                      buffers[1], buffers[2], buffers[3]);
    if (opened < 0) {
        ReportError();
        return 0;
    }
    // A positive answer means a file that breaks off. Its message is taken from the queue for the
    // closing report, and what comes before the break is still read.
    if (opened > 0)
        m_cut = TakeLibraryMessage();
    // The page comes before the tables, because reading the layer table makes layers in it.
    Document(DOCPI_NEW_PAGE, const_cast<char*>(baseName));
    g_importSheet = nullptr;
    InitTables();
    ReadTables();
    ReadCompositeCurves();
    ReadSubFigures();
    ReadSheets();
    CountUnplacedFigures();
    FreeAssemblies();
    std::string message = CutMessage(pathCopy.c_str());
    // What was cut off, what was left out and what was shortened are shown in one box, with a line
    // break between the parts that have something to say.
    for (const std::string& part : {LeftOutMessage(), m_fitted.Message(fit_tally::kFittedOnImport)})
        if (!part.empty())
            message += (message.empty() ? "" : "\n") + part;
    if (!message.empty())
        ShowMessageBox(message);
    // A failed close is reported and answers 0, although the shapes read so far are in the
    // document.
    if (SXFclose_part21() < 0) {
        ReportError();
        return 0;
    }
    return 1;
}

// --- Dispatch, sub-figures and fills -------------------------------------------------------------

ObjectRef CSXFRader::ConvertFeature(const CSXFShape* holder, int& layerCode) {
    if (!holder)
        return nullptr;
    // The limit counts members as well as what holds them: a group of ten lines uses eleven. Past
    // it a feature is counted once and its members are not looked at.
    if (m_shapeCount >= kMaxShapesPerImport) {
        ++m_beyondLimit;
        return nullptr;
    }
    const int kind = FeatureKindOf(holder->TypeName());
    // A converter sets this flag when it returns null and yet nothing is to be counted, because
    // its parts were counted or nothing was lost. It is cleared before the call and again after
    // it, since members are converted through this method too, and a member's flag must not excuse
    // the feature that contains it.
    m_accounted = false;
    ObjectRef shape =
        kind >= 0 && holder->Record() ? ConvertByKind(kind, holder->Record(), layerCode) : nullptr;
    if (shape)
        ++m_shapeCount;
    else if (!m_accounted)
        LeaveOut(holder->TypeName());
    m_accounted = false;
    return shape;
}

// The record has no type of its own, so the kind alone decides the cast. The numbers here must
// agree with those FeatureKindOf gives.
ObjectRef CSXFRader::ConvertByKind(int kind, const void* record, int& layer) {
    ImportConverters c(*this);
    switch (kind) {
    case 0:
        return c.Arc(*static_cast<const ArcFeature*>(record), layer);
    case 1:
        return c.EllipseArc(*static_cast<const EllipseArcFeature*>(record), layer);
    case 2:
        return c.Polyline(*static_cast<const PolylineFeature*>(record), layer);
    case 3:
        return c.Spline(*static_cast<const SplineFeature*>(record), layer);
    case 4:
        return c.Line(*static_cast<const LineFeature*>(record), layer);
    case 5:
        return c.Circle(*static_cast<const CircleFeature*>(record), layer);
    case 6:
        return c.Ellipse(*static_cast<const EllipseFeature*>(record), layer);
    case 7:
        return c.Text(*static_cast<const TextFeature*>(record), layer);
    case 8:
        return c.PointMarker(*static_cast<const PointMarkerFeature*>(record), layer);
    case 10:
        return c.LinearDimension(*static_cast<const LinearDimensionFeature*>(record), layer);
    case 11:
        return c.AngularDimension(*static_cast<const AngularDimensionFeature*>(record), layer);
    case 12:
        return c.RadiusDimension(*static_cast<const RadiusDimensionFeature*>(record), layer);
    case 13:
        return c.DiameterDimension(*static_cast<const DiameterDimensionFeature*>(record), layer);
    case 14:
        return c.Label(*static_cast<const LabelFeature*>(record), layer);
    case 15:
        return c.Balloon(*static_cast<const BalloonFeature*>(record), layer);
    case 16:
        return ConvertHatching(record, layer);
    case 18:
        return ConvertColourFill(record, layer);
    case 19:
        return ConvertTiles(record, layer);
    case kSubFigureLocateKind:
        return PlaceSubFigure(record, layer);
    case kAttributeKind:
        // The title block's data: nothing of it is drawn, so nothing is lost.
        m_accounted = true;
        return nullptr;
    default: // externally defined symbols and hatches
        return nullptr;
    }
}

// Foresees, without making anything, whether a feature would put a shape on the sheet. It has to
// follow the converters' decisions, or an empty sheet is made or a needed one is missing when the
// conversion takes its scale.
bool CSXFRader::LandsNothing(const CSXFShape& holder) {
    const int kind = FeatureKindOf(holder.TypeName());
    const void* record = holder.Record();
    if (kind < 0 || !record)
        return true;
    if (kind == kSubFigureLocateKind) {
        const CSubFigure* figure =
            PlaceableFigure(static_cast<const SubFigureLocateFeature*>(record)->name);
        if (!figure || figure->type < 1 || figure->type > 4)
            return true;
        // Types 1, 2 and 4 count as landing something whatever they hold, as a symbol's group is
        // kept even when empty. A type 3 group is dropped when it has no members, so its members
        // are asked.
        if (figure->type != 3)
            return false;
        // Put on the stack as in a real placement, so that names inside resolve the same way and a
        // figure that contains itself ends the recursion.
        m_placing.push_back(figure);
        const bool nothing =
            std::all_of(figure->members.begin(), figure->members.end(),
                        [this](const auto& member) { return LandsNothing(*member); });
        m_placing.pop_back();
        return nothing;
    }
    bool fill = false;
    bool bounded = false;
    VisitAsAlternative<FeatureRecord>(record, static_cast<size_t>(kind), [&](const auto& fields) {
        // The fills are the records with an outer boundary, which the compiler finds by that
        // member. A fill without a usable outer curve makes nothing.
        if constexpr (requires { fields.outerBoundary; }) {
            fill = true;
            bounded = CurveWithMembers(fields.outerBoundary) != nullptr;
        }
    });
    if (fill)
        return !bounded;
    return ConvertsToNothing(kind);
}

const CSubFigure* CSXFRader::PlaceableFigure(const char* name) const {
    const CSubFigure* figure = FindSubFigure(name);
    // A figure that would place itself, directly or through others, is not placed again.
    if (!figure || std::find(m_placing.begin(), m_placing.end(), figure) != m_placing.end() ||
        static_cast<int>(m_placing.size()) >= kMaxPlacementDepth)
        return nullptr;
    return figure;
}

ObjectRef CSXFRader::PlaceSubFigure(const void* record, int& layerCode) {
    const auto& locate = *static_cast<const SubFigureLocateFeature*>(record);
    const CSubFigure* found = PlaceableFigure(locate.name);
    if (!found)
        return nullptr;
    const CSubFigure& figure = *found;
    // The stack must hold the figure while its members are converted: it settles names inside it
    // and stops circular placements. The pop below is reached on every path through the switch. A
    // type outside 1 to 4 makes nothing, so it does not count as placed.
    m_placing.push_back(&figure);
    if (figure.type >= 1 && figure.type <= 4)
        m_placed.insert(&figure);
    ObjectRef result;
    switch (figure.type) {
    case 1:
    case 2:
        result = PlaceSheetFigure(figure, record);
        break;
    case 3:
        result = PlaceGroupFigure(figure, record, layerCode, false);
        break;
    case 4:
        result = PlaceGroupFigure(figure, record, layerCode, true);
        break;
    default:
        break;
    }
    m_placing.pop_back();
    return result;
}

const CSubFigure* CSXFRader::FindSubFigure(const char* name) const {
    const auto found = m_subFiguresByName.find(name);
    if (found == m_subFiguresByName.end())
        return nullptr;
    const std::vector<const CSubFigure*>& figures = found->second;
    // Inside a figure the name means the nearest one defined before the figure that places it.
    // With figures "A" at positions 0 and 3, a placement inside figure 2 gets the first and a
    // placement from a sheet the last. When none lies before the placer, the last is taken as
    // well.
    if (!m_placing.empty()) {
        const size_t placer = m_placing.back()->order;
        for (auto it = figures.rbegin(); it != figures.rend(); ++it)
            if ((*it)->order < placer)
                return *it;
    }
    return figures.back();
}

bool CSXFRader::PlacesSheetFigure(const CSXFShape& holder) const {
    if (FeatureKindOf(holder.TypeName()) != kSubFigureLocateKind || !holder.Record())
        return false;
    const CSubFigure* figure =
        FindSubFigure(static_cast<const SubFigureLocateFeature*>(holder.Record())->name);
    return figure && (figure->type == 1 || figure->type == 2);
}

namespace {
// A new sheet of the name, cut to what the host takes (counted in fitted), or of a name the
// host picks when the page has one of it already or the host refuses it; made current.
CCadSheet* NewSheet(unsigned code, const char* name, fit_tally::Tally& fitted) {
    const std::string kept =
        name ? fit_tally::FitHostName(name, fitted, fit_tally::kCutSheetNames) : std::string();
    const bool taken = !name || DocumentObject(DOCPI_FIND_SHEET, kept.c_str()) != nullptr;
    auto* sheet = DocumentObject<CCadSheet>(code, taken ? nullptr : kept.c_str());
    // A second try without a name is made only when the host refused a name that was free.
    return sheet || taken ? sheet : DocumentObject<CCadSheet>(code, nullptr);
}
} // namespace

void CSXFRader::MakeAssemblySheet(const char* name) {
    if (g_importSheet)
        return;
    // Sheets keep the order of the file: the assembly's sheet goes before those of the figures
    // it placed before its first shape.
    const bool before = m_firstFigureSheet && Document(DOCPI_SET_SHEET, m_firstFigureSheet, 0) != 0;
    g_importSheet = NewSheet(before ? DOCPI_INSERT_SHEET : DOCPI_NEW_SHEET, name, m_fitted);
    if (!g_importSheet)
        return;
    m_currentSheet = g_importSheet;
    // The assembly's own sheet is at full scale, unlike a figure's sheet, which takes the scale of
    // its placement.
    double factor = 1.0;
    Query(DocumentObject(DOCPI_GET_PAGE, nullptr), OBJPI_SET_SCALE, &factor, 1);
}

// Makes a sheet for the figure and adds the members to the document one by one, each on its own
// layer. There is no single shape to hand back, so it answers null and marks the feature as
// accounted for.
ObjectRef CSXFRader::PlaceSheetFigure(const CSubFigure& figure, const void* record) {
    const auto& locate = *static_cast<const SubFigureLocateFeature*>(record);
    // Kept because a figure may place another with a sheet of its own, and the members after it
    // belong to this one again.
    CCadSheet* const outer = m_currentSheet;
    CCadSheet* const sheet = NewSheet(DOCPI_NEW_SHEET, locate.name, m_fitted);
    if (!sheet)
        return nullptr; // counted as left out
    // Remembered only while the assembly has no sheet of its own, which is later inserted before
    // this one or, if it is never needed, leaves this one current.
    if (!g_importSheet && !m_firstFigureSheet)
        m_firstFigureSheet = sheet;
    m_currentSheet = sheet;
    // A scale that is no scale is taken as 1.
    double scaleX = CC_FLOAT_GT(locate.scaleX, 0) ? locate.scaleX : 1.0;
    Query(DocumentObject(DOCPI_GET_PAGE, nullptr), OBJPI_SET_SCALE, &scaleX, 0);
    // The sheet's scale takes care of the x factor, so what remains for the shapes is y against x:
    // 0.01 and 0.02 leave a stretch of 2 in height.
    const double ratio = locate.scaleY / scaleX;
    // Divided by the scale because Scaled multiplies by it again; the new sheet must be current
    // and have its scale by now.
    const CFloatPoint offset = Scaled({locate.position.x / scaleX, locate.position.y / scaleX});
    const double angle = locate.rotation / 180 * std::numbers::pi;
    const bool moved = !CC_FLOAT_EQ(locate.position.x, 0) || !CC_FLOAT_EQ(locate.position.y, 0);
    for (const auto& member : figure.members) {
        int layerCode = 0;
        ObjectRef shape = ConvertFeature(member.get(), layerCode);
        if (!shape)
            continue;
        PutOnLayer(layerCode);
        // Stretch and turn are about the origin and so come before the move, which they would
        // distort.
        if (!CC_FLOAT_EQ(ratio, 1)) {
            ShapeScaleParams scale{{0, 0}, 1, ratio};
            Query(shape.get(), OBJPI_SCALE, &scale);
        }
        if (!CC_FLOAT_EQ(angle, 0)) {
            ShapeRotateParams rotate{{0, 0}, angle};
            Query(shape.get(), OBJPI_ROTATE, &rotate);
        }
        if (moved) {
            CFloatPoint move = offset;
            Query(shape.get(), OBJPI_MOVE, &move);
        }
        Document(DOCPI_ADD_SHAPE, shape.get());
    }
    // The sheet that placed the figure takes the following shapes; before the sheet assembly
    // has a sheet of its own, the figure's sheet stays current.
    m_currentSheet = outer;
    if (outer)
        Document(DOCPI_SET_SHEET, outer, 0);
    m_accounted = true; // the members went into the document, or were counted themselves
    return nullptr;
}

ObjectRef CSXFRader::PlaceGroupFigure(const CSubFigure& figure, const void* record, int& layerCode,
                                      bool symbol) {
    const auto& locate = *static_cast<const SubFigureLocateFeature*>(record);
    ObjectRef group = symbol ? NewGroup(locate.position.x, locate.position.y) : NewGroup();
    if (!group)
        return nullptr;
    layerCode = locate.layer;
    for (const auto& member : figure.members) {
        ObjectRef shape = ConvertFeature(member.get(), layerCode);
        if (shape)
            Query(group.get(), OBJPI_GROUP_ADD, shape.get());
    }
    // A type 3 group keeps the coordinates of its members; the placement's scale, rotation and
    // position are applied to symbols alone.
    if (!symbol) {
        if (Query(group.get(), OBJPI_GROUP_COUNT, nullptr) > 0)
            return group;
        m_accounted = true; // every member that made nothing was counted itself
        return nullptr;
    }
    // Scaled, turned and then moved, in that order. On a sheet at full scale a point (10, 0) with
    // scale 2, a turn of 90 degrees and position (5, 5) goes to (20, 0), (0, 20) and (5, 25).
    if (!CC_FLOAT_EQ(locate.scaleX, 1) || !CC_FLOAT_EQ(locate.scaleY, 1)) {
        ShapeScaleParams scale{{0, 0}, locate.scaleX, locate.scaleY};
        Query(group.get(), OBJPI_SCALE, &scale);
    }
    const double angle = CC_DegToRad(locate.rotation);
    if (!CC_FLOAT_EQ(angle, 0)) {
        ShapeRotateParams rotate{{0, 0}, angle};
        Query(group.get(), OBJPI_ROTATE, &rotate);
    }
    if (!CC_FLOAT_EQ(locate.position.x, 0) || !CC_FLOAT_EQ(locate.position.y, 0)) {
        CFloatPoint move = Scaled(PointOf(locate.position));
        Query(group.get(), OBJPI_MOVE, &move);
    }
    return group;
}

void CSXFRader::AppendCurveShapes(const CCompositeCurve& curve, CCadObject* array) {
    for (const auto& member : curve.members) {
        // The members' layer codes are dropped, as the converters of the fills set the layer from
        // the fill itself.
        int layerCode = 0;
        ObjectRef shape = ConvertFeature(member.get(), layerCode);
        if (!shape)
            continue;
        // An array takes the address of the pointer, where a group takes the object itself.
        CCadObject* element = shape.get();
        Query(array, OBJPI_ARRAY_ADD, &element);
    }
}

// An identifier the file does not define and a curve without members are the same to the callers:
// no boundary.
const CCompositeCurve* CSXFRader::CurveWithMembers(int identifier) const {
    const auto found = m_curves.find(identifier);
    return found == m_curves.end() || found->second->members.empty() ? nullptr
                                                                     : found->second.get();
}

// The outer curve's shapes come first, then those of the inner ones. Without an outer curve there
// is nothing to fill and the answer is null, while an inner curve that is missing is passed over.
// The curves are converted anew for each fill, so no two fills share a shape.
ObjectRef CSXFRader::CollectBoundary(int outer, const std::vector<int>& inner, bool withInner) {
    const CCompositeCurve* outerCurve = CurveWithMembers(outer);
    if (!outerCurve)
        return nullptr;
    ObjectRef array = Create(kTypeShapeArray, nullptr, 0);
    if (!array)
        return nullptr;
    AppendCurveShapes(*outerCurve, array.get());
    if (withInner)
        for (int id : inner)
            if (const CCompositeCurve* curve = CurveWithMembers(id))
                AppendCurveShapes(*curve, array.get());
    return array;
}

ObjectRef CSXFRader::FinishFill(int outer, CCadObject* boundary, ObjectRef fill) {
    // The curve is there: the callers come this far only when CollectBoundary found it.
    const CCompositeCurve& curve = *m_curves.at(outer);
    // Only a curve of visibility 1 is drawn. Its shapes get the curve's attributes and go into a
    // group with the fill, or alone when there is no fill. Otherwise the fill is returned as it
    // is, and a null one makes the feature count as left out.
    if (curve.visibility != 1)
        return fill;
    ObjectRef outline = NewGroup();
    if (!outline)
        return fill;
    for (CCadObject* shape : ArrayShapes(boundary)) {
        ApplyAttributes(shape, curve.colour, curve.lineType, curve.lineWidth);
        Query(outline.get(), OBJPI_GROUP_ADD, shape);
    }
    if (fill)
        Query(outline.get(), OBJPI_GROUP_ADD, fill.get());
    return outline;
}

namespace {
// The hatching lines of one pattern into group; false when none were laid.
bool HatchLines(CPluginTool* tool, CCadObject* group, CCadObject* boundary,
                const HatchingFeature& h, int k) {
    // The group must come in empty, because success is read from its count after the call.
    ToolHatchLinesParams params{};
    params.group = reinterpret_cast<CGroupShape*>(group);
    params.boundary = reinterpret_cast<CShapeArray*>(boundary);
    params.origin = Scaled({h.originX[k], h.originY[k]});
    params.linesPerGroup = 1;
    params.pitch = ScaledLength(h.spacing[k]);
    params.secondPitch = 0;
    params.angle = h.angle[k];
    CC_ToolInfo(tool, TOOLI_HATCH_LINES, &params, 0);
    return Query(group, OBJPI_GROUP_COUNT, nullptr) > 0;
}
} // namespace

ObjectRef CSXFRader::ConvertHatching(const void* record, int& layerCode) {
    const auto& h = *static_cast<const HatchingFeature*>(record);
    ObjectRef boundary = CollectBoundary(h.outerBoundary, h.innerBoundaries.ids, true);
    if (!boundary)
        return nullptr;
    layerCode = h.layer;
    ObjectRef fill = NewGroup();
    const int patterns = std::min(h.patternCount, kMaxHatchPatterns);
    // A single pattern puts its lines straight into the fill. With more, each gets a group of its
    // own, so that it can have its own colour, line type and width. A pattern that lays no lines
    // is skipped, and the single one then drops the fill so that no empty group reaches the sheet.
    if (fill && patterns == 1) {
        if (HatchLines(m_tool, fill.get(), boundary.get(), h, 0))
            ApplyAttributes(fill.get(), h.colour[0], h.lineType[0], h.lineWidth[0]);
        else
            fill.reset();
    } else if (fill) {
        for (int k = 0; k < patterns; ++k) {
            ObjectRef pattern = NewGroup();
            if (!pattern || !HatchLines(m_tool, pattern.get(), boundary.get(), h, k))
                continue;
            ApplyAttributes(pattern.get(), h.colour[k], h.lineType[k], h.lineWidth[k]);
            Query(fill.get(), OBJPI_GROUP_ADD, pattern.get());
        }
    }
    return FinishFill(h.outerBoundary, boundary.get(), std::move(fill));
}

namespace {
std::vector<CFloatPoint> VerticesOf(CCadObject* shape) {
    std::vector<CFloatPoint> points;
    // The array that comes back is held by this reference and released at the end.
    ObjectRef array(reinterpret_cast<CCadObject*>(Query(shape, OBJPI_GET_VERTICES, nullptr)));
    if (!array)
        return points;
    const auto count = Query(array.get(), OBJPI_ARRAY_COUNT, nullptr);
    for (intptr_t i = 0; i < count; ++i) {
        CFloatPoint point;
        if (Query(array.get(), OBJPI_ARRAY_GET, &point, i))
            points.push_back(point);
    }
    return points;
}

// Joins the outlines end to end into one closed polygon; an outline that meets neither end
// is left out. Null when fewer than three points remain.
ObjectRef BuildFillPolygon(const std::vector<std::vector<CFloatPoint>>& outlines) {
    // A deque, since an outline may join at either end. The four cases are the ways two ends can
    // meet, and the shared point is kept once. After (0, 0) to (10, 0) an outline from (10, 5) to
    // (10, 0) meets the back with its last point, so it is taken in reverse and adds (10, 5). Each
    // outline is tried once, in the order given.
    std::deque<CFloatPoint> joined;
    for (const auto& outline : outlines) {
        if (outline.size() < 2)
            continue;
        if (joined.empty()) {
            joined.assign(outline.begin(), outline.end());
            continue;
        }
        const CFloatPoint first = outline.front();
        const CFloatPoint last = outline.back();
        if (PointsEqual(joined.back(), first)) {
            joined.insert(joined.end(), outline.begin() + 1, outline.end());
        } else if (PointsEqual(joined.front(), first)) {
            for (auto it = outline.begin() + 1; it != outline.end(); ++it)
                joined.push_front(*it);
        } else if (PointsEqual(joined.back(), last)) {
            joined.insert(joined.end(), outline.rbegin() + 1, outline.rend());
        } else if (PointsEqual(joined.front(), last)) {
            for (auto it = outline.rbegin() + 1; it != outline.rend(); ++it)
                joined.push_front(*it);
        }
    }
    if (joined.size() < 3)
        return nullptr;
    const std::vector<CFloatPoint> points(joined.begin(), joined.end());
    ObjectRef array = NewVertexArray(points);
    // The closed flag draws the last side, so the first point need not come again.
    const VertexShapeData block{array.get(), 1};
    return Create(kTypePolygon, &block, sizeof block);
}
} // namespace

ObjectRef CSXFRader::ConvertColourFill(const void* record, int& layerCode) {
    const auto& f = *static_cast<const ColourFillFeature*>(record);
    const bool withInner = !f.innerBoundaries.ids.empty();
    ObjectRef boundary = CollectBoundary(f.outerBoundary, f.innerBoundaries.ids, withInner);
    if (!boundary)
        return nullptr;
    layerCode = f.layer;
    ObjectRef fill = NewGroup();
    if (fill && !withInner) {
        // Without inner curves the boundary holds the outer curve's shapes alone.
        std::vector<std::vector<CFloatPoint>> outlines;
        for (CCadObject* shape : ArrayShapes(boundary.get()))
            outlines.push_back(VerticesOf(shape));
        if (ObjectRef polygon = BuildFillPolygon(outlines)) {
            // The polygon's own line gets no colour; the outline is FinishFill's part, when the
            // curve is visible.
            SetInt(polygon.get(), PROP_LINE_COLOR, static_cast<int>(kNoColour));
            const int colour = ColourOf(f.colour);
            // A colour code outside the table gives -1, and the polygon then gets no face colour.
            if (f.colour >= 1 && colour >= 0) {
                const FaceColorRecord face{0, static_cast<uint32_t>(colour)};
                SetStyle(polygon.get(), PROP_FACE_COLOR, kTypeFace, &face, sizeof face);
            }
            Query(fill.get(), OBJPI_GROUP_ADD, polygon.get());
        }
    }
    return FinishFill(f.outerBoundary, boundary.get(), std::move(fill));
}

ObjectRef CSXFRader::ConvertTiles(const void* record, int& layerCode) {
    const auto& f = *static_cast<const TilesFeature*>(record);
    ObjectRef boundary = CollectBoundary(f.outerBoundary, f.innerBoundaries.ids, true);
    if (!boundary)
        return nullptr;
    layerCode = f.layer;
    ObjectRef fill;
    const bool knownPattern = std::strcmp(f.patternName, kTilePatternName) == 0;
    if (knownPattern) {
        ObjectRef pattern = Create(kTypeShapeArray, nullptr, 0);
        for (const auto& line : kTileLines) {
            const LineShapeData block{Scaled({line[0], line[1]}), Scaled({line[2], line[3]})};
            ObjectRef shape = Create(kTypeLine, &block, sizeof block);
            if (!shape || !pattern)
                continue;
            // Colour code 4, line type code 1 and width code 1, looked up like the file's own:
            // blue, style 0 and 0.13 unless the file's tables change them.
            ApplyAttributes(shape.get(), 4, 1, 1);
            CCadObject* element = shape.get();
            Query(pattern.get(), OBJPI_ARRAY_ADD, &element);
        }
        fill = NewGroup();
        if (fill && pattern) {
            // The diagonal of one tile, turned with the pattern and added to the origin below. At
            // 90 degrees (100, 100) becomes (-100, 100), before the sheet's scale.
            const CFloatPoint tile =
                Scaled({kTileSize, kTileSize}).GetRotated(CC_DegToRad(f.rotation));
            // Two separate lengths scaled in one call as a pair. Each step below is a length and
            // an angle, and the angles go over as the file gives them.
            const CFloatPoint steps = Scaled({f.firstStepLength, f.secondStepLength});
            ToolHatchPatternParams params{};
            params.group = reinterpret_cast<CGroupShape*>(fill.get());
            params.boundary = reinterpret_cast<CShapeArray*>(boundary.get());
            params.origin = Scaled(PointOf(f.origin)) + tile;
            params.pattern = reinterpret_cast<CShapeArray*>(pattern.get());
            params.firstStep[0] = steps.x;
            params.firstStep[1] = f.firstStepAngle;
            params.secondStep[0] = steps.y;
            params.secondStep[1] = f.secondStepAngle;
            params.scaleX = f.scaleX;
            params.scaleY = f.scaleY;
            params.rotation = f.rotation;
            CC_ToolInfo(m_tool, TOOLI_HATCH_PATTERN, &params, 0);
        }
        // An empty group would reach the sheet as a shape with nothing in it, so it is dropped.
        if (fill && Query(fill.get(), OBJPI_GROUP_COUNT, nullptr) <= 0)
            fill.reset();
    }
    ObjectRef result = FinishFill(f.outerBoundary, boundary.get(), std::move(fill));
    if (!knownPattern) {
        // The pattern is lost even where the outline is drawn.
        LeaveOut(kTilesTypeName);
        // Set after the boundary was converted, as each member's conversion clears the flag. It
        // keeps ConvertFeature from counting the same feature again when there is no outline
        // either.
        m_accounted = true;
    }
    return result;
}

} // namespace sxf_import
