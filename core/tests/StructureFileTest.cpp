// Reading and writing pages, sheets and layers: round trips, the exact block layout, the
// older block forms, and files whose names or layer entries do not fit the page.

#include "core/FaceColor.h"
#include "core/UnknownShape.h"
#include "core/tests/StructureTestSupport.h"
#include "core/tests/TextArchiveTestSupport.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace structure_test;

// Coordinates are divided by the sheet's factor when written and multiplied by it when read, so
// they may come back with a small rounding error.
constexpr double kTolerance = 1e-9;

// Writes pages to text and reads text into pages, and compares names, flags, scales, current
// objects and coordinates, or the written bytes themselves. Most tests read a short hand-written
// block and look at the page it makes; some write that page again to show that the result is
// stable. The shape prototypes are registered once before the tests, since reading makes shapes
// from the type names in the text. Tests that read several inputs use a new document for each, so
// that pages and reader settings do not mix.
struct StructureFile : ::testing::Test {
    static void SetUpTestSuite() { RegisterStructurePrototypes(); }
    void SetUp() override { ResetStructureOptions(); }

    // Adds a sheet at the end and returns a plain pointer, which stays usable because the page
    // keeps the sheet. The name must be free in the page, as adding a taken one returns null. The
    // scale is set while the sheet is empty, so it moves no shapes.
    static CCadSheet* AddSheet(CCadPage& page, const char* name, const CPaperScaleInfo& scale,
                               int flag) {
        CObjectPtr<CCadSheet> sheet = page.AddNewSheet(nullptr, nullptr, name);
        sheet->SetPaperScale(scale);
        sheet->SetFlag(flag);
        return sheet.Get();
    }

    static void ExpectSamePoint(const CFloatPoint& actual, const CFloatPoint& expected) {
        EXPECT_NEAR(actual.x, expected.x, kTolerance);
        EXPECT_NEAR(actual.y, expected.y, kTolerance);
    }

    CTestDocument document;
};

// The sheets cover full size, a reduction and an enlargement, and the layers have different flags,
// so a value mixed up between two of them shows.
TEST_F(StructureFile, PageWithScaledSheetsAndLayersReadsBackEqual) {
    CCadPage& page = *document.NewPage("page1");
    CCadSheet* plan = page.GetFirstSheet();
    plan->SetName("plan");
    plan->SetPaperScale(CPaperScaleInfo("1:1", 1));
    CCadSheet* detail = AddSheet(page, "detail", CPaperScaleInfo("1:50", -50), SHEET_SNAP);
    CCadSheet* enlarged = AddSheet(page, "enlarged", CPaperScaleInfo("2:1", 2), 0x300);
    CCadLayer* visible = page.GetFirstLayer();
    CCadLayer* hidden =
        page.AddNewLayer(nullptr, nullptr, "hidden", LAYER_PRINT | LAYER_SELECT).Get();
    CCadLayer* locked =
        page.AddNewLayer(nullptr, nullptr, "locked", LAYER_SHOW | LAYER_PRINT).Get();
    // A bit on top of the default flags, to show that the number is stored whole.
    CCadLayer* notes = page.AddNewLayer(nullptr, nullptr, "notes", 0x40 | kDefaultLayerFlag).Get();
    AddTestShape(plan, visible, {0, 0}, {100, 50});
    AddTestShape(plan, visible, {-3.25, 7}, {12, 0.5});
    AddTestShape(detail, hidden, {1, 2}, {3, 4});
    AddTestShape(detail, visible, {0.02, 0}, {0, 0.04});
    AddTestShape(enlarged, locked, {20, 10}, {40, 10});
    AddTestShape(enlarged, notes, {5, 5}, {6, 6});
    // Neither of these is the last in its list, so they can only come back through the names saved
    // as last used, not through the fallback to the last one read.
    page.SetCurrentSheet(detail);
    page.SetCurrentLayer(locked);

    const std::string written = WritePage(document, page);
    EXPECT_EQ(page.GetCurrentSheet(), detail) << "writing puts the current sheet back";

    // A second document, so what is compared comes from the text alone.
    CTestDocument readDocument;
    CCadPage& read = *ReadPage(readDocument, written);
    EXPECT_EQ(read.GetName(), "page1");
    EXPECT_EQ(read.GetFlag(), 3);
    // Equal name lists also mean equal counts. The loops below stop at the shorter list and rely
    // on this to compare all entries.
    EXPECT_EQ(NamesOf(read.GetFirstSheet()), NamesOf(page.GetFirstSheet()));
    EXPECT_EQ(NamesOf(read.GetFirstLayer()), NamesOf(page.GetFirstLayer()));
    EXPECT_EQ(read.GetCurrentSheet()->GetName(), "detail");
    EXPECT_EQ(read.GetCurrentLayer()->GetName(), "locked");
    for (CCadLayer *source = page.GetFirstLayer(), *copy = read.GetFirstLayer(); source && copy;
         source = source->GetNext(), copy = copy->GetNext()) {
        EXPECT_EQ(copy->GetFlag(), source->GetFlag()) << source->GetName();
    }
    for (CCadSheet *source = page.GetFirstSheet(), *copy = read.GetFirstSheet(); source && copy;
         source = source->GetNext(), copy = copy->GetNext()) {
        SCOPED_TRACE(source->GetName());
        EXPECT_EQ(copy->GetFlag(), source->GetFlag());
        EXPECT_STREQ(copy->GetPaperScale().m_name, source->GetPaperScale().m_name);
        EXPECT_DOUBLE_EQ(copy->GetPaperScale().m_factor, source->GetPaperScale().m_factor);
        // Shape lists are found by layer object, so the matching layer of the page read is looked
        // up by name.
        for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext()) {
            const auto expected = ShapesOf(source, layer);
            const auto actual = ShapesOf(copy, read.FindLayerByName(layer->GetName()));
            // Must stop the test if it fails: the loop below indexes both vectors by the expected
            // size.
            ASSERT_EQ(actual.size(), expected.size()) << layer->GetName();
            for (size_t i = 0; i < expected.size(); ++i) {
                ExpectSamePoint(actual[i]->m_p0, expected[i]->m_p0);
                ExpectSamePoint(actual[i]->m_p1, expected[i]->m_p1);
            }
        }
    }
    // Writing the page read gives the same bytes, so repeated saving does not let the coordinates
    // drift.
    EXPECT_EQ(WritePage(readDocument, read), written);
}

// Fixes the text byte for byte, with its mixture of line ends, since a change in any of them
// changes the files written.
TEST_F(StructureFile, PageBlockLayout) {
    CCadPage& page = *document.NewPage("p");
    CCadSheet* sheet = page.GetFirstSheet();
    // Set before the shape is added, so the shape's coordinates stay as given.
    sheet->SetPaperScale(CPaperScaleInfo("1:10", -10));
    CCadLayer* empty = page.GetFirstLayer();
    CCadLayer* drawn = page.AddNewLayer(nullptr, nullptr, "B", 5).Get();
    AddTestShape(sheet, drawn, {1, 2}, {3, 4});
    // Adding layer B made it current; this makes the saved name differ from the last layer.
    page.SetCurrentLayer(empty);

    // Coordinates are written in real size: with a factor of 0.1 the stored (1,2) and (3,4) become
    // (10,20) and (30,40). The page's LAYERS block lists both layers with their flags, but the
    // sheet's block leaves out the one without shapes. The last used names come before both lists,
    // so a reader meets them before the objects they name.
    EXPECT_EQ(WritePage(document, page), "PAGE(NAME(\"p\")FLAG(3)\r\n"
                                         "LASTUSED(SHEET(\"sheet1\")LAYER(\"Layer1\"))\n"
                                         "LAYERS(\n"
                                         "LAYER(NAME(\"Layer1\")FLAG(7))\n"
                                         "LAYER(NAME(\"B\")FLAG(5))\n"
                                         ")\n"
                                         "SHEETS(\n"
                                         "SHEET(\n"
                                         "NAME(\"sheet1\")\r\n"
                                         "PAPERSCALE(NAME(\"1:10\")NUMERATOR(-10))\n"
                                         "FLAG(768)\r\n"
                                         "LAYERS(\n"
                                         "LAYER(NAME(\"B\")SHAPES(\n"
                                         "TESTLINE(PARAM(P0(10,20)P1(30,40))ATTR(LC(0)))\n"
                                         ")\n"
                                         ")\n"
                                         ")\n"
                                         ")\n"
                                         ")\n"
                                         ")\n");
}

TEST_F(StructureFile, OlderPageScaleMakesASheetThatTheLayersShapesFill) {
    // The scale stands in the page and the shapes in the layer, as there is no SHEETS block. One
    // sheet is made with the factor 1/100, the layer's shapes go into it, and (1000,500) is stored
    // as (10,5).
    CCadPage& page = *ReadPage(document, "PAGE(NAME(\"old\")"
                                         "PAPERSCALE(NAME(\"1:100\")NUMERATOR(-100))"
                                         "LAYERS(LAYER(NAME(\"A\")FLAG(5)"
                                         "SHAPES(TESTLINE(PARAM(P0(0,0)P1(1000,500)))))))");
    ASSERT_EQ(page.GetSheetCount(), 1);
    CCadSheet* sheet = page.GetFirstSheet();
    EXPECT_DOUBLE_EQ(sheet->GetPaperScale().m_factor, 0.01);
    CCadLayer* layer = page.FindLayerByName("A");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetFlag(), 5);
    const auto shapes = ShapesOf(sheet, layer);
    ASSERT_EQ(shapes.size(), 1u);
    ExpectSamePoint(shapes[0]->m_p1, {10, 5});
}

// Older files may list a layer's shapes before the page has any sheet.
TEST_F(StructureFile, LayerShapesBeforeAnySheetGetAOneToOneSheet) {
    // With no scale given the sheet made for the shapes has the factor 1, so (30,40) is stored
    // unchanged. That sheet also becomes the current one, which leaves the page usable without any
    // LASTUSED block.
    CCadPage& page =
        *ReadPage(document, "PAGE(LAYERS(LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(30,40)))))))");
    ASSERT_EQ(page.GetSheetCount(), 1);
    EXPECT_EQ(page.GetCurrentSheet(), page.GetFirstSheet());
    EXPECT_DOUBLE_EQ(page.GetFirstSheet()->GetPaperScale().m_factor, 1);
    const auto shapes = ShapesOf(page.GetFirstSheet(), page.FindLayerByName("A"));
    ASSERT_EQ(shapes.size(), 1u);
    ExpectSamePoint(shapes[0]->m_p1, {30, 40});
}

TEST_F(StructureFile, OlderHeaderMovesShapesUpByThePaperHeight) {
    // The same text is read under both kinds of header; only the header flag of the document
    // decides whether the shapes move.
    constexpr std::string_view kPage = "PAGE(LAYERS(LAYER(NAME(\"A\")))SHEETS(SHEET(LAYERS("
                                       "LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(1,2)))))))))";
    for (bool legacy : {false, true}) {
        CTestDocument reader;
        reader.m_legacyHeader = legacy;
        CCadPage& page = *ReadPage(reader, kPage);
        const auto shapes = ShapesOf(page.GetFirstSheet(), page.GetFirstLayer());
        ASSERT_EQ(shapes.size(), 1u);
        // The older header adds 297 to y, so 2 becomes 299, while x stays at 1.
        ExpectSamePoint(shapes[0]->m_p1, {1, legacy ? 299.0 : 2.0});
    }
}

TEST_F(StructureFile, UnknownKeysAreSkippedAndLastUsedFallsBack) {
    // Unknown keys are placed at page, layer list, layer, last used and sheet level, and each is
    // skipped with its arguments. LASTUSED stands before SHEETS here, so its names can be resolved
    // only after the sheets are read. No sheet is called "gone", while layer "A" is found.
    CCadPage& page = *ReadPage(document, "PAGE(FOO(1)LAYERS(FOO(2)LAYER(NAME(\"A\")XYZ(1,2)))"
                                         "LASTUSED(FOO(1)SHEET(\"gone\")LAYER(\"A\"))"
                                         "SHEETS(SHEET(NAME(\"s\")BAR(3))SHEET(NAME(\"t\"))))");
    EXPECT_EQ(NamesOf(page.GetFirstSheet()), (std::vector<std::string>{"s", "t"}));
    EXPECT_EQ(page.GetCurrentSheet()->GetName(), "t") << "the last sheet read stays current";
    EXPECT_EQ(page.GetCurrentLayer()->GetName(), "A");
    // A layer without a FLAG entry keeps the default flags.
    EXPECT_EQ(page.FindLayerByName("A")->GetFlag(), kDefaultLayerFlag);
}

// A sheet's entry for a layer the page lacks makes that layer; entries for one layer add up.
TEST_F(StructureFile, SheetLayerEntriesKeepTheirShapes) {
    // B is missing from the page's own list and appears only in the sheet. A is named by two
    // entries, and the second must add to the shapes of the first, not replace them.
    CCadPage& page = *ReadPage(document, "PAGE(LAYERS(LAYER(NAME(\"A\")FLAG(3)))SHEETS(SHEET("
                                         "LAYERS(LAYER(NAME(\"B\")SHAPES(TESTLINE(PARAM(P1(1,0)))))"
                                         "LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(2,0)))))"
                                         "LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(3,0)))))))))");
    CCadLayer* made = page.FindLayerByName("B");
    ASSERT_NE(made, nullptr);
    // The made layer gets the default flags, not the 3 of layer A.
    EXPECT_EQ(made->GetFlag(), kDefaultLayerFlag);
    // Adding a layer normally makes it current; one made while reading a sheet must not take that
    // place from A.
    EXPECT_EQ(page.GetCurrentLayer()->GetName(), "A");
    CCadSheet* sheet = page.GetFirstSheet();
    ASSERT_EQ(ShapesOf(sheet, made).size(), 1u);
    const auto shapes = ShapesOf(sheet, page.FindLayerByName("A"));
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_DOUBLE_EQ(shapes[0]->m_p1.x, 2);
    EXPECT_DOUBLE_EQ(shapes[1]->m_p1.x, 3);
}

// The shapes of an entry belong to the layer its last NAME gives, in the order read, wherever
// the NAME stands among the SHAPES blocks.
TEST_F(StructureFile, SheetLayerEntryShapesFollowTheLastName) {
    // In the second entry the shape at 2 is read under A, but the later NAME moves it to B
    // together with 3. In the third entry the shape at 4 comes before any name and joins 5 in A. A
    // reader must therefore hold an entry's shapes until the entry ends.
    CCadPage& page =
        *ReadPage(document, "PAGE(LAYERS(LAYER(NAME(\"A\"))LAYER(NAME(\"B\")))SHEETS(SHEET(LAYERS("
                            "LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(1,0)))))"
                            "LAYER(NAME(\"A\")SHAPES(TESTLINE(PARAM(P1(2,0))))NAME(\"B\")"
                            "SHAPES(TESTLINE(PARAM(P1(3,0)))))"
                            "LAYER(SHAPES(TESTLINE(PARAM(P1(4,0))))NAME(\"A\")"
                            "SHAPES(TESTLINE(PARAM(P1(5,0)))))))))");
    CCadSheet* sheet = page.GetFirstSheet();
    // Each shape is recognised by its end x, so the result shows both the layer and the order.
    auto xsOf = [&](const char* layer) {
        std::vector<double> xs;
        for (const auto* shape : ShapesOf(sheet, page.FindLayerByName(layer)))
            xs.push_back(shape->m_p1.x);
        return xs;
    };
    EXPECT_EQ(xsOf("A"), (std::vector<double>{1, 4, 5}));
    EXPECT_EQ(xsOf("B"), (std::vector<double>{2, 3}));
}

// Sheets and layers keep the names their file gives them; one it leaves unnamed gets a
// generated name that the file gives no other, and of two that share a name the later gets a
// name of its own, counted for the message after the open. The current sheet and layer are
// the ones LASTUSED names. Written and read again, nothing changes and nothing is counted.
TEST_F(StructureFile, NamesFromTheFileAreKept) {
    using Names = std::vector<std::string>;
    // Names are stored in the file as CP932 bytes. The last character's second byte is 0x5C, the
    // code of a backslash, and it stands right before the closing quote. Reading byte by byte
    // could take it for an escape and miss the end of the string.
    const std::string japanese = plat::Utf8ToCp932("平面図表");
    // The body goes inside a PAGE block. The renamed count covers only objects whose own name was
    // already taken, not those that had none.
    struct Case {
        std::string body;
        Names sheets;
        std::string currentSheet;
        Names layers;
        std::string currentLayer;
        int renamed;
    };
    // In the first case the unnamed sheet comes first but cannot be sheet1, as a later sheet has
    // that name, so it becomes sheet2. In the second the repeated sheet A also skips sheet1, and
    // the repeated layer A becomes Layer1, which makes two renamings. In the last, Layer1 is given
    // further on, so the repeated A becomes Layer2. Names can thus be generated only once those in
    // the file are known.
    const Case kCases[] = {
        {"LASTUSED(SHEET(\"sheet1\")LAYER(\"Layer1\"))LAYERS(LAYER(NAME(\"Layer1\")))"
         "SHEETS(SHEET(FLAG(768))SHEET(NAME(\"sheet1\")PAPERSCALE(NAME(\"1:10\")NUMERATOR(-10))))",
         {"sheet2", "sheet1"},
         "sheet1",
         {"Layer1"},
         "Layer1",
         0},
        {"LASTUSED(SHEET(\"A\")LAYER(\"A\"))LAYERS(LAYER(NAME(\"A\"))LAYER(NAME(\"A\")))"
         "SHEETS(SHEET(NAME(\"A\"))SHEET(NAME(\"A\"))SHEET(NAME(\"sheet1\")))",
         {"A", "sheet2", "sheet1"},
         "A",
         {"A", "Layer1"},
         "A",
         2},
        {"LASTUSED(SHEET(\"" + japanese + "\")LAYER(\"" + japanese + "\"))LAYERS(LAYER(NAME(\"" +
             japanese + "\")))SHEETS(SHEET(NAME(\"" + japanese + "\"))SHEET())",
         {japanese, "sheet1"},
         japanese,
         {japanese},
         japanese,
         0},
        {"LASTUSED(SHEET(\"\")LAYER(\"Layer1\"))LAYERS(LAYER(FLAG(3))LAYER(NAME(\"Layer1\")))"
         "SHEETS(SHEET(NAME(\"sheet1\"))SHEET(NAME(\"\"))SHEET())",
         {"sheet1", "sheet2", "sheet3"},
         "sheet2",
         {"Layer2", "Layer1"},
         "Layer1",
         0},
        {"LAYERS(LAYER(NAME(\"A\"))LAYER(NAME(\"A\"))LAYER(NAME(\"Layer1\")))",
         {},
         "",
         {"A", "Layer2", "Layer1"},
         "Layer1",
         1},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.body);
        CTestDocument reader;
        // A value no read can produce, so a count that was never stored shows up as a failure.
        int renamed = -1;
        CCadPage* page = ReadPage(reader, "PAGE(" + test.body + ")", &renamed);
        // The first pass checks the page as opened and the second the page written and read again,
        // when the names must be the same and the count 0.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "opened" : "saved and opened again");
            EXPECT_EQ(NamesOf(page->GetFirstSheet()), test.sheets);
            EXPECT_EQ(NamesOf(page->GetFirstLayer()), test.layers);
            // A page read without sheets has no current sheet, which the table gives as an empty
            // name.
            const CCadSheet* current = page->GetCurrentSheet();
            EXPECT_EQ(current ? current->GetName() : "", test.currentSheet);
            EXPECT_EQ(page->GetCurrentLayer()->GetName(), test.currentLayer);
            EXPECT_EQ(renamed, pass == 0 ? test.renamed : 0);
            page = ReadPage(reader, WritePage(reader, *page), &renamed);
        }
    }
}

// A page whose block breaks off still has unique names, and the renaming is counted.
TEST_F(StructureFile, NamesStayUniqueInAPageCutOff) {
    // The stray 5 ends each block with an error. In the first, the repeated Layer2 becomes Layer1
    // and the layer cut off before its name becomes Layer3. In the second, the unnamed sheet
    // becomes sheet2 because sheet1 is in use, and the repeated sheet1 becomes sheet3. Filling in
    // a missing name is not counted, so both give 1.
    const struct {
        const char* page;
        bool sheets;
        std::vector<std::string> names;
    } cases[] = {
        {"PAGE(LAYERS(LAYER(NAME(\"Layer2\"))LAYER(NAME(\"Layer2\"))LAYER(5)))",
         false,
         {"Layer2", "Layer1", "Layer3"}},
        {"PAGE(SHEETS(SHEET()SHEET(NAME(\"sheet1\"))SHEET(NAME(\"sheet1\")5)))",
         true,
         {"sheet2", "sheet1", "sheet3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        CTestDocument reader;
        int renamed = 0;
        EXPECT_EQ(ReadOutcome([&] { ReadPage(reader, c.page, &renamed); }),
                  plat::ArchiveException::kMalformed);
        // Reading threw, so no page was returned; what had been read so far is still in the
        // document, and it is taken from there.
        const CCadPage& page = *reader.m_pages.back();
        EXPECT_EQ(c.sheets ? NamesOf(page.GetFirstSheet()) : NamesOf(page.GetFirstLayer()),
                  c.names);
        // The count is stored even though the read ended in an exception.
        EXPECT_EQ(renamed, 1);
    }
}

// Unknown words are skipped, but a missing parenthesis, or a number or string where a key belongs,
// stops the read with the malformed cause. The bodies put such an error at page, layer, last used,
// sheet and shape level.
TEST_F(StructureFile, MalformedPageBodiesRaiseCauseFive) {
    const char* const kBodies[] = {
        "PAGE NAME",
        "PAGE(LAYERS 1)",
        "PAGE(LAYERS(LAYER(NAME(\"A\") 5)))",
        "PAGE(LASTUSED(SHEET(\"a\") 5))",
        "PAGE(SHEETS(SHEET(LAYERS(LAYER(SHAPES(1))))))",
        "PAGE(SHEETS(SHEET(LAYERS(\"x\"))))",
    };
    // A new document for each body, as a failed read leaves its partial page behind.
    for (const char* body : kBodies) {
        CTestDocument reader;
        EXPECT_EQ(ReadOutcome([&] { ReadPage(reader, body); }), plat::ArchiveException::kMalformed)
            << body;
    }
}

// A layer can be read and written by itself, without a page or a document.
TEST_F(StructureFile, LayerBlock) {
    CCadLayer layer;
    EXPECT_EQ(layer.GetFlag(), kDefaultLayerFlag);
    EXPECT_EQ(layer.GetSavedColor(), 0);
    EXPECT_EQ(layer.GetSavedStyle(), 0);
    EXPECT_EQ(layer.GetName(), "");

    // The text begins after the word LAYER: the caller has consumed the key by the time a block is
    // read, whereas writing puts the key out itself.
    TextSource source("(NAME(\"A\")FLAG(0)XYZ(1,2))");
    layer.ReadText(nullptr, source.archive, source.lexer);
    EXPECT_EQ(layer.GetName(), "A");
    // A flag of 0 in the file is a real value and must replace the default, not be taken for a
    // missing one.
    EXPECT_EQ(layer.GetFlag(), 0);

    layer.SetFlag(5);
    EXPECT_EQ(WrittenBytes([&](plat::Archive& a) { layer.WriteText(nullptr, a); }),
              "LAYER(NAME(\"A\")FLAG(5))\n");
}

// An empty list writes an empty block. A block of a type no class has is kept in its place
// and written back as it stood; a known object of another kind is read over.
TEST_F(StructureFile, ShapesBlock) {
    CShapeList empty;
    EXPECT_EQ(WrittenBytes([&](plat::Archive& a) { empty.WriteText(&document, a); }),
              "SHAPES(\n)\n");

    // With this class registered, FACE is a known type that is no shape, so its block is dropped.
    // Unregistered, it would be kept like FOO.
    GetObjectManager().Register(new CFaceColor);
    // The last case puts nested parentheses in FOO and a closing one inside a quoted string in
    // BAR; neither may end its block early. The dropped FACE between them must not disturb the
    // order, and the spaces inside BAR come back unchanged.
    const struct {
        const char* body;
        // The test line's end x, or the kept block's key.
        std::vector<std::string> entries;
        // The kept blocks as they are written back.
        const char* kept;
    } cases[] = {
        {"()", {}, ""},
        {"(FOO(1)TESTLINE(PARAM(P1(1,0))))", {"FOO", "1"}, "FOO(1)\n"},
        {"(TESTLINE(PARAM(P1(1,0)))FACE(SOLID(5))TESTLINE(PARAM(P1(2,0))))", {"1", "2"}, ""},
        {"(FOO(A(1)2 3)FACE(GRAD(TYPE(1)SC(1)))BAR( \"x)\" )TESTLINE(PARAM(P1(3,0))))",
         {"FOO", "BAR", "3"},
         "FOO(A(1)2 3)\nBAR( \"x)\" )\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CShapeList list;
        TextSource source(c.body);
        list.ReadText(&document, source.archive, source.lexer);
        std::vector<std::string> entries;
        std::string kept;
        for (CCadShape* shape = list.GetHead(); shape; shape = shape->GetNext()) {
            // Checked before the cast below, because a kept block is not a test shape and has no
            // end point to read.
            if (!IsUnknownShape(shape)) {
                // The end points are whole numbers, so converting to int loses nothing and gives
                // short text such as "1" to compare.
                entries.push_back(std::to_string(int(static_cast<CTestShape*>(shape)->m_p1.x)));
                continue;
            }
            entries.push_back(shape->GetTypeName());
            // Kept blocks are written one at a time in list order, and each is followed by a line
            // end that the source text did not have.
            kept += WrittenBytes([&](plat::Archive& a) { WriteShapeObject(&document, a, shape); });
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(StructureFile, SheetOutsideAPageWritesNothing) {
    // Without a page there are no layers to list, and the result is no text at all, not an empty
    // SHEET block. An empty shape list, by contrast, does write its block.
    CCadSheet sheet;
    EXPECT_EQ(WrittenBytes([&](plat::Archive& a) { sheet.WriteText(nullptr, a); }), "");
}

} // namespace
