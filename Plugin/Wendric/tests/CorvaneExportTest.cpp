// Pages saved as Corvane drawings through the module as built, compared with exact bytes, and
// read back by the drawing reader.

#include "CorvaneImport.h"
#include "CorvaneTestSupport.h"
#include "CorvaneWriter.h"

#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <locale>
#include <numbers>

namespace host = kvd::host;
using kvd::ObjectRef;

namespace {

// A shape made through the plug-in API, its block set, with one reference for the caller.
template <class Record>
ObjectRef MakeShape(int type, const Record& record) {
    return kvd::Create(type, record);
}

ObjectRef MakeVertices(const std::vector<CFloatPoint>& points) {
    return ObjectRef(CC_CreateObject(kTypeVertexArray, points.data(),
                                     static_cast<int>(points.size() * sizeof(CFloatPoint))));
}

ObjectRef MakeVertexShape(int type, const std::vector<CFloatPoint>& points, bool closed) {
    const ObjectRef vertices = MakeVertices(points);
    return MakeShape(type, host::VertexShapeData{vertices.Get(), closed ? 1 : 0});
}

void SetStyle(CCadObject* shape, int property, ObjectRef style) {
    kvd::SetProperty(shape, property, PropValue::FromObject(style.Get()));
}

void SetFace(CCadObject* shape, const host::FaceData& face) {
    SetStyle(shape, PROP_FACE_COLOR, kvd::Create(kTypeFace, face));
}

void SetText(CCadObject* shape, const char* text) {
    kvd::Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text));
}

// A face of one colour.
host::FaceData Solid(uint32_t color) {
    host::FaceData face;
    face.color = color;
    return face;
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class CorvaneExport : public CorvaneTest {
protected:
    void SetUp() override {
        CorvaneTest::SetUp();
        const auto module = std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Wendric.so";
        ASSERT_EQ(GetPluginManager().LoadPlugin(module.string(), m_tools), 1);
        ASSERT_TRUE(m_document.OnNewDocument());
        kvd::SetMessageSink(
            [this](const std::string& text, const std::string&) { m_shown.push_back(text); });
    }
    void TearDown() override {
        GetPluginManager().RemoveAllPlugins();
        CorvaneTest::TearDown();
    }

    void Add(const ObjectRef& shape) {
        ASSERT_TRUE(shape);
        ASSERT_EQ(kvd::DocQuery(DOCPI_ADD_SHAPE, shape.Get()), 1);
    }
    // The current page saved as a KVD file; its bytes.
    std::string Save(const std::string& name = "page.kvd") {
        const std::string path = FilePath(name);
        EXPECT_TRUE(m_document.OnSaveDocument(path));
        return ReadFile(path);
    }
    // The records of the file's first layer section, from its count line on.
    static std::string LayerRecords(const std::string& bytes) {
        const std::size_t layer = bytes.find("[LAYER]\r\n");
        const std::size_t flags = bytes.find("\r\n", bytes.find("\r\n", layer + 9) + 2);
        const std::size_t end = bytes.find("[EOF]", layer);
        return bytes.substr(flags + 2, end - flags - 2);
    }
    void SetScale(double factor) {
        auto* page = reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE));
        kvd::Query(page, OBJPI_SET_SCALE, &factor, 0);
    }

    CCadToolManager m_tools;
};

} // namespace

TEST_F(CorvaneExport, AnEmptyPageWithTwoLayers) {
    kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>("second"), 3);
    const std::string bytes = Save();
    ScaleParams scale{};
    kvd::Query(reinterpret_cast<CCadObject*>(kvd::DocQuery(DOCPI_GET_PAGE)), OBJPI_GET_SCALE,
               &scale);
    const std::string first = Layers().front()->GetName();
    EXPECT_EQ(bytes, "$$CorvaneText$$\r\n1\r\n[PAPER]\r\n\tA4\r\n\t210mmX297mm\r\n\t210 297\r\n\t" +
                         std::string(scale.name) + "\r\n\t" + kvd::FormatReal(scale.factor) +
                         "\r\n\t1 6\r\n[ORIGIN]\r\n\t0 0\r\n[GRID]\r\n\t1 1\r\n[LAYERS]\r\n\t "
                         "0\r\n\t2\r\n[LAYER]\r\n\t" +
                         first +
                         "\r\n\t7\r\n\t0\r\n[LAYER]\r\n\tsecond\r\n\t3\r\n\t0\r\n[EOF]\r\n");
}

TEST_F(CorvaneExport, RecordsHaveTheirExactBytes) {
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
             ObjectRef line = MakeShape(kTypeLine, host::LineData{{0, 0}, {1, 2}});
             kvd::SetInt(line.Get(), PROP_LINE_COLOR, 0x2000005);
             return line;
         },
         "LINE\r\n\t0 0 1 2 0 128 0 0 3 0 3\r\n"},
        {"gradation face",
         [] {
             ObjectRef circle = MakeShape(kTypeCircle, host::EllipseData{{1, 1}, 2, 1, 0});
             host::FaceData face;
             face.kind = host::kFaceGradation;
             face.color = 255;
             face.endColor = 65280;
             SetFace(circle.Get(), face);
             return circle;
         },
         "CIRCLE\r\n\t1 1 2 0 0 0 16777216\r\n"},
        {"angle 350 to 10",
         [] {
             host::AngleData angle;
             angle.radius = 5;
             angle.start = 350;
             angle.end = 10;
             angle.textPosition = 0.5;
             return MakeShape(kTypeAngle, angle);
         },
         "ANGLE\r\n\t0 0 5 6.10865238198015 0.174532925199433 6.28318530717959 0 0 0 0 0 "
         "16777216\r\n\t\r\n\t0 0 0 0 0 0 3\r\n\r\n"},
        {"angle 100 to 10",
         [] {
             host::AngleData angle;
             angle.radius = 5;
             angle.start = 100;
             angle.end = 10;
             angle.textPosition = 0.5;
             return MakeShape(kTypeAngle, angle);
         },
         "ANGLE\r\n\t0 0 5 1.74532925199433 0.174532925199433 " +
             kvd::FormatReal(235 * std::numbers::pi / 180) +
             " 0 0 0 0 0 16777216\r\n\t\r\n\t0 0 0 0 0 0 3\r\n\r\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_document.OnNewDocument());
        Add(row.make());
        const std::string records = LayerRecords(Save());
        EXPECT_EQ(records, "\t1\r\n" + row.expected);
    }
}

TEST_F(CorvaneExport, BytesDoNotDependOnTheGlobalLocaleAndReadBack) {
    Add(MakeShape(kTypeLine, host::LineData{{0.5, 1.25}, {10.125, 2}}));
    const std::string classic = Save("classic.kvd");
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string comma = Save("comma.kvd");
    EXPECT_EQ(kvd::ImportDrawing(FilePath("comma.kvd")), 1);
    std::locale::global(previous);
    EXPECT_EQ(comma, classic);
    ASSERT_EQ(LastLayerShapes().size(), 1u);
    EXPECT_DOUBLE_EQ(DataOf<host::LineData>(LastLayerShapes()[0]).p1.x, 10.125);
}

TEST_F(CorvaneExport, LayerCountsAreTheRecordsWritten) {
    // A bitmap without an image is left out, and the layers after it all come back.
    Add(ObjectRef(CC_CreateObject(kTypeBitmap, nullptr, 0)));
    Add(MakeShape(kTypeLine, host::LineData{{0, 0}, {1, 1}}));
    kvd::DocQuery(DOCPI_NEW_LAYER, const_cast<char*>("after"), 7);
    Add(MakeShape(kTypeLine, host::LineData{{0, 0}, {2, 2}}));
    const std::string bytes = Save();
    EXPECT_EQ(LayerRecords(bytes).substr(0, 8), "\t1\r\nLINE");
    ASSERT_EQ(kvd::ImportDrawing(FilePath("page.kvd")), 1);
    const auto layers = Layers();
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers.back()->GetName(), "after");
    EXPECT_EQ(Shapes(layers.back()).size(), 1u);
    EXPECT_EQ(Shapes(layers[layers.size() - 2]).size(), 1u);
}

TEST_F(CorvaneExport, AFailedWriteFailsTheSave) {
    Add(MakeShape(kTypeLine, host::LineData{{0, 0}, {1, 1}}));
    EXPECT_FALSE(m_document.OnSaveDocument(FilePath("missing/folder/page.kvd")));
}

TEST(CorvaneLineStyle, StylesMatchTheNearestPatternAndNoneIsSolid) {
    EXPECT_EQ(MatchLineStyle({}), 0);
    EXPECT_EQ(MatchLineStyle({1.25, -1.25}), 1);
    EXPECT_EQ(MatchLineStyle({2.5, -2.5}), 2);
    EXPECT_EQ(MatchLineStyle({6.25, -2.5, 2.5, -2.5}), 5);
    EXPECT_EQ(MatchLineStyle({0.6, -1.9}), 8);
}
