// Exporting the current page as DXF: the writer's colour numbers and numbers, the header and
// the records it writes, a round trip through the importer, a check of the file by ezdxf when
// Debian's interpreter has it, and a failed export that leaves the old file.

#include "DxfTestSupport.h"

#include "Cp932Text.h"
#include "DxfWriter.h"
#include "ExportRange.h"
#include "ExportStatusTestSupport.h"

#include "core/CadShape.h"
#include "core/OptionManager.h"
#include "core/ShapeCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <system_error>

namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

// The group pairs of a written file; every line must end with CR LF.
Pairs ReadPairs(const std::string& bytes) {
    Pairs pairs;
    size_t at = 0;
    std::vector<std::string> lines;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.emplace_back(std::atoi(lines[i].c_str()), lines[i + 1]);
    return pairs;
}

// The pairs of the first record of the type, from its group 0 to the next one.
Pairs Record(const Pairs& pairs, const std::string& type, int occurrence = 0) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first != 0 || pairs[i].second != type || occurrence-- > 0)
            continue;
        Pairs record;
        for (size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j)
            record.push_back(pairs[j]);
        return record;
    }
    return {};
}

double Group(const Pairs& record, int code) {
    for (const auto& [groupCode, value] : record)
        if (groupCode == code)
            return std::atof(value.c_str());
    return NAN;
}

std::string Value(const Pairs& record, int code) {
    for (const auto& [groupCode, value] : record)
        if (groupCode == code)
            return value;
    return "(none)";
}

// Colours (0x00BBGGRR) go to the nearest number of the DXF colour index; black is 7.
TEST(DxfWriterFormat, ColorNumbers) {
    const struct {
        std::uint32_t color;
        int number;
    } cases[] = {
        {0x0000FF, 1},   {0x00FFFF, 2}, {0xFFFF00, 4},   {0x000000, 7},
        {0x808080, 8},   {0xC0C0C0, 9}, {0xFFFFFF, 255}, {0x000080, 14}, // maroon: 0x7F0000
        {0x008000, 94},                                                  // dark green: 0x007F00
        {0x800080, 214},                                                 // purple: 0x7F007F
        {0x004080, 34},                                                  // brown: 0x7F3F00
        {0x800000, 174},                                                 // navy: 0x00007F
    };
    for (const auto& c : cases)
        EXPECT_EQ(dxf::ColorNumber(c.color), c.number) << std::hex << c.color;
}

TEST(DxfWriterFormat, RealsAndCodes) {
    EXPECT_EQ(dxf::FormatReal(0), "0");
    EXPECT_EQ(dxf::FormatReal(-0.0), "0");
    EXPECT_EQ(dxf::FormatReal(1), "1");
    EXPECT_EQ(dxf::FormatReal(2 * std::numbers::pi), "6.28318530717959");
    EXPECT_EQ(dxf::FormatReal(1e-20), "1e-20");
    EXPECT_EQ(dxf::FormatReal(NAN), "0");
    std::ostringstream out;
    dxf::GroupStream groups(out);
    groups.Write(0, "LINE");
    groups.WritePoint(10, {1.5, -2});
    groups.Write(62, 7);
    EXPECT_EQ(out.str(), "  0\r\nLINE\r\n 10\r\n1.5\r\n 20\r\n-2\r\n 62\r\n7\r\n");
}

// A value its group cannot hold is not written, in any form: the stream refuses it and every
// group after it.
TEST(DxfWriterFormat, ValuesAGroupCannotHoldMakeTheStreamUnwritable) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::function<void(dxf::GroupStream&)> refused[] = {
        [](dxf::GroupStream& g) { g.Write(10, NAN); },
        [](dxf::GroupStream& g) { g.Write(40, inf); },
        [](dxf::GroupStream& g) {
            g.WritePoint(10, {0, -inf});
        },
        // 15 digits round the largest real up past it.
        [](dxf::GroupStream& g) { g.Write(10, std::numeric_limits<double>::max()); },
        [](dxf::GroupStream& g) { g.Write(10, -std::numeric_limits<double>::max()); },
        [](dxf::GroupStream& g) { g.Write(70, 32768); }, // 16-bit codes
        [](dxf::GroupStream& g) { g.Write(62, -32769); },
    };
    for (const auto& write : refused) {
        std::ostringstream out;
        dxf::GroupStream groups(out);
        write(groups);
        groups.Write(0, "EOF");
        EXPECT_TRUE(groups.Unwritable());
        EXPECT_FALSE(groups.Good());
        EXPECT_EQ(out.str().find("EOF"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("nan"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("inf"), std::string::npos) << out.str();
    }
    std::ostringstream out;
    dxf::GroupStream groups(out);
    groups.Write(70, 32767);
    groups.Write(62, -32768);
    groups.Write(90, 32768); // a 32-bit code
    groups.Write(10, 1.7e308);
    groups.Write(20, -1e300);
    EXPECT_FALSE(groups.Unwritable());
    EXPECT_EQ(out.str(), " 70\r\n32767\r\n 62\r\n-32768\r\n 90\r\n32768\r\n 10\r\n1.7e+308\r\n"
                         " 20\r\n-1e+300\r\n");
}

// CP932 texts of the drawing.
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea"; // 日本語
const std::string kLayerName = "\x90\x7d\x96\xca";        // 図面

class DxfExport : public DxfTest {
protected:
    void SetUp() override {
        DxfTest::SetUp();
        m_path = FilePath("page.dxf");
    }

    CCadObject* NewLayer(const std::string& name) {
        return Handle(CC_DocumentParametersInfo(DOCPI_NEW_LAYER, const_cast<char*>(name.c_str()),
                                                LAYER_SHOW | LAYER_PRINT | LAYER_SELECT));
    }
    // Adds the shape to the current layer and sheet and gives up the test's reference.
    CCadObject* Add(CCadObject* shape, std::uint32_t color = 0, int lineStyle = 0) {
        EXPECT_TRUE(shape);
        const PropValue colorValue = PropValue::FromInt(static_cast<int>(color));
        const PropValue style = PropValue::FromInt(lineStyle);
        CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&colorValue),
                                PROP_LINE_COLOR);
        CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&colorValue),
                                PROP_TEXT_COLOR);
        CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&style),
                                PROP_LINE_STYLE);
        EXPECT_TRUE(CC_DocumentParametersInfo(DOCPI_ADD_SHAPE, shape, 0));
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* Line(CFloatPoint a, CFloatPoint b) {
        const LineShapeData ends{a, b};
        return CC_CreateObject(kTypeLine, &ends, sizeof ends);
    }
    CCadObject* Arc(CFloatPoint c, double r, double q, double angle, double start, double end) {
        const ArcShapeData data{{c, r, q, angle}, start, end, 0};
        return CC_CreateObject(kTypeArc, &data, sizeof data);
    }
    // A pie: the arc closed through its centre.
    CCadObject* Fan(CFloatPoint c, double r, double q, double angle, double start, double end) {
        const ArcShapeData data{{c, r, q, angle}, start, end, kArcFlagFan};
        return CC_CreateObject(kTypeArc, &data, sizeof data);
    }
    CCadObject* Circle(CFloatPoint c, double r, double q = 1, double angle = 0) {
        const EllipseRecord data{c, r, q, angle};
        return CC_CreateObject(kTypeCircle, &data, sizeof data);
    }
    CCadObject* Polygon(const std::vector<CFloatPoint>& points, bool closed) {
        CCadObject* vertices =
            CC_CreateObject(kTypeVertexArray, points.data(), static_cast<int>(points.size() * 16));
        const VertexShapeData data{vertices, closed ? 1 : 0};
        CCadObject* polygon = CC_CreateObject(kTypePolygon, &data, sizeof data);
        CC_ReleaseObject(vertices);
        return polygon;
    }
    CCadObject* Text(CFloatPoint at, const std::string& text, bool vertical = false,
                     double angle = 0, int hbase = 0, int vbase = 2) {
        const TextShapeData data{at, 0};
        CCadObject* shape = CC_CreateObject(kTypeText, &data, sizeof data);
        const PropValue props[] = {PropValue::FromInt(hbase), PropValue::FromInt(vbase),
                                   PropValue::FromDouble(5), PropValue::FromInt(vertical),
                                   PropValue::FromDouble(angle)};
        const int ids[] = {PROP_HBASE, PROP_VBASE, PROP_FONT_HEIGHT, PROP_VERTICAL,
                           PROP_TEXT_ANGLE};
        for (int i = 0; i < 5; ++i)
            CC_ObjectParametersInfo(shape, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&props[i]),
                                    ids[i]);
        CC_ObjectParametersInfo(shape, OBJPI_SET_TEXT, const_cast<char*>(text.c_str()), 0);
        return shape;
    }

    void SetSheetScale(CCadObject* sheet, double factor) {
        ASSERT_TRUE(CC_ObjectParametersInfo(sheet, OBJPI_SET_SCALE, &factor, 0));
    }
    // The scale that the sheet of an imported page gets.
    void SetNewSheetScale(double factor) {
        ASSERT_TRUE(CC_DocumentParametersInfo(DOCPI_SET_SCALE, &factor, 1));
    }
    CCadObject* CurrentSheet() { return m_document.GetCurrentSheet().Get(); }
    void MakeSheetCurrent(CCadObject* sheet) {
        ASSERT_TRUE(CC_DocumentParametersInfo(DOCPI_SET_SHEET, sheet, 0));
    }

    bool Export() { return m_document.OnSaveDocument(m_path); }
    Pairs Written() { return ReadPairs(ReadFile(m_path)); }

    std::string m_path;
};

TEST_F(DxfExport, HeaderUsesThePaperAsItLiesAndDeclaresVersionAndCodePage) {
    GetOptionManager().paperSize = {"A3", 420, 297};
    GetOptionManager().paperDirect = 0; // turned: portrait
    SetSheetScale(CurrentSheet(), 0.01);
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    const Pairs header = Record(pairs, "SECTION");
    const auto variable = [&](const char* name, int code) {
        for (size_t i = 0; i + 1 < header.size(); ++i)
            if (header[i].first == 9 && header[i].second == name)
                for (size_t j = i + 1; j < header.size() && header[j].first != 9; ++j)
                    if (header[j].first == code)
                        return header[j].second;
        return std::string("(none)");
    };
    EXPECT_EQ(variable("$LIMMAX", 10), "29700");
    EXPECT_EQ(variable("$LIMMAX", 20), "42000");
    EXPECT_EQ(variable("$EXTMAX", 20), "42000");
    EXPECT_EQ(variable("$DWGCODEPAGE", 3), "ANSI_932");
    // The version comes first: without it some readers take the file for a later one and read
    // its texts as UTF-8.
    EXPECT_EQ(variable("$ACADVER", 1), "AC1009");
    ASSERT_GE(header.size(), 2u);
    EXPECT_EQ(header[1], Pairs::value_type(9, "$ACADVER"));
    const Pairs vertical = Record(pairs, "STYLE", 1);
    EXPECT_EQ(Value(vertical, 2), "TATEGAKI");
    EXPECT_EQ(Value(vertical, 70), "68");
    const std::string bytes = ReadFile(m_path);
    EXPECT_EQ(bytes.substr(bytes.size() - 23), "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

// The shapes go to the writer as they are: an arc turned by its ANGLE is written from its own
// axis, an ellipse and an elliptic arc (which release 12 cannot hold) as polylines, and a full
// turn as a circle.
TEST_F(DxfExport, ArcsAndEllipsesAreWrittenFromTheirOwnAxes) {
    const struct {
        CCadObject* shape;
    } shapes[] = {
        {Arc({0, 0}, 10, 1, 90, 0, 90)},   // a quarter arc turned by 90 degrees
        {Circle({0, 0}, 10, 2, 0)},        // flatter across its own x axis
        {Arc({5, 5}, 10, 3, 20, 30, 200)}, // an elliptic arc of the same kind
        {Arc({0, 0}, 4, 1, 0, 0, 360)},    // a full turn is a circle
        {Arc({0, 0}, 6, 1, 0, 0, 361)},    // past a full turn, one degree as the program draws it
    };
    {
        dxf::CDXFWriter writer;
        ASSERT_TRUE(writer.Open(m_path.c_str()));
        for (const auto& s : shapes) {
            writer.WriteShape(s.shape, "0", 1.0);
            CC_ReleaseObject(s.shape);
        }
        ASSERT_TRUE(writer.Commit());
    }
    const Pairs pairs = Written();
    const Pairs arc = Record(pairs, "ARC");
    EXPECT_EQ(Value(arc, 50), "90");
    EXPECT_EQ(Value(arc, 51), "180");
    EXPECT_TRUE(Record(pairs, "ELLIPSE").empty());
    EXPECT_FALSE(Record(pairs, "POLYLINE", 1).empty());
    // The elliptic arc's polyline starts at the arc's own start point.
    const auto second =
        std::find(std::find(pairs.begin(), pairs.end(), Pairs::value_type(0, "POLYLINE")) + 1,
                  pairs.end(), Pairs::value_type(0, "POLYLINE"));
    const Pairs first = Record(Pairs(second, pairs.end()), "VERTEX");
    CFloatPoint own(10 * std::cos(30 * std::numbers::pi / 180),
                    30 * std::sin(30 * std::numbers::pi / 180));
    own.Rotate(20 * std::numbers::pi / 180);
    own += CFloatPoint(5, 5);
    EXPECT_NEAR(Group(first, 10), own.x, 1e-9);
    EXPECT_NEAR(Group(first, 20), own.y, 1e-9);
    EXPECT_EQ(Value(Record(pairs, "CIRCLE"), 40), "4");
    EXPECT_TRUE(Record(pairs, "CIRCLE", 1).empty());
    const Pairs pastAWholeTurn = Record(pairs, "ARC", 1);
    EXPECT_EQ(Value(pastAWholeTurn, 50), "0");
    EXPECT_EQ(Value(pastAWholeTurn, 51), "1");
}

// Every handle point of the current page's shapes in order, for comparisons within 1e-6 mm.
std::vector<CFloatPoint> PagePoints() {
    std::vector<CFloatPoint> points;
    const std::function<void(CCadObject*)> collect = [&](CCadObject* shape) {
        const intptr_t handles = CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE_COUNT, nullptr, 0);
        for (intptr_t i = 0; i < handles; ++i) {
            CFloatPoint p;
            CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE, &p, i);
            points.push_back(p);
        }
    };
    for (CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0));
         layer; layer = Handle(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0)))
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
            collect(shape);
    return points;
}

void ExpectSamePoints(const std::vector<CFloatPoint>& a, const std::vector<CFloatPoint>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << i;
    }
}

class DxfRoundTrip : public DxfExport {
protected:
    // Three layers, a line in each of fourteen colours, each line style, circles,
    // arcs turned by their ANGLE, open and closed polygons, left-bottom texts and a text of
    // every base point, every other one turned.
    void Draw() {
        SetSheetScale(CurrentSheet(), 0.01);
        SetNewSheetScale(0.01);
        // Colours of the DXF colour index, which come back as they were.
        const std::uint32_t colors[] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                        0xFF0000, 0xFF00FF, 0x808080, 0xC0C0C0, 0x00007F,
                                        0x007F00, 0x7F007F, 0x003F7F, 0xFFFFFF};
        NewLayer("A");
        for (int i = 0; i < 14; ++i)
            Add(Line({0, 10.0 * i}, {100, 10.0 * i + 3}), colors[i]);
        int styles = 0;
        while (CC_DocumentParametersInfo(DOCPI_GET_LINE_STYLE, nullptr, styles))
            ++styles;
        ASSERT_GT(styles, 1);
        for (int i = 0; i < styles; ++i)
            Add(Line({120, 5.0 * i}, {180, 5.0 * i}), 0x0000FF, i);
        NewLayer("B");
        Add(Circle({50, 200}, 12.5));
        Add(Arc({100, 200}, 10, 1, 30, 10, 100), 0x00FF00);
        Add(Arc({150, 200}, 7, 1, 300, 200, 20));
        Add(Polygon({{0, 250}, {10, 260}, {20, 250}}, false));
        Add(Polygon({{30, 250}, {40, 260}, {50, 250}, {45, 240}}, true), 0xFF0000);
        NewLayer(kLayerName);
        Add(Text({10, 280}, "Left bottom"));
        Add(Text({10, 290}, kJapanese), 0x0000FF);
        for (int hbase = 0; hbase < 3; ++hbase)
            for (int vbase = 0; vbase < 3; ++vbase)
                Add(Text({100.0 + 60 * hbase, 260.0 + 20 * vbase}, AlignedTextName(hbase, vbase),
                         false, (hbase + vbase) % 2 ? 30 : 0, hbase, vbase));
    }
    static std::string AlignedTextName(int hbase, int vbase) {
        return "Base " + std::to_string(hbase) + std::to_string(vbase);
    }
};

TEST_F(DxfRoundTrip, ExportedPageImportsAsItWas) {
    Draw();
    const std::vector<LayerDescription> before = DescribePage();
    const std::vector<CFloatPoint> points = PagePoints();
    ASSERT_TRUE(Export());
    m_answer = dxf::ScaleAnswer::No;
    ASSERT_EQ(Import(m_path), 1);
    std::vector<LayerDescription> after = DescribePage();
    // The first layer of the new document comes back too; the test compares the drawn ones.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after, before);
    ExpectSamePoints(PagePoints(), points);
}

TEST_F(DxfRoundTrip, VerticalTextKeepsItsFlagAndAngle) {
    Add(Text({20, 20}, kJapanese, true, 30));
    ASSERT_TRUE(Export());
    const Pairs text = Record(Written(), "TEXT");
    EXPECT_EQ(Value(text, 50), "300");
    EXPECT_EQ(Value(text, 7), "TATEGAKI");
    ASSERT_EQ(Import(m_path), 1);
    CCadObject* imported = Handle(CC_DocumentParametersInfo(
        DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)), 0));
    EXPECT_EQ(ShapeIntProperty(imported, PROP_VERTICAL), 1);
    EXPECT_NEAR(ShapeDoubleProperty(imported, PROP_TEXT_ANGLE), 30, 1e-9);
}

// A vertical text of every base point, upright and turned, comes back where it was: its
// column's alignment is written along the baseline (72) and across it (73).
TEST_F(DxfRoundTrip, VerticalTextsOfEveryBasePointComeBackWhereTheyWere) {
    for (int hbase = 0; hbase < 3; ++hbase)
        for (int vbase = 0; vbase < 3; ++vbase)
            Add(Text({100.0 + 60 * hbase, 100.0 + 60 * vbase}, AlignedTextName(hbase, vbase), true,
                     (hbase + vbase) % 2 ? 30 : 0, hbase, vbase));
    const std::vector<LayerDescription> before = DescribePage();
    const std::vector<CFloatPoint> points = PagePoints();
    ASSERT_TRUE(Export());
    const Pairs centred = Record(Written(), "TEXT", 4); // base 1 1
    EXPECT_EQ(Value(centred, 72), "1");
    EXPECT_EQ(Value(centred, 73), "2");
    ASSERT_EQ(Import(m_path), 1);
    EXPECT_EQ(DescribePage(), before);
    ExpectSamePoints(PagePoints(), points);
}

TEST_F(DxfRoundTrip, SecondSheetComesBackAtItsPaperPositions) {
    SetSheetScale(CurrentSheet(), 0.01);
    SetNewSheetScale(0.01);
    Add(Line({10, 10}, {50, 10}));
    CCadObject* second = Handle(CC_DocumentParametersInfo(DOCPI_NEW_SHEET, nullptr, 0));
    ASSERT_TRUE(second);
    SetSheetScale(second, 0.02);
    Add(Line({20, 30}, {60, 70}));
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    EXPECT_EQ(Value(Record(pairs, "LINE", 1), 10), "2000");
    EXPECT_EQ(Value(Record(pairs, "LINE", 1), 21), "7000");
    ASSERT_EQ(Import(m_path), 1);
    EXPECT_EQ(DescribePage(true).front().shapes,
              (std::vector<std::string>{"LINE #000000 s0 (10.000 10.000) (50.000 10.000)",
                                        "LINE #000000 s0 (20.000 30.000) (60.000 70.000)"}));
}

// Every text of the drawn page stands where ezdxf places the text written for it, at the part
// of its box that its base point holds: ezdxf reads the alignment as it was meant.
void ExpectTextsWhereEzdxfPlacesThem(const std::string& report) {
    constexpr double kFileUnitsPerMillimetre = 100; // the sheet's scale 1:100
    constexpr double kHeight = 5;
    std::map<std::string, CCadObject*> texts;
    for (CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0));
         layer; layer = Handle(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0)))
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
            if (CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0) == kTypeText)
                texts[cp932::ToUtf8(ShapeText(shape))] = shape;
    std::istringstream lines(report);
    std::string line;
    size_t compared = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag;
        TextBoxCorners4 box;
        fields >> tag;
        if (tag != "box")
            continue;
        for (CFloatPoint& corner : box) {
            fields >> corner.x >> corner.y;
            corner = corner * (1 / kFileUnitsPerMillimetre);
        }
        std::string text;
        std::getline(fields >> std::ws, text);
        SCOPED_TRACE(text);
        ASSERT_TRUE(texts.contains(text));
        CCadObject* shape = texts[text];
        const double fraction = ShapeIntProperty(shape, PROP_HBASE) / 2.0;
        ExpectSameAlignedEdges(HostTextBox(shape), EzdxfBoxOnBaseline(box), {fraction},
                               0.1 * kHeight);
        ++compared;
    }
    EXPECT_EQ(compared, texts.size());
    EXPECT_EQ(compared, 11u);
}

TEST_F(DxfRoundTrip, EzdxfReadsTheFileWithoutAuditErrorsWithItsJapaneseAndItsTextsInPlace) {
    const std::string python = EzdxfPython();
    if (python.empty())
        GTEST_SKIP() << "no Python interpreter here imports ezdxf (python3-ezdxf)";
    Draw();
    ASSERT_TRUE(Export());
    const std::string report = FilePath("report.txt");
    const std::string script = "import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "auditor = doc.audit()\n"
                               "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
                               "out.write(f'{len(auditor.errors)} {len(auditor.fixes)}\\n')\n"
                               "for text in doc.modelspace().query('TEXT'):\n"
                               "    out.write(text.dxf.text + '\\n')\n"
                               "for layer in doc.layers:\n"
                               "    out.write('layer ' + layer.dxf.name + '\\n')\n"
                               "from ezdxf.disassemble import make_primitive\n"
                               "for text in doc.modelspace().query('TEXT'):\n"
                               "    box = list(make_primitive(text).vertices())[:4]\n"
                               "    out.write('box ' + ' '.join(f'{v.x} {v.y}' for v in box)\n"
                               "              + ' ' + text.dxf.text + '\\n')\n";
    WriteFile(FilePath("check.py"), script);
    const std::string command = python + " " + FilePath("check.py") + " " + m_path + " " + report;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string lines = ReadFile(report);
    EXPECT_EQ(lines.substr(0, lines.find('\n')), "0 0");
    EXPECT_NE(lines.find("\n" + cp932::ToUtf8(kJapanese) + "\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("layer " + cp932::ToUtf8(kLayerName) + "\n"), std::string::npos) << lines;
    ExpectTextsWhereEzdxfPlacesThem(lines);
}

// Prints the DXF file with LibreCAD's command-line converter, headless and within a minute
// (a file it cannot open makes it wait on a box), to the PDF file beside it; the PDF's size,
// or -1.
long LibreCadPdfSize(const std::string& dxfPath) {
    const std::string command = "QT_QPA_PLATFORM=offscreen timeout 60 librecad dxf2pdf -a '" +
                                dxfPath + "' >/dev/null 2>&1";
    const std::filesystem::path pdfPath = std::filesystem::path(dxfPath).replace_extension(".pdf");
    std::error_code error;
    std::filesystem::remove(pdfPath, error);
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(pdfPath, error))
        return -1;
    if (ReadFile(pdfPath.string()).rfind("%PDF-", 0) != 0)
        return -1;
    return static_cast<long>(std::filesystem::file_size(pdfPath, error));
}

TEST_F(DxfRoundTrip, LibreCadOpensTheFileAndDrawsItsShapes) {
    if (std::system("command -v librecad >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreCAD is not installed (Debian package librecad)";
    ASSERT_TRUE(Export());
    const long empty = LibreCadPdfSize(m_path);
    ASSERT_GT(empty, 0) << "LibreCAD did not print the empty page";
    Draw();
    ASSERT_TRUE(Export());
    // The drawn page prints more than the empty one: LibreCAD read its entities.
    EXPECT_GT(LibreCadPdfSize(m_path), empty);
}

// Texts longer than the first buffer the writer reads them into, and a page whose file is
// many times the block the writer hands to the file at once, are written whole.
TEST_F(DxfExport, LongTextsAndLargePagesAreWrittenWhole) {
    std::vector<std::string> texts;
    for (const size_t length : {63, 64, 65, 300})
        texts.push_back(std::string(length - 1, 'x') + std::to_string(length % 10));
    std::string japanese;
    while (japanese.size() < 200)
        japanese += kJapanese;
    texts.push_back(japanese);
    for (size_t i = 0; i < texts.size(); ++i)
        Add(Text({10, 10.0 * static_cast<double>(i)}, texts[i]));
    constexpr int kLines = 5000;
    for (int i = 0; i < kLines; ++i)
        Add(Line({0, 0.01 * i}, {100, 0.01 * i}));
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Value(Record(pairs, "TEXT", static_cast<int>(i)), 1), texts[i]);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), Pairs::value_type(0, "LINE")), kLines);
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(pairs.back(), Pairs::value_type(0, "EOF"));
}

TEST_F(DxfExport, FailedExportLeavesTheFileAsItWas) {
    WriteFile(m_path, "old drawing");
    PluginExportBegin begin{};
    begin.size = sizeof begin;
    begin.path = begin.path2 = m_path.c_str();
    begin.page = m_document.GetCurrentPage().Get();
    int status = PLUGIN_STATUS_OK;
    const auto param = reinterpret_cast<intptr_t>(&status);
    ASSERT_EQ(dxf::DXFExportCallback(PLUGIN_MSG_EXPORT_BEGIN, &begin, param), 1);
    ASSERT_EQ(status, PLUGIN_STATUS_OK);
    status = PLUGIN_STATUS_WRITE_FAILED; // a sheet that could not be written
    ASSERT_EQ(dxf::DXFExportCallback(PLUGIN_MSG_EXPORT_END, nullptr, param), 1);
    EXPECT_EQ(ReadFile(m_path), "old drawing");
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(std::filesystem::path(m_path).parent_path()),
                  std::filesystem::directory_iterator()),
              1);
    // A file that cannot be created fails the save and leaves nothing behind.
    m_path = FilePath("missing/page.dxf");
    EXPECT_FALSE(Export());
}

class DxfExportRange : public DxfExport {
protected:
    void SetUp() override {
        DxfExport::SetUp();
        const PluginInfo info = GetPluginManager().GetPlugin(0)->GetInfo();
        GetPluginManager().RemoveAllPlugins();
        GetPluginManager().AddPlugin(
            export_status::StatusKeepingPlugin("Pallomar", info, 1, m_entries));
    }
    // A new drawing of the one shape on a sheet of that scale, saved over an old file.
    bool SaveOverOldFile(CCadObject* (DxfExportRange::*make)(double), double value, double scale) {
        EXPECT_TRUE(m_document.OnNewDocument());
        SetSheetScale(CurrentSheet(), scale);
        Add((this->*make)(value));
        WriteFile(m_path, kOldFile);
        m_exportFailures.clear();
        export_status::EndStatus() = -1;
        return Export();
    }

public:
    // The shapes of the cases, each made from one value.
    CCadObject* LineTo(double x) { return Line({0, 0}, {x, 10}); }
    CCadObject* Ellipse(double radius) { return Circle({0, 0}, radius, 10); }
    CCadObject* Flat(double flatness) { return Circle({0, 0}, 1e300, flatness); }
    CCadObject* Corner(double y) { return Polygon({{0, 0}, {10, y}, {20, 0}}, true); }
    CCadObject* TextAt(double x) { return Text({x, 0}, "A"); }

protected:
    static constexpr char kOldFile[] = "old drawing";
    std::vector<PluginEntry> m_entries;
};

// The program keeps no value that is not finite in a shape; what a page holds goes beyond a
// real of the file only when it is turned into file units, or an ellipse turns its longer axis.
TEST_F(DxfExportRange, AValueTheFileCannotHoldFailsTheSaveNamingTheShapeAndKeepsTheOldFile) {
    const struct {
        CCadObject* (DxfExportRange::*make)(double);
        double value;
        double scale; // of the sheet: its lengths are written divided by it
        int type;     // of the shape named
    } cases[] = {
        {&DxfExportRange::LineTo, 1e300, 1e-9, kTypeLine}, // 1e309 in file units
        {&DxfExportRange::LineTo, -1e300, 1e-9, kTypeLine},
        {&DxfExportRange::LineTo, 1e307, 0.01, kTypeLine},
        {&DxfExportRange::LineTo, std::numeric_limits<double>::max(), 1, kTypeLine},
        {&DxfExportRange::LineTo, -1e307, 0.01, kTypeLine},
        {&DxfExportRange::Ellipse, 1e308, 1, kTypeCircle}, // its major axis 1e309
        {&DxfExportRange::Flat, 1e300, 1, kTypeCircle},
        {&DxfExportRange::Corner, 1e307, 0.01, kTypePolygon},
        {&DxfExportRange::TextAt, -1e307, 0.01, kTypeText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " scale " << c.scale);
        EXPECT_FALSE(SaveOverOldFile(c.make, c.value, c.scale));
        EXPECT_EQ(export_status::EndStatus(), PLUGIN_STATUS_WRITE_FAILED);
        EXPECT_EQ(m_exportFailures,
                  std::vector<std::string>{export_range::OutOfRangeMessage(c.type, "DXF")});
        EXPECT_EQ(ReadFile(m_path), kOldFile);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                    std::filesystem::path(m_path).parent_path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
    // The paper's extent goes beyond them too on a sheet that small: the paper is named.
    EXPECT_FALSE(SaveOverOldFile(&DxfExportRange::LineTo, 1, 1e-307));
    ASSERT_EQ(m_exportFailures.size(), 1u);
    EXPECT_EQ(m_exportFailures[0].rfind("用紙", 0), 0u) << m_exportFailures[0];
    EXPECT_EQ(ReadFile(m_path), kOldFile);
}

TEST_F(DxfExportRange, ValuesJustInsideAreWrittenAndReadBackAsTheyWere) {
    const std::string python = EzdxfPython();
    for (double x : {1e300, -1e300, 1.79769313486231e308, -1.79769313486231e308}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(SaveOverOldFile(&DxfExportRange::LineTo, x, 1));
        EXPECT_EQ(export_status::EndStatus(), PLUGIN_STATUS_OK);
        EXPECT_TRUE(m_exportFailures.empty());
        EXPECT_EQ(std::atof(Value(Record(Written(), "LINE"), 11).c_str()), x);
        if (!python.empty()) {
            const std::string script = "import sys, ezdxf\n"
                                       "line = ezdxf.readfile(sys.argv[1]).modelspace()"
                                       ".query('LINE')[0]\n"
                                       "sys.exit(0 if line.dxf.end.x == float(sys.argv[2]) "
                                       "else 1)\n";
            WriteFile(FilePath("check.py"), script);
            const std::string command =
                python + " " + FilePath("check.py") + " " + m_path + " " + dxf::FormatReal(x);
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        ASSERT_EQ(Import(m_path), 1);
        const std::vector<CFloatPoint> points = PagePoints();
        ASSERT_FALSE(points.empty());
        EXPECT_DOUBLE_EQ(points.back().x, x);
    }
}

// The vertices of each POLYLINE of a written file, with its closed flag.
struct WrittenPolyline {
    std::vector<CFloatPoint> vertices;
    bool closed = false;
};

std::vector<WrittenPolyline> WrittenPolylines(const Pairs& pairs) {
    std::vector<WrittenPolyline> polylines;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first != 0)
            continue;
        if (pairs[i].second == "POLYLINE") {
            polylines.emplace_back();
            for (size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j)
                if (pairs[j].first == 70)
                    polylines.back().closed = (std::atoi(pairs[j].second.c_str()) & 1) != 0;
        } else if (pairs[i].second == "VERTEX" && !polylines.empty()) {
            const Pairs vertex =
                Record(Pairs(pairs.begin() + static_cast<long>(i), pairs.end()), "VERTEX");
            polylines.back().vertices.emplace_back(Group(vertex, 10), Group(vertex, 20));
        }
    }
    return polylines;
}

// An ellipse's point at parameter t (degrees), as the program draws it.
CFloatPoint EllipseAt(const EllipseRecord& e, double t) {
    const double r = t * std::numbers::pi / 180;
    CFloatPoint own(e.radius * std::cos(r), e.radius * e.flatness * std::sin(r));
    own.Rotate(e.angle * std::numbers::pi / 180);
    return e.centre + own;
}

double DistanceToSegment(CFloatPoint p, CFloatPoint a, CFloatPoint b) {
    const CFloatPoint ab = b - a;
    const double length2 = ab.x * ab.x + ab.y * ab.y;
    const double t =
        length2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / length2, 0.0, 1.0) : 0;
    return (p - (a + ab * t)).Length();
}

// The farthest any point of the curve (sampled finely) lies from the polyline's edges.
double FarthestFromPolyline(const std::function<CFloatPoint(double)>& curve,
                            const WrittenPolyline& polyline) {
    constexpr int kSamples = 4000;
    const std::vector<CFloatPoint>& v = polyline.vertices;
    const size_t edges = polyline.closed ? v.size() : v.size() - 1;
    double farthest = 0;
    for (int i = 0; i <= kSamples; ++i) {
        const CFloatPoint p = curve(static_cast<double>(i) / kSamples);
        double nearest = HUGE_VAL;
        for (size_t e = 0; e < edges; ++e)
            nearest = std::min(nearest, DistanceToSegment(p, v[e], v[(e + 1) % v.size()]));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// The POLYLINE vertices ezdxf reads from the file, one polyline a line ("closed" or "open",
// then x y pairs); empty when ezdxf is not here.
std::vector<WrittenPolyline> EzdxfPolylines(const std::string& python, const std::string& path,
                                            const std::string& folder) {
    const std::string report = folder + "/polylines.txt";
    const std::string script = "import sys, ezdxf\n"
                               "doc = ezdxf.readfile(sys.argv[1])\n"
                               "out = open(sys.argv[2], 'w')\n"
                               "for p in doc.modelspace().query('POLYLINE'):\n"
                               "    out.write(('closed' if p.is_closed else 'open') + ' ' +\n"
                               "              ' '.join(f'{v.x!r} {v.y!r}' for v in p.points()) "
                               "+ '\\n')\n";
    WriteFile(folder + "/polylines.py", script);
    const std::string command = python + " " + folder + "/polylines.py " + path + " " + report;
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<WrittenPolyline> polylines;
    std::istringstream lines(ReadFile(report));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string closed;
        fields >> closed;
        WrittenPolyline polyline{{}, closed == "closed"};
        CFloatPoint p;
        while (fields >> p.x >> p.y)
            polyline.vertices.push_back(p);
        polylines.push_back(polyline);
    }
    return polylines;
}

// Release 12 has no ellipse: ellipses and elliptic arcs are written as polylines within 0.01 mm
// of them on paper, which ezdxf reads as such; the end message says so.
TEST_F(DxfExport, EllipsesAndEllipticArcsAreWrittenAsPolylinesWithinAHundredthOfAMillimetre) {
    const EllipseRecord wide{{150, 150}, 100, 0.5, 30}; // 200 mm across
    const EllipseRecord tall{{100, 50}, 20, 2.5, 0};    // taller than wide
    Add(Circle(wide.centre, wide.radius, wide.flatness, wide.angle));
    Add(Arc(tall.centre, tall.radius, tall.flatness, tall.angle, 30, 250));
    Add(Arc(tall.centre, tall.radius, tall.flatness, tall.angle, 300, 60)); // across 0
    Add(Fan(wide.centre, wide.radius, wide.flatness, wide.angle, 10, 100));
    Add(Arc(tall.centre, tall.radius, tall.flatness, tall.angle, 10, 375)); // 5 degrees
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    EXPECT_TRUE(Record(pairs, "ELLIPSE").empty());
    const std::function<CFloatPoint(double)> curves[] = {
        [&](double f) { return EllipseAt(wide, 360 * f); },
        [&](double f) { return EllipseAt(tall, 30 + 220 * f); },
        [&](double f) { return EllipseAt(tall, 300 + 120 * f); },
        [&](double f) { // the fan: its arc, then its two radii
            if (f < 0.5)
                return EllipseAt(wide, 10 + 90 * 2 * f);
            const CFloatPoint end = f < 0.75 ? EllipseAt(wide, 100) : EllipseAt(wide, 10);
            const double along = f < 0.75 ? (f - 0.5) * 4 : (f - 0.75) * 4;
            return f < 0.75 ? end + (wide.centre - end) * along
                            : wide.centre + (end - wide.centre) * along;
        },
        [&](double f) { return EllipseAt(tall, 10 + 5 * f); },
    };
    const bool closed[] = {true, false, false, true, false};
    std::vector<std::vector<WrittenPolyline>> readings = {WrittenPolylines(pairs)};
    const std::string python = EzdxfPython();
    if (!python.empty())
        readings.push_back(EzdxfPolylines(python, m_path, FilePath("")));
    for (const std::vector<WrittenPolyline>& polylines : readings) {
        ASSERT_EQ(polylines.size(), 5u);
        for (size_t i = 0; i < polylines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(polylines[i].closed, closed[i]);
            EXPECT_LE(FarthestFromPolyline(curves[i], polylines[i]), 0.01);
            // Not much finer than it needs: a 200 mm ellipse within 0.01 mm takes a few hundred.
            EXPECT_LT(polylines[i].vertices.size(), 1000u);
        }
        const EllipseRecord& ellipse = wide;
        for (const CFloatPoint& v : polylines[0].vertices) {
            // Each vertex lies on the ellipse: its own coordinates satisfy (x/a)^2 + (y/b)^2 = 1.
            CFloatPoint own = v - ellipse.centre;
            own.Rotate(-ellipse.angle * std::numbers::pi / 180);
            const double a = ellipse.radius;
            const double b = ellipse.radius * ellipse.flatness;
            EXPECT_NEAR(own.x * own.x / (a * a) + own.y * own.y / (b * b), 1, 1e-9);
        }
    }
    EXPECT_EQ(m_exported, std::vector<std::string>{
                              "DXF ファイル (R12 形式) に次の図形はそのまま書き込めないため、"
                              "変えて書き込むか省きました\n"
                              "楕円と楕円弧 (0.01 mm 以内の折れ線で書き込み): 5件"});
    // Read back, each is a polygon through the same points.
    ASSERT_EQ(Import(m_path), 1);
    const std::vector<LayerDescription> page = DescribePage();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.back().shapes, std::vector<std::string>(5, "POLYGON #000000 s0"));
}

// The division length the user set for curves is the one written.
TEST_F(DxfExport, EllipsesFollowTheDivisionLengthTheUserSet) {
    COptionManager& options = GetOptionManager();
    const auto restore = [&options, flag = options.polyLengthFlag, length = options.polyLength] {
        options.polyLengthFlag = flag;
        options.polyLength = length;
    };
    const std::unique_ptr<COptionManager, std::function<void(COptionManager*)>> restored(
        &options, [&](COptionManager*) { restore(); });
    options.polyLengthFlag = 1;
    options.polyLength = 5;
    Add(Circle({0, 0}, 100, 0.5, 0)); // 2 pi 100 / 5: 125 vertices
    ASSERT_TRUE(Export());
    const std::vector<WrittenPolyline> polylines = WrittenPolylines(Written());
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].vertices.size(), 125u);
    EXPECT_TRUE(polylines[0].closed);
    EXPECT_EQ(m_exported, std::vector<std::string>{
                              "DXF ファイル (R12 形式) に次の図形はそのまま書き込めないため、"
                              "変えて書き込むか省きました\n"
                              "楕円と楕円弧 (分割長さの設定どおりの折れ線で書き込み): 1件"});
}

// Colours go out as the DXF colour index and come back as the index's colour: every colour of
// ezdxf's table is written as a number that ezdxf draws in that colour, and is read back as it
// was. Black is 7, which other programs draw black on white.
TEST_F(DxfExport, ColoursGoThroughTheDxfColourIndexBothWays) {
    const std::string python = EzdxfPython();
    if (python.empty())
        GTEST_SKIP() << "no Python interpreter here imports ezdxf (python3-ezdxf)";
    const std::string table = FilePath("aci.txt");
    WriteFile(FilePath("aci.py"), "import sys\n"
                                  "from ezdxf.colors import DXF_DEFAULT_COLORS\n"
                                  "open(sys.argv[1], 'w').write(' '.join(str(c) for c in "
                                  "DXF_DEFAULT_COLORS))\n");
    ASSERT_EQ(std::system((python + " " + FilePath("aci.py") + " " + table).c_str()), 0);
    std::istringstream numbers(ReadFile(table));
    std::vector<std::uint32_t> rgb{std::istream_iterator<std::uint32_t>(numbers),
                                   std::istream_iterator<std::uint32_t>()};
    ASSERT_EQ(rgb.size(), 256u);
    const auto toColor = [](std::uint32_t value) {
        return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
    };
    std::vector<std::uint32_t> drawn;
    for (int index = 1; index <= 255; ++index)
        drawn.push_back(index == 7 ? 0 : toColor(rgb[static_cast<size_t>(index)]));
    for (size_t i = 0; i < drawn.size(); ++i)
        Add(Line({0, static_cast<double>(i)}, {10, static_cast<double>(i)}), drawn[i]);
    ASSERT_TRUE(Export());
    // ezdxf's colour of each line's number, black for 7.
    const std::string report = FilePath("colors.txt");
    WriteFile(FilePath("colors.py"),
              "import sys, ezdxf\n"
              "from ezdxf.colors import aci2rgb\n"
              "out = open(sys.argv[2], 'w')\n"
              "for line in ezdxf.readfile(sys.argv[1]).modelspace().query('LINE'):\n"
              "    r, g, b = (0, 0, 0) if line.dxf.color == 7 else aci2rgb(line.dxf.color)\n"
              "    out.write(f'{r | g << 8 | b << 16}\\n')\n");
    ASSERT_EQ(
        std::system((python + " " + FilePath("colors.py") + " " + m_path + " " + report).c_str()),
        0);
    std::istringstream read(ReadFile(report));
    const std::vector<std::uint32_t> shown{std::istream_iterator<std::uint32_t>(read),
                                           std::istream_iterator<std::uint32_t>()};
    EXPECT_EQ(shown, drawn);
    ASSERT_EQ(Import(m_path), 1);
    std::vector<std::uint32_t> back;
    for (CCadObject* shape = Handle(CC_DocumentParametersInfo(
             DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)),
             0));
         shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
        back.push_back(static_cast<std::uint32_t>(ShapeIntProperty(shape, PROP_LINE_COLOR)));
    EXPECT_EQ(back, drawn);
}

// What release 12 cannot hold is named in the message the export ends with: bitmaps and fills,
// and the shapes that are never printed, which a DXF line would print.
TEST_F(DxfExport, BitmapsFillsAndUnprintedShapesAreNamedWithTheirCounts) {
    CCadObject* filled = Add(Polygon({{0, 0}, {20, 0}, {10, 15}}, true));
    const FaceColorRecord solid{kFaceKindSolid, 0x00FF00};
    CCadObject* face = CC_CreateObject(kTypeFace, &solid, sizeof solid);
    const PropValue faceValue = PropValue::FromObject(face);
    CC_ObjectParametersInfo(filled, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&faceValue),
                            PROP_FACE_COLOR);
    CC_ReleaseObject(face);
    Add(CC_CreateObject(kTypeBitmap, nullptr, 0));
    Add(CC_CreateObject(kTypeBitmap, nullptr, 0));
    Add(Line({0, 50}, {10, 50}), 0x01000000); // no colour
    Add(Line({0, 60}, {10, 60}), 0x02000000); // the auxiliary colour
    Add(Line({0, 70}, {10, 70}), 0x0000FF);
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), Pairs::value_type(0, "LINE")), 1);
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), Pairs::value_type(0, "POLYLINE")), 1);
    EXPECT_EQ(m_exported, std::vector<std::string>{
                              "DXF ファイル (R12 形式) に次の図形はそのまま書き込めないため、"
                              "変えて書き込むか省きました\n"
                              "塗りつぶし (省略、輪郭のみ書き込み): 1件\n"
                              "ビットマップ (省略): 2件\n"
                              "色なし・補助色の図形 (印刷されないため省略): 2件"});
    // A page that the file holds as drawn says nothing.
    ASSERT_TRUE(m_document.OnNewDocument());
    m_exported.clear();
    Add(Line({0, 0}, {10, 0}));
    ASSERT_TRUE(Export());
    EXPECT_TRUE(m_exported.empty());
}

// A pie (a fan) keeps its two radii.
TEST_F(DxfExport, AFanIsWrittenWithItsRadii) {
    Add(Fan({0, 0}, 10, 1, 0, 0, 90));
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    EXPECT_EQ(Value(Record(pairs, "ARC"), 51), "90");
    EXPECT_EQ(Value(Record(pairs, "LINE", 0), 11), "10");
    EXPECT_EQ(Value(Record(pairs, "LINE", 1), 21), "10");
}

// The box (its four corners' extent: left, bottom, right, top, in file units) ezdxf gives each
// TEXT of a file, by its text.
std::map<std::string, std::array<double, 4>>
EzdxfTextExtents(const std::string& python, const std::string& path, const std::string& folder) {
    const std::string report = folder + "/extents.txt";
    WriteFile(folder + "/extents.py",
              "import sys, ezdxf\n"
              "from ezdxf.disassemble import make_primitive\n"
              "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
              "for text in ezdxf.readfile(sys.argv[1]).modelspace().query('TEXT'):\n"
              "    box = list(make_primitive(text).vertices())[:4]\n"
              "    xs = [v.x for v in box]\n"
              "    ys = [v.y for v in box]\n"
              "    out.write(f'{min(xs)} {min(ys)} {max(xs)} {max(ys)} {text.dxf.text}\\n')\n");
    const std::string command = python + " " + folder + "/extents.py " + path + " " + report;
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::array<double, 4>> extents;
    std::istringstream lines(ReadFile(report));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::array<double, 4> box{};
        fields >> box[0] >> box[1] >> box[2] >> box[3];
        std::string text;
        std::getline(fields >> std::ws, text);
        extents[text] = box;
    }
    return extents;
}

// A narrowed or widened text is written with its width factor: ezdxf draws it as much
// narrower, and it comes back with it.
TEST_F(DxfExport, NarrowedAndWidenedTextsKeepTheirWidth) {
    const double scales[] = {1, 0.5, 2};
    const std::string texts[] = {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX"};
    for (int i = 0; i < 3; ++i) {
        CCadObject* text = Text({10, 10.0 + 20 * i}, texts[i]);
        const PropValue width = PropValue::FromDouble(scales[i]);
        CC_ObjectParametersInfo(text, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&width),
                                PROP_FONT_WIDTH_SCALE);
        Add(text);
    }
    ASSERT_TRUE(Export());
    const Pairs pairs = Written();
    EXPECT_EQ(Value(Record(pairs, "TEXT", 1), 41), "0.5");
    EXPECT_EQ(Value(Record(pairs, "TEXT", 2), 41), "2");
    const std::string python = EzdxfPython();
    if (!python.empty()) {
        const auto extents = EzdxfTextExtents(python, m_path, FilePath(""));
        ASSERT_EQ(extents.size(), 3u);
        const auto length = [&](const std::string& text) {
            return extents.at(text)[2] - extents.at(text)[0];
        };
        EXPECT_NEAR(length(texts[1]) / length(texts[0]), 0.5, 0.01);
        EXPECT_NEAR(length(texts[2]) / length(texts[0]), 2, 0.02);
    }
    ASSERT_EQ(Import(m_path), 1);
    std::vector<double> back;
    for (CCadObject* shape = Handle(CC_DocumentParametersInfo(
             DOCPI_GET_FIRST_SHAPE, Handle(CC_DocumentParametersInfo(DOCPI_GET_LAYER, nullptr, 0)),
             0));
         shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
        back.push_back(ShapeDoubleProperty(shape, PROP_FONT_WIDTH_SCALE));
    EXPECT_EQ(back, (std::vector<double>{1, 0.5, 2}));
}

// A vertical multi-line text is written as one TEXT a column, each standing in the text's frame
// where the drawing has it: the columns run down from the frame's top (or up to its bottom, or
// about its middle) and lie side by side within it, for every alignment. ezdxf reads them so.
TEST_F(DxfExport, VerticalMultiLineTextsStandInTheirFrame) {
    const std::string python = EzdxfPython();
    if (python.empty())
        GTEST_SKIP() << "no Python interpreter here imports ezdxf (python3-ezdxf)";
    constexpr double kHeight = 5;
    const CFloatPoint corner(100, 100);
    const CFloatPoint size(30, 40);
    for (int horz = 0; horz < 3; ++horz) {
        for (int vert = 0; vert < 3; ++vert) {
            SCOPED_TRACE(testing::Message() << "alignment " << horz << vert);
            ASSERT_TRUE(m_document.OnNewDocument());
            const MultiTextShapeData data{corner, size.x, size.y, 0};
            CCadObject* multi = CC_CreateObject(kTypeMultiText, &data, sizeof data);
            const std::pair<int, PropValue> props[] = {
                {PROP_VERTICAL, PropValue::FromInt(1)},
                {PROP_HALIGN, PropValue::FromInt(horz)},
                {PROP_VALIGN, PropValue::FromInt(vert)},
                {PROP_FONT_HEIGHT, PropValue::FromDouble(kHeight)}};
            for (const auto& [id, value] : props)
                CC_ObjectParametersInfo(multi, OBJPI_SET_PROPERTY, const_cast<PropValue*>(&value),
                                        id);
            CC_ObjectParametersInfo(multi, OBJPI_SET_TEXT, const_cast<char*>("ABC\nDE\nF"), 0);
            static_cast<CCadShape*>(multi)->DoCommand(&m_document, kCommandRefreshDisplayText, 0);
            Add(multi);
            ASSERT_TRUE(Export());
            const auto extents = EzdxfTextExtents(python, m_path, FilePath(""));
            ASSERT_EQ(extents.size(), 3u);
            // Within the frame, but for what ezdxf adds below the baseline across the column.
            const double slack = 0.35 * kHeight;
            for (const auto& [text, box] : extents) {
                SCOPED_TRACE(text);
                EXPECT_GE(box[0], corner.x - slack);
                EXPECT_LE(box[2], corner.x + size.x + slack);
                EXPECT_GE(box[1], corner.y - 1e-6);
                EXPECT_LE(box[3], corner.y + size.y + 1e-6);
            }
            // The columns run from right to left, a text height apart.
            const double first = extents.at("ABC")[0];
            EXPECT_NEAR(first - extents.at("DE")[0], kHeight, 1e-6);
            EXPECT_NEAR(extents.at("DE")[0] - extents.at("F")[0], kHeight, 1e-6);
            // Each column starts at the frame's top, ends at its bottom or is centred on it.
            for (const auto& [text, box] : extents) {
                if (vert == 0)
                    EXPECT_NEAR(box[3], corner.y + size.y, 1e-6) << text;
                else if (vert == 2)
                    EXPECT_NEAR(box[1], corner.y, 1e-6) << text;
                else
                    EXPECT_NEAR((box[1] + box[3]) / 2, corner.y + size.y / 2, 1e-6) << text;
            }
        }
    }
}

} // namespace
