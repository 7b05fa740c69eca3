#pragma once
// What the export tests share: the written file as our SXF library reads it back, shapes made
// through the CC_* interface, the library's test hook, and a fixture that exports the drawing
// through the plug-in.

#include "TomberlTestSupport.h"

#include "SxfLibrary.h"
#include "VariantIndex.h"
#include "core/PaperInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace tomberl_export {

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

inline ReadBack ReadBackFile(const std::string& path) {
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

inline intptr_t Query(CCadObject* object, unsigned code, void* data = nullptr, intptr_t param = 0) {
    return CC_ObjectParametersInfo(object, code, data, param);
}
inline intptr_t Document(unsigned code, void* data, intptr_t count = 0) {
    return CC_DocumentParametersInfo(code, data, count);
}
inline void Set(CCadObject* shape, int index, PropValue value) {
    Query(shape, OBJPI_SET_PROPERTY, &value, index);
}
template <class Block>
CCadObject* Make(int type, const Block& block, int size = sizeof(Block)) {
    return CC_CreateObject(type, &block, size);
}
inline CCadObject* VertexArray(const std::vector<CFloatPoint>& points) {
    return CC_CreateObject(kTypeVertexArray, points.data(),
                           static_cast<int>(points.size() * sizeof(CFloatPoint)));
}
template <class Style>
void SetStyle(CCadObject* shape, int index, int type, const Style& style) {
    CCadObject* object = Make(type, style);
    Set(shape, index, PropValue::FromObject(object));
    CC_ReleaseObject(object);
}

// The host colours of the predefined SXF colours 1 to 16, and the auxiliary colour.
inline constexpr uint32_t kPredefinedHostColours[] = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000,
    0x8000C0, 0x4080C0, 0x0080FF, 0x80C080, 0xFF8000, 0xFF4080, 0xC0C0C0, 0x808080};
inline constexpr uint32_t kAuxiliaryColour = 0x02000000;

inline uint32_t PredefinedHostColour(int code) {
    return kPredefinedHostColours[code - 1];
}
// The SXF code of the predefined colour nearest to a host colour.
inline int NearestPredefinedCode(uint32_t colour) {
    const auto distance = [&](uint32_t a) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int(a >> shift & 0xFF) - int(colour >> shift & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    const auto* nearest =
        std::min_element(std::begin(kPredefinedHostColours), std::end(kPredefinedHostColours),
                         [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
    return static_cast<int>(nearest - std::begin(kPredefinedHostColours)) + 1;
}

// A scoped refusal of SXF write calls, "function:kind[:n]" (tests/seam/RefusalSeam.cpp): it
// reaches only the plug-in built with the refusal seam, which WithRefusalSeam loads.
class Refusal {
public:
    explicit Refusal(const char* setting) { setenv("BRIVEL_SXF_REFUSE", setting, 1); }
    ~Refusal() { unsetenv("BRIVEL_SXF_REFUSE"); }
};

// The fixture with the plug-in built with the SXF library's refusal seam.
template <class Fixture>
class WithRefusalSeam : public Fixture {
public:
    WithRefusalSeam() { this->m_modulePath = BRIVEL_REFUSAL_SEAM_PLUGIN; }
};

class TomberlExportTest : public TomberlTest {
public:
    // Adds the shape to the current layer of the current sheet; the test's reference goes.
    CCadObject* Add(CCadObject* shape, uint32_t colour = 0) {
        Set(shape, PROP_LINE_COLOR, PropValue::FromInt(static_cast<int>(colour)));
        Document(DOCPI_ADD_SHAPE, shape);
        CC_ReleaseObject(shape);
        return shape;
    }
    CCadObject* Line(CFloatPoint a, CFloatPoint b, uint32_t colour = 0) {
        return Add(Make(kTypeLine, LineShapeData{a, b}), colour);
    }
    CCadObject* Group(std::initializer_list<CCadObject*> members, bool add = true) {
        CCadObject* group = Make(kTypeGroup, GroupShapeData{0, 0, 0});
        for (CCadObject* member : members) {
            Query(group, OBJPI_GROUP_ADD, member);
            CC_ReleaseObject(member);
        }
        if (add)
            Add(group);
        return group;
    }
    CCadObject* NewLine(CFloatPoint a, CFloatPoint b) {
        return Make(kTypeLine, LineShapeData{a, b});
    }
    // A text box measured while drawing, for the checks of the file.
    TextLayoutParams m_box{};
    // The paper with its sides as listed.
    void SetPaper(double width, double height) {
        m_document.SetPaperSize(CPaperSizeInfo("P", width, height));
        m_document.SetPaperDirect(1);
    }
    // A new current sheet of that name (set on the sheet, so that any length is kept).
    void NewSheet(const std::string& name) {
        auto* sheet = reinterpret_cast<CCadSheet*>(Document(DOCPI_NEW_SHEET, nullptr));
        ASSERT_TRUE(sheet);
        sheet->SetName(name);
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

template <class Block>
Block DataOf(CCadObject* shape, int size = sizeof(Block)) {
    Block block{};
    EXPECT_TRUE(Query(shape, OBJPI_GET_DATA, &block, size));
    return block;
}
inline void ExpectPoint(CFloatPoint actual, CFloatPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
}
inline std::string HostText(CCadObject* shape) {
    char buffer[64] = {};
    Query(shape, OBJPI_GET_DISPLAY_TEXT, buffer, sizeof buffer);
    return buffer;
}
inline std::vector<CFloatPoint> VerticesOf(CCadShape* shape) {
    std::vector<CFloatPoint> points(static_cast<size_t>(Query(shape, OBJPI_VERTEX_COUNT)));
    for (size_t i = 0; i < points.size(); ++i)
        Query(shape, OBJPI_GET_VERTEX, &points[i], static_cast<intptr_t>(i));
    return points;
}

// A label or balloon: the leader from one point to the other, the text and the arrowhead.
template <class Block, class Style>
CCadObject* Leader(int type, Block block, int styleIndex, int styleType, Style style,
                   CFloatPoint from, CFloatPoint to, const char* text) {
    CCadObject* leader = VertexArray({});
    block.vertices = leader;
    CCadObject* shape = Make(type, block);
    CC_ReleaseObject(leader);
    for (CFloatPoint point : {from, to})
        Query(shape, OBJPI_ADD_VERTEX, &point);
    Query(shape, OBJPI_SET_TEXT, const_cast<char*>(text));
    style.fontHeight = 3;
    SetStyle(shape, styleIndex, styleType, style);
    return shape;
}

inline CCadObject* Label(CFloatPoint from, CFloatPoint to, int arrowKind) {
    LabelShapeData block;
    block.flag = 0;
    block.textPoint = to;
    LabelStyleData style;
    style.arrowKind = arrowKind;
    style.arrowSize = 5;
    return Leader(kTypeLabel, block, PROP_LABEL_STYLE, kTypeLabelStyle, style, from, to, "A");
}

} // namespace tomberl_export
