// Exporting and importing an SXF drawing of 100,000 shapes (lines, arcs, polylines, texts and
// linear dimensions on eight layers, a tenth of them in groups of two) through the SXF
// plug-in as built, loaded as the program loads it. The run at 200,000 shapes shows whether
// any step grows faster than the drawing.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "pluginhost/PluginManager.h"
#include "shapes/CircleArcShape.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "shapes/SizeShape.h"
#include "shapes/TextShape.h"
#include "tools/CadToolManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kLayerCount = 8;
constexpr int kPolylineVertices = 6;
// One shape in kGroupEvery starts a group of two.
constexpr int kGroupEvery = 20;
constexpr int kExportEntry = 1;

CCadShape* MakeShape(int index) {
    const double x = (index % 400) * 2.5;
    const double y = (index / 400) * 2.0;
    switch (index % 5) {
    case 0: {
        auto* line = new CLineShape;
        line->SetPoint(0, {x, y});
        line->SetPoint(1, {x + 1.75, y + 0.625});
        return line;
    }
    case 1: {
        auto* arc = new CCircleArcShape;
        arc->SetCenterPoint({x, y});
        arc->SetRadius(0.875);
        arc->SetStartAngle(15.0 + index % 90);
        arc->SetEndAngle(200.0 + index % 120);
        return arc;
    }
    case 2: {
        auto* polyline = new CPolygonShape;
        for (int vertex = 0; vertex < kPolylineVertices; ++vertex)
            polyline->AddVertex({x + vertex * 0.25, y + (vertex % 2) * 0.375});
        return polyline;
    }
    case 3: {
        auto* text = new CTextShape;
        text->SetTextPoint({x, y});
        text->SetText(("Text " + std::to_string(index)).c_str());
        return text;
    }
    default: {
        auto* size = new CSizeShape;
        size->SetPoint(0, {x, y});
        size->SetPoint(1, {x + 2, y});
        size->SetLeg(0, 0.5);
        size->SetLeg(1, 0.5);
        return size;
    }
    }
}

// A new current page with count shapes spread over eight layers; every kGroupEvery-th shape
// and the one after it go into a group.
void BuildDrawing(CBrivelDoc& document, int count) {
    CObjectPtr<CCadPage> page;
    document.NewPage(page, -1, nullptr);
    CObjectPtr<CCadLayer> layers[kLayerCount];
    for (CObjectPtr<CCadLayer>& layer : layers)
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
    CObjectPtr<CCadSheet> sheet(page->GetFirstSheet());
    if (!sheet)
        document.AddSheet(sheet, nullptr, nullptr, 1);
    for (int index = 0; index < count; ++index) {
        const CShapeLocation end(page.Get(), sheet.Get(), layers[index % kLayerCount].Get(),
                                 nullptr);
        const CObjectPtr<CCadShape> shape(MakeShape(index));
        if (index % kGroupEvery != 0 || index + 1 >= count) {
            document.AddShape(end, shape.Get());
            continue;
        }
        const CObjectPtr<CGroupShape> group(new CGroupShape);
        const CObjectPtr<CCadShape> second(MakeShape(++index));
        group->AddChild(shape.Get());
        group->AddChild(second.Get());
        document.AddShape(end, group.Get());
    }
}

// The application and the shape prototypes, made before the document that needs them.
struct ApplicationReady {
    ApplicationReady() {
        EnsureApplication();
        RegisterShapePrototypes();
    }
};

// A document with the SXF plug-in loaded from the build as the program loads it.
class SxfDocument {
public:
    SxfDocument() {
        const std::string path =
            (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Tomberl.so").string();
        m_loaded = GetPluginManager().LoadPlugin(path, m_tools) == 1;
        m_document.OnNewDocument();
        GetPluginManager().SetCurrentDocument(&m_document);
    }
    ~SxfDocument() { GetPluginManager().RemoveAllPlugins(); }
    SxfDocument(const SxfDocument&) = delete;
    SxfDocument& operator=(const SxfDocument&) = delete;

    bool Loaded() const { return m_loaded; }
    CBrivelDoc& Document() { return m_document; }
    bool Export(const std::string& path) {
        return m_document.ExportWithPlugin(*GetPluginManager().GetPlugin(0), kExportEntry, path) ==
               1;
    }
    bool Import(const std::string& path) {
        std::string copy = path;
        return GetPluginManager().GetPlugin(0)->SendMessage(0, PLUGIN_MSG_IMPORT, copy.data(), 0) ==
               1;
    }

private:
    ApplicationReady m_application;
    CCadToolManager m_tools;
    CBrivelDoc m_document;
    bool m_loaded = false;
};

// The plug-in loaded and the drawing built; false, with the benchmark's error, when the
// plug-in cannot be loaded.
bool Prepare(benchmark::State& state, SxfDocument& sxf, int count) {
    if (!sxf.Loaded()) {
        state.SkipWithError("the SXF plug-in was not loaded");
        return false;
    }
    BuildDrawing(sxf.Document(), count);
    return true;
}

void BM_SxfExport(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SxfDocument sxf;
    if (!Prepare(state, sxf, count))
        return;
    const TemporaryFile target("brivel-sxf-bench-export.sfc");
    for (auto _ : state) {
        if (!sxf.Export(target.GetPath()))
            state.SkipWithError("the drawing was not exported");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SxfImport(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SxfDocument sxf;
    if (!Prepare(state, sxf, count))
        return;
    const TemporaryFile source("brivel-sxf-bench-import.sfc");
    if (!sxf.Export(source.GetPath())) {
        state.SkipWithError("the drawing was not exported");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sxf.Document().OnNewDocument();
        state.ResumeTiming();
        if (!sxf.Import(source.GetPath()))
            state.SkipWithError("the drawing was not imported");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_SxfExport)
    ->Name("Sxf/Export")
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SxfImport)
    ->Name("Sxf/Import")
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
