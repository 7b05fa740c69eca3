#pragma once
// The milling toolpath on shapes of a running document: shapes made through the host's
// CC_* functions, programs written into strings, goldens read from the test data.

#include "PluginToolTestSupport.h"

#include "Toolpath.h"

#include "BrivelExports.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct ObjectRelease {
    void operator()(CCadObject* object) const { CC_ReleaseObject(object); }
};
using HostObject = std::unique_ptr<CCadObject, ObjectRelease>;

inline std::string SpindraData(const std::string& name) {
    return std::string(BRIVEL_TEST_DATA_DIR) + "/spindra/" + name;
}

// The lines of a program without their CR LF; a line without one is kept with a marker.
inline std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

class SpindraTest : public PluginToolTest {
protected:
    void TearDown() override {
        m_objects.clear();
        PluginToolTest::TearDown();
    }

    CCadObject* Keep(CCadObject* object) {
        EXPECT_NE(object, nullptr);
        m_objects.emplace_back(object);
        return object;
    }
    CCadObject* Line(CFloatPoint p0, CFloatPoint p1) {
        const CFloatPoint block[2] = {p0, p1};
        return Keep(CC_CreateObject(kTypeLine, block, sizeof block));
    }
    CCadObject* Circle(CFloatPoint centre, double radius) {
        const double block[5] = {centre.x, centre.y, radius, 1, 0};
        return Keep(CC_CreateObject(kTypeCircle, block, sizeof block));
    }
    // Degrees; the arc runs counter-clockwise from start to end.
    CCadObject* Arc(CFloatPoint centre, double radius, double start, double end) {
        unsigned char block[60] = {};
        const double values[7] = {centre.x, centre.y, radius, 1, 0, start, end};
        std::memcpy(block, values, sizeof values);
        return Keep(CC_CreateObject(kTypeArc, block, sizeof block));
    }
    CCadObject* Polygon(const std::vector<CFloatPoint>& vertices, bool closed) {
        CCadObject* polygon = Keep(CC_CreateObject(kTypePolygon, nullptr, 0));
        for (CFloatPoint vertex : vertices)
            EXPECT_EQ(CC_ObjectParametersInfo(polygon, OBJPI_ADD_VERTEX, &vertex, 0), 1);
        CC_ObjectParametersInfo(polygon, OBJPI_SET_CLOSED, nullptr, closed ? 1 : 0);
        return polygon;
    }
    CCadObject* Mark(CFloatPoint position) {
        const double block[3] = {position.x, position.y, 0};
        return Keep(CC_CreateObject(kTypeMark, block, sizeof block));
    }

    static std::vector<spindra::ToolpathShape> Read(const std::vector<CCadObject*>& objects) {
        std::vector<spindra::ToolpathShape> shapes;
        for (CCadObject* object : objects) {
            spindra::ToolpathShape shape;
            EXPECT_TRUE(spindra::ReadToolpathShape(object, shape));
            shapes.push_back(shape);
        }
        return shapes;
    }

    // The program over the shapes; the line count the writer reports in *lines.
    static std::string Program(const spindra::CutSettings& settings, CFloatPoint reference,
                               const std::vector<CCadObject*>& objects, int* lines = nullptr) {
        const std::vector<spindra::ToolpathShape> shapes = Read(objects);
        std::ostringstream out;
        const int count = spindra::WriteProgram(
            out, settings, reference,
            [&](std::ostream& stream, spindra::CCNCPlotter& plotter, double depth) {
                spindra::CutShapes(stream, plotter, depth, shapes);
            });
        if (lines)
            *lines = count;
        return out.str();
    }

    // The current sheet's scale: paper = model x factor (0.5 for 1:2).
    void SetSheetScale(double factor) {
        m_document.GetCurrentSheet()->SetPaperScale(
            CPaperScaleInfo("", factor < 1 ? -1 / factor : factor));
        double model[1] = {1};
        ASSERT_EQ(CC_DocumentParametersInfo(DOCPI_PAPER_TO_MODEL, model, 1), 1);
        ASSERT_DOUBLE_EQ(model[0], 1 / factor);
    }

    // The drawing of the hand-worked golden: lines, arcs, a circle, an open polyline, a mark.
    std::vector<CCadObject*> MixedDrawing() {
        return {Line({5, 5}, {15, 5}),   Line({25, 5}, {16, 5}),
                Arc({30, 5}, 5, 0, 180), Arc({40, 5}, 3, 180, 270),
                Circle({50, 2}, 4),      Polygon({{70, 10}, {60, 10}, {50, 10}}, false),
                Mark({80, 10})};
    }
    static spindra::CutSettings MixedSettings() {
        spindra::CutSettings settings;
        settings.step = 0.8;
        settings.depth = 1.6;
        settings.firstCut = 0.8;
        settings.approachMode = 2;
        settings.separateZFeed = 0;
        return settings;
    }

    std::vector<HostObject> m_objects;
};
