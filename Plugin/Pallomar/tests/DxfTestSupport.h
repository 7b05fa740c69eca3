#pragma once
// What the DXF import and export tests share: a document that the library's entries work on
// (the library registered with the plug-in manager as the program would load it), scripted
// answers to the import's boxes, small DXF texts written inline, and a plain description of
// the current page to compare.

#include "DocumentTestSupport.h"
#include "DxfImport.h"

#include "core/CadPage.h"
#include "core/PaperInfo.h"
#include "pluginhost/PluginManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A DXF text of group pairs, lines ended by LF.
inline std::string DxfPairs(const std::vector<std::pair<int, std::string>>& pairs) {
    std::string text;
    for (const auto& [code, value] : pairs)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

// A file with one ENTITIES section holding the given records' pairs, and "EOF".
inline std::string DxfEntities(const std::vector<std::pair<int, std::string>>& pairs) {
    return DxfPairs({{0, "SECTION"}, {2, "ENTITIES"}}) + DxfPairs(pairs) +
           DxfPairs({{0, "ENDSEC"}, {0, "EOF"}});
}

inline std::string TestDxfPath(const std::string& name) {
    return std::string(BRIVEL_TEST_DATA_DIR) + "/dxf/" + name;
}

// A Python interpreter that imports ezdxf, or empty.
inline std::string EzdxfPython() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string command = std::string(python) + " -c 'import ezdxf' 2>/dev/null";
        if (std::system(command.c_str()) == 0)
            return python;
    }
    return {};
}

inline CCadObject* Handle(intptr_t value) {
    return reinterpret_cast<CCadObject*>(value);
}

inline const char* TypeName(intptr_t type) {
    switch (type) {
    case kTypeLine:
        return "LINE";
    case kTypeCircle:
        return "CIRCLE";
    case kTypeArc:
        return "ARC";
    case kTypePolygon:
        return "POLYGON";
    case kTypeText:
        return "TEXT";
    case kTypeGroup:
        return "GROUP";
    case kTypeMultiText:
        return "MTEXT";
    default:
        return "OTHER";
    }
}

inline int ShapeIntProperty(CCadObject* shape, int property) {
    PropValue value;
    return CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, property) ? value.GetInt()
                                                                                : -1;
}

inline double ShapeDoubleProperty(CCadObject* shape, int property) {
    PropValue value;
    return CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, property) ? value.GetDouble()
                                                                                : -1;
}

inline std::string ShapeText(CCadObject* shape) {
    std::vector<char> text(65536, '\0');
    CC_ObjectParametersInfo(shape, OBJPI_GET_TEXT, text.data(), static_cast<intptr_t>(text.size()));
    return text.data();
}

// "LINE #0000ff s2", "TEXT #000000 s0 'text'", "GROUP[LINE #ff0000 s0,...]"; with points,
// every point of the shape's handles rounded to a micrometre.
inline std::string DescribeShape(CCadObject* shape, bool points) {
    std::ostringstream out;
    const intptr_t type = CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0);
    out << TypeName(type);
    if (type == kTypeGroup) {
        out << "[";
        const intptr_t count = CC_ObjectParametersInfo(shape, OBJPI_GROUP_COUNT, nullptr, 0);
        for (intptr_t i = 0; i < count; ++i)
            out << (i ? "," : "")
                << DescribeShape(
                       Handle(CC_ObjectParametersInfo(shape, OBJPI_GROUP_GET, nullptr, i)), points);
        out << "]";
        return out.str();
    }
    const bool text = type == kTypeText || type == kTypeMultiText;
    char color[16];
    std::snprintf(
        color, sizeof color, "#%06x",
        static_cast<unsigned>(ShapeIntProperty(shape, text ? PROP_TEXT_COLOR : PROP_LINE_COLOR)));
    out << " " << color << " s" << ShapeIntProperty(shape, PROP_LINE_STYLE);
    if (text)
        out << " '" << ShapeText(shape) << "'";
    if (points) {
        const intptr_t handles = CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE_COUNT, nullptr, 0);
        for (intptr_t i = 0; i < handles; ++i) {
            CFloatPoint p;
            CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE, &p, i);
            char xy[64];
            std::snprintf(xy, sizeof xy, " (%.3f %.3f)", p.x + 0.0, p.y + 0.0);
            out << xy;
        }
    }
    return out.str();
}

// A text's box on paper: bottom left, bottom right, top right, top left.
using TextBoxCorners4 = std::array<CFloatPoint, 4>;

inline TextBoxCorners4 HostTextBox(CCadObject* text) {
    // The handles run top left, top right, bottom right, bottom left.
    std::array<CFloatPoint, 4> handles;
    for (intptr_t i = 0; i < 4; ++i)
        CC_ObjectParametersInfo(text, OBJPI_GET_HANDLE, &handles[static_cast<size_t>(i)], i);
    return {handles[3], handles[2], handles[1], handles[0]};
}

// ezdxf's box of a text (as disassemble makes it) reaches below the baseline by a third of
// the height, its guess of a descender: the part that stands on the baseline, as a text's box
// here does.
inline TextBoxCorners4 EzdxfBoxOnBaseline(const TextBoxCorners4& box) {
    constexpr double kBelowBaseline = 1.0 / 4; // a third of the height, of the whole box
    return {box[0] + (box[3] - box[0]) * kBelowBaseline,
            box[1] + (box[2] - box[1]) * kBelowBaseline, box[2], box[3]};
}

// The boxes agree at each fraction of their length (0 start, 0.5 centre, 1 end), on the
// baseline and on the top: where the alignment holds a text, whatever its font makes of its
// width.
enum class Edges { BaselineAndTop, Baseline };
inline void ExpectSameAlignedEdges(const TextBoxCorners4& ours, const TextBoxCorners4& theirs,
                                   const std::vector<double>& fractions, double tolerance,
                                   Edges edges = Edges::BaselineAndTop) {
    const std::vector<std::pair<int, int>> compared =
        edges == Edges::Baseline ? std::vector{std::pair{0, 1}}
                                 : std::vector{std::pair{0, 1}, std::pair{3, 2}};
    for (const double f : fractions) {
        for (const auto& [from, to] : compared) {
            const CFloatPoint a = ours[from] + (ours[to] - ours[from]) * f;
            const CFloatPoint b = theirs[from] + (theirs[to] - theirs[from]) * f;
            EXPECT_LT((a - b).Length(), tolerance)
                << "at " << f << (from == 0 ? " of the baseline: (" : " of the top: (") << a.x
                << " " << a.y << ") against (" << b.x << " " << b.y << ")";
        }
    }
}

struct LayerDescription {
    std::string name;
    std::vector<std::string> shapes;
    bool operator==(const LayerDescription&) const = default;
};

inline void PrintTo(const LayerDescription& layer, std::ostream* out) {
    *out << layer.name << ":";
    for (const std::string& shape : layer.shapes)
        *out << "\n    " << shape;
}

// The layers of the current page in order with the shapes each has on the current sheet.
inline std::vector<LayerDescription> DescribePage(bool points = false) {
    std::vector<LayerDescription> layers;
    for (CCadObject* layer = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_LAYER, nullptr, 0));
         layer; layer = Handle(CC_ObjectParametersInfo(layer, OBJPI_NEXT_LAYER, nullptr, 0))) {
        char name[256] = {};
        CC_ObjectParametersInfo(layer, OBJPI_GET_LAYER_NAME, name, sizeof name);
        LayerDescription description{name, {}};
        for (CCadObject* shape = Handle(CC_DocumentParametersInfo(DOCPI_GET_FIRST_SHAPE, layer, 0));
             shape; shape = Handle(CC_ObjectParametersInfo(shape, OBJPI_NEXT, nullptr, 0)))
            description.shapes.push_back(DescribeShape(shape, points));
        layers.push_back(std::move(description));
    }
    return layers;
}

// A document with the DXF library registered, and the import's boxes answered by the test.
class DxfTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The paper sizes and scales the running program lists, which the automatic scale
        // snaps to.
        GetPaperInfoManager().LoadLists();
        PluginInfo info{};
        info.signature = kPluginSignature;
        ASSERT_EQ(dxf::InitPlugin(&info), 1);
        GetPluginManager().AddPlugin(std::make_unique<CPlugin>("Pallomar", info));
        ASSERT_TRUE(m_document.OnNewDocument());
        dxf::SetImportPrompts(
            {[this] {
                 ++m_questions;
                 return m_answer;
             },
             [this](const std::string& message) { m_failures.push_back(message); },
             [this](const std::string& message) { m_exportFailures.push_back(message); },
             [this](const std::string& message) { m_leftOut.push_back(message); },
             [this](const std::string& message) { m_exported.push_back(message); }});
    }
    void TearDown() override {
        dxf::SetImportPrompts({});
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    // Imports the file through the import entry, as the document's open does after its paper
    // setup; the status the entry leaves is kept in m_status.
    int Import(const std::string& path) {
        m_status = PLUGIN_STATUS_OK;
        return static_cast<int>(dxf::DXFImportCallback(PLUGIN_MSG_IMPORT,
                                                       const_cast<char*>(path.c_str()),
                                                       reinterpret_cast<intptr_t>(&m_status)));
    }
    int ImportText(const std::string& text, const std::string& name = "inline.dxf") {
        WriteFile(FilePath(name), text);
        return Import(FilePath(name));
    }

    CBrivelDoc m_document;
    dxf::ScaleAnswer m_answer = dxf::ScaleAnswer::No;
    int m_questions = 0;
    std::vector<std::string> m_failures;
    std::vector<std::string> m_exportFailures;
    std::vector<std::string> m_leftOut;  // what each import said it left out
    std::vector<std::string> m_exported; // what each export said it fitted or left out
    int m_status = PLUGIN_STATUS_OK;
};
