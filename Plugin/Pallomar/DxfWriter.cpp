#include "DxfWriter.h"

#include "DxfColors.h"
#include "DxfCurves.h"
#include "DxfHostObject.h"
#include "DxfText.h"
#include "ExportRange.h"
#include "GroupMembers.h"
#include "HostText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace dxf {

namespace {

constexpr double kFullTurn = 360;
constexpr std::uint32_t kMaxColor = 0x00FFFFFF;
// The colour number that draws black on white paper, as layers are written.
constexpr int kForegroundColor = 7;
constexpr int kVerticalStyleFlags = 68; // 64 (referenced) + 4 (vertical)
// Shapes break up into lines, circles, arcs, polygons and texts; ellipses and elliptic arcs
// stay whole, so that the writer makes them polylines as fine as the paper needs.
constexpr int kExplodeMask = kExplodeKeepPolygons | kExplodeUnrotateCircularArcs |
                             kExplodeKeepCircles | kExplodeKeepEllipses | kExplodeKeepArcs;
// The polygon the host makes of a whole ellipse has this many vertices unless the user set a
// division length; with one, the user's division is written.
constexpr long kHostDefaultCurveVertices = 8;
// The most chords an ellipse of the drawing is written with.
constexpr long kMaxEllipseChords = 1L << 16;
// The version the file declares: it is built as files of release 12 are, without handles and
// without the sections of classes and objects.
constexpr char kFileVersion[] = "AC1009";
constexpr char kContinuous[] = "CONTINUOUS";
constexpr char kLineTypePrefix[] = "BRIVEL_LT";
constexpr double kVerticalTurn = 270;
// The groups of a file go to it in blocks of this size.
constexpr size_t kFileBlockBytes = 1 << 16;
constexpr char kFormatName[] = "DXF";
// What a refused value of the header and the tables belongs to, as the user's message names it.
constexpr char kPaperSubject[] = "用紙の大きさと縮尺";
constexpr char kLineStyleSubject[] = "線種の値";
constexpr char kLayerCountSubject[] = "画層の数";
// The end message: what the file could not hold as it is drawn, and how it was written.
constexpr char kFittedHeading[] =
    "DXF ファイル (R12 形式) に次の図形はそのまま書き込めないため、変えて書き込むか省きました";
constexpr char kEllipsesWithin[] = "楕円と楕円弧 (0.01 mm 以内の折れ線で書き込み)";
constexpr char kEllipsesByDivision[] = "楕円と楕円弧 (分割長さの設定どおりの折れ線で書き込み)";
constexpr char kBitmapsLeftOut[] = "ビットマップ (省略)";
constexpr char kOleLeftOut[] = "OLE オブジェクト (省略)";
constexpr char kFillsLeftOut[] = "塗りつぶし (省略、輪郭のみ書き込み)";
constexpr char kUnprintedLeftOut[] = "色なし・補助色の図形 (印刷されないため省略)";

std::string LayerName(CCadObject* layer) {
    const intptr_t size = CC_ObjectParametersInfo(layer, OBJPI_GET_LAYER_NAME, nullptr, 0);
    if (size <= 0)
        return {};
    std::string name(static_cast<size_t>(size), '\0');
    CC_ObjectParametersInfo(layer, OBJPI_GET_LAYER_NAME, name.data(), size);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return SanitizeLayerName(name);
}

// Whether an arc goes all the way round: its ends whole turns apart (0 and 360). Any other arc
// sweeps from its start to its end as the program draws it, the small part of a turn however far
// apart the two values lie (0 and 361 is one degree).
bool SweepsWholeTurn(const ArcShapeData& arc) {
    const double left = CC_NormalizeAngle(arc.end - arc.start);
    return std::abs(arc.end - arc.start) >= kFullTurn &&
           (CC_FLOAT_EQ(left, 0) || CC_FLOAT_EQ(left, kFullTurn));
}

// Whether the shape has a face colour that fills something.
bool HasFill(CCadObject* shape) {
    PropValue value;
    if (!PropertyOfKind(shape, PROP_FACE_COLOR, PROP_TYPE_OBJECT, value) || !value.GetObject())
        return false;
    FaceColorRecord face;
    if (!CC_ObjectParametersInfo(value.GetObject(), OBJPI_GET_DATA, &face, sizeof face))
        return false;
    return face.kind != kFaceKindSolid || face.color <= kMaxColor;
}

// The vertex count of the polygon the host makes of the whole ellipse, by the user's division
// length when one is set.
long HostEllipseVertices(const EllipseRecord& ellipse) {
    CCadObject* whole = CC_CreateObject(kTypeCircle, &ellipse, sizeof ellipse);
    if (!whole)
        return 0;
    CCadObject* polygon = AsObject(CC_ObjectParametersInfo(whole, OBJPI_TO_POLYGON, nullptr, 0));
    CC_ReleaseObject(whole);
    if (!polygon)
        return 0;
    const long count =
        static_cast<long>(CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0));
    CC_ReleaseObject(polygon);
    return count;
}

} // namespace

int ColorNumber(std::uint32_t color) {
    return color > kMaxColor ? kForegroundColor : NearestColorIndex(color);
}

namespace {

// Whether the value's text (15 digits) has been rounded up past the largest real, which no
// reader takes back: 1.79769313486232e+308 for the largest real itself.
bool RoundsBeyondLargest(double value, std::string_view text) {
    constexpr double kNearLargest = 1e308;
    if (std::abs(value) < kNearLargest)
        return false;
    double back = 0;
    return std::from_chars(text.data(), text.data() + text.size(), back).ec != std::errc();
}

// The real as "%.15g" writes it, in the buffer; answers the characters written, or nothing for
// a value that is not finite (what it would write, "inf" or "nan", no reader takes for a
// number).
std::optional<std::string_view> FormatRealInto(double value, std::array<char, 32>& buffer) {
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return "0";
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    if (result.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    return RoundsBeyondLargest(value, text) ? std::nullopt : std::optional(text);
}

// Codes whose value is a 16-bit integer.
bool IsShortIntegerCode(int code) {
    return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) ||
           (code >= 270 && code <= 289) || (code >= 370 && code <= 389) ||
           (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070);
}

} // namespace

std::string FormatReal(double value) {
    std::array<char, 32> buffer;
    return std::string(FormatRealInto(value, buffer).value_or("0"));
}

GroupStream::GroupStream(std::ostream& out, size_t flushBytes)
    : m_out(out), m_flushBytes(flushBytes) {
    m_pending.reserve(flushBytes);
}

GroupStream::~GroupStream() {
    Flush();
}

void GroupStream::Write(int code, std::string_view value) {
    if (!m_unwritable)
        Append(code, value);
}

// A group is its code right-aligned in three columns and its value, each on a line of its own.
void GroupStream::Append(int code, std::string_view value) {
    std::array<char, 16> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), code);
    const size_t width = static_cast<size_t>(result.ptr - digits.data());
    if (width < 3)
        m_pending.append(3 - width, ' ');
    m_pending.append(digits.data(), width).append("\r\n").append(value).append("\r\n");
    if (m_pending.size() >= m_flushBytes)
        Flush();
}

void GroupStream::Flush() {
    if (m_pending.empty())
        return;
    m_out.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
    m_pending.clear();
}

void GroupStream::Write(int code, int value) {
    if (IsShortIntegerCode(code) && !export_range::Narrow<std::int16_t>(value)) {
        m_unwritable = true;
        return;
    }
    std::array<char, 16> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    Write(code, std::string_view(digits.data(), static_cast<size_t>(result.ptr - digits.data())));
}

void GroupStream::Write(int code, double value) {
    std::array<char, 32> buffer;
    const std::optional<std::string_view> text = FormatRealInto(value, buffer);
    if (!text) {
        m_unwritable = true;
        return;
    }
    Write(code, *text);
}

void GroupStream::WritePoint(int code, CFloatPoint point) {
    Write(code, point.x);
    Write(code + 10, point.y);
}

CDXFWriter::CDXFWriter() = default;

CDXFWriter::~CDXFWriter() = default;

bool CDXFWriter::Good() const {
    return m_groups && m_groups->Good();
}

void CDXFWriter::NoteRefusedValue(const std::string& message) {
    if (m_groups && m_groups->Unwritable() && m_rangeFailure.empty())
        m_rangeFailure = message;
}

int CDXFWriter::Open(const char* path) {
    if (!path)
        return 0;
    m_file = std::make_unique<SafeFileWriter>(std::filesystem::path(path));
    if (!m_file->IsOpen())
        return 0;
    m_groups = std::make_unique<GroupStream>(m_file->Stream(), kFileBlockBytes);
    return 1;
}

int CDXFWriter::WriteHeaderAndTables(const PluginExportBegin* begin) {
    if (!Good() || !begin)
        return 0;
    WriteHeader(begin);
    NoteRefusedValue(export_range::OutOfRangeMessage(kPaperSubject, kFormatName));
    m_groups->Write(0, "SECTION");
    m_groups->Write(2, "TABLES");
    WriteLineTypes();
    NoteRefusedValue(export_range::OutOfRangeMessage(kLineStyleSubject, kFormatName));
    WriteTextStyles();
    WriteLayers(begin);
    NoteRefusedValue(export_range::OutOfRangeMessage(kLayerCountSubject, kFormatName));
    m_groups->Write(0, "ENDSEC");
    return Good() ? 1 : 0;
}

// Extents and limits are the paper as it lies, in the first sheet's units.
void CDXFWriter::WriteHeader(const PluginExportBegin* begin) {
    double paper[2] = {};
    CC_DocumentParametersInfo(DOCPI_GET_PAPER_SIZE, paper, 0);
    double factor = 0;
    CCadObject* firstSheet = begin->sheetCount > 0 && begin->sheets
                                 ? reinterpret_cast<CCadObject*>(begin->sheets[0])
                                 : reinterpret_cast<CCadObject*>(begin->page);
    if (!CC_ObjectParametersInfo(firstSheet, OBJPI_GET_SCALE_FACTOR, &factor, 0) || factor <= 0)
        factor = 1;
    const CFloatPoint extent(paper[0] / factor, paper[1] / factor);
    GroupStream& g = *m_groups;
    g.Write(0, "SECTION");
    g.Write(2, "HEADER");
    // Readers take the version to know how the strings are encoded: without it some take the
    // file for a later one and read its CP932 texts as UTF-8.
    g.Write(9, "$ACADVER");
    g.Write(1, kFileVersion);
    g.Write(9, "$DWGCODEPAGE");
    g.Write(3, "ANSI_932");
    g.Write(9, "$EXTMIN");
    g.WritePoint(10, {0, 0});
    g.Write(9, "$EXTMAX");
    g.WritePoint(10, extent);
    g.Write(9, "$LTSCALE");
    g.Write(40, 1);
    g.Write(9, "$LIMMIN");
    g.WritePoint(10, {0, 0});
    g.Write(9, "$LIMMAX");
    g.WritePoint(10, extent);
    g.Write(9, "$DIMSCALE");
    g.Write(40, 1);
    g.Write(0, "ENDSEC");
}

void CDXFWriter::WriteLineTypes() {
    int count = 0;
    while (CC_DocumentParametersInfo(DOCPI_GET_LINE_STYLE, nullptr, count))
        ++count;
    GroupStream& g = *m_groups;
    g.Write(0, "TABLE");
    g.Write(2, "LTYPE");
    g.Write(70, count);
    m_lineTypeNames.assign(1, kContinuous);
    g.Write(0, "LTYPE");
    g.Write(2, kContinuous);
    g.Write(70, 64);
    g.Write(3, "----------");
    g.Write(72, 65);
    g.Write(73, 0);
    g.Write(40, 0.0);
    for (int index = 1; index < count; ++index) {
        const std::string name = kLineTypePrefix + std::to_string(index);
        m_lineTypeNames.push_back(name);
        CCadObject* style =
            AsObject(CC_DocumentParametersInfo(DOCPI_GET_LINE_STYLE, nullptr, index));
        LineStyleParams info{};
        CC_ObjectParametersInfo(style, OBJPI_GET_LINE_STYLE_INFO, &info, 0);
        const int dashes = info.pattern ? std::max(info.count, 0) : 0;
        double total = 0;
        for (int j = 0; j < dashes; ++j)
            total += info.pattern[j] * info.scale;
        g.Write(0, "LTYPE");
        g.Write(2, name);
        g.Write(70, 64);
        g.Write(3, SanitizeString(info.name ? info.name : ""));
        g.Write(72, 65);
        g.Write(73, dashes);
        g.Write(40, total);
        for (int j = 0; j < dashes; ++j)
            g.Write(49, info.pattern[j] * info.scale * (j % 2 ? -1 : 1));
    }
    g.Write(0, "ENDTAB");
}

void CDXFWriter::WriteTextStyles() {
    GroupStream& g = *m_groups;
    g.Write(0, "TABLE");
    g.Write(2, "STYLE");
    g.Write(70, 2);
    const struct {
        const char* name;
        int flags;
        const char* bigFont;
    } styles[] = {{"STANDARD", 64, "BIGFONT"}, {"TATEGAKI", kVerticalStyleFlags, "EXTFONT"}};
    for (const auto& style : styles) {
        g.Write(0, "STYLE");
        g.Write(2, style.name);
        g.Write(70, style.flags);
        g.Write(40, 0.0);
        g.Write(41, 1.0);
        g.Write(42, 0.0);
        g.Write(50, 0.0);
        g.Write(71, 0);
        g.Write(3, "TXT");
        g.Write(4, style.bigFont);
    }
    g.Write(0, "ENDTAB");
}

void CDXFWriter::WriteLayers(const PluginExportBegin* begin) {
    GroupStream& g = *m_groups;
    const int count = begin->layers ? std::max(begin->layerCount, 0) : 0;
    g.Write(0, "TABLE");
    g.Write(2, "LAYER");
    g.Write(70, count);
    for (int i = 0; i < count; ++i) {
        g.Write(0, "LAYER");
        g.Write(2, LayerName(reinterpret_cast<CCadObject*>(begin->layers[i])));
        g.Write(70, 64);
        g.Write(62, kForegroundColor);
        g.Write(6, kContinuous);
    }
    g.Write(0, "ENDTAB");
}

int CDXFWriter::BeginEntities() {
    if (!Good())
        return 0;
    m_groups->Write(0, "SECTION");
    m_groups->Write(2, "ENTITIES");
    return Good() ? 1 : 0;
}

int CDXFWriter::WriteSheet(const PluginExportSheet* sheet) {
    if (!Good() || !sheet)
        return 0;
    double toModel = 1.0;
    CC_DocumentParametersInfo(DOCPI_PAPER_TO_MODEL, &toModel, 1);
    ShapeContext context{{}, toModel * sheet->scaleRatio};
    CCadObject* parts = CC_CreateObject(kTypeShapeArray, nullptr, 0);
    if (!parts)
        return 0;
    for (auto layer = reinterpret_cast<CCadObject*>(sheet->firstLayer); layer;
         layer = AsObject(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0))) {
        context.layer = LayerName(layer);
        for (auto shape = AsObject(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape && Good();
             shape = AsObject(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0))) {
            CountPictures(shape);
            CC_ObjectParametersInfo(shape, OBJPI_EXPLODE, parts, kExplodeMask);
            const intptr_t count = CC_ObjectParametersInfo(parts, OBJPI_ARRAY_COUNT, nullptr, 0);
            for (intptr_t i = 0; i < count && Good(); ++i) {
                CCadObject* element = nullptr;
                if (!CC_ObjectParametersInfo(parts, OBJPI_ARRAY_GET, &element, i) || !element)
                    break;
                WriteShape(element, context);
            }
            // The user knows the shape drawn, not the pieces it was broken into.
            NoteRefusedValue(export_range::OutOfRangeMessage(
                static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0)),
                kFormatName));
            CC_ObjectParametersInfo(parts, OBJPI_ARRAY_CLEAR, nullptr, 0);
        }
    }
    CC_ReleaseObject(parts);
    return Good() ? 1 : 0;
}

// Release 12 holds no pictures, which break up into nothing: the bitmaps and embedded objects
// of the shape, in groups too, are counted as left out.
void CDXFWriter::CountPictures(CCadObject* shape) {
    for (CCadObject* piece : group_members::Flat({shape})) {
        const intptr_t type = CC_ObjectParametersInfo(piece, OBJPI_GET_TYPE, nullptr, 0);
        if (type == kTypeBitmap || type == kTypeOle)
            m_fitted.Count(type == kTypeBitmap ? kBitmapsLeftOut : kOleLeftOut);
    }
}

void CDXFWriter::WriteShape(CCadObject* shape, const std::string& layer, double toFile) {
    if (Good())
        WriteShape(shape, ShapeContext{layer, toFile});
}

void CDXFWriter::WriteShape(CCadObject* shape, const ShapeContext& context) {
    const intptr_t type = CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0);
    // Release 12 holds no fills.
    if (HasFill(shape))
        m_fitted.Count(kFillsLeftOut);
    // Shapes without a colour and those in the auxiliary colour are not printed: a DXF line
    // would be.
    const int colorProperty = type == kTypeText ? PROP_TEXT_COLOR : PROP_LINE_COLOR;
    if (static_cast<std::uint32_t>(IntProperty(shape, colorProperty, 0)) > kMaxColor) {
        m_fitted.Count(kUnprintedLeftOut);
        return;
    }
    switch (type) {
    case kTypeLine:
        WriteLine(shape, context);
        break;
    case kTypeCircle:
        WriteCircle(shape, context);
        break;
    case kTypeArc:
        WriteArc(shape, context);
        break;
    case kTypePolygon:
        WritePolyline(shape, context);
        break;
    case kTypeText:
        WriteText(shape, context);
        break;
    default:
        break;
    }
}

std::string CDXFWriter::LineTypeName(CCadObject* shape) const {
    const int index = IntProperty(shape, PROP_LINE_STYLE, -1);
    if (index >= 0 && static_cast<size_t>(index) < m_lineTypeNames.size())
        return m_lineTypeNames[static_cast<size_t>(index)];
    return kContinuous;
}

void CDXFWriter::WriteRecordHead(const char* type, CCadObject* shape, const ShapeContext& context,
                                 int colorProperty) {
    m_groups->Write(0, type);
    m_groups->Write(8, context.layer);
    m_groups->Write(6, LineTypeName(shape));
    m_groups->Write(62,
                    ColorNumber(static_cast<std::uint32_t>(IntProperty(shape, colorProperty, 0))));
}

void CDXFWriter::WriteLine(CCadObject* shape, const ShapeContext& context) {
    LineShapeData ends{};
    CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &ends, sizeof ends);
    WriteRecordHead("LINE", shape, context, PROP_LINE_COLOR);
    m_groups->WritePoint(10, ends.p0 * context.toFile);
    m_groups->WritePoint(11, ends.p1 * context.toFile);
}

void CDXFWriter::WriteCircle(CCadObject* shape, const ShapeContext& context) {
    EllipseRecord data{};
    CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &data, sizeof data);
    if (CC_FLOAT_EQ(data.flatness, 1)) {
        WriteCircleRecord(shape, context, data.centre, data.radius);
        return;
    }
    WriteEllipse(shape, context, ArcShapeData{data, 0, kFullTurn, 0});
}

void CDXFWriter::WriteCircleRecord(CCadObject* shape, const ShapeContext& context,
                                   CFloatPoint centre, double radius) {
    WriteRecordHead("CIRCLE", shape, context, PROP_LINE_COLOR);
    m_groups->WritePoint(10, centre * context.toFile);
    m_groups->Write(40, radius * context.toFile);
}

void CDXFWriter::WriteArc(CCadObject* shape, const ShapeContext& context) {
    ArcShapeData data{};
    CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &data, sizeof data);
    const EllipseRecord& ellipse = data.ellipse;
    if (!CC_FLOAT_EQ(ellipse.flatness, 1)) {
        WriteEllipse(shape, context, data);
        return;
    }
    if (SweepsWholeTurn(data)) {
        WriteCircleRecord(shape, context, ellipse.centre, ellipse.radius);
        return;
    }
    // The arc's angles count from its own axis, which lies at ANGLE.
    WriteRecordHead("ARC", shape, context, PROP_LINE_COLOR);
    m_groups->WritePoint(10, ellipse.centre * context.toFile);
    m_groups->Write(40, ellipse.radius * context.toFile);
    m_groups->Write(50, CC_NormalizeAngle(data.start + ellipse.angle));
    m_groups->Write(51, CC_NormalizeAngle(data.end + ellipse.angle));
    // A fan is closed by its two radii.
    if (data.flag == kArcFlagFan) {
        CFloatPoint end;
        for (const double angle : {data.start, data.end}) {
            end.SetPolar(ellipse.radius, CC_DegToRad(angle + ellipse.angle));
            WriteRecordHead("LINE", shape, context, PROP_LINE_COLOR);
            m_groups->WritePoint(10, ellipse.centre * context.toFile);
            m_groups->WritePoint(11, (ellipse.centre + end) * context.toFile);
        }
    }
}

// Release 12 has no ellipse: an ellipse or an elliptic arc is a polyline that stays within
// kCurveTolerance of it on paper, or follows the division length the user set for curves. A
// whole ellipse is closed, and so is a fan, through its centre.
void CDXFWriter::WriteEllipse(CCadObject* shape, const ShapeContext& context,
                              const ArcShapeData& arc) {
    const EllipseRecord& ellipse = arc.ellipse;
    const bool whole = SweepsWholeTurn(arc);
    double start = CC_NormalizeAngle(arc.start);
    double end = CC_NormalizeAngle(arc.end);
    if (whole)
        end = start + kFullTurn;
    else if (end < start)
        end += kFullTurn;
    const double sweep = CC_DegToRad(end - start);
    const double major =
        std::max(std::abs(ellipse.radius), std::abs(ellipse.radius * ellipse.flatness));
    long chords = ChordsWithin(major, sweep, kCurveTolerance, kMaxEllipseChords);
    const long userVertices = HostEllipseVertices(ellipse);
    if (userVertices > kHostDefaultCurveVertices) {
        chords = std::clamp(static_cast<long>(std::ceil(userVertices * (end - start) / kFullTurn)),
                            1L, kMaxEllipseChords);
        m_fitted.Count(kEllipsesByDivision);
    } else {
        m_fitted.Count(kEllipsesWithin);
    }
    std::vector<CFloatPoint> points = EllipseArcPoints(ellipse, start, end, chords);
    const bool fan = !whole && arc.flag == kArcFlagFan;
    if (whole)
        points.pop_back(); // the closing vertex is the first
    else if (fan)
        points.push_back(ellipse.centre);
    WriteVertices(shape, context, points, whole || fan);
}

void CDXFWriter::WritePolyline(CCadObject* shape, const ShapeContext& context) {
    const intptr_t count = CC_ObjectParametersInfo(shape, OBJPI_VERTEX_COUNT, nullptr, 0);
    if (count < 2)
        return;
    const bool closed = CC_ObjectParametersInfo(shape, OBJPI_GET_CLOSED, nullptr, 0) != 0;
    std::vector<CFloatPoint> vertices(static_cast<size_t>(count));
    for (intptr_t i = 0; i < count; ++i)
        CC_ObjectParametersInfo(shape, OBJPI_GET_VERTEX, &vertices[static_cast<size_t>(i)], i);
    WriteVertices(shape, context, vertices, closed);
}

void CDXFWriter::WriteVertices(CCadObject* shape, const ShapeContext& context,
                               const std::vector<CFloatPoint>& vertices, bool closed) {
    WriteRecordHead("POLYLINE", shape, context, PROP_LINE_COLOR);
    GroupStream& g = *m_groups;
    g.Write(66, 1);
    g.Write(10, 0);
    g.Write(20, 0);
    g.Write(30, 0);
    if (closed)
        g.Write(70, 1);
    for (const CFloatPoint& vertex : vertices) {
        g.Write(0, "VERTEX");
        g.Write(8, context.layer);
        g.WritePoint(10, vertex * context.toFile);
    }
    g.Write(0, "SEQEND");
    g.Write(8, context.layer);
}

void CDXFWriter::WriteText(CCadObject* shape, const ShapeContext& context) {
    TextShapeData data{};
    CC_ObjectParametersInfo(shape, OBJPI_GET_DATA, &data, sizeof data);
    const CFloatPoint point = data.point * context.toFile;
    const bool vertical = IntProperty(shape, PROP_VERTICAL, 0) != 0;
    const int hbase = IntProperty(shape, PROP_HBASE, 0);
    const int vbase = IntProperty(shape, PROP_VBASE, 2);
    GroupStream& g = *m_groups;
    WriteRecordHead("TEXT", shape, context, PROP_TEXT_COLOR);
    g.WritePoint(10, point);
    // A vertical text's column runs along the baseline written: its vertical base is the place
    // along it, and its horizontal base the place across it, counted from the baseline's side.
    const int j72 = vertical ? vbase : hbase;
    const int across = vertical ? 2 - hbase : vbase;
    const int j73 = across == 2 ? 0 : across == 0 ? 3 : 2;
    if (j72 != 0)
        g.Write(72, j72);
    if (j73 != 0)
        g.Write(73, j73);
    if (j72 != 0 || j73 != 0)
        g.WritePoint(11, point);
    g.Write(40, DoubleProperty(shape, PROP_FONT_HEIGHT, 0) * context.toFile);
    g.Write(41, DoubleProperty(shape, PROP_FONT_WIDTH_SCALE, 1.0));
    double angle = CC_NormalizeAngle(DoubleProperty(shape, PROP_TEXT_ANGLE, 0));
    if (vertical)
        angle = CC_NormalizeAngle(angle + kVerticalTurn);
    if (angle != 0)
        g.Write(50, angle);
    g.Write(1, SanitizeString(host_text::ShownText(shape)));
    if (vertical)
        g.Write(7, "TATEGAKI");
}

std::string CDXFWriter::FittedMessage() const {
    return m_fitted.Message(kFittedHeading);
}

int CDXFWriter::EndEntities() {
    if (!Good())
        return 0;
    m_groups->Write(0, "ENDSEC");
    return Good() ? 1 : 0;
}

int CDXFWriter::WriteEOF() {
    if (!Good())
        return 0;
    m_groups->Write(0, "EOF");
    return Good() ? 1 : 0;
}

int CDXFWriter::Commit() {
    if (m_groups)
        m_groups->Flush();
    const bool good = Good();
    m_groups.reset();
    if (!m_file)
        return 0;
    const bool committed = good && m_file->Commit();
    m_file.reset();
    return committed ? 1 : 0;
}

void CDXFWriter::Abandon() {
    m_groups.reset();
    if (m_file)
        m_file->Abandon();
    m_file.reset();
}

} // namespace dxf
