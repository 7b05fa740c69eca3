// The imports through the plug-in's entries into a real document: where shapes, layers and
// sheets go, what they look like, and that a damaged file leaves the document as it was.

#include "JwcTestFiles.h"
#include "QuenbyTestSupport.h"

#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/PaperInfo.h"
#include "shapes/Dib.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

namespace fs = std::filesystem;

class JwcImport : public QuenbyTest {
protected:
    // Imports a drawing in one-sheet or group mode; the new page.
    CCadPage* ImportDrawing(const jwc_test::Drawing& file, bool groupMode) {
        m_driver.Script({ModalDriver::SetLayerGroup(groupMode)});
        const int pages = m_document.GetPageCount();
        EXPECT_EQ(Import(kDrawingImport, "plan.jwc", file.Bytes()), 1);
        EXPECT_EQ(m_document.GetPageCount(), pages + 1);
        return m_document.GetCurrentPage().Get();
    }
    int PartCount() const {
        CPartsGroup* group = m_document.GetCurrentPartsGroup();
        return group ? group->GetCount() : 0;
    }
    // The one message shown after the first count of them, with its title; none when message
    // is empty.
    void ExpectMessageAfter(std::size_t count, const QString& message, const char* title) const {
        if (message.isEmpty()) {
            EXPECT_EQ(m_driver.Messages().size(), count);
            return;
        }
        ASSERT_EQ(m_driver.Messages().size(), count + 1);
        EXPECT_EQ(m_driver.Messages().back(), message);
        EXPECT_EQ(m_driver.MessageTitles().back(), QString::fromUtf8(title));
    }
    void UsePartsGroup() {
        m_document.AddPartsGroup(std::make_unique<CPartsGroup>(FilePath("parts.bvp"), "parts"),
                                 false);
    }
};

} // namespace

TEST_F(JwcImport, ConvertsFileUnitsByThePaperAndItsUnitCount) {
    const struct {
        const char* version;
        int paperCode;
        const char* units;
        double longSide, shortSide;
    } cases[] = {
        {jwc_test::kFixedUnit, 3, "600", 420, 297},   // token 31 is not read: 518
        {jwc_test::kShortScales, 7, "518", 420, 297}, // unknown code: A3
        {jwc_test::kShortScales, 4, "297", 297, 210},
        {jwc_test::kRealScales, 2, "1000", 594, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paperCode);
        jwc_test::Drawing file;
        file.version = c.version;
        file.paperCode = c.paperCode;
        file.paperUnits = c.units;
        file.lines = {{518, 0, 0, 100}};
        CCadPage* page = ImportDrawing(file, false);
        const std::vector<CCadShape*> shapes = AllShapes(*page);
        ASSERT_EQ(shapes.size(), 1u);
        const double units = c.version == jwc_test::kFixedUnit ? 518 : std::stod(c.units);
        const std::vector<double> line = DataOf(shapes[0]);
        EXPECT_NEAR(line[0], 518 * c.longSide / units, 1e-4);
        EXPECT_NEAR(line[3], 100 * c.longSide / units, 1e-4);
        const CFloatPoint extent = m_document.GetPaperExtent();
        EXPECT_DOUBLE_EQ(std::max(extent.x, extent.y), c.longSide);
        EXPECT_DOUBLE_EQ(std::min(extent.x, extent.y), c.shortSide);
    }
}

TEST_F(JwcImport, OneSheetModeOrdersAndNamesLayersByNumber) {
    jwc_test::Drawing file;
    file.lines = {{0, 0, 1, 0, 1, 1, 5}, {0, 0, 1, 0, 1, 1, 2}};
    // Group mode names the 16 shared layers by slot, in slot order.
    EXPECT_EQ(LayerNames(*ImportDrawing(file, true)), (std::vector<std::string>{"1-3", "1-6"}));
    CCadPage* page = ImportDrawing(file, false);
    EXPECT_EQ(SheetNames(*page).size(), 1u);
    EXPECT_EQ(page->GetFirstSheet()->GetPaperScale().m_factor, 0.01);
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"0-2", "0-5"}));

    // Names that come out alike get suffixes per layer; a layer already bearing its own name
    // keeps it.
    jwc_test::Drawing alike;
    alike.lines = {
        {0, 0, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 1, 1, 1}, {0, 0, 1, 0, 1, 1, 2}, {0, 0, 1, 0, 1, 1, 3}};
    alike.groupNames[0] = "1";
    alike.layerNames[0] = "1"; // "1-1", as the layer was first named
    alike.layerNames[1] = alike.layerNames[2] = alike.layerNames[3] = "A";
    page = ImportDrawing(alike, false);
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"1-1", "1-A", "1-A-1", "1-A-2"}));

    // A marker on layer byte 200 goes to layer slot 200; a name of eight bytes is whole.
    jwc_test::Drawing marked;
    marked.markers = {{1, 1, 200}};
    marked.layerNames[200] = "ABCDEFGH";
    marked.groupNames[12] = "G";
    page = ImportDrawing(marked, false);
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"G-ABCDEFGH"}));
}

// A file without shapes gives a page to draw on in either mode: the sheet and the layer that
// a shape on the file's first layer would have had, current, and a line added there lands.
TEST_F(JwcImport, AnEmptyFileGivesASheetAndALayerToDrawOn) {
    const struct {
        bool groupMode;
        std::vector<std::string> sheets; // empty: the host's name, not checked
        std::vector<std::string> layers;
    } cases[] = {
        {true, {"1"}, {"1-1"}},
        {false, {}, {"0-0"}},
    };
    const fs::path file =
        fs::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "jwc" / "seeds" / "empty-drawing.jwc";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupMode);
        m_driver.Script({ModalDriver::SetLayerGroup(c.groupMode)});
        ASSERT_EQ(ImportPath(kDrawingImport, file.string()), 1);
        CCadPage* page = m_document.GetCurrentPage().Get();
        ASSERT_EQ(SheetNames(*page).size(), 1u);
        if (!c.sheets.empty())
            EXPECT_EQ(SheetNames(*page), c.sheets);
        EXPECT_EQ(LayerNames(*page), c.layers);
        EXPECT_DOUBLE_EQ(page->GetFirstSheet()->GetPaperScale().m_factor, 0.01);
        CCadSheet* sheet = m_document.GetCurrentSheet().Get();
        CCadLayer* layer = m_document.GetCurrentLayer().Get();
        ASSERT_EQ(sheet, page->GetFirstSheet());
        ASSERT_EQ(layer, page->GetFirstLayer());
        AddLine(m_document, sheet, layer, {0, 0}, {10, 10});
        EXPECT_EQ(ShapeCount(sheet, layer), 1);
    }
}

TEST_F(JwcImport, GroupModeMakesASheetPerLayerGroupWithItsScale) {
    jwc_test::Drawing file;
    file.lines = {{0, 0, 1, 0, 1, 1, 0x53}, {0, 0, 1, 0, 1, 1, 0x23}};
    file.groupScales[2] = 2;
    file.groupScales[5] = 50;
    CCadPage* page = ImportDrawing(file, true);
    EXPECT_EQ(SheetNames(*page), (std::vector<std::string>{"3", "6"}));
    EXPECT_EQ(LayerNames(*page), (std::vector<std::string>{"1-4"}));
    CCadSheet* third = page->GetFirstSheet();
    EXPECT_DOUBLE_EQ(third->GetPaperScale().m_factor, 0.5);
    EXPECT_DOUBLE_EQ(third->GetNext()->GetPaperScale().m_factor, 0.02);
    EXPECT_EQ(ShapesOn(third, page->GetFirstLayer()).size(), 1u);
}

TEST_F(JwcImport, ShapesTakeTheirPensLineTypesAndForms) {
    m_driver.Script({ModalDriver::SetWidth(3, "5"), ModalDriver::SetLayerGroup(false)});
    jwc_test::Drawing file;
    file.paperUnits = "420"; // one file unit is one millimetre
    file.lines = {{0, 0, 10, 0, 2, 3, 0}, {0, 0, 10, 0, 9, 3, 0}};
    file.circles = {{50, 50, 10, 5000, 0, 0, 0, 1, 1, 0},
                    {60, 60, 5, 10000, 0, 5898240, 65536, 1, 1, 0}};
    file.points = {{7, 8, 0, 6}};
    file.markers = {{1, 2, 0}};
    file.texts = {{0, 0, 30, 0, "AB", 9, 0}, {5, 5, 35, 5, "V", 3, 0, 0x20}};
    ASSERT_EQ(Import(kDrawingImport, "plan.jwc", file.Bytes()), 1);
    const std::vector<CCadShape*> shapes = AllShapes(*m_document.GetCurrentPage());
    ASSERT_EQ(shapes.size(), 8u);
    // Markers come first: a mark in the auxiliary colour.
    EXPECT_EQ(TypeOf(shapes[0]), kTypeMark);
    EXPECT_EQ(PropertyOf(shapes[0], PROP_LINE_COLOR).GetInt(), 0x02000000);
    // Lines: pen 3 is green with the width set in the dialog; line type 9 is auxiliary.
    EXPECT_EQ(PropertyOf(shapes[1], PROP_LINE_COLOR).GetInt(), 0x00FF00);
    EXPECT_DOUBLE_EQ(PropertyOf(shapes[1], PROP_LINE_WIDTH).GetDouble(), 0.5);
    EXPECT_EQ(PropertyOf(shapes[1], PROP_LINE_STYLE).GetInt(), 2); // "dashed spaced", not "dashed"
    EXPECT_EQ(PropertyOf(shapes[2], PROP_LINE_COLOR).GetInt(), 0x02000000);
    EXPECT_EQ(PropertyOf(shapes[2], PROP_LINE_STYLE).GetInt(), 14);
    // A circle of flatness 0.5 and an arc from 0 to 90 degrees, turned by 1 degree.
    ASSERT_EQ(TypeOf(shapes[3]), kTypeCircle);
    EXPECT_DOUBLE_EQ(DataOf(shapes[3])[3], 0.5);
    ASSERT_EQ(TypeOf(shapes[4]), kTypeArc);
    const std::vector<double> arc = DataOf(shapes[4]);
    EXPECT_DOUBLE_EQ(arc[4], 1);
    EXPECT_DOUBLE_EQ(arc[5], 0);
    EXPECT_DOUBLE_EQ(arc[6], 90);
    // Texts: type 9 has colour number 7, a framed text; the vertical one stands at 90 degrees.
    ASSERT_EQ(TypeOf(shapes[5]), kTypeText);
    EXPECT_EQ(PropertyOf(shapes[5], PROP_FRAMED).GetInt(), 1);
    EXPECT_EQ(PropertyOf(shapes[5], PROP_TEXT_COLOR).GetInt(), 0xFF0000);
    EXPECT_EQ(PropertyOf(shapes[5], PROP_LINE_COLOR).GetInt(), 0x02000000);
    EXPECT_DOUBLE_EQ(PropertyOf(shapes[5], PROP_FONT_HEIGHT).GetDouble(), 10);
    EXPECT_EQ(PropertyOf(shapes[6], PROP_VERTICAL).GetInt(), 1);
    EXPECT_DOUBLE_EQ(PropertyOf(shapes[6], PROP_TEXT_ANGLE).GetDouble(), 90);
    EXPECT_EQ(PropertyOf(shapes[6], PROP_HBASE).GetInt(), 0); // the column's top-left corner
    EXPECT_EQ(PropertyOf(shapes[6], PROP_VBASE).GetInt(), 0);
    EXPECT_EQ(PropertyOf(shapes[6], PROP_TEXT_COLOR).GetInt(), 0x000000); // pen 2
    // The point: a mark of pen 6 (blue).
    ASSERT_EQ(TypeOf(shapes[7]), kTypeMark);
    EXPECT_EQ(PropertyOf(shapes[7], PROP_LINE_COLOR).GetInt(), 0xFF0000);
    EXPECT_DOUBLE_EQ(DataOf(shapes[7])[0], 7);
}

// What real files hold beyond the plain layout, a drawing each: layer-group scales are
// unsigned, equal start and end angles make a whole circle or ellipse, and the line type is
// the low four bits of its byte.
TEST_F(JwcImport, ReadsScalesAnglesAndLineTypesAsRealFilesHoldThem) {
    const struct {
        const char* name;
        std::function<void(jwc_test::Drawing&)> make;
        std::function<void(const CCadPage&, const std::vector<CCadShape*>&)> check;
    } cases[] = {
        {"scale 1:50000",
         [](jwc_test::Drawing& file) {
             file.lines = {{0, 0, 1, 0}};
             file.groupScales[0] = 50000;
         },
         [](const CCadPage& page, const std::vector<CCadShape*>&) {
             EXPECT_DOUBLE_EQ(page.GetFirstSheet()->GetPaperScale().m_factor, 1.0 / 50000);
         }},
        {"angles both 90 degrees",
         [](jwc_test::Drawing& file) {
             file.circles = {{50, 50, 10, 5000, 5898240, 5898240, 65536}};
         },
         [](const CCadPage&, const std::vector<CCadShape*>& shapes) {
             ASSERT_EQ(TypeOf(shapes[0]), kTypeCircle);
             const std::vector<double> ellipse = DataOf(shapes[0]);
             EXPECT_DOUBLE_EQ(ellipse[3], 0.5);
             EXPECT_DOUBLE_EQ(ellipse[4], 1);
         }},
        {"line types with flags above them",
         [](jwc_test::Drawing& file) {
             file.lines = {{0, 0, 10, 0, 0x32, 3, 0}};
             file.circles = {{50, 50, 10, 10000, 0, 0, 0, 0xA9, 3, 0}};
         },
         [](const CCadPage&, const std::vector<CCadShape*>& shapes) {
             EXPECT_EQ(PropertyOf(shapes[0], PROP_LINE_STYLE).GetInt(), 2); // line type 2
             EXPECT_EQ(PropertyOf(shapes[0], PROP_LINE_COLOR).GetInt(), 0x00FF00);
             EXPECT_EQ(PropertyOf(shapes[1], PROP_LINE_STYLE).GetInt(), 14); // auxiliary
             EXPECT_EQ(PropertyOf(shapes[1], PROP_LINE_COLOR).GetInt(), 0x02000000);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jwc_test::Drawing file;
        c.make(file);
        const CCadPage& page = *ImportDrawing(file, true);
        const std::vector<CCadShape*> shapes = AllShapes(page);
        ASSERT_EQ(shapes.size(), file.lines.size() + file.circles.size());
        c.check(page, shapes);
    }
}

TEST_F(JwcImport, SymbolBecomesAPartOfTheCurrentPartsGroup) {
    UsePartsGroup();
    jwc_test::Symbol file;
    file.lines = {{0, 0, 10, 0}};
    file.texts = {{0, 0, 10, 0, "X", 9}};
    file.baseX = "3";
    file.baseY = "4";
    file.tokenCount = 8; // no scale: 1/100
    ASSERT_EQ(Import(kSymbolImport, "valve.jwk", file.Bytes()), 1);
    ASSERT_EQ(PartCount(), 1);
    const CObjectPtr<CCadParts> part = m_document.GetCurrentPartsGroup()->GetParts(0);
    EXPECT_EQ(part->GetName(), "valve");
    EXPECT_DOUBLE_EQ(part->GetScale(), 0.01);
    // Texts come last; type 9 has colour number 7: framed, with auxiliary frame lines.
    const CObjectPtr<CCadShape> group = part->CreateShape(&m_document);
    ASSERT_TRUE(group);
    ASSERT_EQ(CC_ObjectParametersInfo(group.Get(), OBJPI_GROUP_COUNT, nullptr, 0), 2);
    auto* text = reinterpret_cast<CCadShape*>(
        CC_ObjectParametersInfo(group.Get(), OBJPI_GROUP_GET, nullptr, 1));
    ASSERT_EQ(TypeOf(text), kTypeText);
    EXPECT_EQ(PropertyOf(text, PROP_FRAMED).GetInt(), 1);
    EXPECT_EQ(PropertyOf(text, PROP_TEXT_COLOR).GetInt(), 0xFF0000);
    EXPECT_EQ(PropertyOf(text, PROP_LINE_COLOR).GetInt(), 0x02000000);
    EXPECT_EQ(PropertyOf(text, PROP_LINE_STYLE).GetInt(), 14);

    // A symbol without shapes is read and makes no part.
    ASSERT_EQ(Import(kSymbolImport, "empty.jwk", jwc_test::Symbol().Bytes()), 1);
    EXPECT_EQ(PartCount(), 1);
}

// A symbol is drawn as on a sheet of its own scale: imported with a 1:1 or a 1:100 sheet
// current, it gives the same part, text included, with its base point and its icon.
TEST_F(JwcImport, SymbolIsTheSamePartWhateverSheetIsCurrent) {
    UsePartsGroup();
    jwc_test::Symbol file;
    file.lines = {{0, 0, 1000, 0}, {0, 0, 0, 600}};
    file.texts = {{0, 0, 10, 0, "X", 2}};
    file.baseX = "500";
    file.baseY = "300";
    for (const double numerator : {1.0, -100.0}) {
        m_document.GetCurrentSheet()->SetPaperScale(CPaperScaleInfo("", numerator));
        ASSERT_EQ(Import(kSymbolImport, "door.jwk", file.Bytes()), 1);
    }
    ASSERT_EQ(PartCount(), 2);
    const CObjectPtr<CCadParts> first = m_document.GetCurrentPartsGroup()->GetParts(0);
    const CObjectPtr<CCadParts> second = m_document.GetCurrentPartsGroup()->GetParts(1);
    EXPECT_EQ(second->GetShapeText(), first->GetShapeText());
    EXPECT_DOUBLE_EQ(second->GetScale(), 0.01);
    // The base point on the part's paper at 1:100.
    for (const CObjectPtr<CCadParts>& part : {first, second}) {
        EXPECT_NEAR(part->GetInsertionPoint().x, 5, 1e-9);
        EXPECT_NEAR(part->GetInsertionPoint().y, 3, 1e-9);
    }
    const QRect whole(0, 0, kPartsIconSize, kPartsIconSize);
    ASSERT_TRUE(first->GetIcon() && second->GetIcon());
    EXPECT_EQ(second->GetIcon()->ToImage(whole), first->GetIcon()->ToImage(whole));
}

// The page of a drawing and the part of a symbol are named after the file in CP932, the code
// page of the program's names.
TEST_F(JwcImport, PageAndPartAreNamedAfterTheFileInCp932) {
    const std::string name = "\x90\x7d\x96\xca\x83\x65\x83\x58\x83\x67"; // 図面テスト
    ASSERT_EQ(ImportPath(kDrawingImport, std::string(BRIVEL_TEST_DATA_DIR) + "/jwc/図面テスト.jwc"),
              1);
    EXPECT_EQ(m_document.GetCurrentPage()->GetName(), name);
    UsePartsGroup();
    jwc_test::Symbol file;
    file.lines = {{0, 0, 10, 0}};
    ASSERT_EQ(Import(kSymbolImport, "図面テスト.jwk", file.Bytes()), 1);
    ASSERT_EQ(PartCount(), 1);
    EXPECT_EQ(m_document.GetCurrentPartsGroup()->GetParts(0)->GetName(), name);
}

TEST_F(JwcImport, ShapesOfSeveralGroupsImportInBothModes) {
    const std::string bytes =
        ReadFile(BRIVEL_TEST_DATA_DIR "/fuzz/jwc/seeds/drawing-short-scales.jwc");
    const struct {
        bool groupMode;
        size_t sheets;
    } cases[] = {{false, 1}, {true, 3}}; // shapes on layer groups 0, 2 and 12
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groupMode);
        m_driver.Script({ModalDriver::SetLayerGroup(c.groupMode)});
        ASSERT_EQ(Import(kDrawingImport, "plan.jwc", bytes), 1);
        const CCadPage& page = *m_document.GetCurrentPage();
        EXPECT_EQ(AllShapes(page).size(), 8u);
        EXPECT_EQ(SheetNames(page).size(), c.sheets);
    }
}

// Every damaged file is refused with a message naming its byte offset, and the status tells
// the host that the user has heard why; the document keeps its pages, sheets and parts.
TEST_F(JwcImport, DamagedFilesLeaveTheDocumentAsItWas) {
    UsePartsGroup();
    std::vector<std::pair<std::string, std::string>> drawings;
    for (const auto& entry :
         fs::directory_iterator(fs::path(BRIVEL_TEST_DATA_DIR) / "fuzz/jwc/malformed"))
        drawings.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
    // A base point is no scale: one that is no finite number refuses the symbol.
    jwc_test::Symbol badBasePoint;
    badBasePoint.lines = {{0, 0, 1, 0}};
    badBasePoint.baseY = "-1.#IND";

    const int pages = m_document.GetPageCount();
    const int sheets = m_document.GetCurrentPage()->GetSheetCount();
    int expectedMessages = 0;
    for (const auto& [name, bytes] : drawings) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Import(kDrawingImport, "plan.jwc", bytes), 0);
        ASSERT_EQ(m_driver.Messages().size(), size_t(++expectedMessages));
        EXPECT_TRUE(m_driver.Messages().back().contains(QString::fromUtf8("バイト目")));
        EXPECT_EQ(m_driver.MessageTitles().back(), QString::fromUtf8("JWCファイル読み込み"));
        EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
        EXPECT_EQ(m_document.GetPageCount(), pages);
        EXPECT_EQ(m_document.GetCurrentPage()->GetSheetCount(), sheets);
    }
    EXPECT_EQ(Import(kSymbolImport, "valve.jwk", badBasePoint.Bytes()), 0);
    EXPECT_EQ(m_driver.Messages().size(), size_t(expectedMessages + 1));
    EXPECT_EQ(m_driver.MessageTitles().back(), QString::fromUtf8("JWKファイル読み込み"));
    EXPECT_EQ(m_status, PLUGIN_STATUS_REPORTED);
    EXPECT_EQ(PartCount(), 0);
    // A file that is not there is left to the host to report.
    EXPECT_EQ(ImportPath(kDrawingImport, "/nonexistent/plan.jwc"), 0);
    EXPECT_EQ(m_driver.Messages().size(), size_t(expectedMessages + 1));
    EXPECT_EQ(m_status, PLUGIN_STATUS_OK);
}

// A scale the file gives as 0 (as old files do), as no positive number, or as what C runtimes
// print for a value that is none, costs the file nothing where it is used: the sheet is taken
// at 1:1, every shape comes in and the scales so taken are named, as the file writes them, once
// the drawing is in. Group mode uses the layer groups' scales in use, one-sheet mode the
// drawing's own (the header's tenth value); neither says anything of the scales it does not
// use. The sound file beside them differs in that one value.
TEST_F(JwcImport, ScalesThatGiveNoneAreTakenAtOneToOneAndNamed) {
    const QString groups = QString::fromUtf8(
        "次の画層グループは縮尺が有限の正の数ではないため、1:1 として読み込みました\n");
    const QString drawing =
        QString::fromUtf8("図面の縮尺が有限の正の数ではないため、1:1 として読み込みました\n"
                          "ヘッダーの 10 番目の値: 縮尺 ");
    struct Case {
        std::string file;
        bool groupMode;
        std::vector<double> factors; // of the sheets, in order
        QString message;             // empty: none
    };
    std::vector<Case> cases = {
        {"drawing-group-scale-zero.jwc",
         true,
         {0.01, 1, 0.01},
         groups + QString::fromUtf8("画層グループ 2 (シート 3): 縮尺 0")},
        {"drawing-group-scale-zero.jwc", false, {0.01}, {}},
        {"drawing-group-scales-unusable.jwc",
         true,
         {1, 0.01, 1},
         groups + QString::fromUtf8("画層グループ 0 (シート 1): 縮尺 -50\n"
                                    "画層グループ 12 (シート 13): 縮尺 nan")},
        {"drawing-group-scales-unusable.jwc", false, {0.01}, {}},
        {"drawing-short-scales.jwc", false, {0.01}, {}},
        {"drawing-short-scales.jwc", true, {0.01, 0.01, 0.01}, {}},
    };
    // The drawing's own scale, as each file writes it.
    const std::pair<const char*, const char*> headerScales[] = {
        {"zero", "0"},  {"minus-one", "-1"}, {"nan", "nan"},
        {"inf", "inf"}, {"qnan", "1.#QNAN"}, {"minus-ind", "-1.#IND"}};
    for (const auto& [file, token] : headerScales) {
        const std::string name = "drawing-header-scale-" + std::string(file) + ".jwc";
        cases.push_back({name, false, {1}, drawing + token});
        cases.push_back({name, true, {0.01, 0.01, 0.01}, {}});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.groupMode ? " group mode" : " one sheet"));
        const std::string bytes = ReadFile(BRIVEL_TEST_DATA_DIR "/fuzz/jwc/seeds/" + c.file);
        const std::size_t shown = m_driver.Messages().size();
        m_driver.Script({ModalDriver::SetLayerGroup(c.groupMode)});
        ASSERT_EQ(Import(kDrawingImport, "old.jwc", bytes), 1);
        EXPECT_EQ(m_status, PLUGIN_STATUS_OK);
        const CCadPage& page = *m_document.GetCurrentPage();
        EXPECT_EQ(AllShapes(page).size(), 8u);
        std::vector<double> factors;
        for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext())
            factors.push_back(sheet->GetPaperScale().m_factor);
        EXPECT_EQ(factors, c.factors);
        if (c.groupMode)
            EXPECT_EQ(SheetNames(page), (std::vector<std::string>{"1", "3", "13"}));
        ExpectMessageAfter(shown, c.message, "JWCファイル読み込み");
    }
}

// A symbol's scale (the header's ninth value) follows the drawing's rule: one that gives no
// scale makes a part at 1:1, named as the file writes it once the part is in. A symbol without
// shapes makes no part and says nothing of its scale.
TEST_F(JwcImport, SymbolScalesThatGiveNoneMakeAPartAtOneToOneAndAreNamed) {
    UsePartsGroup();
    const QString heading =
        QString::fromUtf8("部品の縮尺が有限の正の数ではないため、1:1 として読み込みました\n"
                          "ヘッダーの 9 番目の値: 縮尺 ");
    const struct {
        const char* scale;
        double partScale;
        QString message; // empty: none
    } cases[] = {
        {"50", 0.02, {}},
        {"0", 1, heading + "0"},
        {"-1", 1, heading + "-1"},
        {"nan", 1, heading + "nan"},
        {"inf", 1, heading + "inf"},
        {"1.#QNAN", 1, heading + "1.#QNAN"},
        {"-1.#IND", 1, heading + "-1.#IND"},
    };
    jwc_test::Symbol file;
    file.lines = {{0, 0, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        file.scale = c.scale;
        const int parts = PartCount();
        const std::size_t shown = m_driver.Messages().size();
        ASSERT_EQ(Import(kSymbolImport, "valve.jwk", file.Bytes()), 1);
        EXPECT_EQ(m_status, PLUGIN_STATUS_OK);
        ASSERT_EQ(PartCount(), parts + 1);
        const CObjectPtr<CCadParts> part = m_document.GetCurrentPartsGroup()->GetParts(parts);
        EXPECT_DOUBLE_EQ(part->GetScale(), c.partScale);
        ExpectMessageAfter(shown, c.message, "JWKファイル読み込み");
    }
    jwc_test::Symbol empty;
    empty.scale = "0";
    const std::size_t shown = m_driver.Messages().size();
    const int parts = PartCount();
    ASSERT_EQ(Import(kSymbolImport, "valve.jwk", empty.Bytes()), 1);
    EXPECT_EQ(PartCount(), parts);
    EXPECT_EQ(m_driver.Messages().size(), shown);
}

// A scale beyond those the program works with (1:1000000 to 1000000:1) is taken as one that
// gives none: 1:1, named once the file is in, for a drawing's own scale, a layer group's and a
// symbol's. The scales at the ends of the range are taken as they are.
TEST_F(JwcImport, ScalesBeyondTheProgramsRangeAreTakenAtOneToOneAndNamed) {
    const QString beyond = QString::fromUtf8(
        "縮尺が扱える範囲 (1:1000000 から 1000000:1) の外にあるため、1:1 として読み込みました");
    const struct {
        const char* scale; // the drawing's and the symbol's token, and layer group 2's value
        double factor;     // taken
    } cases[] = {
        {"1e-30", 1}, {"1e30", 1}, {"3e38", 1}, {"1e300", 1}, {"1000000", 1e-6}, {"0.001", 1000},
    };
    UsePartsGroup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const bool taken = c.factor != 1;
        const QString named = taken ? QString() : QString::fromUtf8("図面の") + beyond;
        jwc_test::Drawing file;
        file.lines = {{0, 0, 1, 0, 1, 1, 0x23}};
        file.scale = c.scale;
        std::size_t shown = m_driver.Messages().size();
        CCadPage* page = ImportDrawing(file, false);
        EXPECT_DOUBLE_EQ(page->GetFirstSheet()->GetPaperScale().m_factor, c.factor);
        ExpectMessageAfter(shown,
                           taken ? QString()
                                 : named + QString::fromUtf8("\nヘッダーの 10 番目の値: 縮尺 ") +
                                       c.scale,
                           "JWCファイル読み込み");

        const double value = std::strtod(c.scale, nullptr);
        if (value <= std::numeric_limits<float>::max()) {
            file.version = jwc_test::kRealScales;
            file.groupScales[2] = value;
            shown = m_driver.Messages().size();
            page = ImportDrawing(file, true);
            EXPECT_NEAR(page->GetFirstSheet()->GetPaperScale().m_factor, c.factor, 1e-6 * c.factor);
            ASSERT_EQ(m_driver.Messages().size(), shown + (taken ? 0 : 1));
            if (!taken)
                EXPECT_TRUE(m_driver.Messages().back().startsWith(
                    QString::fromUtf8("次の画層グループは") + beyond +
                    "\n画層グループ 2 (シート 3): 縮尺 "))
                    << m_driver.Messages().back().toStdString();
        }

        jwc_test::Symbol symbol;
        symbol.lines = {{0, 0, 10, 0}};
        symbol.scale = c.scale;
        const int parts = PartCount();
        shown = m_driver.Messages().size();
        ASSERT_EQ(Import(kSymbolImport, "valve.jwk", symbol.Bytes()), 1);
        ASSERT_EQ(PartCount(), parts + 1);
        EXPECT_DOUBLE_EQ(m_document.GetCurrentPartsGroup()->GetParts(parts)->GetScale(), c.factor);
        ExpectMessageAfter(shown,
                           taken
                               ? QString()
                               : QString::fromUtf8("部品の") + beyond +
                                     QString::fromUtf8("\nヘッダーの 9 番目の値: 縮尺 ") + c.scale,
                           "JWKファイル読み込み");
    }
}

// Old files carry text types of height 0 (here type 3; type 9 of a negative height): their
// texts come in at 2 mm, which can be read, and the types so taken are named once the file is
// in, in the one message that names a scale taken at 1:1 too. A symbol read after such a
// drawing uses its text types, and says so as well.
TEST_F(JwcImport, TextTypesWithoutAHeightGiveReadableTextsAndAreNamed) {
    UsePartsGroup();
    const QString heading =
        QString::fromUtf8("次の文字種は高さが正の数ではないため、高さ 2 mm として読み込みました\n");
    const QString types = heading + QString::fromUtf8("文字種 3: 高さ 0 (文字 1 個)\n"
                                                      "文字種 9: 高さ -0.5 (文字 1 個)");
    const std::string bytes =
        ReadFile(BRIVEL_TEST_DATA_DIR "/fuzz/jwc/seeds/drawing-text-heights-zero.jwc");
    for (const bool groupMode : {false, true}) {
        SCOPED_TRACE(groupMode);
        m_driver.Script({ModalDriver::SetLayerGroup(groupMode)});
        const std::size_t shown = m_driver.Messages().size();
        ASSERT_EQ(Import(kDrawingImport, "old.jwc", bytes), 1);
        std::vector<double> heights;
        for (CCadShape* shape : AllShapes(*m_document.GetCurrentPage()))
            if (TypeOf(shape) == kTypeText)
                heights.push_back(PropertyOf(shape, PROP_FONT_HEIGHT).GetDouble());
        EXPECT_EQ(heights, (std::vector<double>{2, 2}));
        ASSERT_EQ(m_driver.Messages().size(), shown + 1);
        EXPECT_EQ(m_driver.Messages().back(), types);
    }

    // With the drawing's scale 0 as well: one message of both.
    const QString scale =
        QString::fromUtf8("図面の縮尺が有限の正の数ではないため、1:1 として読み込みました\n"
                          "ヘッダーの 10 番目の値: 縮尺 0\n");
    jwc_test::Drawing file;
    file.scale = "0";
    file.texts = {{0, 0, 30, 0, "A", 3}, {0, 10, 30, 10, "B", 3}, {0, 20, 30, 20, "C", 1}};
    file.textTypes[22 + 3] = 0;
    m_driver.Script({ModalDriver::SetLayerGroup(false)});
    const std::size_t shown = m_driver.Messages().size();
    ASSERT_EQ(Import(kDrawingImport, "old.jwc", file.Bytes()), 1);
    ASSERT_EQ(m_driver.Messages().size(), shown + 1);
    EXPECT_EQ(m_driver.Messages().back(),
              scale + heading + QString::fromUtf8("文字種 3: 高さ 0 (文字 2 個)"));

    // The symbol's text of type 9 takes the drawing's types: 2 mm, named under its own title.
    jwc_test::Symbol symbol;
    symbol.texts = {{0, 0, 10, 0, "X", 9}};
    ASSERT_EQ(Import(kDrawingImport, "old.jwc", bytes), 1);
    ASSERT_EQ(Import(kSymbolImport, "valve.jwk", symbol.Bytes()), 1);
    EXPECT_EQ(m_driver.Messages().back(),
              heading + QString::fromUtf8("文字種 9: 高さ -0.5 (文字 1 個)"));
    EXPECT_EQ(m_driver.MessageTitles().back(), QString::fromUtf8("JWKファイル読み込み"));
    const CObjectPtr<CCadShape> group =
        m_document.GetCurrentPartsGroup()->GetParts(0)->CreateShape(&m_document);
    auto* text = reinterpret_cast<CCadShape*>(
        CC_ObjectParametersInfo(group.Get(), OBJPI_GROUP_GET, nullptr, 0));
    ASSERT_EQ(TypeOf(text), kTypeText);
    EXPECT_DOUBLE_EQ(PropertyOf(text, PROP_FONT_HEIGHT).GetDouble(), 2);

    // A sound drawing gives the text types back their heights, for the imports after it.
    ASSERT_EQ(Import(kDrawingImport, "plan.jwc", jwc_test::Drawing().Bytes()), 1);
}
