// Real files land whole: a damaged feature costs only itself, an arc of a whole turn arrives
// as the whole circle, and a drawing saved as SXF opens again with every shape.

#include "TomberlExportSupport.h"

#include "core/CadSheet.h"

#include <functional>
#include <string>

namespace {

using namespace tomberl_export;

// A shape as a row of a table sees it: its type id and where it lies (a line's start, a
// circle's or arc's centre, a polygon's first point, a group's first member's place).
struct Placed {
    int type = 0;
    CFloatPoint at;
    bool operator==(const Placed& other) const {
        return type == other.type && std::fabs(at.x - other.at.x) < 1e-9 &&
               std::fabs(at.y - other.at.y) < 1e-9;
    }
};

void PrintTo(const Placed& placed, std::ostream* out) {
    *out << "{" << placed.type << ", (" << placed.at.x << ", " << placed.at.y << ")}";
}

Placed PlacedOf(CCadObject* shape) {
    const int type = static_cast<int>(Query(shape, OBJPI_GET_TYPE));
    switch (type) {
    case kTypeLine:
        return {type, DataOf<LineShapeData>(shape).p0};
    case kTypeCircle:
        return {type, DataOf<EllipseRecord>(shape).centre};
    case kTypeArc:
        return {type, DataOf<ArcShapeData>(shape).ellipse.centre};
    case kTypePolygon:
        return {type, VerticesOf(static_cast<CCadShape*>(shape)).front()};
    case kTypeGroup:
        return {
            type,
            PlacedOf(reinterpret_cast<CCadObject*>(Query(shape, OBJPI_GROUP_GET, nullptr, 0))).at};
    default:
        return {type, {}};
    }
}

std::string DataFile(const std::string& name) {
    return std::string(BRIVEL_TEST_DATA_DIR) + "/" + name;
}

// The shape and, for a group, every shape inside it at any depth.
int CountShapes(CCadObject* shape) {
    int count = 1;
    if (Query(shape, OBJPI_GET_TYPE) == kTypeGroup)
        for (intptr_t i = 0; i < Query(shape, OBJPI_GROUP_COUNT); ++i)
            count += CountShapes(
                reinterpret_cast<CCadObject*>(Query(shape, OBJPI_GROUP_GET, nullptr, i)));
    return count;
}

class TomberlWholeFileTest : public TomberlExportTest {
protected:
    // The drawing's shapes: those the sheets hold, and with the members of groups.
    std::pair<int, int> DrawingShapes() const {
        std::pair<int, int> counts;
        for (int page = 0; page < m_document.GetPageCount(); ++page) {
            const CObjectPtr<CCadPage> each = m_document.GetPage(page);
            for (CCadSheet* sheet = each->GetFirstSheet(); sheet; sheet = sheet->GetNext())
                for (CCadLayer* layer = each->GetFirstLayer(); layer; layer = layer->GetNext()) {
                    const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
                    for (CCadShape* shape = list ? list->GetHead() : nullptr; shape;
                         shape = shape->GetNext()) {
                        ++counts.first;
                        counts.second += CountShapes(shape);
                    }
                }
        }
        return counts;
    }
};

// Each file holds one damaged feature among good ones: the good ones arrive where the file
// puts them, the damaged one is named in the message of what was left out. A curve that only
// the damaged hatching used is drawn as the visible curve it is.
TEST_F(TomberlWholeFileTest, ADamagedFeatureCostsOnlyItself) {
    const Placed line{kTypeLine, {0, 0}};
    const Placed circle{kTypeCircle, {40, 20}};
    const Placed outline{kTypePolygon, {60, 0}};
    const struct {
        const char* file;
        std::vector<Placed> shapes;
        std::string leftOut;
    } cases[] = {
        {"bad-point-count.sfc", {line, circle}, "POLYLINE: 1件"},
        {"bad-parameter-too-many.sfc", {line, circle}, "LINE: 1件"},
        {"bad-parameter-too-few.sfc", {line, circle}, "TEXT: 1件"},
        {"bad-hatching-no-pattern.sfc", {outline, line, circle}, "FILL_AREA_STYLE_HATCHING: 1件"},
        {"bad-hatching-five-patterns.sfc",
         {outline, line, circle},
         "FILL_AREA_STYLE_HATCHING: 1件"},
        {"bad-feature-after-last-sheet.sfc", {line, circle}, "ARC: 1件"},
        {"bad-member-of-sub-figure.sfc", {line, {kTypeGroup, {20, 0}}, circle}, "LINE: 1件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxTexts.clear();
        ASSERT_EQ(Import(DataFile(std::string("sxf/") + c.file)), 1);
        EXPECT_EQ(m_boxTexts, std::vector<std::string>{LeftOutBox({c.leftOut})});
        std::vector<Placed> shapes;
        for (CCadShape* shape : FirstSheetShapes())
            shapes.push_back(PlacedOf(shape));
        EXPECT_EQ(shapes, c.shapes);
    }
}

// Files holding instances whose form is broken among good ones (a parenthesis too many or too
// few, a stray line in a block or between blocks, unquoted values, a quote never closed, a
// sheet head so broken): the good shapes arrive where the file puts them, and one message
// counts what was left by kind.
TEST_F(TomberlWholeFileTest, AnInstanceWhoseFormIsBrokenCostsOnlyItself) {
    const Placed line{kTypeLine, {0, 0}};
    const Placed circle{kTypeCircle, {40, 20}};
    const struct {
        const char* file;
        std::vector<std::string> leftOut;
    } cases[] = {
        {"extra-parenthesis.sfc", {"POLYLINE: 1件"}},
        {"missing-parenthesis.sfc", {"TEXT: 1件"}},
        {"stray-line-in-block.sfc", {"ARC: 1件"}},
        {"unquoted-values.sfc", {"LINE: 1件"}},
        {"unbalanced-quote.sfc", {"ELLIPSE: 1件"}},
        {"stray-line-between-blocks.sfc", {"読み取れない記述: 1件"}},
        {"sheet-head-extra-parenthesis.sfc", {"drawing_sheet_feature: 1件"}},
        {"several-damaged.sfc", {"LINE: 2件", "TEXT: 1件"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxTexts.clear();
        ASSERT_EQ(Import(DataFile(std::string("fuzz/sfc/malformed/") + c.file)), 1);
        EXPECT_EQ(m_boxTexts, std::vector<std::string>{LeftOutBox(c.leftOut)});
        std::vector<Placed> shapes;
        for (CCadShape* shape : FirstSheetShapes())
            shapes.push_back(PlacedOf(shape));
        EXPECT_EQ(shapes, (std::vector<Placed>{line, circle}));
    }
}

// Files cut at several places open with every instance that came whole before the cut, and one
// message says where the file ends and counts what the cut took: the instance it broke, and
// the sheet feature when it came after the cut. The members of the sheet figure whose head was
// cut off land on a sheet of the host's naming; the placement of a figure comes with its
// scale, and without one the figure is placed at 1. A file whose data section is whole
// opens without a word.
TEST_F(TomberlWholeFileTest, ACutFileOpensWithWhatCameWholeAndSaysWhereItEnds) {
    const auto placedAt = [](double scale) {
        return std::vector<Placed>{{kTypeLine, {0, 0}},
                                   {kTypeCircle, {40 * scale, 20 * scale}},
                                   {kTypeGroup, {20 * scale, 0}},
                                   {kTypeArc, {60 * scale, 0}}};
    };
    const struct {
        const char* file;
        int line; // where the message says the file ends; 0 for none
        std::vector<std::string> leftOut;
        std::string sheet; // the name of the only sheet; empty: the host's
        std::vector<Placed> shapes;
    } cases[] = {
        {"cut-in-sheet-figure.sfc",
         26,
         {"ARC: 1件", "drawing_sheet_feature: 1件"},
         "",
         {{kTypeLine, {0, 0}}, {kTypeCircle, {40, 20}}, {kTypeGroup, {20, 0}}}},
        {"cut-before-sheet.sfc", 35, {"drawing_sheet_feature: 1件"}, "sheet1", placedAt(0.5)},
        {"cut-before-placement.sfc", 32, {"drawing_sheet_feature: 1件"}, "sheet1", placedAt(1)},
        {"cut-after-sheet.sfc", 38, {}, "sheet1", placedAt(0.5)},
        {"cut-in-file-end.sfc", 0, {}, "sheet1", placedAt(0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxTexts.clear();
        ASSERT_EQ(Import(DataFile(std::string("fuzz/sfc/malformed/") + c.file)), 1);
        std::string box;
        if (c.line)
            box = "SXF ファイル " + std::string(c.file) + " は途中で切れています。\n" +
                  std::to_string(c.line) +
                  " 行目: ファイルが途中で終わっています\nそこまでの図形を読み込みました。";
        if (!c.leftOut.empty())
            box += "\n" + LeftOutBox(c.leftOut);
        EXPECT_EQ(m_boxTexts, box.empty() ? std::vector<std::string>{} : std::vector{box});
        const CCadSheet* sheet = Page().GetFirstSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetNext(), nullptr) << "no empty sheet beside the drawing's";
        if (!c.sheet.empty())
            EXPECT_EQ(sheet->GetName(), c.sheet);
        std::vector<Placed> shapes;
        for (CCadShape* shape : FirstSheetShapes())
            shapes.push_back(PlacedOf(shape));
        EXPECT_EQ(shapes, c.shapes);
    }
}

// Each file holds one damaged definition-table entry or assembly head among good ones: the
// good entries keep the codes their places give them, the features that name the damaged one
// take what an undefined code gives, and the damaged one is named in the message. A sub-figure
// whose head is damaged has no name to be placed by; a sheet's keeps its members.
TEST_F(TomberlWholeFileTest, ADamagedTableEntryOrAssemblyHeadCostsOnlyItself) {
    // What a shape got, in the order of the page's layers: the layer's name, the line colour,
    // the line width, the font name or the kind.
    using Probe = std::function<std::string(CCadShape*, const CCadLayer&)>;
    const Probe layerName = [](CCadShape*, const CCadLayer& layer) { return layer.GetName(); };
    const Probe colour = [](CCadShape* shape, const CCadLayer&) {
        return std::to_string(IntProperty(shape, PROP_LINE_COLOR));
    };
    const Probe width = [](CCadShape* shape, const CCadLayer&) {
        return sxf::FormatReal(DoubleProperty(shape, PROP_LINE_WIDTH));
    };
    const Probe font = [](CCadShape* shape, const CCadLayer&) {
        PropValue value;
        EXPECT_EQ(shape->GetProperty(PROP_FONT_NAME, &value), 1);
        return std::string(value.GetString());
    };
    const Probe kind = [](CCadShape* shape, const CCadLayer&) {
        return std::to_string(Query(shape, OBJPI_GET_TYPE));
    };
    const std::string defaultFont = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    const std::string line = std::to_string(kTypeLine);
    const std::string circle = std::to_string(kTypeCircle);
    const struct {
        const char* file;
        Probe probe;
        std::vector<std::string> got;
        std::string leftOut;
    } cases[] = {
        {"bad-layer-entry.sfc", layerName, {"L0", "L0", "L2"}, "layer_feature: 1件"},
        {"bad-user-colour.sfc",
         colour,
         {std::to_string(0x3c3228), "0", std::to_string(0x1e140a)},
         "user_defined_colour_feature: 1件"},
        {"bad-line-width.sfc", width, {"0.4", "0.0", "0.3"}, "width_feature: 1件"},
        {"bad-font-name.sfc", font, {"C", defaultFont, "A"}, "text_font_feature: 1件"},
        {"bad-sub-figure-head.sfc",
         kind,
         {line, std::to_string(kTypeGroup), circle},
         "sfig_org_feature: 1件"},
        {"bad-sheet-head.sfc", kind, {line, circle}, "drawing_sheet_feature: 1件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxTexts.clear();
        ASSERT_EQ(Import(DataFile(std::string("sxf/") + c.file)), 1);
        EXPECT_EQ(m_boxTexts, std::vector<std::string>{LeftOutBox({c.leftOut})});
        std::vector<std::string> got;
        const CCadSheet* sheet = Page().GetFirstSheet();
        for (CCadLayer* layer = Page().GetFirstLayer(); layer; layer = layer->GetNext()) {
            const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
            for (CCadShape* shape = list ? list->GetHead() : nullptr; shape;
                 shape = shape->GetNext())
                got.push_back(c.probe(shape, *layer));
        }
        EXPECT_EQ(got, c.got);
    }
}

// Three sub-figures share a name, the first placed by a figure defined before the others:
// each placement takes the last definition of the name that the file gives before it, so
// the sheet gets the third and the placing figure keeps the first. The second, which nothing
// placed, is named in the message of what was left out.
TEST_F(TomberlWholeFileTest, ARepeatedSubFigureNameLosesNoPlacedDefinitionAndNamesTheRest) {
    ASSERT_EQ(Import(DataFile("sxf/repeated-sub-figure-name.sfc")), 1);
    EXPECT_EQ(m_boxTexts, std::vector<std::string>{
                              LeftOutBox({"名前が重複して配置されなかった部分図「part」: 1件"})});
    std::vector<Placed> shapes;
    for (CCadShape* shape : FirstSheetShapes())
        shapes.push_back(PlacedOf(shape));
    // The arc of the third "part"; the group of "user" around the line of the first.
    EXPECT_EQ(shapes, (std::vector<Placed>{{kTypeGroup, {60, 0}}, {kTypeGroup, {0, 0}}}));
}

// An arc whose ends differ by whole turns is the whole circle or ellipse; one whose ends are
// written alike is an arc of no sweep, as the file says.
TEST_F(TomberlWholeFileTest, AnArcOfAWholeTurnIsTheWholeCircle) {
    ASSERT_EQ(Import(DataFile("sxf/whole-turn-arcs.sfc")), 1);
    EXPECT_TRUE(m_boxTexts.empty());
    const struct {
        const char* what;
        int type;
        EllipseRecord ellipse;
        double start = 0;
        double end = 0;
    } cases[] = {
        {"0 to 360", kTypeCircle, {{0, 0}, 10, 1, 0}},
        {"0 to 360 clockwise", kTypeCircle, {{20, 0}, 10, 1, 0}},
        {"-90 to 270", kTypeCircle, {{40, 0}, 10, 1, 0}},
        {"elliptic, 45 to 405", kTypeCircle, {{60, 0}, 10, 0.5, 30}},
        {"30 to 30", kTypeArc, {{0, 40}, 10, 1, 0}, 30, 30},
        {"elliptic, 90 to 90", kTypeArc, {{20, 40}, 10, 0.5, 30}, 90, 90},
        {"10 to 100", kTypeArc, {{40, 40}, 10, 1, 0}, 10, 100},
    };
    const std::vector<CCadShape*> shapes = FirstSheetShapes();
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Query(shapes[i], OBJPI_GET_TYPE), c.type);
        EllipseRecord ellipse;
        if (c.type == kTypeArc) {
            const auto arc = DataOf<ArcShapeData>(shapes[i]);
            ellipse = arc.ellipse;
            EXPECT_DOUBLE_EQ(arc.start, c.start);
            EXPECT_DOUBLE_EQ(arc.end, c.end);
        } else {
            ellipse = DataOf<EllipseRecord>(shapes[i]);
        }
        ExpectPoint(ellipse.centre, c.ellipse.centre);
        EXPECT_DOUBLE_EQ(ellipse.radius, c.ellipse.radius);
        EXPECT_DOUBLE_EQ(ellipse.flatness, c.ellipse.flatness);
        EXPECT_DOUBLE_EQ(ellipse.angle, c.ellipse.angle);
    }
}

// Arcs saved as SXF and opened again keep their sweep: ends near a whole turn are not written
// alike, an arc of almost a whole turn or a small one across 0 comes back as it was drawn, and
// an arc of no sweep stays one. Where even the ends as they are cannot be told apart (a
// rotation of a million degrees added to them), the arc comes back as the whole circle it
// draws, never as a point. Each row beside one that differs in one value.
TEST_F(TomberlWholeFileTest, AnArcOfAlmostAWholeTurnKeepsItsSweep) {
    const double belowWholeTurn = std::nextafter(360.0, 0.0);
    const struct {
        const char* what;
        double flatness;
        double rotation;
        double start;
        double end;
        int type; // what comes back, with these ends for an arc
        double backStart;
        double backEnd;
    } cases[] = {
        {"0.005 to 359.995", 1, 0, 0.005, 359.995, kTypeArc, 0.005, 359.995},
        {"elliptic, 0.005 to 359.995", 0.5, 0, 0.005, 359.995, kTypeArc, 0.005, 359.995},
        {"0 to 359.9999999", 1, 0, 0, 359.9999999, kTypeArc, 0, 359.9999999},
        {"elliptic, 0 to 359.9999999", 0.5, 0, 0, 359.9999999, kTypeArc, 0, 359.9999999},
        {"0 to 359.99", 1, 0, 0, 359.99, kTypeArc, 0, 359.99},
        {"0.00001 to 0", 1, 0, 0.00001, 0, kTypeArc, 0.00001, 0},
        {"359.99998 to 0.00002: across 0", 1, 0, 359.99998, 0.00002, kTypeArc, 359.99998, 0.00002},
        {"elliptic, 359.99998 to 0.00002", 0.5, 0, 359.99998, 0.00002, kTypeArc, 359.99998,
         0.00002},
        {"359.9 to 0.1: across 0", 1, 0, 359.9, 0.1, kTypeArc, 359.9, 0.1},
        {"0.004 to 0.003", 1, 0, 0.004, 0.003, kTypeArc, 0.004, 0.003},
        {"359.995 to 10: the start near a whole turn is 0", 1, 0, 359.995, 10, kTypeArc, 0, 10},
        {"30 to 30: no sweep", 1, 0, 30, 30, kTypeArc, 30, 30},
        {"0 to 360: no sweep as drawn", 1, 0, 0, 360, kTypeArc, 0, 0},
        {"turned a million degrees, 0 to 359.99999999999994", 1, 1e6, 0, belowWholeTurn,
         kTypeCircle, 0, 0},
        {"turned a million degrees, 0 to 359.9", 1, 1e6, 0, 359.9, kTypeArc, 280, 279.9},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        Add(Make(kTypeArc,
                 ArcShapeData{
                     {{20.0 * static_cast<double>(i), 0}, 5, cases[i].flatness, cases[i].rotation},
                     cases[i].start,
                     cases[i].end,
                     0}));
    ASSERT_EQ(Import(ExportAndName("arcs.sfc")), 1);
    EXPECT_TRUE(m_boxTexts.empty());
    const std::vector<CCadShape*> shapes = FirstSheetShapes();
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Query(shapes[i], OBJPI_GET_TYPE), c.type);
        if (c.type != kTypeArc)
            continue;
        const auto arc = DataOf<ArcShapeData>(shapes[i]);
        EXPECT_NEAR(arc.start, c.backStart, 1e-9);
        EXPECT_NEAR(arc.end, c.backEnd, 1e-9);
    }
}

// Drawings saved as SXF and opened again hold as many shapes as before, on the sheets and
// inside groups: the drawing of every kind of shape, groups 32 deep, and a label and balloon
// read without their styles.
TEST_F(TomberlWholeFileTest, ADrawingSavedAsSxfOpensAgainWithEveryShape) {
    for (const char* file :
         {"fuzz/export-round-trip/seeds/every-shape.bvx",
          "fuzz/export-round-trip/malformed/sfc-group-depth-32.bvx",
          "fuzz/export-round-trip/malformed/sfc-label-balloon-without-style.bvx"}) {
        SCOPED_TRACE(file);
        m_boxTexts.clear();
        ASSERT_TRUE(m_document.OnOpenDocument(DataFile(file)));
        const auto before = DrawingShapes();
        ASSERT_GT(before.first, 0);
        const std::string saved = FilePath("again.sfc");
        ASSERT_TRUE(ClosingBoxes([&] { return m_document.OnSaveDocument(saved); }));
        ASSERT_TRUE(ClosingBoxes([&] { return m_document.OnOpenDocument(saved); }));
        const auto after = DrawingShapes();
        EXPECT_GE(after.first, before.first);
        EXPECT_GE(after.second, before.second);
        EXPECT_TRUE(m_boxTexts.empty()) << "nothing was left out either way";
    }
}

// The export puts groups nested deeper than the import places figures into the deepest figure
// it places, whose shapes then come back.
TEST_F(TomberlWholeFileTest, GroupsDeeperThanTheImportPlacesComeBackFlattened) {
    // The sheet's own figure is the first level: of groups as many as the levels, the
    // innermost would be one level too deep, so its two lines join the figure of the group
    // that holds it.
    CCadObject* group = Group({NewLine({1, 2}, {3, 4}), NewLine({5, 6}, {7, 8})}, false);
    for (int depth = 2; depth <= sxf::kMaxFigureDepth; ++depth)
        group = Group({group}, false);
    Add(group);
    const std::string path = ExportAndName("deep.sfc");
    const ReadBack file = ReadBackFile(path);
    ASSERT_EQ(file.figures.size(), static_cast<size_t>(sxf::kMaxFigureDepth));
    EXPECT_EQ(file.figureMembers.front().size(), 2u);
    EXPECT_EQ(file.All<sxf::LineFeature>().size(), 2u);

    ASSERT_EQ(Import(path), 1);
    EXPECT_TRUE(m_boxTexts.empty());
    // The sheet's figure is the page's sheet.
    const std::vector<CCadShape*> shapes = FirstSheetShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(CountShapes(shapes[0]), sxf::kMaxFigureDepth - 1 + 2);
}

} // namespace
