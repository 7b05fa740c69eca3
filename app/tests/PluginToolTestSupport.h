#pragma once
// A plug-in's tools on a new document of the program, driven as the host drives them: picks,
// bands, presses, drags and releases, with the shapes of the current layer to look at. A
// fixture registers its plug-in (loaded from its library or in process) in SetUp.

#include "DocumentTestSupport.h"

#include "core/CadPage.h"
#include "core/ScreenViewProxy.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/PolygonShape.h"
#include "tools/CadToolManager.h"
#include "tools/tests/ToolBaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class PluginToolTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(m_document.OnNewDocument());
        GetPluginManager().SetCurrentDocument(&m_document);
    }
    void TearDown() override {
        if (m_tool)
            m_tool->Deactivate(&m_document);
        m_tool = nullptr;
        GetPluginManager().RemoveAllPlugins();
        GetPluginManager().SetCurrentDocument(nullptr);
        DocumentTest::TearDown();
    }

    // The first plug-in registered.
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

    // The paper-scale factor of the current sheet (0.01 for 1:100).
    void SetSheetScale(double factor) {
        CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(m_document.GetCurrentSheet().Get()),
                                OBJPI_SET_SCALE, &factor, 1);
    }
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
