// The Boolean tool of the Standard library on two closed polygons of 10,000 vertices each that
// cross at 400 points: a circle of radius 100 mm and a wavy ring round it. The library is
// loaded into the program's plug-in manager and its tool is driven as the host drives it: two
// picks make the result and one undo step, which the benchmark takes back after each round.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeList.h"
#include "platform/Dc.h"
#include "pluginhost/PluginManager.h"
#include "pluginhost/PluginTool.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"
#include "tools/CadToolManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

namespace {

constexpr int kVertexCount = 10000;
constexpr int kWaves = 200; // two crossings each
constexpr int kModeControl = 1015;

CShapeLocation AddRing(CBrivelDoc& document, double waveHeight) {
    auto* polygon = new CPolygonShape;
    for (int i = 0; i < kVertexCount; ++i) {
        const double angle = 2 * std::numbers::pi * i / kVertexCount;
        const double radius = 100 + waveHeight * std::sin(kWaves * angle);
        polygon->AddVertex({150 + radius * std::cos(angle), 150 + radius * std::sin(angle)});
    }
    polygon->SetLoop(1);
    const CObjectPtr<CCadShape> held(polygon);
    const CLayerLocation here{document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                              document.GetCurrentLayer().Get()};
    return document.AddShape(CShapeLocation(here, nullptr), polygon);
}

// A view-less window on the document, for the tool's calls that want one.
class BenchView : public CProxyOwner {
public:
    explicit BenchView(CCadDocument& document) : m_document(document) {}
    CCadDocument* GetDocument() const override { return &m_document; }
    QSize GetClientSize() const override { return {800, 600}; }
    std::unique_ptr<plat::Dc> CreateClientDC() override { return nullptr; }
    void OnPrepareDC(plat::Dc&) override {}
    void InvalidateDeviceRect(const plat::PixelRect&) override {}

private:
    CCadDocument& m_document;
};

void Combine(benchmark::State& state, int mode) {
    EnsureApplication();
    RegisterShapePrototypes();
    CBrivelDoc document;
    if (!document.OnNewDocument()) {
        state.SkipWithError("no document");
        return;
    }
    GetPluginManager().SetCurrentDocument(&document);
    CCadToolManager tools;
    const std::string path =
        (std::filesystem::path(BRIVEL_PLUGIN_OUTPUT_DIR) / "Standard.so").string();
    if (GetPluginManager().LoadPlugin(path, tools) != 1) {
        state.SkipWithError("Standard.so not loaded");
        return;
    }
    CPluginTool* tool = nullptr;
    for (CPluginTool* candidate : GetPluginManager().GetPlugin(0)->GetTools())
        if (std::string(candidate->GetToolName()) == "BooleanOperation")
            tool = candidate;
    BenchView view(document);
    CScreenViewProxy proxy(&view, nullptr);
    tool->Activate(&document);
    tool->SetInt(kModeControl, mode);
    const CShapeLocation circle = AddRing(document, 0);
    const CShapeLocation wavy = AddRing(document, 3);
    for (auto _ : state) {
        tool->AddSelection(&document, circle, {250, 150});
        tool->OnSelect(proxy, 1);
        tool->AddSelection(&document, wavy, {250, 150});
        tool->OnSelect(proxy, 1);
        state.PauseTiming();
        if (document.CanUndo())
            document.OnEditUndo();
        else
            state.SkipWithError("no result");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kVertexCount);
    tool->Deactivate(&document);
    GetPluginManager().RemoveAllPlugins();
    GetPluginManager().SetCurrentDocument(nullptr);
}

void BM_BooleanPolygons10k(benchmark::State& state) {
    Combine(state, static_cast<int>(state.range(0)));
}

} // namespace

// Argument: 0 AND, 1 OR, 2 SUB.
BENCHMARK(BM_BooleanPolygons10k)
    ->Name("Boolean/Polygons10k")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);
