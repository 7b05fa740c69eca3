#pragma once
// The values, codes and records that the program and its plug-ins share: the tolerant
// comparisons and the point, the typed property value and the attribute index, the type ids,
// the object and document query codes and the records those queries pass. The header needs
// nothing but the standard library: the program's object model includes it as the contract
// at the bottom of its layers, so a plug-in compiles against exactly the definitions the
// program uses.
//
// Layout: on 64-bit Linux pointer fields are 8 bytes and most records keep their natural
// alignment. The records marked "packed" keep the contract's layout with doubles on 4-byte
// boundaries: make them value-initialised (SizeLayout layout{};), read their fields by value
// and never bind a reference or a pointer to a field of them. Every record states its size. Strings
// are CP932 bytes ending with a zero byte.
//
// Ownership: a record that points to memory of the host (a name, a dash pattern, a bitmap's
// header or bits) lends it; the answer says how long. Memory that the host allocates for the
// caller crosses as a PluginMemoryBlock, whose comment says who frees it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string_view>

class CCadObject;
class CCadShape;

// --- Comparisons and points ------------------------------------------------------------------

// Lengths are paper millimetres, so two values closer than a tenth of a micrometre are the
// same value everywhere in the program and its plug-ins (the CC_FLOAT_* functions too).
inline constexpr double kFloatTolerance = 0.0001;

// |a - b| <= tolerance.
constexpr bool FloatEq(double a, double b) {
    const double difference = a - b;
    return (difference < 0 ? -difference : difference) <= kFloatTolerance;
}
// a is greater than b by more than the tolerance.
constexpr bool FloatGt(double a, double b) {
    return a > b + kFloatTolerance;
}
// a is greater than b or equal within the tolerance.
constexpr bool FloatGe(double a, double b) {
    return a > b - kFloatTolerance;
}
// a is less than b by more than the tolerance.
constexpr bool FloatLt(double a, double b) {
    return a < b - kFloatTolerance;
}
// a is less than b or equal within the tolerance.
constexpr bool FloatLe(double a, double b) {
    return a < b + kFloatTolerance;
}

// A point or vector of the drawing: paper millimetres, y up, angles in radians
// counter-clockwise.
struct CFloatPoint {
    double x = 0;
    double y = 0;

    constexpr CFloatPoint() = default;
    constexpr CFloatPoint(double xValue, double yValue) : x(xValue), y(yValue) {}

    void Set(double xValue, double yValue) {
        x = xValue;
        y = yValue;
    }

    double Length() const { return std::hypot(x, y); }
    // Direction in [0, 2 pi); 0 for the zero vector.
    double GetAngle() const {
        const double length = Length();
        if (length == 0)
            return 0;
        // Rounding may carry the quotient a hair beyond 1, where acos has no value.
        const double angle = std::acos(std::clamp(x / length, -1.0, 1.0));
        return y < 0 ? 2 * std::numbers::pi - angle : angle;
    }
    // Scales the vector to length 1: true. False, with the vector unchanged, when its length
    // is 0 within the tolerance.
    bool Normalize() {
        const double length = Length();
        if (FloatEq(length, 0))
            return false;
        x /= length;
        y /= length;
        return true;
    }

    // Rotation about the origin, in place.
    void Rotate(double angle) {
        const double cosine = std::cos(angle);
        const double sine = std::sin(angle);
        const double rotatedX = x * cosine - y * sine;
        y = x * sine + y * cosine;
        x = rotatedX;
    }
    CFloatPoint GetRotated(double angle) const {
        CFloatPoint rotated = *this;
        rotated.Rotate(angle);
        return rotated;
    }
    void RotateAround(const CFloatPoint& centre, double angle) {
        CFloatPoint offset(x - centre.x, y - centre.y);
        offset.Rotate(angle);
        x = centre.x + offset.x;
        y = centre.y + offset.y;
    }
    // A quarter turn counter-clockwise, in place.
    void Perpendicular() {
        const double oldX = x;
        x = -y;
        y = oldX;
    }

    void SetPolar(double radius, double angle) {
        x = radius * std::cos(angle);
        y = radius * std::sin(angle);
    }
    void SetPolarAround(const CFloatPoint& centre, double radius, double angle) {
        SetPolar(radius, angle);
        *this += centre;
    }
    void SetUnitVector(double angle) { SetPolar(1, angle); }

    constexpr CFloatPoint& operator+=(const CFloatPoint& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr CFloatPoint& operator-=(const CFloatPoint& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
};
static_assert(sizeof(CFloatPoint) == 16);

constexpr CFloatPoint operator+(const CFloatPoint& a, const CFloatPoint& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr CFloatPoint operator-(const CFloatPoint& a, const CFloatPoint& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr CFloatPoint operator*(const CFloatPoint& p, double factor) {
    return {p.x * factor, p.y * factor};
}
constexpr CFloatPoint operator*(double factor, const CFloatPoint& p) {
    return p * factor;
}
// Tolerant: both coordinates equal within FloatEq.
constexpr bool operator==(const CFloatPoint& a, const CFloatPoint& b) {
    return FloatEq(a.x, b.x) && FloatEq(a.y, b.y);
}
// a.x b.y - a.y b.x: above 0 when b lies counter-clockwise of a.
constexpr double CrossProduct(const CFloatPoint& a, const CFloatPoint& b) {
    return a.x * b.y - a.y * b.x;
}
constexpr double DotProduct(const CFloatPoint& a, const CFloatPoint& b) {
    return a.x * b.x + a.y * b.y;
}

// --- Property values and the attribute index -------------------------------------------------

// Kinds of a PropValue. Kind 1 is never produced.
inline constexpr int32_t PROP_TYPE_INT = 0;
inline constexpr int32_t PROP_TYPE_DOUBLE = 2;
inline constexpr int32_t PROP_TYPE_OBJECT = 3;
inline constexpr int32_t PROP_TYPE_STRING = 4;

// A typed property value: an 8-byte payload followed by a 32-bit kind, 12 bytes with no
// padding. The payload is kept as bytes so that the record has the 4-byte alignment of that
// layout and a double is never read through a misaligned pointer. Object and string payloads
// are borrowed: the value holds no reference and owns no memory.
struct PropValue {
    unsigned char payload[8] = {};
    int32_t kind = PROP_TYPE_INT;

    static PropValue FromInt(int32_t value) { return Make(PROP_TYPE_INT, value); }
    static PropValue FromDouble(double value) { return Make(PROP_TYPE_DOUBLE, value); }
    static PropValue FromObject(CCadObject* object) { return Make(PROP_TYPE_OBJECT, object); }
    static PropValue FromString(const char* text) { return Make(PROP_TYPE_STRING, text); }

    int32_t GetInt() const { return Read<int32_t>(); }
    double GetDouble() const { return Read<double>(); }
    CCadObject* GetObject() const { return Read<CCadObject*>(); }
    const char* GetString() const { return Read<const char*>(); }

private:
    template <class Value>
    static PropValue Make(int32_t kind, Value value) {
        static_assert(sizeof(Value) <= sizeof(payload));
        PropValue result;
        std::memcpy(result.payload, &value, sizeof value);
        result.kind = kind;
        return result;
    }
    template <class Value>
    Value Read() const {
        Value result;
        std::memcpy(&result, payload, sizeof result);
        return result;
    }
};
static_assert(sizeof(PropValue) == 12);
static_assert(alignof(PropValue) == 4);

// The attribute index of OBJPI_GET_PROPERTY, OBJPI_SET_PROPERTY, TOOLI_GET_ATTRIBUTE and
// TOOLI_SET_ATTRIBUTE, shared with the shapes' attributes and the tools' store of current
// attributes. Shapes answer 0 to 23 and 39. Id 36 is not used.
inline constexpr int PROP_LINE_WIDTH = 0;        // double, mm
inline constexpr int PROP_LINE_STYLE = 1;        // int, line style index
inline constexpr int PROP_LINE_COLOR = 2;        // int, colour value
inline constexpr int PROP_FACE_COLOR = 3;        // object, face colour
inline constexpr int PROP_START_ARROW = 4;       // int, arrow kind
inline constexpr int PROP_START_ARROW_SIZE = 5;  // double
inline constexpr int PROP_END_ARROW = 6;         // int
inline constexpr int PROP_END_ARROW_SIZE = 7;    // double
inline constexpr int PROP_FONT_NAME = 8;         // string
inline constexpr int PROP_FONT_HEIGHT = 9;       // double, mm
inline constexpr int PROP_FONT_WIDTH_SCALE = 10; // double, 1 normal
inline constexpr int PROP_TEXT_COLOR = 11;       // int
inline constexpr int PROP_TEXT_ANGLE = 12;       // double, degrees
// Ints 0/1, the bits of the text-style word.
inline constexpr int PROP_ITALIC = 13;
inline constexpr int PROP_BOLD = 14;
inline constexpr int PROP_UNDERLINE = 15;
inline constexpr int PROP_STRIKEOUT = 16;
inline constexpr int PROP_FRAMED = 17;
inline constexpr int PROP_VERTICAL = 18;
inline constexpr int PROP_WRAP = 19;
// Ints of two bits: 0 left/top, 1 centre/middle, 2 right/bottom.
inline constexpr int PROP_HALIGN = 20;
inline constexpr int PROP_VALIGN = 21;
inline constexpr int PROP_HBASE = 22;
inline constexpr int PROP_VBASE = 23;
// Objects: the dimension and annotation styles and number formats.
inline constexpr int PROP_SIZE_STYLE = 24;
inline constexpr int PROP_RADIUS_STYLE = 25;
inline constexpr int PROP_DIAMETER_STYLE = 26;
inline constexpr int PROP_ANGLE_STYLE = 27;
inline constexpr int PROP_LABEL_STYLE = 28;
inline constexpr int PROP_BALLOON_STYLE = 29;
inline constexpr int PROP_MARK_STYLE = 30;
inline constexpr int PROP_SIZE_FORMAT = 31;
inline constexpr int PROP_RADIUS_FORMAT = 32;
inline constexpr int PROP_DIAMETER_FORMAT = 33;
inline constexpr int PROP_ANGLE_FORMAT = 34;
inline constexpr int PROP_STYLE_NAME = 35; // string, a style object's name
inline constexpr int PROP_LAYER_NAME = 37; // string, a layer's name
inline constexpr int PROP_VIEW_ZOOM = 38;  // double, zoom of the current view x 100
inline constexpr int PROP_FILL_MODE = 39;  // int
inline constexpr int kAttributeCount = 40;

// --- Type ids ----------------------------------------------------------------------------------

// What OBJPI_GET_TYPE answers, and the ids of CC_CreateObject.
inline constexpr int kTypeObject = 1;
inline constexpr int kTypeShape = 2;
inline constexpr int kTypeLine = 1024;
inline constexpr int kTypeCircle = 1025;
inline constexpr int kTypeArc = 1026;
inline constexpr int kTypePolygon = 1027;
inline constexpr int kTypeText = 1028;
inline constexpr int kTypeGroup = 1029;
inline constexpr int kTypeOle = 1030;
inline constexpr int kTypeBitmap = 1031;
inline constexpr int kTypeSize = 1032;
inline constexpr int kTypeRadius = 1033;
inline constexpr int kTypeDiameter = 1034;
inline constexpr int kTypeLabel = 1035;
inline constexpr int kTypeAngle = 1036;
inline constexpr int kTypeBalloon = 1037;
inline constexpr int kTypeSpline = 1038;
inline constexpr int kTypeMultiText = 1039;
inline constexpr int kTypeMark = 1040;
inline constexpr int kTypeFace = 2049;
inline constexpr int kTypeSizeStyle = 2053;
inline constexpr int kTypeRadiusStyle = 2054;
inline constexpr int kTypeDiameterStyle = 2055;
inline constexpr int kTypeLabelStyle = 2056;
inline constexpr int kTypeBalloonStyle = 2057;
inline constexpr int kTypeAngleStyle = 2058;
inline constexpr int kTypeMarkStyle = 2059;
inline constexpr int kTypeSizeFormat = 2060;
inline constexpr int kTypeVertexArray = 2061;
inline constexpr int kTypeShapeArray = 2062;
inline constexpr int kTypePointFlagArray = 2063;
inline constexpr int kTypeShapeList = 2064;
inline constexpr int kTypeDib = 2065;
inline constexpr int kTypeOleItem = 2066;
inline constexpr int kTypeLayer = 2067;
inline constexpr int kTypePage = 2068;
inline constexpr int kTypeParts = 2069;

// --- Flags that queries take or answer ---------------------------------------------------------

// Layer flags (OBJPI_GET_LAYER_FLAGS, DOCPI_NEW_LAYER); other bits are carried unchanged.
inline constexpr int LAYER_SHOW = 0x1;
inline constexpr int LAYER_PRINT = 0x2;
inline constexpr int LAYER_SELECT = 0x4;

// OBJPI_MEASURE kinds.
inline constexpr int kMeasureLength = 1;
inline constexpr int kMeasureArea = 2; // polygons and splines: the enclosed area

// OBJPI_EXPLODE: what stays whole when shapes break up into simple shapes.
inline constexpr int kExplodeKeepArrows = 0x1; // arrowheads stay attributes of the lines
inline constexpr int kExplodeKeepEllipses = 0x4;
// Ellipses at 0, 90, 180 or 270 degrees become unrotated ellipses.
inline constexpr int kExplodeUnrotateEllipses = 0x8;
inline constexpr int kExplodeKeepCircles = 0x10;
inline constexpr int kExplodeKeepArcs = 0x20;
// Elliptic arcs at those angles, and circular arcs, become unrotated arcs.
inline constexpr int kExplodeUnrotateArcs = 0x40;
inline constexpr int kExplodeUnrotateCircularArcs = 0x80;
// Polygons stay; circles, ellipses, arcs and splines become one polygon.
inline constexpr int kExplodeKeepPolygons = 0x100;
inline constexpr int kExplodeCurvesToPolygon = kExplodeKeepPolygons;
inline constexpr int kExplodeKeepMultiTexts = 0x800;
// Groups stay groups of exploded members.
inline constexpr int kExplodeKeepGroups = 0x1000;
inline constexpr int kExplodeKeepLinearDimensions = 0x2000;
inline constexpr int kExplodeKeepRadiusDimensions = 0x4000;
inline constexpr int kExplodeKeepDiameterDimensions = 0x8000;
inline constexpr int kExplodeKeepAngleDimensions = 0x10000;
inline constexpr int kExplodeKeepLabels = 0x20000;
inline constexpr int kExplodeKeepBalloons = 0x40000;
inline constexpr int kExplodeKeepSplines = 0x80000;
inline constexpr int kExplodeKeepMarks = 0x100000;

// --- Object query codes (CC_ObjectParametersInfo) ----------------------------------------------
// Object results are borrowed unless the comment says the caller owns a reference.

// Every object.
inline constexpr int OBJPI_GET_TYPE = 0;
inline constexpr int OBJPI_GET_PROPERTY = 1;    // param index, data PropValue* out
inline constexpr int OBJPI_SET_PROPERTY = 2;    // param index, data const PropValue*
inline constexpr int OBJPI_GET_DATA = 3;        // data buffer of param bytes; null: the size
inline constexpr int OBJPI_SET_DATA = 4;        // data block of param bytes
inline constexpr int OBJPI_CLONE = 5;           // the caller owns one reference
inline constexpr int OBJPI_COPY_PROPERTIES = 6; // data the source object
// A shape's bounding rectangle or a page's extent (param: current sheet only): double[4].
inline constexpr int OBJPI_GET_BOUNDS = 7;

// Shapes.
inline constexpr int OBJPI_GET_DISPLAY_TEXT = 257; // text shapes, dimensions
inline constexpr int OBJPI_GET_TEXT_LAYOUT = 258;  // TextLayoutParams
inline constexpr int OBJPI_GET_HANDLE_COUNT = 259;
inline constexpr int OBJPI_GET_HANDLE = 260;   // param index, data CFloatPoint* out
inline constexpr int OBJPI_DRAG_HANDLE = 261;  // HandleDragParams
inline constexpr int OBJPI_MOVE = 262;         // data const CFloatPoint* offset
inline constexpr int OBJPI_ROTATE = 263;       // ShapeRotateParams
inline constexpr int OBJPI_SCALE = 264;        // ShapeScaleParams
inline constexpr int OBJPI_TO_POLYGON = 265;   // the caller owns one reference
inline constexpr int OBJPI_GET_VERTICES = 266; // a vertex array; the caller owns one reference
inline constexpr int OBJPI_MEASURE = 267;      // param kind, data double* out
inline constexpr int OBJPI_EXPLODE = 268;      // data a shape array, param the kExplode bits
// data a buffer of param bytes: the text as typed, length + 1; 1 without a buffer.
inline constexpr int OBJPI_GET_TEXT = 269;
inline constexpr int OBJPI_SET_TEXT = 270; // data const char*
// data a buffer of param bytes: the text the shape shows, with what showing it needs made
// first (a dimension's or annotation's members, a text's display text taken from its text),
// so that a drawing no view has drawn and a clone answer as the drawn shape does: length + 1,
// also with a null buffer; 0 for a shape that shows no text.
inline constexpr int OBJPI_GET_SHOWN_TEXT = 271;
inline constexpr int OBJPI_NEXT = 1203;
inline constexpr int OBJPI_PREV = 1204;

// Dimensions: the next generation shows the dimension's own text.
inline constexpr int OBJPI_USE_OWN_TEXT = 300;
// The generated geometry of a dimension of that class into data (the record of the same
// name), rebuilt first when needed: 1; 0 for another class or null data.
inline constexpr int OBJPI_GET_SIZE_LAYOUT = 310;     // SizeLayout
inline constexpr int OBJPI_GET_RADIUS_LAYOUT = 311;   // RadiusLayout
inline constexpr int OBJPI_GET_DIAMETER_LAYOUT = 312; // DiameterLayout
inline constexpr int OBJPI_GET_ANGLE_LAYOUT = 313;    // AngleLayout
inline constexpr int OBJPI_GET_LABEL_LAYOUT = 314;
inline constexpr int OBJPI_GET_BALLOON_LAYOUT = 315;

// Arrays: data the element pointer (for a shape array the address of a CCadObject*), param
// the index or count. Out of range answers 0.
inline constexpr int OBJPI_ARRAY_GET = 512;
inline constexpr int OBJPI_ARRAY_SET = 513;
inline constexpr int OBJPI_ARRAY_ADD = 514;
inline constexpr int OBJPI_ARRAY_REMOVE = 515;
inline constexpr int OBJPI_ARRAY_CLEAR = 516;
inline constexpr int OBJPI_ARRAY_INSERT = 517; // an index below 0 appends
inline constexpr int OBJPI_ARRAY_COUNT = 518;
inline constexpr int OBJPI_ARRAY_SET_COUNT = 519;

// Styles.
inline constexpr int OBJPI_GET_DASHES = 903;          // line style: double[param] out
inline constexpr int OBJPI_GET_LINE_STYLE_INFO = 904; // line style: LineStyleParams
inline constexpr int OBJPI_FORMAT_VALUE = 1000;       // number format: FormatValueParams

// Sheets, and pages for their current sheet.
inline constexpr int OBJPI_GET_SCALE = 1024;        // ScaleParams
inline constexpr int OBJPI_GET_SCALE_FACTOR = 1025; // double* out
inline constexpr int OBJPI_SET_SCALE = 1026;        // double* factor, param snap to the list
inline constexpr int OBJPI_GET_SHEET_NAME = 1112;   // as OBJPI_GET_LAYER_NAME
// Sheet: data a layer; page: data a sheet, param a layer. The first shape of that list.
inline constexpr int OBJPI_GET_FIRST_SHAPE = 1201;

// Layers.
inline constexpr int OBJPI_NEXT_LAYER = 1103;
inline constexpr int OBJPI_PREV_LAYER = 1104;
inline constexpr int OBJPI_GET_LAYER_NAME = 1110; // data buffer of param bytes: length + 1
inline constexpr int OBJPI_GET_LAYER_FLAGS = 1111;

// Groups (and dimensions for the count).
inline constexpr int OBJPI_GROUP_COUNT = 1200;
inline constexpr int OBJPI_GROUP_ADD = 1205; // data a shape; the group takes a reference
inline constexpr int OBJPI_GROUP_GET = 1206; // param index

// OLE shapes: a serialised item as a PluginMemoryBlock. SET makes the shape's item a copy of
// the block's bytes: 1, or 0 for a null record, an empty block or more bytes than a drawing
// file can hold. GET fills the block with a new copy of the item (the caller frees it): 1, or
// 0 when the shape has no item.
inline constexpr int OBJPI_OLE_SET_DATA = 2000; // data const PluginMemoryBlock*
inline constexpr int OBJPI_OLE_GET_DATA = 2001; // data PluginMemoryBlock* out

// Bitmap shapes. The SET codes take a copy of the caller's bytes once every size in the
// bitmap's header has been checked against the block sizes given; a bitmap that does not fit
// its blocks is refused with 0 and the shape keeps its image. The GET codes answer new
// blocks that the caller frees (PluginMemoryBlock). All answer 1 on success.
inline constexpr int OBJPI_BITMAP_SET_PACKED = 2010; // data const PluginMemoryBlock*
inline constexpr int OBJPI_BITMAP_SET_DIB = 2011;    // data const PluginDibBlocks*
inline constexpr int OBJPI_BITMAP_GET_PACKED = 2012; // data PluginMemoryBlock* out
inline constexpr int OBJPI_BITMAP_GET_DIB = 2013;    // data PluginDibBlocks* out

// Device-independent bitmaps (CDib). The pointers are the bitmap's own memory: valid while
// the bitmap lives and is not changed; the caller neither frees nor writes through them.
inline constexpr int OBJPI_DIB_HEADER_SIZE = 2040; // bytes of the header and colour table
inline constexpr int OBJPI_DIB_BITS_SIZE = 2041;   // bytes of the pixel rows
inline constexpr int OBJPI_DIB_HEADER = 2042;      // const BITMAPINFOHEADER*
inline constexpr int OBJPI_DIB_BITS = 2043;        // the pixel rows, bottom row first

// Polygons and splines (2100-2106), polygons only (2107, 2108): data a CFloatPoint.
inline constexpr int OBJPI_VERTEX_COUNT = 2100;
inline constexpr int OBJPI_GET_VERTEX = 2101;
inline constexpr int OBJPI_SET_VERTEX = 2102;
inline constexpr int OBJPI_ADD_VERTEX = 2103;
inline constexpr int OBJPI_REMOVE_VERTEX = 2104;
inline constexpr int OBJPI_INSERT_VERTEX = 2105; // an index below 0 appends
inline constexpr int OBJPI_GET_CLOSED = 2106;
inline constexpr int OBJPI_SET_CLOSED = 2107;
inline constexpr int OBJPI_CLEAR_VERTICES = 2108;

// Multi-line texts: the box fitted to the lines.
inline constexpr int OBJPI_FIT_TEXT_BOX = 2140;

// --- Document query codes (CC_DocumentParametersInfo) ------------------------------------------
// Page, sheet and layer are the current document's current ones; object results are borrowed.

inline constexpr int DOCPI_NEW_PAGE = 600;
inline constexpr int DOCPI_NEW_LAYER = 601;
inline constexpr int DOCPI_GET_PAGE = 603;
inline constexpr int DOCPI_GET_LAYER = 604;
inline constexpr int DOCPI_INSERT_LAYER = 605;
inline constexpr int DOCPI_NEW_SHEET = 606;
inline constexpr int DOCPI_INSERT_SHEET = 607;
inline constexpr int DOCPI_SET_SHEET = 608;
inline constexpr int DOCPI_FIND_SHEET = 609;
inline constexpr int DOCPI_CONTAINS_SHAPE = 610;
inline constexpr int DOCPI_NEW_PARTS = 650;
inline constexpr int DOCPI_NEW_PARTS_GROUP = 651;
inline constexpr int DOCPI_GET_PAPER = 700;
inline constexpr int DOCPI_GET_PAPER_SIZE = 701;
inline constexpr int DOCPI_SET_PAPER = 702;
inline constexpr int DOCPI_FIXED_TO_PAPER = 800;
inline constexpr int DOCPI_PAPER_TO_FIXED = 801;
inline constexpr int DOCPI_MODEL_TO_PAPER = 802;
inline constexpr int DOCPI_PAPER_TO_MODEL = 803;
inline constexpr int DOCPI_MAP_COLOR = 804;
inline constexpr int DOCPI_GET_LINE_STYLE = 900;
inline constexpr int DOCPI_MATCH_LINE_STYLE = 901;
inline constexpr int DOCPI_GET_ARROW_STYLE = 902;
inline constexpr int DOCPI_GET_SCALE = 1024;
inline constexpr int DOCPI_GET_SCALE_FACTOR = 1025;
inline constexpr int DOCPI_SET_SCALE = 1026;
inline constexpr int DOCPI_GET_FIRST_LAYER = 1101;
inline constexpr int DOCPI_GET_LAST_LAYER = 1102;
inline constexpr int DOCPI_FIND_LAYER = 1105;
inline constexpr int DOCPI_REMOVE_LAYER = 1108;
inline constexpr int DOCPI_SET_LAYER = 1109;
inline constexpr int DOCPI_GET_FIRST_SHAPE = 1201;
inline constexpr int DOCPI_ADD_SHAPE = 1205;

// --- Data blocks of the shapes and styles ------------------------------------------------------
// The plain block of each type: what CC_CreateObject makes an object from, what
// OBJPI_GET_DATA copies out and OBJPI_SET_DATA copies in. An object's block size (the answer
// of OBJPI_GET_DATA with a null buffer) is the sizeof of its record here, so a caller passes
// sizeof. The host reads at most its block size from a block handed to it, and a shorter
// block replaces only the leading bytes; a shape refuses a block that would give it a value
// that is not finite. Lengths are paper millimetres, angles degrees counter-clockwise. The
// initialisers give the values of a new object of the type.
//
// Most blocks keep their natural alignment. The records marked "packed" keep the contract's
// layout with a double on a 4-byte boundary; use them as the header comment says.

// kTypeLine: the start and the end point.
struct LineShapeData {
    CFloatPoint p0;
    CFloatPoint p1;
};
static_assert(sizeof(LineShapeData) == 32);

// kTypeCircle, and the head of the arc's block: a circle or an ellipse.
struct EllipseRecord {
    CFloatPoint centre;
    // The semi-axis along the own x axis.
    double radius = 0;
    // The other semi-axis divided by the radius; 1 for a circle.
    double flatness = 1;
    // The turn of the own x axis from the paper's x axis.
    double angle = 0;
};
static_assert(sizeof(EllipseRecord) == 40);

// The FLAG value of an arc drawn as a fan (a pie) through the centre; any other value is an
// open arc.
inline constexpr int32_t kArcFlagFan = 1;

// kTypeArc: the ellipse it lies on and the parameters of its ends, relative to the
// ellipse's angle; the arc runs counter-clockwise from start to end.
struct ArcShapeData {
    EllipseRecord ellipse;
    double start = 0;
    double end = 360;
    int32_t flag = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(ArcShapeData) == 64);
static_assert(offsetof(ArcShapeData, start) == 40);
static_assert(offsetof(ArcShapeData, flag) == 56);

// kTypePolygon and kTypeSpline: the address of a vertex array (kTypeVertexArray), whose
// points the shape copies (null: none), and LOOP, 0 open and 1 closed. OBJPI_GET_DATA answers
// the shape's own array, borrowed.
struct VertexShapeData {
    // Typed as the root class: the shape checks what the object is before using it.
    CCadObject* vertices = nullptr;
    int32_t loop = 0;
};
static_assert(sizeof(VertexShapeData) == 16);
static_assert(offsetof(VertexShapeData, loop) == 8);

// kTypeText: the text point.
struct TextShapeData {
    CFloatPoint point;
    int32_t reserved = 0;
};
static_assert(sizeof(TextShapeData) == 24);

// The width and the height of a new multi-line text's box.
inline constexpr double kDefaultMultiTextBoxSize = 20.0;

// kTypeMultiText: the corner P0 and the box the lines are laid out in.
struct MultiTextShapeData {
    CFloatPoint point;
    double width = kDefaultMultiTextBoxSize;
    double height = kDefaultMultiTextBoxSize;
    int32_t reserved = 0;
};
static_assert(sizeof(MultiTextShapeData) == 40);
static_assert(offsetof(MultiTextShapeData, reserved) == 32);

// The flag of a group that has a reference point of its own; a new group has it, at the
// origin.
inline constexpr int32_t kGroupOwnReferencePoint = 0x1;

// kTypeGroup, packed: the flag word (non-zero: the group has a reference point of its own)
// and that point.
#pragma pack(push, 4)
struct GroupShapeData {
    int32_t flags = kGroupOwnReferencePoint;
    double x = 0;
    double y = 0;
};
#pragma pack(pop)
static_assert(sizeof(GroupShapeData) == 20);
static_assert(offsetof(GroupShapeData, x) == 4);

// kTypeBitmap and kTypeOle: the corner P0 and the size of the box the image or the object
// is placed in.
struct OleShapeData {
    CFloatPoint p0;
    double width = 0;
    double height = 0;
};
static_assert(sizeof(OleShapeData) == 32);

struct BitmapShapeData {
    CFloatPoint p0;
    double width = 0;
    double height = 0;
    uint8_t reserved[8] = {};
};
static_assert(sizeof(BitmapShapeData) == 40);

// kTypeMark: the position and the turn of the symbol.
struct MarkShapeData {
    CFloatPoint position;
    double angle = 0;
};
static_assert(sizeof(MarkShapeData) == 24);

// The symbols of a mark style's code. Any other code draws as a dot.
inline constexpr int kMarkDot = 0;
inline constexpr int kMarkCross = 1;
inline constexpr int kMarkPlus = 2;
inline constexpr int kMarkCircle = 3;
inline constexpr int kMarkSquare = 4;
inline constexpr int kMarkTriangle = 5;
inline constexpr int kMarkStar = 6;
inline constexpr int kMarkKindCount = 7;

// kTypeMarkStyle, packed: the symbol and its radius (not used by the dot).
#pragma pack(push, 4)
struct MarkStyleData {
    int32_t code = kMarkDot;
    double radius = 1;
};
#pragma pack(pop)
static_assert(sizeof(MarkStyleData) == 12);
static_assert(offsetof(MarkStyleData, radius) == 4);

// The kind word that starts a face colour record: kFaceKindSolid, or kFaceKindGradation
// plus the gradation type (0 linear, 1 rectangular, 2 circular).
inline constexpr int32_t kFaceKindSolid = 0;
inline constexpr int32_t kFaceKindGradation = 0x10000;

// kTypeFace, packed: a solid colour is only the kind word and the colour, and
// kFaceSolidRecordSize bytes of it make one; a gradation takes the whole record.
#pragma pack(push, 4)
struct FaceColorRecord {
    int32_t kind = kFaceKindSolid;
    // The fill colour of a solid colour, the start colour of a gradation (0x00BBGGRR).
    uint32_t color = 0;
    uint32_t endColor = 0;
    // The direction of a linear gradation, the turn of a rectangular one.
    double angle = 0;
    // The centre of rectangular and circular gradations as fractions of the width and the
    // height: 0 is the left (top) edge and 1 the right (bottom) edge as seen on paper.
    double centerX = 0;
    double centerY = 0;
    // 1: the colours pass through middleColor at middlePosition, a fraction of the extent.
    int32_t middleFlag = 0;
    double middlePosition = 0;
    uint32_t middleColor = 0;
};
#pragma pack(pop)
static_assert(sizeof(FaceColorRecord) == 52);
static_assert(offsetof(FaceColorRecord, angle) == 12);
static_assert(offsetof(FaceColorRecord, middleFlag) == 36);
static_assert(offsetof(FaceColorRecord, middleColor) == 48);
inline constexpr int kFaceSolidRecordSize = 8;

// kTypeSize: the measured points P0 and P1, the direction V0 of the extension lines (from the
// dimension line towards the measured points, any length), the signed lengths of the
// extension lines back from the dimension line, the text's place along the dimension line
// (0 at P0, 1 at P1) and the flag word (bit 0: the shape's own text instead of the measured
// value).
struct SizeShapeData {
    CFloatPoint p0;
    CFloatPoint p1;
    CFloatPoint v0{0, 1};
    double leg0 = 0;
    double leg1 = 0;
    double textPos = 0.5;
    int32_t flag = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(SizeShapeData) == 80);
static_assert(offsetof(SizeShapeData, textPos) == 64);
static_assert(offsetof(SizeShapeData, flag) == 72);

// kTypeRadius and kTypeDiameter: the circle's centre and radius, the direction of the
// dimension line, the text's place as a fraction of the radius from the centre (negative on
// the far side) and the flag word (bit 0 as for SizeShapeData).
struct CircleDimensionData {
    CFloatPoint p0;
    double radius = 0;
    double angle = 0;
    double textPos = 0.5;
    int32_t flag = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(CircleDimensionData) == 48);
static_assert(offsetof(CircleDimensionData, textPos) == 32);
static_assert(offsetof(CircleDimensionData, flag) == 40);

// kTypeAngle: the vertex P0 and the radius of the dimension arc, the directions of the two
// legs from the vertex, the signed distances along the legs from the arc inwards to the
// measured points, the text's place as a fraction of the sweep from start, and the flag word
// (bit 0 as for SizeShapeData).
struct AngleShapeData {
    CFloatPoint p0;
    double radius = 0;
    double start = 0;
    double end = 0;
    double leg0 = 0;
    double leg1 = 0;
    double textPos = 0.5;
    int32_t flag = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(AngleShapeData) == 72);
static_assert(offsetof(AngleShapeData, textPos) == 56);
static_assert(offsetof(AngleShapeData, flag) == 64);

// FLAG bit of a label: the text stands on a shelf at the last vertex; without it the text is
// centred on TEXTPOINT.
inline constexpr int32_t LABEL_FLAG_SHELF = 0x1;

// kTypeLabel: the address of a vertex array for the leader (copied; null: none), the text's
// centre in free mode and the flag word.
struct LabelShapeData {
    // Typed as the root class: the label checks what the object is before using it.
    CCadObject* vertices = nullptr;
    CFloatPoint textPoint;
    int32_t flag = LABEL_FLAG_SHELF;
    int32_t reserved = 0;
};
static_assert(sizeof(LabelShapeData) == 32);
static_assert(offsetof(LabelShapeData, textPoint) == 8);
static_assert(offsetof(LabelShapeData, flag) == 24);

// kTypeBalloon: the leader's vertex array as for a label, and the bounds of the circle's
// radius (0: none; the upper bound applies after the lower one).
struct BalloonShapeData {
    CCadObject* vertices = nullptr;
    double minRadius = 0;
    double maxRadius = 0;
    int32_t reserved = 0;
};
static_assert(sizeof(BalloonShapeData) == 32);
static_assert(offsetof(BalloonShapeData, minRadius) == 8);
static_assert(offsetof(BalloonShapeData, reserved) == 24);

// The font name field of the style blocks: 31 bytes of CP932 and the terminating zero.
inline constexpr int kStyleFontNameBytes = 32;

// Field defaults of a new dimension, label or balloon style.
inline constexpr double kStyleDefaultArrowSize = 3.0;
inline constexpr double kStyleDefaultLineGap = 3.0;
inline constexpr double kStyleDefaultLineJut = 10.0;
inline constexpr double kStyleDefaultLineDrop = 3.0;
inline constexpr double kStyleDefaultFontHeight = 3.0;

// kTypeSizeStyle and kTypeAngleStyle: arrowhead kinds and sizes at both ends, the gap between
// a measured point and its extension line, the short outer dimension line when the text
// stands outside, how far the extension lines run past the dimension line, the text's
// distance from it, and the font (a width scale of 0 or 1 is unscaled).
struct SizeStyleData {
    int32_t startArrowKind = 0;
    int32_t endArrowKind = 0;
    double startArrowSize = kStyleDefaultArrowSize;
    double endArrowSize = kStyleDefaultArrowSize;
    double lineGap = kStyleDefaultLineGap;
    double lineJut = kStyleDefaultLineJut;
    double lineDrop = kStyleDefaultLineDrop;
    double textGap = 0;
    double fontHeight = kStyleDefaultFontHeight;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
static_assert(sizeof(SizeStyleData) == 120);
static_assert(offsetof(SizeStyleData, lineGap) == 24);
static_assert(offsetof(SizeStyleData, reserved) == 72);
static_assert(offsetof(SizeStyleData, fontName) == 88);

// kTypeDiameterStyle: the linear style's fields without the gap and the drop.
struct DiameterStyleData {
    int32_t startArrowKind = 0;
    int32_t endArrowKind = 0;
    double startArrowSize = kStyleDefaultArrowSize;
    double endArrowSize = kStyleDefaultArrowSize;
    double lineJut = kStyleDefaultLineJut;
    double textGap = 0;
    double fontHeight = kStyleDefaultFontHeight;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
static_assert(sizeof(DiameterStyleData) == 104);
static_assert(offsetof(DiameterStyleData, lineJut) == 24);
static_assert(offsetof(DiameterStyleData, fontName) == 72);

#pragma pack(push, 4)
// kTypeRadiusStyle, packed: one arrowhead, the jut, the text gap, the font and a flag word.
struct RadiusStyleData {
    int32_t arrowKind = 0;
    double arrowSize = kStyleDefaultArrowSize;
    double lineJut = kStyleDefaultLineJut;
    double textGap = 0;
    double fontHeight = kStyleDefaultFontHeight;
    double fontWidthScale = 0;
    int32_t flag = 0;
    char reserved[12] = {};
    char fontName[kStyleFontNameBytes] = {};
};

// kTypeLabelStyle, packed: the arrowhead, the text's height above the shelf and the font.
struct LabelStyleData {
    int32_t arrowKind = 0;
    double arrowSize = kStyleDefaultArrowSize;
    double textGap = 0;
    double fontHeight = kStyleDefaultFontHeight;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};

// kTypeBalloonStyle, packed: the arrowhead and the font.
struct BalloonStyleData {
    int32_t arrowKind = 0;
    double arrowSize = kStyleDefaultArrowSize;
    double fontHeight = kStyleDefaultFontHeight;
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
#pragma pack(pop)
static_assert(sizeof(RadiusStyleData) == 92);
static_assert(offsetof(RadiusStyleData, arrowSize) == 4);
static_assert(offsetof(RadiusStyleData, flag) == 44);
static_assert(offsetof(RadiusStyleData, fontName) == 60);
static_assert(sizeof(LabelStyleData) == 84);
static_assert(offsetof(LabelStyleData, textGap) == 12);
static_assert(offsetof(LabelStyleData, reserved) == 36);
static_assert(offsetof(LabelStyleData, fontName) == 52);
static_assert(sizeof(BalloonStyleData) == 76);
static_assert(offsetof(BalloonStyleData, fontHeight) == 12);
static_assert(offsetof(BalloonStyleData, reserved) == 28);
static_assert(offsetof(BalloonStyleData, fontName) == 44);

// --- Records of the object and document queries ------------------------------------------------

// The size of the name buffers of the paper and scale records, with the terminating zero.
inline constexpr int kPaperNameSize = 256;

// OBJPI_ROTATE: the angle in radians, counter-clockwise.
struct ShapeRotateParams {
    CFloatPoint centre;
    double angle;
};
static_assert(sizeof(ShapeRotateParams) == 24);

// OBJPI_SCALE.
struct ShapeScaleParams {
    CFloatPoint origin;
    double sx;
    double sy;
};
static_assert(sizeof(ShapeScaleParams) == 32);

// OBJPI_DRAG_HANDLE: the handle index is in/out (a drag past the opposite side may give the
// handle another index).
struct HandleDragParams {
    CFloatPoint target;
    int32_t handle;
    int32_t keepAspect; // 0/1
};
static_assert(sizeof(HandleDragParams) == 24);

// OBJPI_GET_TEXT_LAYOUT. The caller sets size and zeroes the rest. The box's origin
// is the text point moved by the base-point offset; its size is measured with the shape's
// font (paper mm); the angle is in degrees.
struct TextLayoutParams {
    int32_t size;
    CFloatPoint boxOrigin;
    CFloatPoint textPoint;
    CFloatPoint boxSize;
    double angle;
    int32_t vertical; // 0/1
};

// The text part of the dimension layouts. The text's base point sits at anchor, the
// middle of its foot (horizontal base 1, vertical base 2).
struct DimensionTextLayout {
    CFloatPoint anchor;
    // Width and height of the text box, paper mm.
    CFloatPoint size;
    // Degrees, 0 <= angle < 360.
    double angle;
    int32_t horzBase;
    int32_t vertBase;
    int32_t zero;
};

// OBJPI_GET_SIZE_LAYOUT: the generated geometry of a linear dimension.
struct SizeLayout {
    // Measured points.
    CFloatPoint o0;
    CFloatPoint o1;
    // Extension line ends on the measured side.
    CFloatPoint b0;
    CFloatPoint b1;
    // The dimension line.
    CFloatPoint p0;
    CFloatPoint p1;
    // Extension line ends beyond the dimension line.
    CFloatPoint a0;
    CFloatPoint a1;
    // Far ends of the outer lines; P0 and P1 when there are none.
    CFloatPoint x0;
    CFloatPoint x1;
    int32_t reserved; // never written
    DimensionTextLayout text;
};

// OBJPI_GET_RADIUS_LAYOUT.
struct RadiusLayout {
    // Start of the radius line: P0, or E (less the jut) when the text stands outside.
    CFloatPoint start;
    // E, where the line meets the circle.
    CFloatPoint end;
    // E, or the far end of a text beyond E.
    CFloatPoint outer;
    DimensionTextLayout text;
};

// OBJPI_GET_DIAMETER_LAYOUT.
struct DiameterLayout {
    // S, S less the jut, or the far end of a text beyond S.
    CFloatPoint outerS;
    CFloatPoint s;
    CFloatPoint e;
    // E, the far end of a text beyond E, or E plus the jut.
    CFloatPoint outerE;
    DimensionTextLayout text;
};

// OBJPI_GET_ANGLE_LAYOUT.
struct AngleLayout {
    CFloatPoint vertex;
    // Measured points.
    CFloatPoint d0;
    CFloatPoint d1;
    // Extension line ends on the measured side.
    CFloatPoint i0;
    CFloatPoint i1;
    // Arc ends.
    CFloatPoint a0;
    CFloatPoint a1;
    // Extension line ends past the arc.
    CFloatPoint o0;
    CFloatPoint o1;
    // Far ends of the dimension arc on the START and END sides.
    CFloatPoint e0;
    CFloatPoint e1;
    DimensionTextLayout text;
};

// An element of a point-flag array (OBJPI_ARRAY_*): a crossing point and its flags, packed to
// 20 bytes; its fields are read and written by name only.
#pragma pack(push, 4)
struct CPointFlagRecord {
    double x;
    double y;
    uint32_t flags;
};
#pragma pack(pop)
// The layouts are naturally aligned, so that every point member can be used in place.
static_assert(sizeof(TextLayoutParams) == 72);
static_assert(offsetof(TextLayoutParams, textPoint) == 24);
static_assert(sizeof(DimensionTextLayout) == 56);
static_assert(sizeof(SizeLayout) == 224);
static_assert(offsetof(SizeLayout, text) == 168);
static_assert(sizeof(RadiusLayout) == 104);
static_assert(sizeof(DiameterLayout) == 120);
static_assert(sizeof(AngleLayout) == 232);
static_assert(sizeof(CPointFlagRecord) == 20);

// OBJPI_GET_LABEL_LAYOUT: the generated geometry of a leader label. The leader as drawn (the
// label's vertices, and the shelf end when the text lies on a shelf) is a point array that the
// label owns: borrowed, valid until the label changes.
struct LabelLayout {
    CCadObject* leader;
    DimensionTextLayout text;
};
static_assert(sizeof(LabelLayout) == 64);

// OBJPI_GET_BALLOON_LAYOUT: the generated geometry of a balloon; the leader as for a label.
// The text is centred on the circle's centre, upright.
struct BalloonLayout {
    CCadObject* leader;
    CFloatPoint circleCentre;
    double circleRadius;
    DimensionTextLayout text;
};
static_assert(sizeof(BalloonLayout) == 88);

// OBJPI_GET_LINE_STYLE_INFO. The name and the pattern point into the style's own storage
// (the pattern is null for a continuous style) and stay valid as long as the style does.
struct LineStyleParams {
    const char* name;
    int32_t count;
    const double* pattern;
    double scale;
    int32_t reserved;
};
static_assert(sizeof(LineStyleParams) == 40);

// OBJPI_FORMAT_VALUE. The caller owns the buffer; with a null buffer the query only answers
// the text's length, so the caller can make room for it and the zero.
struct FormatValueParams {
    double value;
    char* buffer;
    int32_t size;
};
static_assert(sizeof(FormatValueParams) == 24);

// OBJPI_GET_SCALE and DOCPI_GET_SCALE: the scale's name ("1:100") and its factor (paper
// length per real length).
struct ScaleParams {
    char name[kPaperNameSize];
    double factor;
};
static_assert(sizeof(ScaleParams) == 264);

// DOCPI_GET_PAPER: name, long side, short side, orientation (1 as listed, 0 turned).
struct PaperParams {
    char name[kPaperNameSize];
    double width;
    double height;
    int32_t orientation;
};
static_assert(sizeof(PaperParams) == 280);

// DOCPI_NEW_PARTS; size = sizeof(PartsParams). The scale factor becomes the part's SCALE; the
// shape and the base point are in paper millimetres of a sheet at that scale (real lengths times
// the factor), whatever sheet is current. Answers the new part, or 0 when none was added: a
// record the host refuses, or no parts library (the user cancelled the library question, which
// also ends an import of parts: every later DOCPI_NEW_PARTS and DOCPI_NEW_PARTS_GROUP of it
// answers 0 without asking).
struct PartsParams {
    int32_t size;
    const char* name;
    double scale;
    CFloatPoint base;
    int32_t reserved;
    CCadObject* object;
};
static_assert(sizeof(PartsParams) == 56);

// DOCPI_NEW_PARTS_GROUP; size = sizeof(PartsGroupParams). Answers 1 when the chosen library
// was added and is current, 0 when it was not (Cancel, or a file that cannot be made or is
// listed already, which the host reports).
struct PartsGroupParams {
    int32_t size;
    const char* name;
    int32_t reserved;
};
static_assert(sizeof(PartsGroupParams) == 24);

// --- Values of numeric tool options ----------------------------------------------------------

inline constexpr size_t kOptionValueTextSize = 256;

// The value record of a numeric option, as plug-in tools receive arrays of it (the value
// messages): kind at 0, the double at 4, valid at 12, 8 bytes reserved at 16 and the text at
// 24, 280 bytes with 4-byte alignment and no padding; step through an array by its size. The
// double is kept as bytes so that it is never read through a misaligned pointer.
struct OptionValue {
    int32_t kind = 0; // the option's value kind
    unsigned char value[8] = {};
    int32_t valid = 0; // non-zero when value holds a number
    unsigned char reserved[8] = {};
    char text[kOptionValueTextSize] = {}; // the value's text; empty: shown as "%G" of value

    double GetValue() const {
        double number;
        std::memcpy(&number, value, sizeof number);
        return number;
    }
    void SetValue(double number) { std::memcpy(value, &number, sizeof number); }
    // The text up to its terminator, or the whole field when it is unterminated.
    std::string_view GetText() const {
        const void* end = std::memchr(text, 0, sizeof text);
        const size_t length =
            end ? static_cast<size_t>(static_cast<const char*>(end) - text) : sizeof text;
        return {text, length};
    }
};
static_assert(sizeof(OptionValue) == 280);
static_assert(alignof(OptionValue) == 4);
static_assert(offsetof(OptionValue, value) == 4);
static_assert(offsetof(OptionValue, valid) == 12);
static_assert(offsetof(OptionValue, text) == 24);

// --- Bitmaps -----------------------------------------------------------------------------------

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;
// "BM" as the type word of a BMP file header.
inline constexpr uint16_t kBmpFileType = 19778;

#pragma pack(push, 1)
// The file header of a BMP file; the header block and the pixel rows follow it.
struct BITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
};
// The header of a device-independent bitmap. A header block is this header followed by the
// colour table (or the three colour masks of BI_BITFIELDS); the pixel rows run bottom-up,
// each padded to 4 bytes.
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// A block of bytes that crosses the boundary whole: a serialised OLE item (OBJPI_OLE_SET_DATA,
// OBJPI_OLE_GET_DATA) or a device-independent bitmap, packed or as header and bits (the
// OBJPI_BITMAP_* codes). size is the number of bytes at bytes.
// - Handed to the host: the host only reads the bytes during the call, after checking every
//   size inside them against size; the block stays the caller's.
// - Answered by the host: bytes is allocated with malloc and belongs to the caller from then
//   on, who gives it back with free(); the host keeps no pointer to it.
struct PluginMemoryBlock {
    void* bytes;
    int64_t size;
};
static_assert(sizeof(PluginMemoryBlock) == 16);

// OBJPI_BITMAP_SET_DIB and OBJPI_BITMAP_GET_DIB: a bitmap as two blocks, the header block
// (header and colour table) and the pixel rows. Ownership as for each PluginMemoryBlock.
struct PluginDibBlocks {
    PluginMemoryBlock header;
    PluginMemoryBlock bits;
};
static_assert(sizeof(PluginDibBlocks) == 32);
