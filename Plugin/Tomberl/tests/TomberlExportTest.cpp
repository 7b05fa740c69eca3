// The SXF export through the plug-in as built: drawings made through the CC_* interface are
// written, read back with our SXF library and imported again.

#include "TomberlTestSupport.h"

#include "HostBlocks.h"
#include "SxfLibrary.h"
#include "VariantIndex.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

using namespace sxf_import;

// The file as the library reads it back: tables by number, assemblies in file order with
// their members.
struct ReadBack {
    std::map<int, std::vector<sxf::TableRecord>> tables;
    std::vector<sxf::SubFigureRecord> figures;
    std::vector<std::vector<sxf::FeatureRecord>> figureMembers;
    std::vector<sxf::SheetRecord> sheets;
    std::vector<sxf::FeatureRecord> sheetMembers;

    template <class Feature>
    std::vector<Feature> All() const {
        std::vector<Feature> found;
        for (const auto& members : figureMembers)
            for (const auto& feature : members)
                if (const auto* f = std::get_if<Feature>(&feature))
                    found.push_back(*f);
        return found;
    }
};

ReadBack ReadBackFile(const std::string& path) {
    ReadBack file;
    std::string copy = path;
    EXPECT_GE(
        SXFopen_part21(copy.data(), 0, 0.001, 0.001, 0, 2, 1, nullptr, nullptr, nullptr, nullptr),
        0);
    const std::function<sxf::TableRecord(int)> empty = [](int table) {
        sxf::TableRecord record;
        sxf::EmplaceIndex(record, static_cast<size_t>(table - 1));
        return record;
    };
    for (int table = 1; table <= sxf::kTableCount; ++table) {
        int end = 0;
        do {
            sxf::TableRecord record = empty(table);
            const int code = std::visit(
                [&](auto& fields) { return SXFread_table(table, &fields, &end); }, record);
            if (code > 0)
                file.tables[table].push_back(record);
        } while (!end);
    }
    const auto members = [](std::vector<sxf::FeatureRecord>& out) {
        int end = 0;
        do {
            char name[64] = {};
            void* record = nullptr;
            if (SXFread_next_feature(name, record, &end) > 0) {
                sxf::FeatureRecord feature;
                sxf::MakeFeature(sxf::FeatureKindOf(name), feature);
                std::visit(
                    [&](auto& fields) {
                        fields = *static_cast<std::decay_t<decltype(fields)>*>(record);
                    },
                    feature);
                out.push_back(feature);
                SXFdelete_feature(name, record);
            }
        } while (!end);
    };
    for (int type : {sxf::kAssemblySubFigure, sxf::kAssemblySheet}) {
        int end = 0;
        do {
            void* record = nullptr;
            if (SXFread_assembly_name(type, record, &end) < 0 || !record)
                break;
            if (type == sxf::kAssemblySubFigure) {
                file.figures.push_back(*static_cast<sxf::SubFigureRecord*>(record));
                SXFdelete_assembly(type, record);
                members(file.figureMembers.emplace_back());
            } else {
                file.sheets.push_back(*static_cast<sxf::SheetRecord*>(record));
                SXFdelete_assembly(type, record);
                members(file.sheetMembers);
            }
        } while (!end);
    }
    EXPECT_GE(SXFclose_part21(), 0);
    return file;
}

intptr_t Query(CCadObject* object, unsigned code, void* data = nullptr, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, code, data, param);
}
intptr_t Document(unsigned code, void* data, intptr_t count = 0) {
    return CC_DocumentParametersInfo(code, data, count);
}
void Set(CCadObject* shape, int index, PropValue value) {
    Query(shape, OBJPI_SET_PROPERTY, &value, index);
}
template <class Block>
CCadObject* Make(int type, const Block& block, int size = sizeof(Block)) {
    return CC_CreateObject(type, &block, size);
}
CCadObject* VertexArray(const std::vector<CFloatPoint>& points) {
    return CC_CreateObject(kTypeVertexArray, points.data(),
                           static_cast<int>(points.size() * sizeof(CFloatPoint)));
}
template <class Style>
void SetStyle(CCadObject* shape, int index, int type, const Style& style) {
    CCadObject* object = Make(type, style);
    Set(shape, index, PropValue::FromObject(object));
    CC_ReleaseObject(object);
}

// A scoped value of the library's test hook.
class Refusal {
public:
    explicit Refusal(const char* spec) { setenv("BRIVEL_SXF_REFUSE", spec, 1); }
    ~Refusal() { unsetenv("BRIVEL_SXF_REFUSE"); }
};

class TomberlExportTest : public TomberlTest {
protected:
    // Adds the shape to the current layer of the current sheet; the test's reference goes.
    CCadObject* Add(CCadObject* shape, uint32_t colour = 0) {
        Set(shape, PROP_LINE_COLOR, PropValue::FromInt(static_cast<int>(colour)));
        Document(DOCPI_ADD_SHAPE, shape);
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* Line(CFloatPoint a, CFloatPoint b, uint32_t colour = 0) {
        return Add(Make(kTypeLine, LineBlock{a, b}), colour);
    }
    CCadObject* Group(std::initializer_list<CCadObject*> members, bool add = true) {
        CCadObject* group = Make(kTypeGroup, GroupBlock{});
        for (CCadObject* member : members) {
            Query(group, OBJPI_GROUP_ADD, member);
            CC_ReleaseObject(member);
        }
        if (add)
            Add(group);
        return group;
    }
    CCadObject* NewLine(CFloatPoint a, CFloatPoint b) { return Make(kTypeLine, LineBlock{a, b}); }
    // Sides as the paper lies; a custom size when asked.
    void SetPaper(double width, double height, bool custom = false) {
        double sides[2] = {width, height};
        Document(DOCPI_SET_PAPER, sides, custom ? 1 : 0);
    }
    int Export(const std::string& path) {
        return m_document.ExportWithPlugin(*GetPluginManager().GetPlugin(0), 1, path);
    }
    std::string ExportAndName(const std::string& name) {
        const std::string path = FilePath(name);
        EXPECT_EQ(Export(path), 1);
        return path;
    }
};

TEST_F(TomberlExportTest, ShapesBecomeFeaturesWithTheirCodes) {
    Line({0, 0}, {10, 0}, 0x000000);                             // black: code 8
    Line({0, 5}, {10, 5}, 0xFFFFFF);                             // white: code 1
    Add(Make(kTypeCircle, CircleBlock{{50, 50}, 10, 0.5, 370})); // an ellipse turned 10 deg
    ArcBlock arc{{20, 20}, 5, 1, 30, 10, 100, 0};
    Add(Make(kTypeArc, arc, kArcBlockSize));
    CCadObject* triangle = VertexArray({{0, 0}, {10, 0}, {5, 5}});
    Add(Make(kTypePolygon, VertexBlock{triangle, 1}));
    CC_ReleaseObject(triangle);
    CCadObject* mark = Add(Make(kTypeMark, MarkBlock{{3, 4}, 30}));
    SetStyle(mark, PROP_MARK_STYLE, kTypeMarkStyle, MarkStyleBlock{1, 2.5});
    CCadObject* wide = Line({0, 9}, {9, 9});
    Set(wide, PROP_LINE_WIDTH, PropValue::FromDouble(0.3));

    ReadBack file = ReadBackFile(ExportAndName("codes.sfc"));
    ASSERT_EQ(file.figures.size(), 1u);
    EXPECT_EQ(file.tables[3].size(), 0u) << "black and white are predefined colours";
    // The further widths follow the nine standard ones in ascending order.
    const auto& widths = file.tables[6];
    ASSERT_GE(widths.size(), 10u);
    int wideCode = 0;
    for (size_t i = 9; i < widths.size(); ++i)
        if (std::get<sxf::LineWidthRecord>(widths[i]).width == 0.3)
            wideCode = static_cast<int>(i) + 1;
    const auto lines = file.All<sxf::LineFeature>();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].attr.colour, 8);
    EXPECT_EQ(lines[1].attr.colour, 1);
    EXPECT_GE(wideCode, 10);
    EXPECT_EQ(lines[2].attr.lineWidth, wideCode);
    const auto ellipses = file.All<sxf::EllipseFeature>();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusX, 10);
    EXPECT_DOUBLE_EQ(ellipses[0].radiusY, 5);
    EXPECT_NEAR(ellipses[0].rotation, 10, 1e-9);
    const auto arcs = file.All<sxf::ArcFeature>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].startAngle, 40, 1e-9);
    EXPECT_NEAR(arcs[0].endAngle, 130, 1e-9);
    const auto polylines = file.All<sxf::PolylineFeature>();
    ASSERT_EQ(polylines.size(), 1u);
    ASSERT_EQ(polylines[0].points.count, 4);
    EXPECT_EQ(polylines[0].points.x[3], polylines[0].points.x[0]);
    EXPECT_EQ(polylines[0].points.y[3], polylines[0].points.y[0]);
    const auto marks = file.All<sxf::PointMarkerFeature>();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_DOUBLE_EQ(marks[0].scale, 2);
    EXPECT_EQ(marks[0].code, 7);
    ASSERT_EQ(file.sheets.size(), 1u);
    ASSERT_EQ(file.sheetMembers.size(), 1u);
}

} // namespace
