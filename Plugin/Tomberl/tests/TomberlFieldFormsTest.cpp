// Files in the forms that other programs write, made by hand: each opens, its layers, sheets
// and shapes with their places, and what the import says it left out.

#include "TomberlTestSupport.h"

#include "core/CadSheet.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

intptr_t Query(CCadObject* object, unsigned code, void* data = nullptr, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, code, data, param);
}

template <class Block>
Block DataOf(CCadObject* shape) {
    Block block{};
    EXPECT_TRUE(Query(shape, OBJPI_GET_DATA, &block, sizeof block));
    return block;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::round(value * 1000) / 1000 + 0.0);
    return text;
}
std::string PointText(CFloatPoint point) {
    return "(" + Number(point.x) + "," + Number(point.y) + ")";
}
// Line colour and width.
std::string Pen(CCadObject* shape) {
    PropValue colour;
    PropValue width;
    Query(shape, OBJPI_GET_PROPERTY, &colour, PROP_LINE_COLOR);
    Query(shape, OBJPI_GET_PROPERTY, &width, PROP_LINE_WIDTH);
    char text[32];
    std::snprintf(text, sizeof text, " c=%06x w=", static_cast<unsigned>(colour.GetInt()));
    return text + Number(width.GetDouble());
}
std::string Utf8Property(CCadObject* shape, int index) {
    PropValue value;
    Query(shape, OBJPI_GET_PROPERTY, &value, index);
    return plat::Cp932ToUtf8(value.GetString() ? value.GetString() : "");
}

// A shape as one line of text: its kind, its geometry rounded to 0.001, and what matters of it.
std::string Describe(CCadObject* shape) {
    switch (Query(shape, OBJPI_GET_TYPE)) {
    case kTypeLine: {
        const auto line = DataOf<LineShapeData>(shape);
        return "LINE " + PointText(line.p0) + "-" + PointText(line.p1) + Pen(shape);
    }
    case kTypeCircle: {
        const auto e = DataOf<EllipseRecord>(shape);
        return "CIRCLE " + PointText(e.centre) + " r=" + Number(e.radius) +
               " f=" + Number(e.flatness) + " a=" + Number(e.angle) + Pen(shape);
    }
    case kTypeArc: {
        const auto arc = DataOf<ArcShapeData>(shape);
        return "ARC " + PointText(arc.ellipse.centre) + " r=" + Number(arc.ellipse.radius) + " " +
               Number(arc.start) + ".." + Number(arc.end) + Pen(shape);
    }
    case kTypePolygon: {
        std::string text = "POLYGON";
        const auto count = Query(shape, OBJPI_VERTEX_COUNT);
        for (intptr_t i = 0; i < count; ++i) {
            CFloatPoint vertex;
            Query(shape, OBJPI_GET_VERTEX, &vertex, i);
            text += " " + PointText(vertex);
        }
        return text + Pen(shape);
    }
    case kTypeText: {
        char buffer[257] = {};
        Query(shape, OBJPI_GET_DISPLAY_TEXT, buffer, sizeof buffer);
        return "TEXT " + PointText(DataOf<TextShapeData>(shape).point) + " '" +
               plat::Cp932ToUtf8(buffer) + "' " + Utf8Property(shape, PROP_FONT_NAME);
    }
    case kTypeGroup: {
        std::string text = "GROUP[";
        const auto count = Query(shape, OBJPI_GROUP_COUNT);
        for (intptr_t i = 0; i < count; ++i)
            text +=
                (i ? "; " : "") +
                Describe(reinterpret_cast<CCadObject*>(Query(shape, OBJPI_GROUP_GET, nullptr, i)));
        return text + "]";
    }
    default:
        return "type " + std::to_string(Query(shape, OBJPI_GET_TYPE));
    }
}

using SheetShapes = std::map<std::string, std::vector<std::string>>;

TEST_F(TomberlTest, FilesInTheFormsOfOtherProgramsOpenWhole) {
    const struct {
        const char* file;
        std::vector<std::string> layers;
        SheetShapes sheets;
        std::vector<std::string> leftOut;
    } cases[] = {
        // Texts quoted with backslashed apostrophes, Japanese and empty ones, in tables too.
        {"backslash-quotes.sfc",
         {"日本語レイヤ", "表示"},
         {{"図面",
           {"LINE (0,0)-(100,50) c=0000ff w=0.13", "TEXT (10,20) '日本語の文字' ＭＳ 明朝",
            "TEXT (10,40) '' ＭＳ 明朝"}}},
         {}},
        // A header of encoded texts over several lines, and encoded feature texts.
        {"iso-encoded-header.sfc", {"図"}, {{"S", {"TEXT (0,0) 'テスト ?' ＭＳ ゴシック"}}}, {}},
        // Blocks of a later version: the ellipse comes, the two features of a kind this
        // program does not know are counted.
        {"sxf31-blocks.sfc",
         {"L"},
         {{"S",
           {"CIRCLE (50,60) r=20 f=0.5 a=30 c=0000ff w=0.13",
            "LINE (0,0)-(10,0) c=000000 w=0.13"}}},
         {"clothoid_feature: 2件"}},
        // Sub-figures of kinds 1 and 2 on sheets of their own at the scale 2, turned and
        // moved alike; a group; a symbol turned, scaled and moved; one of each kind that
        // nothing places, which makes no shape and no sheet.
        {"sub-figures.sfc",
         {"L"},
         {{"S",
           {"GROUP[LINE (0,0)-(5,0) c=000000 w=0.13]",
            "GROUP[LINE (50,50)-(50,58) c=000000 w=0.13]"}},
          {"part1", {"LINE (100,50)-(100,70) c=000000 w=0.13"}},
          {"part2", {"LINE (100,50)-(100,70) c=000000 w=0.13"}}},
         {"配置されていない部分図: 4件"}},
        // A visible curve without a fill is drawn as its segments in its own colour and
        // width; a hidden one is not; the filled one has its outline and its fill.
        {"composite-curves.sfc",
         {"L"},
         {{"S",
           {"LINE (20,0)-(30,0) c=ff0000 w=0.18", "ARC (30,5) r=5 270..90 c=ff0000 w=0.18",
            "GROUP[POLYGON (0,0) (10,0) (10,10) (0,10) c=00ff00 w=0.13; "
            "LINE (0,10)-(0,0) c=00ff00 w=0.13; "
            "GROUP[POLYGON (0,0) (10,0) (10,10) (0,10) (0,0) c=1000000 w=0]]"}}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_boxTexts.clear();
        ASSERT_EQ(Import(std::string(BRIVEL_TEST_DATA_DIR) + "/sxf/" + c.file), 1);
        EXPECT_EQ(m_boxTexts, c.leftOut.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{LeftOutBox(c.leftOut)});
        std::vector<std::string> layers;
        for (CCadLayer* layer = Page().GetFirstLayer(); layer; layer = layer->GetNext())
            layers.push_back(plat::Cp932ToUtf8(layer->GetName()));
        EXPECT_EQ(layers, c.layers);
        SheetShapes sheets;
        for (CCadSheet* sheet = Page().GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
            auto& shapes = sheets[plat::Cp932ToUtf8(sheet->GetName())];
            for (CCadShape* shape : Shapes(sheet))
                shapes.push_back(Describe(shape));
        }
        EXPECT_EQ(sheets, c.sheets);
    }
}

} // namespace
