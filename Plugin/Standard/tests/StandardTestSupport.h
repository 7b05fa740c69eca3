#pragma once
// The Standard library loaded into the program's plug-in manager over a new document, with
// the host's ways of driving a tool: picks, bands, right clicks and press, drag, release.

#include "DocumentTestSupport.h"

#include "Cp932Text.h"

#include "core/CadPage.h"
#include "core/ScreenViewProxy.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/CircleShape.h"
#include "shapes/PolygonShape.h"
#include "tools/CadToolManager.h"
#include "tools/tests/ToolBaseTestSupport.h"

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
inline std::vector<CFloatPoint> VerticesOf(CCadShape* shape) {
    std::vector<CFloatPoint> points;
    if (auto* polygon = dynamic_cast<CPolygonShape*>(shape))
        for (int i = 0; i < polygon->GetVertexCount(); ++i) {
            CFloatPoint point;
            polygon->GetVertex(i, point);
            points.push_back(point);
        }
    return points;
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

class StandardToolTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(m_document.OnNewDocument());
        GetPluginManager().SetCurrentDocument(&m_document);
        ASSERT_EQ(GetPluginManager().LoadPlugin(StandardPluginPath(), m_tools), 1);
    }
    void TearDown() override {
        if (m_tool)
            m_tool->Deactivate(&m_document);
        m_tool = nullptr;
        GetPluginManager().RemoveAllPlugins();
        GetPluginManager().SetCurrentDocument(nullptr);
        DocumentTest::TearDown();
    }

    const CPlugin& Plugin() const { return *GetPluginManager().GetPlugin(0); }
    // The tool of the entry of that name; null when the entry has no tool.
    CPluginTool* ToolOf(const char* name) {
        for (CPluginTool* tool : Plugin().GetTools()) {
            if (std::string(tool->GetToolName()) == name)
                return tool;
        }
        return nullptr;
    }
    // Makes the tool current, as choosing it in its menu does.
    CPluginTool& Use(const char* name) {
        m_tool = ToolOf(name);
        EXPECT_NE(m_tool, nullptr) << name;
        m_tool->Activate(&m_document);
        return *m_tool;
    }

    CLayerLocation Here() const {
        return {m_document.GetCurrentPage().Get(), m_document.GetCurrentSheet().Get(),
                m_document.GetCurrentLayer().Get()};
    }
    CShapeLocation AddShape(CCadShape* shape) {
        const CObjectPtr<CCadShape> held(shape);
        return m_document.AddShape(CShapeLocation(Here(), nullptr), shape);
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
    CShapeLocation AddPolygon(const std::vector<CFloatPoint>& points, bool closed = true) {
        auto* polygon = new CPolygonShape;
        for (const CFloatPoint& point : points)
            polygon->AddVertex(point);
        polygon->SetLoop(closed ? 1 : 0);
        return AddShape(polygon);
    }
    std::vector<CCadShape*> Shapes() const {
        std::vector<CCadShape*> shapes;
        const CObjectPtr<CShapeList> list = Here().GetShapeList();
        for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
            shapes.push_back(shape);
        return shapes;
    }

    // --- The host's input ------------------------------------------------------------------

    // A click on the shape at the point: it joins the picks and the tool hears of it.
    void Pick(const CShapeLocation& location, CFloatPoint point) {
        m_tool->AddSelection(&m_document, location, point);
        m_tool->OnSelect(m_proxy, 1);
    }
    // A band dragged over the shapes given, which the band selection picked.
    void Band(CFloatPoint from, CFloatPoint to, const std::vector<CShapeLocation>& picked) {
        CFloatRect band(from.x, from.y, to.x, to.y);
        band.Normalize();
        m_tool->SetBandRect(band);
        for (const CShapeLocation& location : picked)
            m_tool->AddSelection(&m_document, location, from);
        m_tool->OnSelect(m_proxy, 1);
    }
    // Press, drags, release, as the mouse gives them in drawing mode.
    void Press(CFloatPoint point, unsigned keys = 0) { m_tool->ButtonDownAt(m_proxy, keys, point); }
    void Drag(CFloatPoint point, unsigned keys = 0) { m_tool->DragAt(m_proxy, keys, point); }
    void Release(CFloatPoint point, unsigned keys = 0) { m_tool->ButtonUpAt(m_proxy, keys, point); }
    void Click(CFloatPoint point) {
        Press(point);
        Release(point);
    }
    void RightClick(CFloatPoint point) { m_tool->RButtonDownAt(m_proxy, 0, point); }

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
    // The paper-scale factor of the current sheet (0.01 for 1:100).
    void SetSheetScale(double factor) {
        CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(m_document.GetCurrentSheet().Get()),
                                OBJPI_SET_SCALE, &factor, 1);
    }

    // --- Undo ----------------------------------------------------------------------------------

    // Counts the steps on the undo ring by undoing them all; the drawing is then as before.
    int UndoAll() {
        int steps = 0;
        while (m_document.CanUndo() && steps < 100) {
            m_document.OnEditUndo();
            ++steps;
        }
        return steps;
    }

    CCadToolManager m_tools;
    CBrivelDoc m_document;
    ToolImageView m_view{m_document};
    CScreenViewProxy m_proxy{&m_view, nullptr};
    CPluginTool* m_tool = nullptr;
};
