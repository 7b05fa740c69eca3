/*
 * Turns the host's pages into one line-based text file that ends with "[EOF]". Begin opens the
 * file, fixes the single file scale and writes the header; WriteSheet, called for a sheet, walks
 * its layers and gathers shape records into one section per layer; End writes the sections and
 * commits the file. Begin must come first, because ToModel divides lengths by the scale it sets.
 * Text is built in an Output and reaches the disk through Flush. The shared m_status stops the
 * writing once it turns into a failure, and End then abandons the file.
 */
#include "CorvaneWriter.h"

#include "Cp932Text.h"
#include "ExportRange.h"
#include "GroupMembers.h"
#include "HostCalls.h"
#include "HostText.h"
#include "ImportNames.h"
#include "LineTypePatterns.h"
#include "WendricMessages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

using kvd::ObjectRef;
using kvd::Output;

namespace {

constexpr char kDrawingMagic[] = "$$CorvaneText$$";
// WriteMark divides the mark style's radius by this, so a radius of 1.41421356 is written as 1.
constexpr double kMarkRadiusPerSize = 1.41421356;
// Arrow codes 1 and 2 have their size divided by this on the way out: size 3 is written as 10.
constexpr double kSmallArrowScale = 0.3;
constexpr double kDefaultArrowSize = 3;
constexpr uint32_t kAuxTextColor = 12632256;
// Lines whose colour is in the auxiliary range get this type and colour 0, so their own line style
// is not kept.
constexpr int kAuxLineType = 128;
// Keeps the low three bits of the host's layer flags: 13 is written as 5.
constexpr int kLayerFlagMask = 7;
// What a mark that the format cannot hold breaks up into: circles and polygons stay.
constexpr int kMarkExplodeKinds = kExplodeKeepCircles | kExplodeKeepPolygons;
// Nesting limit for GROUP records. WriteGroupOf counts the open groups in m_groupDepth and
// flattens whatever lies below the last level allowed.
constexpr int kMaxGroupDepth = 256;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr char kFileType[] = "KVD";
// Scale factors this close to the file's are the file's scale.
constexpr double kSameScaleTolerance = 1e-9;
// Significant digits of a scale or length factor shown to the user.
constexpr int kShownFactorDigits = 6;
constexpr char kPaperSubject[] = "用紙の大きさと縮尺";

// Both ends of the range count as auxiliary.
bool IsAuxColor(uint32_t color) {
    return color >= kvd::kAuxColorFirst && color <= kvd::kAuxColorLast;
}

double Radians(double degrees) {
    return CC_DegToRad(degrees);
}

// A property that is missing, of another type or without a string gives an empty string, so
// callers cannot tell these cases apart.
std::string GetString(CCadObject* object, int property) {
    PropValue value;
    if (!kvd::GetProperty(object, property, value) || value.kind != PROP_TYPE_STRING ||
        !value.GetString())
        return {};
    return value.GetString();
}

CCadObject* GetObjectProperty(CCadObject* object, int property) {
    PropValue value;
    if (!kvd::GetProperty(object, property, value) || value.kind != PROP_TYPE_OBJECT)
        return nullptr;
    return value.GetObject();
}

// An element the host fails to return is left out, so the result can be shorter than the array's
// count. A count of zero or less gives an empty list.
std::vector<CFloatPoint> PointsOf(CCadObject* array) {
    std::vector<CFloatPoint> points;
    const intptr_t count = kvd::Query(array, OBJPI_ARRAY_COUNT);
    for (intptr_t i = 0; i < count; ++i) {
        CFloatPoint point;
        if (kvd::Query(array, OBJPI_ARRAY_GET, &point, i))
            points.push_back(point);
    }
    return points;
}

// The points a polygon, spline, label or balloon was given, from the vertex array at the
// start of its block; not the outline drawn from them.
std::vector<CFloatPoint> VerticesOf(CCadObject* shape) {
    VertexShapeData data;
    if (!kvd::GetData(shape, data) || !data.vertices)
        return {};
    return PointsOf(data.vertices);
}

// Packs the text properties into one number: bold and framed together give 0x2 + 0x40 = 0x42.
// WriteMultiText tests bit 0x80 of the result to learn whether the text is vertical, so that bit
// must stay in step with the table.
uint32_t TextStyleWord(CCadObject* shape) {
    static constexpr std::pair<uint32_t, int> kBits[] = {
        {0x1, PROP_ITALIC},    {0x2, PROP_BOLD},    {0x4, PROP_UNDERLINE},
        {0x8, PROP_STRIKEOUT}, {0x40, PROP_FRAMED}, {0x80, PROP_VERTICAL},
    };
    uint32_t word = 0;
    for (const auto& [bit, property] : kBits)
        if (kvd::GetInt(shape, property, 0))
            word |= bit;
    return word;
}

// Computed in unsigned arithmetic, which cannot overflow, whatever the properties hold.
uint32_t BaseCode(CCadObject* shape) {
    // A horizontal base of 2 and a vertical base of 1 give 2 + 4 * 1 = 6.
    return static_cast<uint32_t>(kvd::GetInt(shape, PROP_HBASE, 0)) +
           4u * static_cast<uint32_t>(kvd::GetInt(shape, PROP_VBASE, 0));
}

uint32_t TextColor(CCadObject* shape) {
    const auto color = static_cast<uint32_t>(kvd::GetInt(shape, PROP_TEXT_COLOR, 0));
    return IsAuxColor(color) ? kAuxTextColor : color;
}

// The font name of a style record, which need not end with a zero byte.
template <class Style>
std::string FontOf(const Style& style) {
    return std::string(style.fontName, strnlen(style.fontName, sizeof style.fontName));
}

// Only codes 1 and 2 are rescaled; the test is on the file's code, so the host's arrow kind has to
// go through ArrowCodeOfKind first.
double FileArrowSize(int code, double size) {
    return code == 1 || code == 2 ? size / kSmallArrowScale : size;
}

// A factor for the user: six significant digits, without a locale.
std::string FormatFactor(double value) {
    std::array<char, 40> buffer{};
    // Six significant digits with sign, point and exponent fit easily in 40 characters, so the
    // error code of the result needs no check. One third becomes "0.333333".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, kShownFactorDigits);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

int ArrowCodeOfKind(int kind) {
    // Indexed by the host's arrow kind. Some kinds share a code, so the mapping cannot be
    // reversed: kinds 1 and 6 both give 1, kinds 4 and 7 both give 5. A kind outside the table
    // gives 0, which the callers write as no arrow.
    static constexpr int kCodes[] = {0, 1, 2, 3, 5, 6, 1, 5};
    return kind >= 0 && kind < static_cast<int>(std::size(kCodes)) ? kCodes[kind] : 0;
}

// Finds the pattern whose dash proportions come closest, by the cosine of the angle between the
// two dash lists taken as vectors. The result is the pattern's index plus one; 0 means a line
// without dashes or no match. Dashes {2, 1} against {4, 2} give 10 / (sqrt 5 * sqrt 20) = 1, a
// perfect match in shape although the lengths differ.
int MatchLineStyle(const std::vector<double>& dashes) {
    if (dashes.empty())
        return 0;
    int best = 0;
    double bestSimilarity = 0;
    double bestDifference = std::numeric_limits<double>::max();
    const size_t b = dashes.size();
    for (size_t p = 0; p < std::size(kvd::kLineTypePatterns); ++p) {
        const kvd::DashPattern& pattern = kvd::kLineTypePatterns[p];
        const size_t c = static_cast<size_t>(pattern.count);
        // The shorter list is repeated up to the length of the longer one: two dashes against four
        // values are read as 0, 1, 0, 1. Both counts serve as divisors, so a pattern in the table
        // must hold at least one value.
        const size_t n = std::max(b, c);
        double xy = 0;
        double xx = 0;
        double yy = 0;
        for (size_t j = 0; j < n; ++j) {
            const double x = dashes[j % b];
            const double y = pattern.values[j % c];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        const double lx = std::sqrt(xx);
        const double ly = std::sqrt(yy);
        // A list of nothing but zeros has no direction to compare and would make the division
        // below 0 / 0.
        if (lx == 0 || ly == 0)
            continue;
        const double similarity = xy / (lx * ly);
        // Equal proportions are decided by size: the pattern whose vector length is nearer to that
        // of the dashes wins, and on a further tie the earlier one stays. The test for best keeps
        // this branch closed until a first match has set bestDifference.
        if (FloatEq(similarity, bestSimilarity) && best != 0) {
            if (std::abs(lx - ly) < bestDifference) {
                best = static_cast<int>(p) + 1;
                bestDifference = std::abs(lx - ly);
            }
        } else if (similarity > bestSimilarity) {
            best = static_cast<int>(p) + 1;
            bestSimilarity = similarity;
            bestDifference = std::abs(lx - ly);
        }
    }
    return best;
}

// Builds the table that WriteLineAttributes indexes with the host's line style number. Entry 0 is
// type 0 and also serves as the fallback for numbers outside the table. Styles are asked for from
// 1 upwards until the host returns none, and each adds exactly one entry, so that index and style
// number stay equal.
CCorvaneWriter::CCorvaneWriter() {
    m_lineTypes.push_back(0);
    for (int i = 1;; ++i) {
        auto* style =
            reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_LINE_STYLE, nullptr, i));
        if (!style)
            break;
        const intptr_t count = kvd::Query(style, OBJPI_GET_DASHES, nullptr, 0);
        // The first query only asks for the number of dashes. A negative answer is raised to 0,
        // since it would turn into a huge size as size_t. A style without dashes then matches type
        // 0.
        std::vector<double> dashes(static_cast<size_t>(std::max<intptr_t>(count, 0)));
        if (!dashes.empty())
            kvd::Query(style, OBJPI_GET_DASHES, dashes.data(), count);
        m_lineTypes.push_back(MatchLineStyle(dashes));
    }
}

// ---- The export messages ----

int CCorvaneWriter::Begin(const PluginExportBegin& begin) {
    // Without a path there is no writer, which takes the same way out as a file that did not open:
    // m_file stays null, and WriteSheet and End return a write failure at once.
    m_file = begin.path2 ? std::make_unique<SafeFileWriter>(begin.path2) : nullptr;
    if (!m_file || !m_file->IsOpen()) {
        // The header cannot be written either, so the open failure ends as a write failure.
        m_file.reset();
        m_status = PLUGIN_STATUS_WRITE_FAILED;
        return m_status;
    }
    // Has to run before any sheet is walked, because it sets the m_fileScale that all shape
    // coordinates are divided by.
    WriteHeader(m_out, begin.layerCount);
    if (m_out.Unfit()) {
        // Set before the Flush below, which then throws the unfit header away instead of writing
        // it.
        m_status = PLUGIN_STATUS_WRITE_FAILED;
        kvd::ShowMessage(export_range::OutOfRangeMessage(kPaperSubject, kFileType),
                         kvd::kSaveCaption);
    }
    Flush();
    return m_status;
}

// The file has no sheets: each sheet's shapes join the records of their page layer, which are
// written once every sheet has been walked, one section per page layer.
int CCorvaneWriter::WriteSheet(const PluginExportSheet& sheet) {
    if (!m_file)
        return PLUGIN_STATUS_WRITE_FAILED;
    // Compared after the walk, so that a sheet which added no records is not listed among those
    // with another scale.
    const int recordsBefore = RecordCount();
    for (CCadObject* layer = reinterpret_cast<CCadObject*>(sheet.firstLayer); layer;) {
        // The last layer is compared after it has been collected, so it belongs to the range. A
        // failed layer ends the walk, as does running out of layers before the last one is met.
        if (!CollectLayer(layer) || layer == reinterpret_cast<CCadObject*>(sheet.lastLayer))
            break;
        layer = reinterpret_cast<CCadObject*>(kvd::Query(layer, OBJPI_NEXT_LAYER));
    }
    const ScaleParams scale = CurrentScale();
    // The factor tells how much longer lengths read back from the file are. With a file scale of
    // 0.01 and a sheet scale of 0.02, 10 mm on paper is 500 units on the sheet but 10 / 0.01 =
    // 1000 in the file: 0.02 / 0.01 = 2 times.
    if (RecordCount() > recordsBefore && !IsFileScale(scale.factor))
        m_otherScales.push_back(
            {sheet.sheetName ? sheet.sheetName : "", ScaleText(scale), scale.factor / m_fileScale});
    return m_status;
}

int CCorvaneWriter::RecordCount() const {
    int count = 0;
    for (const LayerSection& section : m_sections)
        count += section.count;
    return count;
}

bool CCorvaneWriter::IsFileScale(double factor) const {
    // Compares the ratio and not the difference, so the tolerance means the same for small and
    // large scales: 0.0010001 against 0.001 differs by 1e-4 and counts as another scale.
    return std::abs(factor / m_fileScale - 1) <= kSameScaleTolerance;
}

// The name the user knows a scale by; "1:n" from its factor when it has none.
std::string CCorvaneWriter::ScaleText(const ScaleParams& scale) {
    // The length is bounded by the array, so a name that fills it without a closing zero is read
    // correctly.
    const std::string name(scale.name, strnlen(scale.name, sizeof scale.name));
    if (!name.empty())
        return cp932::ToUtf8(name);
    // A factor of 0.02 is shown as "1:50".
    return "1:" + FormatFactor(1 / scale.factor);
}

// Once the file is saved: the sheets whose scale is not the file's were written at the file's,
// each shape where it was on the paper, so that their lengths in the drawing's units change.
std::string CCorvaneWriter::OtherScalesMessage() const {
    std::vector<std::string> lines;
    for (const OtherScaleSheet& sheet : m_otherScales)
        lines.push_back("シート「" + cp932::ToUtf8(sheet.name) + "」(" + sheet.scale + "): 長さ " +
                        FormatFactor(sheet.lengthFactor) + " 倍");
    return import_names::ListMessage("KVD ファイルは縮尺を 1 つしか持てないため、次のシートは"
                                     "ファイルの縮尺 " +
                                         m_fileScaleText +
                                         " で書き込みました。用紙上の大きさはそのままですが、"
                                         "開き直すと長さが次のとおり変わります",
                                     lines);
}

int CCorvaneWriter::End() {
    if (!m_file)
        return PLUGIN_STATUS_WRITE_FAILED;
    for (LayerSection& section : m_sections) {
        // Stops before the next section once a write has failed. Flushing after each section keeps
        // only one section's text in m_out at a time.
        if (m_status != PLUGIN_STATUS_OK)
            break;
        WriteLayerSection(m_out, section);
        Flush();
    }
    if (m_status == PLUGIN_STATUS_OK)
        m_out.Line("[EOF]");
    // Sends the end marker to the stream before Commit. If that write fails the status changes,
    // and the condition below skips the commit.
    Flush();
    if (m_status == PLUGIN_STATUS_OK && !m_file->Commit())
        m_status = PLUGIN_STATUS_WRITE_FAILED;
    // Also reached when Commit itself has failed, since that sets the status just above.
    if (m_status != PLUGIN_STATUS_OK)
        m_file->Abandon();
    // With the writer gone, a further WriteSheet or End returns a write failure. The notice about
    // other scales comes after this point, and only when the file was committed.
    m_file.reset();
    if (m_status == PLUGIN_STATUS_OK && !m_otherScales.empty())
        kvd::ShowMessage(OtherScalesMessage(), kvd::kSaveCaption);
    return m_status;
}

bool CCorvaneWriter::Flush() {
    // After a failure the pending text is dropped rather than written, so nothing follows the
    // point where the file broke off.
    if (m_file && m_status == PLUGIN_STATUS_OK) {
        const std::string bytes = m_out.Take();
        if (!m_file->Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            m_status = PLUGIN_STATUS_WRITE_FAILED;
    }
    // Replaced on success and on failure alike, so the next part starts from an empty Output and
    // old text cannot be written later.
    m_out = Output();
    return m_status == PLUGIN_STATUS_OK;
}

// The scale of the current page's current sheet; 1 when there is none.
ScaleParams CCorvaneWriter::CurrentScale() {
    ScaleParams scale{};
    scale.factor = 1;
    auto* page = reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE));
    kvd::Query(page, OBJPI_GET_SCALE, &scale);
    return scale;
}

// A scale that the reader can set and convert with: positive, finite, and one whose inverse is
// finite too.
bool CCorvaneWriter::IsReadableScale(double factor) {
    // The inverse matters for tiny factors: 1e-310 is positive and finite, but 1 / 1e-310 exceeds
    // the range of a double and is rejected.
    return std::isfinite(factor) && factor > 0 && std::isfinite(1 / factor);
}

void CCorvaneWriter::WriteHeader(Output& out, int layerCount) {
    PaperParams paper{};
    kvd::DocQuery(DOCPI_GET_PAPER, &paper);
    ScaleParams scale = CurrentScale();
    // An unusable scale leaves m_fileScale as it was and marks the output, which Begin turns into
    // a message and a failed status.
    if (IsReadableScale(scale.factor))
        m_fileScale = scale.factor;
    else
        out.MarkUnfit();
    // The names are filled in by the host and used below as C strings, so a zero byte is forced at
    // the end; a name that filled the whole array loses its last byte.
    paper.name[sizeof paper.name - 1] = '\0';
    scale.name[sizeof scale.name - 1] = '\0';
    // Kept for the message that End may show after the save.
    m_fileScaleText = ScaleText(scale);
    out.Line(kDrawingMagic).Line("1").Line("[PAPER]");
    out.Tab().OneLineText(paper.name).EndLine();
    // The paper size stays in millimetres and does not go through ToModel, unlike the coordinates
    // of the shapes.
    out.Tab().Real(paper.width).Text("mmX").Real(paper.height).Text("mm").EndLine();
    out.Tab().Real(paper.width).Blank().Real(paper.height).EndLine();
    out.Tab().OneLineText(scale.name).EndLine();
    out.Tab().Real(scale.factor).EndLine();
    out.Tab().Int(paper.orientation).Text(" 6").EndLine();
    out.Line("[ORIGIN]").Line("\t0 0").Line("[GRID]").Line("\t1 1");
    out.Line("[LAYERS]").Line("\t 0").Tab().Int(layerCount).EndLine();
}

// The records of the layer's shapes on the current sheet, added to the layer's section, so
// that its count is the number written. A shape with a value that the file cannot hold ends
// the export: the user is told which kind of shape it was and the status becomes a failure.
bool CCorvaneWriter::CollectLayer(CCadObject* layer) {
    // Sections are recognised by the layer's pointer. A layer met again on a later sheet finds its
    // earlier section, so its shapes go into the same one. New sections go to the end, which makes
    // the order of first meeting the order in the file.
    auto section =
        std::find_if(m_sections.begin(), m_sections.end(),
                     [layer](const LayerSection& known) { return known.layer == layer; });
    if (section == m_sections.end())
        section = m_sections.insert(m_sections.end(), LayerSection{layer, {}, 0});
    for (auto* shape = reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_FIRST_SHAPE, layer));
         shape; shape = reinterpret_cast<CCadObject*>(kvd::Query(shape, OBJPI_NEXT))) {
        // Each shape gets an Output of its own, so that an unfit value can be traced to the shape
        // that caused it and nothing of that shape reaches the section.
        Output record;
        const int records = WriteShape(record, shape);
        if (records == 0)
            continue;
        if (record.Unfit()) {
            ReportUnfitShape(shape);
            return false;
        }
        // Text and count must change together: the section's count line is written before its
        // records.
        section->records.Append(record);
        section->count += records;
    }
    // A binary block that could not be written sets the status without stopping the loop above;
    // this is where the caller learns of it.
    return m_status == PLUGIN_STATUS_OK;
}

void CCorvaneWriter::WriteLayerSection(Output& out, const LayerSection& section) {
    // Zero-filled, so the layer gets an empty name if the host supplies none.
    char name[kPaperNameSize] = {};
    kvd::Query(section.layer, OBJPI_GET_LAYER_NAME, name, sizeof name);
    const intptr_t flags = kvd::Query(section.layer, OBJPI_GET_LAYER_FLAGS);
    out.Line("[LAYER]").Tab().OneLineText(name).EndLine();
    out.Tab().Int(flags & kLayerFlagMask).EndLine().Tab().Int(section.count).EndLine();
    out.Append(section.records);
}

void CCorvaneWriter::ReportUnfitShape(CCadObject* shape) {
    m_status = PLUGIN_STATUS_WRITE_FAILED;
    const auto type = static_cast<int>(kvd::Query(shape, OBJPI_GET_TYPE));
    kvd::ShowMessage(export_range::OutOfRangeMessage(type, kFileType), kvd::kSaveCaption);
}

// Returns how many records were added at the current level, and callers put the sum into the count
// lines of the file. A mark can yield none, one or several; any other shape yields one or none. A
// group is one record, whatever it holds.
int CCorvaneWriter::WriteShape(Output& out, CCadObject* shape) {
    if (kvd::Query(shape, OBJPI_GET_TYPE) == kTypeMark)
        return WriteMark(out, shape);
    return WriteRecord(out, shape) ? 1 : 0;
}

// Each writer called here returns false before it has put anything into the output. That matters
// inside groups, where the members share one Output and a half-written record would remain in the
// text without being counted.
bool CCorvaneWriter::WriteRecord(Output& out, CCadObject* shape) {
    switch (kvd::Query(shape, OBJPI_GET_TYPE)) {
    case kTypeLine:
        return WriteLine(out, shape);
    case kTypeCircle:
        return WriteEllipse(out, shape);
    case kTypeArc:
        return WriteArc(out, shape);
    case kTypePolygon:
        return WriteVertexShape(out, shape, false);
    case kTypeSpline:
        return WriteVertexShape(out, shape, true);
    case kTypeText:
        return WriteTextShape(out, shape);
    case kTypeMultiText:
        return WriteMultiText(out, shape);
    case kTypeGroup:
        return WriteGroup(out, shape);
    case kTypeOle:
        return WriteOle(out, shape);
    case kTypeBitmap:
        return WriteBitmap(out, shape);
    case kTypeSize:
        return WriteSize(out, shape);
    case kTypeRadius:
        return WriteRadius(out, shape, false);
    case kTypeDiameter:
        return WriteRadius(out, shape, true);
    case kTypeAngle:
        return WriteAngle(out, shape);
    case kTypeLabel:
        return WriteLabel(out, shape);
    case kTypeBalloon:
        return WriteBalloon(out, shape);
    default:
        // Types not listed are left out of the file without a message. Marks do not arrive here
        // from WriteShape, which handles them first.
        return false;
    }
}

// ---- Field groups ----

// Paper millimetres to the model units of the file's one scale. A reader takes every sheet
// back at that scale, so each shape comes back where it was on the paper, whatever its own
// sheet's scale. A length beyond what the file can hold at that scale is not finite, which
// marks the output it is written to.
double CCorvaneWriter::ToModel(double length) const {
    // At a file scale of 0.01, 10 mm on paper becomes 1000 units.
    return length / m_fileScale;
}

void CCorvaneWriter::WritePoint(Output& out, CFloatPoint point) {
    out.Real(ToModel(point.x)).Blank().Real(ToModel(point.y));
}

void CCorvaneWriter::WriteLineAttributes(Output& out, CCadObject* shape) {
    auto color = static_cast<uint32_t>(kvd::GetInt(shape, PROP_LINE_COLOR, 0));
    const int style = kvd::GetInt(shape, PROP_LINE_STYLE, 0);
    // A style number outside the table built by the constructor falls back to entry 0. The
    // auxiliary colours below override whatever type was found.
    int type = style >= 0 && static_cast<size_t>(style) < m_lineTypes.size()
                   ? m_lineTypes[static_cast<size_t>(style)]
                   : m_lineTypes[0];
    if (IsAuxColor(color)) {
        color = 0;
        type = kAuxLineType;
    }
    // The line width is written as the property holds it, without ToModel, so it does not depend
    // on the scale.
    out.Unsigned(color).Blank().Int(type).Blank().Real(kvd::GetDouble(shape, PROP_LINE_WIDTH, 0));
}

void CCorvaneWriter::WriteArrows(Output& out, CCadObject* shape) {
    const std::pair<int, int> ends[] = {{PROP_START_ARROW, PROP_START_ARROW_SIZE},
                                        {PROP_END_ARROW, PROP_END_ARROW_SIZE}};
    bool first = true;
    for (const auto& [kindProperty, sizeProperty] : ends) {
        const int code = ArrowCodeOfKind(kvd::GetInt(shape, kindProperty, 0));
        // An end without an arrow, or with an unknown kind, is still written, as code 0 and size
        // 3. The group therefore has four numbers in every case, which keeps the fields after it
        // in place.
        const double size =
            code == 0 ? kDefaultArrowSize
                      : FileArrowSize(code, kvd::GetDouble(shape, sizeProperty, kDefaultArrowSize));
        if (!first)
            out.Blank();
        out.Int(code).Blank().Real(size);
        first = false;
    }
}

void CCorvaneWriter::WriteFace(Output& out, CCadObject* shape) {
    FaceColorRecord face;
    CCadObject* object = GetObjectProperty(shape, PROP_FACE_COLOR);
    // Only a solid face has a colour to write. No face object, unreadable data and other kinds of
    // fill all become the "no colour" value, because the field itself must be present.
    if (object && kvd::GetData(object, face) && face.kind == kFaceKindSolid)
        out.Unsigned(face.color);
    else
        out.Unsigned(kvd::kNoColor);
}

// The text the shape shows as a multi-line block and one empty line. A shape without a text
// gets an empty block, which the readers need in its place.
void CCorvaneWriter::WriteText(Output& out, CCadObject* shape) {
    out.WriteMultiLineText(host_text::ShownText(shape));
    out.EndLine();
}

// The count line and one line per point; more points than a reader takes mark the output.
void CCorvaneWriter::WritePointList(Output& out, const std::vector<CFloatPoint>& points) {
    if (points.size() > static_cast<size_t>(kvd::kMaxPointCount))
        out.MarkUnfit();
    out.Tab().Int(static_cast<long long>(points.size())).EndLine();
    for (const CFloatPoint& point : points) {
        out.Tab();
        WritePoint(out, point);
        out.EndLine();
    }
}

// ---- Records ----

bool CCorvaneWriter::WriteLine(Output& out, CCadObject* shape) {
    LineShapeData data;
    if (!kvd::GetData(shape, data))
        return false;
    out.Line("LINE").Tab();
    WritePoint(out, data.p0);
    out.Blank();
    WritePoint(out, data.p1);
    out.Blank();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteArrows(out, shape);
    out.EndLine();
    return true;
}

// The line attributes, face and arrows are read from the shape passed in, while the points come
// separately. The shape must therefore be one that carries these properties, be it the drawn
// polygon or the one WriteAsPolygon gets from the host.
void CCorvaneWriter::WritePolygonRecord(Output& out, CCadObject* shape, bool closed,
                                        const std::vector<CFloatPoint>& points) {
    out.Line("POLYGON").Tab();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteFace(out, shape);
    out.Blank().Int(closed ? 3 : 2).Blank();
    WriteArrows(out, shape);
    out.EndLine();
    WritePointList(out, points);
}

// A shape the format has no record for, as the polygon the host makes of it; nothing when the
// host makes none.
bool CCorvaneWriter::WriteAsPolygon(Output& out, CCadObject* shape) {
    const ObjectRef polygon(reinterpret_cast<CCadObject*>(kvd::Query(shape, OBJPI_TO_POLYGON)));
    if (!polygon)
        return false;
    // The points are checked before any output, so a polygon without vertices counts as nothing
    // written.
    const std::vector<CFloatPoint> points = VerticesOf(polygon.Get());
    if (points.empty())
        return false;
    WritePolygonRecord(out, polygon.Get(), kvd::Query(polygon.Get(), OBJPI_GET_CLOSED) != 0,
                       points);
    return true;
}

bool CCorvaneWriter::WriteEllipse(Output& out, CCadObject* shape) {
    EllipseRecord data;
    if (!kvd::GetData(shape, data))
        return false;
    // A flatness of 1 is a circle, where the rotation makes no difference. An unrotated ellipse
    // gets a second radius: 10 with flatness 0.5 is written as 10 and 5. The ELLIPSE record
    // written here has no field for an angle, so a rotated one becomes a polygon.
    const bool circle = FloatEq(data.flatness, 1);
    if (!circle && !FloatEq(data.angle, 0))
        return WriteAsPolygon(out, shape);
    out.Line(circle ? "CIRCLE" : "ELLIPSE").Tab();
    WritePoint(out, data.centre);
    out.Blank().Real(ToModel(data.radius));
    if (!circle)
        out.Blank().Real(ToModel(data.radius * data.flatness));
    out.Blank();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteFace(out, shape);
    out.EndLine();
    return true;
}

bool CCorvaneWriter::WriteArc(Output& out, CCadObject* shape) {
    ArcShapeData data;
    if (!kvd::GetData(shape, data))
        return false;
    // The record has room for one radius only, so an arc of a real ellipse goes out as a polygon.
    if (!FloatEq(data.ellipse.flatness, 1))
        return WriteAsPolygon(out, shape);
    const bool pie = (data.flag & 1) != 0;
    out.Line(pie ? "FAN" : "ARC").Tab();
    WritePoint(out, data.ellipse.centre);
    out.Blank().Real(ToModel(data.ellipse.radius)).Blank();
    // The arc's angles are relative to the rotation of its ellipse, so that rotation is added
    // before normalising: a start of 350 degrees on an ellipse turned by 20 gives 370, which is
    // written as 10 degrees in radians.
    out.Real(Radians(CC_NormalizeAngle(data.start + data.ellipse.angle))).Blank();
    out.Real(Radians(CC_NormalizeAngle(data.end + data.ellipse.angle))).Blank();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteFace(out, shape);
    // Only an open arc has arrow fields; a FAN record ends with the face.
    if (!pie) {
        out.Blank();
        WriteArrows(out, shape);
    }
    out.EndLine();
    return true;
}

bool CCorvaneWriter::WriteVertexShape(Output& out, CCadObject* shape, bool spline) {
    const bool closed = kvd::Query(shape, OBJPI_GET_CLOSED) != 0;
    if (!spline) {
        WritePolygonRecord(out, shape, closed, VerticesOf(shape));
        return true;
    }
    out.Line(closed ? "SPLINELOOP" : "SPLINE").Tab();
    WriteLineAttributes(out, shape);
    out.Blank();
    // A closed spline has a face and no arrows, an open one has arrows and no face. The record
    // name written above tells which of the two follows.
    if (closed)
        WriteFace(out, shape);
    else
        WriteArrows(out, shape);
    out.EndLine();
    WritePointList(out, VerticesOf(shape));
    return true;
}

bool CCorvaneWriter::WriteTextShape(Output& out, CCadObject* shape) {
    TextShapeData data;
    if (!kvd::GetData(shape, data))
        return false;
    TextLayoutParams layout{};
    layout.size = sizeof layout;
    kvd::Query(shape, OBJPI_GET_TEXT_LAYOUT, &layout);
    const CFloatPoint boxSize = layout.boxSize;
    out.Line("TEXT").Tab();
    WritePoint(out, data.point);
    // The box height changes its sign on the way out, as the second extent of a MULTITEXT record
    // does.
    out.Blank().Real(ToModel(boxSize.x)).Blank().Real(-ToModel(boxSize.y)).Blank();
    out.Real(ToModel(kvd::GetDouble(shape, PROP_FONT_HEIGHT, 1))).Text(" 0 ");
    out.Real(Radians(kvd::GetDouble(shape, PROP_TEXT_ANGLE, 0))).Blank();
    out.Unsigned(TextStyleWord(shape)).Blank().Unsigned(BaseCode(shape)).Blank();
    out.Unsigned(TextColor(shape)).Blank();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteFace(out, shape);
    out.EndLine();
    const std::string font = GetString(shape, PROP_FONT_NAME);
    // A missing font name is written as one space, so the line holds more than its tab.
    out.Tab().OneLineText(font.empty() ? " " : font).EndLine();
    WriteText(out, shape);
    return true;
}

bool CCorvaneWriter::WriteMultiText(Output& out, CCadObject* shape) {
    MultiTextShapeData data;
    if (!kvd::GetData(shape, data))
        return false;
    const double angle = Radians(kvd::GetDouble(shape, PROP_TEXT_ANGLE, 0));
    const uint32_t style = TextStyleWord(shape);
    const bool vertical = (style & 0x80) != 0;
    // The corner lies one text height from the shape's point along y, before rotation. At angle 0,
    // a point (10, 20) with height 5 gives (10, 25). Rotating around the point itself keeps the
    // corner attached to the turned box.
    CFloatPoint corner(data.point.x, data.point.y + data.height);
    corner.RotateAround(data.point, angle);
    // Vertical text swaps the two extents. A box 40 wide and 10 high is written as 40 and -10 when
    // horizontal, and as 10 and -40 when vertical.
    const double a = vertical ? data.height : data.width;
    const double b = vertical ? -data.width : -data.height;
    uint32_t horizontal = static_cast<uint32_t>(kvd::GetInt(shape, PROP_HALIGN, 0)) & 3;
    uint32_t verticalAlign = static_cast<uint32_t>(kvd::GetInt(shape, PROP_VALIGN, 0)) & 3;
    if (vertical) {
        // Vertical text also swaps the alignments, so the old horizontal value is saved before it
        // is overwritten. The former horizontal alignment runs the other way afterwards: 0 becomes
        // 2, 1 stays 1 and 2 becomes 0. The mask keeps the result in two bits, since 2 - 3 is
        // negative.
        const uint32_t oldHorizontal = horizontal;
        horizontal = verticalAlign;
        verticalAlign = (2 - static_cast<int>(oldHorizontal)) & 3;
    }
    // Two bits each for the alignments and one for wrapping: horizontal 1, vertical 2 and wrap
    // give 1 + 8 + 16 = 25.
    const uint32_t alignment =
        horizontal + 4 * verticalAlign + (kvd::GetInt(shape, PROP_WRAP, 0) ? 0x10u : 0u);
    out.Line("MULTITEXT").Tab();
    WritePoint(out, corner);
    out.Blank().Real(ToModel(a)).Blank().Real(ToModel(b)).Blank();
    out.Real(ToModel(kvd::GetDouble(shape, PROP_FONT_HEIGHT, 1))).Text(" 0 ");
    out.Real(angle).Blank().Unsigned(style).Text(" 0 ").Unsigned(TextColor(shape)).Blank();
    out.Unsigned(alignment).Blank();
    WriteLineAttributes(out, shape);
    out.Blank();
    WriteFace(out, shape);
    out.EndLine();
    out.Tab().OneLineText(GetString(shape, PROP_FONT_NAME)).EndLine();
    WriteText(out, shape);
    return true;
}

// The deepest group a reader takes holds the shapes of the groups inside it, each as a record
// of its own: the shapes stay, only their nesting below it is lost.
bool CCorvaneWriter::WriteGroupOf(Output& out, const std::vector<CCadObject*>& members) {
    // No group can be opened below the limit. WriteMark tests the same depth before it calls, so
    // that its pieces are written singly there instead of being lost.
    if (m_groupDepth >= kMaxGroupDepth)
        return false;
    ++m_groupDepth;
    const bool deepest = m_groupDepth == kMaxGroupDepth;
    // The members go into a separate Output because the count line stands before them, and the
    // count is known only once they have been written: members without a record are not counted,
    // and a mark can add more than one.
    Output records;
    int count = 0;
    for (CCadObject* member : deepest ? group_members::Flat(members) : members)
        count += WriteShape(records, member);
    // Lowered again as soon as the members are done, so that groups side by side start from the
    // same depth.
    --m_groupDepth;
    out.Line("GROUP").Tab().Int(count).EndLine().Line("\t0 0 0");
    out.Append(records).Line("0");
    return true;
}

bool CCorvaneWriter::WriteGroup(Output& out, CCadObject* shape) {
    return WriteGroupOf(out, group_members::Of(shape));
}

bool CCorvaneWriter::WriteOle(Output& out, CCadObject* shape) {
    OleShapeData data;
    PluginMemoryBlock block{};
    if (!kvd::GetData(shape, data) || !kvd::Query(shape, OBJPI_OLE_GET_DATA, &block))
        return false;
    // The block is the caller's to release. Taking it over before the checks frees it on each way
    // out below.
    const std::unique_ptr<void, decltype(&std::free)> owned(block.bytes, &std::free);
    // A size of zero or less is refused before the cast to size_t, where a negative value would
    // become enormous.
    if (!block.bytes || block.size <= 0)
        return false;
    out.Line("OLE2").Tab();
    WritePoint(out, data.p0);
    out.Blank().Real(ToModel(data.width)).Blank().Real(ToModel(data.height)).EndLine();
    // A failed block sets the status but the record still counts as written; CollectLayer sees the
    // failure at the end of the layer.
    if (!out.WriteBinaryBlock(static_cast<const uint8_t*>(block.bytes),
                              static_cast<size_t>(block.size), true))
        m_status = PLUGIN_STATUS_WRITE_FAILED;
    return true;
}

bool CCorvaneWriter::WriteBitmap(Output& out, CCadObject* shape) {
    BitmapShapeData data;
    PluginDibBlocks blocks{};
    if (!kvd::GetData(shape, data) || !kvd::Query(shape, OBJPI_BITMAP_GET_DIB, &blocks))
        return false;
    // Both blocks are taken over before either is checked, so one that arrived without the other
    // is still freed.
    const std::unique_ptr<void, decltype(&std::free)> header(blocks.header.bytes, &std::free);
    const std::unique_ptr<void, decltype(&std::free)> bits(blocks.bits.bytes, &std::free);
    if (!header || !bits || blocks.header.size <= 0 || blocks.bits.size <= 0)
        return false;
    const auto headerSize = static_cast<size_t>(blocks.header.size);
    const auto bitsSize = static_cast<size_t>(blocks.bits.size);
    BITMAPFILEHEADER file{};
    // The file header's sizes are 32-bit; blocks a reader takes always fit them.
    const std::optional<uint32_t> fileSize =
        export_range::Narrow<uint32_t>(sizeof file + headerSize + bitsSize);
    const std::optional<uint32_t> bitsOffset =
        export_range::Narrow<uint32_t>(sizeof file + headerSize);
    if (!fileSize || !bitsOffset)
        out.MarkUnfit();
    file.bfType = kBmpFileType;
    file.bfSize = fileSize.value_or(0);
    file.bfOffBits = bitsOffset.value_or(0);
    out.Line("BITMAP").Tab();
    WritePoint(out, data.p0);
    out.Blank().Real(ToModel(data.width)).Blank().Real(ToModel(data.height)).EndLine();
    // File header, info header and pixels follow each other as one BMP image. The last argument is
    // true only for the final block, as it is for the single block of an OLE2 record.
    out.WriteBinaryBlock(reinterpret_cast<const uint8_t*>(&file), sizeof file, false);
    out.WriteBinaryBlock(static_cast<const uint8_t*>(header.get()), headerSize, false);
    if (!out.WriteBinaryBlock(static_cast<const uint8_t*>(bits.get()), bitsSize, true))
        m_status = PLUGIN_STATUS_WRITE_FAILED;
    return true;
}

// Line attributes, flag, text colour and face are written by the caller; then the font line,
// the dimension style line and the text.
void CCorvaneWriter::WriteDimensionTail(Output& out, CCadObject* shape, int styleProperty) {
    CCadObject* style = GetObjectProperty(shape, styleProperty);
    std::string font;
    double height = 0;
    // In the order written: line gap, line jut, line drop, text gap. Radius and diameter styles
    // fill only the second and the fourth, and the others stay 0. Without a readable style the
    // line is still written, with an empty font, zeros, arrow code 0 and size 3.
    double values[4] = {};
    int arrowKind = 0;
    double arrowSize = kDefaultArrowSize;
    if (styleProperty == PROP_RADIUS_STYLE) {
        RadiusStyleData data;
        if (style && kvd::GetData(style, data)) {
            font = FontOf(data);
            height = data.fontHeight;
            values[1] = data.lineJut;
            values[3] = data.textGap;
            arrowKind = data.arrowKind;
            arrowSize = data.arrowSize;
        }
    } else if (styleProperty == PROP_DIAMETER_STYLE) {
        DiameterStyleData data;
        if (style && kvd::GetData(style, data)) {
            font = FontOf(data);
            height = data.fontHeight;
            values[1] = data.lineJut;
            values[3] = data.textGap;
            arrowKind = data.startArrowKind;
            arrowSize = data.startArrowSize;
        }
    } else {
        // Serves every other style property, which covers both the size and the angle dimensions.
        SizeStyleData data;
        if (style && kvd::GetData(style, data)) {
            font = FontOf(data);
            height = data.fontHeight;
            values[0] = data.lineGap;
            values[1] = data.lineJut;
            values[2] = data.lineDrop;
            values[3] = data.textGap;
            // The line has room for one arrow, so the start arrow stands for both ends here, as in
            // the diameter style.
            arrowKind = data.startArrowKind;
            arrowSize = data.startArrowSize;
        }
    }
    const int code = ArrowCodeOfKind(arrowKind);
    out.Tab().OneLineText(font).EndLine();
    out.Tab().Real(kvd::PaperToFixed(height));
    for (double value : values)
        out.Blank().Real(kvd::PaperToFixed(value));
    out.Blank().Int(code).Blank().Real(FileArrowSize(code, arrowSize)).EndLine();
    WriteText(out, shape);
}

bool CCorvaneWriter::WriteSize(Output& out, CCadObject* shape) {
    SizeShapeData data;
    SizeLayout layout{};
    if (!kvd::GetData(shape, data) || !kvd::Query(shape, OBJPI_GET_SIZE_LAYOUT, &layout))
        return false;
    const CFloatPoint p0 = layout.p0;
    const CFloatPoint p1 = layout.p1;
    // The fifth point is the text position, as a fraction of the way from p0 to p1: from (0, 0) to
    // (100, 0), a textPos of 0.5 gives (50, 0).
    const CFloatPoint points[] = {layout.o0, layout.o1, p0, p1, p0 + (p1 - p0) * data.textPos};
    out.Line("SIZE").Tab();
    for (const CFloatPoint& point : points) {
        WritePoint(out, point);
        out.Blank();
    }
    WriteLineAttributes(out, shape);
    out.Blank().Int(data.flag & 1).Blank().Unsigned(TextColor(shape)).Blank();
    WriteFace(out, shape);
    out.EndLine();
    WriteDimensionTail(out, shape, PROP_SIZE_STYLE);
    return true;
}

bool CCorvaneWriter::WriteRadius(Output& out, CCadObject* shape, bool diameter) {
    CircleDimensionData data;
    if (!kvd::GetData(shape, data))
        return false;
    // Converted once and used for both fields. The text position is a multiple of this radius and
    // so is already in model units: 10 mm at scale 0.01 gives 1000, and a textPos of 0.5 gives
    // 500. Another ToModel would divide by the scale twice.
    const double radius = ToModel(data.radius);
    out.Line(diameter ? "DIAMETER" : "RADIUS").Tab();
    WritePoint(out, data.p0);
    out.Blank().Real(radius).Blank().Real(Radians(data.angle)).Blank();
    out.Real(data.textPos * radius).Blank();
    WriteLineAttributes(out, shape);
    out.Blank().Int(data.flag & 1).Blank().Unsigned(TextColor(shape)).Blank();
    WriteFace(out, shape);
    out.EndLine();
    WriteDimensionTail(out, shape, diameter ? PROP_DIAMETER_STYLE : PROP_RADIUS_STYLE);
    return true;
}

bool CCorvaneWriter::WriteAngle(Output& out, CCadObject* shape) {
    AngleShapeData data;
    if (!kvd::GetData(shape, data))
        return false;
    // Normalised first, the two lie within a turn of each other: one turn brings the end
    // past the start, however far off the block's values were.
    const double start = Radians(CC_NormalizeAngle(data.start));
    const double end = Radians(CC_NormalizeAngle(data.end));
    // From 350 to 10 degrees, the end is taken as 370, so a textPos of 0.5 gives 360 degrees, in
    // the middle of the arc, and not 180 on the far side. Only the text angle uses the turned end;
    // the end field keeps 10 degrees.
    const double endTurned = start > end ? end + kTwoPi : end;
    const double text = start + data.textPos * (endTurned - start);
    out.Line("ANGLE").Tab();
    WritePoint(out, data.p0);
    out.Blank().Real(ToModel(data.radius)).Blank().Real(start).Blank().Real(end).Blank();
    out.Real(text).Blank();
    WriteLineAttributes(out, shape);
    out.Blank().Int(data.flag & 1).Blank().Unsigned(TextColor(shape)).Blank();
    WriteFace(out, shape);
    out.EndLine();
    WriteDimensionTail(out, shape, PROP_ANGLE_STYLE);
    return true;
}

bool CCorvaneWriter::WriteLabel(Output& out, CCadObject* shape) {
    LabelStyleData style;
    CCadObject* styleObject = GetObjectProperty(shape, PROP_LABEL_STYLE);
    // A label without a readable style is still written, with the values of an empty style, so its
    // record keeps all its fields.
    if (!styleObject || !kvd::GetData(styleObject, style))
        style = {};
    const int code = ArrowCodeOfKind(style.arrowKind);
    out.Line("LABEL").Tab();
    WriteLineAttributes(out, shape);
    out.Blank().Int(code).Blank().Real(FileArrowSize(code, style.arrowSize)).Blank();
    WriteFace(out, shape);
    out.EndLine();
    WriteText(out, shape);
    // The font name is a multi-line text block here, as in a balloon, whereas text and dimension
    // records put it on a single line.
    out.WriteMultiLineText(FontOf(style));
    out.Tab().Real(ToModel(kvd::PaperToFixed(style.fontHeight))).Blank();
    out.Unsigned(TextStyleWord(shape)).Blank().Real(ToModel(kvd::PaperToFixed(style.textGap)));
    out.Blank().Unsigned(TextColor(shape)).EndLine();
    WritePointList(out, VerticesOf(shape));
    return true;
}

bool CCorvaneWriter::WriteBalloon(Output& out, CCadObject* shape) {
    BalloonShapeData data;
    // Unlike a label, a balloon needs its own data for the two radii, so it is left out when that
    // cannot be read. A missing style is replaced by an empty one.
    if (!kvd::GetData(shape, data))
        return false;
    BalloonStyleData style;
    CCadObject* styleObject = GetObjectProperty(shape, PROP_BALLOON_STYLE);
    if (!styleObject || !kvd::GetData(styleObject, style))
        style = {};
    const int code = ArrowCodeOfKind(style.arrowKind);
    out.Line("BALLOON").Tab();
    WriteLineAttributes(out, shape);
    out.Blank().Int(code).Blank().Real(FileArrowSize(code, style.arrowSize)).Blank();
    WriteFace(out, shape);
    out.EndLine();
    out.Tab().Real(ToModel(data.minRadius)).Blank().Real(ToModel(data.maxRadius)).EndLine();
    WriteText(out, shape);
    out.WriteMultiLineText(FontOf(style));
    out.Tab().Real(ToModel(kvd::PaperToFixed(style.fontHeight))).Blank();
    out.Unsigned(TextStyleWord(shape)).Blank().Unsigned(TextColor(shape)).EndLine();
    WritePointList(out, VerticesOf(shape));
    return true;
}

// A dot mark in the auxiliary colour is a MARK record; any other mark is written as the
// shapes it breaks up into, several of them as a group (inside the deepest group, each as a
// record of its own), and a mark that breaks up into nothing is not written.
int CCorvaneWriter::WriteMark(Output& out, CCadObject* shape) {
    MarkShapeData data;
    MarkStyleData style;
    CCadObject* styleObject = GetObjectProperty(shape, PROP_MARK_STYLE);
    const auto color = static_cast<uint32_t>(kvd::GetInt(shape, PROP_LINE_COLOR, 0));
    // The order of the tests matters: the style's code is looked at only after both the shape's
    // and the style's data have been read.
    if (kvd::GetData(shape, data) && styleObject && kvd::GetData(styleObject, style) &&
        style.code == 1 && IsAuxColor(color)) {
        out.Line("MARK").Tab();
        WritePoint(out, data.position);
        // The position goes through ToModel but the size does not, so the size written is the same
        // at any file scale.
        out.Blank().Real(style.radius / kMarkRadiusPerSize).EndLine();
        return 1;
    }
    const ObjectRef pieces(CC_CreateObject(kTypeShapeArray, nullptr, 0));
    kvd::Query(shape, OBJPI_EXPLODE, pieces.Get(), kMarkExplodeKinds);
    // Plain pointers taken from the array, so the array has to stay in scope until the pieces have
    // been written below.
    std::vector<CCadObject*> members;
    const intptr_t count = kvd::Query(pieces.Get(), OBJPI_ARRAY_COUNT);
    for (intptr_t i = 0; i < count; ++i) {
        CCadObject* piece = nullptr;
        if (kvd::Query(pieces.Get(), OBJPI_ARRAY_GET, &piece, i) && piece)
            members.push_back(piece);
    }
    // A single piece is written without a group around it. Several pieces become one GROUP record
    // and count as one.
    if (members.size() > 1 && m_groupDepth < kMaxGroupDepth)
        return WriteGroupOf(out, members) ? 1 : 0;
    // At the group limit the pieces join the enclosing group directly, and the returned number
    // raises its count by as many records as they gave. With no pieces the result is 0.
    int records = 0;
    for (CCadObject* member : members)
        records += WriteShape(out, member);
    return records;
}
