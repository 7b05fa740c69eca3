/*
 * Turns the text records of a Corvane file into host objects, for the two importers that derive
 * from this reader. ReadObject finds a keyword line and hands it to ReadRecord, whose method for
 * that record reads the fields, creates the shape and sets its properties. BuildLineTypeMap and
 * BuildKeywordMap have to run first, as line styles, keyword lookup and record boundaries rest on
 * them. An empty result or a failed input means that the record is left out; RecoverFromMalformed
 * then moves the input to where reading can go on. Groups call ReadObject again for their members,
 * and records they read too far wait in m_pending.
 */
#include "CorvaneReaderBase.h"

#include "Cp932Text.h"
#include "LineTypePatterns.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

using kvd::ObjectRef;

namespace {

// The square root of two: ReadMarkRecord turns a mark of size 10 into a radius of 14.14.
constexpr double kMarkRadiusPerSize = 1.41421356;
constexpr double kSmallArrowScale = 0.3;
// Tested twice: SetTextStyle sets the property from it, and ReadMultiTextRecord swaps the sides of
// the box when it is set.
constexpr uint32_t kVerticalWriting = 0x80;
// The line type number carries this flag above its low seven bits: 0x83 is the flag with type 3.
constexpr int kAuxLineTypeBit = 0x80;
constexpr int kLineTypeMask = 0x7F;
// Given to SetBad by ReadGroupRecord, which ends the reading for good instead of leaving out one
// record.
constexpr char kFaultGroupDepth[] = "グループの入れ子が深すぎます";

struct KeywordRow {
    const char* keyword;
    int record;
};

// Takes an int so that the result of Peek can be passed as it is. CR does not count here, though
// Trimmed strips it.
bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}

// The line without the blanks, TABs and CRs around it.
std::string_view Trimmed(std::string_view line) {
    // The result is a view of the caller's characters and must not outlive them.
    constexpr char kAround[] = " \t\r";
    const std::size_t first = line.find_first_not_of(kAround);
    // A line of nothing but blanks ends here, as substr would throw on npos.
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kAround) - first + 1);
}

bool IsHeaderText(std::string_view line) {
    // The opening bracket decides, at whatever indent; a missing closing one is left to
    // SectionNameOf.
    const std::string_view text = Trimmed(line);
    return !text.empty() && text.front() == '[';
}

bool BeginsInFirstColumn(std::string_view line) {
    // The cast keeps CP932 lead bytes from turning into negative values. An empty line begins
    // nowhere, so the answer for it is false.
    return !line.empty() && !IsBlank(static_cast<unsigned char>(line.front()));
}

// A line that holds one integer and nothing else: the count line that ends a group.
bool IsIntegerLine(std::string_view line) {
    // Works on a copy in an input of its own, so the file's position and failure state stay as
    // they are. "12" passes, while "12 3" does not, since the input is not at its end after the
    // 12.
    kvd::Input numbers{std::string(Trimmed(line))};
    int value = 0;
    return numbers.ReadInt(value) && numbers.AtEnd();
}

double DegreesOf(double radians) {
    return CC_RadToDeg(radians);
}

// The box corner of a multi-line text whose base point is at point.
CFloatPoint AnchorToTextPoint(const CFloatPoint& point, double width, double height, double angle,
                              uint32_t base) {
    // The low two bits of base give the horizontal place and the next two the vertical one; when
    // both bits of a pair are set, the one tested first wins. Base 5 with a box of 40 by 10 at
    // (100, 50) takes off half of each side and gives (80, 45), before the turn.
    CFloatPoint corner = point;
    if (base & 2)
        corner.x -= width;
    else if (base & 1)
        corner.x -= width / 2;
    if (base & 4)
        corner.y -= height / 2;
    else if (!(base & 8))
        corner.y -= height;
    // The offset is worked out for an unturned box and then turned about the base point, so that
    // point stays fixed. The caller passes the file's angle, which is in radians.
    corner.RotateAround(point, angle);
    return corner;
}

// True when an arc's file angles (radians) sweep whole turns: its normalised ends (degrees)
// meet although the file's own angles differ. Ends that are equal in the file too make an arc
// without sweep.
bool SweepsWholeTurns(const double (&fileAngles)[2], double start, double end) {
    // File angles of 0 and 2π differ by 360 degrees and go on to the test below; two angles of 1
    // differ by nothing and stay an arc without sweep.
    if (FloatEq(DegreesOf(fileAngles[1] - fileAngles[0]), 0))
        return false;
    // The ends may meet as equal values or as the two sides of a full turn, such as 0 and 360, so
    // both gaps count.
    const double gap = std::abs(end - start);
    return FloatEq(gap, 0) || FloatEq(gap, 360);
}

ObjectRef MakeVertexArray(const std::vector<CFloatPoint>& points) {
    // The byte count is passed as an int. ReadPointList caps its count at kMaxPointCount so that
    // this product cannot overflow.
    return ObjectRef(CC_CreateObject(kTypeVertexArray, points.data(),
                                     static_cast<int>(points.size() * sizeof(CFloatPoint))));
}

void CopyFontName(char* target, const std::string& name) {
    // One byte is kept back for the terminator, which is not copied here: the target has to hold a
    // zero after the name already.
    const std::string cut = cp932::CutToFit(name, kStyleFontNameBytes - 1);
    std::memcpy(target, cut.data(), cut.size());
}

// True when the image header block describes a bitmap whose colour table fits the header
// block and whose rows fit the bits block.
bool DibFitsBlocks(const std::vector<uint8_t>& header, const std::vector<uint8_t>& bits) {
    // Checks the sizes the header claims against the bytes that were really read, before
    // ReadBitmapRecord hands both blocks to the host.
    BITMAPINFOHEADER info;
    if (header.size() < sizeof info)
        return false;
    // Copied out because the bytes of the block need not be aligned for the structure.
    std::memcpy(&info, header.data(), sizeof info);
    // biSize may be larger than the basic header but not larger than the block. A negative height
    // is accepted, and its absolute value is the number of rows.
    if (info.biSize < sizeof info || info.biSize > header.size() || info.biWidth <= 0 ||
        info.biHeight == 0 || info.biHeight == INT32_MIN || info.biPlanes != 1)
        return false;
    static constexpr uint16_t kBitCounts[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kBitCounts), std::end(kBitCounts), info.biBitCount) ==
        std::end(kBitCounts))
        return false;
    if (info.biCompression != BI_RGB && info.biCompression != BI_BITFIELDS)
        return false;
    // Zero means a full table for bitmaps of up to 8 bits: 4 bits per pixel give 16 colours.
    uint64_t colors = info.biClrUsed;
    if (colors == 0 && info.biBitCount <= 8)
        colors = uint64_t{1} << info.biBitCount;
    // Bit field bitmaps hold three colour masks of four bytes each, so room for at least three
    // entries is asked for.
    if (info.biCompression == BI_BITFIELDS)
        colors = std::max<uint64_t>(colors, 3);
    if (colors > 256 && info.biBitCount <= 8)
        return false;
    // Added in 64 bits, so a huge colour count from the file cannot wrap round and pass.
    if (info.biSize + colors * 4 > header.size())
        return false;
    // Rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes,
    // and take 32.
    const uint64_t stride = (static_cast<uint64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(std::abs(static_cast<int64_t>(info.biHeight)));
    // The largest width and height at 32 bits multiply to just under 2 to the 64th, so the product
    // does not wrap.
    return stride * rows <= bits.size();
}

} // namespace

int ArrowKindOfCode(int code) {
    // Indexed by the file's code. Codes 3 and 4 share kind 3, so 5 and 6 give 4 and 5; a code
    // outside the table, such as -1 or 9, gives kind 0.
    static constexpr int kKinds[] = {0, 1, 2, 3, 3, 4, 5};
    return code >= 0 && code < static_cast<int>(std::size(kKinds)) ? kKinds[code] : 0;
}

double ArrowSizeOfCode(int code, double size) {
    // Codes 1 and 2 are drawn at 0.3 of their size, so a size of 2 becomes 0.6. Other codes keep
    // the size, including those that ArrowKindOfCode does not know.
    return code == 1 || code == 2 ? size * kSmallArrowScale : size;
}

void CCorvaneReaderBase::BuildLineTypeMap() {
    // Type 0 is solid: a pattern without values, which the host answers with its style 0.
    m_lineTypes.assign(1, static_cast<int>(kvd::DocQuery(DOCPI_MATCH_LINE_STYLE, nullptr, 0)));
    // The place in m_lineTypes is the file's type number, so the order of kLineTypePatterns
    // matters: its first pattern becomes type 1, right after the solid type 0.
    for (const kvd::DashPattern& pattern : kvd::kLineTypePatterns) {
        // A copy, because DocQuery is handed a pointer to values that are not const.
        std::array<double, 6> values = pattern.values;
        m_lineTypes.push_back(
            static_cast<int>(kvd::DocQuery(DOCPI_MATCH_LINE_STYLE, values.data(), pattern.count)));
    }
}

void CCorvaneReaderBase::BuildKeywordMap() {
    // The keywords under which ReadObject finds a record. A new one needs a row here, a Record
    // value and a case in ReadRecord; without the row its line counts as unknown when it starts in
    // the first column.
    static constexpr KeywordRow kRows[] = {
        {"LINE", static_cast<int>(Record::Line)},
        {"RECT", static_cast<int>(Record::Rect)},
        {"CIRCLE", static_cast<int>(Record::Circle)},
        {"ELLIPSE", static_cast<int>(Record::Ellipse)},
        {"ARC", static_cast<int>(Record::Arc)},
        {"FAN", static_cast<int>(Record::Fan)},
        {"POLYGON", static_cast<int>(Record::Polygon)},
        {"SPLINE", static_cast<int>(Record::Spline)},
        {"SPLINELOOP", static_cast<int>(Record::SplineLoop)},
        {"MARK", static_cast<int>(Record::Mark)},
        {"GROUP", static_cast<int>(Record::Group)},
        {"BITMAP", static_cast<int>(Record::Bitmap)},
        {"OLE2", static_cast<int>(Record::Ole)},
        {"TEXT", static_cast<int>(Record::Text)},
        {"MULTITEXT", static_cast<int>(Record::MultiText)},
        {"BALLOON", static_cast<int>(Record::Balloon)},
        {"LABEL", static_cast<int>(Record::Label)},
        {"SIZE", static_cast<int>(Record::Size)},
        {"RADIUS", static_cast<int>(Record::Radius)},
        {"DIAMETER", static_cast<int>(Record::Diameter)},
        {"ANGLE", static_cast<int>(Record::Angle)},
    };
    // Emptied first, so that a second call builds the same map again.
    m_keywords.clear();
    for (const KeywordRow& row : kRows)
        m_keywords.emplace(row.keyword, static_cast<Record>(row.record));
    // A block shorter than its count, and a text of fewer lines than its count, end at the
    // next record rather than reading it as data. Data and text lines are written indented.
    m_input.SetDataLineEnd(
        [this](std::string_view line) { return BeginsInFirstColumn(line) && IsKeywordLine(line); });
    // Wider than the data line end above: an indented keyword, a header and a count line in the
    // first column are boundaries too. Both callbacks hold this, so the input may call them only
    // while the reader lives.
    m_input.SetRecordBoundary([this](std::string_view line) { return IsRecordBoundary(line); });
}

std::string CCorvaneReaderBase::ReadSectionHeader() {
    // The lines that follow belong to the section, so ReadObject must not count them as strays
    // after a record.
    m_afterRecord = false;
    return SectionNameOf(m_input.ReadLineText());
}

std::string CCorvaneReaderBase::SectionNameOf(std::string_view line) {
    // Expects a header line, for the first character is dropped whatever it is. "[Layer] x" gives
    // "LAYER".
    line = Trimmed(line);
    if (line.empty())
        return {};
    // Without a closing bracket the rest of the line is taken as the name.
    const std::size_t end = line.find(']', 1);
    std::string name(line.substr(1, end == std::string_view::npos ? end : end - 1));
    // Only the bytes from a to z are raised, whatever the locale.
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

bool CCorvaneReaderBase::IsKeywordLine(std::string_view line) const {
    return m_keywords.find(Trimmed(line)) != m_keywords.end();
}

bool CCorvaneReaderBase::IsHeaderOrKeywordLine(std::string_view line) const {
    return IsHeaderText(line) || IsKeywordLine(line);
}

// What may follow a record: the next one, a header, or the line that closes a group.
bool CCorvaneReaderBase::IsRecordBoundary(std::string_view line) const {
    // Headers and keywords count at whatever indent, but a lone integer only in the first column,
    // since an indented one may be a record's data.
    return IsHeaderOrKeywordLine(line) || (BeginsInFirstColumn(line) && IsIntegerLine(line));
}

bool CCorvaneReaderBase::AtHeaderLine() const {
    return IsHeaderText(m_input.PeekLine());
}

bool CCorvaneReaderBase::AtHeaderOrKeywordLine() const {
    return IsHeaderOrKeywordLine(m_input.PeekLine());
}

bool CCorvaneReaderBase::AtFirstColumnHeaderOrKeyword() const {
    const std::string_view line = m_input.PeekLine();
    return BeginsInFirstColumn(line) && IsHeaderOrKeywordLine(line);
}

// The line that ends a group's members: its count of lines to skip, which the writer puts in
// the first column. Past the members' count it may be indented too.
bool CCorvaneReaderBase::AtGroupEnd(bool anyIndent) const {
    const std::string_view line = m_input.PeekLine();
    return (anyIndent || BeginsInFirstColumn(line)) && IsIntegerLine(line);
}

// An unlisted section's lines, whatever they hold, up to the next header or record.
void CCorvaneReaderBase::SkipUnlistedSection() {
    // Leaves the header or keyword line itself unread. The test of Good ends the loop when the
    // input runs out.
    while (m_input.Good() && !AtHeaderOrKeywordLine())
        m_input.SkipRestOfLine();
}

bool CCorvaneReaderBase::ReadTextBlock(std::string& text, kvd::Input::TextPlace place) {
    // The two flags are only ever set here and not cleared, so that a record with several texts,
    // such as a balloon with its font name, remembers a fault in one of them. ReadObject clears
    // them before the record and takes them after it.
    const bool read = m_input.ReadMultiLineText(text, place);
    if (m_input.TextEndedEarly())
        m_textEndedEarly = true;
    if (m_input.TextRanPastCount())
        m_textRanPastCount = true;
    return read;
}

void SkippedRecords::Add(int line, std::string_view what) {
    // Later calls raise the count but keep the line and text of the first one, which is the place
    // that can be named to the user.
    if (count++ == 0) {
        firstLine = line;
        first = what;
    }
}

bool CCorvaneReaderBase::RecordsFollow() const {
    // Waiting records count even when the input itself already stands at a header or at its end.
    return !m_pending.empty() || (m_input.Good() && !AtHeaderLine());
}

CCadObject* CCorvaneReaderBase::ReadObject() {
    // Records that a group read too far come first, as they stand before the current position in
    // the file. They were counted and checked when they were read, so only their line is noted
    // here. The shape passes to the caller, as it does below.
    if (!m_pending.empty()) {
        PendingRecord next = std::move(m_pending.front());
        m_pending.pop_front();
        m_lastRecordLine = next.line;
        return next.shape.Release();
    }
    while (m_input.Good()) {
        // The header line stays unread for the caller. A null result has several causes, namely a
        // header, the end, an unknown keyword, a record without a shape or a failed input, so the
        // caller has to look at the input's state.
        if (AtHeaderLine()) {
            m_afterRecord = false;
            return nullptr;
        }
        // Taken before the read, which moves the input past the keyword.
        const int line = m_input.CurrentLine();
        const std::string text = m_input.ReadStringLine(false);
        const std::string_view keyword = Trimmed(text);
        if (keyword.empty())
            continue;
        const auto found = m_keywords.find(keyword);
        if (found == m_keywords.end()) {
            // A word in the first column that is no keyword stands for a record of an unknown
            // kind. The input is not failed by it; its data lines, being indented, are passed over
            // in later calls without counting as strays.
            if (BeginsInFirstColumn(text)) {
                m_unknown.Add(line, text);
                m_afterRecord = false;
                return nullptr;
            }
            // A line of data: after a record read whole it belongs to none; else it is the
            // rest of a record left out, or of a section's own lines.
            if (m_afterRecord)
                m_strayLines.Add(line);
            continue;
        }
        // RecoverFromMalformed reports this line when the record fails. Members of a group
        // overwrite it with their own.
        m_recordLine = line;
        // A group's members tell of their own texts.
        const bool enclosingTextEndedEarly = std::exchange(m_textEndedEarly, false);
        const bool enclosingTextRanPastCount = std::exchange(m_textRanPastCount, false);
        // May come back into this method through ReadGroupRecord, so what belongs to this record
        // is held in locals.
        ObjectRef shape = ReadRecord(found->second);
        // One exchange takes this record's sign and puts back the one that the enclosing group had
        // before.
        const bool textEndedEarly = std::exchange(m_textEndedEarly, enclosingTextEndedEarly);
        const bool textRanPastCount = std::exchange(m_textRanPastCount, enclosingTextRanPastCount);
        // Nothing is counted here: the caller is expected to call RecoverFromMalformed, which
        // counts the record as malformed or damaged.
        if (m_input.Failed())
            return nullptr;
        // The fields could be read but gave no shape, as with a bitmap whose blocks do not fit its
        // header. What is left of its data is then passed over without being counted as stray.
        if (!shape) {
            m_unusable.Add(line);
            m_afterRecord = false;
            return nullptr;
        }
        // From here on an indented line before the next keyword counts as a stray one.
        m_afterRecord = true;
        m_lastRecordLine = line;
        if (textEndedEarly)
            m_shortTexts.Add(line);
        if (textRanPastCount)
            m_longTexts.Add(line);
        return shape.Release();
    }
    return nullptr;
}

void CCorvaneReaderBase::RecoverFromMalformed() {
    // Does nothing without a failure, so it can be called after each null from ReadObject. A bad
    // input is left as it is, which ends the reading.
    if (!m_input.Failed() || m_input.Bad())
        return;
    // A damaged binary block has a fault text and line of its own, which are reported in place of
    // the record's first line. The input is not moved further.
    if (m_input.BlockDamaged()) {
        m_damaged.Add(m_input.BlockFaultLine(), m_input.BlockFault());
        m_input.ClearFailure();
    } else {
        // Falls back to the current line when no record had begun.
        const int line = m_recordLine > 0 ? m_recordLine : m_input.CurrentLine();
        m_input.ClearFailure();
        // The rest of a line of data is skipped. A header or a record's keyword line that the
        // read stopped at, a record short of numbers running into the next, is read next.
        if (m_input.AtFirstTokenOfLine() && IsHeaderOrKeywordLine(m_input.WholeLine()))
            m_input.SeekLineStart();
        else if (!m_input.AtLineStart())
            m_input.SkipRestOfLine();
        // Cleared once more in case the skip above ran into the end of the input.
        m_input.ClearFailure();
        m_malformed.Add(line);
    }
    // Keeps a later failure outside a record from being reported at this one's line.
    m_recordLine = 0;
    m_afterRecord = false;
}

ObjectRef CCorvaneReaderBase::ReadRecord(Record record) {
    switch (record) {
    case Record::Line:
        return ReadLineRecord();
    case Record::Rect:
        return ReadRectRecord();
    case Record::Circle:
        return ReadCircleRecord();
    case Record::Ellipse:
        return ReadEllipseRecord();
    case Record::Arc:
        return ReadArcRecord(false);
    case Record::Fan:
        return ReadArcRecord(true);
    case Record::Polygon:
        return ReadPolygonRecord();
    case Record::Spline:
        return ReadSplineRecord(false);
    case Record::SplineLoop:
        return ReadSplineRecord(true);
    case Record::Mark:
        return ReadMarkRecord();
    case Record::Group:
        return ReadGroupRecord();
    case Record::Bitmap:
        return ReadBitmapRecord();
    case Record::Ole:
        return ReadOleRecord();
    case Record::Text:
        return ReadTextRecord();
    case Record::MultiText:
        return ReadMultiTextRecord();
    case Record::Balloon:
        return ReadBalloonRecord();
    case Record::Label:
        return ReadLabelRecord();
    case Record::Size:
        return ReadSizeRecord();
    case Record::Radius:
        return ReadRadiusRecord(false);
    case Record::Diameter:
        return ReadRadiusRecord(true);
    case Record::Angle:
        return ReadAngleRecord();
    }
    // Reached only by a value without a case above; ReadObject then counts the record as unusable.
    return {};
}

// ---- Field groups ----

void CCorvaneReaderBase::ModelToPaper(double* values, int count) {
    // Converts in place. CPartsReader overrides this with the scale of the part being read, and
    // whatever goes through Scale follows that.
    kvd::DocQuery(DOCPI_MODEL_TO_PAPER, values, count);
}

// Model units to paper millimetres; a value that is not finite afterwards fails the record.
bool CCorvaneReaderBase::Scale(double* values, int count) {
    ModelToPaper(values, count);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) {
            // Failing the input, and not just answering false, makes ReadObject and
            // RecoverFromMalformed treat the record as malformed.
            m_input.Fail();
            return false;
        }
    return true;
}

bool CCorvaneReaderBase::ReadPoint(CFloatPoint& point) {
    double xy[2] = {};
    if (!m_input.ReadReal(xy[0]) || !m_input.ReadReal(xy[1]))
        return false;
    // The origin is added before the scaling, so it is in model units: with an origin of (100, 0),
    // a file point (5, 5) is scaled as (105, 5).
    xy[0] += m_origin.x;
    xy[1] += m_origin.y;
    if (!Scale(xy, 2))
        return false;
    // Assigned last, so a point that cannot be read keeps its earlier value.
    point = {xy[0], xy[1]};
    return true;
}

bool CCorvaneReaderBase::ReadLength(double& length) {
    // A length takes the scale but not the origin, which would shift it.
    return m_input.ReadReal(length) && Scale(&length, 1);
}

bool CCorvaneReaderBase::ReadLineAttributes(kvd::Input& input, LineAttributes& attributes) {
    // The input is a parameter because texts read these fields from the tail of a line. After a
    // failure the fields read so far keep their new values, which is why ReadTextFields resets
    // them.
    return input.ReadUnsigned(attributes.color) && input.ReadInt(attributes.type) &&
           input.ReadReal(attributes.width);
}

bool CCorvaneReaderBase::ReadArrows(Arrows& arrows) {
    return m_input.ReadInt(arrows.startCode) && m_input.ReadReal(arrows.startSize) &&
           m_input.ReadInt(arrows.endCode) && m_input.ReadReal(arrows.endSize);
}

// Ties the limit on points to the int byte count that MakeVertexArray passes to the host.
static_assert(kvd::kMaxPointCount == INT_MAX / sizeof(CFloatPoint));

// A count and that many points, read across lines; a count that cannot be a vertex array
// fails the record before anything is allocated for it.
bool CCorvaneReaderBase::ReadPointList(std::vector<CFloatPoint>& points) {
    int count = 0;
    if (!m_input.ReadInt(count))
        return false;
    // A count of 0 passes and gives an empty list.
    if (count < 0 || count > kvd::kMaxPointCount) {
        m_input.Fail();
        return false;
    }
    points.clear();
    // No room is reserved by the count: the vector grows with the points that are really there, so
    // a false count of millions costs little.
    for (int i = 0; i < count && !m_input.Failed(); ++i) {
        CFloatPoint point;
        if (ReadPoint(point))
            points.push_back(point);
    }
    return !m_input.Failed();
}

bool CCorvaneReaderBase::ReadDimensionStyle(DimensionStyle& style) {
    // The font name has a line of its own; the numbers stand on the line after it.
    style.fontName = m_input.ReadStringLine(true);
    bool read = m_input.ReadReal(style.height);
    // Kept in file order. LinearStyleOf takes them as line gap, jut, line drop and text gap.
    for (double& value : style.values)
        read = read && m_input.ReadReal(value);
    read = read && m_input.ReadInt(style.arrowCode) && m_input.ReadReal(style.arrowSize);
    m_input.SkipRestOfLine();
    return read && !m_input.Failed();
}

ObjectRef CCorvaneReaderBase::ReadFace(kvd::Input& input) {
    input.SkipWhitespace();
    // A gradation is G, its type, the type's own numbers, a count of colours and the colours. Type
    // 1 has an angle, type 2 an angle and a centre, type 3 a centre only.
    if (input.Peek() == 'G' || input.Peek() == 'g') {
        input.Get();
        int type = 0;
        if (!input.ReadInt(type))
            return {};
        FaceColorRecord face;
        double angle = 0;
        bool read = true;
        if (type == 1) {
            read = input.ReadReal(angle);
        } else if (type == 2) {
            read = input.ReadReal(angle) && input.ReadReal(face.centerX) &&
                   input.ReadReal(face.centerY);
        } else if (type == 3) {
            read = input.ReadReal(face.centerX) && input.ReadReal(face.centerY);
        } else {
            // An unknown type gives no face but does not fail the input, so this alone does not
            // lose the record.
            return {};
        }
        // Types 1 to 3 map to consecutive kinds, beginning with kFaceKindGradation.
        face.kind = kFaceKindGradation + (type - 1);
        face.angle = DegreesOf(angle);
        int colors = 0;
        read = read && input.ReadInt(colors);
        // A count other than 2 is read as three colours and the position of the middle one,
        // whatever number it gives.
        if (read && colors == 2) {
            read = input.ReadUnsigned(face.color) && input.ReadUnsigned(face.endColor);
        } else if (read) {
            face.middleFlag = 1;
            read = input.ReadUnsigned(face.color) && input.ReadUnsigned(face.middleColor) &&
                   input.ReadUnsigned(face.endColor) && input.ReadReal(face.middlePosition);
        }
        return read ? kvd::Create(kTypeFace, face) : ObjectRef();
    }
    uint32_t color = kvd::kNoColor;
    // The "no colour" value gives an empty face and the shape stays unfilled. An unreadable number
    // gives one too, but callers reading from m_input then see its failure.
    if (!input.ReadUnsigned(color) || color == kvd::kNoColor)
        return {};
    FaceColorRecord face;
    face.kind = kFaceKindSolid;
    face.color = color;
    // Passes only the leading part of the record, the size a solid face has, not the gradation
    // fields after it.
    return ObjectRef(CC_CreateObject(kTypeFace, &face, kFaceSolidRecordSize));
}

void CCorvaneReaderBase::SetLineAttributes(CCadObject* shape, const LineAttributes& attributes) {
    uint32_t color = attributes.color;
    int type = attributes.type;
    // The flag replaces both colour and type by the first auxiliary colour and type 1. A line
    // without colour keeps both: for it, 0x83 is simply type 3.
    if (color != kvd::kNoColor && (type & kAuxLineTypeBit)) {
        color = kvd::kAuxColorFirst;
        type = 1;
    }
    // Masking leaves 0 to 127 even for a negative type, so the index cannot be negative; -1
    // becomes 127.
    const size_t index = static_cast<size_t>(type & kLineTypeMask);
    // A type past the table is drawn with the solid style in entry 0, and with style 0 if the
    // table has not been built.
    const int style = index < m_lineTypes.size() ? m_lineTypes[index]
                                                 : (m_lineTypes.empty() ? 0 : m_lineTypes[0]);
    kvd::SetInt(shape, PROP_LINE_COLOR, static_cast<int32_t>(color));
    kvd::SetInt(shape, PROP_LINE_STYLE, style);
    kvd::SetDouble(shape, PROP_LINE_WIDTH, attributes.width);
}

void CCorvaneReaderBase::SetArrows(CCadObject* shape, const Arrows& arrows) {
    kvd::SetInt(shape, PROP_START_ARROW, ArrowKindOfCode(arrows.startCode));
    kvd::SetInt(shape, PROP_END_ARROW, ArrowKindOfCode(arrows.endCode));
    kvd::SetDouble(shape, PROP_START_ARROW_SIZE,
                   ArrowSizeOfCode(arrows.startCode, arrows.startSize));
    kvd::SetDouble(shape, PROP_END_ARROW_SIZE, ArrowSizeOfCode(arrows.endCode, arrows.endSize));
}

void CCorvaneReaderBase::SetFace(CCadObject* shape, ObjectRef face) {
    // An empty face is set as well, as a null object. SetStyle differs: it leaves the property
    // alone when there is no style.
    kvd::SetProperty(shape, PROP_FACE_COLOR, PropValue::FromObject(face.Get()));
}

void CCorvaneReaderBase::SetTextStyle(CCadObject* shape, uint32_t word) {
    static constexpr std::pair<uint32_t, int> kBits[] = {
        {0x1, PROP_ITALIC},    {0x2, PROP_BOLD},    {0x4, PROP_UNDERLINE},
        {0x8, PROP_STRIKEOUT}, {0x40, PROP_FRAMED}, {kVerticalWriting, PROP_VERTICAL},
    };
    // Each property is written as 1 or 0, so a default of the host does not survive a cleared bit.
    // The word 0x42 turns bold and the frame on and the others off.
    for (const auto& [bit, property] : kBits)
        kvd::SetInt(shape, property, (word & bit) ? 1 : 0);
}

void CCorvaneReaderBase::SetBaseCode(CCadObject* shape, uint32_t code) {
    // The low two bits are the horizontal base and the next two the vertical one: code 6 gives 2
    // and 1. AnchorToTextPoint reads the same bits.
    kvd::SetInt(shape, PROP_HBASE, static_cast<int32_t>(code & 3));
    kvd::SetInt(shape, PROP_VBASE, static_cast<int32_t>((code >> 2) & 3));
}

void CCorvaneReaderBase::SetAlignment(CCadObject* shape, uint32_t word) {
    // Packed like the base code, with the wrap flag above it: 0x16 gives horizontal 2, vertical 1
    // and wrapping on.
    kvd::SetInt(shape, PROP_HALIGN, static_cast<int32_t>(word & 3));
    kvd::SetInt(shape, PROP_VALIGN, static_cast<int32_t>((word >> 2) & 3));
    kvd::SetInt(shape, PROP_WRAP, (word & 0x10) ? 1 : 0);
}

// A font line of blanks stands for no font: the shape keeps the host's.
void CCorvaneReaderBase::SetFontName(CCadObject* shape, const std::string& name) {
    if (name.find_first_not_of(" \t") != std::string::npos)
        kvd::SetProperty(shape, PROP_FONT_NAME, PropValue::FromString(name.c_str()));
}

void CCorvaneReaderBase::SetStyle(CCadObject* shape, int property, ObjectRef style) {
    if (style)
        kvd::SetProperty(shape, property, PropValue::FromObject(style.Get()));
}

// ---- Records ----

ObjectRef CCorvaneReaderBase::ReadLineRecord() {
    LineShapeData data;
    LineAttributes attributes;
    Arrows arrows;
    const bool read = ReadPoint(data.p0) && ReadPoint(data.p1) &&
                      ReadLineAttributes(m_input, attributes) && ReadArrows(arrows);
    // Drops extra fields at the end of the line, so that after a good read the input stands at the
    // next line.
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    ObjectRef line = kvd::Create(kTypeLine, data);
    SetLineAttributes(line.Get(), attributes);
    SetArrows(line.Get(), arrows);
    return line;
}

ObjectRef CCorvaneReaderBase::ReadRectRecord() {
    CFloatPoint corner;
    double size[2] = {};
    LineAttributes attributes;
    bool read = ReadPoint(corner) && ReadLength(size[0]) && ReadLength(size[1]) &&
                ReadLineAttributes(m_input, attributes);
    ObjectRef face = read ? ReadFace(m_input) : ObjectRef();
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    // Goes round from the corner, along x first. The sizes keep their signs, so a negative one
    // puts the box on the other side of the corner.
    const std::vector<CFloatPoint> points = {corner,
                                             {corner.x + size[0], corner.y},
                                             {corner.x + size[0], corner.y + size[1]},
                                             {corner.x, corner.y + size[1]}};
    // The shape data holds just a raw pointer to the array, so this reference has to live until
    // the polygon has been created.
    ObjectRef vertices = MakeVertexArray(points);
    const VertexShapeData data{vertices.Get(), 1};
    ObjectRef polygon = kvd::Create(kTypePolygon, data);
    kvd::Query(polygon.Get(), OBJPI_SET_CLOSED, nullptr, 1);
    SetLineAttributes(polygon.Get(), attributes);
    SetFace(polygon.Get(), std::move(face));
    return polygon;
}

ObjectRef CCorvaneReaderBase::ReadCircleRecord() {
    EllipseRecord data;
    LineAttributes attributes;
    const bool read = ReadPoint(data.centre) && ReadLength(data.radius) &&
                      ReadLineAttributes(m_input, attributes);
    ObjectRef face = read ? ReadFace(m_input) : ObjectRef();
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    data.flatness = 1;
    ObjectRef circle = kvd::Create(kTypeCircle, data);
    SetLineAttributes(circle.Get(), attributes);
    SetFace(circle.Get(), std::move(face));
    return circle;
}

ObjectRef CCorvaneReaderBase::ReadEllipseRecord() {
    CFloatPoint centre;
    double rx = 0;
    double ry = 0;
    LineAttributes attributes;
    const bool read = ReadPoint(centre) && ReadLength(rx) && ReadLength(ry) &&
                      ReadLineAttributes(m_input, attributes);
    ObjectRef face = read ? ReadFace(m_input) : ObjectRef();
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    // Without a horizontal radius the flatness below would divide by zero. The ellipse has shrunk
    // to a vertical line: centre (10, 10) and ry 5 give a line from (10, 15) to (10, 5). It gets
    // no face.
    if (FloatEq(rx, 0)) {
        const LineShapeData data{{centre.x, centre.y + ry}, {centre.x, centre.y - ry}};
        ObjectRef line = kvd::Create(kTypeLine, data);
        SetLineAttributes(line.Get(), attributes);
        return line;
    }
    EllipseRecord data;
    data.centre = centre;
    data.radius = rx;
    // The host's circle type takes the vertical radius as a share of the horizontal one: 20 by 5
    // gives 0.25.
    data.flatness = ry / rx;
    ObjectRef ellipse = kvd::Create(kTypeCircle, data);
    SetLineAttributes(ellipse.Get(), attributes);
    SetFace(ellipse.Get(), std::move(face));
    return ellipse;
}

// ARC, or FAN: a pie, written without arrows. An arc of whole turns is the whole circle,
// which the host's arc, whose ends are then one angle, would not draw.
ObjectRef CCorvaneReaderBase::ReadArcRecord(bool pie) {
    ArcShapeData data;
    double angles[2] = {};
    LineAttributes attributes;
    Arrows arrows;
    bool read = ReadPoint(data.ellipse.centre) && ReadLength(data.ellipse.radius) &&
                m_input.ReadReal(angles[0]) && m_input.ReadReal(angles[1]) &&
                ReadLineAttributes(m_input, attributes);
    ObjectRef face = read ? ReadFace(m_input) : ObjectRef();
    // The arrows stand after the face on the same line, so the face has to be read first even when
    // it is empty.
    if (read && !pie)
        read = ReadArrows(arrows);
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    data.ellipse.flatness = 1;
    // The file's angles are in radians and the host's in degrees. The unconverted ones are kept
    // for SweepsWholeTurns, which can tell a full turn from no turn only by them.
    data.start = CC_NormalizeAngle(DegreesOf(angles[0]));
    data.end = CC_NormalizeAngle(DegreesOf(angles[1]));
    data.flag = pie ? 1 : 0;
    // A circle has no ends, so the arrows of such an arc are dropped, and a pie of whole turns
    // becomes a plain circle too.
    if (SweepsWholeTurns(angles, data.start, data.end)) {
        ObjectRef circle = kvd::Create(kTypeCircle, data.ellipse);
        SetLineAttributes(circle.Get(), attributes);
        SetFace(circle.Get(), std::move(face));
        return circle;
    }
    ObjectRef arc = kvd::Create(kTypeArc, data);
    SetLineAttributes(arc.Get(), attributes);
    SetFace(arc.Get(), std::move(face));
    if (!pie)
        SetArrows(arc.Get(), arrows);
    return arc;
}

ObjectRef CCorvaneReaderBase::ReadPolygonRecord() {
    LineAttributes attributes;
    int closed = 0;
    Arrows arrows;
    bool read = ReadLineAttributes(m_input, attributes);
    ObjectRef face = read ? ReadFace(m_input) : ObjectRef();
    read = read && m_input.ReadInt(closed) && ReadArrows(arrows);
    // The count and the points begin on the next line.
    m_input.SkipRestOfLine();
    std::vector<CFloatPoint> points;
    if (!read || !ReadPointList(points))
        return {};
    ObjectRef vertices = MakeVertexArray(points);
    // Just the lowest bit of the file's number says whether the outline is closed.
    const VertexShapeData data{vertices.Get(), closed & 1};
    ObjectRef polygon = kvd::Create(kTypePolygon, data);
    SetLineAttributes(polygon.Get(), attributes);
    SetFace(polygon.Get(), std::move(face));
    SetArrows(polygon.Get(), arrows);
    return polygon;
}

ObjectRef CCorvaneReaderBase::ReadSplineRecord(bool closed) {
    LineAttributes attributes;
    Arrows arrows;
    ObjectRef face;
    bool read = ReadLineAttributes(m_input, attributes);
    // In this place on the line a closed spline has a face and an open one has arrows, so reading
    // the wrong one would shift the fields.
    if (closed)
        face = read ? ReadFace(m_input) : ObjectRef();
    else
        read = read && ReadArrows(arrows);
    m_input.SkipRestOfLine();
    std::vector<CFloatPoint> points;
    if (!read || !ReadPointList(points))
        return {};
    ObjectRef vertices = MakeVertexArray(points);
    const VertexShapeData data{vertices.Get(), closed ? 1 : 0};
    ObjectRef spline = kvd::Create(kTypeSpline, data);
    SetLineAttributes(spline.Get(), attributes);
    if (closed)
        SetFace(spline.Get(), std::move(face));
    else
        SetArrows(spline.Get(), arrows);
    return spline;
}

ObjectRef CCorvaneReaderBase::ReadMarkRecord() {
    MarkShapeData data;
    double size = 0;
    // The size is read without Scale, so unlike the position it does not follow the sheet's scale.
    const bool read = ReadPoint(data.position) && m_input.ReadReal(size);
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    ObjectRef mark = kvd::Create(kTypeMark, data);
    const MarkStyleData styleData{1, size * kMarkRadiusPerSize};
    SetStyle(mark.Get(), PROP_MARK_STYLE, kvd::Create(kTypeMarkStyle, styleData));
    // The record has no colour field; marks are drawn in the first auxiliary colour.
    kvd::SetInt(mark.Get(), PROP_LINE_COLOR, static_cast<int32_t>(kvd::kAuxColorFirst));
    return mark;
}

ObjectRef CCorvaneReaderBase::ReadGroupRecord() {
    // Counts the level up before the test below and down again on each way out of the method,
    // early returns included.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& value) : depth(++value) {}
        ~DepthGuard() { --depth; }
    } guard(m_groupDepth);
    // Nested groups recurse through ReadObject, so a limit keeps a deeply nested file from using
    // up the stack. SetBad is not undone by RecoverFromMalformed, so the whole read ends.
    if (m_groupDepth > kMaxGroupDepth) {
        m_input.SetBad(kFaultGroupDepth);
        return {};
    }
    int count = 0;
    if (!m_input.ReadInt(count))
        return {};
    m_input.SkipRestOfLine();
    // An indented line here that is neither keyword nor header is a line of the group's own, with
    // flags and a reference point. It is read past, and its values are not used.
    if (IsBlank(m_input.Peek()) && !AtHeaderOrKeywordLine()) {
        int flags = 0;
        CFloatPoint reference;
        m_input.ReadInt(flags) && m_input.ReadReal(reference.x) && m_input.ReadReal(reference.y);
        m_input.SkipRestOfLine();
    }
    ObjectRef group(CC_CreateObject(kTypeGroup, nullptr, 0));
    // A member that cannot be read is left out and counted as a record of its own; the group
    // keeps the others.
    for (int i = 0; i < count && MemberFollows(); ++i) {
        // Each turn uses up one of the count, whether or not a member came of it. A member left
        // over by an inner group is taken from m_pending in its turn.
        ObjectRef member(ReadObject());
        if (member)
            kvd::Query(group.Get(), OBJPI_GROUP_ADD, member.Get());
        else
            RecoverFromMalformed();
    }
    // A failure still set after the recovery ends the group as well.
    if (m_input.Failed())
        return {};
    // The members are used up but another record follows, so either the count is too small or the
    // closing line is missing; ReadSurplusMembers finds out which.
    if (!m_pending.empty() || (m_input.Good() && IsKeywordLine(m_input.PeekLine())))
        ReadSurplusMembers(group.Get());
    if (m_input.Failed())
        return {};
    // The count of lines after the members; a record that follows without it is not one.
    int trailing = 0;
    if (m_input.Good() && AtGroupEnd(true) && m_input.ReadInt(trailing)) {
        m_input.SkipRestOfLine();
        // Stops at a header or keyword, so that a count of lines that is too large does not
        // swallow the next records.
        for (int i = 0; i < trailing && m_input.Good() && !AtHeaderOrKeywordLine(); ++i)
            m_input.SkipRestOfLine();
    }
    return group;
}

// A member of the group being read, or records a member group read ahead.
bool CCorvaneReaderBase::MemberFollows() const {
    // The waiting records are asked first, as they precede the line the input stands at. An
    // integer closes the group here only in the first column.
    return !m_pending.empty() || (m_input.Good() && !AtHeaderLine() && !AtGroupEnd(false));
}

// Records after as many members as the group's count gives: members the count left out when
// the line that closes the group follows them, else records after a group that lacks that
// line, which ReadObject then gives in their turn.
void CCorvaneReaderBase::ReadSurplusMembers(CCadObject* group) {
    // Held back until it is known whose they are. With a count of 2, three members and then the
    // closing line, the third joins the group and is counted as surplus; without that line it goes
    // to m_pending.
    std::vector<PendingRecord> records;
    // Also takes up what an inner group left in m_pending, so that queue is empty when the loop
    // ends.
    while (MemberFollows()) {
        ObjectRef record(ReadObject());
        if (record)
            records.push_back({std::move(record), LastRecordLine()});
        else
            RecoverFromMalformed();
    }
    if (m_input.Good() && AtGroupEnd(true)) {
        for (const PendingRecord& member : records) {
            kvd::Query(group, OBJPI_GROUP_ADD, member.shape.Get());
            m_surplusMembers.Add(member.line);
        }
        return;
    }
    // Appending keeps the file's order, because the loop above has emptied the queue.
    for (PendingRecord& record : records)
        m_pending.push_back(std::move(record));
}

ObjectRef CCorvaneReaderBase::ReadBitmapRecord() {
    BitmapShapeData data;
    const bool read = ReadPoint(data.p0) && ReadLength(data.width) && ReadLength(data.height);
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    // Three blocks follow the line: the first is read and dropped, the second is the header and
    // the third the pixels. Dropping this read would shift the other two.
    m_input.ReadBinaryBlock();
    auto header = m_input.ReadBinaryBlock();
    auto bits = header ? m_input.ReadBinaryBlock() : std::nullopt;
    // When the blocks read well but do not fit each other, the input has not failed, so the bitmap
    // counts as unusable and not as malformed.
    if (!header || !bits || !DibFitsBlocks(*header, *bits))
        return {};
    ObjectRef bitmap(CC_CreateObject(kTypeBitmap, nullptr, 0));
    // Holds pointers into the two vectors, which must stay alive until the query returns.
    PluginDibBlocks blocks{{header->data(), static_cast<int64_t>(header->size())},
                           {bits->data(), static_cast<int64_t>(bits->size())}};
    if (!kvd::Query(bitmap.Get(), OBJPI_BITMAP_SET_DIB, &blocks))
        return {};
    kvd::Query(bitmap.Get(), OBJPI_SET_DATA, &data, sizeof data);
    return bitmap;
}

ObjectRef CCorvaneReaderBase::ReadOleRecord() {
    OleShapeData data;
    const bool read = ReadPoint(data.p0) && ReadLength(data.width) && ReadLength(data.height);
    m_input.SkipRestOfLine();
    if (!read || m_input.Failed())
        return {};
    auto bytes = m_input.ReadBinaryBlock();
    if (!bytes)
        return {};
    ObjectRef ole = kvd::Create(kTypeOle, data);
    PluginMemoryBlock block{bytes->data(), static_cast<int64_t>(bytes->size())};
    if (!kvd::Query(ole.Get(), OBJPI_OLE_SET_DATA, &block))
        return {};
    return ole;
}

// The tail of a text record's first line (line attributes and face, through an input of its
// own so that a short tail leaves defaults), the font line and the text.
bool CCorvaneReaderBase::ReadTextFields(TextFields& fields) {
    kvd::Input tail(m_input.ReadLineText());
    // A tail that breaks off in the middle would leave some fields read and others not, so all of
    // them go back to their defaults.
    if (!ReadLineAttributes(tail, fields.attributes))
        fields.attributes = {};
    fields.face = ReadFace(tail);
    fields.fontName = m_input.ReadStringLine(true);
    // The text is the record's last field. Leader texts are read as Inside, because more fields
    // follow them.
    return ReadTextBlock(fields.text, kvd::Input::TextPlace::Last);
}

// Properties in the order the format's texts have them; the alignment only for multi-line
// texts.
void CCorvaneReaderBase::ApplyTextFields(CCadObject* text, TextFields& fields,
                                         std::optional<uint32_t> alignment) {
    SetBaseCode(text, fields.base);
    SetTextStyle(text, fields.style);
    if (alignment)
        SetAlignment(text, *alignment);
    kvd::SetDouble(text, PROP_FONT_HEIGHT, fields.fontHeight);
    // The file's angle is in radians, the property in degrees: π/2 becomes 90.
    kvd::SetDouble(text, PROP_TEXT_ANGLE, fields.angle * 180 / std::numbers::pi);
    kvd::SetInt(text, PROP_TEXT_COLOR, static_cast<int32_t>(fields.textColor));
    SetLineAttributes(text, fields.attributes);
    SetFontName(text, fields.fontName);
    kvd::Query(text, OBJPI_SET_TEXT, const_cast<char*>(fields.text.c_str()));
    // The face is moved out, so the fields can be applied to one shape only.
    SetFace(text, std::move(fields.face));
}

ObjectRef CCorvaneReaderBase::ReadTextRecord() {
    TextShapeData data;
    double r[4] = {};
    TextFields fields;
    bool read = ReadPoint(data.point);
    // The four numbers are read to keep the place in the line; only the third, the font height, is
    // scaled and used.
    for (double& value : r)
        read = read && m_input.ReadReal(value);
    read = read && m_input.ReadReal(fields.angle) && m_input.ReadUnsigned(fields.style) &&
           m_input.ReadUnsigned(fields.base) && m_input.ReadUnsigned(fields.textColor) &&
           Scale(&r[2], 1);
    if (!read || !ReadTextFields(fields))
        return {};
    fields.fontHeight = r[2];
    ObjectRef shape = kvd::Create(kTypeText, data);
    ApplyTextFields(shape.Get(), fields, std::nullopt);
    return shape;
}

ObjectRef CCorvaneReaderBase::ReadMultiTextRecord() {
    CFloatPoint point;
    double sizes[4] = {}; // width, height, font height, unused
    TextFields fields;
    uint32_t alignment = 0;
    bool read = ReadPoint(point);
    for (double& value : sizes)
        read = read && m_input.ReadReal(value);
    read = read && m_input.ReadReal(fields.angle) && m_input.ReadUnsigned(fields.style) &&
           m_input.ReadUnsigned(fields.base) && m_input.ReadUnsigned(fields.textColor) &&
           m_input.ReadUnsigned(alignment) && Scale(sizes, 4);
    if (!read || !ReadTextFields(fields))
        return {};
    fields.fontHeight = sizes[2];
    double width = sizes[0];
    double height = sizes[1];
    // Vertical writing swaps the sides and their signs: width 40 and height -10 become 10 and -40,
    // which gives a box 10 wide and 40 high.
    if (fields.style & kVerticalWriting) {
        const double oldWidth = width;
        width = -height;
        height = -oldWidth;
        // The alignment turns with the box: the file's horizontal bits become the vertical ones,
        // and its vertical bits become the horizontal ones, mirrored. So 0x11 becomes 0x16:
        // vertical 0 turns into horizontal 2, horizontal 1 into vertical 1, and the wrap bit
        // stays.
        static constexpr uint32_t kMirrored[] = {2, 1, 0, 3};
        const uint32_t horizontal = kMirrored[(alignment >> 2) & 3];
        const uint32_t vertical = alignment & 3;
        alignment = (alignment & ~0xFu) | horizontal | (vertical << 2);
    }
    MultiTextShapeData data;
    // Uses the sides after the swap with the base code as the file has it. The height is negated
    // here as in data.height, so both describe the same box.
    data.point = AnchorToTextPoint(point, width, -height, fields.angle, fields.base);
    data.width = width;
    data.height = -height;
    ObjectRef shape = kvd::Create(kTypeMultiText, data);
    ApplyTextFields(shape.Get(), fields, alignment);
    return shape;
}

// The first line of a balloon or label: line attributes, arrow and face.
bool CCorvaneReaderBase::ReadLeaderHead(LeaderFields& fields) {
    const bool read = ReadLineAttributes(m_input, fields.attributes) &&
                      m_input.ReadInt(fields.arrowCode) && m_input.ReadReal(fields.arrowSize);
    if (read)
        fields.face = ReadFace(m_input);
    m_input.SkipRestOfLine();
    return read && !m_input.Failed();
}

// The text of a balloon or a label is followed by more fields, so a count that disagrees
// with its lines would throw every later field off and lose the record. When the record does
// not read whole by the count, the text takes the number of lines, nearest its count, after
// which the record reads whole up to the next one, and the record is counted as one whose text
// was short or long of its count. When none does, the record reads by its count as before.
bool CCorvaneReaderBase::ReadLeaderTexts(LeaderFields& fields, const std::function<bool()>& rest) {
    // rest may run several times, so whatever it fills has to be overwritten on each run;
    // ReadPointList clears its vector for that reason.
    const std::size_t start = m_input.Tell();
    const bool endedEarly = m_textEndedEarly;
    const bool ranPast = m_textRanPastCount;
    if (ReadLeaderTextsAs(fields, rest, std::nullopt, true))
        return true;
    // Goes back to the count line and undoes the failure and the text flags that the attempt left
    // behind.
    const auto restart = [&] {
        m_input.ClearFailure();
        m_input.Seek(start);
        m_textEndedEarly = endedEarly;
        m_textRanPastCount = ranPast;
    };
    restart();
    // The count is read again to measure how far each candidate is from it and to find where the
    // text begins.
    int count = 0;
    if (m_input.ReadInt(count))
        m_input.SkipRestOfLine();
    const std::size_t textStart = m_input.Tell();
    const std::vector<int> ends = m_input.Failed() ? std::vector<int>() : LeaderTextEnds(count);
    // Suppose the count says 2 but three lines stand before the font's count. The candidate 3 then
    // makes the record read whole, and the text is marked as having run past its count.
    for (const int lines : ends) {
        m_input.ClearFailure();
        m_input.Seek(textStart);
        if (ReadLeaderTextsAs(fields, rest, lines, true)) {
            (lines < count ? m_textEndedEarly : m_textRanPastCount) = true;
            return true;
        }
    }
    // This last pass need not end at a record boundary. Its failure, if there is one, is what
    // RecoverFromMalformed then deals with.
    restart();
    return ReadLeaderTextsAs(fields, rest, std::nullopt, false);
}

bool CCorvaneReaderBase::ReadLeaderTextsAs(LeaderFields& fields, const std::function<bool()>& rest,
                                           std::optional<int> textLines, bool wholeRecord) {
    // With textLines given, the input has to stand after the count line; without it, on that line.
    const bool text = textLines ? m_input.ReadTextLines(fields.text, *textLines)
                                : ReadTextBlock(fields.text, kvd::Input::TextPlace::Inside);
    // The order is that of the file: text, font name, height, style word, then the fields that
    // balloon and label do not share. The test for the record's end comes last, because it needs
    // the position after them.
    return text && ReadTextBlock(fields.fontName, kvd::Input::TextPlace::Inside) &&
           ReadLength(fields.height) && m_input.ReadUnsigned(fields.style) && rest() &&
           !m_input.Failed() && (!wholeRecord || AtRecordEnd());
}

std::vector<int> CCorvaneReaderBase::LeaderTextEnds(int count) {
    // Bounds the lines looked through and the reads tried, so that a long damaged record
    // costs no more than a few reads of it.
    constexpr int kMaxLinesLookedAt = 4096;
    constexpr std::size_t kMaxTries = 8;
    const std::size_t start = m_input.Tell();
    std::vector<int> ends;
    for (int lines = 0; lines < kMaxLinesLookedAt && m_input.Good(); ++lines) {
        const std::string_view line = m_input.PeekLine();
        if (BeginsInFirstColumn(line) && IsRecordBoundary(line))
            break;
        // The text is followed by the font name's block, which begins with a count. So an integer
        // after n lines may be that count, and n a length of the text; lines of the text that are
        // plain numbers are candidates too.
        if (IsIntegerLine(line))
            ends.push_back(lines);
        m_input.SkipRestOfLine();
    }
    // Puts the input back, so the search leaves no trace for the caller.
    m_input.ClearFailure();
    m_input.Seek(start);
    // Nearest to the count first, and the shorter one on a tie: for a count of 3, the ends 1, 2,
    // 4, 5 are tried as 2, 4, 1, 5.
    std::stable_sort(ends.begin(), ends.end(),
                     [count](int a, int b) { return std::abs(a - count) < std::abs(b - count); });
    if (ends.size() > kMaxTries)
        ends.resize(kMaxTries);
    return ends;
}

bool CCorvaneReaderBase::AtRecordEnd() {
    // A field left over on the line shows that the lines were divided wrongly.
    if (!m_input.RestOfLineIsBlank())
        return false;
    const std::size_t start = m_input.Tell();
    bool atEnd = true;
    // Blank lines are passed over, and the end of the file counts as the end of the record.
    while (!m_input.AtEnd()) {
        m_input.SkipRestOfLine();
        if (m_input.AtEnd())
            break;
        const std::string_view line = m_input.PeekLine();
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            atEnd = IsRecordBoundary(line);
            break;
        }
    }
    // Only a look ahead: the position goes back to the end of the fields, and a failure from
    // running into the end is cleared.
    m_input.ClearFailure();
    m_input.Seek(start);
    return atEnd;
}

// The arrow, the height and the font of a balloon's or a label's style record.
template <class Style>
Style CCorvaneReaderBase::LeaderStyleOf(const LeaderFields& fields) {
    Style style;
    style.arrowKind = ArrowKindOfCode(fields.arrowCode);
    style.arrowSize = ArrowSizeOfCode(fields.arrowCode, fields.arrowSize);
    // The height has already been through ReadLength, so it follows the reader's scale before this
    // conversion.
    style.fontHeight = kvd::FixedToPaper(fields.height);
    CopyFontName(style.fontName, fields.fontName);
    return style;
}

void CCorvaneReaderBase::ApplyLeaderFields(CCadObject* leader, LeaderFields& fields,
                                           int styleProperty, ObjectRef style) {
    SetLineAttributes(leader, fields.attributes);
    SetFace(leader, std::move(fields.face));
    SetStyle(leader, styleProperty, std::move(style));
    kvd::Query(leader, OBJPI_SET_TEXT, const_cast<char*>(fields.text.c_str()));
    SetTextStyle(leader, fields.style);
    kvd::SetInt(leader, PROP_TEXT_COLOR, static_cast<int32_t>(fields.textColor));
}

ObjectRef CCorvaneReaderBase::ReadBalloonRecord() {
    LeaderFields fields;
    BalloonShapeData data;
    bool read = ReadLeaderHead(fields) && ReadLength(data.minRadius) && ReadLength(data.maxRadius);
    // The two radii have a line of their own after the head; the text's count begins on the next
    // line.
    m_input.SkipRestOfLine();
    std::vector<CFloatPoint> points;
    // The fields that come after the shared ones in a balloon. ReadLeaderTexts calls this once for
    // each way of dividing the lines that it tries.
    read = read && ReadLeaderTexts(fields, [&] {
               return m_input.ReadUnsigned(fields.textColor) && ReadPointList(points);
           });
    if (!read || m_input.Failed())
        return {};
    ObjectRef vertices = MakeVertexArray(points);
    data.vertices = vertices.Get();
    ObjectRef balloon = kvd::Create(kTypeBalloon, data);
    ApplyLeaderFields(balloon.Get(), fields, PROP_BALLOON_STYLE,
                      kvd::Create(kTypeBalloonStyle, LeaderStyleOf<BalloonStyleData>(fields)));
    return balloon;
}

ObjectRef CCorvaneReaderBase::ReadLabelRecord() {
    LeaderFields fields;
    double textGap = 0;
    std::vector<CFloatPoint> points;
    // A label has no line of radii, so its text follows the head at once, and a text gap comes
    // before the colour.
    const bool read = ReadLeaderHead(fields) && ReadLeaderTexts(fields, [&] {
                          return ReadLength(textGap) && m_input.ReadUnsigned(fields.textColor) &&
                                 ReadPointList(points);
                      });
    if (!read || m_input.Failed())
        return {};
    ObjectRef vertices = MakeVertexArray(points);
    LabelShapeData data;
    data.vertices = vertices.Get();
    ObjectRef label = kvd::Create(kTypeLabel, data);
    auto style = LeaderStyleOf<LabelStyleData>(fields);
    style.textGap = kvd::FixedToPaper(textGap);
    ApplyLeaderFields(label.Get(), fields, PROP_LABEL_STYLE, kvd::Create(kTypeLabelStyle, style));
    return label;
}

ObjectRef CCorvaneReaderBase::ReadSizeRecord() {
    CFloatPoint a[2];
    CFloatPoint b[2];
    CFloatPoint textPoint;
    DimensionFields fields;
    const bool read = ReadPoint(a[0]) && ReadPoint(a[1]) && ReadPoint(b[0]) && ReadPoint(b[1]) &&
                      ReadPoint(textPoint);
    if (!ReadDimensionFields(read, fields))
        return {};

    SizeShapeData data;
    data.p0 = b[0];
    data.p1 = b[1];
    const CFloatPoint span = b[1] - b[0];
    const CFloatPoint legs[2] = {a[0] - b[0], a[1] - b[1]};
    CFloatPoint direction = span;
    // The legs run at right angles to the line between the measured points. If those points
    // coincide there is no such direction, so the first leg with a length gives it, and failing
    // both, (1, 0).
    if (direction.Normalize()) {
        direction.Rotate(-std::numbers::pi / 2);
    } else {
        direction = legs[0];
        if (!direction.Normalize()) {
            direction = legs[1];
            if (!direction.Normalize())
                direction = {1, 0};
        }
    }
    data.v0 = direction;
    // A leg's length is negative when it points against the direction: with (0, -1), a leg of (0,
    // 5) gives -5.
    const double legLengths[2] = {
        DotProduct(legs[0], direction) < 0 ? -legs[0].Length() : legs[0].Length(),
        DotProduct(legs[1], direction) < 0 ? -legs[1].Length() : legs[1].Length()};
    data.leg0 = legLengths[0];
    data.leg1 = legLengths[1];
    const double spanLength = span.Length();
    data.textPos = 0;
    // The text's place is its distance from the first point as a share of the span, negative when
    // it lies behind that point. From (0, 0) with a span of (10, 0), a text at (3, 4) is 5 away
    // and gives 0.5. A span of zero length leaves 0.
    if (!FloatEq(spanLength, 0)) {
        const CFloatPoint offset = textPoint - b[0];
        data.textPos = offset.Length() / spanLength;
        if (DotProduct(offset, span) < 0)
            data.textPos = -data.textPos;
    }
    data.flag = fields.flag & 1;
    ObjectRef size = kvd::Create(kTypeSize, data);
    ApplyDimensionFields(size.Get(), fields, PROP_SIZE_STYLE,
                         kvd::Create(kTypeSizeStyle, LinearStyleOf(fields.style, true)));
    return size;
}

ObjectRef CCorvaneReaderBase::ReadRadiusRecord(bool diameter) {
    CircleDimensionData data;
    double fileRadius = 0;
    double angle = 0;
    double distance = 0;
    DimensionFields fields;
    const bool read = ReadPoint(data.p0) && m_input.ReadReal(fileRadius) &&
                      m_input.ReadReal(angle) && m_input.ReadReal(distance);
    if (!ReadDimensionFields(read, fields))
        return {};
    data.angle = DegreesOf(angle);
    // Taken as a ratio before the scaling, with both values in file units: a distance of 15 on a
    // radius of 10 gives 1.5. A radius of 0 gives 0.
    data.textPos = fileRadius != 0 ? distance / fileRadius : 0;
    data.radius = fileRadius;
    // A tiny radius can make the ratio overflow, so it is checked for being finite along with the
    // scaled radius.
    if (!Scale(&data.radius, 1) || !std::isfinite(data.textPos)) {
        m_input.Fail();
        return {};
    }
    data.flag = fields.flag & 1;
    ObjectRef shape = kvd::Create(diameter ? kTypeDiameter : kTypeRadius, data);
    const DimensionStyle& style = fields.style;
    const int arrow = ArrowKindOfCode(style.arrowCode);
    const double arrowSize = ArrowSizeOfCode(style.arrowCode, style.arrowSize);
    ObjectRef styleObject;
    // A diameter has an arrow at both ends, which share the file's one code and size; a radius has
    // a single arrow.
    if (diameter) {
        DiameterStyleData styleData;
        styleData.startArrowKind = styleData.endArrowKind = arrow;
        styleData.startArrowSize = styleData.endArrowSize = arrowSize;
        styleData.lineJut = kvd::FixedToPaper(style.values[1]);
        styleData.textGap = kvd::FixedToPaper(style.values[3]);
        styleData.fontHeight = kvd::FixedToPaper(style.height);
        CopyFontName(styleData.fontName, style.fontName);
        styleObject = kvd::Create(kTypeDiameterStyle, styleData);
    } else {
        RadiusStyleData styleData;
        styleData.arrowKind = arrow;
        styleData.arrowSize = arrowSize;
        styleData.lineJut = kvd::FixedToPaper(style.values[1]);
        styleData.textGap = kvd::FixedToPaper(style.values[3]);
        styleData.fontHeight = kvd::FixedToPaper(style.height);
        CopyFontName(styleData.fontName, style.fontName);
        styleObject = kvd::Create(kTypeRadiusStyle, styleData);
    }
    ApplyDimensionFields(shape.Get(), fields, diameter ? PROP_DIAMETER_STYLE : PROP_RADIUS_STYLE,
                         std::move(styleObject));
    return shape;
}

double AngleTextPosition(double start, double end, double text) {
    // Angles are in degrees and already normalised. An arc from 350 to 20 passes through 0 and
    // sweeps 20 + 360 - 350 = 30.
    const double sweep = start <= end ? end - start : end + 360 - start;
    if (FloatEq(sweep, 0))
        return 0;
    // The turn of the text direction nearest to the middle of the arc, so that a text at or
    // past 0 degrees on an arc through 0 keeps its place.
    const double middle = start + sweep / 2;
    // For that arc the middle is 365, so a text at 5 is taken as 365 and gives (365 - 350) / 30 =
    // 0.5. A text outside the arc gives a value below 0 or above 1.
    double best = text;
    for (double candidate : {text - 360, text + 360})
        if (std::abs(candidate - middle) < std::abs(best - middle))
            best = candidate;
    return (best - start) / sweep;
}

ObjectRef CCorvaneReaderBase::ReadAngleRecord() {
    AngleShapeData data;
    double angles[3] = {};
    DimensionFields fields;
    const bool read = ReadPoint(data.p0) && ReadLength(data.radius) &&
                      m_input.ReadReal(angles[0]) && m_input.ReadReal(angles[1]) &&
                      m_input.ReadReal(angles[2]);
    if (!ReadDimensionFields(read, fields))
        return {};
    // The text's angle is converted along with the two ends, as AngleTextPosition compares all
    // three on one scale.
    for (double& angle : angles)
        angle = CC_NormalizeAngle(DegreesOf(angle));
    data.start = angles[0];
    data.end = angles[1];
    data.textPos = AngleTextPosition(angles[0], angles[1], angles[2]);
    data.flag = fields.flag & 1;
    ObjectRef shape = kvd::Create(kTypeAngle, data);
    ApplyDimensionFields(shape.Get(), fields, PROP_ANGLE_STYLE,
                         kvd::Create(kTypeAngleStyle, LinearStyleOf(fields.style, false)));
    return shape;
}

// The fields every dimension record has after its geometry: line attributes, flag, text
// colour and face, then the font line, the style line and the text.
bool CCorvaneReaderBase::ReadDimensionFields(bool read, DimensionFields& fields) {
    // Takes the outcome of the geometry read, so that after a failure there no further field is
    // read, and the caller has one result to test.
    read = read && ReadLineAttributes(m_input, fields.attributes) && m_input.ReadInt(fields.flag) &&
           m_input.ReadUnsigned(fields.textColor);
    if (read)
        fields.face = ReadFace(m_input);
    m_input.SkipRestOfLine();
    // The font and style lines come before the text, which is the record's last part.
    read = read && ReadDimensionStyle(fields.style) &&
           ReadTextBlock(fields.text, kvd::Input::TextPlace::Last);
    return read && !m_input.Failed();
}

void CCorvaneReaderBase::ApplyDimensionFields(CCadObject* dimension, DimensionFields& fields,
                                              int styleProperty, ObjectRef style) {
    SetLineAttributes(dimension, fields.attributes);
    SetFace(dimension, std::move(fields.face));
    SetStyle(dimension, styleProperty, std::move(style));
    kvd::Query(dimension, OBJPI_USE_OWN_TEXT, nullptr, 1);
    kvd::Query(dimension, OBJPI_SET_TEXT, const_cast<char*>(fields.text.c_str()));
    kvd::SetInt(dimension, PROP_TEXT_COLOR, static_cast<int32_t>(fields.textColor));
}

// The style record of a linear dimension; an angle dimension takes only the jut and the text
// gap of the four values.
SizeStyleData CCorvaneReaderBase::LinearStyleOf(const DimensionStyle& style, bool allValues) {
    SizeStyleData styleData;
    styleData.startArrowKind = styleData.endArrowKind = ArrowKindOfCode(style.arrowCode);
    styleData.startArrowSize = styleData.endArrowSize =
        ArrowSizeOfCode(style.arrowCode, style.arrowSize);
    // The file's order is line gap, jut, line drop, text gap, hence the indexes 0, 2, 1, 3 here.
    // ReadRadiusRecord takes 1 and 3 for the same two fields as an angle dimension.
    styleData.lineGap = allValues ? kvd::FixedToPaper(style.values[0]) : 0;
    styleData.lineDrop = allValues ? kvd::FixedToPaper(style.values[2]) : 0;
    styleData.lineJut = kvd::FixedToPaper(style.values[1]);
    styleData.textGap = kvd::FixedToPaper(style.values[3]);
    styleData.fontHeight = kvd::FixedToPaper(style.height);
    CopyFontName(styleData.fontName, style.fontName);
    return styleData;
}
