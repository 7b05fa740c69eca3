#include "CorvaneImport.h"

#include "Cp932Text.h"
#include "ImportNames.h"
#include "WendricMessages.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr char kDrawingMagic[] = "$$CorvaneText$$";
constexpr char kPartsMagic[] = "$$CorvanePart$$";
constexpr std::size_t kMagicLimit = 80;
constexpr int kFirstRefusedPartsVersion = 3;
// The longest name the host takes for a parts group or a part, in bytes.
constexpr std::size_t kMaxPartsNameBytes = 255;
constexpr int kNewLayerFlags = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;

enum class Section { Paper, Origin, Grid, Tool, Tools, Layers, Layer, End, Unlisted };

const std::map<std::string, Section, std::less<>>& DrawingSections() {
    static const std::map<std::string, Section, std::less<>> sections = {
        {"PAPER", Section::Paper}, {"ORIGIN", Section::Origin}, {"GRID", Section::Grid},
        {"TOOL", Section::Tool},   {"TOOLS", Section::Tools},   {"LAYERS", Section::Layers},
        {"LAYER", Section::Layer}, {"EOF", Section::End},
    };
    return sections;
}

bool HasMagic(kvd::Input& input, const char* magic) {
    const std::string line = input.ReadLineText();
    return !input.Failed() && line.size() <= kMagicLimit && line == magic;
}

// The longest text of the file (an unknown record's keyword, a layer name) that the user is
// shown, in bytes.
constexpr std::size_t kShownTextBytes = 64;

// A name of the file (CP932) as the user is shown it, in brackets.
std::string ShownName(std::string_view name) {
    return "「" + cp932::ToUtf8(cp932::CutToFit(name, kShownTextBytes)) + "」";
}

// One line of the end message about records of one kind, what was done with them (done),
// naming the first one's line and what follows it there.
std::string RecordsText(const SkippedRecords& records, std::string_view kind, std::string_view done,
                        std::string_view detail) {
    return std::string(kind) + " " + std::to_string(records.count) + " 個のレコード" +
           std::string(done) + "(最初は " + std::to_string(records.firstLine) + " 行目" +
           std::string(detail) + ")";
}

// The same about records that were left out.
std::string SkippedText(const SkippedRecords& records, std::string_view kind,
                        std::string_view detail) {
    return RecordsText(records, kind, "を読み飛ばしました", detail);
}

// What the user is told after a read, in one message: the fault and its line for a damaged
// file; otherwise the number of records left out, by why, what the reader has to add (read),
// and the number of block lines read with characters as 0, each with the first one's line.
int Finish(const CCorvaneReaderBase& reader, const kvd::Input& input, int result,
           const std::vector<std::string>& read = {}) {
    if (input.Bad()) {
        kvd::ShowMessage(std::to_string(input.FaultLine()) + "行目: " + input.Fault(),
                         kvd::kReadCaption);
        return 0;
    }
    std::vector<std::string> lines;
    if (const SkippedRecords& malformed = reader.MalformedRecords(); malformed.count > 0)
        lines.push_back(SkippedText(malformed, "読めない数値を含む", ""));
    if (const SkippedRecords& damaged = reader.DamagedRecords(); damaged.count > 0)
        lines.push_back(SkippedText(damaged, "壊れたバイナリデータを含む", ": " + damaged.first));
    if (const SkippedRecords& unknown = reader.UnknownRecords(); unknown.count > 0)
        lines.push_back(
            SkippedText(unknown, "知らないキーワードの", "の" + ShownName(unknown.first)));
    if (const SkippedRecords& unusable = reader.UnusableRecords(); unusable.count > 0)
        lines.push_back(SkippedText(unusable, "図形にできない", ""));
    if (const SkippedRecords& stray = reader.StrayLines(); stray.count > 0)
        lines.push_back("どのレコードにも属さない " + std::to_string(stray.count) +
                        " 行を読み飛ばしました(最初は " + std::to_string(stray.firstLine) +
                        " 行目)");
    lines.insert(lines.end(), read.begin(), read.end());
    if (const SkippedRecords& shortTexts = reader.ShortTextRecords(); shortTexts.count > 0)
        lines.push_back(RecordsText(shortTexts, "テキストの行が行数に足りない",
                                    "を、ある行だけで読み込みました", ""));
    if (const SkippedRecords& longTexts = reader.LongTextRecords(); longTexts.count > 0)
        lines.push_back(RecordsText(longTexts, "テキストの行が行数より多い",
                                    "を、すべての行で読み込みました", ""));
    if (const SkippedRecords& surplus = reader.SurplusMembers(); surplus.count > 0)
        lines.push_back(
            RecordsText(surplus, "グループのメンバー数を超える", "もグループに読み込みました", ""));
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    if (input.StrayLines() > 0)
        text += (text.empty() ? "" : "\n") + std::string("バイナリデータの ") +
                std::to_string(input.StrayLines()) +
                " 行にデータでない文字があり、0 として読みました(最初は " +
                std::to_string(input.FirstStrayLine()) + " 行目)";
    if (!text.empty())
        kvd::ShowMessage(text, kvd::kReadCaption);
    return result;
}

} // namespace

int CCorvaneReader::Read(const std::string& pageName) {
    if (!HasMagic(m_input, kDrawingMagic))
        return 0;
    if (!kvd::DocQuery(DOCPI_NEW_PAGE, pageName.empty() ? nullptr : (void*)pageName.c_str()))
        kvd::DocQuery(DOCPI_NEW_PAGE);
    kvd::DocQuery(DOCPI_NEW_SHEET);
    int version = 0;
    m_input.ReadInt(version);
    m_input.SkipRestOfLine();
    RecoverFromMalformed();
    int result = ReadBody();
    FinishLayer();
    // A file whose records were all left out opens nothing: the drawing open stays as it is.
    if (m_recordsLeftOut > 0 && m_shapesRead == 0)
        result = 0;
    std::vector<std::string> read = m_fitted.Lines();
    if (m_beyondCount.count > 0)
        read.push_back(RecordsText(m_beyondCount, "レイヤーのレコード数を超える",
                                   "も読み込みました",
                                   "、レイヤー" + ShownName(m_beyondCount.first)));
    if (m_shortLayers.count > 0)
        read.push_back("レイヤーのレコード数に足りない " + std::to_string(m_missingRecords) +
                       " 個のレコードがファイルにありません(最初はレイヤー" +
                       ShownName(m_shortLayers.first) + ")");
    return Finish(*this, m_input, result, read);
}

int CCorvaneReader::ReadBody() {
    BuildLineTypeMap();
    BuildKeywordMap();
    while (!m_input.AtEnd() && !m_input.Bad()) {
        m_input.SkipCommentLine();
        if (!AtHeaderLine()) {
            ReadRecords();
            RecoverFromMalformed();
            continue;
        }
        const auto& sections = DrawingSections();
        const auto found = sections.find(ReadSectionHeader());
        const Section section = found == sections.end() ? Section::Unlisted : found->second;
        double values[2] = {};
        int integers[2] = {};
        switch (section) {
        case Section::Paper:
            ReadPaper();
            break;
        case Section::Origin:
        case Section::Grid:
            m_input.ReadReal(values[0]) && m_input.ReadReal(values[1]);
            m_input.SkipRestOfLine();
            break;
        case Section::Tool:
            m_input.ReadReal(values[0]);
            m_input.SkipRestOfLine();
            break;
        case Section::Layers:
            m_input.ReadInt(integers[0]) && m_input.ReadInt(integers[1]);
            m_input.SkipRestOfLine();
            break;
        case Section::Layer:
            ReadLayer();
            break;
        case Section::End:
            return 1;
        case Section::Unlisted:
            SkipUnlistedSection();
            break;
        case Section::Tools:
            break;
        }
        RecoverFromMalformed();
    }
    return 1;
}

void CCorvaneReader::ReadPaper() {
    double size[2] = {1, 1};
    double scale[1] = {1};
    int flags[2] = {0, 0}; // the orientation and a number not used
    m_input.ReadLineText();
    m_input.ReadLineText();
    ReadValuesOfLine(size);
    m_input.ReadLineText();
    ReadValuesOfLine(scale);
    ReadValuesOfLine(flags);
    if (m_input.Failed())
        return;
    double sides[2] = {size[0], size[1]};
    if (flags[0] == 0)
        std::swap(sides[0], sides[1]);
    kvd::DocQuery(DOCPI_SET_PAPER, sides, 0);
    auto* page = reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE));
    kvd::Query(page, OBJPI_SET_SCALE, scale, 0);
}

// The numbers of one line, then the rest of it skipped. A number that the line lacks keeps
// the value it had, rather than being taken from the next line; a token that is no number
// fails the input.
template <class Number, std::size_t Count>
void CCorvaneReader::ReadValuesOfLine(Number (&values)[Count]) {
    for (Number& value : values) {
        if (m_input.Failed() || m_input.RestOfLineIsBlank())
            break;
        if constexpr (std::is_floating_point_v<Number>)
            m_input.ReadReal(value);
        else
            m_input.ReadInt(value);
    }
    if (!m_input.Failed())
        m_input.SkipRestOfLine();
}

// The name is the rest of its own line after the blanks that lead it: an empty name line
// stays the layer's name line rather than taking the flags line's place. The name, the flags
// and the record count are lines of their own, each missing when a header or a record stands
// there; a layer without a name line takes the host's. Neither number is needed: a count that
// cannot be read is no count.
void CCorvaneReader::ReadLayer() {
    std::optional<std::string> name;
    if (m_input.Good() && !AtFirstColumnHeaderOrKeyword()) {
        m_input.RestOfLineIsBlank();
        name = m_input.ReadLineText();
    }
    std::optional<int> numbers[2]; // the flags (not used) and the record count
    for (std::optional<int>& number : numbers) {
        if (!m_input.Good() || AtHeaderOrKeywordLine())
            break;
        kvd::Input line(m_input.ReadLineText());
        int value = 0;
        if (line.ReadInt(value))
            number = value;
    }
    if (m_input.Failed())
        return;
    FinishLayer();
    if (name)
        name = fit_tally::FitHostName(*name, m_fitted, fit_tally::kCutLayerNames);
    if (!name || !kvd::DocQuery(DOCPI_NEW_LAYER, name->data(), kNewLayerFlags))
        kvd::DocQuery(DOCPI_NEW_LAYER, nullptr, kNewLayerFlags);
    m_layer = {true, name.value_or(""), numbers[1], 0};
    ReadRecords();
}

// A layer whose records end (at the next layer or the end of the file) before its count:
// the records it lacks are counted for the user.
void CCorvaneReader::FinishLayer() {
    if (!m_layer.made || !m_layer.count || m_layer.records >= *m_layer.count)
        return;
    m_shortLayers.Add(m_input.CurrentLine(), m_layer.name);
    m_missingRecords += *m_layer.count - m_layer.records;
    m_layer.count.reset();
}

// Reads records into the current layer up to the next header. A record that cannot be read is
// dropped and the next one read. A layer's records run up to the next section header whatever
// its count says, and on after an unlisted section: one that holds fewer ends there, and
// records past the count (files that miscount, or count 0) are read as well, and counted for
// the user. Records before the first layer go to a layer of the host's name.
void CCorvaneReader::ReadRecords() {
    const int leftOutBefore = LeftOutRecords();
    while (RecordsFollow()) {
        const int leftOut = LeftOutRecords();
        kvd::ObjectRef shape(ReadObject());
        if (shape) {
            if (!m_layer.made) {
                kvd::DocQuery(DOCPI_NEW_LAYER, nullptr, kNewLayerFlags);
                m_layer.made = true;
            }
            kvd::DocQuery(DOCPI_ADD_SHAPE, shape.Get());
            ++m_shapesRead;
            if (m_layer.count && m_layer.records >= *m_layer.count)
                m_beyondCount.Add(LastRecordLine(), m_layer.name);
        } else {
            RecoverFromMalformed();
        }
        if (shape || LeftOutRecords() != leftOut)
            ++m_layer.records;
    }
    m_recordsLeftOut += LeftOutRecords() - leftOutBefore;
}

int CPartsReader::Read(const std::string& fileName) {
    if (!HasMagic(m_input, kPartsMagic))
        return Refuse(fileName, "1 行目が " + std::string(kPartsMagic) +
                                    " ではないため、Corvane の部品ファイルとして読み込めません。");
    int version = 0;
    if (!m_input.ReadInt(version))
        return Refuse(fileName, "2 行目の版が読めないため、読み込めません。");
    if (version >= kFirstRefusedPartsVersion)
        return Refuse(fileName, "版 " + std::to_string(version) +
                                    " のため読み込めません(読み込めるのは版 " +
                                    std::to_string(kFirstRefusedPartsVersion - 1) + " まで)。");
    m_input.SkipRestOfLine();
    m_input.SkipWhitespace();
    // The parts group is made first, wherever its name stands, so that every part goes into it.
    const std::size_t body = m_input.Tell();
    if (FindSection("NAME") && !AtFirstColumnHeaderOrKeyword()) {
        const int line = m_input.CurrentLine();
        const std::string name = FittingName(m_input.ReadStringLine(true), line);
        PartsGroupParams group{sizeof(PartsGroupParams), name.c_str(), 0};
        // Without the library the user was asked for, the parts have nowhere to go.
        if (!name.empty() && !kvd::DocQuery(DOCPI_NEW_PARTS_GROUP, &group))
            return kPartsImportCancelled;
    }
    m_input.ClearFailure();
    m_input.Seek(body);
    BuildLineTypeMap();
    BuildKeywordMap();
    // Records before the first part make a part named after the file.
    m_part = {fileName, 0, 1, {}};
    while (!m_input.AtEnd() && !m_input.Bad()) {
        m_input.SkipCommentLine();
        if (!AtHeaderLine()) {
            ReadPartRecords();
        } else {
            const std::string name = ReadSectionHeader();
            if (name == "EOF")
                break;
            if (name == "PARTS") {
                if (!AddPart())
                    return kPartsImportCancelled;
                BeginPart();
            } else if (name == "NAME" || name == "SIZE") {
                if (m_input.Good() && !AtFirstColumnHeaderOrKeyword())
                    m_input.SkipRestOfLine();
            } else {
                SkipUnlistedSection();
            }
        }
        RecoverFromMalformed();
    }
    if (!AddPart())
        return kPartsImportCancelled;
    std::vector<std::string> read;
    if (m_cutNames.count > 0)
        read.push_back(std::to_string(kMaxPartsNameBytes) + " バイトを超える " +
                       std::to_string(m_cutNames.count) +
                       " 個の名前を切り詰めて読み込みました(最初は " +
                       std::to_string(m_cutNames.firstLine) + " 行目)");
    return Finish(*this, m_input, 1, read);
}

// A parts file the reader does not take imports nothing: the user is told which and why, as
// the host says nothing after a parts import.
int CPartsReader::Refuse(const std::string& fileName, const std::string& why) {
    const std::string shown =
        fileName.empty() ? std::string() : "「" + cp932::ToUtf8(fileName) + "」";
    kvd::ShowMessage("部品ファイル" + shown + "は、" + why, kvd::kPartsReadCaption);
    return 0;
}

std::string CPartsReader::FittingName(const std::string& name, int line) {
    if (name.size() <= kMaxPartsNameBytes)
        return name;
    m_cutNames.Add(line);
    return cp932::CutToFit(name, kMaxPartsNameBytes);
}

// Moves past the header of that name. Without one the reading goes on where it was, so that
// a file without it still gives its parts.
bool CPartsReader::FindSection(const char* name) {
    const std::size_t start = m_input.Tell();
    while (m_input.Good()) {
        if (!AtHeaderLine()) {
            m_input.SkipRestOfLine();
            continue;
        }
        if (SectionNameOf(m_input.ReadLineText()) == name)
            return true;
    }
    m_input.ClearFailure();
    m_input.Seek(start);
    return false;
}

// A part's name line, then a line of a number not used and its scale factor (1 when missing),
// each missing when a header or a record stands there.
void CPartsReader::BeginPart() {
    m_part = {{}, 0, 1, {}};
    if (m_input.Good() && !AtFirstColumnHeaderOrKeyword()) {
        m_part.nameLine = m_input.CurrentLine();
        m_part.name = m_input.ReadStringLine(true);
    }
    if (!m_input.Good() || AtHeaderOrKeywordLine())
        return;
    kvd::Input scaleLine(m_input.ReadLineText());
    int unused = 0;
    double scale = 1;
    if (scaleLine.ReadInt(unused) && scaleLine.ReadReal(scale) && std::isfinite(scale) && scale > 0)
        m_part.scale = scale;
}

void CPartsReader::ModelToPaper(double* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] *= m_part.scale;
}

// The records of the part up to the next header: every one that can be read is the part's.
void CPartsReader::ReadPartRecords() {
    while (RecordsFollow()) {
        kvd::ObjectRef shape(ReadObject());
        if (shape)
            m_part.shapes.push_back(std::move(shape));
        else
            RecoverFromMalformed();
    }
}

// Hands the part read so far to the host: its one shape, or a group of its shapes, with the
// base point at the centre of their bounds. A part without shapes gives nothing. The record is
// one the host takes, so a part it refuses is one it has no library for.
bool CPartsReader::AddPart() {
    std::vector<kvd::ObjectRef> shapes = std::move(m_part.shapes);
    m_part.shapes.clear();
    if (shapes.empty())
        return true;
    kvd::ObjectRef shape;
    if (shapes.size() == 1) {
        shape = std::move(shapes.front());
    } else {
        shape = kvd::ObjectRef(CC_CreateObject(kTypeGroup, nullptr, 0));
        for (const kvd::ObjectRef& member : shapes)
            kvd::Query(shape.Get(), OBJPI_GROUP_ADD, member.Get());
    }
    double bounds[4] = {};
    kvd::Query(shape.Get(), OBJPI_GET_BOUNDS, bounds);
    PartsParams part{};
    part.size = sizeof(PartsParams);
    const std::string name = FittingName(m_part.name, m_part.nameLine);
    part.name = name.c_str();
    part.scale = m_part.scale;
    part.base = {(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2};
    part.object = shape.Get();
    return kvd::DocQuery(DOCPI_NEW_PARTS, &part) != 0;
}

namespace kvd {

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

namespace {

template <class Reader, class... Args>
int ImportFile(const std::string& path, Args&&... args) {
    if (!std::filesystem::is_regular_file(path))
        return 0;
    errno = 0;
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        if (errno != 0)
            ShowMessage(std::strerror(errno), kReadCaption);
        return 0;
    }
    Input input(std::move(*bytes));
    Reader reader(input);
    return reader.Read(std::forward<Args>(args)...);
}

} // namespace

int ImportDrawing(const std::string& path) {
    return ImportFile<CCorvaneReader>(path, import_names::PageNameOf(path));
}

int ImportParts(const std::string& path) {
    return ImportFile<CPartsReader>(path, import_names::PageNameOf(path));
}

} // namespace kvd
