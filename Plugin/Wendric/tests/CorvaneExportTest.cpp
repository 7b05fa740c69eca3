// Pages saved as Corvane drawings through the module as built, compared with exact bytes, and
// read back by the drawing reader; values beyond what the file holds, which fail the save.

#include "CorvaneImport.h"
#include "CorvaneTestSupport.h"
#include "CorvaneWriter.h"
#include "Cp932Text.h"
#include "Plugin/common/tests/FileModeCases.h"
#include "PluginFrame.h"
#include "WendricEntries.h"

#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <numbers>

using kvd::ObjectRef;

namespace {

// A shape made through the plug-in API, its block set, with one reference for the caller.
template <class Record>
ObjectRef MakeShape(int type, const Record& record) {
    return kvd::Create(type, record);
}

// The size handed over is in bytes, not points, so two points pass twice the size of CFloatPoint.
ObjectRef MakeVertices(const std::vector<CFloatPoint>& points) {
    return ObjectRef(CC_CreateObject(kTypeVertexArray, points.data(),
                                     static_cast<int>(points.size() * sizeof(CFloatPoint))));
}

ObjectRef MakeVertexShape(int type, const std::vector<CFloatPoint>& points, bool closed) {
    // The vertex array is kept in a named reference because the shape record carries only its raw
    // pointer. The array must stay alive until the shape has been created from that record.
    const ObjectRef vertices = MakeVertices(points);
    return MakeShape(type, VertexShapeData{vertices.Get(), closed ? 1 : 0});
}

// The style comes by value, so a freshly created temporary can be passed in and stays referenced
// until the property has been set from its raw pointer.
void SetStyle(CCadObject* shape, int property, ObjectRef style) {
    kvd::SetProperty(shape, property, PropValue::FromObject(style.Get()));
}

void SetFace(CCadObject* shape, const FaceColorRecord& face) {
    SetStyle(shape, PROP_FACE_COLOR, kvd::Create(kTypeFace, face));
}

void SetText(CCadObject* shape, const char* text) {
    kvd::Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text));
}

// A face of one colour.
FaceColorRecord Solid(uint32_t color) {
    // The kind stays at the record's default. ExpectSameShape compares face colours only when the
    // original's kind is kFaceKindSolid.
    FaceColorRecord face;
    face.color = color;
    return face;
}

// An angle dimension of radius 5 about the origin with its text halfway along the arc.
ObjectRef HalfwayAngle(double start, double end) {
    AngleShapeData angle;
    angle.radius = 5;
    angle.start = start;
    angle.end = end;
    // The fraction is taken along the sweep from start to end, which runs through 360 when end is
    // the smaller angle. From 350 to 10 the sweep is 20 degrees and the text stands at 360,
    // written as 6.28318530717959 radians. From 100 to 10 it is 270 degrees and the text stands at
    // 100 + 135 = 235.
    angle.textPos = 0.5;
    return MakeShape(kTypeAngle, angle);
}

// A number facet that makes streams write 0.5 as "0,5". It is put into the global locale to show
// that neither writing nor reading a drawing follows that locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Saving pages through the host, whichever way the entries are registered.
class CorvaneSaving : public CorvaneTest {
protected:
    // The plug-ins are removed while the document and m_tools still exist. The base fixture is
    // taken down afterwards, and m_tools, with which the plug-ins were registered, is destroyed
    // only with the fixture object.
    void TearDown() override {
        GetPluginManager().RemoveAllPlugins();
        CorvaneTest::TearDown();
    }

    // The assertions return from this helper only. A shape that could not be made or added is
    // recorded as a failure, but the calling test goes on with its next statement.
    void Add(const ObjectRef& shape) {
        ASSERT_TRUE(shape);
        ASSERT_EQ(kvd::DocQuery(DOCPI_ADD_SHAPE, shape.Get()), 1);
    }
    // The current page saved as a KVD file; its bytes.
    std::string Save(const std::string& name = "page.kvd") {
        // The same name gives the same path each time, so a later save in one test writes over the
        // earlier one. Tests that read the page back pass FilePath with this name to the import.
        const std::string path = FilePath(name);
        EXPECT_TRUE(m_document.OnSaveDocument(path));
        return ReadFile(path);
    }
    // The records of the file's first layer section, from its count line on.
    static std::string LayerRecords(const std::string& bytes) {
        // The header with its line end is 9 characters, so the search begins at the layer's name.
        // The first line end found closes the name and the second closes the number under it,
        // which leaves the count line as the start. The text runs up to [EOF], so on a page with
        // several layers it also holds the sections of the later ones.
        const std::size_t layer = bytes.find("[LAYER]\r\n");
        const std::size_t flags = bytes.find("\r\n", bytes.find("\r\n", layer + 9) + 2);
        const std::size_t end = bytes.find("[EOF]", layer);
        return bytes.substr(flags + 2, end - flags - 2);
    }
    // The factor is paper length over real length, so 0.01 stands for 1:100. It applies to the
    // sheet that is current, so a test with several sheets calls this after making a sheet and
    // before moving on to the next.
    void SetScale(double factor) {
        auto* page = reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE));
        kvd::Query(page, OBJPI_SET_SCALE, &factor, 0);
    }

    // Both ways of registering plug-ins take this by reference, so it is a member and outlives the
    // plug-ins that TearDown removes.
    CCadToolManager m_tools;
};

// Through the module as built.
class CorvaneExport : public CorvaneSaving {
protected:
    void SetUp() override {
        CorvaneSaving::SetUp();
        const auto module = std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Wendric.so";
        // The return value is the number of plug-ins loaded. A module that is absent or fails to
        // load ends the set-up here, before a save could fail for a less clear reason.
        ASSERT_EQ(GetPluginManager().LoadPlugin(module.string(), m_tools), 1);
        ASSERT_TRUE(m_document.OnNewDocument());
        // The sink receives what this executable's own copy of the code shows, such as messages of
        // kvd::ImportDrawing called from a test. Messages of a save made through the loaded module
        // do not arrive here, so tests about those use CorvaneExportRange.
        kvd::SetMessageSink(
            [this](const std::string& text, const std::string&) { m_shown.push_back(text); });
    }
};

} // namespace

TEST_F(CorvaneExport, AnEmptyPageWithTwoLayers) {
    kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>("second"), 3);
    const std::string bytes = Save();
    // The scale's name and factor and the first layer's name are the document's defaults and are
    // not set by this test. They are read from the page and put into the expected bytes, so other
    // defaults do not break the comparison.
    ScaleParams scale{};
    kvd::Query(reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE)), OBJPI_GET_SCALE,
               &scale);
    const std::string first = Layers().front()->GetName();
    // The number under [LAYERS] is 2, and each layer has its own section with a record count of 0
    // although it holds nothing. Every line ends in CR LF, and every line but the headers begins
    // with a tab.
    EXPECT_EQ(bytes, "$$CorvaneText$$\r\n1\r\n[PAPER]\r\n\tA4\r\n\t210mmX297mm\r\n\t210 297\r\n\t" +
                         std::string(scale.name) + "\r\n\t" + kvd::FormatReal(scale.factor) +
                         "\r\n\t1 6\r\n[ORIGIN]\r\n\t0 0\r\n[GRID]\r\n\t1 1\r\n[LAYERS]\r\n\t "
                         "0\r\n\t2\r\n[LAYER]\r\n\t" +
                         first +
                         "\r\n\t7\r\n\t0\r\n[LAYER]\r\n\tsecond\r\n\t3\r\n\t0\r\n[EOF]\r\n");
}

TEST_F(CorvaneExport, RecordsHaveTheirExactBytes) {
    // Each row holds a function rather than a finished shape, so that the shape is made after the
    // new document of its turn.
    const struct {
        const char* name;
        std::function<ObjectRef()> make;
        std::string expected;
    } cases[] = {
        {"closed triangle",
         [] {
             return MakeVertexShape(kTypePolygon, {{0, 0}, {10, 0}, {0, 5}}, true);
         },
         "POLYGON\r\n\t0 0 0 16777216 3 0 3 0 3\r\n\t3\r\n\t0 0\r\n\t10 0\r\n\t0 5\r\n"},
        {"auxiliary line",
         [] {
             ObjectRef line = MakeShape(kTypeLine, LineShapeData{{0, 0}, {1, 2}});
             kvd::SetInt(line.Get(), PROP_LINE_COLOR, 0x2000005);
             return line;
         },
         "LINE\r\n\t0 0 1 2 0 128 0 0 3 0 3\r\n"},
        {"gradation face",
         [] {
             ObjectRef circle = MakeShape(kTypeCircle, EllipseRecord{{1, 1}, 2, 1, 0});
             // The expected record ends in 16777216, just as that of the triangle above, whose
             // face is never set. A gradation is thus written as no face, and neither 255 nor
             // 65280 appears in the file.
             FaceColorRecord face;
             face.kind = kFaceKindGradation;
             face.color = 255;
             face.endColor = 65280;
             SetFace(circle.Get(), face);
             return circle;
         },
         "CIRCLE\r\n\t1 1 2 0 0 0 16777216\r\n"},
        {"angle 350 to 10", [] { return HalfwayAngle(350, 10); },
         "ANGLE\r\n\t0 0 5 6.10865238198015 0.174532925199433 6.28318530717959 0 0 0 0 0 "
         "16777216\r\n\t\r\n\t0 0 0 0 0 0 3\r\n\t0\r\n\r\n"},
        {"angle 100 to 10", [] { return HalfwayAngle(100, 10); },
         "ANGLE\r\n\t0 0 5 1.74532925199433 0.174532925199433 " +
             kvd::FormatReal(235 * std::numbers::pi / 180) +
             " 0 0 0 0 0 16777216\r\n\t\r\n\t0 0 0 0 0 0 3\r\n\t0\r\n\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new document for each row keeps the shapes of earlier rows out, which is why the count
        // line is 1 every time.
        ASSERT_TRUE(m_document.OnNewDocument());
        Add(row.make());
        const std::string records = LayerRecords(Save());
        EXPECT_EQ(records, "\t1\r\n" + row.expected);
    }
}

TEST_F(CorvaneExport, BytesDoNotDependOnTheGlobalLocaleAndReadBack) {
    Add(MakeShape(kTypeLine, LineShapeData{{0.5, 1.25}, {10.125, 2}}));
    const std::string classic = Save("classic.kvd");
    // The locale owns the facet and deletes it with its last copy. The previous global locale is
    // kept so that it can be put back for the tests that follow.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string comma = Save("comma.kvd");
    // The import runs while the comma is still in force, so reading is tested under that locale as
    // well as writing.
    EXPECT_EQ(kvd::ImportDrawing(FilePath("comma.kvd")), 1);
    // The locale is restored before the first assertion that can leave the test, otherwise a
    // failure would carry the comma over into other tests.
    std::locale::global(previous);
    EXPECT_EQ(comma, classic);
    // A coordinate cut off at its decimal point would come back as 10, which the comparison below
    // tells apart from 10.125.
    ASSERT_EQ(LastLayerShapes().size(), 1u);
    EXPECT_DOUBLE_EQ(DataOf<LineShapeData>(LastLayerShapes()[0]).p1.x, 10.125);
}

TEST_F(CorvaneExport, LayerCountsAreTheRecordsWritten) {
    // A bitmap without an image is left out, and the layers after it all come back.
    Add(ObjectRef(CC_CreateObject(kTypeBitmap, nullptr, 0)));
    Add(MakeShape(kTypeLine, LineShapeData{{0, 0}, {1, 1}}));
    kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>("after"), 7);
    Add(MakeShape(kTypeLine, LineShapeData{{0, 0}, {2, 2}}));
    const std::string bytes = Save();
    // Two shapes were added to the first layer, but the bitmap writes no record, so the count has
    // to be 1. The eight characters compared are the count line and the word LINE after it.
    EXPECT_EQ(LayerRecords(bytes).substr(0, 8), "\t1\r\nLINE");
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    const auto layers = Layers();
    // The page may hold other layers ahead of the imported ones, so the two are counted from the
    // end: "after" is the last and the layer with the first line comes just before it.
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers.back()->GetName(), "after");
    EXPECT_EQ(Shapes(layers.back()).size(), 1u);
    EXPECT_EQ(Shapes(layers[layers.size() - 2]).size(), 1u);
}

TEST_F(CorvaneExport, AFailedWriteFailsTheSave) {
    Add(MakeShape(kTypeLine, LineShapeData{{0, 0}, {1, 1}}));
    // The folders do not exist and the save does not create them, so the failure to open the file
    // has to reach the caller as false.
    EXPECT_FALSE(m_document.OnSaveDocument(FilePath("missing/folder/page.kvd")));
}

TEST_F(CorvaneExport, TheFileGetsTheModeASavedFileGets) {
    // The name "x" serves only to find the test's folder; no such file is made. The helper does
    // the saving itself through the function passed in, with paths of its own choosing.
    filemodes::ExpectModes(
        std::filesystem::path(FilePath("x")).parent_path(), "kvd",
        [this](const std::string& path) { return m_document.OnSaveDocument(path); });
}

TEST(CorvaneLineStyle, StylesMatchTheNearestPatternAndNoneIsSolid) {
    // A pattern is a list of lengths with alternating signs, and the result is the number of the
    // line style. An empty list gives 0.
    EXPECT_EQ(MatchLineStyle({}), 0);
    EXPECT_EQ(MatchLineStyle({1.25, -1.25}), 1);
    EXPECT_EQ(MatchLineStyle({2.5, -2.5}), 2);
    EXPECT_EQ(MatchLineStyle({6.25, -2.5, 2.5, -2.5}), 5);
    // These lengths add up to 2.5, as do those of the pattern 1.25, -1.25, yet the result is 8 and
    // not 1. The match therefore depends on how the length is divided and not on the total alone.
    EXPECT_EQ(MatchLineStyle({0.6, -1.9}), 8);
}

namespace {

// The two arrow sizes differ, 2 and 2.5, so that a reader or writer that swaps the ends is caught.
// They are set even for kind 0, where ExpectSameShape leaves the size out of the comparison.
ObjectRef ArrowLineAttributes(ObjectRef shape, int startKind = 1, int endKind = 2) {
    kvd::SetInt(shape.Get(), PROP_LINE_COLOR, 255);
    kvd::SetDouble(shape.Get(), PROP_LINE_WIDTH, 0.35);
    kvd::SetInt(shape.Get(), PROP_START_ARROW, startKind);
    kvd::SetDouble(shape.Get(), PROP_START_ARROW_SIZE, 2);
    kvd::SetInt(shape.Get(), PROP_END_ARROW, endKind);
    kvd::SetDouble(shape.Get(), PROP_END_ARROW_SIZE, 2.5);
    return shape;
}

ObjectRef ArrowLine(int startKind, int endKind) {
    // The ends give four different bounds, 1, 2, 31 and 17, so exchanged axes or a lost end show
    // up when the bounds are compared.
    return ArrowLineAttributes(MakeShape(kTypeLine, LineShapeData{{1, 2}, {31, 17}}), startKind,
                               endKind);
}

ObjectRef Filled(ObjectRef shape) {
    // The face and line colours differ, so a record that writes one in place of the other does not
    // pass.
    SetFace(shape.Get(), Solid(65280));
    kvd::SetInt(shape.Get(), PROP_LINE_COLOR, 0x123456);
    return shape;
}

ObjectRef Ellipse(double flatness, double rotation) {
    // With flatness 0.5 and rotation 0 the shape comes back as a circle type, but with rotation 30
    // it comes back as a polygon. The table below names the type to expect for each.
    return Filled(MakeShape(kTypeCircle, EllipseRecord{{40, 30}, 10, flatness, rotation}));
}

ObjectRef Arc(int flag) {
    ArcShapeData arc;
    arc.ellipse = {{20, 20}, 8, 1, 0};
    arc.start = 10;
    arc.end = 100;
    arc.flag = flag;
    // Flag 0 makes an open arc, which carries arrows, and any other flag a pie, which carries a
    // face. Each thus gets the attributes that its kind can show.
    return flag ? Filled(MakeShape(kTypeArc, arc)) : ArrowLineAttributes(MakeShape(kTypeArc, arc));
}

const std::vector<CFloatPoint> kPoints = {{0, 0}, {20, 5}, {35, 25}, {10, 30}};

// Dimension style records with gaps of one and a half millimetres.
ObjectRef SizeStyle(int type) {
    // One record type serves both linear and angle dimensions. Only the object type passed to
    // Create tells the two styles apart.
    SizeStyleData style;
    style.startArrowKind = style.endArrowKind = 1;
    style.startArrowSize = style.endArrowSize = 2;
    style.lineGap = style.lineJut = style.lineDrop = style.textGap = 1.5;
    style.fontHeight = 2.5;
    std::strcpy(style.fontName, "Gothic");
    return kvd::Create(type, style);
}

// Types other than linear, angle and radius fall through to the diameter branch at the end, so a
// new kind of dimension needs a branch of its own before it.
ObjectRef Dimension(int type) {
    if (type == kTypeSize) {
        SizeShapeData size;
        size.p0 = {0, 0};
        size.p1 = {30, 0};
        size.v0 = {0, 1};
        size.leg0 = size.leg1 = 5;
        // The text stands off the middle on purpose. If the ends were exchanged without adjusting
        // the position, 0.25 would have to read as 0.75, which a text at 0.5 would not reveal.
        size.textPos = 0.25;
        ObjectRef shape = MakeShape(type, size);
        SetStyle(shape.Get(), PROP_SIZE_STYLE, SizeStyle(kTypeSizeStyle));
        return shape;
    }
    if (type == kTypeAngle) {
        AngleShapeData angle;
        angle.p0 = {10, 10};
        angle.radius = 12;
        angle.start = 20;
        angle.end = 80;
        angle.textPos = 0.5;
        ObjectRef shape = MakeShape(type, angle);
        SetStyle(shape.Get(), PROP_ANGLE_STYLE, SizeStyle(kTypeAngleStyle));
        return shape;
    }
    // Radius and diameter dimensions share this shape record and differ only in their style record
    // and the property that holds it.
    CircleDimensionData circle;
    circle.p0 = {50, 50};
    circle.radius = 10;
    circle.angle = 30;
    circle.textPos = 0.5;
    ObjectRef shape = MakeShape(type, circle);
    if (type == kTypeRadius) {
        RadiusStyleData style;
        style.arrowKind = 2;
        style.arrowSize = 2;
        style.lineJut = style.textGap = 1.5;
        style.fontHeight = 2.5;
        SetStyle(shape.Get(), PROP_RADIUS_STYLE, kvd::Create(kTypeRadiusStyle, style));
    } else {
        DiameterStyleData style;
        style.startArrowKind = style.endArrowKind = 3;
        style.startArrowSize = style.endArrowSize = 2;
        style.lineJut = style.textGap = 1.5;
        style.fontHeight = 2.5;
        SetStyle(shape.Get(), PROP_DIAMETER_STYLE, kvd::Create(kTypeDiameterStyle, style));
    }
    return shape;
}

ObjectRef Group(bool nested) {
    ObjectRef group(CC_CreateObject(kTypeGroup, nullptr, 0));
    kvd::Query(group.Get(), OBJPI_GROUP_ADD, ArrowLine(1, 0).Get());
    // The recursion goes one level deep, since the inner call passes false. A nested group holds a
    // line and an inner group, which in turn holds a line and a circle, so it has three shapes
    // that are not groups.
    kvd::Query(group.Get(), OBJPI_GROUP_ADD, nested ? Group(false).Get() : Ellipse(1, 0).Get());
    return group;
}

// The property values that must come back, where the original has them.
constexpr int kKeptProperties[] = {
    PROP_LINE_COLOR,  PROP_LINE_STYLE, PROP_LINE_WIDTH,       PROP_START_ARROW,
    PROP_END_ARROW,   PROP_TEXT_COLOR, PROP_START_ARROW_SIZE, PROP_END_ARROW_SIZE,
    PROP_FONT_HEIGHT, PROP_TEXT_ANGLE, PROP_VERTICAL,         PROP_WRAP,
    PROP_HALIGN,      PROP_VALIGN,     PROP_ITALIC,           PROP_BOLD,
};

// The type is the one expected after reading and may differ from the original's. Positions are
// compared through the bounds, attributes through the properties, and group members by calling
// this function again. What these do not cover, such as dimension styles, is left to the check of
// each table row.
void ExpectSameShape(CCadObject* original, CCadObject* read, int type) {
    ASSERT_EQ(TypeOf(read), type);
    double expected[4] = {};
    double actual[4] = {};
    // An original that is expected back as another type is first turned into a polygon, so that
    // its bounds are measured on the same kind of outline as the shape read. The properties are
    // still taken from the original itself.
    const ObjectRef polygon(type != TypeOf(original) ? reinterpret_cast<CCadObject*>(
                                                           kvd::Query(original, OBJPI_TO_POLYGON))
                                                     : nullptr);
    // Texts are measured from their display text, which the layout query brings up to date.
    TextLayoutParams layout{};
    // The size field is filled in before the first query and the same record serves both shapes.
    // Its contents are not looked at; the queries are made for their effect on the shapes.
    layout.size = sizeof layout;
    kvd::Query(read, OBJPI_GET_TEXT_LAYOUT, &layout);
    kvd::Query(original, OBJPI_GET_TEXT_LAYOUT, &layout);
    kvd::Query(polygon ? polygon.Get() : original, OBJPI_GET_BOUNDS, expected);
    kvd::Query(read, OBJPI_GET_BOUNDS, actual);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "bound " << i;
    // The colour is taken as unsigned so that the comparison with the auxiliary range below is not
    // affected by a sign. It is the original's colour that decides whether the line style is
    // compared.
    const auto color = static_cast<uint32_t>(kvd::GetInt(original, PROP_LINE_COLOR, 0));
    for (int property : kKeptProperties) {
        PropValue before;
        PropValue after;
        if (!kvd::GetProperty(original, property, before))
            continue;
        // The format keeps no size for a missing arrow, and no style for auxiliary lines.
        if ((property == PROP_START_ARROW_SIZE && !kvd::GetInt(original, PROP_START_ARROW, 0)) ||
            (property == PROP_END_ARROW_SIZE && !kvd::GetInt(original, PROP_END_ARROW, 0)) ||
            (property == PROP_LINE_STYLE && color >= kvd::kAuxColorFirst &&
             color <= kvd::kAuxColorLast))
            continue;
        // The original has this property, so the shape read must have it too; a missing one ends
        // the comparison of this shape.
        ASSERT_TRUE(kvd::GetProperty(read, property, after)) << "property " << property;
        // Real values pass through decimal text and a scale conversion, so they are allowed a
        // difference of 1e-9. Values of other kinds are compared exactly as integers.
        if (before.kind == PROP_TYPE_DOUBLE)
            EXPECT_NEAR(after.GetDouble(), before.GetDouble(), 1e-9) << "property " << property;
        else
            EXPECT_EQ(after.GetInt(), before.GetInt()) << "property " << property;
    }
    CCadObject* face = ObjectProperty(original, PROP_FACE_COLOR);
    FaceColorRecord solid;
    // Only a solid face is compared, because a gradation is not kept in the file.
    if (face && kvd::GetData(face, solid) && solid.kind == kFaceKindSolid)
        EXPECT_EQ(StyleOf<FaceColorRecord>(read, PROP_FACE_COLOR).color, solid.color);
    if (type == kTypeGroup) {
        // The counts must agree before the loop, since one index is used for both groups.
        ASSERT_EQ(kvd::Query(read, OBJPI_GROUP_COUNT), kvd::Query(original, OBJPI_GROUP_COUNT));
        for (intptr_t i = 0; i < kvd::Query(read, OBJPI_GROUP_COUNT); ++i) {
            auto* member =
                reinterpret_cast<CCadObject*>(kvd::Query(original, OBJPI_GROUP_GET, nullptr, i));
            // The expected type is the member's own, so this fits only members that keep their
            // type. A rotated ellipse inside a group would be reported as a mismatch.
            ExpectSameShape(
                member,
                reinterpret_cast<CCadObject*>(kvd::Query(read, OBJPI_GROUP_GET, nullptr, i)),
                TypeOf(member));
        }
    }
}

} // namespace

TEST_F(CorvaneExport, EveryKindOfShapeComesBackAtBothScales) {
    // The type is that of the shape after reading, which differs from the original's only for the
    // rotated ellipse. The last function is optional and looks at data that neither the bounds nor
    // the common properties show.
    const struct {
        const char* name;
        std::function<ObjectRef()> make;
        int type;
        std::function<void(CCadObject* original, CCadObject* read)> check;
    } cases[] = {
        {"line, arrows 1 and 2", [] { return ArrowLine(1, 2); }, kTypeLine, nullptr},
        {"line, arrows 3 and 4", [] { return ArrowLine(3, 4); }, kTypeLine, nullptr},
        {"line, arrow 5", [] { return ArrowLine(5, 0); }, kTypeLine, nullptr},
        {"auxiliary line",
         [] {
             ObjectRef line = ArrowLine(0, 0);
             kvd::SetInt(line.Get(), PROP_LINE_COLOR, 0x2000000);
             return line;
         },
         kTypeLine, nullptr},
        {"circle", [] { return Ellipse(1, 0); }, kTypeCircle, nullptr},
        {"ellipse", [] { return Ellipse(0.5, 0); }, kTypeCircle, nullptr},
        {"rotated ellipse", [] { return Ellipse(0.5, 30); }, kTypePolygon, nullptr},
        {"arc", [] { return Arc(0); }, kTypeArc, nullptr},
        {"pie", [] { return Arc(1); }, kTypeArc,
         [](CCadObject*, CCadObject* read) { EXPECT_EQ(DataOf<ArcShapeData>(read).flag & 1, 1); }},
        {"open polygon",
         [] { return ArrowLineAttributes(MakeVertexShape(kTypePolygon, kPoints, false)); },
         kTypePolygon, nullptr},
        {"closed polygon", [] { return Filled(MakeVertexShape(kTypePolygon, kPoints, true)); },
         kTypePolygon, nullptr},
        {"open spline",
         [] { return ArrowLineAttributes(MakeVertexShape(kTypeSpline, kPoints, false)); },
         kTypeSpline, nullptr},
        {"closed spline", [] { return Filled(MakeVertexShape(kTypeSpline, kPoints, true)); },
         kTypeSpline, nullptr},
        {"text",
         [] {
             ObjectRef text = MakeShape(kTypeText, TextShapeData{{10, 20}, 0});
             SetText(text.Get(), "abc");
             kvd::SetDouble(text.Get(), PROP_FONT_HEIGHT, 3.5);
             kvd::SetDouble(text.Get(), PROP_TEXT_ANGLE, 30);
             kvd::SetInt(text.Get(), PROP_TEXT_COLOR, 255);
             kvd::SetInt(text.Get(), PROP_BOLD, 1);
             return text;
         },
         kTypeText, nullptr},
        {"vertical wrapping multi-text",
         [] {
             ObjectRef text = MakeShape(kTypeMultiText, MultiTextShapeData{{10, 50}, 20, 8, 0});
             SetText(text.Get(), "ab\ncd");
             kvd::SetInt(text.Get(), PROP_VERTICAL, 1);
             kvd::SetInt(text.Get(), PROP_WRAP, 1);
             // The two alignments have different values, 1 and 2, so a file that swaps them is
             // noticed.
             kvd::SetInt(text.Get(), PROP_HALIGN, 1);
             kvd::SetInt(text.Get(), PROP_VALIGN, 2);
             return text;
         },
         kTypeMultiText,
         [](CCadObject* original, CCadObject* read) {
             // The bounds of a text come from its laid-out characters, so the frame given here is
             // compared field by field as well.
             const auto before = DataOf<MultiTextShapeData>(original);
             const auto after = DataOf<MultiTextShapeData>(read);
             EXPECT_NEAR(after.point.x, before.point.x, 1e-9);
             EXPECT_NEAR(after.point.y, before.point.y, 1e-9);
             EXPECT_NEAR(after.width, before.width, 1e-9);
             EXPECT_NEAR(after.height, before.height, 1e-9);
         }},
        {"nested group", [] { return Group(true); }, kTypeGroup, nullptr},
        {"bitmap",
         [] {
             ObjectRef bitmap(CC_CreateObject(kTypeBitmap, nullptr, 0));
             auto header = kvdtest::SmallDibHeader();
             auto bits = kvdtest::SmallDibBits();
             // The blocks only point into the two local buffers, so both have to stay alive until
             // the query has returned.
             PluginDibBlocks blocks{{header.data(), static_cast<int64_t>(header.size())},
                                    {bits.data(), static_cast<int64_t>(bits.size())}};
             kvd::Query(bitmap.Get(), OBJPI_BITMAP_SET_DIB, &blocks);
             BitmapShapeData data;
             data.p0 = {5, 5};
             data.width = 20;
             data.height = 10;
             kvd::Query(bitmap.Get(), OBJPI_SET_DATA, &data, sizeof data);
             return bitmap;
         },
         kTypeBitmap, nullptr},
        {"OLE bytes",
         [] {
             ObjectRef ole = MakeShape(kTypeOle, OleShapeData{{5, 5}, 20, 10});
             std::vector<std::uint8_t> bytes(300);
             for (std::size_t i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<std::uint8_t>(i * 7);
             PluginMemoryBlock block{bytes.data(), static_cast<int64_t>(bytes.size())};
             kvd::Query(ole.Get(), OBJPI_OLE_SET_DATA, &block);
             return ole;
         },
         kTypeOle,
         [](CCadObject* original, CCadObject* read) {
             PluginMemoryBlock before{};
             PluginMemoryBlock after{};
             // The query hands out a block that belongs to the caller, which is why both are
             // released with std::free after the comparison.
             ASSERT_EQ(kvd::Query(original, OBJPI_OLE_GET_DATA, &before), 1);
             ASSERT_EQ(kvd::Query(read, OBJPI_OLE_GET_DATA, &after), 1);
             ASSERT_EQ(after.size, before.size);
             EXPECT_EQ(std::memcmp(after.bytes, before.bytes, static_cast<size_t>(after.size)), 0);
             std::free(before.bytes);
             std::free(after.bytes);
         }},
        {"linear dimension", [] { return Dimension(kTypeSize); }, kTypeSize,
         [](CCadObject*, CCadObject* read) {
             const auto style = StyleOf<SizeStyleData>(read, PROP_SIZE_STYLE);
             EXPECT_DOUBLE_EQ(style.lineGap, 1.5);
             EXPECT_DOUBLE_EQ(style.lineDrop, 1.5);
             EXPECT_DOUBLE_EQ(style.textGap, 1.5);
             EXPECT_NEAR(DataOf<SizeShapeData>(read).textPos, 0.25, 1e-9);
         }},
        {"radius dimension", [] { return Dimension(kTypeRadius); }, kTypeRadius,
         [](CCadObject*, CCadObject* read) {
             EXPECT_DOUBLE_EQ(StyleOf<RadiusStyleData>(read, PROP_RADIUS_STYLE).lineJut, 1.5);
         }},
        {"diameter dimension", [] { return Dimension(kTypeDiameter); }, kTypeDiameter,
         [](CCadObject*, CCadObject* read) {
             EXPECT_DOUBLE_EQ(StyleOf<DiameterStyleData>(read, PROP_DIAMETER_STYLE).textGap, 1.5);
         }},
        {"angle dimension", [] { return Dimension(kTypeAngle); }, kTypeAngle,
         [](CCadObject*, CCadObject* read) {
             EXPECT_DOUBLE_EQ(StyleOf<SizeStyleData>(read, PROP_ANGLE_STYLE).lineJut, 1.5);
             EXPECT_NEAR(DataOf<AngleShapeData>(read).textPos, 0.5, 1e-9);
         }},
        {"label",
         [] {
             const ObjectRef vertices = MakeVertices({{0, 0}, {10, 10}, {20, 10}});
             LabelShapeData data;
             // The record holds a bare pointer, so the vertex reference above has to live until
             // the label has been made.
             data.vertices = vertices.Get();
             ObjectRef label = MakeShape(kTypeLabel, data);
             LabelStyleData style;
             style.arrowKind = 4;
             style.arrowSize = 2;
             style.textGap = 1.5;
             style.fontHeight = 2.5;
             SetStyle(label.Get(), PROP_LABEL_STYLE, kvd::Create(kTypeLabelStyle, style));
             SetText(label.Get(), "note");
             return label;
         },
         kTypeLabel,
         [](CCadObject*, CCadObject* read) {
             const auto style = StyleOf<LabelStyleData>(read, PROP_LABEL_STYLE);
             EXPECT_DOUBLE_EQ(style.textGap, 1.5);
             EXPECT_DOUBLE_EQ(style.fontHeight, 2.5);
             EXPECT_EQ(style.arrowKind, 4);
         }},
        {"balloon",
         [] {
             const ObjectRef vertices = MakeVertices({{0, 0}, {10, 10}});
             ObjectRef balloon = MakeShape(kTypeBalloon, BalloonShapeData{vertices.Get(), 3, 5, 0});
             SetText(balloon.Get(), "7");
             return balloon;
         },
         kTypeBalloon, nullptr},
        {"mark",
         [] {
             ObjectRef mark = MakeShape(kTypeMark, MarkShapeData{{3, 4}, 0});
             SetStyle(mark.Get(), PROP_MARK_STYLE,
                      kvd::Create(kTypeMarkStyle, MarkStyleData{1, 2}));
             // This mark comes back as a mark. The one in the test of deep groups, of kind
             // kMarkPlus and with no colour set, comes back as two separate strokes.
             kvd::SetInt(mark.Get(), PROP_LINE_COLOR, 0x2000000);
             return mark;
         },
         kTypeMark,
         [](CCadObject*, CCadObject* read) {
             EXPECT_NEAR(StyleOf<MarkStyleData>(read, PROP_MARK_STYLE).radius, 2, 1e-8);
         }},
    };
    // At scale 1 paper lengths and lengths in the file are equal, so a conversion that is left out
    // would go unnoticed. At 0.5 a paper length of 10 is 20 in the file, and leaving out or
    // repeating the conversion changes the bounds.
    for (const double scale : {1.0, 0.5})
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " at " + kvd::FormatReal(scale));
            ASSERT_TRUE(m_document.OnNewDocument());
            SetScale(scale);
            // The reference keeps the original alive for the comparison, whatever the import does
            // with the page.
            const ObjectRef original = row.make();
            Add(original);
            Save();
            // Only messages of the import are to count, so the list is emptied between saving and
            // reading.
            m_shown.clear();
            ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
            EXPECT_TRUE(m_shown.empty()) << m_shown.front();
            const auto shapes = LastLayerShapes();
            ASSERT_EQ(shapes.size(), 1u) << ReadFile(FilePath("page.kvd"));
            ExpectSameShape(original.Get(), shapes[0], row.type);
            if (row.check)
                row.check(original.Get(), shapes[0]);
        }
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Through the entries of this executable, registered as a plug-in, so that the messages of the
// save reach the test's sink.
class CorvaneExportRange : public CorvaneSaving {
protected:
    void SetUp() override {
        CorvaneSaving::SetUp();
        // Captions and entries are static because the plug-in information holds pointers to them,
        // which must remain valid after SetUp returns and for as long as the manager has the
        // plug-in.
        static char captions[2][plugin_frame::kCaptionSize] = {};
        static PluginEntry entries[] = {
            {"KVDImport", captions[0], PLUGIN_KIND_IMPORT, 0, kvd::KvdImportCallback, 0},
            {"KVDExport", captions[1], PLUGIN_KIND_EXPORT, 0, kvd::KvdExportCallback, 0}};
        PluginInfo info{};
        info.signature = kPluginSignature;
        info.entryCount = static_cast<int32_t>(std::size(entries));
        info.entries = entries;
        GetPluginManager().RegisterTools(std::make_unique<CPlugin>("/opt/Wendric.so", info),
                                         m_tools);
        ASSERT_TRUE(m_document.OnNewDocument());
        // The scale is fixed here so that tests which set none do not depend on the default of a
        // new document. OnNewDocument called again inside a test needs its own SetScale if the
        // scale matters.
        SetScale(1);
    }

    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        // The iterator promises no order of names. That is enough here because the result is
        // compared with a list of a single file.
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(FilePath("x")).parent_path()))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

ObjectRef LineTo(double x, double y) {
    return MakeShape(kTypeLine, LineShapeData{{0, 0}, {x, y}});
}

// The whole text is compared, so a change to the wording in the exporter has to be made here as
// well. The argument is the name of the shape's kind as the user sees it, between the brackets.
std::string UnfitMessage(const char* kind) {
    return std::string("図形「") + kind +
           "」の値が KVD ファイルで表せる範囲を超えているため、保存できませんでした。";
}

} // namespace

// A shape with a value the file cannot hold fails the save and is named; the earlier file stays
// byte for byte and nothing else is left in its folder.
TEST_F(CorvaneExportRange, ValuesBeyondTheFileFailTheSaveAndNameTheShape) {
    // The file holds real lengths, paper length over scale, with fifteen digits. At 1:100 a
    // coordinate of 1e307 becomes 1e309, above the largest double of about 1.7977e308. The largest
    // double fits at scale 1, but its fifteen digits round up to 1.79769313486232e308, which is
    // too large to read back.
    const struct {
        const char* name;
        double scale;
        std::function<ObjectRef()> make;
        const char* kind;
    } rows[] = {
        {"line to NaN", 1, [] { return LineTo(kNaN, 0); }, "線"},
        {"line to infinity", 1, [] { return LineTo(0, kInfinity); }, "線"},
        {"line to -1e307 at 1:100", 0.01, [] { return LineTo(-1e307, 0); }, "線"},
        {"line to the largest double", 1,
         [] { return LineTo(std::numeric_limits<double>::max(), 0); }, "線"},
        {"arrow of size 1e308", 1,
         [] {
             ObjectRef line = LineTo(1, 1);
             kvd::SetInt(line.Get(), PROP_START_ARROW, 1);
             kvd::SetDouble(line.Get(), PROP_START_ARROW_SIZE, 1e308);
             return line;
         },
         "線"},
        {"circle of radius 1e307 at 1:100", 0.01,
         [] {
             return MakeShape(kTypeCircle, EllipseRecord{{0, 0}, 1e307, 1, 0});
         },
         "円"},
        {"polygon with a vertex at 1e307 at 1:100", 0.01,
         [] {
             // Only the middle vertex is out of range, so every vertex has to be tested and not
             // just the first or last.
             return MakeVertexShape(kTypePolygon, {{0, 0}, {1e307, 1}, {2, 0}}, false);
         },
         "多角形"},
        {"text line past what a reader takes", 1,
         [] {
             ObjectRef text = MakeShape(kTypeText, TextShapeData{});
             // This is the shortest text that fails: the test below saves one character fewer and
             // reads it back.
             SetText(text.Get(), std::string(kvd::kMaxLineLength, 'x').c_str());
             return text;
         },
         "文字"},
        {"font name past what a reader takes", 1,
         [] {
             ObjectRef text = MakeShape(kTypeText, TextShapeData{});
             SetText(text.Get(), "a");
             const std::string font(kvd::kMaxLineLength, 'f');
             kvd::SetProperty(text.Get(), PROP_FONT_NAME, PropValue::FromString(font.c_str()));
             return text;
         },
         "文字"},
        {"group holding a line to NaN", 1,
         [] {
             ObjectRef group(CC_CreateObject(kTypeGroup, nullptr, 0));
             kvd::Query(group.Get(), OBJPI_GROUP_ADD, LineTo(1, 1).Get());
             // The member out of range is a line and comes second, but the message names the
             // group, since that is the shape standing on the page.
             kvd::Query(group.Get(), OBJPI_GROUP_ADD, LineTo(kNaN, 1).Get());
             return group;
         },
         "グループ"},
    };
    const std::string target = FilePath("page.kvd");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_document.OnNewDocument());
        SetScale(row.scale);
        // A line that can be written comes first, so the save fails with a good shape already on
        // the page and must still leave nothing of it behind.
        Add(LineTo(10, 10));
        Add(row.make());
        // The earlier file is written again for every row, so that a row which damages it cannot
        // influence the next.
        WriteFile(target, "earlier drawing");
        m_shown.clear();
        EXPECT_FALSE(m_document.OnSaveDocument(target));
        EXPECT_EQ(ReadFile(target), "earlier drawing");
        // A temporary file left beside the target would appear as a second name.
        EXPECT_EQ(FileNames(), std::vector<std::string>{"page.kvd"});
        EXPECT_EQ(m_shown, std::vector<std::string>{UnfitMessage(row.kind)});
    }
}

// Values just inside what the file holds are written, and the file reads back whole.
TEST_F(CorvaneExportRange, ValuesJustInsideTheFileReadBack) {
    constexpr double kLargest = 1.797693134862315e308; // its fifteen digits still read back
    Add(LineTo(1e300, -kLargest));
    // Here the very small value is tested as well: 1e-300 must come back as itself and not as
    // zero.
    Add(LineTo(-1e306, 1e-300));
    ObjectRef text = MakeShape(kTypeText, TextShapeData{});
    SetText(text.Get(), std::string(kvd::kMaxLineLength - 1, 'x').c_str());
    Add(text);
    Save();
    m_shown.clear();
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    const std::vector<CCadObject*> shapes = LastLayerShapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_DOUBLE_EQ(DataOf<LineShapeData>(shapes[0]).p1.x, 1e300);
    // The constant has sixteen digits and the file keeps fifteen, so the value comes back some 25
    // representable steps away. EXPECT_DOUBLE_EQ allows four, hence a bound instead of equality.
    EXPECT_LE(DataOf<LineShapeData>(shapes[0]).p1.y, -1.7976931348623e308);
    EXPECT_DOUBLE_EQ(DataOf<LineShapeData>(shapes[1]).p1.x, -1e306);
    EXPECT_DOUBLE_EQ(DataOf<LineShapeData>(shapes[1]).p1.y, 1e-300);
}

namespace {

// The layers of the current page, its shapes on every sheet, and the shapes that are no
// groups, inside groups too.
struct PageCount {
    std::size_t layers = 0;
    std::size_t shapes = 0;
    std::size_t leaves = 0;
};

// Walked without recursion, whatever the groups' depth.
std::size_t CountLeaves(CCadObject* shape) {
    std::size_t leaves = 0;
    // Pointers wait here until they are looked at; a group puts its members in and is not counted
    // itself. An empty group therefore adds nothing, and the order of the visits does not affect
    // the sum. The members are borrowed, so the outer shape has to stay alive meanwhile.
    std::vector<CCadObject*> pending{shape};
    while (!pending.empty()) {
        CCadObject* next = pending.back();
        pending.pop_back();
        if (TypeOf(next) != kTypeGroup) {
            ++leaves;
            continue;
        }
        for (intptr_t i = 0; i < kvd::Query(next, OBJPI_GROUP_COUNT); ++i)
            pending.push_back(
                reinterpret_cast<CCadObject*>(kvd::Query(next, OBJPI_GROUP_GET, nullptr, i)));
    }
    return leaves;
}

PageCount CountPage(const CCadPage& page) {
    PageCount count;
    for (CCadLayer* layer = page.GetFirstLayer(); layer; layer = layer->GetNext()) {
        ++count.layers;
        for (CCadSheet* sheet = page.GetFirstSheet(); sheet; sheet = sheet->GetNext()) {
            // A sheet may have no list for a layer, in which case the inner loop does not run. The
            // pointer object holds the list while its shapes are being walked.
            const CObjectPtr<CShapeList> list = sheet->GetShapeList(layer);
            for (CCadShape* shape = list ? list->GetHead() : nullptr; shape;
                 shape = shape->GetNext()) {
                ++count.shapes;
                count.leaves += CountLeaves(static_cast<CCadObject*>(shape));
            }
        }
    }
    return count;
}

} // namespace

// Drawings that once saved as KVD files that did not open whole: names with line breaks, which
// a line of the file cannot hold, a sheet of scale 1e308, and a line inside 257 nested groups,
// one more than a reader takes. Each is saved and opens again with every layer and shape, also
// those inside groups, names holding a blank for each line break.
TEST_F(CorvaneExportRange, FoundDrawingsSaveAndOpenAgainWhole) {
    const struct {
        const char* file;
        std::function<void(CorvaneExportRange&)> check;
        bool otherScales = false; // the save tells of sheets written at the file's scale
    } rows[] = {
        {"kvd-layer-name-line-break.bvx",
         [](CorvaneExportRange& test) {
             ASSERT_FALSE(test.Layers().empty());
             EXPECT_EQ(test.Layers().back()->GetName(), "L M");
         }},
        {"kvd-font-name-line-break.bvx",
         [](CorvaneExportRange& test) {
             const std::vector<CCadObject*> shapes = test.LastLayerShapes();
             ASSERT_EQ(shapes.size(), 1u);
             PropValue font;
             ASSERT_TRUE(kvd::GetProperty(shapes[0], PROP_FONT_NAME, font));
             EXPECT_STREQ(font.GetString(), "a b");
         }},
        {"kvd-sheet-scale-1e308.bvx", nullptr, true},
        {"kvd-group-depth-257.bvx", nullptr},
    };
    const std::filesystem::path found =
        std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" / "export-round-trip" / "malformed";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(m_document.OnOpenDocument((found / row.file).string()));
        // The page is counted before saving because the import changes the current page. It is
        // fetched anew for the second count below.
        const PageCount before = CountPage(*Page());
        // On an empty page the comparisons below would hold without proving anything.
        ASSERT_GT(before.shapes, 0u);
        m_shown.clear();
        ASSERT_TRUE(m_document.OnSaveDocument(FilePath("found.kvd")));
        EXPECT_EQ(m_shown.size(), row.otherScales ? 1u : 0u);
        // The sheet scale row leaves one message from the save, which must not be taken for one of
        // the import.
        m_shown.clear();
        ASSERT_EQ(kvd::ImportDrawing(FilePath("found.kvd")), 1);
        EXPECT_TRUE(m_shown.empty()) << m_shown.front();
        const PageCount after = CountPage(*Page());
        EXPECT_EQ(after.layers, before.layers);
        // Nesting itself is not compared. A line inside 257 groups is one shape and one leaf
        // before the save, and still is after its groups have been reduced to the 256 a reader
        // takes.
        EXPECT_EQ(after.shapes, before.shapes);
        EXPECT_EQ(after.leaves, before.leaves);
        if (row.check)
            row.check(*this);
    }
}

// A page whose sheets have two scales comes back, at the file's one scale, with every shape
// where it was on the paper.
TEST_F(CorvaneExportRange, SheetsOfTwoScalesComeBackAtTheirPaperPositions) {
    Add(LineTo(10, 5));
    // The new sheet becomes the current one, so the scale and the line that follow belong to it.
    // The first sheet keeps the scale 1 given in SetUp.
    kvd::DocQuery(DOCPI_NEW_SHEET, const_cast<char*>("detail"));
    SetScale(0.01);
    Add(LineTo(20, 7));
    Save();
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    // The file takes the scale of the sheet that was current when saving. The first line, at 10, 5
    // on paper, is thus written as 1000, 500 and returns to 10, 5 when multiplied by 0.01.
    EXPECT_DOUBLE_EQ(m_document.GetPaperScaleFactor(), 0.01);
    const std::vector<CCadObject*> shapes = LastLayerShapes();
    // The shapes of both sheets arrive in one layer, in the order of their sheets.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NEAR(DataOf<LineShapeData>(shapes[0]).p1.x, 10, 1e-9);
    EXPECT_NEAR(DataOf<LineShapeData>(shapes[0]).p1.y, 5, 1e-9);
    EXPECT_NEAR(DataOf<LineShapeData>(shapes[1]).p1.x, 20, 1e-9);
    EXPECT_NEAR(DataOf<LineShapeData>(shapes[1]).p1.y, 7, 1e-9);
}

// A drawing whose text has a font name longer than a reader's line fails its save and names
// the shape, rather than saving a text that would not open again.
TEST_F(CorvaneExportRange, AFoundFontNamePastALineFailsTheSave) {
    const std::filesystem::path found = std::filesystem::path(BRIVEL_TEST_DATA_DIR) / "fuzz" /
                                        "export-round-trip" / "malformed" /
                                        "kvd-font-name-65536-bytes.bvx";
    ASSERT_TRUE(m_document.OnOpenDocument(found.string()));
    const std::string target = FilePath("found.kvd");
    // A file is put in place beforehand to show that the failed save does not touch it.
    WriteFile(target, "earlier drawing");
    m_shown.clear();
    EXPECT_FALSE(m_document.OnSaveDocument(target));
    EXPECT_EQ(ReadFile(target), "earlier drawing");
    EXPECT_EQ(m_shown, std::vector<std::string>{UnfitMessage("文字")});
}

// Groups deeper than a reader takes give up their nesting at its depth: the deepest group holds
// every shape below it, a mark that breaks up into several shapes among them, and the file opens
// with all of them and no message.
TEST_F(CorvaneExportRange, GroupsDeeperThanAReaderTakesKeepEveryShape) {
    for (const int depth : {CCorvaneReaderBase::kMaxGroupDepth, 300}) {
        SCOPED_TRACE(depth);
        ASSERT_TRUE(m_document.OnNewDocument());
        ObjectRef mark = MakeShape(kTypeMark, MarkShapeData{{5, 5}, 0});
        SetStyle(mark.Get(), PROP_MARK_STYLE,
                 kvd::Create(kTypeMarkStyle, MarkStyleData{kMarkPlus, 2}));
        ObjectRef inner(CC_CreateObject(kTypeGroup, nullptr, 0));
        kvd::Query(inner.Get(), OBJPI_GROUP_ADD, LineTo(1, 1).Get());
        kvd::Query(inner.Get(), OBJPI_GROUP_ADD, mark.Get());
        // The nesting is built from the inside out. Each turn wraps the group made so far and lays
        // a line beside it, so depth - 1 turns give groups nested to exactly that depth.
        for (int level = 1; level < depth; ++level) {
            ObjectRef outer(CC_CreateObject(kTypeGroup, nullptr, 0));
            kvd::Query(outer.Get(), OBJPI_GROUP_ADD, inner.Get());
            kvd::Query(outer.Get(), OBJPI_GROUP_ADD, LineTo(level, 2).Get());
            inner = std::move(outer);
        }
        Add(inner);
        Add(LineTo(3, 3));
        m_shown.clear();
        // The list of messages is not emptied between saving and reading, so the check below
        // covers both: giving up nesting is not reported to the user.
        Save();
        ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
        EXPECT_TRUE(m_shown.empty()) << m_shown.front();
        const std::vector<CCadObject*> shapes = LastLayerShapes();
        // The second shape is the line added after the group. It can only come back if the reader
        // is at the right line of the file once the deep group has ended.
        ASSERT_EQ(shapes.size(), 2u);
        // The line beside each group, the innermost line and the mark's two strokes.
        EXPECT_EQ(CountLeaves(shapes[0]), static_cast<std::size_t>(depth - 1 + 3));
    }
}

// A page whose sheets have other scales than the file's one: once saved, the user is told
// which sheets with shapes were written at the file's scale and how their lengths change.
TEST_F(CorvaneExportRange, SheetsAtAnotherScaleAreNamedAfterTheSave) {
    SetScale(0.02);
    Add(LineTo(160, 0)); // 8,000 long at 1:50
    // The first sheet's name is a default of the document, so it is asked for. The message is in
    // UTF-8 and the name in code page 932, which is why it is converted before the search.
    const std::string plan = Page()->GetFirstSheet()->GetName();
    kvd::DocQuery(DOCPI_NEW_SHEET, const_cast<char*>("empty"));
    // This sheet has a scale of its own but no shapes, so the message must not mention it.
    SetScale(0.5);
    kvd::DocQuery(DOCPI_NEW_SHEET, const_cast<char*>("detail"));
    // The last sheet is current when saving and gives the file its scale of 1:10. Its own lengths
    // do not change, so it is not named either.
    SetScale(0.1);
    Add(LineTo(20, 7));
    m_shown.clear();
    Save();
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("縮尺 1:10 で書き込みました"), std::string::npos) << m_shown[0];
    // On the plan a paper length of 160 stood for 8,000. At 1:10 the file has 160 / 0.1 = 1,600
    // for it, and 1,600 / 8,000 is the factor 0.2 named in the message.
    EXPECT_NE(m_shown[0].find("シート「" + cp932::ToUtf8(plan) + "」(1:50): 長さ 0.2 倍"),
              std::string::npos)
        << m_shown[0];
    EXPECT_EQ(m_shown[0].find("empty"), std::string::npos) << m_shown[0];
    EXPECT_EQ(m_shown[0].find("detail"), std::string::npos) << m_shown[0];
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    const std::vector<CCadObject*> shapes = LastLayerShapes();
    ASSERT_EQ(shapes.size(), 2u);
    // The position on paper is kept although the real length is not: 1,600 at 0.1 is 160 again.
    EXPECT_NEAR(DataOf<LineShapeData>(shapes[0]).p1.x, 160, 1e-9);
    // A page of one scale saves without a word.
    ASSERT_TRUE(m_document.OnNewDocument());
    Add(LineTo(10, 5));
    m_shown.clear();
    Save();
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
}

// Names that hold line breaks keep to their lines: each break, CR or LF, is written as a blank,
// and the file reads back with its paper, its layer and every shape.
TEST_F(CorvaneExportRange, NamesWithLineBreaksKeepToTheirLines) {
    // The paper size is set before the new document is made, because the page takes it from the
    // options at that moment.
    GetOptionManager().paperSize = {"A\nB", 210, 297};
    ASSERT_TRUE(m_document.OnNewDocument());
    SetScale(0.5);
    // CR and LF are replaced one by one, so this pair becomes two blanks and the layer is called
    // "L  M" in the file and after reading.
    kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>("L\r\nM"), 7);
    ObjectRef text = MakeShape(kTypeMultiText, MultiTextShapeData{{10, 50}, 20, 8, 0});
    SetText(text.Get(), "ab");
    kvd::SetProperty(text.Get(), PROP_FONT_NAME, PropValue::FromString("m\nt"));
    Add(text);
    ObjectRef size = Dimension(kTypeSize);
    SizeStyleData style;
    std::strcpy(style.fontName, "s\nz");
    // This replaces the style that Dimension has already set, so the font name with the line break
    // is the one written.
    SetStyle(size.Get(), PROP_SIZE_STYLE, kvd::Create(kTypeSizeStyle, style));
    Add(size);
    const std::string bytes = Save();
    // Each pattern includes the line end before the name and the one after it, so a name that is
    // cut short or shares its line with something else is not found.
    for (const char* line : {"\r\n\tA B\r\n", "\r\n\tL  M\r\n", "\r\n\tm t\r\n", "\r\n\ts z\r\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    m_shown.clear();
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front();
    EXPECT_DOUBLE_EQ(m_document.GetPaperScaleFactor(), 0.5);
    EXPECT_EQ(Layers().back()->GetName(), "L  M");
    EXPECT_EQ(LastLayerShapes().size(), 2u);
}
