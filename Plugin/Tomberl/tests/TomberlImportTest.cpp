// The SXF plug-in's entries and its import of whole files: the hand-written file with every
// kind of table and assembly, and the files it refuses.

#include "TomberlTestSupport.h"

#include "core/CadSheet.h"
#include "platform/DynamicLibrary.h"
#include "shapes/GroupShape.h"
#include "shapes/LabelShape.h"
#include "shapes/LineShape.h"
#include "shapes/TextShape.h"

namespace {

TEST_F(TomberlTest, TheLibraryDescribesItsImportAndExportEntries) {
    EXPECT_STREQ(Plugin().GetInfo().description, "SXF support ver 0.8");
    ASSERT_EQ(Plugin().GetEntryCount(), 2);
    const struct {
        const char* name;
        const char* caption;
        int kind;
        const char* fileType;
    } entries[] = {{"SXFImport", "SXF Import", PLUGIN_KIND_IMPORT, "sfc file"},
                   {"SXFExport", "SXF Export", PLUGIN_KIND_EXPORT, "SXF file"}};
    for (int index = 0; index < 2; ++index) {
        const auto& e = entries[index];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(Plugin().GetEntry(index)->name, e.name);
        EXPECT_STREQ(Plugin().GetEntry(index)->caption, e.caption);
        EXPECT_EQ(Plugin().GetEntry(index)->kind, e.kind);
        PluginFilterInfo filter{};
        EXPECT_TRUE(Plugin().DescribeEntry(index, filter));
        EXPECT_STREQ(filter.extensions, "sfc");
        EXPECT_STREQ(filter.description, e.fileType);
    }
    // No paper setup before an import; the import keeps its tool, the export does not.
    EXPECT_EQ(Plugin().SendMessage(0, PLUGIN_MSG_NEEDS_PAPER_SETUP, nullptr, 0), 0);
    PluginToolRef tool{sizeof(PluginToolRef), nullptr};
    EXPECT_EQ(Plugin().SendMessage(0, PLUGIN_MSG_ATTACH, &tool, 0), 1);
    EXPECT_EQ(Plugin().SendMessage(1, PLUGIN_MSG_ATTACH, &tool, 0), 0);
    PluginExportQuery query{sizeof query, -1, {}};
    EXPECT_EQ(Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_QUERY, &query, 0), 1);
    EXPECT_EQ(query.kind, PLUGIN_EXPORT_SHAPES);
}

TEST_F(TomberlTest, AnExportIntoAMissingFolderFailsToOpenAndWritesNothing) {
    const std::string path = FilePath("missing/out.sfc");
    PluginExportBegin begin{};
    begin.size = sizeof begin;
    begin.path = path.c_str();
    begin.path2 = path.c_str();
    int status = PLUGIN_STATUS_OK;
    const intptr_t statusParam = reinterpret_cast<intptr_t>(&status);
    EXPECT_EQ(ClosingBoxes([&] {
                  return Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_BEGIN, &begin, statusParam);
              }),
              1);
    EXPECT_EQ(status, PLUGIN_STATUS_OPEN_FAILED);
    EXPECT_EQ(Plugin().SendMessage(1, PLUGIN_MSG_EXPORT_END, nullptr, statusParam), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_boxTexts.size(), 1u);
}

TEST_F(TomberlTest, AHostOfAnotherSignatureIsRefused) {
    plat::DynamicLibrary library;
    ASSERT_TRUE(library.Open(TomberlPath())) << library.LastError();
    auto init = reinterpret_cast<PluginInitFunction>(library.Symbol("OnInitPlugin"));
    ASSERT_TRUE(init);
    PluginInfo info{};
    info.signature = "Another Plugin";
    EXPECT_EQ(init("", &info), 0);
    EXPECT_EQ(info.entryCount, 0);
    EXPECT_EQ(info.description, nullptr);
}

// The hand-written file: its layers, colours, widths, fonts, sheets and shapes.
TEST_F(TomberlTest, TheHandWrittenFileBecomesAPageWithItsLayersSheetsAndShapes) {
    ASSERT_EQ(Import(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/every-kind.sfc"), 1);
    // The last sub-figure holds only a feature of an unknown kind, and nothing places it.
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{LeftOutBox({"配置されていない部分図: 1件"})});
    ASSERT_EQ(m_document.GetPageCount(), m_pagesBefore + 1);
    EXPECT_EQ(Page().GetName(), "every-kind");

    std::vector<std::pair<std::string, int>> layers;
    for (CCadLayer* layer = Page().GetFirstLayer(); layer; layer = layer->GetNext())
        layers.emplace_back(layer->GetName(), layer->GetFlag() & 7);
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, int>>{
                          {"Layer A", 7}, {"Hidden", 0}, {"Layer C", 7}}));
    std::vector<std::string> sheets;
    for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
        sheets.push_back(sheet->GetName());
    EXPECT_EQ(sheets, (std::vector<std::string>{"Sheet 1", "detail1"}));
    // A3 as listed.
    EXPECT_NEAR(m_document.GetPaperExtent().x, 420, 1e-9);
    EXPECT_NEAR(m_document.GetPaperExtent().y, 297, 1e-9);

    // Sheet 1, layer by layer: on "Layer A" the first line, the symbol, the hatching's
    // outline, the colour fill and the label; on "Hidden" the second line; on "Layer C" the
    // group (which lies on its last member's layer) and the text.
    const std::vector<CCadShape*> shapes = FirstSheetShapes();
    ASSERT_EQ(shapes.size(), 8u);
    auto* first = dynamic_cast<CLineShape*>(shapes[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IntProperty(first, PROP_LINE_COLOR), 0x000000); // SXF black, code 1
    EXPECT_EQ(IntProperty(first, PROP_LINE_STYLE), 0);
    EXPECT_DOUBLE_EQ(DoubleProperty(first, PROP_LINE_WIDTH), 0.25); // from the width table
    for (int index : {1, 2, 3, 6})
        EXPECT_NE(dynamic_cast<CGroupShape*>(shapes[index]), nullptr) << index;
    // The hatching's visible outline holds the curve's line and arc and the hatch lines.
    EXPECT_EQ(CC_ObjectParametersInfo(shapes[2], OBJPI_GROUP_COUNT, nullptr, 0), 3);
    auto* hatch = reinterpret_cast<CCadObject*>(
        CC_ObjectParametersInfo(shapes[2], OBJPI_GROUP_GET, nullptr, 2));
    ASSERT_NE(hatch, nullptr);
    EXPECT_GT(CC_ObjectParametersInfo(hatch, OBJPI_GROUP_COUNT, nullptr, 0), 0);
    EXPECT_NE(dynamic_cast<CLabelShape*>(shapes[4]), nullptr);
    auto* black = dynamic_cast<CLineShape*>(shapes[5]);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(IntProperty(black, PROP_LINE_COLOR), 0x000000); // user (255, 255, 255)
    EXPECT_EQ(IntProperty(black, PROP_LINE_STYLE), 1);
    EXPECT_DOUBLE_EQ(DoubleProperty(black, PROP_LINE_WIDTH), 0.7);
    auto* text = dynamic_cast<CTextShape*>(shapes[7]);
    ASSERT_NE(text, nullptr);
    PropValue font;
    ASSERT_EQ(text->GetProperty(PROP_FONT_NAME, &font), 1);
    EXPECT_STREQ(font.GetString(), "Arial");
    EXPECT_EQ(IntProperty(text, PROP_ITALIC), 1);

    // The type-1 sub-figure's own sheet holds its line.
    EXPECT_EQ(Shapes(Page().GetFirstSheet()->GetNext()).size(), 1u);
}

// The status tells the host that the user has heard why, so that it adds no message.
TEST_F(TomberlTest, AFileThatCannotBeReadGivesTheErrorBoxAndNoPage) {
    const std::string malformed = std::string(BRIVEL_TEST_DATA_DIR) + "/fuzz/sfc/malformed/";
    const struct {
        std::string path;
        std::string box;
    } cases[] = {
        // "ファイルを開けません" (cannot open the file)
        {FilePath("missing.sfc"),
         "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92"
         "\xe9\x96\x8b\xe3\x81\x91\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93:0:" +
             FilePath("missing.sfc")},
        // "ファイルが途中で終わっています" (the file ends too early): cut in its header
        {malformed + "cut-in-header.sfc",
         "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\x8c\xe9\x80\x94\xe4\xb8\xad"
         "\xe3\x81\xa7\xe7\xb5\x82\xe3\x82\x8f\xe3\x81\xa3\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xbe"
         "\xe3\x81\x99:5:FILE_SCH"},
        // "用紙の集合要素がありません" (no sheet): the only instance, a layer, is damaged
        {malformed + "open-text.sfc", "用紙の集合要素がありません:13:"},
        {malformed + "entity-form.sfc",
         "entity files are not supported:3:FILE_DESCRIPTION(('entity_mode'),'2;1');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m_boxTexts.clear();
        EXPECT_EQ(Import(c.path), 0);
        ASSERT_EQ(m_boxTexts.size(), 1u);
        EXPECT_EQ(m_boxTexts.front(), c.box);
        EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
        EXPECT_EQ(m_document.GetPageCount(), m_pagesBefore);
    }
}

} // namespace
