/*
 * Saves a drawing of the host CAD program as an SXF file by turning host shapes into library
 * records. The calls build on one another: Open starts the file, BeginExport collects the colours,
 * widths and fonts in use and writes the tables, WriteSheet writes the figures of one sheet,
 * WriteSheetAssembly places those sheets on the paper, and Close ends the file and reports what
 * was lost. The tables come first because each feature refers to its layer, colour, width and font
 * by the code kept in the writer's maps. ShapeWriters does the conversion of a single shape, and
 * reads those codes through the writer it is given. A value the file cannot hold fails the export,
 * while a feature the library refuses is counted by kind and reason and the export goes on.
 */
#include "SxfWriter.h"

#include "Cp932Text.h"
#include "ErrorBox.h"
#include "ExportRange.h"
#include "FitTally.h"
#include "GroupMembers.h"
#include "HostText.h"
#include "ImportNames.h"
#include "SfcFormat.h"
#include "SxfAngles.h"
#include "SxfLibrary.h"
#include "SxfMessages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

sxf_export::CSXFWriter* g_sxfWriter = nullptr;
// MakeGroupName is the one user of this counter. Being global, it carries on from one export to
// the next; uniqueness within a file comes from the set of used names and not from the counter.
int g_groupCounter = 0;

namespace sxf_export {
namespace {

using namespace sxf;
using namespace sxf_angles;

// "ＭＳ ゴシック" in CP932.
constexpr char kDefaultFontName[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kAuthor[] = "Brivel SXF Plugin";
constexpr char kSheetAssemblyName[] = "sheet";
constexpr char kGroupNameFormat[] = "BRIVEL_GROUP_%d";
constexpr size_t kMaxTextBytes = kTextSize - 1;
constexpr int kExplodeMask = 0x17F1FC;
constexpr int kSubFigureSheet = 1;
constexpr int kSubFigureGroup = 3;
// The figure of a group on a sheet lies one below the sheet's own.
constexpr int kGroupOnSheetDepth = 2;
constexpr int kMaxUserColourCode = 256;
constexpr int kMaxFurtherWidthCode = 15;
constexpr int kMaxFontCodeBeforeStop = 1024;
// The largest distance ColourDistance can give is 3 * 255 * 255 = 195075, and this bound is
// 196608. The first candidate with a code is therefore taken whatever its colour, and the search
// always starts from a real one.
constexpr int kNearestColourBound = 0x30000;
// Host arrow sizes are divided by this factor on the way out, so a host size of 5 is written as 2.
constexpr double kArrowSizeFactor = 2.5;
constexpr double kMarkSizeFactor = 1.25;
constexpr double kItalicSlant = 15;
constexpr int kFreePaperCode = 9;
constexpr char kFormatName[] = "SXF";
// What a refused paper or scale value belongs to, as the user's message names it.
constexpr char kSheetSubject[] = "用紙の大きさか縮尺";
// What the sheet assembly stands for, as the user's message names it.
constexpr char kPaperSubject[] = "用紙";

// The order matters: WritePredefinedColours gives entry i the code i + 1 and pairs it with the
// name at the same index, so red, at index 1, has code 2. Moving a row would change the colour of
// shapes without an error.
constexpr uint8_t kPredefinedColours[kPredefinedColourCount][3] = {
    {255, 255, 255}, {255, 0, 0},    {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {255, 0, 255},  {0, 255, 255},   {0, 0, 0},
    {192, 0, 128},   {192, 128, 64}, {255, 128, 0},   {128, 192, 128},
    {0, 128, 255},   {128, 64, 255}, {192, 192, 192}, {128, 128, 128}};
constexpr double kStandardWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
// The index of a row is the paper code WriteSheetAssembly writes, so 420 by 297 is code 3. The
// sides are compared in the order given here, width first.
constexpr double kPaperSizes[5][2] = {{1189, 841}, {841, 594}, {594, 420}, {420, 297}, {297, 210}};
// Host arrow kinds 1 to 8 as SXF arrowhead codes.
constexpr int kArrowCodes[8] = {9, 6, 10, 4, 7, 11, 2, 5};
// Host mark codes 0 to 7 as SXF marker codes.
constexpr int kMarkerCodes[8] = {3, 7, 4, 2, 5, 6, 1, 0};

intptr_t Query(CCadObject* object, unsigned code, void* data = nullptr, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, code, data, param);
}
intptr_t Document(unsigned code, void* data, intptr_t count = 0) {
    return CC_DocumentParametersInfo(code, data, count);
}
// Sheets and layers are objects of the host like every other.
template <class T>
CCadObject* AsObject(T* object) {
    return reinterpret_cast<CCadObject*>(object);
}
CCadObject* ObjectAnswer(intptr_t answer) {
    return reinterpret_cast<CCadObject*>(answer);
}

// Gives back one reference when an ObjectRef goes out of scope. An ObjectRef must therefore own
// its reference: wrap a newly created object, or one whose count was raised by CC_AddObjectRef,
// and not a pointer merely borrowed from a list.
struct ObjectReleaser {
    void operator()(CCadObject* object) const { CC_ReleaseObject(object); }
};
using ObjectRef = std::unique_ptr<CCadObject, ObjectReleaser>;

// The value may be read only when this answers true. The callers use a false answer to tell a
// shape that lacks the property from one that has it with the value zero.
bool GetProperty(CCadObject* shape, int index, PropValue& value) {
    return Query(shape, OBJPI_GET_PROPERTY, &value, index) == 1;
}
// A null object answers false and leaves the block as the caller built it. StyleOf depends on
// this: a shape without a style object keeps the defaults of the style's own constructor.
template <class Block>
bool GetData(CCadObject* object, Block& block, int size = sizeof(Block)) {
    return object && Query(object, OBJPI_GET_DATA, &block, size) != 0;
}

int TypeOf(CCadObject* shape) {
    return static_cast<int>(Query(shape, OBJPI_GET_TYPE));
}

// Copies the text into the field, cut at a character boundary to what the field holds; a cut
// is counted in tally as what.
template <size_t N>
void CopyText(char (&field)[N], std::string_view text, fit_tally::Tally& tally,
              std::string_view what) {
    const std::string fitted = fit_tally::FitText(text, N - 1, tally, what);
    // The text is at most N - 1 bytes after fitting, so the last zero set here always remains as
    // its terminator. Clearing the whole field also keeps stray bytes out of the record behind a
    // short text.
    std::memset(field, 0, N);
    std::memcpy(field, fitted.data(), fitted.size());
}

// What the end message calls names, and the text of a shape of that type, cut to a field.
constexpr char kCutNames[] = "256 バイトを超えるため切り詰めた名前";
constexpr char kCutLayerNames[] = "256 バイトを超えるため切り詰めたレイヤー名";
constexpr char kCutSheetNames[] = "256 バイトを超えるため切り詰めたシート名";
constexpr char kCutFontNames[] = "256 バイトを超えるため切り詰めたフォント名";
std::string CutTextKind(int type) {
    return "256 バイトを超えるため切り詰めた文字列(" +
           std::string(export_range::ShapeKindName(type)) + ")";
}

// Packs red into the lowest byte, the layout in which the host's colour words are compared with
// the table. The colour 192, 0, 128 becomes 0x8000C0.
uint32_t ColourWord(const uint8_t rgb[3]) {
    return rgb[0] | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
}
// The sum of the squared differences of the three channels. It serves for comparison only, so no
// root is taken: pure red against black gives 255 * 255 = 65025. The top byte of the words is
// ignored.
int ColourDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Divides by the current sheet's scale factor, in place.
void Unscale(double* values, int count) {
    Document(DOCPI_PAPER_TO_MODEL, values, count);
}
// The point is taken by value, so scaling in place leaves the caller's copy alone. Passing the
// address of x with a count of 2 relies on y following x directly in CFloatPoint.
sxf::Point Unscaled(CFloatPoint point) {
    Unscale(&point.x, 2);
    return {point.x, point.y};
}
// The host scales coordinates in pairs, so the length travels as the x of a pair whose y is zero.
double UnscaledLength(double length) {
    double pair[2] = {length, 0};
    Unscale(pair, 2);
    return pair[0];
}
// The result lies between -180 and 180 degrees, as atan2 gives it. A caller that needs another
// range has to bring it there itself, as AngularDimension does through ArcEndsOf.
double DirectionDegrees(CFloatPoint from, CFloatPoint to) {
    return CC_RadToDeg(std::atan2(to.y - from.y, to.x - from.x));
}

bool Answers(CCadObject* shape, int index, PropValue& value) {
    return GetProperty(shape, index, value);
}
int IntOr(CCadObject* shape, int index, int fallback) {
    PropValue value;
    return Answers(shape, index, value) ? value.GetInt() : fallback;
}
CCadObject* ObjectProperty(CCadObject* shape, int index) {
    PropValue value;
    return Answers(shape, index, value) ? value.GetObject() : nullptr;
}

// The style block of a mark, dimension or annotation shape, by its type. A shape without its
// style is drawn with the style's defaults, and so it is written.
template <class Style>
Style StyleOf(CCadObject* shape, int index) {
    Style style;
    GetData(ObjectProperty(shape, index), style);
    return style;
}

// False when the list has more points than its count can say.
bool PutPoints(PointList& list, const std::vector<CFloatPoint>& points) {
    // The count is checked before the first point is added, so a list that is refused stays
    // untouched.
    const std::optional<int> count = export_range::Narrow<int>(points.size());
    if (!count)
        return false;
    for (const CFloatPoint& point : points) {
        const sxf::Point p = Unscaled(point);
        list.x.push_back(p.x);
        list.y.push_back(p.y);
    }
    list.count = *count;
    return true;
}

// A null array gives no points, and an element the host does not answer for is left out, so the
// result can be shorter than the array's count.
std::vector<CFloatPoint> ArrayPoints(CCadObject* array) {
    std::vector<CFloatPoint> points;
    const intptr_t count = array ? Query(array, OBJPI_ARRAY_COUNT) : 0;
    for (intptr_t i = 0; i < count; ++i) {
        CFloatPoint point;
        if (Query(array, OBJPI_ARRAY_GET, &point, i))
            points.push_back(point);
    }
    return points;
}

// Goes through a record's fields as the library's writer does and notes whether every real
// is finite: the file has no text for any other.
class FiniteRealsCheck {
public:
    // Once false it stays false, since Note joins each value to the earlier result. A checker
    // therefore serves one record, and RealsAreFinite makes a new one for each call.
    bool finite = true;

    void Int(int&) {}
    void Txt(Text&) {}
    void Ints(BoundaryList&) {}
    void Rest(std::vector<std::string>&) {}
    void Real(double& value) { Note(value); }
    // The count comes from the record and may be negative or larger than the array. Clamping it to
    // the capacity keeps the loop inside the array: a count of 9 with a capacity of 8 looks at 8
    // values.
    void Reals(int& count, double* values, int capacity) {
        for (int i = 0; i < std::clamp(count, 0, capacity); ++i)
            Note(values[i]);
    }
    void Points(PointList& list) {
        for (const std::vector<double>* values : {&list.x, &list.y})
            for (double value : *values)
                Note(value);
    }
    void Hatching(HatchingFeature& h) {
        for (int k = 0; k < std::clamp(h.patternCount, 0, kMaxHatchPatterns); ++k)
            for (double value : {h.originX[k], h.originY[k], h.spacing[k], h.angle[k]})
                Note(value);
    }

private:
    void Note(double value) { finite = finite && std::isfinite(value); }
};

template <class Record>
bool RealsAreFinite(Record& record) {
    FiniteRealsCheck check;
    record.Visit(check);
    return check.finite;
}

// How a feature went to the library.
enum class FeatureWrite { Written, BeyondRange, Refused };

// Writes the feature when the file can hold its values; BeyondRange, with nothing written,
// when it cannot, and Refused when the library refuses it for another reason, whose message
// is then the oldest the library holds.
template <class Record>
FeatureWrite WriteFeature(const char* typeName, Record& record) {
    // This check has to come before the library call, since a record that reached the library
    // could not be taken back. An infinite or undefined coordinate ends here with nothing written.
    if (!RealsAreFinite(record))
        return FeatureWrite::BeyondRange;
    return SXFwrite_next_feature(const_cast<char*>(typeName), &record) < 0 ? FeatureWrite::Refused
                                                                           : FeatureWrite::Written;
}

void ReportError() {
    ShowLibraryError();
}

// The oldest message the library holds, which a refusal just queued, as the user reads it.
// A limit the format sets names the largest count it allows.
std::string TakeRefusalReason(std::string_view limit = {}) {
    // The pointers start at an empty string so that the conversion and the comparison below have a
    // terminated text to work on if the call leaves them unchanged.
    char empty[] = "";
    char* text = empty;
    char* token = empty;
    int line = 0;
    // One refusal must be matched by one pop. If a caller passed over a refusal without taking its
    // message, the next refusal would be explained with the older reason. This is why even
    // refusals that are tolerated, such as those of colours and line types, call this function.
    SXFPopMsg(text, &line, token);
    std::string reason = cp932::ToUtf8(text);
    if (!limit.empty() && std::strcmp(text, kMsgLimit) == 0)
        reason += ": " + std::string(limit);
    return reason;
}

// The message of a save the library refused, naming what it refused (UTF-8) and why: false,
// so that the export fails and the file that was there stays as it was.
bool ReportRefusal(std::string_view subject, std::string_view limit = {}) {
    // The answer is always false, so a caller that returns bool can report and fail in a single
    // return statement. The reason is taken from the queue here, and the caller must not have
    // taken it already.
    ShowMessageBox(std::string(subject) +
                   "を SXF ファイルに書き込めないため、保存できませんでした(" +
                   TakeRefusalReason(limit) + ")。");
    return false;
}

// A name of the drawing (CP932) in the brackets of a message.
std::string Quoted(std::string_view name) {
    return "「" + cp932::ToUtf8(name) + "」";
}

std::string WidthSubject(double width) {
    return "線の太さ " + FormatReal(width) + " mm";
}

} // namespace

// Returns the arrowhead code and sets placement: 0 without an arrowhead, 1 when the arrow's point
// coincides with the reference point within the host's tolerance, and 2 when it lies elsewhere.
// Kinds outside 0 to 8 get code 9, the same as kind 1.
int ArrowToSXF(int kind, CFloatPoint arrow, CFloatPoint reference, int& placement) {
    if (kind == 0) {
        placement = 0;
        return 1;
    }
    placement = CC_FLOAT_EQ(arrow.x, reference.x) && CC_FLOAT_EQ(arrow.y, reference.y) ? 1 : 2;
    return kind >= 1 && kind <= 8 ? kArrowCodes[kind - 1] : 9;
}

// Labels and balloons store only the code: no arrowhead is code 0, which reads back as none.
int LeaderArrowCode(int kind) {
    // ArrowToSXF demands a placement, but these features have no field for one, so it is computed
    // from two equal points and dropped.
    int placement = 0;
    return kind == 0 ? 0 : ArrowToSXF(kind, {}, {}, placement);
}

// Numbers the nine base points row by row. The column is 1, 2 or 3 for a horizontal value of 0, 1
// or 2, and the row adds 3 for vertical 1, 6 for vertical 0 and nothing otherwise. Horizontal 2
// with vertical 1 gives 3 + 3 = 6, and 0 with 0 gives 1 + 6 = 7. Values outside these fall into
// the first column or the first row.
int TextBasePoint(int horizontal, int vertical) {
    const int column = horizontal == 1 ? 2 : horizontal == 2 ? 3 : 1;
    return vertical == 1 ? column + 3 : vertical == 0 ? column + 6 : column;
}

// The shape writers: one host shape into one feature of the assembly open.
class ShapeWriters {
public:
    // Keeps a reference to the writer and a plain pointer to the shape, so both must outlive this
    // object. WriteShape makes one for each shape, which matters because refusal, fitted and
    // m_fits describe a single feature and are not reset.
    ShapeWriters(const CSXFWriter& writer, CCadObject* shape, int layerCode)
        : w(writer), s(shape), layer(layerCode) {}

    // Why the library refused the feature, when it did.
    std::optional<std::string> refusal;
    // The texts of the feature that were cut to fit its fields.
    fit_tally::Tally fitted;

    // False means a value is beyond what the file can hold, and the export has to stop. True
    // covers the rest: a feature written, one refused by the library with its reason in refusal, a
    // shape whose data the host does not give, and a type without a feature. A caller must look at
    // refusal before it takes true for written.
    bool Write() {
        switch (TypeOf(s)) {
        case kTypeLine:
            return Line();
        case kTypeCircle:
            return Circle();
        case kTypeArc:
            return Arc();
        case kTypePolygon:
            return Polyline();
        case kTypeText:
            return Text();
        case kTypeGroup:
            return GroupLocate();
        case kTypeSize:
            return LinearDimension();
        case kTypeRadius:
            return RadiusDimension();
        case kTypeDiameter:
            return DiameterDimension();
        case kTypeLabel:
            return Label();
        case kTypeAngle:
            return AngularDimension();
        case kTypeBalloon:
            return Balloon();
        case kTypeMark:
            return PointMarker();
        default:
            return true;
        }
    }

private:
    // A line type that does not fit is noted in m_fits and replaced by 0 just to complete the
    // header. The 0 does not reach the file, because Put looks at m_fits before it writes.
    AttributeHeader Header() {
        const std::optional<int> lineType = w.LineTypeCode(s);
        m_fits = m_fits && lineType;
        return {layer, w.ColourCode(s), lineType.value_or(0), w.WidthCode(s)};
    }
    void Points(PointList& list, const std::vector<CFloatPoint>& points) {
        m_fits = m_fits && PutPoints(list, points);
    }
    // The feature written: false, with nothing written, when a value of it does not fit. The
    // reason of a library that refuses it is kept in refusal.
    template <class Record>
    bool Put(const char* typeName, Record& record) {
        // Header and Points cannot return an error of their own, so they leave it in m_fits and it
        // is honoured here. A new conversion that can fail should clear m_fits in the same way.
        if (!m_fits)
            return false;
        switch (WriteFeature(typeName, record)) {
        case FeatureWrite::BeyondRange:
            return false;
        case FeatureWrite::Refused:
            // The reason is taken at once, while it is still the oldest message. Answering true
            // keeps the export going, and WriteShape then counts the shape as refused.
            refusal = TakeRefusalReason();
            return true;
        case FeatureWrite::Written:
            return true;
        }
        return true;
    }
    double Slant() const { return IntOr(s, PROP_ITALIC, 0) != 0 ? kItalicSlant : 0; }

    bool Line() {
        LineShapeData block;
        if (!GetData(s, block))
            return true;
        LineFeature f{Header(), Unscaled(block.p0), Unscaled(block.p1)};
        return Put("LINE", f);
    }
    bool Circle() {
        EllipseRecord block;
        if (!GetData(s, block))
            return true;
        const sxf::Point centre = Unscaled(block.centre);
        const double radius = UnscaledLength(block.radius);
        // Flatness is the ratio of the second radius to the first. Within the tolerance of 1 the
        // shape is a circle, and its rotation is dropped because it has no effect. Otherwise a
        // radius of 10 with a flatness of 0.5 becomes an ellipse with radii 10 and 5.
        if (CC_FLOAT_EQ(block.flatness, 1)) {
            CircleFeature f{Header(), centre, radius};
            return Put("CIRCLE", f);
        }
        EllipseFeature f{Header(), centre, radius, radius * block.flatness,
                         NormalizeAngle(block.angle)};
        return Put("ELLIPSE", f);
    }
    bool Arc() {
        ArcShapeData block;
        if (!GetData(s, block))
            return true;
        const EllipseRecord& ellipse = block.ellipse;
        const sxf::Point centre = Unscaled(ellipse.centre);
        const double radius = UnscaledLength(ellipse.radius);
        // An arc whose ends the file cannot tell apart is written as the whole turn it draws.
        if (CC_FLOAT_EQ(ellipse.flatness, 1)) {
            // A circular arc has no field for rotation, so the shape's own angle is handed to
            // ArcEndsOf together with the ends. The elliptic branch below passes the ends alone
            // and writes the rotation in its own field.
            const ArcEnds ends = ArcEndsOf(block.start, block.end, ellipse.angle);
            if (ends.whole) {
                CircleFeature f{Header(), centre, radius};
                return Put("CIRCLE", f);
            }
            ArcFeature f{Header(), centre, radius, 0, ends.start, ends.end};
            return Put("ARC", f);
        }
        const double radiusY = radius * ellipse.flatness;
        const double rotation = NormalizeAngle(ellipse.angle);
        const ArcEnds ends = ArcEndsOf(block.start, block.end);
        if (ends.whole) {
            EllipseFeature f{Header(), centre, radius, radiusY, rotation};
            return Put("ELLIPSE", f);
        }
        EllipseArcFeature f{Header(), centre, radius, radiusY, 0, rotation, ends.start, ends.end};
        return Put("ELLIPSE_ARC", f);
    }
    bool Polyline() {
        std::vector<CFloatPoint> points;
        const intptr_t count = Query(s, OBJPI_VERTEX_COUNT);
        for (intptr_t i = 0; i < count; ++i) {
            CFloatPoint point;
            if (Query(s, OBJPI_GET_VERTEX, &point, i))
                points.push_back(point);
        }
        // The record has no flag for a closed outline, so the first vertex is repeated at the end:
        // a closed square of 4 vertices is written with 5 points. The test for an empty list
        // protects the call to front.
        if (!points.empty() && Query(s, OBJPI_GET_CLOSED))
            points.push_back(points.front());
        PolylineFeature f{Header(), {}};
        Points(f.points, points);
        return Put("POLYLINE", f);
    }
    bool PointMarker() {
        MarkShapeData block;
        if (!GetData(s, block))
            return true;
        const auto style = StyleOf<MarkStyleData>(s, PROP_MARK_STYLE);
        // A code outside the table is treated as host code 0, which keeps the index valid and
        // gives marker code 3.
        const int code = style.code >= 0 && style.code <= 7 ? style.code : 0;
        PointMarkerFeature f{layer,
                             w.ColourCode(s),
                             Unscaled(block.position),
                             kMarkerCodes[code],
                             block.angle,
                             style.radius / kMarkSizeFactor};
        return Put("POINT_MARKER", f);
    }
    bool Text() {
        TextShapeData block;
        TextLayoutParams layout{};
        layout.size = sizeof layout;
        if (!GetData(s, block) || !Query(s, OBJPI_GET_TEXT_LAYOUT, &layout))
            return true;
        // The box is measured along x and y, while the record wants height and width relative to
        // the writing direction. For vertical text the two change places below: a box 5 wide and
        // 40 high gives height 5 and width 40.
        double box[2] = {layout.boxSize.x, layout.boxSize.y};
        Unscale(box, 2);
        const bool vertical = layout.vertical != 0;
        TextFeature f;
        f.layer = layer;
        f.colour = w.TextColourCode(s);
        PropValue font;
        // A missing property gives font code 1, whereas a null or empty name goes through FontCode
        // and is looked up as the default font. Both cases can occur, and CollectShape registers a
        // font only for the second.
        f.font = Answers(s, PROP_FONT_NAME, font)
                     ? w.FontCode(font.GetString() ? font.GetString() : "")
                     : 1;
        CopyText(f.text, host_text::ShownText(s), fitted, CutTextKind(kTypeText));
        f.position = Unscaled(block.point);
        f.height = vertical ? box[0] : box[1];
        f.width = vertical ? box[1] : box[0];
        f.angle = NormalizeAngle(layout.angle);
        f.slant = Slant();
        f.basePoint = TextBasePoint(IntOr(s, PROP_HBASE, 0), IntOr(s, PROP_VBASE, 0));
        f.direction = vertical ? 2 : 1;
        return Put("TEXT", f);
    }
    bool GroupLocate() {
        // A group has a name here only if WriteCompositeFigure wrote its figure. Without one the
        // group is passed over as a success, since an empty group has nothing to show and a
        // refused one was counted when its figure failed.
        const auto found = w.m_figureNames.find(s);
        if (found == w.m_figureNames.end())
            return true;
        // The figure goes to the origin without rotation and at scale 1, because its members were
        // written in the same sheet coordinates as shapes outside a group.
        SubFigureLocateFeature f{layer, {}, {0, 0}, 0, 1.0, 1.0};
        CopyText(f.name, found->second, fitted, kCutNames);
        return Put("SFIG_LOCATE", f);
    }

    DimensionText TextBlockOf(const DimensionTextLayout& t, const char* fontName, int basePoint,
                              bool normalise) {
        DimensionText text;
        const std::string shown = host_text::ShownText(s);
        text.flag = shown.empty() ? 0 : 1;
        // The name in a style block is a field of fixed size that may be filled to its last byte,
        // so its length is limited by strnlen. StyleFont reads it in the same way, and the two
        // must agree or the code would not be found.
        text.font = w.FontCode(std::string(fontName, strnlen(fontName, kStyleFontNameBytes)));
        CopyText(text.text, shown, fitted, CutTextKind(TypeOf(s)));
        text.position = Unscaled(t.anchor);
        double box[2] = {t.size.x, t.size.y};
        Unscale(box, 2);
        text.height = box[1];
        text.width = box[0];
        text.angle = normalise ? NormalizeAngle(t.angle) : t.angle;
        text.slant = Slant();
        text.basePoint = basePoint;
        text.direction = 1;
        return text;
    }
    static ExtensionLine Extension(CFloatPoint base, CFloatPoint start, CFloatPoint end) {
        // The flag says whether there is a line to draw: 1 when its start and end differ, 0 when
        // they are the same point. The comparison is exact, so even a very short line counts.
        return {start.x != end.x || start.y != end.y ? 1 : 0, Unscaled(base), Unscaled(start),
                Unscaled(end)};
    }
    static Arrow ArrowAt(int kind, double size, CFloatPoint point, CFloatPoint reference) {
        Arrow arrow;
        arrow.code = ArrowToSXF(kind, point, reference, arrow.placement);
        arrow.point = Unscaled(point);
        arrow.size = size / kArrowSizeFactor;
        return arrow;
    }

    bool LinearDimension() {
        const auto style = StyleOf<SizeStyleData>(s, PROP_SIZE_STYLE);
        SizeLayout l{};
        if (!Query(s, OBJPI_GET_SIZE_LAYOUT, &l))
            return true;
        LinearDimensionFeature f;
        f.attr = Header();
        f.lineStart = Unscaled(l.x0);
        f.lineEnd = Unscaled(l.x1);
        f.extension1 = Extension(l.o0, l.b0, l.a0);
        f.extension2 = Extension(l.o1, l.b1, l.a1);
        f.arrow1 = ArrowAt(style.startArrowKind, style.startArrowSize, l.p0, l.x0);
        f.arrow2 = ArrowAt(style.endArrowKind, style.endArrowSize, l.p1, l.x1);
        // Base point 2 is the middle column of the first row in the numbering of TextBasePoint.
        // Dimension texts use it as a fixed value, while labels and balloons work it out from
        // their layout.
        f.text = TextBlockOf(l.text, style.fontName, 2, false);
        return Put("LINEAR_DIMENSION", f);
    }
    bool AngularDimension() {
        const auto style = StyleOf<SizeStyleData>(s, PROP_ANGLE_STYLE);
        AngleLayout l{};
        if (!Query(s, OBJPI_GET_ANGLE_LAYOUT, &l))
            return true;
        AngularDimensionFeature f;
        f.attr = Header();
        f.centre = Unscaled(l.vertex);
        // The radius is measured in the host's units from the vertex to the end of the second leg,
        // and is scaled afterwards as one length.
        f.radius = UnscaledLength(std::hypot(l.e1.x - l.vertex.x, l.e1.y - l.vertex.y));
        // The legs' directions are the ends of the dimension's arc.
        const ArcEnds ends =
            ArcEndsOf(DirectionDegrees(l.vertex, l.e0), DirectionDegrees(l.vertex, l.e1));
        f.startAngle = ends.start;
        f.endAngle = ends.end;
        f.extension1 = Extension(l.d0, l.i0, l.o0);
        f.extension2 = Extension(l.d1, l.i1, l.o1);
        f.arrow1 = ArrowAt(style.startArrowKind, style.startArrowSize, l.a0, l.e0);
        f.arrow2 = ArrowAt(style.endArrowKind, style.endArrowSize, l.a1, l.e1);
        f.text = TextBlockOf(l.text, style.fontName, 2, false);
        return Put("ANGULAR_DIMENSION", f);
    }
    bool RadiusDimension() {
        const auto style = StyleOf<RadiusStyleData>(s, PROP_RADIUS_STYLE);
        CircleDimensionData block;
        RadiusLayout l{};
        if (!GetData(s, block) || !Query(s, OBJPI_GET_RADIUS_LAYOUT, &l))
            return true;
        RadiusDimensionFeature f;
        f.attr = Header();
        // The record's line starts at the centre. The drawn line may start elsewhere: with
        // the text beyond the arc it is a stub inside the circle.
        f.lineStart = Unscaled(block.p0);
        f.lineEnd = Unscaled(l.outer);
        f.arrow = ArrowAt(style.arrowKind, style.arrowSize, l.end, l.outer);
        f.text = TextBlockOf(l.text, style.fontName, 2, false);
        return Put("RADIUS_DIMENSION", f);
    }
    bool DiameterDimension() {
        const auto style = StyleOf<DiameterStyleData>(s, PROP_DIAMETER_STYLE);
        DiameterLayout l{};
        if (!Query(s, OBJPI_GET_DIAMETER_LAYOUT, &l))
            return true;
        DiameterDimensionFeature f;
        f.attr = Header();
        f.lineStart = Unscaled(l.outerS);
        f.lineEnd = Unscaled(l.outerE);
        f.arrow1 = ArrowAt(style.startArrowKind, style.startArrowSize, l.s, l.outerS);
        f.arrow2 = ArrowAt(style.endArrowKind, style.endArrowSize, l.e, l.outerE);
        f.text = TextBlockOf(l.text, style.fontName, 2, true);
        return Put("DIAMETER_DIMENSION", f);
    }
    bool Label() {
        const auto style = StyleOf<LabelStyleData>(s, PROP_LABEL_STYLE);
        LabelLayout l{};
        if (!Query(s, OBJPI_GET_LABEL_LAYOUT, &l))
            return true;
        LabelFeature f;
        f.attr = Header();
        // The leader may be missing, in which case ArrayPoints gives an empty list and the label
        // is written without points. A list too long for its count clears m_fits, and Put then
        // refuses the whole feature.
        Points(f.points, ArrayPoints(l.leader));
        f.arrowCode = LeaderArrowCode(style.arrowKind);
        f.arrowSize = style.arrowSize / kArrowSizeFactor;
        f.text = TextBlockOf(l.text, style.fontName,
                             TextBasePoint(l.text.horzBase, l.text.vertBase), false);
        return Put("LABEL", f);
    }
    bool Balloon() {
        const auto style = StyleOf<BalloonStyleData>(s, PROP_BALLOON_STYLE);
        BalloonLayout l{};
        if (!Query(s, OBJPI_GET_BALLOON_LAYOUT, &l))
            return true;
        BalloonFeature f;
        f.attr = Header();
        Points(f.points, ArrayPoints(l.leader));
        f.circleCentre = Unscaled(l.circleCentre);
        f.circleRadius = UnscaledLength(l.circleRadius);
        f.arrowCode = LeaderArrowCode(style.arrowKind);
        f.arrowSize = style.arrowSize / kArrowSizeFactor;
        f.text = TextBlockOf(l.text, style.fontName,
                             TextBasePoint(l.text.horzBase, l.text.vertBase), false);
        return Put("BALLOON", f);
    }

    const CSXFWriter& w;
    CCadObject* s;
    int layer;
    // Starts true and is never set back to true, so one value that does not fit is enough to hold
    // back the feature.
    bool m_fits = true; // every value so far has a field that holds it
};

// --- CSXFWriter --------------------------------------------------------------------------------

CSXFWriter::CSXFWriter() = default;

CSXFWriter::~CSXFWriter() {
    // Does nothing after a Close, which has already cleared m_open. A writer destroyed in the
    // middle of an export gives up its file here.
    Abandon();
}

int CSXFWriter::Open(const char* path) {
    // Messages an earlier use of the library left are no reason of this export's.
    char* text = nullptr;
    char* token = nullptr;
    int line = 0;
    // This has to happen before the file is opened. TakeRefusalReason reads the oldest message, so
    // a leftover would be shown as the reason of the first refusal in this export.
    while (SXFPopMsg(text, &line, token) == 1) {
    }
    char buffer[kTextSize] = {};
    std::strncpy(buffer, path ? path : "", kTextSize - 1);
    char empty1[1] = {}, empty2[1] = {};
    char author[kTextSize] = {};
    std::strncpy(author, kAuthor, kTextSize - 1);
    if (SXFopen_part21(buffer, 1, 0.001, 0.01, 0.0, 2, 1, empty1, empty2, author, nullptr) < 0) {
        ReportError();
        return 0;
    }
    m_open = true;
    return 1;
}

int CSXFWriter::Close() {
    if (!m_open)
        return 0;
    // Cleared before the library call, so that a close that fails is not followed by an abandon
    // from the destructor.
    m_open = false;
    if (SXFclose_part21() < 0) {
        ReportError();
        return 0;
    }
    // The losses are shown only after the file has been closed successfully. They do not change
    // the result: an export that left shapes out still answers 1.
    if (const std::string message = EndMessage(); !message.empty())
        ShowMessageBox(message);
    return 1;
}

std::string CSXFWriter::EndMessage() const {
    // Two sources feed one list: the types no feature can hold, counted once while collecting, and
    // the features the library refused, counted while writing. Cut texts follow as a separate
    // part, with a line break only when both parts have something to say.
    std::vector<import_names::LeftOutEntry> entries;
    for (const auto& [type, count] : m_notCarried)
        entries.emplace_back(export_range::ShapeKindName(type), count);
    entries.insert(entries.end(), m_refused.begin(), m_refused.end());
    std::string message =
        import_names::CountsMessage("次の図形は SXF ファイルに書き込めませんでした", entries);
    if (const std::string fitted = m_fitted.Message(fit_tally::kFittedOnExport); !fitted.empty())
        message += (message.empty() ? "" : "\n") + fitted;
    return message;
}

void CSXFWriter::NoteRefused(int type, const std::string& reason) {
    // The kind and the reason together form the key, so equal refusals share one line. Three texts
    // refused for the same reason give one entry with the count 3, and a different reason starts
    // another entry.
    ++m_refused[std::string(export_range::ShapeKindName(type)) + "(" + reason + ")"];
}

void CSXFWriter::Abandon() {
    if (m_open)
        SXFabandon_part21();
    m_open = false;
}

int CSXFWriter::BeginExport(const PluginExportBegin& record) {
    m_auxiliaryUsed = false;
    m_beyondRange = false;
    m_notCarried.clear();
    m_refused.clear();
    m_fitted = {};
    // Collecting comes first because the tables are written whole, before the first figure. The
    // predefined colours must precede the user colours: they give their codes to matching entries,
    // and WriteUserColours writes just the entries still at 0.
    if (!CollectAttributes(record))
        return 0;
    if (!WriteLayerTable(record) || !WritePredefinedColours() || !WriteUserColours())
        return 0;
    WritePredefinedLineTypes();
    return WriteLineWidths() && WriteTextFonts() ? 1 : 0;
}

bool CSXFWriter::CollectAttributes(const PluginExportBegin& record) {
    for (int i = 0; i < record.sheetCount && record.sheets; ++i) {
        const char* name = record.sheetNames ? record.sheetNames[i] : nullptr;
        const std::string cut =
            fit_tally::FitText(name ? name : "", kMaxTextBytes, m_fitted, kCutSheetNames);
        m_figureNames[AsObject(record.sheets[i])] = cut;
        // The sheet names are reserved before a group name is made, so that MakeGroupName cannot
        // give a group the name of a sheet. The shortened form is reserved, as that is the form
        // the file will carry.
        m_usedFigureNames.insert(cut);
    }
    for (int i = 0; i < record.sheetCount && record.sheets; ++i)
        for (int j = 0; j < record.layerCount && record.layers; ++j)
            for (CCadObject* shape = ObjectAnswer(
                     Query(AsObject(record.sheets[i]), OBJPI_GET_FIRST_SHAPE, record.layers[j]));
                 shape; shape = ObjectAnswer(Query(shape, OBJPI_NEXT))) {
                CollectShape(shape);
                // The flag may have been raised by a member deep inside a group. The message names
                // the type of the outermost shape, which is the one the user sees on the sheet.
                if (m_beyondRange)
                    return ReportBeyondRange(shape);
            }
    return true;
}

bool CSXFWriter::ReportBeyondRange(CCadObject* drawn) const {
    ShowMessageBox(export_range::OutOfRangeMessage(TypeOf(drawn), kFormatName));
    return false;
}

// The font name of a dimension or annotation shape's style.
template <class Style>
std::string StyleFont(CCadObject* shape, int index) {
    const auto style = StyleOf<Style>(shape, index);
    return std::string(style.fontName, strnlen(style.fontName, kStyleFontNameBytes));
}

void CSXFWriter::CollectShape(CCadObject* shape) {
    const int type = TypeOf(shape);
    if (type == kTypeGroup) {
        // A group adds no colour, width or font of its own; what its members use, at whatever
        // depth, is gathered by calling this method again for each of them.
        for (CCadObject* member : group_members::Of(shape))
            CollectShape(member);
        return;
    }
    // No feature holds a picture or an embedded object, nor breaks it up into shapes.
    if (type == kTypeBitmap || type == kTypeOle) {
        ++m_notCarried[type];
        return;
    }
    PropValue value;
    if (Answers(shape, PROP_LINE_COLOR, value))
        AddColour(static_cast<uint32_t>(value.GetInt()));
    if (Answers(shape, PROP_TEXT_COLOR, value))
        AddColour(static_cast<uint32_t>(value.GetInt()));
    FaceColorRecord face;
    // A face colour object is counted only when its kind is 0.
    if (GetData(ObjectProperty(shape, PROP_FACE_COLOR), face) && face.kind == 0)
        AddColour(face.color);
    if (Answers(shape, PROP_LINE_WIDTH, value))
        AddWidth(value.GetDouble());
    std::string font;
    bool hasFont = true;
    switch (type) {
    case kTypeSize:
        font = StyleFont<SizeStyleData>(shape, PROP_SIZE_STYLE);
        break;
    case kTypeAngle:
        font = StyleFont<SizeStyleData>(shape, PROP_ANGLE_STYLE);
        break;
    case kTypeRadius:
        font = StyleFont<RadiusStyleData>(shape, PROP_RADIUS_STYLE);
        break;
    case kTypeDiameter:
        font = StyleFont<DiameterStyleData>(shape, PROP_DIAMETER_STYLE);
        break;
    case kTypeLabel:
        font = StyleFont<LabelStyleData>(shape, PROP_LABEL_STYLE);
        break;
    case kTypeBalloon:
        font = StyleFont<BalloonStyleData>(shape, PROP_BALLOON_STYLE);
        break;
    default:
        hasFont = Answers(shape, PROP_FONT_NAME, value);
        // A font name that is null becomes an empty string, for which AddFont registers the
        // default font.
        if (hasFont)
            font = value.GetString() ? value.GetString() : "";
    }
    if (hasFont)
        AddFont(font);
}

void CSXFWriter::AddColour(uint32_t word) {
    // Code 0 marks a colour that is known but not yet in the file. An entry already present keeps
    // its code, since emplace does not overwrite.
    m_colourCodes.emplace(word, 0);
    if (word == kAuxiliaryColour)
        m_auxiliaryUsed = true;
}

void CSXFWriter::AddWidth(double width) {
    // The widths are kept sorted and written as reals: one that is not finite has no place.
    if (!std::isfinite(width)) {
        m_beyondRange = true;
        return;
    }
    // Widths are matched within the host's tolerance and not exactly, so nearly equal widths share
    // one entry. This saves table codes, and WidthCode searches with the same comparison so that
    // each of them finds the shared entry.
    const auto near =
        std::find_if(m_widthCodes.begin(), m_widthCodes.end(),
                     [&](const auto& entry) { return CC_FLOAT_EQ(entry.first, width); });
    if (near != m_widthCodes.end())
        return;
    m_widthCodes.emplace_back(width, 0);
    std::sort(m_widthCodes.begin(), m_widthCodes.end());
}

void CSXFWriter::AddFont(const std::string& name) {
    // FontCode makes the same replacement for an empty name. If the two differed, texts without a
    // font name would miss their entry and fall back to code 1.
    m_fontCodes.emplace(name.empty() ? std::string(kDefaultFontName) : name, 0);
}

bool CSXFWriter::WriteLayerTable(const PluginExportBegin& record) {
    for (int i = 0; i < record.layerCount && record.layers; ++i) {
        LayerRecord layer;
        const char* name = record.layerNames ? record.layerNames[i] : nullptr;
        CopyText(layer.name, name ? name : "", m_fitted, kCutLayerNames);
        layer.displayFlag =
            (Query(AsObject(record.layers[i]), OBJPI_GET_LAYER_FLAGS) & LAYER_SHOW) ? 1 : 0;
        const int code = SXFwrite_table(kTableLayer, &layer);
        if (code < 0)
            return ReportRefusal("レイヤー" + Quoted(layer.name),
                                 "レイヤーは " + std::to_string(kMaxLayers) + " 個まで");
        // WriteSheet looks up the layer by the same pointer and skips layers that have no positive
        // code, so a layer absent from this table contributes no shapes.
        m_layerCodes[AsObject(record.layers[i])] = code;
    }
    return true;
}

bool CSXFWriter::WritePredefinedColours() {
    for (int i = 0; i < kPredefinedColourCount; ++i) {
        PredefinedColourRecord colour;
        CopyText(colour.name, kPredefinedColourNames[static_cast<size_t>(i)], m_fitted, kCutNames);
        if (SXFwrite_table(kTablePredefinedColour, &colour) < 0)
            return ReportRefusal("色" + Quoted(colour.name));
        // The code is the position in the table and not the library's answer. Assigning here also
        // adds colours the drawing does not use, which makes them candidates for
        // NearestColourCode.
        m_colourCodes[ColourWord(kPredefinedColours[i])] = i + 1;
    }
    return true;
}

int CSXFWriter::NearestColourCode(uint32_t word) const {
    int best = kNearestColourBound;
    int code = 1;
    for (const auto& [candidate, candidateCode] : m_colourCodes) {
        if (candidateCode <= 0)
            continue;
        const int distance = ColourDistance(word, candidate);
        // Strictly smaller, so among candidates equally far away the first one met is kept.
        // Entries without a code were skipped above, as they have nothing to offer a shape.
        if (distance < best) {
            best = distance;
            code = candidateCode;
        }
    }
    return code;
}

bool CSXFWriter::WriteUserColours() {
    const auto special = [](uint32_t word) {
        return word == kAuxiliaryColour || word == kNoColour;
    };
    bool stopped = false;
    for (auto& [word, code] : m_colourCodes) {
        // Skips colours that already have a code, such as pure red from the predefined table, and
        // the two special words, which are not colours to be mixed from channels.
        if (code != 0 || special(word))
            continue;
        if (stopped) {
            code = NearestColourCode(word);
            continue;
        }
        UserColourRecord colour{int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF)};
        const int answer = SXFwrite_table(kTableUserColour, &colour);
        if (answer > 0)
            code = answer;
        if (answer < 0) {
            // A refused colour ends the pass: it and the later ones take the nearest code.
            TakeRefusalReason();
            stopped = true;
            code = NearestColourCode(word);
        } else if (answer >= kMaxUserColourCode) {
            // The colour that received this code keeps it. The colours after it are no longer
            // offered to the library and take the nearest code instead.
            stopped = true;
        }
    }
    // Done last so that the user colours just written can be chosen too. The host first maps the
    // special word to a colour that can be compared.
    if (m_auxiliaryUsed)
        m_colourCodes[kAuxiliaryColour] = NearestColourCode(
            static_cast<uint32_t>(Document(DOCPI_MAP_COLOR, nullptr, kAuxiliaryColour)));
    return true;
}

void CSXFWriter::WritePredefinedLineTypes() {
    for (const char* name : kPredefinedLineTypeNames) {
        PredefinedLineTypeRecord type;
        CopyText(type.name, name, m_fitted, kCutNames);
        // A line type the library refuses leaves its code unused: the shapes keep theirs.
        if (SXFwrite_table(kTablePredefinedLineType, &type) < 0)
            TakeRefusalReason();
    }
}

bool CSXFWriter::WriteLineWidths() {
    // Further widths are written while the code the library gave last leaves room.
    int last = 0;
    for (double standard : kStandardWidths) {
        LineWidthRecord record{standard};
        last = SXFwrite_table(kTableLineWidth, &record);
        if (last < 0)
            return ReportRefusal(WidthSubject(standard));
        // A standard width the drawing does not use is added here, which sorts the list anew. The
        // code is therefore set by searching for the width and not by a position remembered from
        // before.
        AddWidth(standard);
        for (auto& entry : m_widthCodes)
            if (CC_FLOAT_EQ(entry.first, standard))
                entry.second = last;
    }
    for (auto& [width, code] : m_widthCodes) {
        // Skips widths that already have a code, and zero, which is not written as a width of its
        // own. A last code of 15 still lets one more width through; from 16 on none is written,
        // and the rest are settled in the pass below.
        if (code != 0 || CC_FLOAT_EQ(width, 0) || last > kMaxFurtherWidthCode)
            continue;
        LineWidthRecord record{width};
        last = SXFwrite_table(kTableLineWidth, &record);
        if (last < 0)
            return ReportRefusal(WidthSubject(width));
        code = last;
    }
    for (auto& [width, code] : m_widthCodes) {
        if (code != 0)
            continue;
        // A negative value means that no candidate has been seen yet. The list is sorted, so of
        // two widths equally near the narrower one wins. A zero width ends up with the code of the
        // narrowest width that has one.
        double best = -1;
        int nearest = 1;
        for (const auto& [candidate, candidateCode] : m_widthCodes)
            if (candidateCode > 0 && (best < 0 || std::fabs(candidate - width) < best)) {
                best = std::fabs(candidate - width);
                nearest = candidateCode;
            }
        code = nearest;
    }
    return true;
}

bool CSXFWriter::WriteTextFonts() {
    int last = 0;
    for (auto& [name, code] : m_fontCodes) {
        if (name.empty() || last >= kMaxFontCodeBeforeStop)
            continue;
        TextFontRecord font;
        CopyText(font.name, name, m_fitted, kCutFontNames);
        last = SXFwrite_table(kTableTextFont, &font);
        if (last < 0)
            return ReportRefusal("フォント" + Quoted(font.name));
        code = last;
    }
    // Fonts left over after the limit was reached take the first code. With no font written, last
    // is still 0 and the entries stay as they are; FontCode answers 1 for those as well.
    if (last > 0)
        for (auto& [name, code] : m_fontCodes)
            if (code == 0)
                code = 1;
    return true;
}

int CSXFWriter::CodeOfColour(uint32_t word) const {
    const auto found = m_colourCodes.find(word);
    // Code 1 stands in for a colour that was not collected or never received a code. This differs
    // from the 0 that ColourCode gives for a shape without a line colour.
    return found == m_colourCodes.end() || found->second <= 0 ? 1 : found->second;
}

int CSXFWriter::ColourCode(CCadObject* shape) const {
    PropValue value;
    return Answers(shape, PROP_LINE_COLOR, value) ? CodeOfColour(uint32_t(value.GetInt())) : 0;
}

int CSXFWriter::TextColourCode(CCadObject* shape) const {
    PropValue value;
    return Answers(shape, PROP_TEXT_COLOR, value) ? CodeOfColour(uint32_t(value.GetInt())) : 0;
}

int CSXFWriter::WidthCode(CCadObject* shape) const {
    PropValue value;
    if (!Answers(shape, PROP_LINE_WIDTH, value))
        return 0;
    // Compares within the same tolerance as AddWidth, so a width that was merged into a neighbour
    // finds that neighbour's code.
    for (const auto& [width, code] : m_widthCodes)
        if (CC_FLOAT_EQ(width, value.GetDouble()))
            return code > 0 ? code : 1;
    return 1;
}

std::optional<int> CSXFWriter::LineTypeCode(CCadObject* shape) const {
    PropValue value;
    if (!Answers(shape, PROP_LINE_STYLE, value))
        return 0;
    // The host counts line styles from 0 and the file from 1. The sum is formed in a wider type
    // because adding 1 to 2147483647 would overflow an int; Narrow then gives no value, and Header
    // marks the feature as not fitting.
    return export_range::Narrow<int>(static_cast<long long>(value.GetInt()) + 1);
}

int CSXFWriter::FontCode(const std::string& name) const {
    const auto found = m_fontCodes.find(name.empty() ? std::string(kDefaultFontName) : name);
    return found == m_fontCodes.end() || found->second <= 0 ? 1 : found->second;
}

int CSXFWriter::WriteSheet(const PluginExportSheet& record) {
    struct Piece {
        ObjectRef shape;
        int layerCode;
        CCadObject* drawn; // the shape it comes from, as the user knows it
    };
    // The pieces are gathered first and written later. Writing a group's figure opens an assembly
    // of its own, so the figures of the groups must be finished before the sheet's figure is
    // opened to receive the shapes.
    std::vector<Piece> shapes;
    for (CCadObject* layer = AsObject(record.firstLayer); layer;
         layer = ObjectAnswer(Query(layer, OBJPI_NEXT_LAYER))) {
        const auto code = m_layerCodes.find(layer);
        if (code == m_layerCodes.end() || code->second <= 0)
            continue;
        for (CCadObject* shape = ObjectAnswer(Document(DOCPI_GET_FIRST_SHAPE, layer)); shape;
             shape = ObjectAnswer(Query(shape, OBJPI_NEXT))) {
            ObjectRef pieces(CC_CreateObject(kTypeShapeArray, nullptr, 0));
            if (!pieces)
                continue;
            Query(shape, OBJPI_EXPLODE, pieces.get(), kExplodeMask);
            const intptr_t count = Query(pieces.get(), OBJPI_ARRAY_COUNT);
            for (intptr_t i = 0; i < count; ++i) {
                CCadObject* piece = nullptr;
                if (!Query(pieces.get(), OBJPI_ARRAY_GET, &piece, i) || !piece)
                    continue;
                // A group whose figure the library refused is counted, and goes unplaced.
                if (TypeOf(piece) == kTypeGroup &&
                    !WriteCompositeFigure(piece, code->second, kGroupOnSheetDepth) && m_beyondRange)
                    return ReportBeyondRange(shape);
                // The array of pieces is released at the end of each round, so every piece kept
                // gets its own reference. This also keeps its address valid, by which GroupLocate
                // finds the figure's name.
                shapes.push_back({ObjectRef(CC_AddObjectRef(piece)), code->second, shape});
            }
        }
    }
    // A sheet without shapes gets no figure and does not enter m_writtenSheets, so
    // WriteSheetAssembly will not try to place it.
    if (shapes.empty())
        return 1;
    SubFigureRecord figure;
    CopyText(figure.name, SheetFigureName(AsObject(record.sheet), record.sheetName), m_fitted,
             kCutSheetNames);
    figure.type = kSubFigureSheet;
    if (SXFwrite_assembly_name(kAssemblySubFigure, &figure) < 0) {
        ReportRefusal("シート" + Quoted(figure.name));
        return 0;
    }
    m_writtenSheets.push_back(AsObject(record.sheet));
    for (const Piece& piece : shapes)
        if (!WriteShape(piece.shape.get(), piece.layerCode))
            return ReportBeyondRange(piece.drawn);
    return 1;
}

bool CSXFWriter::WriteCompositeFigure(CCadObject* group, int layerCode, int depth) {
    // The pieces of an earlier sheet are gone and a new group may take the address of one of
    // them: its name must not lead to that group's figure.
    m_figureNames.erase(group);
    // At the deepest figure a reader places, the groups inside give up their nesting: their
    // shapes join this figure.
    const std::vector<CCadObject*> members = depth < kMaxFigureDepth
                                                 ? group_members::Of(group)
                                                 : group_members::Flat(group_members::Of(group));
    if (members.empty())
        return true;
    // The figures of inner groups are written before this one is opened, since features go into
    // the assembly that is open. If an inner figure fails, this group is given up too: the refusal
    // was counted once for the inner group, and the outer group stays without a name.
    for (CCadObject* member : members)
        if (TypeOf(member) == kTypeGroup && !WriteCompositeFigure(member, layerCode, depth + 1))
            return false;
    const std::string name = MakeGroupName();
    SubFigureRecord figure;
    CopyText(figure.name, name, m_fitted, kCutNames);
    figure.type = kSubFigureGroup;
    if (SXFwrite_assembly_name(kAssemblySubFigure, &figure) <= 0) {
        NoteRefused(kTypeGroup, TakeRefusalReason());
        return false;
    }
    // Named only once its figure exists, so that no placement names a missing figure.
    m_figureNames[group] = name;
    for (CCadObject* member : members)
        if (!WriteShape(member, layerCode)) {
            m_beyondRange = true;
            return false;
        }
    return true;
}

std::string CSXFWriter::SheetFigureName(CCadObject* sheet, const char* name) const {
    const auto named = m_figureNames.find(sheet);
    // Prefers the name reserved by CollectAttributes, already shortened, so that the figure and
    // its later placement carry the same name. The name passed in serves only for a sheet that was
    // not registered, and null becomes empty.
    return named != m_figureNames.end() ? named->second : name ? name : "";
}

std::string CSXFWriter::MakeGroupName() {
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, kGroupNameFormat, g_groupCounter);
        // Counting on past the largest int would be undefined; the names start again.
        g_groupCounter = g_groupCounter < INT_MAX ? g_groupCounter + 1 : 0;
        // A failed insert means a sheet or an earlier group has the name already, and the next
        // number is tried. With the counter at 7 and a sheet called BRIVEL_GROUP_7, the group
        // becomes BRIVEL_GROUP_8.
        if (m_usedFigureNames.insert(name).second)
            return name;
    }
}

bool CSXFWriter::WriteShape(CCadObject* shape, int layerCode) {
    ShapeWriters writer(*this, shape, layerCode);
    // No message is shown here. The caller knows which shape of the drawing this one came from and
    // reports that one.
    if (!writer.Write())
        return false;
    if (writer.refusal)
        NoteRefused(TypeOf(shape), *writer.refusal);
    else
        m_fitted.CountAll(writer.fitted);
    return true;
}

int CSXFWriter::WriteSheetAssembly() {
    PaperParams paper{};
    Document(DOCPI_GET_PAPER, &paper);
    int paperCode = kFreePaperCode;
    // Both sides must match a row within the tolerance; otherwise the code stays at that of a free
    // size. The sides are written in either case.
    for (int i = 0; i < static_cast<int>(std::size(kPaperSizes)); ++i)
        if (CC_FLOAT_EQ(paper.width, kPaperSizes[i][0]) &&
            CC_FLOAT_EQ(paper.height, kPaperSizes[i][1])) {
            paperCode = i;
            break;
        }
    // The sheet holds the paper's sides in whole millimetres.
    const std::optional<int> width = export_range::Truncate<int>(paper.width);
    const std::optional<int> height = export_range::Truncate<int>(paper.height);
    if (!width || !height) {
        ShowMessageBox(export_range::OutOfRangeMessage(kSheetSubject, kFormatName));
        return 0;
    }
    SheetRecord sheet;
    CopyText(sheet.name, kSheetAssemblyName, m_fitted, kCutNames);
    sheet.paperCode = paperCode;
    sheet.orientation = paper.orientation;
    sheet.width = *width;
    sheet.height = *height;
    if (SXFwrite_assembly_name(kAssemblySheet, &sheet) < 0) {
        ReportRefusal(kPaperSubject);
        return 0;
    }
    for (CCadObject* written : m_writtenSheets) {
        // Coordinates were divided by the sheet's scale factor when the shapes were written, and
        // the placement carries that factor in both directions. The value starts at 1 for the case
        // that the host sets none.
        double factor = 1.0;
        Query(written, OBJPI_GET_SCALE_FACTOR, &factor);
        SubFigureLocateFeature locate{0, {}, {0, 0}, 0, factor, factor};
        CopyText(locate.name,
                 SheetFigureName(written, host_text::Query(written, OBJPI_GET_SHEET_NAME).c_str()),
                 m_fitted, kCutSheetNames);
        // Unlike a shape, which may be refused and merely counted, a sheet that cannot be placed
        // ends the export, because its whole content would be missing from the paper.
        switch (WriteFeature("SFIG_LOCATE", locate)) {
        case FeatureWrite::BeyondRange:
            ShowMessageBox(export_range::OutOfRangeMessage(kSheetSubject, kFormatName));
            return 0;
        case FeatureWrite::Refused:
            ReportRefusal("シート" + Quoted(locate.name) + "の配置");
            return 0;
        case FeatureWrite::Written:
            break;
        }
    }
    return 1;
}

} // namespace sxf_export
