#include "DxfParser.h"

#include "Cp932Text.h"
#include "DxfText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace dxf {

namespace {

// The tail of the sentinel line that starts a binary DXF file (22 bytes in all).
constexpr std::string_view kBinarySentinelTail = "Binary DXF\r\n\x1A";
constexpr size_t kBinarySentinelSize = 22;
// Files of this version and later hold UTF-8 strings.
constexpr std::string_view kFirstUtf8Version = "AC1021";
// The highest alignment values of a TEXT: fit (group 72) and top (group 73).
constexpr int kLastHorizontalAlignment = 5;
constexpr int kLastVerticalAlignment = 3;

// Records that make no shape and are no loss to the drawing: the end of an insert's
// attributes, an attribute's template in a block (its value comes as an ATTRIB) and a window
// on the drawing.
constexpr std::array<std::string_view, 4> kRecordsWithoutShape = {"SEQEND", "VERTEX", "ATTDEF",
                                                                  "VIEWPORT"};
// A dimension's definition points lie on this layer, which is never drawn.
constexpr std::string_view kDefinitionPointLayer = "Defpoints";

// A file that ends before its structure does is cut off; any other fault is malformed.
enum class Fault { Malformed, Cut };

struct Failure {
    ParseError error;
    Fault fault = Fault::Malformed;
};

[[noreturn]] void Fail(int line, std::string message, Fault fault = Fault::Malformed) {
    throw Failure{{line, std::move(message)}, fault};
}

std::string LineText(int line) {
    return std::to_string(line) + " 行目";
}

int ValueInRange(int value, int last) {
    return value >= 0 && value <= last ? value : 0;
}

// One group: its code and its value line.
struct Pair {
    int code = 0;
    std::string_view value;
    int line = 0; // line of the code
};

// Reads the file's lines two by two. A trailing CR is cut off each line.
class PairReader {
public:
    explicit PairReader(std::string_view bytes) : m_bytes(bytes) {}

    // The next pair into m_pair; false at the end of the file. A code line without its value
    // line, or a line longer than kMaxLineBytes, is an error.
    bool Advance() {
        std::string_view codeLine;
        if (!ReadLine(codeLine))
            return false;
        m_pair.line = m_line;
        std::string_view valueLine;
        if (!ReadLine(valueLine))
            Fail(m_line,
                 LineText(m_line) + ": グループコードの値がないままファイルが終わっています",
                 Fault::Cut);
        m_pair.code = ParseInt(codeLine);
        m_pair.value = valueLine;
        return true;
    }
    const Pair& Current() const { return m_pair; }
    bool AtName(std::string_view name) const { return m_pair.code == 0 && m_pair.value == name; }
    bool AtRecordStart() const { return m_pair.code == 0; }
    int Line() const { return m_line; }

private:
    bool ReadLine(std::string_view& line) {
        if (m_position >= m_bytes.size())
            return false;
        const size_t end = m_bytes.find('\n', m_position);
        const size_t stop = end == std::string_view::npos ? m_bytes.size() : end;
        ++m_line;
        if (stop - m_position > kMaxLineBytes)
            Fail(m_line, LineText(m_line) + ": 行が長すぎます");
        line = m_bytes.substr(m_position, stop - m_position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_position = end == std::string_view::npos ? m_bytes.size() : end + 1;
        return true;
    }

    std::string_view m_bytes;
    size_t m_position = 0;
    int m_line = 0;
    Pair m_pair;
};

// The groups of one record, collected pair by pair until the next record starts.
struct RawRecord {
    int line = 0;
    std::string type;
    std::vector<std::pair<int, std::string_view>> groups;

    std::optional<std::string_view> Find(int code) const {
        for (const auto& [groupCode, value] : groups)
            if (groupCode == code)
                return value;
        return std::nullopt;
    }
};

// The version and code page of the file's HEADER section, wherever it stands: the strings of
// sections before it must know them too. Reading stops at the header's end; a file without a
// header is read to its end, and a fault is left for the parse proper to report.
Header FindHeaderEncoding(std::string_view bytes) {
    Header found;
    PairReader reader(bytes);
    bool afterSection = false;
    bool inHeader = false;
    std::string_view variable;
    try {
        while (reader.Advance()) {
            const Pair& pair = reader.Current();
            if (pair.code == 0 && (inHeader || pair.value == "EOF"))
                break;
            if (!inHeader) {
                inHeader = afterSection && pair.code == 2 && pair.value == "HEADER";
                afterSection = pair.code == 0 && pair.value == "SECTION";
                continue;
            }
            if (pair.code == 9)
                variable = pair.value;
            else if (variable == "$ACADVER" && pair.code == 1)
                found.version = std::string(pair.value);
            else if (variable == "$DWGCODEPAGE" && pair.code == 3)
                found.codePage = std::string(pair.value);
        }
    } catch (const Failure&) {
    }
    return found;
}

// Bulges that are all 0 are no bulges: the polyline keeps none.
void DropStraightBulges(std::vector<double>& bulges) {
    if (std::all_of(bulges.begin(), bulges.end(), [](double bulge) { return bulge == 0; }))
        bulges.clear();
}

class Parser {
public:
    explicit Parser(std::string_view bytes) : m_reader(bytes) {
        const Header header = FindHeaderEncoding(bytes);
        m_utf8 = header.version >= kFirstUtf8Version;
        m_encoding = CodePageEncoding(header.codePage);
    }

    Drawing Run() {
        while (m_reader.Advance()) {
            if (m_reader.AtName("EOF"))
                break;
            if (!m_reader.AtName("SECTION"))
                continue;
            m_sawSection = true;
            ReadSection();
            if (m_reader.AtName("EOF"))
                break;
        }
        if (!m_sawSection)
            Fail(0, "DXF のセクションが見つかりません");
        m_drawing.fitted.Count(kReplacedCharacters, m_replaced);
        return std::move(m_drawing);
    }
    const std::optional<ParseError>& Cut() const { return m_cut; }

private:
    // Reads the record that starts at the current group-0 pair into m_record, whose storage
    // every record reuses; afterwards the next record's group-0 pair is current. At the end of
    // the file the record is complete too; the caller checks m_ended.
    const RawRecord& ReadRecord() {
        RawRecord& record = m_record;
        record.line = m_reader.Current().line;
        record.type.assign(m_reader.Current().value);
        record.groups.clear();
        m_ended = true;
        while (m_reader.Advance()) {
            if (m_reader.AtRecordStart()) {
                m_ended = false;
                break;
            }
            record.groups.emplace_back(m_reader.Current().code, m_reader.Current().value);
        }
        return record;
    }

    [[noreturn]] void FailEndedInside(const std::string& what) {
        Fail(m_reader.Line(),
             LineText(m_reader.Line()) + ": " + what + " の途中でファイルが終わっています",
             Fault::Cut);
    }

    void ReadSection() {
        if (!m_reader.Advance())
            FailEndedInside("SECTION");
        if (m_reader.Current().code != 2)
            return; // a section without a name: its pairs are passed over one by one
        const std::string name(m_reader.Current().value);
        if (!m_reader.Advance())
            FailEndedInside(name);
        if (name == "HEADER")
            ReadHeader();
        else if (name == "TABLES")
            ReadTables();
        else if (name == "BLOCKS")
            ReadBlocks();
        else if (name == "ENTITIES")
            ReadEntitiesUpToACut();
        else
            SkipSection(name);
    }

    // Moves to the current or next group-0 pair; false at the end of the file.
    bool ToRecordStart() {
        while (!m_reader.AtRecordStart()) {
            if (!m_reader.Advance())
                return false;
        }
        return true;
    }

    bool AtSectionEnd() const { return m_reader.AtName("ENDSEC") || m_reader.AtName("EOF"); }

    void SkipSection(const std::string& name) {
        while (!m_reader.AtName("ENDSEC") && !m_reader.AtName("EOF")) {
            if (!m_reader.Advance())
                FailEndedInside(name);
        }
    }

    void ReadHeader() {
        std::string variable;
        Header& header = m_drawing.header;
        while (!AtSectionEnd()) {
            const Pair& pair = m_reader.Current();
            if (pair.code == 9)
                variable = std::string(pair.value);
            else if (variable == "$ACADVER" && pair.code == 1)
                header.version = std::string(pair.value);
            else if (variable == "$DWGCODEPAGE" && pair.code == 3)
                header.codePage = std::string(pair.value);
            else if (variable == "$LIMMIN" && pair.code == 10)
                header.limits[0] = ParseReal(pair.value);
            else if (variable == "$LIMMIN" && pair.code == 20)
                header.limits[3] = ParseReal(pair.value);
            else if (variable == "$LIMMAX" && pair.code == 10)
                header.limits[2] = ParseReal(pair.value);
            else if (variable == "$LIMMAX" && pair.code == 20)
                header.limits[1] = ParseReal(pair.value);
            if (!m_reader.Advance())
                FailEndedInside("HEADER");
        }
    }

    // A string of the file in CP932 with its Unicode escapes decoded. A file that says its
    // strings are UTF-8 may have been written in its code page all the same: each string that
    // is no UTF-8 is taken as CP932 bytes, the program's own code page and the one Japanese
    // files name, and counted.
    std::string Decode(std::string_view value) {
        if (m_utf8 && IsValidUtf8(value))
            return DecodeUnicodeEscapes(Utf8ToCp932(value, m_replaced), &m_replaced);
        if (m_utf8)
            ++m_drawing.stringsNotUtf8;
        return DecodeUnicodeEscapes(InCodePage(value), &m_replaced);
    }

    // The bytes of a string in the code page of the file, as CP932.
    std::string InCodePage(std::string_view value) {
        const bool ascii = std::all_of(value.begin(), value.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!m_encoding || ascii)
            return std::string(value);
        return cp932::FromEncoding(value, m_encoding, m_replaced);
    }

    void ReadTables() {
        while (!AtSectionEnd()) {
            if (!ToRecordStart())
                FailEndedInside("TABLES");
            if (AtSectionEnd())
                break;
            if (!m_reader.AtName("TABLE")) {
                ReadRecordInside("TABLES");
                continue;
            }
            const RawRecord& table = ReadRecordInside("TABLES");
            ReadTable(std::string(table.Find(2).value_or("")));
        }
    }

    // The record read, valid until the next one is read.
    const RawRecord& ReadRecordInside(const std::string& where) {
        const RawRecord& record = ReadRecord();
        if (m_ended)
            FailEndedInside(where);
        return record;
    }

    // The entries of one table up to its ENDTAB (or the section's end).
    void ReadTable(const std::string& name) {
        while (!AtSectionEnd()) {
            if (m_reader.AtName("ENDTAB")) {
                ReadRecordInside("TABLES");
                return;
            }
            const bool entry = m_reader.Current().value == name;
            const RawRecord& record = ReadRecordInside(name.empty() ? "TABLE" : name);
            if (entry)
                StoreTableEntry(name, record);
        }
    }

    void StoreTableEntry(const std::string& table, const RawRecord& record) {
        const std::string name = DecodePercentCodes(Decode(record.Find(2).value_or("")));
        if (name.empty())
            return;
        if (table == "LTYPE") {
            LineType lineType{name, {}};
            for (const auto& [code, value] : record.groups)
                if (code == 49)
                    lineType.dashes.push_back(std::abs(ParseReal(value)));
            m_drawing.lineTypes.push_back(std::move(lineType));
        } else if (table == "LAYER") {
            Layer layer{name, DecodePercentCodes(Decode(record.Find(6).value_or(""))),
                        ParseInt(record.Find(62).value_or("0"))};
            // A name the table gives twice keeps its first place and its last entry.
            auto& layers = m_drawing.layers;
            const auto [known, added] = m_layerPlaces.try_emplace(name, layers.size());
            if (added)
                layers.push_back(std::move(layer));
            else
                layers[known->second] = std::move(layer);
        } else if (table == "STYLE") {
            m_drawing.textStyles[name] = ParseInt(record.Find(70).value_or("0"));
        }
    }

    void ReadBlocks() {
        while (!AtSectionEnd()) {
            if (!ToRecordStart())
                FailEndedInside("BLOCKS");
            if (AtSectionEnd())
                break;
            if (!m_reader.AtName("BLOCK")) {
                ReadRecordInside("BLOCKS"); // a stray ENDBLK or anything else
                continue;
            }
            const RawRecord& head = ReadRecordInside("BLOCK");
            Block block;
            block.name = DecodePercentCodes(Decode(head.Find(2).value_or("")));
            block.base = {ParseReal(head.Find(10).value_or("")),
                          ParseReal(head.Find(20).value_or(""))};
            ReadEntities(block.entities, block.leftOut, &block.name);
            if (m_reader.AtName("ENDBLK"))
                ReadRecordInside("BLOCKS");
            m_drawing.blocks[block.name] = std::move(block);
        }
    }

    // The entity records up to the section's end, or, inside a block, up to its ENDBLK; the
    // records that make no shape are counted in leftOut.
    void ReadEntities(EntityList& out, LeftOutRecords& leftOut, const std::string* block) {
        const std::string where = block ? "BLOCK " + *block : std::string("ENTITIES");
        while (true) {
            if (!ToRecordStart())
                FailEndedInside(where);
            if (AtSectionEnd() || (block && m_reader.AtName("ENDBLK")))
                return;
            if (!block && m_reader.AtName("ENDBLK")) {
                ReadRecordInside(where); // a stray ENDBLK is passed over
                continue;
            }
            if (m_reader.AtName("POLYLINE")) {
                ReadPolyline(out, where);
                continue;
            }
            const RawRecord& record = ReadRecordInside(where);
            if (std::optional<Entity> entity = MakeEntity(record))
                out.push_back(std::move(*entity));
            else if (IsLoss(record))
                leftOut.Add(Decode(record.type));
        }
    }

    // Whether leaving the record out loses something the drawing shows.
    bool IsLoss(const RawRecord& record) const {
        if (std::find(kRecordsWithoutShape.begin(), kRecordsWithoutShape.end(), record.type) !=
            kRecordsWithoutShape.end())
            return false;
        return record.type != "POINT" || record.Find(8) != kDefinitionPointLayer;
    }

    // A file cut off among its entities keeps the records before the cut; the record the cut
    // falls in is incomplete and is left out.
    void ReadEntitiesUpToACut() {
        try {
            ReadEntities(m_drawing.entities, m_drawing.leftOut, nullptr);
        } catch (const Failure& failure) {
            if (failure.fault != Fault::Cut)
                throw;
            m_cut = failure.error;
        }
    }

    void ReadPolyline(EntityList& out, const std::string& where) {
        std::optional<Entity> polyline = MakeEntity(ReadRecordInside("POLYLINE"));
        while (true) {
            if (AtSectionEnd())
                return; // a polyline cut off by the section's end is dropped
            const bool vertex = m_reader.AtName("VERTEX");
            const bool last = m_reader.AtName("SEQEND");
            const RawRecord& record = ReadRecordInside("POLYLINE");
            if (last)
                break;
            if (!vertex)
                continue;
            polyline->vertices.push_back(
                {ParseReal(record.Find(10).value_or("")), ParseReal(record.Find(20).value_or(""))});
            polyline->bulges.push_back(ParseReal(record.Find(42).value_or("")));
            // The polyline takes the attributes its vertices carry.
            if (auto layer = record.Find(8))
                polyline->layer = Decode(*layer);
            if (auto color = record.Find(62))
                polyline->color = ParseInt(*color);
            if (auto lineType = record.Find(6))
                polyline->lineType = DecodePercentCodes(Decode(*lineType));
        }
        if (polyline->vertices.empty())
            return;
        DropStraightBulges(polyline->bulges);
        out.push_back(std::move(*polyline));
    }

    std::optional<Entity> MakeEntity(const RawRecord& record) {
        static const std::unordered_map<std::string_view, EntityKind> kKinds = {
            {"LINE", EntityKind::Line},
            {"CIRCLE", EntityKind::Circle},
            {"ARC", EntityKind::Arc},
            {"TEXT", EntityKind::Text},
            {"ATTRIB", EntityKind::Text},
            {"MTEXT", EntityKind::MText},
            {"POLYLINE", EntityKind::Polyline},
            {"LWPOLYLINE", EntityKind::LwPolyline},
            {"LEADER", EntityKind::Leader},
            {"INSERT", EntityKind::Insert},
            {"DIMENSION", EntityKind::Dimension},
        };
        const auto kind = kKinds.find(record.type);
        if (kind == kKinds.end())
            return std::nullopt;
        Entity entity;
        entity.kind = kind->second;
        entity.line = record.line;
        const bool listsVertices =
            entity.kind == EntityKind::LwPolyline || entity.kind == EntityKind::Leader;
        const bool text = entity.kind == EntityKind::Text;
        // An ATTRIB keeps its vertical alignment in group 74; its 73 is a field length.
        const int valignCode = record.type == "ATTRIB" ? 74 : 73;
        std::string chunks;
        std::string content;
        std::vector<double>& xs = m_xs;
        std::vector<double>& ys = m_ys;
        xs.clear();
        ys.clear();
        m_bulges.clear();
        for (const auto& [code, value] : record.groups) {
            if (code >= 10 && code <= 15) {
                entity.points[code - 10].x = ParseReal(value);
                if (code == 10 && listsVertices)
                    xs.push_back(entity.points[0].x);
            } else if (code >= 20 && code <= 25) {
                entity.points[code - 20].y = ParseReal(value);
                if (code == 20 && listsVertices)
                    ys.push_back(entity.points[0].y);
            }
            // A vertex's bulge follows its point.
            if (entity.kind == EntityKind::LwPolyline && code == 42 && !xs.empty()) {
                m_bulges.resize(xs.size());
                m_bulges.back() = ParseReal(value);
            }
            if (text && code == 11)
                entity.hasAlignPoint = true;
            else if (text && code == 72)
                entity.halign = ValueInRange(ParseInt(value), kLastHorizontalAlignment);
            else if (text && code == valignCode)
                entity.valign = ValueInRange(ParseInt(value), kLastVerticalAlignment);
            switch (code) {
            case 1:
                content = Decode(value);
                break;
            case 3:
                chunks += Decode(value);
                break;
            case 2:
                entity.name = DecodePercentCodes(Decode(value));
                break;
            case 6:
                entity.lineType = DecodePercentCodes(Decode(value));
                break;
            case 7:
                entity.textStyle = Decode(value);
                break;
            case 8:
                entity.layer = Decode(value);
                break;
            case 40:
                entity.height = ParseReal(value);
                break;
            case 41:
                entity.scaleX = ParseReal(value);
                break;
            case 42:
                entity.scaleY = ParseReal(value);
                break;
            case 50:
                entity.startAngle = ParseReal(value);
                break;
            case 51:
                entity.endAngle = ParseReal(value);
                break;
            case 62:
                entity.color = ParseInt(value);
                break;
            case 70:
                entity.flags = ParseInt(value);
                break;
            case 71: {
                // Attachment points are 1 to 9; anything else attaches nowhere in particular.
                const int attachment = ParseInt(value);
                entity.attachment = attachment >= 1 && attachment <= 9 ? attachment : 0;
                break;
            }
            default:
                break;
            }
        }
        entity.text =
            DecodePercentCodes(entity.kind == EntityKind::MText ? chunks + content : content);
        if (listsVertices) {
            // The vertices are the ones the record holds; its count (group 90) may disagree
            // with them and is not read.
            const size_t count = std::min(xs.size(), ys.size());
            entity.vertices.reserve(count);
            for (size_t i = 0; i < count; ++i)
                entity.vertices.push_back({xs[i], ys[i]});
            if (!m_bulges.empty()) {
                m_bulges.resize(count);
                DropStraightBulges(m_bulges);
                entity.bulges = m_bulges;
            }
        }
        return entity;
    }

    PairReader m_reader;
    Drawing m_drawing;
    RawRecord m_record;
    // The x and y of a record's vertices, kept to reuse their storage.
    std::vector<double> m_xs;
    std::vector<double> m_ys;
    std::vector<double> m_bulges;
    std::optional<ParseError> m_cut;
    // Where each layer of the table is in m_drawing.layers, by name.
    std::unordered_map<std::string, size_t> m_layerPlaces;
    bool m_utf8 = false;              // the header's version says the strings are UTF-8
    const char* m_encoding = nullptr; // the header's code page, when not CP932
    long m_replaced = 0;              // characters read as "?"
    bool m_ended = false;
    bool m_sawSection = false;
};

bool IsBinary(std::string_view bytes) {
    return bytes.size() >= kBinarySentinelSize &&
           bytes.substr(kBinarySentinelSize - kBinarySentinelTail.size() - 1,
                        kBinarySentinelTail.size()) == kBinarySentinelTail &&
           bytes[kBinarySentinelSize - 1] == '\0';
}

} // namespace

const char* CodePageEncoding(std::string_view codePage) {
    // The code pages a header names ("ANSI_" and the number) with the names iconv knows them by.
    static constexpr std::array<std::pair<std::string_view, const char*>, 13> kEncodings = {{
        {"874", "CP874"},
        {"936", "CP936"},
        {"949", "CP949"},
        {"950", "CP950"},
        {"1250", "CP1250"},
        {"1251", "CP1251"},
        {"1252", "CP1252"},
        {"1253", "CP1253"},
        {"1254", "CP1254"},
        {"1255", "CP1255"},
        {"1256", "CP1256"},
        {"1257", "CP1257"},
        {"1258", "CP1258"},
    }};
    constexpr std::string_view kPrefix = "ANSI_";
    if (codePage.size() <= kPrefix.size() ||
        !std::equal(kPrefix.begin(), kPrefix.end(), codePage.begin(), [](char a, char b) {
            return a == std::toupper(static_cast<unsigned char>(b));
        }))
        return nullptr;
    const std::string_view number = codePage.substr(kPrefix.size());
    for (const auto& [page, encoding] : kEncodings)
        if (page == number)
            return encoding;
    return nullptr;
}

bool IsCp932CodePage(std::string_view codePage) {
    constexpr std::string_view kCp932 = "ANSI_932";
    return std::equal(
        codePage.begin(), codePage.end(), kCp932.begin(), kCp932.end(),
        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

void LeftOutRecords::Add(const std::string& name, long count) {
    const std::string kept = cp932::CutToFit(name, kMaxNameBytes);
    const auto known = byName.find(kept);
    if (known != byName.end())
        known->second += count;
    else if (byName.size() < kMaxLeftOutNames)
        byName.emplace(kept, count);
    else
        others += count;
}

void LeftOutRecords::Add(const LeftOutRecords& more) {
    for (const auto& [name, count] : more.byName)
        Add(name, count);
    others += more.others;
}

ParseResult Parse(std::string_view bytes) {
    if (IsBinary(bytes))
        return {std::nullopt, {1, "バイナリ形式の DXF ファイルは読み込めません"}, std::nullopt};
    try {
        Parser parser(bytes);
        Drawing drawing = parser.Run();
        return {std::move(drawing), {}, parser.Cut()};
    } catch (const Failure& failure) {
        return {std::nullopt, failure.error, std::nullopt};
    }
}

namespace {

// Expansion sizes of the blocks, each computed once.
class ExpansionCounter {
public:
    explicit ExpansionCounter(const Drawing& drawing) : m_drawing(drawing) {}

    struct Size {
        long shapes = 0;
        int depth = 0;
    };

    Size OfEntities(const EntityList& entities) {
        Size size;
        for (const Entity& entity : entities) {
            if (entity.kind != EntityKind::Insert && entity.kind != EntityKind::Dimension) {
                size.shapes = std::min(size.shapes + 1, kMaxExpandedShapes + 1);
                continue;
            }
            const Size inner = OfBlock(entity.name);
            size.shapes = std::min(size.shapes + inner.shapes + 1, kMaxExpandedShapes + 1);
            size.depth = std::max(size.depth, inner.depth + 1);
        }
        return size;
    }

private:
    Size OfBlock(const std::string& name) {
        if (const auto known = m_sizes.find(name); known != m_sizes.end())
            return known->second;
        const auto block = m_drawing.blocks.find(name);
        if (block == m_drawing.blocks.end() || m_open.contains(name))
            return {};
        // Deeper than the limit fails whatever lies below, so the count need not go on.
        if (m_open.size() > static_cast<size_t>(kMaxBlockDepth))
            return {0, kMaxBlockDepth + 1};
        m_open.insert(name);
        const Size size = OfEntities(block->second.entities);
        m_open.erase(name);
        m_sizes[name] = size;
        return size;
    }

    const Drawing& m_drawing;
    std::map<std::string, Size> m_sizes;
    std::set<std::string> m_open;
};

} // namespace

std::optional<ParseError> CheckExpansion(const Drawing& drawing) {
    const ExpansionCounter::Size size = ExpansionCounter(drawing).OfEntities(drawing.entities);
    if (size.depth > kMaxBlockDepth)
        return ParseError{0, "ブロックの入れ子が " + std::to_string(kMaxBlockDepth) +
                                 " 段を超えています"};
    if (size.shapes > kMaxExpandedShapes)
        return ParseError{0, "ブロックを展開すると図形が " + std::to_string(kMaxExpandedShapes) +
                                 " 個を超えます"};
    return std::nullopt;
}

} // namespace dxf
