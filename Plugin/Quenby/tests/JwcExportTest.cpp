// The drawing export through the host's save: the bytes it writes, the values it chooses for
// scales, papers, pens and text types, failures that leave the target alone, and round trips
// through the import.

#include "JwcExport.h"
#include "Cp932Text.h"
#include "JwcParser.h"
#include "JwcTestFiles.h"
#include "QuenbyTestSupport.h"

#include "core/CadPage.h"
#include "shapes/BalloonShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/Dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kAuxiliary = 0x02000000;

std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

class JwcExport : public QuenbyTest {
protected:
    void SetUp() override {
        QuenbyTest::SetUp();
        SetPaper("A3", 420, 297, 1);
    }

    static void SetPaper(const char* name, double width, double height, int direction) {
        GetOptionManager().paperSize = CPaperSizeInfo(name, width, height);
        GetOptionManager().paperDirect = direction;
    }

    // A new current page with one sheet of that scale and the layers named.
    void NewPage(const char* sheet, double factor, std::vector<const char*> layers = {"L"}) {
        CC_DocumentParametersInfo(DOCPI_NEW_PAGE, const_cast<char*>("page"), 0);
        for (const char* layer : layers)
            CC_DocumentParametersInfo(DOCPI_NEW_LAYER, const_cast<char*>(layer), 7);
        NewSheet(sheet, factor);
    }
    void NewSheet(const char* name, double factor) {
        CC_DocumentParametersInfo(DOCPI_NEW_SHEET, const_cast<char*>(name), 0);
        CC_ObjectParametersInfo(m_document.GetCurrentSheet().Get(), OBJPI_SET_SCALE, &factor, 0);
    }
    void UseLayer(const char* name) {
        auto* layer = reinterpret_cast<void*>(
            CC_DocumentParametersInfo(DOCPI_FIND_LAYER, const_cast<char*>(name), 0));
        CC_DocumentParametersInfo(DOCPI_SET_LAYER, layer, 0);
    }

    // Adds a shape of the type from its data block to the current sheet and layer.
    template <class Block>
    CCadObject* Add(int type, const Block& block, std::uint32_t colour = 0) {
        CCadObject* shape = CC_CreateObject(type, &block, sizeof block);
        const PropValue value = PropValue::FromInt(static_cast<int32_t>(colour));
        CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value),
                                PROP_LINE_COLOR);
        CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0);
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* AddLine(CFloatPoint a, CFloatPoint b, std::uint32_t colour = 0) {
        const CFloatPoint points[2] = {a, b};
        return Add(kTypeLine, points, colour);
    }
    CCadObject* AddCircle(CFloatPoint centre, double radius, double flatness = 1,
                          std::uint32_t colour = 0) {
        const double block[5] = {centre.x, centre.y, radius, flatness, 0};
        return Add(kTypeCircle, block, colour);
    }
    CCadObject* AddArc(CFloatPoint centre, double radius, double start, double end) {
        struct {
            double values[7];
            int32_t flag;
        } block{{centre.x, centre.y, radius, 1, 0, start, end}, 0};
        static_assert(sizeof block.values + sizeof block.flag == 60);
        CCadObject* shape = CC_CreateObject(kTypeArc, &block, 60);
        CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0);
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* AddText(CFloatPoint at, const char* text, double height = 2.5,
                        bool vertical = false) {
        struct {
            CFloatPoint point;
            int32_t zero;
        } block{at, 0};
        CCadObject* shape = CC_CreateObject(kTypeText, &block, 20);
        CC_ObjectParametersInfo(shape, OBJPI_SET_TEXT, const_cast<char*>(text), 0);
        const std::pair<int, PropValue> properties[] = {
            {PROP_FONT_HEIGHT, PropValue::FromDouble(height)},
            {PROP_HBASE, PropValue::FromInt(vertical ? 2 : 0)},
            {PROP_VBASE, PropValue::FromInt(vertical ? 0 : 2)},
            {PROP_VERTICAL, PropValue::FromInt(vertical ? 1 : 0)}};
        for (const auto& [index, value] : properties)
            CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value),
                                    index);
        CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0);
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* AddMark(CFloatPoint at, std::uint32_t colour) {
        const double block[3] = {at.x, at.y, 0};
        return Add(kTypeMark, block, colour);
    }

    // Saves the current page as a drawing file: its bytes, empty when the save failed.
    std::string Export(const std::string& name = "out.jwc") {
        const std::string path = FilePath(name);
        if (!m_document.OnSaveDocument(path))
            return {};
        return ReadFile(path);
    }
    jwc::Drawing ExportAndParse() {
        const std::string bytes = Export();
        jwc::Drawing drawing;
        jwc::ParseError error;
        EXPECT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
        return drawing;
    }
    static std::vector<std::string> HeaderTokens(const std::string& bytes) {
        std::vector<std::string> tokens;
        std::string token;
        for (char c : bytes.substr(200, 200)) {
            if (c == ',' || c == ' ' || c == '\n') {
                if (!token.empty())
                    tokens.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
        return tokens;
    }
    // The first message shown after the first count of them, empty when none was.
    std::string MessageAfter(std::size_t count) const {
        const std::vector<QString>& messages = m_driver.Messages();
        return count < messages.size() ? messages[count].toStdString() : std::string();
    }
    // Imports a file made by the export in group or one-sheet mode: the new page.
    CCadPage* ImportBack(const std::string& bytes, bool groupMode) {
        m_driver.Script({ModalDriver::SetLayerGroup(groupMode)});
        EXPECT_EQ(Import(kDrawingImport, "back.jwc", bytes), 1);
        return m_document.GetCurrentPage().Get();
    }
};

// The point of parameter t (degrees) of an ellipse or arc given by its data block
// {cx, cy, radius, flatness, tilt, ...}.
CFloatPoint EllipsePointOf(const std::vector<double>& block, double t) {
    CFloatPoint point(block[0] + block[2] * std::cos(CC_DegToRad(t)),
                      block[1] + block[2] * block[3] * std::sin(CC_DegToRad(t)));
    point.RotateAround({block[0], block[1]}, CC_DegToRad(block[4]));
    return point;
}

double Distance(CFloatPoint a, CFloatPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The corners of a text's box on paper: top-left, top-right, bottom-right, bottom-left.
std::vector<CFloatPoint> BoxCorners(CCadObject* text) {
    TextLayoutParams layout{};
    layout.size = sizeof layout;
    EXPECT_EQ(CC_ObjectParametersInfo(text, OBJPI_GET_TEXT_LAYOUT, &layout, 0), 1);
    const CFloatPoint o = layout.boxOrigin;
    const CFloatPoint s = layout.boxSize;
    const CFloatPoint pivot = layout.textPoint;
    const double angle = CC_DegToRad(layout.angle) - (layout.vertical ? std::numbers::pi / 2 : 0);
    std::vector<CFloatPoint> corners = {
        {o.x, o.y + s.y}, {o.x + s.x, o.y + s.y}, {o.x + s.x, o.y}, {o.x, o.y}};
    for (CFloatPoint& corner : corners)
        corner.RotateAround(pivot, angle);
    return corners;
}

} // namespace

// Blocks 1 to 4 of a small page, byte for byte.
TEST_F(JwcExport, SmallPageWritesTheGoldenBlocks) {
    NewPage("S", 0.01);
    AddLine({10, 10}, {100, 10});
    AddCircle({50, 50}, 10);
    AddArc({80, 50}, 10, 0, 90);
    AddText({20, 30}, "AB");
    AddMark({5, 5}, kAuxiliary);
    const std::string bytes = Export();
    ASSERT_GE(bytes.size(), 800u);
    EXPECT_EQ(bytes.substr(0, 40), "jw_cad(c)data.......a...m...............");
    EXPECT_EQ(bytes.substr(40, 64), std::string(64, '\0'));
    EXPECT_EQ(bytes.substr(104, 95), std::string(95, ' '));
    EXPECT_EQ(bytes[199], '\n');
    EXPECT_EQ(bytes.substr(200, 38), "1,2,1,0,1,3,2,1,1,100,0,3,2,1,155.861,");
    EXPECT_EQ(bytes.substr(600, 20), "6834:0000,6834:0003,");
    const fs::path golden = fs::path(BRIVEL_TEST_DATA_DIR) / "jwc" / "small-page-blocks.bin";
    if (std::getenv("BRIVEL_UPDATE_JWC_FILES")) {
        fs::create_directories(golden.parent_path());
        WriteFile(golden.string(), bytes.substr(0, 800));
    }
    EXPECT_EQ(bytes.substr(0, 800), ReadFile(golden.string()));
}

TEST_F(JwcExport, ScaleChoosesTheVersionAndTheWrittenValues) {
    const struct {
        double factor;
        const char* version;
        const char* token;
        double groupScale;
    } cases[] = {
        {0.01, "a...m...............", "100", 100},
        {1, "a...m...............", "1", 1},
        {0.00001, "a...m...............", "30000", 30000},
        {2, "a.f.m...............", "0.5", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        NewPage("S", c.factor);
        AddLine({0, 0}, {10, 0});
        const std::string bytes = Export();
        ASSERT_GE(bytes.size(), 800u);
        EXPECT_EQ(bytes.substr(20, 20), c.version);
        EXPECT_EQ(HeaderTokens(bytes)[9], c.token);
        jwc::Drawing drawing;
        jwc::ParseError error;
        ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
        for (double scale : drawing.groupScales)
            EXPECT_FLOAT_EQ(scale, c.groupScale);
    }
}

TEST_F(JwcExport, PaperCodeComesFromTheLongSide) {
    const struct {
        double width, height;
        int direction;
        int code;
        double longSide;
    } cases[] = {{420, 297, 1, 3, 420},
                 {420, 297, 0, 3, 420},
                 {297, 210, 0, 4, 297},
                 {500, 353, 1, 2, 594},
                 {200000, 100, 1, 3, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        SetPaper("P", c.width, c.height, c.direction);
        NewPage("S", 0.01);
        AddLine({0, 0}, {100, 0});
        const jwc::Drawing drawing = ExportAndParse();
        EXPECT_EQ(drawing.paperCode, c.code);
        ASSERT_EQ(drawing.shapes.lines.size(), 1u);
        EXPECT_FLOAT_EQ(drawing.shapes.lines[0].x2, float(100 * 518 / c.longSide));
    }
}

TEST_F(JwcExport, ColoursChoosePensAndHeightsChooseTextTypes) {
    NewPage("S", 0.01);
    const struct {
        std::uint32_t colour;
        int pen, lineType;
    } pens[] = {{0x00FF00, 3, 1},   {0x000000, 2, 1},   {0xFFFFFF, 2, 1}, {0xFF0000, 6, 1},
                {0x01000000, 2, 1}, {kAuxiliary, 1, 9}, {0xFFFF00, 1, 1}, {0x00FFFF, 4, 1}};
    for (const auto& p : pens)
        AddLine({0, 0}, {10, 0}, p.colour);
    const struct {
        double height;
        int type;
    } texts[] = {{2.25, 1}, {3.2, 3}, {20, 10}};
    for (const auto& t : texts)
        AddText({0, 0}, "T", t.height);
    const jwc::Drawing drawing = ExportAndParse();
    ASSERT_EQ(drawing.shapes.lines.size(), std::size(pens));
    for (size_t i = 0; i < std::size(pens); ++i) {
        SCOPED_TRACE(pens[i].colour);
        EXPECT_EQ(drawing.shapes.lines[i].pen, pens[i].pen);
        EXPECT_EQ(drawing.shapes.lines[i].lineType, pens[i].lineType);
    }
    ASSERT_EQ(drawing.shapes.texts.size(), std::size(texts));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(drawing.shapes.texts[i].type, texts[i].type) << texts[i].height;
}

TEST_F(JwcExport, TextsGetRunningOffsetsAndTheAreaItsSize) {
    NewPage("S", 0.01);
    AddText({0, 0}, "AB");
    AddText({0, 10}, "CDE");
    const std::string bytes = Export();
    ASSERT_GE(bytes.size(), 800u);
    EXPECT_EQ(bytes.substr(600, 20), "6834:0000,6834:0007,");
    jwc::Drawing drawing;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
    ASSERT_EQ(drawing.shapes.texts.size(), 2u);
    EXPECT_EQ(drawing.shapes.texts[0].offset, 0);
    EXPECT_EQ(drawing.shapes.texts[1].offset, 3);
    EXPECT_EQ(drawing.shapes.texts[1].text, "CDE");
}

// A text with nothing to show, of its own or of a balloon without a text, is left out of the
// file (a reader refuses an empty text with a base line of no length) and counted once the
// file is saved; a blank text shows a space and is written. Each row beside one that differs
// in its text.
TEST_F(JwcExport, TextsWithNothingToShowAreLeftOutAndCounted) {
    const std::string leftOut = "次の図形は JWC ファイルに書き込めませんでした\n文字列が空の文字: ";
    const struct {
        const char* name;
        std::vector<const char*> added; // texts, one below the other
        const char* balloon;            // the text of a balloon added after them, or none
        std::vector<std::string> written;
        std::string message; // empty: none
    } rows[] = {
        {"text", {"AB"}, nullptr, {"AB"}, {}},
        {"empty text", {""}, nullptr, {}, leftOut + "1件"},
        {"blank text", {" "}, nullptr, {" "}, {}},
        {"two empty texts and one", {"", "C", ""}, nullptr, {"C"}, leftOut + "2件"},
        {"balloon", {}, "12", {"12"}, {}},
        {"balloon without a text", {}, "", {}, leftOut + "1件"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NewPage("S", 0.01);
        AddLine({0, 0}, {10, 0});
        for (std::size_t i = 0; i < row.added.size(); ++i)
            AddText({0, 10.0 * i}, row.added[i]);
        if (row.balloon) {
            CObjectPtr<CBalloonShape> balloon(new CBalloonShape);
            balloon->AddVertex({0, 0});
            balloon->AddVertex({20, 10});
            balloon->SetText(row.balloon);
            CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, balloon.Get(), 0);
        }
        const std::size_t shown = m_driver.Messages().size();
        const std::string bytes = Export();
        jwc::Drawing drawing;
        jwc::ParseError error;
        ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
        std::vector<std::string> texts;
        for (const jwc::TextRecord& text : drawing.shapes.texts)
            texts.push_back(text.text);
        EXPECT_EQ(texts, row.written);
        EXPECT_FALSE(drawing.shapes.lines.empty()); // the line, and a balloon's leader
        EXPECT_EQ(MessageAfter(shown), row.message);
        if (!row.message.empty()) {
            ASSERT_EQ(m_driver.Messages().size(), shown + 1);
            EXPECT_EQ(m_driver.MessageTitles().back(), QString::fromUtf8("JWCファイル書き込み"));
        }
    }
}

TEST_F(JwcExport, MarksBeyondAHundredBecomePointsAndPaletteMarksAreLeftOut) {
    NewPage("S", 0.01);
    for (int i = 0; i < 101; ++i)
        AddMark({double(i), 1}, kAuxiliary);
    AddMark({3, 3}, 0x01000005);
    AddMark({4, 4}, 0x00FF00);
    const jwc::Drawing drawing = ExportAndParse();
    EXPECT_EQ(drawing.markers.size(), 100u);
    ASSERT_EQ(drawing.shapes.points.size(), 2u);
    EXPECT_FLOAT_EQ(drawing.shapes.points[0].x, float(100 * 518 / 420.0));
    EXPECT_EQ(drawing.shapes.points[0].pen, 1);
    EXPECT_EQ(drawing.shapes.points[1].pen, 3);
}

TEST_F(JwcExport, SheetsBecomeLayerGroupsWithTheirNames) {
    // Layer names of nine single-byte characters, and of seven and a double-byte character:
    // seven bytes and the zero byte that ends the name.
    NewPage("first", 0.01, {"ABCDEFGHI", "ABCDEFG\x82\xa0", "C"});
    for (int sheet = 1; sheet < 17; ++sheet)
        NewSheet(("s" + std::to_string(sheet + 1)).c_str(), 0.01);
    for (CCadSheet* sheet = m_document.GetCurrentPage()->GetFirstSheet(); sheet;
         sheet = sheet->GetNext()) {
        m_document.SetCurrentSheet(sheet, ViewNotify::No);
        UseLayer("C");
        AddLine({0, 0}, {1, 0});
    }
    const jwc::Drawing drawing = ExportAndParse();
    ASSERT_EQ(drawing.shapes.lines.size(), 17u);
    EXPECT_EQ(drawing.shapes.lines[0].layer, 2);
    EXPECT_EQ(drawing.shapes.lines[1].layer, 16 + 2);
    EXPECT_EQ(drawing.shapes.lines[15].layer, 15 * 16 + 2);
    EXPECT_EQ(drawing.shapes.lines[16].layer, 15 * 16 + 2);
    EXPECT_EQ(drawing.layerNames[0], "ABCDEFG");
    EXPECT_EQ(drawing.layerNames[1], "ABCDEFG");
    EXPECT_EQ(drawing.layerNames[16 + 2], "C");
    EXPECT_EQ(drawing.groupNames[0], "first");
    EXPECT_EQ(drawing.groupNames[15], "s16");
}

// The file has 16 layer groups of 16 layers. The sheets after the 16th share the last group
// and keep their lengths at its scale; the layers after the 16th share the last layer of each
// group; a bitmap, which the file has no record for, is left out. The end message names what
// was merged into what and left out, and how many.
TEST_F(JwcExport, SheetsAndLayersPastSixteenAreMergedKeepingTheirLengthsAndSaid) {
    std::vector<std::string> layers;
    for (int i = 1; i <= 20; ++i)
        layers.push_back("L" + std::to_string(i));
    std::vector<const char*> layerNames;
    for (const std::string& name : layers)
        layerNames.push_back(name.c_str());
    // Sheets 1 to 16 at 1:100, 17 and 18 at 1:5 and 1:100.
    NewPage("s1", 0.01, layerNames);
    for (int sheet = 2; sheet <= 18; ++sheet)
        NewSheet(("s" + std::to_string(sheet)).c_str(), sheet == 17 ? 0.2 : 0.01);
    for (CCadSheet* sheet = m_document.GetCurrentPage()->GetFirstSheet(); sheet;
         sheet = sheet->GetNext()) {
        m_document.SetCurrentSheet(sheet, ViewNotify::No);
        UseLayer("L1");
        AddLine({0, 0}, {10, 0});
        UseLayer("L20");
        AddCircle({0, 0}, 4);
    }
    m_document.SetCurrentSheet(m_document.GetCurrentPage()->GetFirstSheet(), ViewNotify::No);
    CObjectPtr<CDib> dib(new CDib(4, 4, 24));
    ASSERT_TRUE(dib->CreateSection());
    const CObjectPtr<CBitmapShape> bitmap(new CBitmapShape);
    bitmap->SetImage(dib);
    bitmap->SetSize(20, 20);
    CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, bitmap.Get(), 0);

    const std::size_t shown = m_driver.Messages().size();
    const jwc::Drawing drawing = ExportAndParse();
    EXPECT_EQ(MessageAfter(shown),
              "次の図形は JWC ファイルに書き込めませんでした\n"
              "ビットマップ: 1件\n"
              "次の要素はファイルに収まるように変えて書き込みました\n"
              "シート「s16」のレイヤーグループにまとめたシート(長さはそのまま): "
              "2件\n"
              "レイヤー「L16」にまとめたレイヤー: 4件");
    ASSERT_EQ(drawing.shapes.lines.size(), 18u);
    ASSERT_EQ(drawing.shapes.circles.size(), 18u);
    const double unitsPerMm = 518 / 420.0;
    for (std::size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i + 1);
        const int group = std::min<int>(static_cast<int>(i), 15);
        EXPECT_EQ(drawing.shapes.lines[i].layer, group * 16);
        EXPECT_EQ(drawing.shapes.circles[i].layer, group * 16 + 15);
        // 10 mm at 1:5 are 50 units: 0.5 mm at the group's 1:100.
        const double paper = i == 16 ? 0.5 : 10;
        EXPECT_NEAR(drawing.shapes.lines[i].x2 - drawing.shapes.lines[i].x1, paper * unitsPerMm,
                    1e-4);
        EXPECT_NEAR(drawing.shapes.circles[i].radius, paper / 2.5 * unitsPerMm, 1e-4);
    }
    EXPECT_DOUBLE_EQ(drawing.groupScales[15], 100);
}

// Blocks 2 to 4 end their text with a zero byte and every name ends with one, as in the files
// jw_cad writes: a name that fills its field is cut at a character boundary to make room.
// The file written is also a seed of the reader's fuzz target.
TEST_F(JwcExport, BlocksAndNamesEndWithTheirZeroBytes) {
    const std::string japaneseLayer = cp932::FromUtf8("日本語層");       // 8 bytes
    const std::string longLayer = cp932::FromUtf8("平面図の壁");         // 10 bytes
    const std::string longSheet = cp932::FromUtf8("第一グループの図面"); // 18 bytes
    ASSERT_EQ(japaneseLayer.size(), 8u);
    NewPage(longSheet.c_str(), 0.01, {japaneseLayer.c_str(), longLayer.c_str(), "ABCDEF\x82\xa0"});
    UseLayer(japaneseLayer.c_str());
    AddLine({10, 10}, {100, 10});
    AddText({20, 30}, "AB");
    const std::string bytes = Export();
    ASSERT_GE(bytes.size(), 800u + 2304u);
    for (std::size_t block = 1; block < 4; ++block) {
        SCOPED_TRACE(block);
        const std::string text = bytes.substr(block * 200, 200);
        const std::size_t zero = text.find('\0');
        ASSERT_NE(zero, std::string::npos);
        EXPECT_EQ(text.find_first_not_of(' ', zero + 1), 199u);
        EXPECT_EQ(text[199], '\n');
    }
    const std::string names = bytes.substr(bytes.size() - 2304);
    const struct {
        std::size_t offset;
        std::string field; // the whole field
    } fields[] = {
        {0, cp932::FromUtf8("日本語") + std::string(2, '\0')},
        {8, cp932::FromUtf8("平面図") + std::string(2, '\0')},
        {16, std::string("ABCDEF") + std::string(2, '\0')},
        {24, std::string(8, '\0')},
        {2048, cp932::FromUtf8("第一グループの") + std::string(2, '\0')},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ(names.substr(field.offset, field.field.size()), field.field);
    }

    // Our reader takes the file as before, the names with it.
    jwc::Drawing drawing;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
    EXPECT_EQ(drawing.layerNames[0], cp932::FromUtf8("日本語"));
    EXPECT_EQ(drawing.groupNames[0], cp932::FromUtf8("第一グループの"));
    EXPECT_EQ(drawing.shapes.lines.size(), 1u);
    ASSERT_EQ(drawing.shapes.texts.size(), 1u);
    EXPECT_EQ(drawing.shapes.texts[0].text, "AB");

    const fs::path seed =
        fs::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "jwc" / "seeds" / "written-japanese-names.jwc";
    if (std::getenv("BRIVEL_UPDATE_JWC_FILES"))
        WriteFile(seed.string(), bytes);
    EXPECT_EQ(bytes, ReadFile(seed.string()));
}

TEST_F(JwcExport, RoundTripKeepsShapesPensAndTextTypes) {
    NewPage("S", 0.01, {"A", "B"});
    UseLayer("A");
    AddLine({10, 20}, {110.5, 20.25}, 0x00FF00);
    AddCircle({50, 50}, 10, 0.5);
    AddArc({80, 50}, 10, 30, 120);
    AddText({20, 30}, "AB", 5);
    UseLayer("B");
    AddText({40, 30}, "V", 3, true);
    AddMark({5, 6}, kAuxiliary);
    const std::string bytes = Export();
    CCadPage* page = ImportBack(bytes, false);
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"S-A", "S-B"}));
    const std::vector<CCadShape*> shapes = AllShapes(*page);
    ASSERT_EQ(shapes.size(), 6u);
    // Layer A: the line (pen 3, green), the circle, the arc and the text; layer B: the mark,
    // which markers place first, and the vertical text.
    const std::vector<double> line = DataOf(shapes[0]);
    EXPECT_NEAR(line[0], 10, 1e-4);
    EXPECT_NEAR(line[2], 110.5, 1e-4);
    EXPECT_NEAR(line[3], 20.25, 1e-4);
    EXPECT_EQ(PropertyOf(shapes[0], PROP_LINE_COLOR).GetInt(), 0x00FF00);
    const std::vector<double> circle = DataOf(shapes[1]);
    ASSERT_EQ(TypeOf(shapes[1]), kTypeCircle);
    EXPECT_NEAR(circle[2], 10, 1e-4);
    EXPECT_NEAR(circle[3], 0.5, 1e-4);
    ASSERT_EQ(TypeOf(shapes[2]), kTypeArc);
    const std::vector<double> arc = DataOf(shapes[2]);
    EXPECT_NEAR(arc[5], 30, 1e-3);
    EXPECT_NEAR(arc[6], 120, 1e-3);
    ASSERT_EQ(TypeOf(shapes[3]), kTypeText);
    const std::vector<double> text = DataOf(shapes[3]);
    EXPECT_NEAR(text[0], 20, 1e-4);
    EXPECT_NEAR(text[1], 30, 1e-4);
    EXPECT_DOUBLE_EQ(PropertyOf(shapes[3], PROP_FONT_HEIGHT).GetDouble(), 5);
    ASSERT_EQ(TypeOf(shapes[4]), kTypeMark);
    EXPECT_NEAR(DataOf(shapes[4])[0], 5, 1e-4);
    EXPECT_EQ(PropertyOf(shapes[4], PROP_LINE_COLOR).GetInt(), int(kAuxiliary));
    ASSERT_EQ(TypeOf(shapes[5]), kTypeText);
    EXPECT_EQ(PropertyOf(shapes[5], PROP_VERTICAL).GetInt(), 1);
    EXPECT_NEAR(PropertyOf(shapes[5], PROP_TEXT_ANGLE).GetDouble(), 0, 1e-6);
}

TEST_F(JwcExport, SheetsOfTwoScalesComeBackAsSheetsAtTheirPaperPositions) {
    NewPage("S1", 0.01);
    AddLine({10, 10}, {50, 10});
    NewSheet("S2", 0.02);
    AddCircle({100, 100}, 20);
    const std::string bytes = Export();
    CCadPage* page = ImportBack(bytes, true);
    EXPECT_EQ(SheetNames(*page), (std::vector<std::string>{"1", "2"}));
    CCadSheet* first = page->GetFirstSheet();
    EXPECT_DOUBLE_EQ(first->GetPaperScale().m_factor, 0.01);
    EXPECT_DOUBLE_EQ(first->GetNext()->GetPaperScale().m_factor, 0.02);
    const std::vector<CCadShape*> lines = ShapesOn(first, page->GetFirstLayer());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(DataOf(lines[0])[2], 50, 1e-4);
    const std::vector<CCadShape*> circles = ShapesOn(first->GetNext(), page->GetFirstLayer());
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(DataOf(circles[0])[0], 100, 1e-4);
    EXPECT_NEAR(DataOf(circles[0])[2], 20, 1e-4);
}

TEST_F(JwcExport, FailuresReportTheirStatusAndKeepTheTarget) {
    NewPage("S", 0.01);
    AddLine({0, 0}, {10, 0});
    const std::string missing = FilePath("missing/out.jwc");
    PluginExportBegin begin{};
    begin.size = sizeof begin;
    begin.path = begin.path2 = missing.c_str();
    int status = 0;
    Plugin().SendMessage(kExport, PLUGIN_MSG_EXPORT_BEGIN, &begin,
                         reinterpret_cast<intptr_t>(&status));
    EXPECT_EQ(status, PLUGIN_STATUS_OPEN_FAILED);
    Plugin().SendMessage(kExport, PLUGIN_MSG_EXPORT_END, nullptr,
                         reinterpret_cast<intptr_t>(&status));
    EXPECT_FALSE(fs::exists(FilePath("missing")));

    const std::string target = FilePath("out.jwc");
    WriteFile(target, "earlier drawing");
    quenby::SetFailAfterFirstBlockForTest(true);
    begin.path = begin.path2 = target.c_str();
    status = 0;
    Plugin().SendMessage(kExport, PLUGIN_MSG_EXPORT_BEGIN, &begin,
                         reinterpret_cast<intptr_t>(&status));
    EXPECT_EQ(status, PLUGIN_STATUS_WRITE_FAILED);
    Plugin().SendMessage(kExport, PLUGIN_MSG_EXPORT_END, nullptr,
                         reinterpret_cast<intptr_t>(&status));
    EXPECT_TRUE(Export("out.jwc").empty()); // through the host's save
    quenby::SetFailAfterFirstBlockForTest(false);
    EXPECT_EQ(ReadFile(target), "earlier drawing");

    // Texts of more than 65,535 bytes in all cannot be addressed.
    for (int i = 0; i < 66; ++i)
        AddText({0, 0}, std::string(999, 'x').c_str());
    EXPECT_TRUE(Export("out.jwc").empty());
    EXPECT_EQ(ReadFile(target), "earlier drawing");
    // No temporary file is left beside the target.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.jwc"});
}

// Whole ellipses and elliptic arcs of any flatness come back with their points where they
// were, within 1e-4 of their longer semi-axis: the file holds the ratio of the axes, at most
// 1, to four decimals.
TEST_F(JwcExport, EllipsesOfAnyFlatnessComeBackWhereTheyWere) {
    const double flatnesses[] = {0.01, 0.5, 1, 6.5, 7, 10, 100};
    const struct {
        double tilt;
        bool arc;
        double start, end;
    } forms[] = {
        {0, false, 0, 0},     {30, false, 0, 0},        {135, true, 20, 250}, {300, true, 300, 45},
        {90, true, 10, 10.5}, {45, true, 10, 10.000001}}; // ends closer than the file's unit
    NewPage("S", 0.01);
    std::vector<std::vector<double>> originals;
    for (double flatness : flatnesses) {
        for (const auto& form : forms) {
            const ArcShapeData arc{{{200, 150}, 5, flatness, form.tilt}, form.start, form.end};
            if (form.arc)
                Add(kTypeArc, arc);
            else
                Add(kTypeCircle, arc.ellipse);
            originals.push_back({200, 150, 5, flatness, form.tilt, form.start, form.end});
        }
    }
    const std::vector<CCadShape*> shapes = AllShapes(*ImportBack(Export(), false));
    ASSERT_EQ(shapes.size(), originals.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const std::vector<double>& before = originals[i];
        const bool arc = forms[i % std::size(forms)].arc;
        SCOPED_TRACE(testing::Message() << "flatness " << before[3] << " tilt " << before[4]);
        ASSERT_EQ(TypeOf(shapes[i]), arc ? kTypeArc : kTypeCircle);
        const std::vector<double> after = DataOf(shapes[i]);
        const double tolerance = 1e-4 * before[2] * std::max(1.0, before[3]);
        if (arc) {
            // Its ends and its middle.
            const double sweep = CC_NormalizeAngle(before[6] - before[5]);
            const double sweepAfter = CC_NormalizeAngle(after[6] - after[5]);
            for (double along : {0.0, 0.5, 1.0})
                EXPECT_LE(Distance(EllipsePointOf(before, before[5] + along * sweep),
                                   EllipsePointOf(after, after[5] + along * sweepAfter)),
                          tolerance)
                    << along;
            continue;
        }
        // Each end of an axis is an end of an axis of the copy.
        for (double t : {0, 90, 180, 270}) {
            double nearest = std::numeric_limits<double>::max();
            for (double u : {0, 90, 180, 270})
                nearest = std::min(nearest,
                                   Distance(EllipsePointOf(before, t), EllipsePointOf(after, u)));
            EXPECT_LE(nearest, tolerance) << t;
        }
    }
}

// Horizontal and vertical texts at several angles and base points keep their boxes where
// they were.
TEST_F(JwcExport, TextsComeBackWhereTheyWere) {
    const char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
    const struct {
        bool vertical;
        double angle;
        int hbase, vbase;
    } cases[] = {{false, 0, 0, 2}, {false, 30, 1, 1}, {false, 200, 2, 0}, {true, 0, 0, 0},
                 {true, 90, 2, 0}, {true, 135, 1, 2}, {true, 300, 0, 1}};
    NewPage("S", 0.01);
    std::vector<std::vector<CFloatPoint>> originals;
    for (const auto& c : cases) {
        CCadObject* text = AddText({150, 100}, "AB\x93\xfa", 5, c.vertical);
        const std::pair<int, PropValue> properties[] = {
            {PROP_FONT_NAME, PropValue::FromString(kGothic)},
            {PROP_TEXT_ANGLE, PropValue::FromDouble(c.angle)},
            {PROP_HBASE, PropValue::FromInt(c.hbase)},
            {PROP_VBASE, PropValue::FromInt(c.vbase)}};
        for (const auto& [index, value] : properties)
            CC_ObjectParametersInfo(text, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value),
                                    index);
        originals.push_back(BoxCorners(text));
    }
    const std::vector<CCadShape*> shapes = AllShapes(*ImportBack(Export(), false));
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "vertical " << cases[i].vertical << " angle " << cases[i].angle);
        EXPECT_EQ(PropertyOf(shapes[i], PROP_VERTICAL).GetInt(), cases[i].vertical ? 1 : 0);
        const std::vector<CFloatPoint> corners = BoxCorners(shapes[i]);
        for (std::size_t k = 0; k < corners.size(); ++k)
            EXPECT_LE(Distance(corners[k], originals[i][k]), 1e-3) << "corner " << k;
    }
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// File units per paper millimetre on the A3 paper of the fixture.
constexpr double kUnitsPerMm = 518.0 / 420;
// The largest float in paper millimetres.
const double kFloatEdgeMm = std::numeric_limits<float>::max() / kUnitsPerMm;

// The names of the files in a folder.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string UnfitMessage(const char* kind) {
    return std::string("図形「") + kind +
           "」の値が JWC ファイルで表せる範囲を超えているため、保存できませんでした。";
}

} // namespace

// A shape with a value beyond its field fails the save and is named; the earlier file stays
// byte for byte and nothing else is left in its folder.
TEST_F(JwcExport, ValuesBeyondTheirFieldsFailTheSaveAndNameTheShape) {
    const auto texts = [this](int count, std::size_t bytes) {
        for (int i = 0; i < count; ++i)
            AddText({0, double(i)}, std::string(bytes - 1, 'x').c_str());
    };
    const struct {
        const char* name;
        std::function<void()> add;
        const char* kind;
    } rows[] = {
        {"line to 1e300",
         [&] {
             AddLine({0, 0}, {1e300, 0});
         },
         "線"},
        {"line to -1e300",
         [&] {
             AddLine({0, -1e300}, {0, 0});
         },
         "線"},
        {"line to NaN",
         [&] {
             AddLine({0, 0}, {kNaN, 0});
         },
         "線"},
        {"line to infinity",
         [&] {
             AddLine({0, 0}, {0, kInfinity});
         },
         "線"},
        {"line to 3.5e38",
         [&] {
             AddLine({0, 0}, {3.5e38, 0});
         },
         "線"},
        {"line just past a float",
         [&] {
             AddLine({0, 0}, {kFloatEdgeMm * 1.00001, 0});
         },
         "線"},
        {"circle of radius 1e39",
         [&] {
             AddCircle({0, 0}, 1e39);
         },
         "円"},
        {"circle at 1e300",
         [&] {
             AddCircle({0, 1e300}, 5);
         },
         "円"},
        {"arc of radius 1e39",
         [&] {
             AddArc({0, 0}, 1e39, 0, 90);
         },
         "円弧"},
        {"text at 1e300",
         [&] {
             AddText({1e300, 0}, "x");
         },
         "文字"},
        {"mark at -1e300",
         [&] {
             AddMark({-1e300, 0}, 0);
         },
         "マーク"},
        {"auxiliary mark at 1e300",
         [&] {
             AddMark({1e300, 0}, kAuxiliary);
         },
         "マーク"},
        {"texts past the 16-bit offsets", [&] { texts(65, 1009); }, "文字"},
    };
    const std::string target = FilePath("out.jwc");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NewPage("S", 0.01);
        AddLine({0, 0}, {10, 0});
        row.add();
        WriteFile(target, "earlier drawing");
        const std::size_t shown = m_driver.Messages().size();
        EXPECT_TRUE(Export("out.jwc").empty());
        EXPECT_EQ(ReadFile(target), "earlier drawing");
        EXPECT_EQ(FileNames(fs::path(target).parent_path()), std::vector<std::string>{"out.jwc"});
        EXPECT_EQ(MessageAfter(shown), UnfitMessage(row.kind));
    }
    // A sheet scale too small for the file's floats fails the save as well; no shape is at
    // fault, and the host says that the save failed.
    NewPage("S", 1e50);
    AddLine({0, 0}, {10, 0});
    WriteFile(target, "earlier drawing");
    EXPECT_TRUE(Export("out.jwc").empty());
    EXPECT_EQ(ReadFile(target), "earlier drawing");
}

// Values just inside their fields are written and the file opens again with them.
TEST_F(JwcExport, ValuesJustInsideTheirFieldsReadBack) {
    NewPage("S", 0.01);
    const double inside = kFloatEdgeMm * 0.99999;
    AddLine({-inside, 0}, {inside, 0});
    AddCircle({0, 0}, inside);
    AddCircle({0, 0}, 5, 0.00004); // flatness 0.4 / 10000 rounds to 0
    AddArc({0, 0}, 5, -1e-9, 359.9999999);
    // Texts of 65,535 bytes in all, zero bytes included.
    for (int i = 0; i < 65; ++i)
        AddText({0, double(i)}, std::string(1007, 'x').c_str());
    AddText({0, 70}, std::string(14, 'y').c_str());
    const std::string bytes = Export();
    ASSERT_FALSE(bytes.empty());
    jwc::Drawing drawing;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
    ASSERT_EQ(drawing.shapes.lines.size(), 1u);
    EXPECT_EQ(drawing.shapes.lines[0].x2, static_cast<float>(inside * kUnitsPerMm));
    EXPECT_EQ(drawing.shapes.lines[0].x1, -drawing.shapes.lines[0].x2);
    ASSERT_EQ(drawing.shapes.circles.size(), 3u);
    EXPECT_EQ(drawing.shapes.circles[0].radius, drawing.shapes.lines[0].x2);
    EXPECT_EQ(drawing.shapes.circles[1].flatness, 0);
    EXPECT_EQ(drawing.shapes.circles[2].start, 0u);
    EXPECT_EQ(drawing.shapes.circles[2].end, 0u + 1); // a turn wraps to 0, so one unit later
    ASSERT_EQ(drawing.shapes.texts.size(), 66u);
    EXPECT_EQ(drawing.shapes.texts.back().offset, 65 * 1008);
    EXPECT_EQ(AllShapes(*ImportBack(bytes, false)).size(), 70u);

    // A real scale whose float is the smallest kind of float still reads back as a positive
    // number: a scale beyond the range the program works with, not one that is none.
    NewPage("S", 1e40);
    AddLine({0, 0}, {10, 0});
    const std::string scaled = Export("scaled.jwc");
    ASSERT_TRUE(jwc::ParseDrawing(Span(scaled), drawing, error)) << error.what;
    for (const int group : jwc::UnusableGroupScales(drawing))
        EXPECT_EQ(jwc::ScaleFaultOf(drawing.groupScales[group]), jwc::ScaleFault::OutOfRange);
}

// The drawings the fuzzer found: a line beyond a float fails the save; an ellipse ten times
// as high as wide is written as the ellipse turned and comes back.
TEST_F(JwcExport, FoundDrawingsFailOrComeBack) {
    const fs::path data = fs::path(BRIVEL_TEST_DATA_DIR) / "jwc";
    ASSERT_TRUE(m_document.OnOpenDocument((data / "jwc-line-beyond-float.bvx").string()));
    const std::size_t shown = m_driver.Messages().size();
    EXPECT_TRUE(Export("line.jwc").empty());
    EXPECT_FALSE(fs::exists(FilePath("line.jwc")));
    EXPECT_EQ(MessageAfter(shown), UnfitMessage("線"));

    ASSERT_TRUE(m_document.OnOpenDocument((data / "jwc-ellipse-flatness.bvx").string()));
    const std::string bytes = Export("ellipse.jwc");
    jwc::Drawing drawing;
    jwc::ParseError error;
    ASSERT_TRUE(jwc::ParseDrawing(Span(bytes), drawing, error)) << error.what;
    ASSERT_EQ(drawing.shapes.circles.size(), 1u);
    EXPECT_EQ(drawing.shapes.circles[0].flatness, 1000);
    const std::vector<CCadShape*> shapes = AllShapes(*ImportBack(bytes, false));
    ASSERT_EQ(shapes.size(), 1u);
    const std::vector<double> block = DataOf(shapes[0]);
    EXPECT_NEAR(block[2] * block[3], 5, 1e-3); // the shorter semi-axis, whichever way round
}
