// Single features, codes, sheets, sub-figures and fills as the import turns them into shapes,
// including the records that would index past a table or divide by zero.

#include "TomberlTestSupport.h"

#include "core/CadSheet.h"

#include <cmath>

namespace {

using namespace sxf;

template <class Block>
Block DataOf(CCadObject* object) {
    Block block{};
    EXPECT_GT(CC_ObjectParametersInfo(object, OBJPI_GET_DATA, &block, sizeof block), 0);
    return block;
}

CCadObject* StyleOf(CCadShape* shape, int index) {
    PropValue value;
    EXPECT_EQ(shape->GetProperty(index, &value), 1);
    return value.GetObject();
}

int MemberCount(CCadObject* group) {
    return static_cast<int>(CC_ObjectParametersInfo(group, OBJPI_GROUP_COUNT, nullptr, 0));
}

LineFeature Line(sxf::Point from, sxf::Point to, AttributeHeader attr = {1, 0, 0, 0}) {
    LineFeature line;
    line.attr = attr;
    line.start = from;
    line.end = to;
    return line;
}

SubFigureLocateFeature Locate(const char* name, sxf::Point at = {}, double scale = 1) {
    SubFigureLocateFeature locate;
    locate.layer = 1;
    SetText(locate.name, name);
    locate.position = at;
    locate.scaleX = scale;
    locate.scaleY = scale;
    return locate;
}

PolylineFeature Polyline(std::vector<double> x, std::vector<double> y) {
    PolylineFeature polyline;
    polyline.attr = {1, 0, 0, 0};
    polyline.points = {static_cast<int>(x.size()), std::move(x), std::move(y)};
    return polyline;
}

// Writes an assembly of the members before the sheet.
template <class Record>
void AddAssembly(SfcWriter& writer, const Record& record,
                 const std::vector<FeatureRecord>& members) {
    const char* message = nullptr;
    EXPECT_GT(writer.BeginAssembly(record, message), 0);
    for (const FeatureRecord& member : members)
        EXPECT_TRUE(writer.AddFeature(member, message));
}

SubFigureRecord Figure(const char* name, int type) {
    SubFigureRecord figure;
    SetText(figure.name, name);
    figure.type = type;
    return figure;
}

class TomberlFeature : public TomberlTest {
protected:
    // Imports the features on one sheet; the shapes of its first sheet. The lines of what
    // the import says it left out, when it leaves something out.
    std::vector<CCadShape*> ImportFeatures(const std::vector<FeatureRecord>& features,
                                           const std::function<void(SfcWriter&)>& before = {},
                                           const std::vector<std::string>& leftOut = {}) {
        const std::string path = WriteFile("features.sfc", features, before);
        m_boxTexts.clear();
        EXPECT_EQ(Import(path), 1);
        EXPECT_EQ(m_boxTexts, leftOut.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{LeftOutBox(leftOut)});
        return FirstSheetShapes();
    }
    CCadShape* ImportOne(const FeatureRecord& feature) {
        const std::vector<CCadShape*> shapes = ImportFeatures({feature});
        EXPECT_EQ(shapes.size(), 1u);
        return shapes.empty() ? nullptr : shapes.front();
    }
};

TEST_F(TomberlFeature, CurvesAndMarksTakeTheirGeometryFromTheRecord) {
    ArcFeature clockwise;
    clockwise.centre = {5, 6};
    clockwise.radius = 4;
    clockwise.direction = 1;
    clockwise.startAngle = 10;
    clockwise.endAngle = 200;
    const ArcShapeData arc = DataOf<ArcShapeData>(ImportOne(clockwise));
    EXPECT_EQ(arc.start, 200);
    EXPECT_EQ(arc.end, 10);
    EXPECT_EQ(arc.ellipse.radius, 4);

    const struct {
        double radiusX, radiusY;
        double flatness;
    } ellipses[] = {{10, 5, 0.5}, {0, 5, 1}}; // an x radius of 0 gives no division by zero
    for (const auto& e : ellipses) {
        EllipseFeature ellipse;
        ellipse.radiusX = e.radiusX;
        ellipse.radiusY = e.radiusY;
        ellipse.rotation = 30;
        const EllipseRecord block = DataOf<EllipseRecord>(ImportOne(ellipse));
        EXPECT_EQ(block.radius, e.radiusX);
        EXPECT_EQ(block.flatness, e.flatness);
        EXPECT_EQ(block.angle, 30);
    }

    PointMarkerFeature marker;
    marker.layer = 1;
    marker.code = 9; // beyond the marker codes: the dot
    marker.scale = 2;
    const MarkStyleData style = DataOf<MarkStyleData>(StyleOf(ImportOne(marker), PROP_MARK_STYLE));
    EXPECT_EQ(int{style.code}, 0);
    EXPECT_EQ(double{style.radius}, 2.5);

    // A polyline of one point makes no shape, and the import says so.
    EXPECT_TRUE(ImportFeatures({Polyline({1}, {1})}, {}, {"POLYLINE: 1件"}).empty());
}

TEST_F(TomberlFeature, TextsTakeHeightDirectionAngleAndBaseFromTheRecord) {
    const struct {
        int direction;
        double angle;
        int basePoint;
        double height;
        int vertical;
        double textAngle;
        int hbase, vbase;
    } cases[] = {
        {1, 30, 9, 3, 0, 30, 2, 0},
        {2, 0, 5, 8, 1, 0, 1, 1},        // vertical: the height is the record's width
        {1, 359.995, 12, 3, 0, 0, 0, 0}, // a base point beyond 9 counts as 0
        {1, 360.005, 1, 3, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basePoint);
        TextFeature text;
        text.layer = 1;
        SetText(text.text, "ab");
        text.height = 3;
        text.width = 8;
        text.direction = c.direction;
        text.angle = c.angle;
        text.basePoint = c.basePoint;
        CCadShape* shape = ImportOne(text);
        ASSERT_NE(shape, nullptr);
        EXPECT_DOUBLE_EQ(DoubleProperty(shape, PROP_FONT_HEIGHT), c.height);
        EXPECT_EQ(IntProperty(shape, PROP_VERTICAL), c.vertical);
        EXPECT_NEAR(DoubleProperty(shape, PROP_TEXT_ANGLE), c.textAngle, 1e-9);
        EXPECT_EQ(IntProperty(shape, PROP_HBASE), c.hbase);
        EXPECT_EQ(IntProperty(shape, PROP_VBASE), c.vbase);
    }
}

TEST_F(TomberlFeature, AttributeCodesBeyondTheirTablesKeepTheShapesDefaults) {
    const std::vector<CCadShape*> shapes = ImportFeatures(
        {Line({0, 0}, {1, 0}, {1, 0, 0, 0}), Line({0, 1}, {1, 1}, {1, 300, 40, 20}),
         Line({0, 2}, {1, 2}, {1, -3, -1, -2}), Line({0, 3}, {1, 3}, {1, 257, 33, 17})});
    ASSERT_EQ(shapes.size(), 4u);
    for (size_t i = 1; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        for (int index : {PROP_LINE_COLOR, PROP_LINE_STYLE})
            EXPECT_EQ(IntProperty(shapes[i], index), IntProperty(shapes[0], index));
        EXPECT_EQ(DoubleProperty(shapes[i], PROP_LINE_WIDTH),
                  DoubleProperty(shapes[0], PROP_LINE_WIDTH));
    }
}

TEST_F(TomberlFeature, CodesWithoutALayerGoToALayerOfThePage) {
    // Layer 2 is refused for the name "L" that layer 1 has: its features go to "L". Codes
    // without any layer go to the first layer.
    const std::vector<CCadShape*> shapes =
        ImportFeatures({Line({0, 0}, {1, 0}, {2, 0, 0, 0}), Line({0, 1}, {1, 1}, {0, 0, 0, 0}),
                        Line({0, 2}, {1, 2}, {999, 0, 0, 0})},
                       [](SfcWriter& writer) {
                           LayerRecord twin;
                           SetText(twin.name, "L");
                           const char* message = nullptr;
                           writer.AddTable(twin, message);
                       });
    EXPECT_EQ(shapes.size(), 3u);
    ASSERT_NE(Page().GetFirstLayer(), nullptr);
    EXPECT_EQ(Page().GetFirstLayer()->GetName(), "L");
    EXPECT_EQ(Page().GetFirstLayer()->GetNext(), nullptr);
}

// A name of that many bytes ending in a double-byte character: "あ" repeated after one "L" for
// an odd length; last stands in the place of the last "あ".
std::string LongName(std::size_t bytes, const std::string& last = "\x82\xa0") {
    std::string name(bytes % 2, 'L');
    while (name.size() + 2 < bytes)
        name += "\x82\xa0";
    return name + last;
}

// The host takes names of 255 bytes: longer layer and sheet names are cut at a character
// boundary and counted. Every layer and sheet stays itself with its own shapes, also two whose
// cut names are the same.
TEST_F(TomberlFeature, LongLayerAndSheetNamesAreCutAtACharacterAndCounted) {
    const std::string kI = "\x82\xa2";
    const struct {
        std::size_t bytes;
        std::string kept;
        std::vector<std::string> message;
    } cases[] = {
        {255, LongName(255), {}},
        {256,
         LongName(254),
         {"次の要素は収まるように変えて読み込みました\n"
          "255 バイトを超えるため切り詰めたレイヤー名: 2件\n"
          "255 バイトを超えるため切り詰めたシート名: 2件"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        SfcWriter writer("test");
        const char* message = nullptr;
        for (const std::string& name : {LongName(c.bytes), LongName(c.bytes, kI)}) {
            LayerRecord layer;
            SetText(layer.name, name);
            layer.displayFlag = 1;
            writer.AddTable(layer, message);
        }
        const std::string figureName = LongName(c.bytes, kI);
        AddAssembly(writer, Figure(figureName.c_str(), 1), {Line({0, 0}, {4, 0}, {2, 0, 0, 0})});
        SheetRecord sheet;
        SetText(sheet.name, LongName(c.bytes));
        sheet.paperCode = 3;
        sheet.orientation = 1;
        writer.BeginAssembly(sheet, message);
        writer.AddFeature(Line({0, 0}, {1, 0}, {1, 0, 0, 0}), message);
        writer.AddFeature(Line({0, 0}, {2, 0}, {2, 0, 0, 0}), message);
        writer.AddFeature(Locate(figureName.c_str()), message);
        const std::string path = FilePath("names.sfc");
        ::WriteFile(path, writer.Finish());
        m_boxTexts.clear();
        ASSERT_EQ(Import(path), 1);
        EXPECT_EQ(m_boxTexts, c.message);

        CCadLayer* first = Page().GetFirstLayer();
        ASSERT_NE(first, nullptr);
        CCadLayer* second = first->GetNext();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetNext(), nullptr);
        EXPECT_EQ(first->GetName(), c.kept);
        EXPECT_NE(second->GetName(), c.kept);
        CCadSheet* own = Page().GetFirstSheet();
        ASSERT_NE(own, nullptr);
        CCadSheet* detail = own->GetNext();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(own->GetName(), c.kept);
        EXPECT_NE(detail->GetName(), c.kept);
        if (c.bytes <= 255) {
            EXPECT_EQ(second->GetName(), LongName(c.bytes, kI));
            EXPECT_EQ(detail->GetName(), LongName(c.bytes, kI));
        }
        // Each line on the layer and sheet of its own, told apart by its length.
        const auto lengths = [&](CCadSheet* on, CCadLayer* layer) {
            std::vector<double> found;
            const CObjectPtr<CShapeList> list = GetSheetShapeList(on, layer);
            for (CCadShape* shape = list ? list->GetHead() : nullptr; shape;
                 shape = shape->GetNext()) {
                const LineShapeData line = DataOf<LineShapeData>(shape);
                found.push_back(std::round(line.p1.x - line.p0.x));
            }
            return found;
        };
        EXPECT_EQ(lengths(own, first), std::vector<double>{1});
        EXPECT_EQ(lengths(own, second), std::vector<double>{2});
        EXPECT_EQ(lengths(detail, first), std::vector<double>{});
        EXPECT_EQ(lengths(detail, second), std::vector<double>{4});
    }
}

TEST_F(TomberlFeature, AFileWithoutLayersGetsALayerNamedZeroOnDemand) {
    SfcWriter writer("test");
    const char* message = nullptr;
    SheetRecord sheet;
    writer.BeginAssembly(sheet, message);
    writer.AddFeature(Line({0, 0}, {1, 1}), message);
    const std::string path = FilePath("bare.sfc");
    ::WriteFile(path, writer.Finish());
    ASSERT_EQ(Import(path), 1);
    ASSERT_NE(Page().GetFirstLayer(), nullptr);
    EXPECT_EQ(Page().GetFirstLayer()->GetName(), "0");
    EXPECT_EQ(FirstSheetShapes().size(), 1u);
}

TEST_F(TomberlFeature, SheetRecordsSetThePaperAndTheirSheetsName) {
    const struct {
        int paperCode, orientation, width, height;
        double paperWidth, paperHeight;
    } cases[] = {{9, 1, 0, 200, 100, 200},
                 {9, 1, 0, 0, 100, 100},
                 {7, 0, 0, 0, 297, 420},
                 {2, 1, 0, 0, 594, 420}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paperCode);
        SfcWriter writer("test");
        const char* message = nullptr;
        SheetRecord sheet;
        SetText(sheet.name, "Twin");
        sheet.paperCode = c.paperCode;
        sheet.orientation = c.orientation;
        sheet.width = c.width;
        sheet.height = c.height;
        writer.BeginAssembly(sheet, message);
        writer.BeginAssembly(sheet, message);
        const std::string path = FilePath("paper.sfc");
        ::WriteFile(path, writer.Finish());
        ASSERT_EQ(Import(path), 1);
        EXPECT_NEAR(m_document.GetPaperExtent().x, c.paperWidth, 1e-9);
        EXPECT_NEAR(m_document.GetPaperExtent().y, c.paperHeight, 1e-9);
        // The second sheet of the same name gets a name of the host's choice.
        ASSERT_NE(Page().GetFirstSheet()->GetNext(), nullptr);
        EXPECT_EQ(Page().GetFirstSheet()->GetName(), "Twin");
        EXPECT_NE(Page().GetFirstSheet()->GetNext()->GetName(), "Twin");
    }
}

TEST_F(TomberlFeature, SubFiguresArePlacedByTheirTypeAndNeverThroughThemselves) {
    const std::vector<CCadShape*> shapes = ImportFeatures(
        {Locate("loop"), Locate("nothing"), Locate("symbol", {10, 0}, 2), Locate("detail", {}, 0),
         Locate("missing")},
        [](SfcWriter& writer) {
            // "loop" places "other", which places "loop" again.
            AddAssembly(writer, Figure("loop", 3), {Line({0, 0}, {1, 0}), Locate("other")});
            AddAssembly(writer, Figure("other", 3), {Line({0, 1}, {1, 1}), Locate("loop")});
            AddAssembly(writer, Figure("nothing", 3), {Polyline({1}, {1})});
            AddAssembly(writer, Figure("symbol", 4), {});
            AddAssembly(writer, Figure("detail", 1), {Line({0, 0}, {4, 0})});
        },
        {"POLYLINE: 1件", "SFIG_LOCATE: 2件"});
    // "loop" with its line and "other" (line and no further "loop"); the empty symbol;
    // nothing for the group without convertible members and for the missing figure, which
    // the import counts with the "loop" it did not place again.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(MemberCount(shapes[0]), 2);
    EXPECT_EQ(MemberCount(shapes[1]), 0);
    // The type-1 figure has its own sheet at the scale 1 that stands for a scale of 0, and
    // its line is not stretched.
    CCadSheet* detail = Page().GetFirstSheet()->GetNext();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetName(), "detail");
    const std::vector<CCadShape*> detailShapes = Shapes(detail);
    ASSERT_EQ(detailShapes.size(), 1u);
    const LineShapeData line = DataOf<LineShapeData>(detailShapes[0]);
    EXPECT_NEAR(line.p1.x - line.p0.x, 4, 1e-9);
    EXPECT_EQ(m_document.GetCurrentSheet().Get(), Page().GetFirstSheet());
}

// The sheet assembly gets a sheet of its own only for shapes of its own: one that only places
// figures with sheets of their own leaves the first of those current, with no empty sheet
// beside them, also when it holds a feature that lands nothing (a placement of a missing
// figure, an externally defined symbol, an attribute, a group of attributes); one with a shape
// after such a placement has its sheet ahead of the figures', current, at scale 1. An
// attribute carries no drawing, and is no loss.
TEST_F(TomberlFeature, TheSheetAssemblyMakesASheetOnlyForShapesOfItsOwn) {
    const auto detail = [](SfcWriter& writer) {
        AddAssembly(writer, Figure("detail", 1), {Line({0, 0}, {4, 0})});
        AddAssembly(writer, Figure("plan", 1), {Line({0, 0}, {6, 0})});
        AddAssembly(writer, Figure("title", 3), {AttributeFeature{}});
    };
    const auto figuresAfter = [](FeatureRecord first) {
        return std::vector<FeatureRecord>{std::move(first), Locate("detail", {}, 0.5),
                                          Locate("plan")};
    };
    const std::vector<std::string> figureSheets{"detail", "plan"};
    const struct {
        const char* what;
        std::vector<FeatureRecord> features;
        std::vector<std::string> sheets;
        std::string current;
        std::string leftOut;
    } cases[] = {
        {"figures only", {Locate("detail", {}, 0.5), Locate("plan")}, figureSheets, "detail", {}},
        {"a line after a figure",
         {Locate("detail", {}, 0.5), Line({0, 0}, {2, 0}), Locate("plan")},
         {"S", "detail", "plan"},
         "S",
         {}},
        {"a missing figure", figuresAfter(Locate("missing")), figureSheets, "detail",
         "SFIG_LOCATE: 1件"},
        {"an externally defined symbol", figuresAfter(ExternalSymbolFeature{}), figureSheets,
         "detail", "EXTERNALLY_DEFINED_SYMBOL: 1件"},
        {"an attribute", figuresAfter(AttributeFeature{}), figureSheets, "detail", {}},
        {"a group of attributes", figuresAfter(Locate("title")), figureSheets, "detail", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxTexts.clear();
        ASSERT_EQ(Import(WriteFile("sheets.sfc", c.features, detail)), 1);
        EXPECT_EQ(m_boxTexts, c.leftOut.empty()
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{LeftOutBox({c.leftOut})});
        std::vector<std::string> sheets;
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext())
            sheets.push_back(sheet->GetName());
        EXPECT_EQ(sheets, c.sheets);
        const CObjectPtr<CCadSheet> current = m_document.GetCurrentSheet();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->GetName(), c.current);
        ASSERT_EQ(Shapes(current.Get()).size(), 1u);
        // Every line keeps the length the file gives it on its sheet's scale.
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
            const std::vector<CCadShape*> lines = Shapes(sheet);
            ASSERT_EQ(lines.size(), 1u);
            const LineShapeData line = DataOf<LineShapeData>(lines[0]);
            const double length = sheet->GetName() == "S" ? 2 : sheet->GetName() == "plan" ? 6 : 4;
            EXPECT_NEAR((line.p1.x - line.p0.x) / sheet->GetPaperScale().m_factor, length, 1e-9)
                << sheet->GetName();
        }
    }
}

TEST_F(TomberlFeature, AColourFillJoinsItsCurvesIntoOneClosedPolygon) {
    ColourFillFeature fill;
    fill.layer = 1;
    fill.colour = 2;
    fill.outerBoundary = 1;
    TilesFeature tiles;
    tiles.layer = 1;
    SetText(tiles.patternName, "another pattern");
    tiles.outerBoundary = 2;
    const std::vector<CCadShape*> shapes = ImportFeatures(
        {fill, tiles},
        [](SfcWriter& writer) {
            // The second polyline runs backwards from the first one's end.
            AddAssembly(writer, CompositeCurveRecord{1, 1, 1, 0},
                        {Polyline({0, 10, 10}, {0, 0, 10}), Polyline({0, 0, 10}, {0, 10, 10})});
            AddAssembly(writer, CompositeCurveRecord{3, 1, 1, 1}, {Line({0, 0}, {5, 5})});
        },
        {"FILL_AREA_STYLE_TILES: 1件"});
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_EQ(MemberCount(shapes[0]), 1);
    auto* polygon = reinterpret_cast<CCadObject*>(
        CC_ObjectParametersInfo(shapes[0], OBJPI_GROUP_GET, nullptr, 0));
    ASSERT_NE(polygon, nullptr);
    const VertexShapeData block = DataOf<VertexShapeData>(polygon);
    EXPECT_EQ(block.loop, 1);
    // The backwards run meets the first one's start, so it goes in front, turned round.
    const std::vector<CFloatPoint> ring = {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}};
    ASSERT_EQ(CC_ObjectParametersInfo(polygon, OBJPI_VERTEX_COUNT, nullptr, 0), 5);
    for (int i = 0; i < 5; ++i) {
        CFloatPoint vertex;
        CC_ObjectParametersInfo(polygon, OBJPI_GET_VERTEX, &vertex, i);
        EXPECT_EQ(vertex, ring[static_cast<size_t>(i)]) << i;
    }
    // Tiles of an unknown pattern: only the visible outline of their curve.
    EXPECT_EQ(MemberCount(shapes[1]), 1);
}

TEST_F(TomberlFeature, StylesGetTheirWholeBlockAndFontNamesFitTheirField) {
    // 40 bytes of two-byte characters: cut to 30 bytes, not inside a character.
    std::string longName;
    for (int i = 0; i < 20; ++i)
        longName += "\x82\xa0";
    LabelFeature label;
    label.attr = {1, 0, 0, 0};
    label.points = {2, {0, 10}, {0, 10}};
    label.arrowCode = 5;
    label.arrowSize = 2;
    label.text.font = 1;
    label.text.height = 3.5;
    label.text.width = 10;
    SetText(label.text.text, "note");
    CCadShape* shape = ImportFeatures({label}, [&](SfcWriter& writer) {
                           TextFontRecord font;
                           SetText(font.name, longName);
                           const char* message = nullptr;
                           writer.AddTable(font, message);
                       }).front();
    const LabelStyleData style = DataOf<LabelStyleData>(StyleOf(shape, PROP_LABEL_STYLE));
    EXPECT_EQ(int{style.arrowKind}, 8); // arrowhead code 5 keeps its own kind
    EXPECT_EQ(double{style.arrowSize}, 5);
    EXPECT_EQ(double{style.fontHeight}, 3.5);
    EXPECT_EQ(std::string(style.fontName), longName.substr(0, 30));
}

} // namespace

namespace {

TextFeature TextInFont(int font) {
    TextFeature text;
    text.layer = 1;
    text.font = font;
    text.height = 3;
    text.width = 6;
    SetText(text.text, "x");
    return text;
}

// Entries of the user tables, and codes whose table has no entry for them.
TEST_F(TomberlFeature, TableCodesResolveToTheirEntriesOrTheirDefaults) {
    const std::vector<CCadShape*> shapes =
        ImportFeatures({Line({0, 0}, {1, 0}, {1, 17, 16, 9}), Line({0, 1}, {1, 1}, {1, 18, 17, 10}),
                        TextInFont(5)},
                       [](SfcWriter& writer) {
                           const char* message = nullptr;
                           writer.AddTable(UserColourRecord{0, 0, 0}, message);
                           writer.AddTable(UserColourRecord{10, 20, 30}, message);
                           UserLineTypeRecord dashes;
                           dashes.segmentCount = 2;
                           dashes.segment[0] = 3;
                           dashes.segment[1] = 1;
                           writer.AddTable(dashes, message); // code 16
                           SetText(dashes.name, "same pattern");
                           writer.AddTable(dashes, message); // code 17
                       });
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(IntProperty(shapes[0], PROP_LINE_COLOR), 0x000000); // user black stays black
    EXPECT_EQ(IntProperty(shapes[1], PROP_LINE_COLOR), 0x1E140A); // red in the lowest byte
    // Two user line types of one dash pattern match the same host style.
    EXPECT_EQ(IntProperty(shapes[0], PROP_LINE_STYLE), IntProperty(shapes[1], PROP_LINE_STYLE));
    // Without a width table: code 9 is a standard width, code 10 has none.
    EXPECT_DOUBLE_EQ(DoubleProperty(shapes[0], PROP_LINE_WIDTH), 2.0);
    EXPECT_DOUBLE_EQ(DoubleProperty(shapes[1], PROP_LINE_WIDTH), 0);
    PropValue font;
    ASSERT_EQ(shapes[2]->GetProperty(PROP_FONT_NAME, &font), 1);
    EXPECT_STREQ(font.GetString(), "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
}

} // namespace

namespace {

// A balloon's style carries the whole block and always its width ratio; an arrowhead whose
// placement flag is 0 is none, code 5 placed is kind 8.
TEST_F(TomberlFeature, BalloonAndDimensionStylesTakeTheirArrowheadsAndFontFromTheRecord) {
    BalloonFeature balloon;
    balloon.attr = {1, 0, 0, 0};
    balloon.points = {2, {0, 10}, {0, 10}};
    balloon.arrowCode = 9;
    balloon.arrowSize = 1;
    balloon.text.height = 3.5;
    balloon.text.width = 30;
    SetText(balloon.text.text, "12");
    LinearDimensionFeature linear;
    linear.attr = {1, 0, 0, 0};
    linear.arrow1 = {5, 0, {0, 0}, 1};
    linear.arrow2 = {5, 2, {40, 0}, 1};
    linear.text.height = 2.5;
    SetText(linear.text.text, "40");
    const std::vector<CCadShape*> shapes = ImportFeatures({balloon, linear});
    ASSERT_EQ(shapes.size(), 2u);
    const auto balloonStyle = DataOf<BalloonStyleData>(StyleOf(shapes[0], PROP_BALLOON_STYLE));
    EXPECT_EQ(int{balloonStyle.arrowKind}, 1);
    EXPECT_EQ(double{balloonStyle.arrowSize}, 2.5);
    EXPECT_EQ(double{balloonStyle.fontHeight}, 3.5);
    EXPECT_GT(double{balloonStyle.fontWidthScale}, 1.05); // a text far wider than its font
    const auto sizeStyle = DataOf<SizeStyleData>(StyleOf(shapes[1], PROP_SIZE_STYLE));
    EXPECT_EQ(int{sizeStyle.startArrowKind}, 0);
    EXPECT_EQ(int{sizeStyle.endArrowKind}, 8);
    EXPECT_EQ(double{sizeStyle.fontHeight}, 2.5);
}

} // namespace
