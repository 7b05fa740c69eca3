#include "SfcFormat.h"

#include "EncodedText.h"
#include "SxfMessages.h"
#include "VariantIndex.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>

namespace sxf {

const std::array<const char*, kPredefinedColourCount> kPredefinedColourNames = {
    "black",    "red",   "green",  "blue",       "yellow",    "magenta",  "cyan",      "white",
    "deeppink", "brown", "orange", "lightgreen", "lightblue", "lavender", "lightgray", "darkgray"};

const std::array<const char*, kPredefinedLineTypeCount> kPredefinedLineTypeNames = {
    "continuous",
    "dashed",
    "dashed spaced",
    "long dashed dotted",
    "long dashed double-dotted",
    "long dashed triplicate-dotted",
    "dotted",
    "chain",
    "chain double dash",
    "dashed dotted",
    "double-dashed dotted",
    "dashed double-dotted",
    "double-dashed double-dotted",
    "dashed triplicate-dotted",
    "double-dashed triplicate-dotted"};

namespace {

// A feature kind's type name and the name its instances carry in the file.
struct FeatureName {
    const char* typeName;
    const char* fileName;
};
constexpr FeatureName kFeatureNames[] = {
    {"ARC", "arc_feature"},
    {"ELLIPSE_ARC", "ellipse_arc_feature"},
    {"POLYLINE", "polyline_feature"},
    {"SPLINE", "spline_feature"},
    {"LINE", "line_feature"},
    {"CIRCLE", "circle_feature"},
    {"ELLIPSE", "ellipse_feature"},
    {"TEXT", "text_string_feature"},
    {"POINT_MARKER", "point_marker_feature"},
    {"EXTERNALLY_DEFINED_SYMBOL", "externally_defined_symbol_feature"},
    {"LINEAR_DIMENSION", "linear_dim_feature"},
    {"ANGULAR_DIMENSION", "angular_dim_feature"},
    {"RADIUS_DIMENSION", "radius_dim_feature"},
    {"DIAMETER_DIMENSION", "diameter_dim_feature"},
    {"LABEL", "label_feature"},
    {"BALLOON", "balloon_feature"},
    {"FILL_AREA_STYLE_HATCHING", "fill_area_style_hatching_feature"},
    {"EXTERNALLY_DEFINED_HATCH", "externally_defined_hatch_feature"},
    {"FILL_AREA_STYLE_COLOUR", "fill_area_style_colour_feature"},
    {"FILL_AREA_STYLE_TILES", "fill_area_style_tiles_feature"},
    {"SFIG_LOCATE", "sfig_locate_feature"},
    {"ATTRIBUTE", "attribute_feature"},
};
static_assert(std::size(kFeatureNames) == kFeatureKindCount);

// Instance names of the tables (index: table number - 1) and assemblies (type - 1).
constexpr const char* kTableNames[kTableCount] = {"layer_feature",
                                                  "pre_defined_colour_feature",
                                                  "user_defined_colour_feature",
                                                  "pre_defined_font_feature",
                                                  "user_defined_font_feature",
                                                  "width_feature",
                                                  "text_font_feature"};
constexpr const char* kAssemblyNames[kAssemblyTypeCount] = {
    "drawing_sheet_feature", "sfig_org_feature", "composite_curve_org_feature"};

constexpr char kFeatureMode[] = "feature_mode";
// The header other programs write and look for: the level and mode, and the writing library
// with the version of the format after "$$".
constexpr char kWrittenDescription[] = "SCADEC level2 feature_mode";
constexpr char kPreprocessorVersion[] = "BRIVEL_SXF_Ver1.0$$3.0";
constexpr size_t kMaxTokenLength = 40;
// Longer names of unknown features are cut to fit the type name a feature is served under.
constexpr size_t kMaxUnknownNameLength = 63;
constexpr std::string_view kBlockOpening = "/*SXF";
constexpr std::string_view kDataEnd = "ENDSEC;";
constexpr std::string_view kDataEndLine = "\nENDSEC;";
constexpr std::string_view kFileEnd = "END-ISO-10303-21;";

template <size_t N>
int IndexOfName(const char* const (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<int>(i);
    return -1;
}

// The kind of a feature by the name its instances carry in the file; -1 for none.
int FeatureKindOfFileName(std::string_view name) {
    for (int kind = 0; kind < kFeatureKindCount; ++kind)
        if (name == kFeatureNames[kind].fileName)
            return kind;
    return -1;
}

bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool IsTrailByte(unsigned char byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// A text as a quoted parameter, appended to out: an apostrophe doubled, a backslash and a line
// break escaped.
// A two-byte character stays whole, so its second byte is never taken for an escape; a lead
// byte without its second byte is escaped so that it cannot swallow the closing quote.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '\'';
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(byte) && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text.substr(i, 2);
            ++i;
        } else if (byte == '\'') {
            out += "''";
        } else if (byte == '\r' || byte == '\n') {
            // A line break in a text is written as its escape: a reader drops the file's own.
            out += byte == '\r' ? "\\X\\0D" : "\\X\\0A";
        } else {
            if (byte == '\\' || IsLeadByte(byte))
                out += '\\';
            out += text[i];
        }
    }
    out += '\'';
}

std::string Quote(std::string_view text) {
    std::string out;
    AppendQuoted(out, text);
    return out;
}

// The shortest text of a finite real that reads back exactly, with a decimal point, appended
// to out.
void AppendReal(std::string& out, double value) {
    char buffer[64];
    // Adding 0 turns a negative zero into 0, which is what the file is to read.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    if (text.find('.') != std::string_view::npos) {
        out += text;
        return;
    }
    const size_t exponent = std::min(text.find('e'), text.size());
    out += text.substr(0, exponent);
    out += ".0";
    out += text.substr(exponent);
}

void AppendInt(std::string& out, int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Turns a record into its quoted parameters, comma-separated, appended to out, checking what
// the format limits. Numbers, lists and their separators need no escape, so only texts go
// through AppendQuoted.
class ParamWriter {
public:
    explicit ParamWriter(std::string& out) : m_out(out) {}

    const char* message = nullptr;

    void Int(int& value) {
        Open();
        AppendInt(m_out, value);
        Close();
    }
    void Real(double& value) {
        Open();
        RealText(value);
        Close();
    }
    void Txt(Text& text) {
        const void* end = std::memchr(text, 0, kTextSize);
        if (!end)
            return Fail(kMsgTextTooLong);
        Separate();
        AppendQuoted(m_out, std::string_view(
                                text, static_cast<size_t>(static_cast<const char*>(end) - text)));
    }
    void Reals(int& count, double* values, int capacity) {
        if (count < 1 || count > capacity)
            return Fail(kMsgLimit);
        Int(count);
        OpenList();
        for (int i = 0; i < count; ++i)
            Item(i, [&] { RealText(values[i]); });
        CloseList();
    }
    void Points(PointList& list) {
        if (list.count < 0 || list.x.size() != static_cast<size_t>(list.count) ||
            list.y.size() != static_cast<size_t>(list.count))
            return Fail(kMsgCountMismatch);
        Int(list.count);
        RealList(list.x);
        RealList(list.y);
    }
    void Ints(BoundaryList& list) {
        if (list.count < 0 || list.ids.size() != static_cast<size_t>(list.count))
            return Fail(kMsgCountMismatch);
        Int(list.count);
        OpenList();
        for (size_t i = 0; i < list.ids.size(); ++i)
            Item(i, [&] { AppendInt(m_out, list.ids[i]); });
        CloseList();
    }
    void Hatching(HatchingFeature& h) {
        if (h.patternCount < 1 || h.patternCount > kMaxHatchPatterns)
            return Fail(kMsgLimit);
        Int(h.patternCount);
        for (int k = 0; k < h.patternCount; ++k) {
            OpenList();
            for (int value : {h.colour[k], h.lineType[k], h.lineWidth[k]}) {
                AppendInt(m_out, value);
                m_out += ',';
            }
            for (double value : {h.originX[k], h.originY[k], h.spacing[k]}) {
                RealText(value);
                m_out += ',';
            }
            RealText(h.angle[k]);
            CloseList();
        }
    }
    void Rest(std::vector<std::string>& rest) {
        for (const std::string& text : rest) {
            Separate();
            AppendQuoted(m_out, text);
        }
    }

private:
    void Fail(const char* text) {
        if (!message)
            message = text;
    }
    void Separate() {
        if (m_written++ > 0)
            m_out += ',';
    }
    void Open() {
        Separate();
        m_out += '\'';
    }
    void Close() { m_out += '\''; }
    void OpenList() {
        Open();
        m_out += '(';
    }
    void CloseList() {
        m_out += ')';
        Close();
    }
    template <class Write>
    void Item(size_t index, Write write) {
        if (index > 0)
            m_out += ',';
        write();
    }
    void RealText(double value) {
        if (!std::isfinite(value)) {
            Fail(kMsgBadValue);
            m_out += "0.0";
            return;
        }
        AppendReal(m_out, value);
    }
    void RealList(const std::vector<double>& values) {
        OpenList();
        for (size_t i = 0; i < values.size(); ++i)
            Item(i, [&] { RealText(values[i]); });
        CloseList();
    }

    std::string& m_out;
    size_t m_written = 0;
};

// Fills a record from its parameter texts. The first fault stops the reading and names the
// parameter it found in.
class ParamReader {
public:
    explicit ParamReader(const std::vector<std::string>& params) : m_params(params) {}

    const char* message = nullptr;
    size_t faultIndex = 0;

    void Int(int& value) {
        std::string_view text;
        if (Next(text) && !ParseInt(text, value))
            Fail(kMsgBadValue);
    }
    void Real(double& value) {
        std::string_view text;
        if (Next(text) && !ParseReal(text, value))
            Fail(kMsgBadValue);
    }
    void Txt(Text& text) {
        std::string_view param;
        if (!Next(param))
            return;
        if (param.size() >= static_cast<size_t>(kTextSize) ||
            param.find('\0') != std::string_view::npos)
            return Fail(kMsgTextTooLong);
        std::memcpy(text, param.data(), param.size());
        text[param.size()] = '\0';
    }
    void Reals(int& count, double* values, int capacity) {
        Int(count);
        std::vector<std::string_view> items;
        if (!NextList(items))
            return;
        if (count < 1 || count > capacity)
            return Fail(kMsgLimit, 1);
        if (items.size() != static_cast<size_t>(count))
            return Fail(kMsgCountMismatch);
        for (int i = 0; i < count && !message; ++i)
            if (!ParseReal(items[i], values[i]))
                Fail(kMsgBadValue);
    }
    void Points(PointList& list) {
        Int(list.count);
        ReadReals(list.x);
        ReadReals(list.y);
        if (!message && (list.count < 0 || list.x.size() != static_cast<size_t>(list.count) ||
                         list.y.size() != static_cast<size_t>(list.count)))
            Fail(kMsgCountMismatch);
    }
    void Ints(BoundaryList& list) {
        Int(list.count);
        std::vector<std::string_view> items;
        if (!NextList(items))
            return;
        for (std::string_view item : items) {
            int id = 0;
            if (!ParseInt(item, id))
                return Fail(kMsgBadValue);
            list.ids.push_back(id);
        }
        if (list.count < 0 || list.ids.size() != static_cast<size_t>(list.count))
            Fail(kMsgCountMismatch);
    }
    void Hatching(HatchingFeature& h) {
        Int(h.patternCount);
        if (message)
            return;
        if (h.patternCount < 1 || h.patternCount > kMaxHatchPatterns)
            return Fail(kMsgLimit);
        for (int k = 0; k < h.patternCount && !message; ++k) {
            std::vector<std::string_view> items;
            if (!NextList(items))
                return;
            if (items.size() != 7 || !ParseInt(items[0], h.colour[k]) ||
                !ParseInt(items[1], h.lineType[k]) || !ParseInt(items[2], h.lineWidth[k]) ||
                !ParseReal(items[3], h.originX[k]) || !ParseReal(items[4], h.originY[k]) ||
                !ParseReal(items[5], h.spacing[k]) || !ParseReal(items[6], h.angle[k]))
                Fail(kMsgBadValue);
        }
    }
    void Rest(std::vector<std::string>& rest) {
        rest.assign(m_params.begin() + static_cast<std::ptrdiff_t>(m_next), m_params.end());
        m_next = m_params.size();
    }
    // False (message set) when parameters are left over.
    bool Finish() {
        if (!message && m_next < m_params.size()) {
            m_next++;
            Fail(kMsgSyntax);
        }
        return !message;
    }

private:
    bool Next(std::string_view& text) {
        if (message)
            return false;
        if (m_next >= m_params.size()) {
            Fail(kMsgSyntax);
            return false;
        }
        text = m_params[m_next++];
        return true;
    }
    // A parameter "(a,b,...)" split into its items.
    bool NextList(std::vector<std::string_view>& items) {
        std::string_view text;
        if (!Next(text))
            return false;
        text = Trim(text);
        if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
            Fail(kMsgSyntax);
            return false;
        }
        text = Trim(text.substr(1, text.size() - 2));
        while (!text.empty()) {
            const size_t comma = text.find(',');
            items.push_back(Trim(text.substr(0, comma)));
            if (comma == std::string_view::npos)
                break;
            text = text.substr(comma + 1);
            if (text.empty())
                items.push_back(text);
        }
        return true;
    }
    void ReadReals(std::vector<double>& values) {
        std::vector<std::string_view> items;
        if (!NextList(items))
            return;
        for (std::string_view item : items) {
            double value = 0;
            if (!ParseReal(item, value))
                return Fail(kMsgBadValue);
            values.push_back(value);
        }
    }
    void Fail(const char* text, size_t back = 0) {
        if (message)
            return;
        message = text;
        faultIndex = m_next > back ? m_next - 1 - back : 0;
    }
    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }
    static bool ParseInt(std::string_view text, int& value) {
        text = Trim(text);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    }
    static bool ParseReal(std::string_view text, double& value) {
        text = Trim(text);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty() &&
               std::isfinite(value);
    }

    const std::vector<std::string>& m_params;
    size_t m_next = 0;
};

// Reads a whole file into an SfcFile.
class Parser {
public:
    Parser(std::string_view bytes, SfcError& error) : m_bytes(bytes), m_error(error) {}

    bool Run(SfcFile& file) {
        if (!ReadHeader() || !Expect("DATA;") || !ReadData(file))
            return false;
        if (file.cut.message) {
            // A file cut short opens with what came whole before the cut; one that held
            // nothing whole has nothing to open.
            if (m_wholeInstances == 0) {
                m_error = file.cut;
                return false;
            }
            CloseCutFile(file);
        }
        if (file.assemblies[kAssemblySheet - 1].empty())
            return Fail(kMsgNoSheet, m_bytes.size());
        GiveOutLeftovers(file);
        return true;
    }

private:
    struct Instance {
        std::string name;
        size_t nameAt = 0;
        std::vector<std::string> params;
        std::vector<size_t> paramAt;
    };
    // A sheet or sub-figure: its assembly type index and its place in the list of its type.
    struct FigureRef {
        size_t type = 0;
        size_t index = 0;
        auto operator<=>(const FigureRef&) const = default;
    };

    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    bool StartsWith(std::string_view word) const { return m_bytes.substr(m_pos).starts_with(word); }
    char At(size_t pos) const { return pos < m_bytes.size() ? m_bytes[pos] : '\0'; }
    bool AtQuote() const {
        return At(m_pos) == '\'' || (At(m_pos) == '\\' && At(m_pos + 1) == '\'');
    }

    void SkipSpace() {
        while (!AtEnd() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t' ||
                            m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n'))
            ++m_pos;
    }
    bool SkipComment() {
        const size_t end = m_bytes.find("*/", m_pos + 2);
        if (end == std::string_view::npos)
            return Fail(kMsgUnexpectedEnd, m_bytes.size());
        m_pos = end + 2;
        return true;
    }
    bool Expect(std::string_view word) {
        SkipSpace();
        if (StartsWith(word)) {
            m_pos += word.size();
            return true;
        }
        return Fail(AtEnd() || word.starts_with(m_bytes.substr(m_pos)) ? kMsgUnexpectedEnd
                                                                       : kMsgSyntax,
                    m_pos);
    }

    // The fault at a place of the file: its line and the token that starts there.
    SfcError FaultAt(const char* message, size_t at) const {
        at = std::min(at, m_bytes.size());
        SfcError fault;
        fault.message = message;
        fault.line = LineOf(at);
        size_t end = at;
        while (end < m_bytes.size() && end - at < kMaxTokenLength && m_bytes[end] != '\r' &&
               m_bytes[end] != '\n' && m_bytes[end] != ' ')
            ++end;
        fault.token = std::string(m_bytes.substr(at, end - at));
        return fault;
    }
    // The line of a place, counted from the place asked before, so that the faults of a file
    // with many are found in about one pass.
    int LineOf(size_t at) const {
        const auto breaks = [&](size_t from, size_t to) {
            return static_cast<int>(std::count(m_bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                               m_bytes.begin() + static_cast<std::ptrdiff_t>(to),
                                               '\n'));
        };
        if (at >= m_linesCountedTo)
            m_linesBefore += breaks(m_linesCountedTo, at);
        else
            m_linesBefore -= breaks(at, m_linesCountedTo);
        m_linesCountedTo = at;
        return 1 + m_linesBefore;
    }
    SfcError FaultAt(const char* message, size_t at, std::string_view token) const {
        SfcError fault = FaultAt(message, at);
        fault.token = std::string(token.substr(0, kMaxTokenLength));
        return fault;
    }
    bool Fail(const char* message, size_t at) {
        m_error = FaultAt(message, at);
        m_errorAt = at;
        return false;
    }

    // A quoted text at m_pos, plain ('...') or with backslashed apostrophes (\'...\'), decoded
    // into out. In both an apostrophe doubled stands for one; a plain text ends at its first
    // single apostrophe, a backslashed one only at a backslashed apostrophe. Both halves of a
    // two-byte character are taken as they are, so that a second byte 0x5C is no escape. Line
    // breaks carry no meaning in the clear-text form: a text (a list of coordinates among
    // them) that a writer wrapped onto the next line reads as one.
    bool ReadQuoted(std::string& out) {
        const size_t start = m_pos;
        const bool backslashed = At(m_pos) == '\\';
        m_pos += backslashed ? 2 : 1;
        while (true) {
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, start);
            const auto byte = static_cast<unsigned char>(m_bytes[m_pos]);
            if (IsLeadByte(byte) && IsTrailByte(static_cast<unsigned char>(At(m_pos + 1)))) {
                out += m_bytes.substr(m_pos, 2);
                m_pos += 2;
            } else if (byte == '\'') {
                if (At(m_pos + 1) == '\'') {
                    out += '\'';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                if (!backslashed)
                    return true;
                out += '\'';
            } else if (byte == '\\') {
                if (backslashed && At(m_pos + 1) == '\'') {
                    m_pos += 2;
                    return true;
                }
                const size_t length = DecodeEscape(m_bytes.substr(m_pos), out);
                if (length == 0)
                    return Fail(kMsgSyntax, m_pos);
                m_pos += length;
            } else if (byte == '\r' || byte == '\n') {
                ++m_pos;
            } else {
                out += m_bytes[m_pos++];
            }
        }
    }

    // The header section up to its ENDSEC; only FILE_DESCRIPTION matters: it must name the
    // feature mode. Statements may run over several lines.
    bool ReadHeader() {
        SkipSpace();
        if (AtEnd())
            return Fail(kMsgUnexpectedEnd, m_pos);
        if (!Expect("ISO-10303-21;") || !Expect("HEADER;"))
            return false;
        bool described = false;
        while (true) {
            SkipSpace();
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, m_pos);
            if (StartsWith("/*")) {
                if (!SkipComment())
                    return false;
                continue;
            }
            const size_t start = m_pos;
            std::vector<std::string> texts;
            while (!AtEnd() && m_bytes[m_pos] != ';') {
                if (AtQuote()) {
                    texts.emplace_back();
                    if (!ReadQuoted(texts.back()))
                        return false;
                } else {
                    ++m_pos;
                }
            }
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, start);
            const std::string_view statement = TrimEnd(m_bytes.substr(start, m_pos - start));
            ++m_pos;
            if (statement == "ENDSEC")
                break;
            if (statement.starts_with("FILE_DESCRIPTION")) {
                if (texts.empty() || texts.front().find(kFeatureMode) == std::string::npos)
                    return Fail(kMsgEntityForm, start);
                described = true;
            }
        }
        return described || Fail(kMsgEntityForm, m_pos);
    }
    static std::string_view TrimEnd(std::string_view text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        return text;
    }

    // "#n = name(" up to the opening parenthesis.
    bool ReadInstanceName(Instance& instance) {
        SkipSpace();
        if (AtEnd() || m_bytes[m_pos] != '#')
            return Fail(AtEnd() ? kMsgUnexpectedEnd : kMsgSyntax, m_pos);
        const size_t digits = ++m_pos;
        while (!AtEnd() && m_bytes[m_pos] >= '0' && m_bytes[m_pos] <= '9')
            ++m_pos;
        if (m_pos == digits || !Expect("="))
            return Fail(AtEnd() ? kMsgUnexpectedEnd : kMsgSyntax, m_pos);
        SkipSpace();
        instance.nameAt = m_pos;
        while (!AtEnd() &&
               (std::isalnum(static_cast<unsigned char>(m_bytes[m_pos])) || m_bytes[m_pos] == '_'))
            ++m_pos;
        instance.name = std::string(m_bytes.substr(instance.nameAt, m_pos - instance.nameAt));
        if (instance.name.empty() || !Expect("("))
            return Fail(AtEnd() ? kMsgUnexpectedEnd : kMsgSyntax, m_pos);
        return true;
    }

    // The quoted parameters up to the closing parenthesis.
    bool ReadParameters(Instance& instance) {
        SkipSpace();
        if (!AtEnd() && m_bytes[m_pos] == ')') {
            ++m_pos;
            return true;
        }
        while (true) {
            SkipSpace();
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, m_pos);
            if (!AtQuote())
                return Fail(kMsgSyntax, m_pos);
            instance.paramAt.push_back(m_pos);
            instance.params.emplace_back();
            if (!ReadQuoted(instance.params.back()))
                return false;
            SkipSpace();
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, m_pos);
            const char separator = m_bytes[m_pos++];
            if (separator == ')')
                return true;
            if (separator != ',')
                return Fail(kMsgSyntax, m_pos - 1);
        }
    }

    // The parameters of an instance the library does not know, whatever their form, passed
    // over up to the parenthesis that closes them; quoted texts are read whole, so that a
    // parenthesis in one counts for nothing.
    bool SkipParameters() {
        const size_t start = m_pos;
        int depth = 1;
        while (depth > 0) {
            if (AtEnd())
                return Fail(kMsgUnexpectedEnd, start);
            if (AtQuote()) {
                std::string ignored;
                if (!ReadQuoted(ignored))
                    return false;
                continue;
            }
            const char byte = m_bytes[m_pos++];
            if (byte == '(')
                ++depth;
            else if (byte == ')')
                --depth;
        }
        return true;
    }

    // The closing mark of the block whose opening ends at pos, "SXF*/" or with the version
    // the opening names ("SXF3.1*/"); pos moves past the version.
    std::string BlockClosing(size_t& pos) const {
        const size_t version = pos;
        while (pos < m_bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(m_bytes[pos])) || m_bytes[pos] == '.'))
            ++pos;
        return "SXF" + std::string(m_bytes.substr(version, pos - version)) + "*/";
    }

    // A block "/*SXF" or "/*SXF3.1" holding one instance, closed by "SXF*/" or "SXF3.1*/".
    bool ReadBlock(SfcFile& file) {
        m_pos += kBlockOpening.size();
        const std::string closing = BlockClosing(m_pos);
        Instance instance;
        if (!ReadInstanceName(instance))
            return false;
        const bool known = IsKnownName(instance.name);
        if (!(known ? ReadParameters(instance) : SkipParameters()))
            return false;
        SkipSpace();
        if (!AtEnd() && m_bytes[m_pos] == ';')
            ++m_pos;
        if (!Expect(closing))
            return false;
        if (!known) {
            m_pending.push_back(StoredFeature::Unknown(instance.name));
            return true;
        }
        return Dispatch(instance, file);
    }

    // The data section, block by block, up to its end; false on a fault after it. A block whose
    // instance cannot be read costs only itself. A file that ends before its data section
    // does is cut: file.cut says where, and what came whole before is kept.
    bool ReadData(SfcFile& file) {
        while (!file.cut.message) {
            SkipSpace();
            if (AtEnd()) {
                file.cut = FaultAt(kMsgUnexpectedEnd, m_pos);
            } else if (StartsWith(kDataEnd)) {
                m_pos += kDataEnd.size();
                return ReadFileEnd();
            } else if (StartsWith(kBlockOpening)) {
                ReadBlockOrDamage(file);
            } else if (StartsWith("/*")) {
                if (!SkipComment())
                    file.cut = std::exchange(m_error, SfcError());
            } else {
                SkipStrayText(file);
            }
        }
        return true;
    }

    // The file's last line; a file whose data section is whole lacks nothing when it is cut
    // within that line.
    bool ReadFileEnd() {
        const std::string_view rest = TrimEnd(m_bytes.substr(std::min(m_pos, m_bytes.size())));
        const size_t blank = rest.find_first_not_of(" \t\r\n");
        if (blank == std::string_view::npos || kFileEnd.starts_with(rest.substr(blank)))
            return true;
        return Expect(kFileEnd);
    }

    void ReadBlockOrDamage(SfcFile& file) {
        const size_t start = m_pos;
        if (ReadBlock(file)) {
            ++m_wholeInstances;
            return;
        }
        SfcError fault = std::exchange(m_error, SfcError());
        const size_t faultAt = m_errorAt;
        const size_t end = DamagedBlockEnd(start);
        const std::string name = NameWithin(start, std::min(end, m_bytes.size()));
        if (end == std::string_view::npos) {
            file.cut = FaultAt(kMsgUnexpectedEnd, start, name);
            fault = file.cut;
            m_pos = m_bytes.size();
        } else {
            // A block that closes is no end of the file: what ran past the close, or found
            // the file's end, broke the instance's form.
            if (faultAt >= end || fault.message == kMsgUnexpectedEnd)
                fault = faultAt < end ? FaultAt(kMsgSyntax, faultAt) : FaultAt(kMsgSyntax, start);
            m_pos = end;
        }
        KeepDamaged(name, fault, file);
    }

    // Where a block that could not be read ends: after its closing mark, or where the next
    // block or the end of the data section begins, whichever comes first; npos when the file
    // ends first.
    size_t DamagedBlockEnd(size_t start) const {
        size_t from = start + kBlockOpening.size();
        const std::string closing = BlockClosing(from);
        const size_t limit = std::min(m_bytes.find(kBlockOpening, from), DataEndLine(from));
        const size_t closed =
            m_bytes.substr(from, limit == std::string_view::npos ? limit : limit - from)
                .find(closing);
        return closed == std::string_view::npos ? limit : from + closed + closing.size();
    }

    // The start of the first line from pos on that ends the data section; npos for none. The
    // answer is kept for the places after pos that it holds for.
    size_t DataEndLine(size_t pos) const {
        if (pos < m_dataEndSearchedFrom ||
            (m_dataEndLine != std::string_view::npos && m_dataEndLine <= pos)) {
            const size_t found = m_bytes.find(kDataEndLine, pos);
            m_dataEndLine = found == std::string_view::npos ? found : found + 1;
            m_dataEndSearchedFrom = pos;
        }
        return m_dataEndLine;
    }

    // Text between blocks that is neither a block nor a comment, up to the next of either or
    // the end of the data section: kept as the instance it names, damaged.
    void SkipStrayText(SfcFile& file) {
        const size_t start = m_pos;
        m_pos = std::min({m_bytes.find("/*", start), DataEndLine(start), m_bytes.size()});
        KeepDamaged(NameWithin(start, m_pos), FaultAt(kMsgSyntax, start), file);
    }

    // The name of the instance "#n = name(" that damaged text holds; empty when it holds none.
    std::string NameWithin(size_t from, size_t to) const {
        const std::string_view text = m_bytes.substr(from, to - from);
        const auto skipBlanks = [&](size_t at) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            return at;
        };
        for (size_t hash = text.find('#'); hash != std::string_view::npos;
             hash = text.find('#', hash + 1)) {
            size_t at = hash + 1;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
            if (at == hash + 1 || (at = skipBlanks(at)) >= text.size() || text[at] != '=')
                continue;
            const size_t nameAt = skipBlanks(at + 1);
            size_t nameEnd = nameAt;
            while (nameEnd < text.size() && IsNameByte(text[nameEnd]))
                ++nameEnd;
            const size_t open = skipBlanks(nameEnd);
            if (nameEnd > nameAt && open < text.size() && text[open] == '(')
                return std::string(text.substr(nameAt, nameEnd - nameAt));
        }
        return {};
    }
    static bool IsNameByte(char byte) {
        return std::isalnum(static_cast<unsigned char>(byte)) || byte == '_';
    }

    // An instance that could not be read keeps its place with its fault: a table entry passes
    // over its code, an assembly head takes the members before it, a feature is kept damaged
    // among them, and an instance of a name the library does not know, or of none that can be
    // read, is kept as unknown.
    void KeepDamaged(const std::string& name, const SfcError& fault, SfcFile& file) {
        if (const int table = IndexOfName(kTableNames, name); table >= 0) {
            TableEntry entry;
            EmplaceIndex(entry.record, static_cast<size_t>(table));
            entry.damage = fault;
            AddTableEntry(std::move(entry), file);
        } else if (const int type = IndexOfName(kAssemblyNames, name); type >= 0) {
            Assembly assembly;
            EmplaceIndex(assembly.record, static_cast<size_t>(type));
            assembly.damage = fault;
            AddAssembly(std::move(assembly), file);
        } else if (const int kind = FeatureKindOfFileName(name); kind >= 0) {
            m_pending.push_back(StoredFeature::Damaged(kind));
        } else {
            m_pending.push_back(StoredFeature::Unknown(name.empty() ? kUnreadableInstance : name));
        }
    }

    static bool IsKnownName(std::string_view name) {
        return IndexOfName(kTableNames, name) >= 0 || IndexOfName(kAssemblyNames, name) >= 0 ||
               FeatureKindOfFileName(name) >= 0;
    }

    // Fills the record from the instance's parameters; the reader tells the fault, if any.
    template <class Variant>
    static ParamReader FillRecord(const Instance& instance, Variant& record) {
        ParamReader reader(instance.params);
        std::visit([&](auto& fields) { fields.Visit(reader); }, record);
        reader.Finish();
        return reader;
    }

    // Fills the record and answers the fault, at the parameter it was found in; its message is
    // null when the record was read.
    template <class Variant>
    SfcError ReadRecord(const Instance& instance, Variant& record) const {
        const ParamReader reader = FillRecord(instance, record);
        if (!reader.message)
            return {};
        if (reader.faultIndex < instance.params.size())
            return FaultAt(reader.message, instance.paramAt[reader.faultIndex],
                           instance.params[reader.faultIndex]);
        return FaultAt(reader.message, instance.nameAt, instance.name);
    }

    void ReadTableEntry(const Instance& instance, size_t table, SfcFile& file) {
        TableEntry entry;
        EmplaceIndex(entry.record, table);
        entry.damage = ReadRecord(instance, entry.record);
        if (!entry.IsDamaged()) {
            const char* message = nullptr;
            entry.code = m_coder.Assign(entry.record, message);
            if (entry.code < 0)
                entry.damage = FaultAt(message, instance.nameAt, instance.name);
        }
        AddTableEntry(std::move(entry), file);
    }

    // A table entry takes its code; a damaged one passes over the code its place had.
    void AddTableEntry(TableEntry entry, SfcFile& file) {
        if (entry.IsDamaged()) {
            entry.code = 0;
            m_coder.PassOver(entry.record);
        }
        file.tables[entry.record.index()].push_back(std::move(entry));
    }

    void ReadAssembly(const Instance& instance, size_t type, SfcFile& file) {
        Assembly assembly;
        EmplaceIndex(assembly.record, type);
        assembly.damage = ReadRecord(instance, assembly.record);
        AddAssembly(std::move(assembly), file);
    }

    // An assembly takes the features read since the one before it, also when its head is
    // damaged.
    void AddAssembly(Assembly assembly, SfcFile& file) {
        const size_t type = assembly.record.index();
        auto& list = file.assemblies[type];
        assembly.identifier = static_cast<int>(list.size()) + 1;
        assembly.members = std::move(m_pending);
        m_pending.clear();
        list.push_back(std::move(assembly));
        NoteAssembly(type, list.size() - 1);
    }

    bool Dispatch(const Instance& instance, SfcFile& file) {
        if (const int table = IndexOfName(kTableNames, instance.name); table >= 0) {
            ReadTableEntry(instance, static_cast<size_t>(table), file);
            return true;
        }
        if (const int type = IndexOfName(kAssemblyNames, instance.name); type >= 0) {
            ReadAssembly(instance, static_cast<size_t>(type), file);
            return true;
        }
        if (const int kind = FeatureKindOfFileName(instance.name); kind >= 0) {
            EmplaceIndex(m_feature, static_cast<size_t>(kind));
            if (FillRecord(instance, m_feature).message)
                m_pending.push_back(StoredFeature::Damaged(kind));
            else
                m_pending.emplace_back(std::move(m_feature));
        }
        return true;
    }

    // The features of a cut file after its last org feature belonged to an assembly that the
    // cut took, and a file cut before its sheet has none: they go to a sheet whose head is
    // lost, with a placement of every sheet figure that nothing places, so that what came
    // whole before the cut is drawn.
    void CloseCutFile(SfcFile& file) {
        const bool sheetless = file.assemblies[kAssemblySheet - 1].empty();
        if (!sheetless && m_pending.empty())
            return;
        if (sheetless)
            PlaceUnplacedSheetFigures(file);
        Assembly sheet;
        EmplaceIndex(sheet.record, kAssemblySheet - 1);
        sheet.damage = file.cut;
        AddAssembly(std::move(sheet), file);
    }

    void PlaceUnplacedSheetFigures(const SfcFile& file) {
        std::set<std::string> placed;
        const auto notePlacements = [&](const std::vector<StoredFeature>& features) {
            for (const StoredFeature& feature : features)
                if (feature.Kind() == kFeatureKind<SubFigureLocateFeature> && feature.Record())
                    placed.insert(
                        static_cast<const SubFigureLocateFeature*>(feature.Record())->name);
        };
        for (const auto& list : file.assemblies)
            for (const Assembly& assembly : list)
                notePlacements(assembly.members);
        notePlacements(m_pending);
        for (const Assembly& figure : file.assemblies[kAssemblySubFigure - 1]) {
            const auto& record = std::get<SubFigureRecord>(figure.record);
            if (figure.IsDamaged() || (record.type != 1 && record.type != 2) ||
                !placed.insert(record.name).second)
                continue;
            SubFigureLocateFeature locate;
            std::memcpy(locate.name, record.name, sizeof locate.name);
            locate.scaleX = 1;
            locate.scaleY = 1;
            m_pending.emplace_back(FeatureRecord(locate));
        }
    }

    // Composite curves wait for the sheet or sub-figure that follows them.
    void NoteAssembly(size_t type, size_t index) {
        if (type == kAssemblyCompositeCurve - 1) {
            m_curvesWaiting.push_back(index);
            return;
        }
        const FigureRef figure{type, index};
        for (size_t curve : m_curvesWaiting)
            m_curveFigures.emplace_back(curve, figure);
        m_curvesWaiting.clear();
        m_lastFigure = figure;
    }

    // The features after the last org feature and the curves after the last sheet or
    // sub-figure go to that one, the known features as damaged, since nothing says where they
    // belong; free visible curves are copied into their figures.
    void GiveOutLeftovers(SfcFile& file) {
        if (!m_lastFigure)
            return;
        auto& last = file.assemblies[m_lastFigure->type][m_lastFigure->index].members;
        for (StoredFeature& feature : m_pending)
            last.push_back(feature.IsKnown() ? StoredFeature::Damaged(feature.Kind())
                                             : std::move(feature));
        m_pending.clear();
        for (size_t curve : m_curvesWaiting)
            m_curveFigures.emplace_back(curve, *m_lastFigure);
        m_curvesWaiting.clear();
        CopyFreeCurves(file);
    }

    void CopyFreeCurves(SfcFile& file) const {
        if (m_curveFigures.empty())
            return;
        const std::set<int> boundaries = BoundaryIdentifiers(file);
        std::map<FigureRef, std::vector<StoredFeature>> segments;
        for (const auto& [index, figure] : m_curveFigures) {
            const Assembly& curve = file.assemblies[kAssemblyCompositeCurve - 1][index];
            const auto& record = std::get<CompositeCurveRecord>(curve.record);
            if (curve.IsDamaged() || record.visibility != 1 ||
                boundaries.contains(curve.identifier))
                continue;
            auto& copies = segments[figure];
            for (const StoredFeature& member : curve.members)
                copies.push_back(SegmentOf(member, record));
        }
        for (auto& [figure, copies] : segments) {
            auto& members = file.assemblies[figure.type][figure.index].members;
            members.insert(members.begin(), std::make_move_iterator(copies.begin()),
                           std::make_move_iterator(copies.end()));
        }
    }

    // The identifiers of every curve a fill names as a boundary.
    static std::set<int> BoundaryIdentifiers(const SfcFile& file) {
        std::set<int> identifiers;
        for (const auto& list : file.assemblies)
            for (const Assembly& assembly : list)
                for (const StoredFeature& member : assembly.members)
                    if (const void* record = member.Record())
                        VisitAsAlternative<FeatureRecord>(
                            record, static_cast<size_t>(member.Kind()), [&](const auto& fields) {
                                if constexpr (requires { fields.outerBoundary; }) {
                                    identifiers.insert(fields.outerBoundary);
                                    identifiers.insert(fields.innerBoundaries.ids.begin(),
                                                       fields.innerBoundaries.ids.end());
                                }
                            });
        return identifiers;
    }

    // A copy of a curve's member that draws with the curve's colour, line type and width,
    // where the curve gives them.
    static StoredFeature SegmentOf(const StoredFeature& member, const CompositeCurveRecord& curve) {
        StoredFeature copy = member.Copy();
        if (void* record = copy.MutableRecord())
            VisitAsAlternative<FeatureRecord>(record, static_cast<size_t>(copy.Kind()),
                                              [&](auto& fields) {
                                                  if constexpr (requires { fields.attr; }) {
                                                      if (curve.colour > 0)
                                                          fields.attr.colour = curve.colour;
                                                      if (curve.lineType > 0)
                                                          fields.attr.lineType = curve.lineType;
                                                      if (curve.lineWidth > 0)
                                                          fields.attr.lineWidth = curve.lineWidth;
                                                  }
                                              });
        return copy;
    }

    std::string_view m_bytes;
    SfcError& m_error;
    size_t m_errorAt = 0; // where m_error was found
    size_t m_pos = 0;
    long m_wholeInstances = 0;
    mutable size_t m_linesCountedTo = 0;
    mutable int m_linesBefore = 0; // line breaks before m_linesCountedTo
    // The answer of DataEndLine for the places from m_dataEndSearchedFrom on; searched first
    // when the data section is read.
    mutable size_t m_dataEndSearchedFrom = std::string_view::npos;
    mutable size_t m_dataEndLine = 0;
    TableCoder m_coder;
    FeatureRecord m_feature; // the feature being read, reused for each one
    std::vector<StoredFeature> m_pending;
    std::optional<FigureRef> m_lastFigure;
    std::vector<size_t> m_curvesWaiting;
    std::vector<std::pair<size_t, FigureRef>> m_curveFigures; // curve index, its figure
};

int NextCode(int& count, int limit, int base, const char*& message) {
    if (count >= limit) {
        message = kMsgLimit;
        return -1;
    }
    return base + ++count;
}

template <class Names>
int CodeOfName(const Names& names, const char* name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (std::strcmp(names[i], name) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

bool InByteRange(int component) {
    return component >= 0 && component <= 255;
}

} // namespace

const char* TableInstanceName(int table) {
    return table >= 1 && table <= kTableCount ? kTableNames[table - 1] : nullptr;
}

const char* AssemblyInstanceName(int type) {
    return type >= 1 && type <= kAssemblyTypeCount ? kAssemblyNames[type - 1] : nullptr;
}

const char* FeatureTypeName(int kind) {
    return kind >= 0 && kind < kFeatureKindCount ? kFeatureNames[kind].typeName : nullptr;
}

int FeatureKindOf(std::string_view typeName) {
    for (int kind = 0; kind < kFeatureKindCount; ++kind)
        if (typeName == kFeatureNames[kind].typeName)
            return kind;
    return -1;
}

StoredFeature::StoredFeature(FeatureRecord&& record)
    : m_kind(static_cast<int>(record.index())),
      m_record(std::visit(
          [](auto& fields) -> void* {
              return new std::decay_t<decltype(fields)>(std::move(fields));
          },
          record)) {}

StoredFeature StoredFeature::Unknown(std::string_view fileName) {
    std::string name(fileName.substr(0, kMaxUnknownNameLength));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return StoredFeature(kUnknownFeature, new std::string(std::move(name)));
}

StoredFeature StoredFeature::Damaged(int kind) {
    return StoredFeature(kind, nullptr);
}

StoredFeature::StoredFeature(StoredFeature&& other) noexcept
    : m_kind(other.m_kind), m_record(std::exchange(other.m_record, nullptr)) {}

StoredFeature& StoredFeature::operator=(StoredFeature&& other) noexcept {
    if (this != &other) {
        Free();
        m_kind = other.m_kind;
        m_record = std::exchange(other.m_record, nullptr);
    }
    return *this;
}

StoredFeature::~StoredFeature() {
    Free();
}

void StoredFeature::Free() {
    if (!m_record)
        return;
    if (IsKnown())
        DeleteAsAlternative<FeatureRecord>(m_record, static_cast<size_t>(m_kind));
    else
        delete static_cast<std::string*>(m_record);
    m_record = nullptr;
}

const char* StoredFeature::TypeName() const {
    if (IsKnown())
        return FeatureTypeName(m_kind);
    return m_record ? static_cast<const std::string*>(m_record)->c_str() : "";
}

void* StoredFeature::Release() {
    return IsKnown() ? std::exchange(m_record, nullptr) : nullptr;
}

StoredFeature StoredFeature::Copy() const {
    if (!IsKnown())
        return Unknown(TypeName());
    if (!m_record)
        return Damaged(m_kind);
    FeatureRecord record;
    MakeFeature(m_kind, record);
    if (m_record)
        std::visit([&](auto& fields) { fields = *static_cast<decltype(&fields)>(m_record); },
                   record);
    return StoredFeature(std::move(record));
}

bool MakeFeature(int kind, FeatureRecord& record) {
    return kind >= 0 && EmplaceIndex(record, static_cast<size_t>(kind));
}

std::string FormatReal(double value) {
    std::string text;
    AppendReal(text, value);
    return text;
}

int TableCoder::Assign(const TableRecord& record, const char*& message) {
    const size_t index = record.index();
    int& count = m_counts[index];
    switch (static_cast<int>(index) + 1) {
    case kTableLayer:
        return NextCode(count, kMaxLayers, 0, message);
    case kTablePredefinedColour:
        return CodeOfName(kPredefinedColourNames, std::get<PredefinedColourRecord>(record).name);
    case kTableUserColour: {
        const auto& colour = std::get<UserColourRecord>(record);
        if (!InByteRange(colour.red) || !InByteRange(colour.green) || !InByteRange(colour.blue)) {
            message = kMsgBadValue;
            return -1;
        }
        return NextCode(count, kMaxColours - kPredefinedColourCount, kPredefinedColourCount,
                        message);
    }
    case kTablePredefinedLineType:
        return CodeOfName(kPredefinedLineTypeNames,
                          std::get<PredefinedLineTypeRecord>(record).name);
    case kTableUserLineType: {
        const int segments = std::get<UserLineTypeRecord>(record).segmentCount;
        if (segments < 1 || segments > kMaxSegments) {
            message = kMsgLimit;
            return -1;
        }
        return NextCode(count, kMaxLineTypes - kPredefinedLineTypeCount, kPredefinedLineTypeCount,
                        message);
    }
    case kTableLineWidth:
        return NextCode(count, kMaxLineWidths, 0, message);
    default:
        return NextCode(count, kMaxFonts, 0, message);
    }
}

void TableCoder::PassOver(const TableRecord& record) {
    const size_t index = record.index();
    const int table = static_cast<int>(index) + 1;
    if (table == kTablePredefinedColour || table == kTablePredefinedLineType)
        return; // their codes come from their names
    ++m_counts[index];
}

bool ParseSfc(std::string_view bytes, SfcFile& file, SfcError& error) {
    file = SfcFile();
    Parser parser(bytes, error);
    if (parser.Run(file))
        return true;
    file = SfcFile();
    return false;
}

// --- Writer ------------------------------------------------------------------------------------

namespace {

// Appends the record's quoted parameters to out; on a refusal (message set) out is left as it
// was.
template <class Variant>
bool WriteParams(const Variant& record, std::string& out, const char*& message) {
    Variant copy = record;
    const size_t start = out.size();
    ParamWriter writer(out);
    std::visit([&](auto& fields) { fields.Visit(writer); }, copy);
    if (writer.message) {
        out.resize(start);
        message = writer.message;
        return false;
    }
    return true;
}

// An instance starts with its comment block and its number; instances are numbered 10, 20,
// 30, ...
constexpr std::string_view kInstanceOpening = "/*SXF\r\n#";
constexpr std::string_view kInstanceClosing = ")\r\nSXF*/\r\n";
constexpr int kInstanceStep = 10;
// The file text grows in blocks of this size.
constexpr size_t kBlockSize = size_t(1) << 20;

} // namespace

void BlockText::Append(std::string_view text) {
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < text.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockSize, text.size()));
    }
    m_blocks.back() += text;
    m_size += text.size();
}

std::string BlockText::TakeFrom(size_t offset) {
    std::string taken;
    size_t blockStart = m_size;
    size_t first = m_blocks.size();
    while (first > 0 && blockStart > offset) {
        --first;
        blockStart -= m_blocks[first].size();
    }
    for (size_t i = first; i < m_blocks.size(); ++i)
        taken += i == first ? std::string_view(m_blocks[i]).substr(offset - blockStart)
                            : std::string_view(m_blocks[i]);
    if (first < m_blocks.size()) {
        m_blocks[first].resize(offset - blockStart);
        m_blocks.resize(first + 1);
    }
    m_size = offset;
    return taken;
}

void BlockText::WriteTo(std::ostream& out) const {
    for (const std::string& block : m_blocks)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

SfcWriter::SfcWriter(std::string_view author, std::string_view organisation)
    : m_author(author), m_organisation(organisation) {}

int SfcWriter::AddTable(const TableRecord& record, const char*& message) {
    m_params.clear();
    if (!WriteParams(record, m_params, message))
        return -1;
    TableCoder trial = m_coder;
    const int code = trial.Assign(record, message);
    if (code < 0)
        return -1;
    if (code == 0) {
        message = kMsgBadValue; // a predefined name that is not in its list
        return -1;
    }
    m_coder = trial;
    if (m_memberStarts.empty())
        AppendInstance(kTableNames[record.index()], m_params);
    else
        PlaceBeforeMembers(kTableNames[record.index()], m_params);
    return code;
}

int SfcWriter::BeginAssembly(const AssemblyRecord& record, const char*& message) {
    m_params.clear();
    if (!WriteParams(record, m_params, message))
        return -1;
    if (const auto* subFigure = std::get_if<SubFigureRecord>(&record)) {
        if (!m_subFigureNames.emplace(subFigure->name).second) {
            message = kMsgDuplicateSubFigure;
            return -1;
        }
    }
    FlushAssembly();
    m_assembly = record;
    m_assemblyOpen = true;
    m_membersStart = m_data.Size();
    m_instanceBeforeMembers = m_instance;
    return ++m_assemblyCounts[record.index()];
}

bool SfcWriter::AddFeature(const FeatureRecord& record, const char*& message) {
    if (!m_assemblyOpen) {
        message = kMsgNoAssembly;
        return false;
    }
    // Written out at once; the assembly's own instance follows its members when it closes.
    m_instanceText.clear();
    StartInstance(m_instance + kInstanceStep, kFeatureNames[record.index()].fileName);
    if (!WriteParams(record, m_instanceText, message))
        return false;
    m_instanceText += kInstanceClosing;
    m_instance += kInstanceStep;
    m_memberStarts.push_back(m_data.Size());
    m_data.Append(m_instanceText);
    return true;
}

void SfcWriter::StartInstance(int number, std::string_view name) {
    m_instanceText += kInstanceOpening;
    AppendInt(m_instanceText, number);
    m_instanceText += " = ";
    m_instanceText += name;
    m_instanceText += '(';
}

void SfcWriter::AppendInstance(std::string_view name, std::string_view joinedParameters) {
    m_instance += kInstanceStep;
    m_instanceText.clear();
    StartInstance(m_instance, name);
    m_instanceText += joinedParameters;
    m_instanceText += kInstanceClosing;
    m_data.Append(m_instanceText);
}

void SfcWriter::PlaceBeforeMembers(std::string_view name, std::string_view joinedParameters) {
    // The members written so far move behind the new instance and are numbered after it.
    const size_t movedFrom = m_membersStart;
    const std::string moved = m_data.TakeFrom(movedFrom);
    m_instance = m_instanceBeforeMembers;
    AppendInstance(name, joinedParameters);
    m_membersStart = m_data.Size();
    m_instanceBeforeMembers = m_instance;
    for (size_t i = 0; i < m_memberStarts.size(); ++i) {
        const size_t from = m_memberStarts[i] - movedFrom;
        const size_t to =
            i + 1 < m_memberStarts.size() ? m_memberStarts[i + 1] - movedFrom : moved.size();
        const std::string_view instance(moved.data() + from, to - from);
        m_memberStarts[i] = m_data.Size();
        m_instance += kInstanceStep;
        m_instanceText = kInstanceOpening;
        AppendInt(m_instanceText, m_instance);
        m_instanceText += instance.substr(instance.find(' ', kInstanceOpening.size()));
        m_data.Append(m_instanceText);
    }
}

void SfcWriter::FlushAssembly() {
    if (!m_assemblyOpen)
        return;
    const char* message = nullptr;
    m_params.clear();
    if (WriteParams(m_assembly, m_params, message))
        AppendInstance(kAssemblyNames[m_assembly.index()], m_params);
    m_memberStarts.clear();
    m_assemblyOpen = false;
}

bool SfcWriter::WriteTo(std::ostream& out, std::string_view fileName, std::string_view timeStamp) {
    FlushAssembly();
    std::string header = "ISO-10303-21;\r\nHEADER;\r\n";
    header += "FILE_DESCRIPTION(('" + std::string(kWrittenDescription) + "'),'2;1');\r\n";
    header += "FILE_NAME(" + Quote(fileName) + "," + Quote(timeStamp) + ",(" + Quote(m_author) +
              "),(" + Quote(m_organisation) + ")," + Quote(kPreprocessorVersion) + ",'','');\r\n";
    header += "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    constexpr std::string_view trailer = "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    m_data.WriteTo(out);
    out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
    return static_cast<bool>(out);
}

std::string SfcWriter::Finish(std::string_view fileName, std::string_view timeStamp) {
    std::ostringstream out;
    WriteTo(out, fileName, timeStamp);
    return std::move(out).str();
}

} // namespace sxf
