#pragma once
// Turns one shape record of a Corvane drawing or parts file into one host shape. The drawing
// reader and the parts reader both derive from it and call ReadObject wherever a record may
// stand.

#include "BrivelPlugin.h"
#include "HostCalls.h"
#include "KvdStream.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Records of one kind that a read left out: how many, the line of the first one and what the
// user is told about it (CP932 from the file, or a fault of the reader).
struct SkippedRecords {
    int count = 0;
    int firstLine = 0;
    std::string first;

    void Add(int line, std::string_view what = {});
};

class CCorvaneReaderBase {
public:
    // Groups nested deeper than this make the file fail.
    static constexpr int kMaxGroupDepth = 256;

    explicit CCorvaneReaderBase(kvd::Input& input) : m_input(input) {}
    virtual ~CCorvaneReaderBase() {
        m_input.SetDataLineEnd(nullptr);
        m_input.SetRecordBoundary(nullptr);
    }
    CCorvaneReaderBase(const CCorvaneReaderBase&) = delete;
    CCorvaneReaderBase& operator=(const CCorvaneReaderBase&) = delete;

    void BuildLineTypeMap();
    // Also tells the input that a keyword line ends a binary block's data lines, and which
    // lines end a record's last text.
    void BuildKeywordMap();

    // The next record as a shape carrying one reference for the caller, or null: for an
    // unknown keyword (its line consumed and the record counted), a malformed record or one
    // with a damaged binary block (the input left failed), a record the host makes no shape of
    // (counted), the end of the input, or a section header (left unread). A keyword line may
    // be indented and end in blanks; the data lines of a record begin with a blank or TAB, and
    // such a line that belongs to no record is skipped and counted. Records that a group read
    // past its count, and that turned out to follow it, come first.
    CCadObject* ReadObject();
    // True while ReadObject has a record to give before the next header.
    bool RecordsFollow() const;

    // The upper-case name of a section header line: from the byte after its "[" up to the
    // first "]".
    static std::string SectionNameOf(std::string_view line);
    // Reads the header line at the read position and answers its name; the lines of data that
    // follow are the section's own until its first record.
    std::string ReadSectionHeader();
    // True when the line at the read position is a section header: its first byte after any
    // blanks is "[".
    bool AtHeaderLine() const;
    // True when the line at the read position is a header or a record's keyword line, which
    // a line of data never is.
    bool AtHeaderOrKeywordLine() const;
    // True when the line at the read position begins in the first column and is a header or
    // a keyword line. Name lines are written indented, so such a line is never one.
    bool AtFirstColumnHeaderOrKeyword() const;

    // After a malformed record: the failed state is cleared, the rest of the line skipped and
    // the record counted. After a damaged block the read position already stands at a line
    // start, where the next record is looked for.
    void RecoverFromMalformed();
    // The records left out: with a number that cannot be read, with a damaged binary block
    // (its fault as what), and with a keyword the format does not have (that keyword).
    const SkippedRecords& MalformedRecords() const { return m_malformed; }
    const SkippedRecords& DamagedRecords() const { return m_damaged; }
    const SkippedRecords& UnknownRecords() const { return m_unknown; }
    // The records the host made no shape of.
    const SkippedRecords& UnusableRecords() const { return m_unusable; }
    // The records read whose text had fewer lines than its count, up to the next record, and
    // those whose text had more, all of which it holds.
    const SkippedRecords& ShortTextRecords() const { return m_shortTexts; }
    const SkippedRecords& LongTextRecords() const { return m_longTexts; }
    // The records a group holds past its member count, read up to its closing line.
    const SkippedRecords& SurplusMembers() const { return m_surplusMembers; }
    // The lines of data skipped that belong to no record.
    const SkippedRecords& StrayLines() const { return m_strayLines; }
    int LeftOutRecords() const {
        return m_malformed.count + m_damaged.count + m_unknown.count + m_unusable.count;
    }
    // The line of the keyword of the last record that ReadObject turned into a shape.
    int LastRecordLine() const { return m_lastRecordLine; }

protected:
    enum class Record {
        Line,
        Rect,
        Circle,
        Ellipse,
        Arc,
        Fan,
        Polygon,
        Spline,
        SplineLoop,
        Mark,
        Group,
        Bitmap,
        Ole,
        Text,
        MultiText,
        Balloon,
        Label,
        Size,
        Radius,
        Diameter,
        Angle,
    };

    kvd::Input& m_input;

    // Skips the lines of a section the format does not have, whatever they hold, up to the
    // next header or record.
    void SkipUnlistedSection();
    // Real lengths to paper millimetres, in place: through the current sheet's scale.
    virtual void ModelToPaper(double* values, int count);

private:
    struct LineAttributes {
        std::uint32_t color = 0;
        int type = 0;
        double width = 0;
    };
    struct Arrows {
        int startCode = 0;
        double startSize = 0;
        int endCode = 0;
        double endSize = 0;
    };
    struct DimensionStyle {
        std::string fontName;
        double height = 0;
        double values[4] = {};
        int arrowCode = 0;
        double arrowSize = 0;
    };

    struct DimensionFields {
        LineAttributes attributes;
        int flag = 0;
        std::uint32_t textColor = 0;
        kvd::ObjectRef face;
        DimensionStyle style;
        std::string text;
    };

    struct TextFields {
        double angle = 0;
        std::uint32_t style = 0;
        std::uint32_t base = 0;
        std::uint32_t textColor = 0;
        double fontHeight = 0;
        LineAttributes attributes;
        kvd::ObjectRef face;
        std::string fontName;
        std::string text;
    };

    struct LeaderFields {
        LineAttributes attributes;
        int arrowCode = 0;
        double arrowSize = 0;
        kvd::ObjectRef face;
        std::string text;
        std::string fontName;
        double height = 0;
        std::uint32_t style = 0;
        std::uint32_t textColor = 0;
    };

    // A record read ahead of its turn, and the line of its keyword.
    struct PendingRecord {
        kvd::ObjectRef shape;
        int line = 0;
    };

    kvd::ObjectRef ReadRecord(Record record);
    bool IsKeywordLine(std::string_view line) const;
    bool IsHeaderOrKeywordLine(std::string_view line) const;
    bool IsRecordBoundary(std::string_view line) const;
    bool ReadTextBlock(std::string& text, kvd::Input::TextPlace place);
    bool AtGroupEnd(bool anyIndent) const;
    bool MemberFollows() const;
    void ReadSurplusMembers(CCadObject* group);
    bool ReadLeaderHead(LeaderFields& fields);
    // A balloon's or a label's two texts, then its fields after them that rest reads.
    bool ReadLeaderTexts(LeaderFields& fields, const std::function<bool()>& rest);
    // The same with the first text read as that many lines, or by its count (nullopt); with
    // wholeRecord, true only when nothing but blank lines follows up to the next record.
    bool ReadLeaderTextsAs(LeaderFields& fields, const std::function<bool()>& rest,
                           std::optional<int> textLines, bool wholeRecord);
    // The numbers of lines, from the read position, after which a balloon's or a label's text
    // may end: those followed by a line of one integer, the font text's count; nearest to
    // count first.
    std::vector<int> LeaderTextEnds(int count);
    // True when nothing but blank lines stands between the read position and what may follow
    // a record; the read position stays.
    bool AtRecordEnd();
    template <class Style>
    static Style LeaderStyleOf(const LeaderFields& fields);
    void ApplyLeaderFields(CCadObject* leader, LeaderFields& fields, int styleProperty,
                           kvd::ObjectRef style);
    bool ReadTextFields(TextFields& fields);
    void ApplyTextFields(CCadObject* text, TextFields& fields,
                         std::optional<std::uint32_t> alignment);
    bool ReadDimensionFields(bool read, DimensionFields& fields);
    void ApplyDimensionFields(CCadObject* dimension, DimensionFields& fields, int styleProperty,
                              kvd::ObjectRef style);
    static SizeStyleData LinearStyleOf(const DimensionStyle& style, bool allValues);
    bool ReadPoint(CFloatPoint& point);
    bool ReadLength(double& length);
    bool Scale(double* values, int count);
    bool ReadLineAttributes(kvd::Input& input, LineAttributes& attributes);
    bool ReadArrows(Arrows& arrows);
    bool ReadPointList(std::vector<CFloatPoint>& points);
    bool ReadDimensionStyle(DimensionStyle& style);
    kvd::ObjectRef ReadFace(kvd::Input& input);
    void SetLineAttributes(CCadObject* shape, const LineAttributes& attributes);
    static void SetArrows(CCadObject* shape, const Arrows& arrows);
    static void SetFace(CCadObject* shape, kvd::ObjectRef face);
    static void SetTextStyle(CCadObject* shape, std::uint32_t word);
    static void SetBaseCode(CCadObject* shape, std::uint32_t code);
    static void SetAlignment(CCadObject* shape, std::uint32_t word);
    static void SetStyle(CCadObject* shape, int property, kvd::ObjectRef style);
    static void SetFontName(CCadObject* shape, const std::string& name);

    kvd::ObjectRef ReadLineRecord();
    kvd::ObjectRef ReadRectRecord();
    kvd::ObjectRef ReadCircleRecord();
    kvd::ObjectRef ReadEllipseRecord();
    kvd::ObjectRef ReadArcRecord(bool pie);
    kvd::ObjectRef ReadPolygonRecord();
    kvd::ObjectRef ReadSplineRecord(bool closed);
    kvd::ObjectRef ReadMarkRecord();
    kvd::ObjectRef ReadGroupRecord();
    kvd::ObjectRef ReadBitmapRecord();
    kvd::ObjectRef ReadOleRecord();
    kvd::ObjectRef ReadTextRecord();
    kvd::ObjectRef ReadMultiTextRecord();
    kvd::ObjectRef ReadBalloonRecord();
    kvd::ObjectRef ReadLabelRecord();
    kvd::ObjectRef ReadSizeRecord();
    kvd::ObjectRef ReadRadiusRecord(bool diameter);
    kvd::ObjectRef ReadAngleRecord();

    CFloatPoint m_origin;
    std::map<std::string, Record, std::less<>> m_keywords;
    std::vector<int> m_lineTypes;
    int m_groupDepth = 0;
    int m_recordLine = 0;
    int m_lastRecordLine = 0;
    // Set when a text of the record being read ended before its count, or ran past it.
    bool m_textEndedEarly = false;
    bool m_textRanPastCount = false;
    // Set after a record read whole, until the next record, header or left-out record: a line
    // of data then belongs to no record.
    bool m_afterRecord = false;
    std::deque<PendingRecord> m_pending;
    SkippedRecords m_malformed;
    SkippedRecords m_damaged;
    SkippedRecords m_unknown;
    SkippedRecords m_unusable;
    SkippedRecords m_shortTexts;
    SkippedRecords m_longTexts;
    SkippedRecords m_surplusMembers;
    SkippedRecords m_strayLines;
};

// Corvane arrow code to the host's arrow kind, and the size of the host's arrow.
int ArrowKindOfCode(int code);
double ArrowSizeOfCode(int code, double size);
// The place of an angle dimension's text along its arc (0 at start, 1 at end), all in
// degrees within [0, 360); 0 for an arc without sweep.
double AngleTextPosition(double start, double end, double text);
