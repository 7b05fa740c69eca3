// Filling the layer-tab strip of the main view as it does when a drawing opens or its layers
// change: every tab is taken away and one tab is added for each layer of the page, at 10 and
// at 1,000 layers. Each tab is measured once as it is added, so the strip of 1,000 layers
// takes about a hundred times as long as that of 10.

#include "BenchSupport.h"

#include "app/TabFrame.h"
#include "app/TabObject.h"
#include "app/TabScrollView.h"
#include "core/CadLayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BM_LayerTabs(benchmark::State& state) {
    EnsureApplication();
    std::vector<CObjectPtr<CCadLayer>> layers;
    for (int index = 0; index < state.range(0); ++index)
        layers.emplace_back(new CCadLayer("Layer " + std::to_string(index + 1)));
    CTabFrame frame;
    frame.SetView(new CTabScrollView);
    frame.resize(1024, 768);
    for (auto _ : state) {
        frame.RemoveAll();
        for (const CObjectPtr<CCadLayer>& layer : layers)
            frame.AddTab(std::make_unique<CLayerTabObject>(layer));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_LayerTabs)
    ->Name("TabStrip/LayerTabs")
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
