#include "CorvaneImport.h"

#include "Cp932Text.h"
#include "ImportNames.h"
#include "WendricMessages.h"

#include <cerrno>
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
constexpr int kNewLayerFlags = LAYER_SHOW | LAYER_PRINT | LAYER_SELECT;

enum class Section { None, Paper, Origin, Grid, Tool, Tools, Layers, Layer, End, Unlisted };

const std::map<std::string, Section, std::less<>>& DrawingSections() {
    static const std::map<std::string, Section, std::less<>> sections = {
        {"PAPER", Section::Paper}, {"ORIGIN", Section::Origin}, {"GRID", Section::Grid},
        {"TOOL", Section::Tool},   {"TOOLS", Section::Tools},   {"LAYERS", Section::Layers},
        {"LAYER", Section::Layer}, {"EOF", Section::End},
    };
    return sections;
}

// The name of a section header line: from its second byte up to the first "]".
std::string SectionName(const std::string& line) {
    const std::size_t end = line.find(']', 1);
    return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

bool HasMagic(kvd::Input& input, const char* magic) {
    const std::string line = input.ReadLineText();
    return !input.Failed() && line.size() <= kMagicLimit && line == magic;
}

// The longest text of the file (an unknown record's keyword, a layer name) that the user is
// shown, in bytes.
constexpr std::size_t kShownTextBytes = 64;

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
        lines.push_back(SkippedText(
            unknown, "知らないキーワードの",
            "の「" + cp932::ToUtf8(cp932::CutToFit(unknown.first, kShownTextBytes)) + "」"));
    lines.insert(lines.end(), read.begin(), read.end());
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
    // A file whose records were all left out opens nothing: the drawing open stays as it is.
    if (m_recordsLeftOut > 0 && m_shapesRead == 0)
        result = 0;
    std::vector<std::string> read;
    if (m_beyondCount.count > 0)
        read.push_back(RecordsText(
            m_beyondCount, "レイヤーのレコード数を超える", "も読み込みました",
            "、レイヤー「" + cp932::ToUtf8(cp932::CutToFit(m_beyondCount.first, kShownTextBytes)) +
                "」"));
    return Finish(*this, m_input, result, read);
}

int CCorvaneReader::ReadBody() {
    BuildLineTypeMap();
    BuildKeywordMap();
    while (!m_input.AtEnd() && !m_input.Bad()) {
        m_input.SkipCommentLine();
        Section section = Section::None;
        if (m_input.Peek() == '[') {
            const auto& sections = DrawingSections();
            const auto found = sections.find(SectionName(m_input.ReadLineText()));
            section = found == sections.end() ? Section::Unlisted : found->second;
        }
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
        case Section::None:
            m_input.SkipRestOfLine();
            break;
        }
        RecoverFromMalformed();
    }
    return 1;
}

// An unlisted header takes its one line of data with it, but never a header that follows.
void CCorvaneReader::SkipUnlistedSection() {
    if (!m_input.AtEnd() && m_input.Peek() != '[')
        m_input.SkipRestOfLine();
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
// stays the layer's name line rather than taking the flags line's place.
void CCorvaneReader::ReadLayer() {
    m_input.RestOfLineIsBlank();
    const std::string name = m_input.ReadLineText();
    int flags = 0;
    int count = 0;
    m_input.ReadInt(flags);
    m_input.SkipRestOfLine();
    m_input.ReadInt(count);
    m_input.SkipRestOfLine();
    if (m_input.Failed())
        return;
    if (!kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>(name.c_str()), kNewLayerFlags))
        kvd::DocQuery(DOCPI_NEW_LAYER, nullptr, kNewLayerFlags);
    // A record that cannot be read is dropped and the next one read. The layer's records run
    // up to the next section header, whatever the count says: one that holds fewer ends there,
    // and records past the count (files that miscount, or count 0) are read as well, and
    // counted for the user.
    const int leftOutBefore = LeftOutRecords();
    for (int i = 0; m_input.Good() && m_input.Peek() != '['; ++i) {
        kvd::ObjectRef shape(ReadObject());
        if (shape) {
            kvd::DocQuery(DOCPI_ADD_SHAPE, shape.Get());
            ++m_shapesRead;
            if (i >= count)
                m_beyondCount.Add(LastRecordLine(), name);
        } else {
            RecoverFromMalformed();
        }
    }
    m_recordsLeftOut += LeftOutRecords() - leftOutBefore;
}

int CPartsReader::Read() {
    if (!HasMagic(m_input, kPartsMagic))
        return 0;
    int version = 0;
    if (!m_input.ReadInt(version) || version >= kFirstRefusedPartsVersion)
        return 0;
    m_input.SkipRestOfLine();
    m_input.SkipWhitespace();
    if (FindSection("NAME")) {
        const std::string name = m_input.ReadStringLine(true);
        if (!name.empty()) {
            PartsGroupParams group{sizeof(PartsGroupParams), name.c_str(), 0};
            kvd::DocQuery(DOCPI_NEW_PARTS_GROUP, &group);
        }
    }
    if (FindSection("SIZE"))
        m_input.ReadLineText();
    m_input.ClearFailure();
    BuildLineTypeMap();
    BuildKeywordMap();
    while (!m_input.AtEnd() && !m_input.Bad()) {
        if (m_input.Peek() == '[') {
            const std::string name = SectionName(m_input.ReadLineText());
            if (name == "EOF")
                break;
            if (name == "PARTS")
                ReadPart();
            else if (!m_input.AtEnd() && m_input.Peek() != '[')
                m_input.SkipRestOfLine();
        } else {
            m_input.SkipRestOfLine();
        }
        RecoverFromMalformed();
    }
    return Finish(*this, m_input, 1);
}

// Moves past the header of that name. Without one the reading goes on where it was, so that
// a file without it still gives its parts.
bool CPartsReader::FindSection(const char* name) {
    const std::size_t start = m_input.Tell();
    while (!m_input.AtEnd() && !m_input.Bad()) {
        if (m_input.Peek() != '[') {
            m_input.SkipRestOfLine();
            continue;
        }
        if (SectionName(m_input.ReadLineText()) == name)
            return true;
    }
    m_input.ClearFailure();
    m_input.Seek(start);
    return false;
}

void CPartsReader::ReadPart() {
    const std::string name = m_input.ReadStringLine(true);
    kvd::Input scaleLine(m_input.ReadLineText());
    if (m_input.Failed())
        return;
    int unused = 0;
    double scale = 1;
    if (!scaleLine.ReadInt(unused) || !scaleLine.ReadReal(scale) || scale <= 0)
        scale = 1;
    kvd::ObjectRef shape(ReadObject());
    if (!shape)
        return;
    double bounds[4] = {};
    kvd::Query(shape.Get(), OBJPI_GET_BOUNDS, bounds);
    PartsParams part{};
    part.size = sizeof(PartsParams);
    part.name = name.c_str();
    part.scale = scale;
    part.base = {(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2};
    part.object = shape.Get();
    kvd::DocQuery(DOCPI_NEW_PARTS, &part);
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
    return ImportFile<CPartsReader>(path);
}

} // namespace kvd
