// Importing DXF files into a new page: the fixtures written by ezdxf, the resolution of
// colours and line types, blocks, texts, the automatic scale, and files that must fail cleanly.

#include "DxfTestSupport.h"

#include "Cp932Text.h"
#include "DxfBuilder.h"
#include "DxfParser.h"

#include "core/ShapeCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// CP932 texts of the fixtures.
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x90\x7d\x96\xca"; // 日本語の図面
const std::string kDiameter20 = "\x83\xb3"
                                "20";
const std::string kMoriGai = "\x90\x58?\x8a\x4f \x93\xfa"; // 森?外 日

const std::string kBlockInsert =
    "GROUP[GROUP[LINE #ff0000 s0],CIRCLE #00ff00 s1]"; // by-block line blue, its own circle green

// Layers and shapes that the R12 and R2000 fixtures share.
std::vector<LayerDescription> CommonLayers(std::vector<std::string> layer0,
                                           std::string wallPolygon) {
    return {
        {"0", std::move(layer0)},
        {"Defpoints", {}},
        {"WALL", {"LINE #0000ff s1", std::move(wallPolygon)}},
        {"DOOR",
         // Colour 40 is the colour index's orange.
         {"LINE #00bfff s0", "ARC #000000 s0", "TEXT #ff0000 s0 '" + kDiameter20 + "'",
          kBlockInsert}},
        {"OFF", {"CIRCLE #1000000 s0"}},
    };
}

TEST_F(DxfTest, FixturesGiveTheirLayersShapesColoursStylesAndTexts) {
    const std::string vertical = "TEXT #000000 s0 '" + kJapanese + "'";
    const std::string mtext = "MTEXT #000000 s0 '" +
                              [] {
                                  std::string text;
                                  for (int i = 0; i < 27; ++i)
                                      text += "ABCDEFGHIJ";
                                  return text;
                              }() +
                              "\nUnder\n" + kJapanese + "'";
    const std::string dimension = "GROUP[LINE #000000 s0,LINE #000000 s0,LINE #000000 s0,"
                                  "LINE #000000 s0,TEXT #000000 s0 '100']";
    const struct {
        const char* file;
        std::vector<LayerDescription> layers;
    } cases[] = {
        {"r12_lf.dxf", CommonLayers({vertical}, "POLYGON #0000ff s1")},
        {"r12_crlf.dxf", CommonLayers({vertical}, "POLYGON #0000ff s1")},
        {"r2000.dxf", CommonLayers({vertical, dimension, mtext}, "POLYGON #0000ff s1")},
        {"r2007_utf8.dxf",
         {{"0", {"TEXT #000000 s0 '" + kJapanese + "'", "TEXT #000000 s0 '" + kMoriGai + "'"}},
          {"Defpoints", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Import(TestDxfPath(c.file)), 1);
        EXPECT_EQ(DescribePage(), c.layers);
    }
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(DxfTest, LineEndsDoNotChangeThePage) {
    ASSERT_EQ(Import(TestDxfPath("r12_lf.dxf")), 1);
    const std::vector<LayerDescription> lf = DescribePage(true);
    ASSERT_EQ(Import(TestDxfPath("r12_crlf.dxf")), 1);
    EXPECT_EQ(DescribePage(true), lf);
    // The positions themselves: the block insert moved, scaled by 2 in x and turned.
    EXPECT_EQ(lf[3].shapes[3].substr(0, 63),
              "GROUP[GROUP[LINE #ff0000 s0 (200.000 100.000) (200.000 120.000)");
}

TEST(DxfColor, NumbersResolveAgainstTheLayerTable) {
    const std::map<std::string, int> layers = {
        {"RED", 1}, {"OFF", -3}, {"ANY", 256}, {"BYBLOCK", 0}};
    const struct {
        int number;
        const char* layer;
        bool inBlock;
        std::uint32_t value;
        bool byBlock;
    } cases[] = {
        {256, "RED", false, 0x0000FF, false},
        {256, "UNLISTED", false, 0, false},
        {256, "OFF", false, dxf::kNoColor, false},
        {256, "ANY", false, 0, false},
        {256, "BYBLOCK", false, dxf::kNoColor, false},
        {40, "RED", false, 0x00BFFF, false}, // the colour index's orange
        {7, "RED", false, 0, false},         // black on white paper
        {9, "RED", false, 0xC0C0C0, false},
        {255, "RED", false, 0xFFFFFF, false},
        {300, "RED", false, 0, false},
        {-1, "RED", false, dxf::kNoColor, false},
        {0, "RED", false, dxf::kNoColor, false},
        {0, "RED", true, dxf::kNoColor, true},
        {3, "0", true, dxf::kNoColor, true}, // layer "0" in a block takes the insert's
        {3, "0", false, 0x00FF00, false},
    };
    for (const auto& c : cases) {
        const dxf::ResolvedColor color = dxf::ResolveColor(c.number, c.layer, c.inBlock, layers);
        EXPECT_EQ(color.value, c.value) << c.number << " " << c.layer;
        EXPECT_EQ(color.byBlock, c.byBlock) << c.number << " " << c.layer;
    }
}

// A HEADER section with the limits (0,0)-(420000,297000).
std::string LimitsOf420By297Metres() {
    return DxfPairs({{0, "SECTION"},
                     {2, "HEADER"},
                     {9, "$LIMMIN"},
                     {10, "0"},
                     {20, "0"},
                     {9, "$LIMMAX"},
                     {10, "420000"},
                     {20, "297000"},
                     {0, "ENDSEC"}});
}

// Limits (0,0)-(420000,297000) on A3 landscape: width-led factor 1/1000, lower left to the
// paper's origin.
TEST_F(DxfTest, AutomaticScaleAnswers) {
    GetOptionManager().paperSize = {"A3", 420, 297};
    GetOptionManager().paperDirect = 1;
    const std::string file =
        LimitsOf420By297Metres() +
        DxfEntities(
            {{0, "LINE"}, {8, "A"}, {10, "100000"}, {20, "50000"}, {11, "200000"}, {21, "50000"}});
    const struct {
        dxf::ScaleAnswer answer;
        int result;
        int pagesAdded;
        const char* line;
        int status;
    } cases[] = {
        {dxf::ScaleAnswer::Yes, 1, 1, "LINE #000000 s0 (100.000 50.000) (200.000 50.000)",
         PLUGIN_STATUS_OK},
        {dxf::ScaleAnswer::No, 1, 1,
         "LINE #000000 s0 (100000.000 50000.000) (200000.000 50000.000)", PLUGIN_STATUS_OK},
        // The host then tries no other plug-in and says nothing.
        {dxf::ScaleAnswer::Cancel, 0, 0, nullptr, PLUGIN_STATUS_CANCELLED},
    };
    for (const auto& c : cases) {
        const int pages = m_document.GetPageCount();
        m_answer = c.answer;
        EXPECT_EQ(ImportText(file), c.result);
        EXPECT_EQ(m_status, c.status);
        EXPECT_EQ(m_document.GetPageCount(), pages + c.pagesAdded);
        if (c.line) {
            EXPECT_EQ(DescribePage(true).back().shapes, std::vector<std::string>{c.line});
        }
    }
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(DxfTest, InsertIsMovedScaledAndTurnedAboutItsPoint) {
    const std::string file =
        DxfPairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "B"},           {10, "10"},
                  {20, "0"},      {0, "LINE"},   {8, "0"},      {10, "10"},         {20, "0"},
                  {11, "20"},     {21, "0"},     {0, "ENDBLK"}, {0, "ENDSEC"},      {0, "SECTION"},
                  {2, "TABLES"},  {0, "TABLE"},  {2, "LAYER"},  {70, "2147483647"}, {0, "LAYER"},
                  {2, "BLUE"},    {62, "5"},     {0, "ENDTAB"}, {0, "ENDSEC"}}) +
        DxfEntities({{0, "INSERT"},
                     {8, "BLUE"},
                     {2, "B"},
                     {10, "0"},
                     {20, "0"},
                     {41, "2"},
                     {42, "1"},
                     {50, "90"}});
    ASSERT_EQ(ImportText(file), 1);
    EXPECT_EQ(DescribePage(true).back().shapes,
              std::vector<std::string>{"GROUP[LINE #ff0000 s0 (0.000 0.000) (0.000 20.000)]"});
}

TEST_F(DxfTest, MTextPlacementFollowsItsAttachmentPoint) {
    const auto mtext = [](const char* text, const char* attachment) {
        return DxfEntities({{0, "MTEXT"},
                            {8, "T"},
                            {10, "100"},
                            {20, "100"},
                            {40, "5"},
                            {71, attachment},
                            {1, text}});
    };
    // One line: a single-line text with the attachment as base point.
    ASSERT_EQ(ImportText(mtext("Text", "9")), 1);
    CCadObject* text = Handle(CC_DocumentParametersInfo(
        DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)), 0));
    ASSERT_EQ(CC_ObjectParametersInfo(text, OBJPI_GET_TYPE, nullptr, 0), kTypeText);
    EXPECT_EQ(ShapeIntProperty(text, PROP_HBASE), 2);
    EXPECT_EQ(ShapeIntProperty(text, PROP_VBASE), 2);
    // Three lines attached in the middle: the fitted box moves left and down by half its size.
    ASSERT_EQ(ImportText(mtext("One\\PTwo\\PThree", "5")), 1);
    CCadObject* box = Handle(CC_DocumentParametersInfo(
        DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)), 0));
    ASSERT_EQ(CC_ObjectParametersInfo(box, OBJPI_GET_TYPE, nullptr, 0), kTypeMultiText);
    double data[5] = {};
    ASSERT_TRUE(CC_ObjectParametersInfo(box, OBJPI_GET_DATA, data, 36));
    EXPECT_GT(data[2], 0);
    EXPECT_NEAR(data[0], 100 - data[2] / 2, 1e-9);
    EXPECT_NEAR(data[1], 100 - data[3] / 2, 1e-9);
    EXPECT_EQ(ShapeText(box), "One\nTwo\nThree");
    // An attachment out of range moves nothing.
    for (const char* attachment : {"-2147483648", "10"}) {
        ASSERT_EQ(ImportText(mtext("One\\PTwo", attachment)), 1);
        const std::string shape = DescribePage(true).back().shapes.front();
        EXPECT_TRUE(shape.starts_with("MTEXT #000000 s0 'One\nTwo' (100.000 100.000)")) << shape;
    }
}

TEST_F(DxfTest, SelfInsertingBlocksImportWithoutTheRepeat) {
    const std::string file =
        DxfPairs({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "SELF"},  {0, "LINE"},
                  {8, "0"},       {11, "1"},     {0, "INSERT"}, {2, "SELF"},  {0, "ENDBLK"},
                  {0, "BLOCK"},   {2, "A"},      {0, "CIRCLE"}, {8, "0"},     {40, "1"},
                  {0, "INSERT"},  {2, "B"},      {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"},
                  {0, "ARC"},     {8, "0"},      {40, "1"},     {51, "90"},   {0, "INSERT"},
                  {2, "A"},       {0, "ENDBLK"}, {0, "ENDSEC"}}) +
        DxfEntities({{0, "INSERT"},
                     {8, "L"},
                     {2, "SELF"},
                     {0, "INSERT"},
                     {8, "L"},
                     {2, "A"},
                     {0, "LINE"},
                     {8, "L"},
                     {11, "5"}});
    ASSERT_EQ(ImportText(file), 1);
    EXPECT_EQ(DescribePage().back().shapes,
              (std::vector<std::string>{"GROUP[LINE #000000 s0]",
                                        "GROUP[CIRCLE #000000 s0,GROUP[ARC #000000 s0]]",
                                        "LINE #000000 s0"}));
    EXPECT_TRUE(m_failures.empty());
}

// An insert's point, scales and angle (degrees).
struct InsertPlace {
    double x, y, sx, sy, angle;
};

std::vector<std::pair<int, std::string>> InsertPairs(const std::string& block,
                                                     const InsertPlace& place) {
    return {{0, "INSERT"},
            {8, "L"},
            {2, block},
            {10, std::to_string(place.x)},
            {20, std::to_string(place.y)},
            {41, std::to_string(place.sx)},
            {42, std::to_string(place.sy)},
            {50, std::to_string(place.angle)}};
}

// The shape moved by (at - base), scaled about at and turned about at, as an insert places it.
void PlaceByInsert(CCadObject* shape, CFloatPoint base, const InsertPlace& place) {
    const CFloatPoint at(place.x, place.y);
    CFloatPoint offset = at - base;
    CC_ObjectParametersInfo(shape, OBJPI_MOVE, &offset, 0);
    ShapeScaleParams scale{at, place.sx, place.sy};
    CC_ObjectParametersInfo(shape, OBJPI_SCALE, &scale, 0);
    ShapeRotateParams rotate{at, place.angle * std::numbers::pi / 180};
    CC_ObjectParametersInfo(shape, OBJPI_ROTATE, &rotate, 0);
}

// A line, an arc and a text in block IN (base 5,5), inserted into block MID beside a line of
// its own, and MID inserted into the drawing: each shape lies where the inner insert and then the
// outer one put it, moved, scaled and turned in turn, whatever the scales (alike, mirrored or
// uneven) and however the inserts' steps are combined.
TEST_F(DxfTest, NestedInsertsPlaceEachShapeByEveryInsertInTurn) {
    const std::vector<std::pair<int, std::string>> shapes = {
        {0, "LINE"}, {8, "A"},   {10, "5"}, {20, "5"},   {11, "15"}, {21, "5"},   {0, "ARC"},
        {8, "A"},    {10, "10"}, {20, "5"}, {40, "3"},   {50, "30"}, {51, "120"}, {0, "TEXT"},
        {8, "A"},    {10, "5"},  {20, "8"}, {40, "2.5"}, {50, "10"}, {1, "T"}};
    const struct {
        InsertPlace inner;
        InsertPlace outer;
    } cases[] = {
        {{10, 0, 2, 2, 90}, {100, 50, 3, 3, 30}},  {{10, 0, 1, 1, 0}, {100, 50, -1, 1, 0}},
        {{10, 0, -1, 1, 45}, {100, 50, 2, 2, 90}}, {{10, 0, 2, 1, 90}, {100, 50, 1, 2, 0}},
        {{10, 0, 2, 2, 0}, {100, 50, 2, 1, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inner.sx) + " " + std::to_string(c.inner.sy) + " " +
                     std::to_string(c.outer.sx) + " " + std::to_string(c.outer.sy));
        // The shapes alone, placed by hand.
        ASSERT_EQ(ImportText(DxfEntities(shapes)), 1);
        std::vector<std::string> expected;
        CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0));
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0))) {
            CCadObject* clone = Handle(CC_ObjectParametersInfo(shape, OBJPI_CLONE, nullptr, 0));
            PlaceByInsert(clone, {5, 5}, c.inner);
            PlaceByInsert(clone, {0, 0}, c.outer);
            expected.push_back(DescribeShape(clone, true));
            CC_ReleaseObject(clone);
        }
        std::vector<std::pair<int, std::string>> blocks = {
            {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "IN"}, {10, "5"}, {20, "5"}};
        blocks.insert(blocks.end(), shapes.begin(), shapes.end());
        blocks.insert(blocks.end(), {{0, "ENDBLK"}, {0, "BLOCK"}, {2, "MID"}});
        const auto inner = InsertPairs("IN", c.inner);
        blocks.insert(blocks.end(), inner.begin(), inner.end());
        blocks.insert(blocks.end(),
                      {{0, "LINE"}, {8, "A"}, {11, "1"}, {0, "ENDBLK"}, {0, "ENDSEC"}});
        ASSERT_EQ(ImportText(DxfPairs(blocks) + DxfEntities(InsertPairs("MID", c.outer))), 1);
        std::string nested = "GROUP[GROUP[";
        for (size_t i = 0; i < expected.size(); ++i)
            nested += (i ? "," : "") + expected[i];
        nested += "],";
        EXPECT_EQ(DescribePage(true).back().shapes.front().substr(0, nested.size()), nested);
    }
}

// A DXF file of blocks nested depth deep, each inserting the next count times.
std::string NestedBlocks(int depth, int count) {
    std::vector<std::pair<int, std::string>> pairs = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (int level = 0; level < depth; ++level) {
        pairs.insert(pairs.end(), {{0, "BLOCK"}, {2, "B" + std::to_string(level)}});
        if (level == depth - 1)
            pairs.insert(pairs.end(), {{0, "LINE"}, {8, "0"}, {11, "1"}});
        else
            for (int i = 0; i < count; ++i)
                pairs.insert(pairs.end(), {{0, "INSERT"}, {2, "B" + std::to_string(level + 1)}});
        pairs.push_back({0, "ENDBLK"});
    }
    pairs.push_back({0, "ENDSEC"});
    return DxfPairs(pairs) + DxfEntities({{0, "INSERT"}, {8, "L"}, {2, "B0"}});
}

// Files that must fail with a message that says why, adding nothing to the document; the
// status tells the host that the user has heard why.
TEST_F(DxfTest, MalformedFilesFailWithTheirMessageAndAddNothing) {
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"truncated_block.dxf", "BLOCK INNER の途中"},
        {"code_without_value.dxf", "グループコードの値がない"},
        {"binary.dxf", "バイナリ形式"},
        {"no_sections.dxf", "セクションが見つかりません"},
        {"nested_blocks.dxf", "2000000 個を超えます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int pages = m_document.GetPageCount();
        m_failures.clear();
        EXPECT_EQ(Import(TestDxfPath("malformed/" + c.name)), 0);
        ASSERT_EQ(m_failures.size(), 1u);
        EXPECT_NE(m_failures[0].find(c.message), std::string::npos) << m_failures[0];
        EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
        EXPECT_EQ(m_document.GetPageCount(), pages);
        EXPECT_EQ(m_questions, 0);
    }
}

TEST_F(DxfTest, LimitsOfLinesAndNestingFailToo) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {DxfEntities({{0, "TEXT"}, {1, std::string(20 * 1024 * 1024, 'x')}}),
         "8 行目: 行が長すぎます"},
        {NestedBlocks(66, 1), "64 段を超えています"},
    };
    for (const auto& c : cases) {
        m_failures.clear();
        EXPECT_EQ(ImportText(c.text), 0);
        ASSERT_EQ(m_failures.size(), 1u);
        EXPECT_NE(m_failures[0].find(c.message), std::string::npos) << m_failures[0];
        EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
    }
    EXPECT_EQ(ImportText(NestedBlocks(64, 1)), 1);
    EXPECT_EQ(Import(FilePath("missing.dxf")), 0);
    EXPECT_EQ(m_failures.back(),
              "DXF ファイル missing.dxf を読み込めません。\nファイルを開けません");
    EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
}

// A file without entities gives its table's layers, or one layer to draw on.
TEST_F(DxfTest, FilesWithoutEntitiesGiveLayersOnly) {
    const struct {
        std::string text;
        std::vector<LayerDescription> layers;
    } cases[] = {
        {DxfPairs({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"}}),
         {{"0", {}}}},
        {DxfPairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"},  {0, "LTYPE"},
                   {2, "DASH"},    {49, "5"},     {49, "-2"},   {0, "ENDTAB"}, {0, "TABLE"},
                   {2, "STYLE"},   {0, "STYLE"},  {2, "V"},     {70, "4"},     {0, "ENDTAB"},
                   {0, "TABLE"},   {2, "LAYER"},  {0, "LAYER"}, {2, "Z"},      {6, "DASH"},
                   {0, "LAYER"},   {2, "A"},      {0, "LAYER"}, {2, ""},       {0, "ENDTAB"},
                   {0, "ENDSEC"},  {0, "EOF"}}),
         {{"Z", {}}, {"A", {}}}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ImportText(c.text), 1);
        EXPECT_EQ(DescribePage(), c.layers);
    }
}

// A file cut off among its entities keeps the shapes before the cut, and says where it ends;
// the record the cut falls in is left out.
TEST_F(DxfTest, FileCutOffAmongItsEntitiesKeepsWhatCameBefore) {
    const std::string start =
        DxfPairs({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "A"}, {11, "1"}});
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {start + DxfPairs({{0, "CIRCLE"}, {8, "A"}, {40, "2"}}),
         "16 行目: ENTITIES の途中でファイルが終わっています"},
        {start + DxfPairs({{0, "POLYLINE"}, {8, "A"}, {0, "VERTEX"}, {10, "1"}}),
         "18 行目: POLYLINE の途中でファイルが終わっています"},
        {start + DxfPairs({{0, "CIRCLE"}}) + "0\n", "13 行目: グループコードの値がないまま"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        m_failures.clear();
        ASSERT_EQ(ImportText(c.text, "cut.dxf"), 1);
        EXPECT_EQ(DescribePage().back().shapes, std::vector<std::string>{"LINE #000000 s0"});
        ASSERT_EQ(m_failures.size(), 1u);
        EXPECT_TRUE(
            m_failures[0].starts_with("DXF ファイル cut.dxf は途中で切れています。\n" + c.message))
            << m_failures[0];
    }
}

// An LWPOLYLINE's vertex count may disagree with the vertices it holds: those are imported.
TEST_F(DxfTest, LwPolylineTakesTheVerticesItHoldsWhateverItsCount) {
    for (const char* count : {"2147483647", "-1", "2", "5", "3"}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(ImportText(DxfEntities({{0, "LWPOLYLINE"},
                                          {8, "A"},
                                          {90, count},
                                          {10, "0"},
                                          {20, "0"},
                                          {10, "1"},
                                          {20, "0"},
                                          {10, "1"},
                                          {20, "1"}})),
                  1);
        CCadObject* polygon = Handle(CC_DocumentParametersInfo(
            DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)),
            0));
        ASSERT_EQ(CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0), 3);
        CFloatPoint last;
        CC_ObjectParametersInfo(polygon, OBJPI_GET_VERTEX, &last, 2);
        EXPECT_EQ(last, CFloatPoint(1, 1));
    }
    EXPECT_TRUE(m_failures.empty());
}

// The fractions of a text's length that its alignment holds in place: the start, the centre,
// the end, or, for a text aligned or fitted between two points, both ends.
std::vector<double> AlignedFractions(const std::string& alignment) {
    if (alignment == "ALIGNED" || alignment == "FIT")
        return {0, 1};
    if (alignment.ends_with("LEFT"))
        return {0};
    if (alignment.ends_with("RIGHT"))
        return {1};
    return {0.5};
}

// An aligned text is as high as its font's proportions make it for its length; ezdxf takes
// every letter to be as wide as high, so only its baseline is compared.
Edges AlignedEdges(const std::string& alignment) {
    return alignment == "ALIGNED" ? Edges::Baseline : Edges::BaselineAndTop;
}

// Texts of every alignment, written by ezdxf, land where ezdxf places them.
TEST_F(DxfTest, AlignedTextsLandWhereEzdxfPlacesThem) {
    constexpr double kHeight = 5;
    ASSERT_EQ(Import(TestDxfPath("text_alignment.dxf")), 1);
    std::map<std::string, CCadObject*> texts;
    for (CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0));
         layer; layer = Handle(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0)))
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
            texts[ShapeText(shape)] = shape;
    std::istringstream placements(ReadFile(TestDxfPath("text_alignment.txt")));
    std::string alignment;
    int compared = 0;
    while (placements >> alignment) {
        SCOPED_TRACE(alignment);
        TextBoxCorners4 box;
        for (CFloatPoint& corner : box)
            placements >> corner.x >> corner.y;
        ASSERT_TRUE(texts.contains(alignment));
        ExpectSameAlignedEdges(HostTextBox(texts[alignment]), EzdxfBoxOnBaseline(box),
                               AlignedFractions(alignment), 0.1 * kHeight, AlignedEdges(alignment));
        ++compared;
    }
    EXPECT_EQ(compared, 15);
}

// The text's base point fields and its text point.
void ExpectTextPlace(CCadObject* text, int hbase, int vbase, CFloatPoint point) {
    EXPECT_EQ(ShapeIntProperty(text, PROP_HBASE), hbase);
    EXPECT_EQ(ShapeIntProperty(text, PROP_VBASE), vbase);
    TextShapeData data{};
    CC_ObjectParametersInfo(text, OBJPI_GET_DATA, &data, sizeof data);
    EXPECT_NEAR(data.point.x, point.x, 1e-9);
    EXPECT_NEAR(data.point.y, point.y, 1e-9);
}

// The base point and text point that an alignment gives: an ATTRIB's vertical alignment is its
// group 74 (its 73 is a field length), a text without a second point is placed by its first,
// a fit between coinciding points is centred, values out of range are left on the baseline,
// and a middle or bottom alignment allows for the descender (a third of the height, 6).
TEST_F(DxfTest, AlignmentGivesBasePointAndTextPoint) {
    using Groups = std::vector<std::pair<int, std::string>>;
    const struct {
        Groups groups;
        int hbase;
        int vbase;
        CFloatPoint point;
    } cases[] = {
        {{{0, "TEXT"}, {72, "2"}, {73, "3"}, {11, "50"}, {21, "50"}}, 2, 0, {50, 50}},
        {{{0, "ATTRIB"}, {72, "2"}, {73, "1"}, {74, "3"}, {11, "50"}, {21, "50"}}, 2, 0, {50, 50}},
        {{{0, "TEXT"}, {72, "1"}}, 1, 2, {7, 8}},
        {{{0, "TEXT"}, {72, "5"}, {11, "7"}, {21, "8"}}, 1, 2, {7, 8}},
        {{{0, "TEXT"}, {72, "9"}, {73, "-1"}, {11, "50"}, {21, "50"}}, 0, 2, {7, 8}},
        {{{0, "TEXT"}, {72, "4"}, {11, "50"}, {21, "50"}}, 1, 1, {50, 51}},
        {{{0, "TEXT"}, {73, "1"}, {11, "50"}, {21, "50"}}, 0, 2, {50, 52}},
    };
    for (const auto& c : cases) {
        Groups groups = c.groups;
        groups.insert(groups.end(), {{8, "A"}, {10, "7"}, {20, "8"}, {40, "6"}, {1, "Text"}});
        SCOPED_TRACE(DxfPairs(groups));
        ASSERT_EQ(ImportText(DxfEntities(groups)), 1);
        CCadObject* text = Handle(CC_DocumentParametersInfo(
            DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)),
            0));
        ExpectTextPlace(text, c.hbase, c.vbase, c.point);
    }
}

// Stray section and block ends are passed over; a file that only lacks its final "EOF" reads.
TEST_F(DxfTest, StrayEndsAndAMissingEofAreTolerated) {
    const std::string file = DxfPairs({{0, "ENDSEC"},
                                       {0, "SECTION"},
                                       {2, "ENTITIES"},
                                       {0, "ENDBLK"},
                                       {0, "LINE"},
                                       {8, "A"},
                                       {11, "1"},
                                       {0, "ENDSEC"},
                                       {0, "ENDSEC"}});
    ASSERT_EQ(ImportText(file), 1);
    EXPECT_EQ(DescribePage().back().shapes, std::vector<std::string>{"LINE #000000 s0"});
}

} // namespace

namespace {

// The sample drawings of Debian's librecad-data package, when it is installed.
constexpr char kSampleFolder[] = "/usr/share/librecad/library";

struct EntityCounts {
    int lines = 0;
    int circles = 0;
    int arcs = 0;
    bool blocks = false; // an INSERT or a DIMENSION, whose shapes land in groups
    bool operator==(const EntityCounts&) const = default;
};

// The test's own count of the ENTITIES section's records, pair by pair.
EntityCounts ScanEntities(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string code;
    std::string value;
    EntityCounts counts;
    bool inEntities = false;
    const auto trim = [](std::string& line) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    };
    while (std::getline(in, code) && std::getline(in, value)) {
        trim(code);
        trim(value);
        const int group = std::atoi(code.c_str());
        if (group == 2 && value == "ENTITIES")
            inEntities = true;
        if (group != 0 || !inEntities)
            continue;
        if (value == "ENDSEC")
            inEntities = false;
        counts.lines += value == "LINE";
        counts.circles += value == "CIRCLE";
        counts.arcs += value == "ARC";
        counts.blocks |= value == "INSERT" || value == "DIMENSION";
    }
    return counts;
}

EntityCounts CountShapes() {
    EntityCounts counts;
    for (CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0));
         layer; layer = Handle(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0)))
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0))) {
            const intptr_t type = CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0);
            counts.lines += type == kTypeLine;
            counts.circles += type == kTypeCircle;
            counts.arcs += type == kTypeArc;
        }
    return counts;
}

TEST_F(DxfTest, SampleDrawingsOfAnotherProgramImport) {
    if (!fs::is_directory(kSampleFolder))
        GTEST_SKIP() << "the librecad-data package is not installed: no sample drawings";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSampleFolder))
        if (entry.path().extension() == ".dxf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    int compared = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        m_failures.clear();
        ASSERT_EQ(Import(file.string()), 1) << (m_failures.empty() ? "" : m_failures[0]);
        const EntityCounts scanned = ScanEntities(ReadFile(file.string()));
        if (scanned.blocks)
            continue;
        EXPECT_EQ(CountShapes(), scanned);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// The page's extent on paper {left, top, right, bottom} and its sheet's scale factor.
struct Landing {
    std::array<double, 4> bounds;
    double factor;
};

Landing PageLanding() {
    CCadObject* page = Handle(CC_DocumentParametersInfo(DOCPI_GET_PAGE, nullptr, 0));
    Landing landing{};
    CC_ObjectParametersInfo(page, OBJPI_GET_BOUNDS, landing.bounds.data(), 1);
    CC_ObjectParametersInfo(page, OBJPI_GET_SCALE_FACTOR, &landing.factor, 0);
    return landing;
}

// Limits (0,0)-(420,297) that frame nothing of a drawing from (0,-841) to (594,0): the drawing's
// own extent is fitted to the paper at the largest listed scale that holds it, its lower left
// corner on the paper's. Limits that frame most of a drawing fit it, widened to hold it all.
TEST_F(DxfTest, AutomaticScaleFitsTheDrawingWhereItsLimitsDoNotFrameIt) {
    const std::string halfOutside =
        LimitsOf420By297Metres() +
        DxfEntities(
            {{0, "LINE"}, {8, "A"}, {10, "-100000"}, {20, "0"}, {11, "300000"}, {21, "297000"}});
    const struct {
        const char* file;
        std::string text; // written to the file when not empty
        CPaperSizeInfo paper;
        int direction;
        double factor;
        std::array<double, 4> bounds;
    } cases[] = {
        // 297 / 841 = 0.353 is nearest to 1:3.
        {"limits_below_origin.dxf", "", {"A3", 420, 297}, 1, 1.0 / 3, {0, 841.0 / 3, 198, 0}},
        // 420 / 841 = 0.4994 is nearest to 1:2, which would be 420.5 mm high: 1:3 holds it.
        {"limits_below_origin.dxf", "", {"A3", 420, 297}, 0, 1.0 / 3, {0, 841.0 / 3, 198, 0}},
        {"limits_below_origin.dxf", "", {"A1", 841, 594}, 0, 1, {0, 841, 594, 0}},
        // Three quarters of the line lie within the limits, which frame it: the area widens to
        // the left to hold the rest, 520 m across, and no listed scale is that small.
        {"inline.dxf",
         halfOutside,
         {"A3", 420, 297},
         1,
         420.0 / 520000,
         {0, 297000 * 420.0 / 520000, 400000 * 420.0 / 520000, 0}},
    };
    m_answer = dxf::ScaleAnswer::Yes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + std::to_string(c.direction));
        GetOptionManager().paperSize = c.paper;
        GetOptionManager().paperDirect = c.direction;
        ASSERT_EQ(c.text.empty() ? Import(TestDxfPath(c.file)) : ImportText(c.text, c.file), 1);
        const Landing landing = PageLanding();
        EXPECT_NEAR(landing.factor, c.factor, 1e-12);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(landing.bounds[i], c.bounds[i], 1e-6) << i;
    }
    EXPECT_TRUE(m_failures.empty());
}

// Limits that frame a drawing larger than the paper, across or up: the sheet takes the largest
// listed scale at which they fit the paper both ways, as the drawing's own extent does without
// limits, and every point lands on the paper.
TEST_F(DxfTest, AutomaticScaleFitsFramedLimitsOnThePaperBothWays) {
    const std::string rectangleAlone = DxfEntities({{0, "LWPOLYLINE"},
                                                    {8, "FRAME"},
                                                    {70, "1"},
                                                    {10, "0"},
                                                    {20, "0"},
                                                    {10, "500"},
                                                    {20, "0"},
                                                    {10, "500"},
                                                    {20, "300"},
                                                    {10, "0"},
                                                    {20, "300"}});
    const struct {
        const char* file;
        std::string text; // written to the file when not empty
        const char* paper;
        double width; // the paper's sides as listed
        double height;
        int direction;
        double factor;
    } cases[] = {
        // 420 / 500 across, 297 / 300 up: 1:1 would run 80 mm past the right edge.
        {"limits_wider_than_paper.dxf", "", "A3", 420, 297, 1, 0.5},
        {"limits_wider_than_paper.dxf", "", "A3", 420, 297, 0, 0.5},
        {"limits_wider_than_paper.dxf", "", "A1", 841, 594, 1, 1},
        {"no_limits.dxf", rectangleAlone, "A3", 420, 297, 1, 0.5},
        // 420 / 420 across, 297 / 400 up: 1:1 would run 103 mm past the top.
        {"limits_taller_than_paper.dxf", "", "A3", 420, 297, 1, 0.5},
        {"limits_taller_than_paper.dxf", "", "A3", 420, 297, 0, 0.5},
        {"limits_taller_than_paper.dxf", "", "A4", 297, 210, 1, 0.5},
    };
    m_answer = dxf::ScaleAnswer::Yes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + c.paper + " " + std::to_string(c.direction));
        GetOptionManager().paperSize = {c.paper, c.width, c.height};
        GetOptionManager().paperDirect = c.direction;
        ASSERT_EQ(c.text.empty() ? Import(TestDxfPath(c.file)) : ImportText(c.text, c.file), 1);
        const double across = c.direction ? c.width : c.height;
        const double up = c.direction ? c.height : c.width;
        const Landing landing = PageLanding();
        EXPECT_NEAR(landing.factor, c.factor, 1e-12);
        EXPECT_NEAR(landing.bounds[0], 0, 1e-6);
        EXPECT_NEAR(landing.bounds[3], 0, 1e-6);
        EXPECT_LE(landing.bounds[2], across + 1e-6);
        EXPECT_LE(landing.bounds[1], up + 1e-6);
    }
    EXPECT_TRUE(m_failures.empty());
}

// Limits left at A3 around a drawing that runs past them to the right or to the top: they
// frame most of it, and the area fitted widens to hold all of it, so the whole drawing lands
// on the paper at 1:2 rather than running 80 mm past the right edge, or 103 mm past the top, at
// 1:1. A drawing well inside larger limits is still placed by the limits alone, at 1:3 with its
// place within them kept.
TEST_F(DxfTest, AutomaticScalePutsADrawingThatRunsPastItsLimitsOnThePaper) {
    const struct {
        const char* file;
        double factor;
        std::array<double, 4> bounds;
    } cases[] = {
        {"limits_drawing_past_right.dxf", 0.5, {0, 150, 250, 0}},
        {"limits_drawing_past_top.dxf", 0.5, {0, 200, 210, 0}},
        {"limits_around_drawing.dxf", 1.0 / 3, {100.0 / 3, 400.0 / 3, 200, 100.0 / 3}},
    };
    m_answer = dxf::ScaleAnswer::Yes;
    GetOptionManager().paperSize = {"A3", 420, 297};
    GetOptionManager().paperDirect = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Import(TestDxfPath(c.file)), 1);
        const Landing landing = PageLanding();
        EXPECT_NEAR(landing.factor, c.factor, 1e-12);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(landing.bounds[i], c.bounds[i], 1e-6) << i;
    }
    EXPECT_TRUE(m_failures.empty());
}

// The page's extent {left, top, right, bottom} as the screen shows it: every text with the
// display text the page's handing over gives it, every rectangle measured afresh.
std::array<double, 4> ShownExtent(CBrivelDoc& document) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    page->VisitAllShapes(
        &document,
        [&](CCadShape& shape) {
            shape.DoCommand(&document, kCommandPageCurrent, 0);
            shape.InvalidateCache();
        },
        ListIndexes::Leave);
    const CFloatRect box = page->GetBoundingBox(&document, true);
    return {box.left, box.top, box.right, box.bottom};
}

// The listed scale next above factor, or 0 when none is.
double NextListedScale(double factor) {
    double next = 0;
    for (int i = 0; i < GetPaperInfoManager().GetPaperScaleCount(); ++i) {
        const double listed = GetPaperInfoManager().GetPaperScale(i).m_factor;
        if (listed > factor * (1 + 1e-9) && (next == 0 || listed < next))
            next = listed;
    }
    return next;
}

// Drawings led by their texts, as other programs write them: the automatic scale counts each
// text's width, so every text lands on the paper, at the largest listed scale that holds
// the whole drawing (the next one would not).
TEST_F(DxfTest, AutomaticScaleHoldsEveryTextOnThePaper) {
    using Pairs = std::vector<std::pair<int, std::string>>;
    const auto join = [](Pairs first, const Pairs& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const Pairs frame = {{0, "LWPOLYLINE"}, {8, "FRAME"}, {90, "4"},   {70, "1"},
                         {10, "0"},         {20, "0"},    {10, "400"}, {20, "0"},
                         {10, "400"},       {20, "200"},  {10, "0"},   {20, "200"}};
    const std::string tagBlock = DxfPairs({{0, "SECTION"},
                                           {2, "BLOCKS"},
                                           {0, "BLOCK"},
                                           {8, "0"},
                                           {2, "TAG"},
                                           {70, "0"},
                                           {10, "0"},
                                           {20, "0"},
                                           {0, "TEXT"},
                                           {8, "0"},
                                           {10, "0"},
                                           {20, "0"},
                                           {40, "5"},
                                           {1, "DOOR D-101 (900 x 2100) FIRE RATED"},
                                           {0, "ENDBLK"},
                                           {0, "ENDSEC"}});
    const struct {
        const char* name;
        std::string file;
        double factor;
    } cases[] = {
        // A 5 mm note to the right of a 400 x 200 frame, within limits left at A3.
        {"note beside a frame",
         DxfPairs({{0, "SECTION"},
                   {2, "HEADER"},
                   {9, "$LIMMIN"},
                   {10, "0"},
                   {20, "0"},
                   {9, "$LIMMAX"},
                   {10, "420"},
                   {20, "297"},
                   {0, "ENDSEC"}}) +
             DxfEntities(join(frame, {{0, "TEXT"},
                                      {8, "NOTES"},
                                      {10, "405"},
                                      {20, "95"},
                                      {40, "5"},
                                      {1, "NOTE: ALL SIZES IN MM"}})),
         0.5},
        // A 20 mm title centred on the start of a line: half of it lies left of the line.
        {"centred text",
         DxfEntities({{0, "LINE"},
                      {8, "0"},
                      {10, "0"},
                      {20, "0"},
                      {11, "400"},
                      {21, "250"},
                      {0, "TEXT"},
                      {8, "TITLE"},
                      {10, "-40"},
                      {20, "0"},
                      {40, "20"},
                      {1, "SECTION A"},
                      {72, "1"},
                      {11, "0"},
                      {21, "0"}}),
         0.5},
        // A text alone is fitted across by its width, not up by its height.
        {"lone text", DxfEntities({{0, "TEXT"}, {8, "0"}, {40, "2.5"}, {1, "A lone text"}}), 10},
        // A one-line MTEXT attached by its middle left to the end of a 400 mm line.
        {"one-line MTEXT",
         DxfEntities({{0, "LINE"},
                      {8, "0"},
                      {11, "400"},
                      {0, "MTEXT"},
                      {8, "0"},
                      {10, "400"},
                      {20, "0"},
                      {40, "10"},
                      {71, "4"},
                      {1, "Section A-A"}}),
         0.5},
        // A block's text, inserted near the frame's top right corner.
        {"text of a block",
         tagBlock + DxfEntities(join(
                        frame, {{0, "INSERT"}, {8, "TAGS"}, {2, "TAG"}, {10, "380"}, {20, "150"}})),
         0.5},
    };
    m_answer = dxf::ScaleAnswer::Yes;
    GetOptionManager().paperSize = {"A3", 420, 297};
    GetOptionManager().paperDirect = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ImportText(c.file), 1);
        const Landing landing = PageLanding();
        EXPECT_NEAR(landing.factor, c.factor, 1e-12);
        const std::array<double, 4> shown = ShownExtent(m_document);
        EXPECT_NEAR(shown[0], 0, 1e-6);
        EXPECT_NEAR(shown[3], 0, 1e-6);
        EXPECT_LE(shown[2], 420 + 1e-6);
        EXPECT_LE(shown[1], 297 + 1e-6);
        // What the plug-in measured is what the screen shows.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(landing.bounds[i], shown[i], 1e-6) << i;
        const double next = NextListedScale(landing.factor) / landing.factor;
        EXPECT_TRUE(shown[2] * next > 420 || shown[1] * next > 297)
            << "the next listed scale holds the drawing too";
    }
    EXPECT_TRUE(m_failures.empty());
}

TEST(DxfLimits, FrameTheDrawingWhenTheyHoldHalfOfItsExtent) {
    const dxf::Bounds limits = {0, 297, 420, 0};
    const struct {
        dxf::Bounds drawing;
        bool framed;
    } cases[] = {
        {{0, 0, 594, -841}, false},    // drawn below the origin
        {{10, 200, 400, 20}, true},    // inside
        {{-420, 297, 420, 0}, true},   // half inside
        {{-421, 297, 420, 0}, false},  // just under half
        {{0, 0, 420, 0}, true},        // a line along the bottom edge
        {{0, -1, 420, -1}, false},     // a line below it
        {{500, 100, 500, 100}, false}, // a point outside
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf::LimitsFrameDrawing(limits, c.drawing), c.framed)
            << c.drawing[0] << " " << c.drawing[1] << " " << c.drawing[2] << " " << c.drawing[3];
}

// The area fitted to the paper: the limits, widened on each side the drawing they frame runs
// past (by more than rounding); the drawing alone where they frame nothing of it or are unset.
TEST(DxfLimits, TheAreaFittedHoldsTheLimitsAndAllOfTheDrawingTheyFrame) {
    const dxf::Bounds limits = {0, 297, 420, 0};
    const struct {
        dxf::Bounds limits;
        dxf::Bounds drawing;
        dxf::Bounds area;
    } cases[] = {
        {limits, {10, 200, 400, 20}, limits},                    // inside
        {limits, {0, 297 + 1e-10, 420 + 1e-10, -1e-10}, limits}, // on them, rounded
        {limits, {0, 300, 500, 0}, {0, 300, 500, 0}},            // past right and top
        {limits, {-100, 297, 300, -50}, {-100, 297, 420, -50}},  // past left and bottom
        {limits, {0, 0, 594, -841}, {0, 0, 594, -841}},          // framing nothing
        {{0, 0, 0, 0}, {10, 200, 400, 20}, {10, 200, 400, 20}},  // no limits
    };
    for (const auto& c : cases) {
        const dxf::Bounds area = dxf::AreaToFit(c.limits, c.drawing);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(area[i], c.area[i]) << i << ": " << c.drawing[0] << " " << c.drawing[1]
                                                 << " " << c.drawing[2] << " " << c.drawing[3];
    }
}

// Arcs of a whole turn come in as circles, an arc of no sweep stays one; the ELLIPSE, and the
// SOLID of a block inserted twice, are named once the import is done. A dimension's definition
// point (a POINT on "Defpoints") is no loss and is not named.
TEST_F(DxfTest, WholeTurnArcsBecomeCirclesAndLeftOutRecordsAreNamed) {
    ASSERT_EQ(Import(TestDxfPath("arcs_and_left_out.dxf")), 1);
    EXPECT_EQ(
        DescribePage(true).back(),
        (LayerDescription{"A",
                          {"CIRCLE #000000 s0 (-10.000 10.000) (10.000 10.000) (10.000 -10.000) "
                           "(-10.000 -10.000) (0.000 10.000) (10.000 0.000) (0.000 -10.000) "
                           "(-10.000 0.000)",
                           "CIRCLE #000000 s0 (40.000 10.000) (60.000 10.000) (60.000 -10.000) "
                           "(40.000 -10.000) (50.000 10.000) (60.000 0.000) (50.000 -10.000) "
                           "(40.000 0.000)",
                           // No sweep: every handle at the one end, 45 degrees round.
                           "ARC #000000 s0 (107.071 7.071) (107.071 7.071) (107.071 7.071) "
                           "(107.071 7.071) (107.071 7.071) (107.071 7.071) (107.071 7.071) "
                           "(107.071 7.071)",
                           "ARC #000000 s0 (150.000 10.000) (160.000 10.000) (160.000 0.000) "
                           "(150.000 0.000) (155.000 10.000) (160.000 5.000) (155.000 0.000) "
                           "(150.000 5.000)",
                           "GROUP[LINE #000000 s0 (-5.000 50.000) (5.000 50.000)]",
                           "GROUP[LINE #000000 s0 (45.000 50.000) (55.000 50.000)]"}}));
    EXPECT_EQ(m_leftOut, std::vector<std::string>{"次の要素は読み込めませんでした\n"
                                                  "ELLIPSE: 1件\nSOLID: 2件"});
    EXPECT_TRUE(m_failures.empty());
    // A file that leaves nothing out says nothing.
    m_leftOut.clear();
    ASSERT_EQ(Import(TestDxfPath("r12_lf.dxf")), 1);
    EXPECT_TRUE(m_leftOut.empty()) << m_leftOut.front();
}

// One drawing written by a program that keeps the code page of its system: two layers in the
// layer table named in Japanese, a line on one, a TEXT and a two-line MTEXT on the other. The
// header names the version and the code page where header says, and each string is written
// in UTF-8 when utf8 says so, else in CP932.
enum class HeaderPlace { First, AfterEntities, None };
std::string JapaneseDrawing(const std::string& version, const std::string& codePage,
                            bool utf8Layers, bool utf8Texts,
                            HeaderPlace place = HeaderPlace::First) {
    const auto layerName = [&](const char* name) {
        return utf8Layers ? std::string(name) : cp932::FromUtf8(name);
    };
    const auto text = [&](const char* value) {
        return utf8Texts ? std::string(value) : cp932::FromUtf8(value);
    };
    std::vector<std::pair<int, std::string>> header = {
        {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}};
    if (!codePage.empty())
        header.insert(header.end(), {{9, "$DWGCODEPAGE"}, {3, codePage}});
    header.push_back({0, "ENDSEC"});
    const std::string tables = DxfPairs({{0, "SECTION"},
                                         {2, "TABLES"},
                                         {0, "TABLE"},
                                         {2, "LAYER"},
                                         {0, "LAYER"},
                                         {2, layerName("壁")},
                                         {62, "1"},
                                         {6, "CONTINUOUS"},
                                         {0, "LAYER"},
                                         {2, layerName("部屋")},
                                         {62, "5"},
                                         {6, "CONTINUOUS"},
                                         {0, "ENDTAB"},
                                         {0, "ENDSEC"}});
    const std::string entities = DxfPairs({{0, "SECTION"}, {2, "ENTITIES"},
                                           {0, "LINE"},    {8, layerName("壁")},
                                           {10, "0"},      {20, "0"},
                                           {11, "100"},    {21, "0"},
                                           {0, "TEXT"},    {8, layerName("部屋")},
                                           {10, "10"},     {20, "20"},
                                           {40, "3"},      {1, text("ROOM-A 会議室")},
                                           {0, "MTEXT"},   {8, layerName("部屋")},
                                           {10, "10"},     {20, "40"},
                                           {40, "3"},      {1, text("打合せ\\P予備室")},
                                           {0, "ENDSEC"}});
    const std::string headerText = place == HeaderPlace::None ? "" : DxfPairs(header);
    const std::string eof = DxfPairs({{0, "EOF"}});
    return place == HeaderPlace::AfterEntities ? tables + entities + headerText + eof
                                               : headerText + tables + entities + eof;
}

// A file of R2007 or later says its strings are UTF-8, but a program that keeps its system's
// code page writes them in Shift-JIS all the same. Each string that is no UTF-8 is read in
// CP932, wherever the header stands, and the message at the end says how many were and which
// code page the header names; the page is the one the same drawing gives as R2000. UTF-8
// strings read as UTF-8, in the same file too, and an R2000 file says nothing.
TEST_F(DxfTest, ShiftJisStringsOfAUtf8VersionReadAsTheirCodePage) {
    const std::string heading = "次の文字列は UTF-8 ではないため、";
    const std::string named =
        heading + "ヘッダーのコードページ ANSI_932 (シフト JIS) で読み込みました\n";
    const struct {
        const char* name;
        std::string file;
        std::string message; // empty: none
    } cases[] = {
        {"R2000 in Shift-JIS", JapaneseDrawing("AC1015", "ANSI_932", false, false), {}},
        {"R2010 in Shift-JIS", JapaneseDrawing("AC1024", "ANSI_932", false, false),
         named + "文字列: 7件"},
        {"R2010 in UTF-8", JapaneseDrawing("AC1024", "ANSI_932", true, true), {}},
        {"R2010 in UTF-8 with Shift-JIS texts", JapaneseDrawing("AC1024", "ANSI_932", true, false),
         named + "文字列: 2件"},
        {"R2010 in Shift-JIS, the header last",
         JapaneseDrawing("AC1024", "ANSI_932", false, false, HeaderPlace::AfterEntities),
         named + "文字列: 7件"},
        {"R2010 in Shift-JIS, no code page", JapaneseDrawing("AC1024", "", false, false),
         heading + "シフト JIS (CP932) で読み込みました\n文字列: 7件"},
        {"R2010 in Shift-JIS, a code page the program cannot read",
         JapaneseDrawing("AC1024", "ANSI_1361", false, false),
         "次の文字列は UTF-8 ではなく、ヘッダーのコードページ ANSI_1361 は読めないため、シフト "
         "JIS (CP932) で読み込みました\n文字列: 7件"},
        {"Shift-JIS without a header",
         JapaneseDrawing("AC1024", "ANSI_932", false, false, HeaderPlace::None),
         {}},
    };
    const std::vector<LayerDescription> expected = {
        {cp932::FromUtf8("壁"), {"LINE #0000ff s0"}},
        {cp932::FromUtf8("部屋"),
         {"TEXT #ff0000 s0 '" + cp932::FromUtf8("ROOM-A 会議室") + "'",
          "MTEXT #ff0000 s0 '" + cp932::FromUtf8("打合せ\n予備室") + "'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_leftOut.clear();
        ASSERT_EQ(ImportText(c.file), 1);
        EXPECT_EQ(DescribePage(), expected);
        EXPECT_EQ(m_leftOut, c.message.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{c.message});
        EXPECT_TRUE(m_failures.empty());
    }
    // The message comes first in the one message at the end, before what was left out.
    m_leftOut.clear();
    std::string withEllipse = JapaneseDrawing("AC1024", "ANSI_932", false, false);
    withEllipse.insert(withEllipse.rfind("0\nENDSEC\n0\nEOF"), "0\nELLIPSE\n8\n0\n");
    ASSERT_EQ(ImportText(withEllipse), 1);
    EXPECT_EQ(m_leftOut,
              std::vector<std::string>{named + "文字列: 7件\n次の要素は読み込めませんでした\n"
                                               "ELLIPSE: 1件"});
}

// The page is named after the file in the program's code page.
TEST_F(DxfTest, PageIsNamedAfterTheFileInCp932) {
    ASSERT_EQ(Import(TestDxfPath("図面テスト.dxf")), 1);
    EXPECT_EQ(m_document.GetCurrentPage()->GetName(),
              "\x90\x7d\x96\xca\x83\x65\x83\x58\x83\x67"); // 図面テスト
    EXPECT_EQ(DescribePage(true).back().shapes,
              std::vector<std::string>{"LINE #000000 s0 (0.000 0.000) (100.000 50.000)"});
}

// Vertical texts as the program writes them (style flag 4, angle + 270, alignment along the
// column in 72 and across it in 73, at 11/21) keep their base point and their place.
TEST_F(DxfTest, VerticalTextsAreAlignedAlongTheirColumn) {
    ASSERT_EQ(Import(TestDxfPath("vertical_text.dxf")), 1);
    const struct {
        const char* text;
        int hbase;
        int vbase;
        CFloatPoint point;
    } cases[] = {
        {"CENTRE", 0, 1, {100, 100}},
        {"TOP", 0, 0, {150, 100}},
        {"BOTTOM", 0, 2, {200, 100}},
        {"MIDDLE", 1, 1, {250, 100}},
    };
    std::map<std::string, CCadObject*> texts;
    CCadObject* layer =
        Handle(CC_DocumentParametersInfo(DOCPI_FIND_LAYER, const_cast<char*>("0"), 0));
    for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
         shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
        texts[ShapeText(shape)] = shape;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(texts.contains(c.text));
        CCadObject* text = texts[c.text];
        EXPECT_EQ(ShapeIntProperty(text, PROP_VERTICAL), 1);
        EXPECT_NEAR(ShapeDoubleProperty(text, PROP_TEXT_ANGLE), 0, 1e-9);
        ExpectTextPlace(text, c.hbase, c.vbase, c.point);
    }
}

// ezdxf, which no one here wrote, reads the fixtures as the tests above take them: the arcs
// sweep a whole turn, a whole turn and nothing; one drawing lies below the origin, outside its
// limits, two run past theirs and one lies well inside them.
TEST_F(DxfTest, EzdxfReadsTheArcAndLimitsFixturesAlike) {
    const std::string python = EzdxfPython();
    if (python.empty())
        GTEST_SKIP() << "no Python interpreter here imports ezdxf (python3-ezdxf)";
    const std::string report = FilePath("report.txt");
    const std::string script =
        "import sys, ezdxf\n"
        "from ezdxf import bbox\n"
        "out = open(sys.argv[3], 'w')\n"
        "arcs = ezdxf.readfile(sys.argv[1]).modelspace().query('ARC')\n"
        "out.write(' '.join(f'{a.construction_tool().angle_span:g}' for a in arcs) + '\\n')\n"
        "for name in sys.argv[2].split(','):\n"
        "    doc = ezdxf.readfile(name)\n"
        "    box = bbox.extents(doc.modelspace())\n"
        "    limits = [*doc.header['$LIMMIN'], *doc.header['$LIMMAX']]\n"
        "    out.write(' '.join(f'{v:g}' for v in limits) + '\\n')\n"
        "    corners = (box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y)\n"
        "    out.write(' '.join(f'{v:g}' for v in corners) + '\\n')\n";
    WriteFile(FilePath("check.py"), script);
    const std::string command = python + " " + FilePath("check.py") + " " +
                                TestDxfPath("arcs_and_left_out.dxf") + " " +
                                TestDxfPath("limits_below_origin.dxf") + "," +
                                TestDxfPath("limits_drawing_past_right.dxf") + "," +
                                TestDxfPath("limits_drawing_past_top.dxf") + "," +
                                TestDxfPath("limits_around_drawing.dxf") + " " + report;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(report), "360 360 0 90\n"
                                "0 0 420 297\n0 -841 594 0\n"
                                "0 0 420 297\n0 0 500 300\n"
                                "0 0 420 297\n0 0 420 400\n"
                                "0 0 1000 700\n100 100 600 400\n");
}

} // namespace
