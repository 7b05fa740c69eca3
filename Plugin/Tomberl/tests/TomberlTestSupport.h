#pragma once
// The SXF plug-in as built, loaded into a program made of the application's libraries: a new
// drawing, files written with our SXF library, imports through the plug-in's entry, and the
// error box read and closed.

#include "DocumentTestSupport.h"

#include "SfcFormat.h"
#include "core/CadPage.h"
#include "core/CadShape.h"
#include "pluginhost/PluginManager.h"
#include "tools/CadToolManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The text of the message that says what an import left out, one line per entry.
inline std::string LeftOutBox(const std::vector<std::string>& lines) {
    std::string text = "次の要素は読み込めませんでした";
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

inline std::string TomberlPath() {
    return (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Tomberl.so").string();
}

template <size_t N>
void SetText(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

class TomberlTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_directory = std::filesystem::current_path();
        ASSERT_EQ(GetPluginManager().LoadPlugin(m_modulePath, m_tools), 1);
        ASSERT_TRUE(m_document.OnNewDocument());
        GetPluginManager().SetCurrentDocument(&m_document);
        m_pagesBefore = m_document.GetPageCount();
    }
    void TearDown() override {
        // No import changes the process's current directory.
        EXPECT_EQ(std::filesystem::current_path(), m_directory);
        GetPluginManager().RemoveAllPlugins();
        DocumentTest::TearDown();
    }

    const CPlugin& Plugin() const { return *GetPluginManager().GetPlugin(0); }

    // The module SetUp loads: the plug-in as the program loads it, unless a fixture sets
    // another before.
    std::string m_modulePath = TomberlPath();

    // Runs the call; the text of an error box shown meanwhile, which is closed, lands in
    // m_boxTexts.
    template <class Call>
    auto ClosingBoxes(Call call) {
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_boxTexts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        closer.start();
        return call();
    }
    // Imports through the import entry as the host does; the status the entry leaves is kept
    // in m_status.
    int Import(const std::string& path) {
        std::string copy = path;
        m_status = PLUGIN_STATUS_OK;
        return ClosingBoxes([&] {
            return static_cast<int>(Plugin().SendMessage(0, PLUGIN_MSG_IMPORT, copy.data(),
                                                         reinterpret_cast<intptr_t>(&m_status)));
        });
    }

    // Writes a file with a layer "L", the tables the callback adds, one sheet assembly of the
    // features given, and the assemblies the callback writes before the sheet.
    std::string WriteFile(const std::string& name, const std::vector<sxf::FeatureRecord>& sheet,
                          const std::function<void(sxf::SfcWriter&)>& before = {}) {
        sxf::SfcWriter writer("test");
        const char* message = nullptr;
        sxf::LayerRecord layer;
        SetText(layer.name, "L");
        layer.displayFlag = 1;
        writer.AddTable(layer, message);
        if (before)
            before(writer);
        sxf::SheetRecord record;
        SetText(record.name, "S");
        record.paperCode = 3;
        record.orientation = 1;
        EXPECT_EQ(writer.BeginAssembly(record, message), 1);
        for (const auto& feature : sheet)
            EXPECT_TRUE(writer.AddFeature(feature, message));
        const std::string path = FilePath(name);
        ::WriteFile(path, writer.Finish());
        return path;
    }

    CCadPage& Page() const { return *m_document.GetCurrentPage(); }
    // The shapes of the sheet on every layer of the current page, layer by layer.
    std::vector<CCadShape*> Shapes(const CCadSheet* sheet) const {
        std::vector<CCadShape*> shapes;
        for (CCadLayer* layer = Page().GetFirstLayer(); layer; layer = layer->GetNext()) {
            const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet, layer);
            for (CCadShape* shape = list ? list->GetHead() : nullptr; shape;
                 shape = shape->GetNext())
                shapes.push_back(shape);
        }
        return shapes;
    }
    std::vector<CCadShape*> FirstSheetShapes() const { return Shapes(Page().GetFirstSheet()); }

    static int IntProperty(CCadShape* shape, int index) {
        PropValue value;
        EXPECT_EQ(shape->GetProperty(index, &value), 1) << index;
        return value.GetInt();
    }
    static double DoubleProperty(CCadShape* shape, int index) {
        PropValue value;
        EXPECT_EQ(shape->GetProperty(index, &value), 1) << index;
        return value.GetDouble();
    }

    CCadToolManager m_tools;
    CBrivelDoc m_document;
    int m_pagesBefore = 0;
    std::vector<std::string> m_boxTexts;
    int m_status = PLUGIN_STATUS_OK;
    std::filesystem::path m_directory;
};
