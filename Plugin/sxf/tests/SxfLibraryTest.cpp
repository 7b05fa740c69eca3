// The SXF library through its functions: every record written and read back field-equal,
// the codes and order in which a hand-written file is served, damaged features served without
// their records, and malformed files refused with a message.

#include "SxfLibrary.h"
#include "SfcFormat.h"
#include "SxfMessages.h"
#include "VariantIndex.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace sxf;

// An apostrophe, a backslash, a two-byte character whose second byte is a backslash ("ソ"),
// the end mark of a block, what looks like escapes of the clear-text form, "日本" and line
// breaks.
constexpr char kAwkwardText[] = "it's C:\\dir \x83\x5c SXF*/ \\X2\\30C6\\X0\\ \\S\\a \\' "
                                "\x93\xfa\x96\x7b two\r\nlines\n end";

template <size_t N>
void SetText(char (&field)[N], std::string_view text) {
    ASSERT_LT(text.size(), N);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

// Gives every field of a record a value of its own: distinct numbers of both signs with
// long fractions, the awkward text, three points per list, two boundaries.
class Filler {
public:
    explicit Filler(int patterns = 1) : m_patterns(patterns) {}
    void Int(int& value) {
        ++m_next;
        value = m_next % 2 ? m_next : -m_next;
    }
    void Real(double& value) {
        ++m_next;
        value = (m_next % 2 ? 1 : -1) * (m_next / 3.0 + 1e-9);
    }
    void Txt(Text& text) { SetText(text, kAwkwardText); }
    void Reals(int& count, double* values, int) {
        count = 2;
        Real(values[0]);
        Real(values[1]);
    }
    void Points(PointList& list) {
        list.count = 3;
        for (int i = 0; i < 3; ++i) {
            Real(list.x.emplace_back());
            Real(list.y.emplace_back());
        }
    }
    void Ints(BoundaryList& list) {
        list.count = 2;
        list.ids = {2, 3};
    }
    void Hatching(HatchingFeature& h) {
        h.patternCount = m_patterns;
        for (int k = 0; k < m_patterns; ++k) {
            Int(h.colour[k]);
            Int(h.lineType[k]);
            Int(h.lineWidth[k]);
            Real(h.originX[k]);
            Real(h.originY[k]);
            Real(h.spacing[k]);
            Real(h.angle[k]);
        }
    }
    void Rest(std::vector<std::string>& rest) { rest = {"kept", kAwkwardText}; }

private:
    int m_patterns;
    int m_next = 1;
};

FeatureRecord FilledFeature(int kind, int patterns = 1) {
    FeatureRecord record;
    EXPECT_TRUE(MakeFeature(kind, record));
    Filler filler(patterns);
    std::visit([&](auto& fields) { fields.Visit(filler); }, record);
    return record;
}

// The table entries written and the codes they get.
struct TableCase {
    int table;
    TableRecord record;
    int code;
};

std::vector<TableCase> EveryTable() {
    LayerRecord layer;
    SetText(layer.name, kAwkwardText);
    layer.displayFlag = 1;
    LayerRecord hidden;
    SetText(hidden.name, "hidden");
    PredefinedColourRecord red;
    SetText(red.name, "red");
    PredefinedLineTypeRecord dashed;
    SetText(dashed.name, "dashed");
    UserLineTypeRecord userType;
    SetText(userType.name, "user");
    userType.segmentCount = 4;
    userType.segment[0] = 1.5;
    userType.segment[1] = 0.25;
    userType.segment[2] = 1.0 / 3.0;
    userType.segment[3] = 1e-7;
    TextFontRecord font;
    SetText(font.name, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"); // "ＭＳ ゴシック"
    return {{kTableLayer, layer, 1},
            {kTableLayer, hidden, 2},
            {kTablePredefinedColour, red, 2},
            {kTableUserColour, UserColourRecord{255, 255, 255}, 17},
            {kTableUserColour, UserColourRecord{0, 128, 7}, 18},
            {kTablePredefinedLineType, dashed, 2},
            {kTableUserLineType, userType, 16},
            {kTableLineWidth, LineWidthRecord{0.35}, 1},
            {kTableTextFont, font, 1}};
}

class SxfLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder =
            fs::temp_directory_path() /
            ("sxf-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        SXFclose_part21();
        while (PopMessage().has_value()) {
        }
        fs::remove_all(m_folder);
    }

    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    static int Open(const std::string& path, int mode) {
        std::string copy = path;
        char author[] = "tester";
        return SXFopen_part21(copy.data(), mode, 0.001, 0.001, 0.0, 2, 1, nullptr, nullptr, author,
                              nullptr);
    }
    static std::optional<std::string> PopMessage(int* line = nullptr,
                                                 std::string* token = nullptr) {
        char* text = nullptr;
        char* text2 = nullptr;
        int number = 0;
        if (SXFPopMsg(text, &number, text2) != 1)
            return std::nullopt;
        if (line)
            *line = number;
        if (token)
            *token = text2;
        return std::string(text);
    }
    static int WriteFeature(const FeatureRecord& record) {
        std::string name = FeatureTypeName(static_cast<int>(record.index()));
        return std::visit(
            [&](const auto& fields) {
                auto copy = fields;
                return SXFwrite_next_feature(name.data(), &copy);
            },
            record);
    }
    template <class Record>
    static int WriteAssembly(int type, Record record) {
        return SXFwrite_assembly_name(type, &record);
    }
    // Reads every member of the assembly read last.
    static std::vector<FeatureRecord> ReadMembers() {
        std::vector<FeatureRecord> members;
        int end = 0;
        while (!end) {
            char typeName[64] = {};
            void* record = nullptr;
            const int result = SXFread_next_feature(typeName, record, &end);
            if (result <= 0)
                break;
            FeatureRecord copy;
            EXPECT_TRUE(MakeFeature(FeatureKindOf(typeName), copy)) << typeName;
            std::visit([&](auto& fields) { fields = *static_cast<decltype(&fields)>(record); },
                       copy);
            members.push_back(copy);
            EXPECT_EQ(SXFdelete_feature(typeName, record), 0);
            EXPECT_EQ(record, nullptr);
        }
        return members;
    }

    // The type names of the first sheet's members, each shown to check with its record
    // (null when it comes without one) before it is given back.
    static std::vector<std::string>
    FirstSheetMembers(const std::function<void(const std::string&, const void*)>& check) {
        void* record = nullptr;
        int end = 0;
        EXPECT_EQ(SXFread_assembly_name(kAssemblySheet, record, &end), 1);
        SXFdelete_assembly(kAssemblySheet, record);
        std::vector<std::string> names;
        end = 0;
        while (!end) {
            char typeName[64] = {};
            if (SXFread_next_feature(typeName, record, &end) <= 0)
                break;
            names.emplace_back(typeName);
            check(names.back(), record);
            SXFdelete_feature(typeName, record);
        }
        return names;
    }

    fs::path m_folder;
};

TEST_F(SxfLibrary, EveryRecordKindIsWrittenAndReadBackFieldEqual) {
    std::vector<FeatureRecord> sheetMembers;
    for (int kind = 0; kind < kFeatureKindCount; ++kind)
        sheetMembers.push_back(FilledFeature(kind));
    sheetMembers.push_back(FilledFeature(FeatureKindOf("FILL_AREA_STYLE_HATCHING"), 4));
    const std::vector<FeatureRecord> curveMembers = {FilledFeature(FeatureKindOf("LINE")),
                                                     FilledFeature(FeatureKindOf("ARC"))};
    SubFigureRecord figure;
    SetText(figure.name, kAwkwardText);
    figure.type = 3;
    SheetRecord sheet;
    sheet = {.paperCode = 9, .orientation = 1, .width = 500, .height = 300};
    SetText(sheet.name, "sheet 1");

    const std::string path = PathOf("every.sfc");
    ASSERT_EQ(Open(path, 1), 0);
    const std::vector<TableCase> tables = EveryTable();
    for (const TableCase& entry : tables)
        std::visit(
            [&](auto fields) { EXPECT_EQ(SXFwrite_table(entry.table, &fields), entry.code); },
            entry.record);
    // Hidden, so that no figure is given copies of its members.
    EXPECT_EQ(WriteAssembly(kAssemblyCompositeCurve, CompositeCurveRecord{1, 2, 3, 0}), 1);
    for (const FeatureRecord& member : curveMembers)
        EXPECT_EQ(WriteFeature(member), 0);
    EXPECT_EQ(WriteAssembly(kAssemblySubFigure, figure), 1);
    EXPECT_EQ(WriteAssembly(kAssemblySheet, sheet), 1);
    for (const FeatureRecord& member : sheetMembers)
        EXPECT_EQ(WriteFeature(member), 0) << FeatureTypeName(static_cast<int>(member.index()));
    ASSERT_EQ(SXFclose_part21(), 0);
    EXPECT_FALSE(fs::exists(path + ".sxf-partial"));

    ASSERT_EQ(Open(path, 0), 0) << PopMessage().value_or("");
    for (const TableCase& entry : tables) {
        TableRecord read = entry.record;
        int end = -1;
        std::visit(
            [&](auto& fields) {
                fields = {};
                EXPECT_EQ(SXFread_table(entry.table, &fields, &end), entry.code);
            },
            read);
        EXPECT_EQ(read, entry.record) << "table " << entry.table;
    }
    // Composite curves, sub-figures, sheets: each type whatever the order of writing.
    void* record = nullptr;
    int end = 0;
    EXPECT_EQ(SXFread_assembly_name(kAssemblyCompositeCurve, record, &end), 1);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(*static_cast<CompositeCurveRecord*>(record), (CompositeCurveRecord{1, 2, 3, 0}));
    EXPECT_EQ(SXFdelete_assembly(kAssemblyCompositeCurve, record), 0);
    EXPECT_EQ(ReadMembers(), curveMembers);
    EXPECT_EQ(SXFread_assembly_name(kAssemblySubFigure, record, &end), 1);
    EXPECT_EQ(*static_cast<SubFigureRecord*>(record), figure);
    SXFdelete_assembly(kAssemblySubFigure, record);
    EXPECT_TRUE(ReadMembers().empty());
    EXPECT_EQ(SXFread_assembly_name(kAssemblySheet, record, &end), 1);
    EXPECT_EQ(*static_cast<SheetRecord*>(record), sheet);
    SXFdelete_assembly(kAssemblySheet, record);
    const std::vector<FeatureRecord> read = ReadMembers();
    ASSERT_EQ(read.size(), sheetMembers.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], sheetMembers[i]) << FeatureTypeName(static_cast<int>(read[i].index()));
    EXPECT_EQ(SXFclose_part21(), 0);
    EXPECT_FALSE(PopMessage().has_value());
}

TEST_F(SxfLibrary, RealsAreWrittenInTheirShortestExactFormWithADecimalPoint) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0.0"},
                 {-0.0, "0.0"},
                 {1, "1.0"},
                 {-2.5, "-2.5"},
                 {0.1, "0.1"},
                 {1e300, "1.0e+300"},
                 {1.0 / 3.0, "0.3333333333333333"},
                 {-1e-7, "-1.0e-07"},
                 {123456789, "123456789.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReal(c.value), c.text);
        EXPECT_EQ(std::stod(FormatReal(c.value)), c.value);
    }
}

TEST_F(SxfLibrary, TheWriterRefusesWhatTheFormatCannotHoldAndLeavesTheTargetAlone) {
    const std::string path = PathOf("refused.sfc");
    { std::ofstream(path) << "before"; }
    ASSERT_EQ(Open(path, 1), 0);
    std::string lineName = "LINE";
    LineFeature line;
    EXPECT_LT(SXFwrite_next_feature(lineName.data(), &line), 0); // no assembly yet
    EXPECT_EQ(PopMessage(), kMsgNoAssembly);
    UserColourRecord tooRed{300, 0, 0};
    EXPECT_LT(SXFwrite_table(kTableUserColour, &tooRed), 0);
    UserLineTypeRecord noSegments;
    EXPECT_LT(SXFwrite_table(kTableUserLineType, &noSegments), 0);
    PredefinedColourRecord unknown;
    SetText(unknown.name, "ultraviolet");
    EXPECT_LT(SXFwrite_table(kTablePredefinedColour, &unknown), 0);
    for (int i = 1; i <= kMaxLineWidths; ++i) {
        LineWidthRecord width{0.1 * i};
        EXPECT_EQ(SXFwrite_table(kTableLineWidth, &width), i);
    }
    LineWidthRecord oneTooMany{5};
    EXPECT_LT(SXFwrite_table(kTableLineWidth, &oneTooMany), 0);
    SubFigureRecord figure;
    SetText(figure.name, "twice");
    EXPECT_EQ(SXFwrite_assembly_name(kAssemblySubFigure, &figure), 1);
    EXPECT_LT(SXFwrite_assembly_name(kAssemblySubFigure, &figure), 0);
    EXPECT_EQ(PopMessage().value_or(""), kMsgBadValue);
    EXPECT_EQ(PopMessage().value_or(""), kMsgLimit);
    EXPECT_EQ(PopMessage().value_or(""), kMsgBadValue);
    EXPECT_EQ(PopMessage().value_or(""), kMsgLimit);
    EXPECT_EQ(PopMessage().value_or(""), kMsgDuplicateSubFigure);
    PolylineFeature shortList;
    shortList.points = {3, {0, 1}, {0, 1}};
    std::string polyline = "POLYLINE";
    EXPECT_LT(SXFwrite_next_feature(polyline.data(), &shortList), 0);
    HatchingFeature fivePatterns;
    fivePatterns.patternCount = 5;
    std::string hatching = "FILL_AREA_STYLE_HATCHING";
    EXPECT_LT(SXFwrite_next_feature(hatching.data(), &fivePatterns), 0);
    line.end.x = NAN;
    EXPECT_LT(SXFwrite_next_feature(lineName.data(), &line), 0);
    TextFeature unterminated;
    std::memset(unterminated.text, 'a', sizeof unterminated.text);
    std::string text = "TEXT";
    EXPECT_LT(SXFwrite_next_feature(text.data(), &unterminated), 0);
    // Nothing reaches the target before a successful close.
    std::stringstream before;
    before << std::ifstream(path).rdbuf();
    EXPECT_EQ(before.str(), "before");
    EXPECT_EQ(SXFclose_part21(), 0);
    EXPECT_LT(Open(PathOf("missing-folder/x.sfc"), 1), 0);
    EXPECT_EQ(PopMessage().value_or(""), kMsgCountMismatch);
}

// Members are written as they come; a table entry written while an assembly is open still
// comes before the members written so far (here more than a block of the writer's text), every
// instance numbered in file order, and a refused member leaves no trace.
TEST_F(SxfLibrary, ATableEntryAmongAnAssemblysMembersIsWrittenAheadOfThem) {
    constexpr int kTexts = 4000; // about 1.3 MB of members
    SfcWriter writer("author");
    const char* message = nullptr;
    LayerRecord layer;
    SetText(layer.name, "A");
    EXPECT_EQ(writer.AddTable(layer, message), 1);
    SheetRecord sheet;
    SetText(sheet.name, "sheet");
    EXPECT_EQ(writer.BeginAssembly(sheet, message), 1);
    LineFeature line;
    line.end = {1.5, 0};
    EXPECT_TRUE(writer.AddFeature(line, message));
    line.end.x = NAN;
    EXPECT_FALSE(writer.AddFeature(line, message));
    TextFeature text;
    SetText(text.text, std::string(250, 'x'));
    for (int i = 0; i < kTexts; ++i) {
        text.height = i;
        EXPECT_TRUE(writer.AddFeature(text, message));
    }
    SetText(layer.name, "B");
    EXPECT_EQ(writer.AddTable(layer, message), 2);
    line.end.x = 2.5;
    EXPECT_TRUE(writer.AddFeature(line, message));
    const std::string written = writer.Finish();

    // Instance numbers in file order, and the names of the first two.
    std::vector<int> numbers;
    std::vector<std::string> names;
    for (size_t at = written.find("/*SXF\r\n#"); at != std::string::npos;
         at = written.find("/*SXF\r\n#", at + 1)) {
        const char* digits = written.data() + at + 8;
        int number = 0;
        const char* end = std::from_chars(digits, written.data() + written.size(), number).ptr;
        numbers.push_back(number);
        if (names.size() < 2)
            names.emplace_back(end + 3, std::strchr(end, '(') - end - 3);
    }
    ASSERT_EQ(numbers.size(), 2u + kTexts + 3u);
    for (size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], 10 * static_cast<int>(i + 1)) << i;
    EXPECT_EQ(names, (std::vector<std::string>{"layer_feature", "layer_feature"}));

    SfcFile file;
    SfcError error;
    ASSERT_TRUE(ParseSfc(written, file, error)) << error.message << " " << error.token;
    EXPECT_EQ(file.tables[kTableLayer - 1].size(), 2u);
    ASSERT_EQ(file.assemblies[kAssemblySheet - 1].size(), 1u);
    const auto& members = file.assemblies[kAssemblySheet - 1].front().members;
    ASSERT_EQ(members.size(), kTexts + 2u);
    EXPECT_EQ(static_cast<const LineFeature*>(members.front().Record())->end.x, 1.5);
    for (int i = 0; i < kTexts; ++i) {
        const auto* read = static_cast<const TextFeature*>(members[i + 1].Record());
        ASSERT_EQ(read->height, i);
        ASSERT_EQ(std::string(read->text), std::string(text.text));
    }
    EXPECT_EQ(static_cast<const LineFeature*>(members.back().Record())->end.x, 2.5);
}

// Reads the fixture written by hand: tables in order with their codes, assemblies by type
// (composite curves, sub-figures, sheets) whatever their order in the file, members in file
// order, end flags on the last entries, empty tables and assemblies answering 0.
TEST_F(SxfLibrary, AHandWrittenFileIsServedInTheOrderAndWithTheCodesOfTheFormat) {
    ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/every-kind.sfc", 0), 0)
        << PopMessage().value_or("");
    const struct {
        int table;
        std::vector<int> codes;
    } tables[] = {{kTableLayer, {1, 2, 3}},     {kTablePredefinedColour, {1, 8, 0, 16}},
                  {kTableUserColour, {17, 18}}, {kTablePredefinedLineType, {1, 2, 15}},
                  {kTableUserLineType, {16}},   {kTableLineWidth, {1, 2}},
                  {kTableTextFont, {1, 2}}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        for (size_t i = 0; i < t.codes.size(); ++i) {
            alignas(double) unsigned char record[512] = {};
            int end = -1;
            EXPECT_EQ(SXFread_table(t.table, record, &end), t.codes[i]);
            EXPECT_EQ(end, i + 1 == t.codes.size() ? 1 : 0);
        }
    }
    const struct {
        int type;
        std::vector<int> identifiers;
        std::vector<std::vector<std::string>> members;
    } assemblies[] = {
        {kAssemblyCompositeCurve, {1, 2}, {{"LINE", "ARC"}, {"POLYLINE"}}},
        {kAssemblySubFigure,
         {1, 2, 3, 4},
         {{"LINE"}, {"CIRCLE", "TEXT"}, {"LINE"}, {"unheard_of_feature"}}},
        {kAssemblySheet,
         {1},
         {{"LINE", "LINE", "SFIG_LOCATE", "SFIG_LOCATE", "SFIG_LOCATE", "FILL_AREA_STYLE_HATCHING",
           "FILL_AREA_STYLE_COLOUR", "LABEL", "TEXT"}}},
    };
    for (const auto& a : assemblies) {
        SCOPED_TRACE(a.type);
        for (size_t i = 0; i < a.identifiers.size(); ++i) {
            void* record = nullptr;
            int end = -1;
            EXPECT_EQ(SXFread_assembly_name(a.type, record, &end), a.identifiers[i]);
            EXPECT_EQ(end, i + 1 == a.identifiers.size() ? 1 : 0);
            SXFdelete_assembly(a.type, record);
            std::vector<std::string> names;
            end = 0;
            while (!end) {
                char typeName[64] = {};
                const int result = SXFread_next_feature(typeName, record, &end);
                EXPECT_GE(result, 0);
                if (result <= 0) {
                    EXPECT_EQ(end, 1);
                    break;
                }
                names.emplace_back(typeName);
                SXFdelete_feature(typeName, record);
            }
            EXPECT_EQ(names, a.members[i]);
        }
    }
    EXPECT_EQ(SXFclose_part21(), 0);
    EXPECT_FALSE(PopMessage().has_value());
}

TEST_F(SxfLibrary, AFileWithoutEntriesOfAKindAnswersZeroWithTheEndFlag) {
    const std::string path = PathOf("bare.sfc");
    ASSERT_EQ(Open(path, 1), 0);
    SheetRecord sheet;
    ASSERT_EQ(SXFwrite_assembly_name(kAssemblySheet, &sheet), 1);
    ASSERT_EQ(SXFclose_part21(), 0);
    ASSERT_EQ(Open(path, 0), 0);
    LayerRecord layer;
    int end = 0;
    EXPECT_EQ(SXFread_table(kTableLayer, &layer, &end), 0);
    EXPECT_EQ(end, 1);
    void* record = nullptr;
    end = 0;
    EXPECT_EQ(SXFread_assembly_name(kAssemblySubFigure, record, &end), 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(SXFread_assembly_name(kAssemblySheet, record, &end), 1);
    SXFdelete_assembly(kAssemblySheet, record);
    char typeName[64] = {};
    end = 0;
    EXPECT_EQ(SXFread_next_feature(typeName, record, &end), 0);
    EXPECT_EQ(end, 1);
    // Past the last sheet: an error, with the end flag and a message.
    end = 0;
    EXPECT_LT(SXFread_assembly_name(kAssemblySheet, record, &end), 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(PopMessage().value_or(""), kMsgNoMoreEntries);
}

// A layer name as other programs quote and escape it, read into CP932.
TEST_F(SxfLibrary, QuotedTextsAreReadInEveryFormAndDecodedIntoCp932) {
    const struct {
        std::string quoted;
        std::string text;
    } cases[] = {
        {"\\'\x93\xfa\x96\x7b\\'", "\x93\xfa\x96\x7b"}, // \'日本\'
        {"\\'\\'", ""},
        {"'A''s'", "A's"},
        {"\\'it's\\'", "it's"},
        {"\\'\x95\x5c\\'", "\x95\x5c"},             // "表": its second byte is no escape
        {"'\x95\x5c\x8e\xa6'", "\x95\x5c\x8e\xa6"}, // "表示"
        {"'\\X2\\30C630B930C8\\X0\\'", "\x83\x65\x83\x58\x83\x67"}, // "テスト"
        {"'\\X2\\00e9\\X0\\x'", "?x"},                              // not in CP932
        {"'\\X2\\D83DDE00\\X0\\'", "?"},        // a surrogate pair, not in CP932
        {"'\\X2\\D83D\\X0\\'", "?"},            // a lone surrogate
        {"'\\X4\\00006F22\\X0\\'", "\x8a\xbf"}, // "漢"
        {"'\\X\\41\\S\\0'", "A\x81\x8b"},       // "A°"
        {"'\\PA\\x'", "x"},
        {"'C:\\dir'", "C:\\dir"}, // a backslash that starts no escape stands for itself
        {"'a\\\\b'", "a\\b"},
        {"'\\\x83'", "\x83"}, // a lone lead byte as earlier files escaped it
        {"'end\\'", "end\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        const std::string file = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('feature_mode'),'2;1');"
                                 "\nENDSEC;\nDATA;\n/*SXF\n#10 = layer_feature(" +
                                 c.quoted +
                                 ",'1')\nSXF*/\n/*SXF\n#20 = drawing_sheet_feature('S','3','1',"
                                 "'0','0')\nSXF*/\nENDSEC;\nEND-ISO-10303-21;\n";
        SfcFile parsed;
        SfcError error;
        ASSERT_TRUE(ParseSfc(file, parsed, error)) << error.message << " " << error.token;
        ASSERT_EQ(parsed.tables[kTableLayer - 1].size(), 1u);
        EXPECT_EQ(std::get<LayerRecord>(parsed.tables[kTableLayer - 1][0].record).name, c.text);
    }
}

TEST_F(SxfLibrary, TheHeaderNamesTheModeTheFileItsAuthorsAndTheLibraryWithItsVersion) {
    SfcWriter writer("\x8d\xec\x90\xac\x8e\xd2", "Works"); // "作成者"
    SheetRecord sheet;
    const char* message = nullptr;
    writer.BeginAssembly(sheet, message);
    const std::string written = writer.Finish("plan.sfc", "2026-01-31T12:00:00");
    EXPECT_EQ(written.substr(0, written.find("DATA;")),
              "ISO-10303-21;\r\nHEADER;\r\n"
              "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
              "FILE_NAME('plan.sfc','2026-01-31T12:00:00',('\x8d\xec\x90\xac\x8e\xd2'),"
              "('Works'),'BRIVEL_SXF_Ver1.0$$3.0','','');\r\n"
              "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\n");
}

// Files in the forms other programs write: the members each sheet is served with. A feature
// the library does not know comes under its own name; a visible curve that no fill uses
// comes as its members, drawn as the curve is, ahead of the sheet's own members.
TEST_F(SxfLibrary, FilesOfOtherProgramsServeTheirSheetsMembers) {
    const struct {
        const char* file;
        std::vector<std::string> members;
    } cases[] = {
        {"backslash-quotes.sfc", {"LINE", "TEXT", "TEXT"}},
        {"iso-encoded-header.sfc", {"TEXT"}},
        {"sxf31-blocks.sfc", {"ELLIPSE", "clothoid_feature", "LINE", "clothoid_feature"}},
        {"sub-figures.sfc", {"SFIG_LOCATE", "SFIG_LOCATE", "SFIG_LOCATE", "SFIG_LOCATE"}},
        {"composite-curves.sfc", {"LINE", "ARC", "FILL_AREA_STYLE_COLOUR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/" + c.file, 0), 0)
            << PopMessage().value_or("");
        const std::vector<std::string> names =
            FirstSheetMembers([](const std::string& name, const void* record) {
                // The copies of the free curve take its colour 4 and width 2.
                if (name == "ARC") {
                    EXPECT_EQ(static_cast<const ArcFeature*>(record)->attr,
                              (AttributeHeader{1, 4, 1, 2}));
                }
                EXPECT_EQ(record == nullptr, name.ends_with("_feature"));
            });
        EXPECT_EQ(names, c.members);
        EXPECT_EQ(SXFclose_part21(), 0);
    }
}

// A feature whose record cannot be read, whose form is broken (whatever broke it), or that
// follows the last sheet, costs only itself: the file opens and serves it under its type name
// without a record, among the good ones, and text that names no instance as kUnreadableInstance.
TEST_F(SxfLibrary, ADamagedFeatureIsServedByItsNameWithoutARecord) {
    const std::string broken = "fuzz/sfc/malformed/";
    const struct {
        std::string file;
        std::vector<std::string> members;
        std::vector<std::string> damaged;
    } cases[] = {
        {broken + "count-beyond-list.sfc", {"POLYLINE"}, {"POLYLINE"}},
        {broken + "five-patterns.sfc", {"FILL_AREA_STYLE_HATCHING"}, {"FILL_AREA_STYLE_HATCHING"}},
        {broken + "feature-after-last-org.sfc", {"LINE"}, {"LINE"}},
        {"sxf/bad-parameter-too-few.sfc", {"LINE", "TEXT", "CIRCLE"}, {"TEXT"}},
        {"sxf/bad-feature-after-last-sheet.sfc", {"LINE", "CIRCLE", "ARC"}, {"ARC"}},
        {broken + "extra-parenthesis.sfc", {"LINE", "POLYLINE", "CIRCLE"}, {"POLYLINE"}},
        {broken + "missing-parenthesis.sfc", {"LINE", "TEXT", "CIRCLE"}, {"TEXT"}},
        {broken + "stray-line-in-block.sfc", {"LINE", "ARC", "CIRCLE"}, {"ARC"}},
        {broken + "unquoted-values.sfc", {"LINE", "LINE", "CIRCLE"}, {"LINE"}},
        {broken + "unbalanced-quote.sfc", {"LINE", "ELLIPSE", "CIRCLE"}, {"ELLIPSE"}},
        {broken + "stray-line-between-blocks.sfc",
         {"LINE", kUnreadableInstance, "CIRCLE"},
         {kUnreadableInstance}},
        {broken + "sxf31-block-never-closed.sfc", {"ELLIPSE"}, {"ELLIPSE"}},
        {broken + "several-damaged.sfc",
         {"LINE", "LINE", "TEXT", "CIRCLE", "LINE"},
         {"LINE", "TEXT", "LINE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/" + c.file, 0), 0)
            << PopMessage().value_or("");
        std::vector<std::string> damaged;
        const std::vector<std::string> names =
            FirstSheetMembers([&](const std::string& name, const void* record) {
                if (!record)
                    damaged.push_back(name);
            });
        EXPECT_EQ(names, c.members);
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_EQ(SXFclose_part21(), 0);
        EXPECT_FALSE(PopMessage().has_value());
    }
}

// A table entry or assembly head whose record cannot be read, or whose code is beyond its
// table, costs only itself: the file opens, the damaged one is answered with its fault and
// without a record, the others keep the codes their places give them, and a sheet whose
// head is damaged still serves its members.
TEST_F(SxfLibrary, ADamagedTableEntryOrAssemblyHeadIsAnsweredWithItsFault) {
    const struct {
        const char* file;
        int table; // 0: the assemblies of type assemblyType
        int assemblyType;
        std::vector<int> answers;
        const char* message;
        int line;
        std::vector<std::string> members = {}; // of the damaged sheet
    } cases[] = {
        {"fuzz/sfc/malformed/text-257-bytes.sfc", kTableLayer, 0, {-1}, kMsgTextTooLong, 9},
        {"fuzz/sfc/malformed/rgb-300.sfc", kTableUserColour, 0, {-1}, kMsgBadValue, 9},
        {"sxf/bad-layer-entry.sfc", kTableLayer, 0, {1, -1, 3}, kMsgSyntax, 12},
        {"sxf/bad-user-colour.sfc", kTableUserColour, 0, {17, -1, 19}, kMsgBadValue, 15},
        {"sxf/bad-line-width.sfc",
         kTableLineWidth,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 12},
         kMsgBadValue,
         42},
        {"sxf/bad-font-name.sfc", kTableTextFont, 0, {1, -1, 3}, kMsgTextTooLong, 15},
        {"sxf/bad-sub-figure-head.sfc", 0, kAssemblySubFigure, {1, -1}, kMsgSyntax, 21},
        {"sxf/bad-sheet-head.sfc", 0, kAssemblySheet, {-1}, kMsgSyntax, 18, {"LINE", "CIRCLE"}},
        // Instances whose form is broken: the block ends at its closing mark, or where the
        // next block begins.
        {"fuzz/sfc/malformed/missing-end-mark.sfc", kTableLayer, 0, {-1}, kMsgSyntax, 8},
        {"fuzz/sfc/malformed/unbalanced-backslash-quote.sfc", kTableLayer, 0, {-1}, kMsgSyntax, 9},
        {"fuzz/sfc/malformed/encoded-odd-digits.sfc", kTableLayer, 0, {-1}, kMsgSyntax, 9},
        {"fuzz/sfc/malformed/encoded-without-end.sfc", kTableLayer, 0, {-1}, kMsgSyntax, 9},
        {"fuzz/sfc/malformed/sheet-head-extra-parenthesis.sfc",
         0,
         kAssemblySheet,
         {-1},
         kMsgSyntax,
         18,
         {"LINE", "CIRCLE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/" + c.file, 0), 0)
            << PopMessage().value_or("");
        std::vector<int> answers;
        int end = 0;
        while (!end) {
            if (c.table) {
                TableRecord record;
                EmplaceIndex(record, static_cast<size_t>(c.table - 1));
                answers.push_back(std::visit(
                    [&](auto& fields) { return SXFread_table(c.table, &fields, &end); }, record));
                continue;
            }
            void* record = nullptr;
            answers.push_back(SXFread_assembly_name(c.assemblyType, record, &end));
            EXPECT_EQ(record == nullptr, answers.back() < 0);
            SXFdelete_assembly(c.assemblyType, record);
        }
        EXPECT_EQ(answers, c.answers);
        int line = 0;
        EXPECT_EQ(PopMessage(&line).value_or(""), c.message);
        EXPECT_EQ(line, c.line);
        EXPECT_FALSE(PopMessage().has_value());
        if (!c.members.empty()) {
            std::vector<std::string> members;
            int featureEnd = 0;
            while (!featureEnd) {
                char typeName[64] = {};
                void* record = nullptr;
                if (SXFread_next_feature(typeName, record, &featureEnd) <= 0)
                    break;
                members.emplace_back(typeName);
                SXFdelete_feature(typeName, record);
            }
            EXPECT_EQ(members, c.members);
        }
        EXPECT_EQ(SXFclose_part21(), 0);
    }
}

// The files of the malformed collection whose frame is broken, each refused at open with its
// message and line: a file cut before any instance came whole, one without a sheet (here its
// only instance is damaged) and one of another form.
TEST_F(SxfLibrary, MalformedFilesAreRefusedAtOpenWithAMessage) {
    const struct {
        const char* file;
        const char* message;
        int line; // 0: not checked
    } cases[] = {
        {"truncated-block.sfc", kMsgUnexpectedEnd, 8},
        {"cut-in-header.sfc", kMsgUnexpectedEnd, 5},
        {"open-text.sfc", kMsgNoSheet, 0},
        {"no-sheet.sfc", kMsgNoSheet, 0},
        {"entity-form.sfc", kMsgEntityForm, 3},
        {"empty.sfc", kMsgUnexpectedEnd, 1},
        {"random-bytes.sfc", kMsgSyntax, 1},
    };
    const fs::path folder = fs::path(BRIVEL_TEST_DATA_DIR) / "fuzz/sfc/malformed";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fs::exists(folder / c.file));
        EXPECT_LT(Open((folder / c.file).string(), 0), 0);
        int line = -1;
        std::string token;
        EXPECT_EQ(PopMessage(&line, &token).value_or(""), c.message);
        if (c.line) {
            EXPECT_EQ(line, c.line) << token;
        }
        EXPECT_FALSE(PopMessage().has_value());
        // Nothing stays open after a refused file.
        EXPECT_LT(SXFclose_part21(), 0);
        PopMessage();
    }
}

// A file cut short opens with every instance that came whole before the cut and says where it
// ends. The members after the last org feature, and a file cut before its sheet, go to a sheet
// whose head is lost with the cut; without a sheet in the file, that one places the sheet
// figures nothing places, at scale 1. A file whose data section is whole lacks nothing.
TEST_F(SxfLibrary, ACutFileOpensWithWhatCameWholeBeforeTheCut) {
    struct Sheet {
        int answer;
        std::vector<std::string> members;
    };
    const struct {
        const char* file;
        int line; // where the cut is; 0 for none
        std::string token;
        std::vector<int> figures; // the answers for the sub-figures
        std::vector<Sheet> sheets;
        double placedScale = 0; // of the sheet figure's placement
    } cases[] = {
        {"cut-in-sheet-figure.sfc",
         26,
         "arc_feature",
         {1},
         {{-1, {"LINE", "CIRCLE", "SFIG_LOCATE", "ARC"}}}},
        {"cut-before-sheet.sfc", 35, "", {1, 2}, {{-1, {"SFIG_LOCATE"}}}, 0.5},
        {"cut-before-placement.sfc", 32, "", {1, 2}, {{-1, {"SFIG_LOCATE"}}}, 1},
        {"cut-after-sheet.sfc", 38, "", {1, 2}, {{1, {"SFIG_LOCATE"}}}, 0.5},
        {"cut-in-file-end.sfc", 0, "", {1, 2}, {{1, {"SFIG_LOCATE"}}}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/fuzz/sfc/malformed/" + c.file, 0),
                  c.line ? 1 : 0);
        int line = 0;
        std::string token;
        if (c.line) {
            EXPECT_EQ(PopMessage(&line, &token).value_or(""), kMsgUnexpectedEnd);
            EXPECT_EQ(line, c.line);
            EXPECT_EQ(token, c.token);
        }
        EXPECT_FALSE(PopMessage().has_value());
        std::vector<int> figures;
        for (int end = 0; !end;) {
            void* record = nullptr;
            figures.push_back(SXFread_assembly_name(kAssemblySubFigure, record, &end));
            SXFdelete_assembly(kAssemblySubFigure, record);
        }
        EXPECT_EQ(figures, c.figures);
        for (const Sheet& expected : c.sheets) {
            void* record = nullptr;
            int end = 0;
            EXPECT_EQ(SXFread_assembly_name(kAssemblySheet, record, &end), expected.answer);
            if (expected.answer < 0)
                EXPECT_EQ(PopMessage(&line).value_or(""), kMsgUnexpectedEnd);
            SXFdelete_assembly(kAssemblySheet, record);
            std::vector<std::string> names;
            for (int featureEnd = 0; !featureEnd;) {
                char typeName[64] = {};
                if (SXFread_next_feature(typeName, record, &featureEnd) <= 0)
                    break;
                names.emplace_back(typeName);
                if (names.back() == "SFIG_LOCATE" && c.placedScale > 0) {
                    const auto* locate = static_cast<const SubFigureLocateFeature*>(record);
                    EXPECT_EQ(locate->scaleX, c.placedScale);
                    EXPECT_EQ(locate->scaleY, c.placedScale);
                }
                SXFdelete_feature(typeName, record);
            }
            EXPECT_EQ(names, expected.members);
        }
        EXPECT_EQ(SXFclose_part21(), 0);
        EXPECT_FALSE(PopMessage().has_value());
    }
}

// Line breaks carry no meaning in an instance: a list of coordinates and a text that another
// writer wrapped onto the next line are read whole.
TEST_F(SxfLibrary, AListOrTextWrappedOntoTheNextLineIsReadWhole) {
    ASSERT_EQ(Open(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/wrapped-lines.sfc", 0), 0)
        << PopMessage().value_or("");
    std::vector<double> xs, ys;
    std::string text;
    FirstSheetMembers([&](const std::string& name, const void* record) {
        ASSERT_NE(record, nullptr) << name;
        if (name == "POLYLINE") {
            const auto& points = static_cast<const PolylineFeature*>(record)->points;
            xs = points.x;
            ys = points.y;
        } else {
            text = static_cast<const TextFeature*>(record)->text;
        }
    });
    EXPECT_EQ(xs, (std::vector<double>{0, 10, 20, 30}));
    EXPECT_EQ(ys, (std::vector<double>{0, 5, 0, 5}));
    EXPECT_EQ(text, "ABCDEF");
}

} // namespace
