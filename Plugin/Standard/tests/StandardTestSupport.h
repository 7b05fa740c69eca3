#pragma once
// The Standard library loaded into the program's plug-in manager over a new document, with
// the host's ways of driving a tool: picks, bands, right clicks and press, drag, release.

#include "PluginToolTestSupport.h"

#include "Cp932Text.h"

#include "shapes/CircleShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kStandardEntryCount = 31;

inline std::string StandardPluginPath() {
    return (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Standard.so").string();
}

inline std::string Cp932(const char* utf8) {
    return cp932::FromUtf8(utf8);
}

// The data block of a shape, read as a plug-in reads it.
template <class Record>
Record DataOf(CCadShape* shape) {
    Record record{};
    CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(shape), OBJPI_GET_DATA, &record,
                            sizeof record);
    return record;
}
struct LineEnds {
    CFloatPoint start;
    CFloatPoint end;
};
struct CircleFields {
    CFloatPoint centre;
    double radius;
    double ratio;
    double rotation;
};
#pragma pack(push, 4)
struct ArcFields {
    CFloatPoint centre;
    double radius;
    double ratio;
    double rotation;
    double start;
    double end;
    int32_t flag;
};
#pragma pack(pop)
inline int TypeOf(CCadShape* shape) {
    return static_cast<int>(
        CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(shape), OBJPI_GET_TYPE, nullptr, 0));
}
// The shoelace area, positive counter-clockwise.
inline double SignedArea(const std::vector<CFloatPoint>& points) {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i)
        twice += CrossProduct(points[i], points[(i + 1) % points.size()]);
    return twice / 2;
}
inline bool Near(CFloatPoint a, CFloatPoint b, double tolerance = 1e-6) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

class StandardToolTest : public PluginToolTest {
protected:
    void SetUp() override {
        PluginToolTest::SetUp();
        ASSERT_EQ(GetPluginManager().LoadPlugin(StandardPluginPath(), m_tools), 1);
    }

    CShapeLocation AddLine(CFloatPoint from, CFloatPoint to) {
        return AddShape(MakeLine(from, to));
    }
    CShapeLocation AddCircle(CFloatPoint centre, double radius) {
        auto* circle = new CCircleShape;
        circle->SetCenterPoint(centre);
        circle->SetRadius(radius);
        return AddShape(circle);
    }
    // An ellipse of first radius a, second radius a × ratio, turned by degrees.
    CShapeLocation AddEllipse(CFloatPoint centre, double a, double ratio, double degrees) {
        const CShapeLocation location = AddCircle(centre, a);
        const CircleFields block{centre, a, ratio, degrees};
        CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(location.m_shape.Get()),
                                OBJPI_SET_DATA, const_cast<CircleFields*>(&block), sizeof block);
        return location;
    }
    // The current layer holds exactly these lines, in order.
    void ExpectLines(const std::vector<LineEnds>& expected, double tolerance = 1e-6) {
        const std::vector<CCadShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const LineEnds line = DataOf<LineEnds>(shapes[i]);
            EXPECT_TRUE(Near(line.start, expected[i].start, tolerance) &&
                        Near(line.end, expected[i].end, tolerance))
                << i << ": " << line.start.x << "," << line.start.y << " - " << line.end.x << ","
                << line.end.y;
        }
    }

    // The rest of a picking click once the pick has switched the tool to drawing, then a
    // click at each point.
    void PickThenClick(const CShapeLocation& location, CFloatPoint pickPoint,
                       std::initializer_list<CFloatPoint> clicks) {
        Pick(location, pickPoint);
        Click(pickPoint);
        for (CFloatPoint point : clicks)
            Click(point);
    }
    // Values typed into the option bar, as the option infos hand them over.
    int SetNumbers(int controlId, std::initializer_list<double> numbers) {
        std::vector<OptionValue> records(numbers.size());
        size_t i = 0;
        for (double number : numbers) {
            records[i].valid = 1;
            records[i++].SetValue(number);
        }
        const int count = static_cast<int>(records.size());
        if (!m_tool->IsValidValue(controlId, records.data(), count))
            return 0;
        return m_tool->SetValue(controlId, records.data(), count);
    }
    double GetNumber(int controlId, int index = 0) {
        std::vector<OptionValue> records(4);
        m_tool->GetValue(controlId, records.data(), 4);
        return records[size_t(index)].GetValue();
    }
};
