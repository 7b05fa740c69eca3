#pragma once
// The plug-in's entries registered in process with the program's plug-in host over a new
// document, the host's ways of driving a tool, and a script that answers every modal window
// the plug-in shows in place of a user.

#include "DocumentTestSupport.h"

#include "GCodeTool.h"
#include "ReliefTools.h"
#include "SpindraDialogs.h"
#include "SpindraFrame.h"

#include "core/ScreenViewProxy.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/PolygonShape.h"
#include "tools/CadToolManager.h"
#include "tools/tests/ToolBaseTestSupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Answers the plug-in's modal windows: the parameter dialog by a script of its own (OK by
// default), the save dialog with a path (none: cancel), message boxes and the result dialog by
// recording their texts.
class ModalScript {
public:
    ModalScript() {
        spindra::SetModalRunner([this](QDialog& dialog) { return Answer(dialog); });
    }
    ~ModalScript() { spindra::SetModalRunner({}); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Runs on the parameter dialog; answers its result. The default clicks OK.
    std::function<int(spindra::CGCodeExportDialog&)> parameters = [](auto& dialog) {
        return ClickOk(dialog);
    };
    // Answers to the save dialog, one each time it shows; past the list it is cancelled.
    std::vector<std::string> savePaths;
    // The button of each overwrite question in turn; past the list Yes.
    std::vector<QMessageBox::StandardButton> questions;

    std::vector<std::string> windows; // "parameters", "save", "message", "question", "info"
    std::vector<std::string> messages;
    std::string info;

    static int ClickOk(QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        return dialog.result();
    }
    static QLineEdit* Edit(QDialog& dialog, int id) {
        return dialog.findChild<QLineEdit*>(QString::number(id));
    }

private:
    int Answer(QDialog& dialog) {
        if (auto* parameterDialog = dynamic_cast<spindra::CGCodeExportDialog*>(&dialog)) {
            windows.push_back("parameters");
            return parameters(*parameterDialog);
        }
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            windows.push_back("save");
            m_files = files;
            if (m_saves >= savePaths.size())
                return QDialog::Rejected;
            files->selectFile(QString::fromStdString(savePaths[m_saves++]));
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            if (box->standardButtons() & QMessageBox::Yes) {
                windows.push_back("question");
                return m_questions < questions.size() ? questions[m_questions++] : QMessageBox::Yes;
            }
            windows.push_back("message");
            messages.push_back(box->text().toStdString());
            return QMessageBox::Ok;
        }
        if (auto* result = dynamic_cast<spindra::CGCodeInfoDialog*>(&dialog)) {
            windows.push_back("info");
            info = result->GetText();
            return QDialog::Accepted;
        }
        windows.push_back("unknown");
        return QDialog::Rejected;
    }

    size_t m_saves = 0;
    size_t m_questions = 0;
    QFileDialog* m_files = nullptr;
};

class SpindraToolTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(m_document.OnNewDocument());
        GetPluginManager().SetCurrentDocument(&m_document);
        PluginInfo info{};
        info.signature = kPluginSignature;
        ASSERT_EQ(spindra::InitPlugin(&info), 1);
        GetPluginManager().RegisterTools(
            std::make_unique<CPlugin>("/opt/brivel/plugin/Spindra.so", info), m_tools);
    }
    void TearDown() override {
        if (m_tool)
            m_tool->Deactivate(&m_document);
        m_tool = nullptr;
        GetPluginManager().RemoveAllPlugins();
        GetPluginManager().SetCurrentDocument(nullptr);
        DocumentTest::TearDown();
    }

    CPluginTool* ToolOf(const char* name) const {
        for (CPluginTool* tool : GetPluginManager().GetPlugin(0)->GetTools())
            if (std::string(tool->GetToolName()) == name)
                return tool;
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
    static std::vector<CFloatPoint> VerticesOf(CCadShape* shape) {
        std::vector<CFloatPoint> points;
        if (auto* polygon = dynamic_cast<CPolygonShape*>(shape))
            for (int i = 0; i < polygon->GetVertexCount(); ++i) {
                CFloatPoint point;
                polygon->GetVertex(i, point);
                points.push_back(point);
            }
        return points;
    }
    int PickCount() const { return m_tool->GetPickCount(); }

    // A click on the shape: it joins the picks and the tool hears of it.
    void Pick(const CShapeLocation& location, CFloatPoint point) {
        m_tool->AddSelection(&m_document, location, point);
        m_tool->OnSelect(m_proxy, 1);
    }
    void Press(CFloatPoint point, unsigned keys = 0) { m_tool->ButtonDownAt(m_proxy, keys, point); }
    void Drag(CFloatPoint point, unsigned keys = 0) { m_tool->DragAt(m_proxy, keys, point); }
    void Release(CFloatPoint point, unsigned keys = 0) { m_tool->ButtonUpAt(m_proxy, keys, point); }
    // A line drawn from the first point to the second, dragging through the middle.
    void DrawLine(CFloatPoint from, CFloatPoint to, unsigned keys = 0) {
        Press(from);
        Release(from);
        Press(to, keys);
        Drag({(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
        Release(to, keys);
    }
    // The right click as the host passes it to the plug-in.
    intptr_t RightClick(CFloatPoint point) {
        return GetPluginManager().GetPlugin(0)->SendMessage(0, PLUGIN_MSG_RBUTTON, &point, 0);
    }
    void SetSheetScale(double factor) {
        CC_ObjectParametersInfo(reinterpret_cast<CCadObject*>(m_document.GetCurrentSheet().Get()),
                                OBJPI_SET_SCALE, &factor, 1);
    }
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
