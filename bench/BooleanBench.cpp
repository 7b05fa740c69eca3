// The Boolean tool of the Standard library on two closed polygons of 10,000 vertices each that
// cross at 400 points: a circle of radius 100 mm and a wavy ring round it. The library is
// loaded into the program's plug-in manager and its tool is driven as the host drives it: two
// picks make the result and one undo step, which the benchmark takes back after each round.

#include "StandardBenchSupport.h"

#include "shapes/PolygonShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kVertexCount = 10000;
constexpr int kWaves = 200; // two crossings each
constexpr int kModeControl = 1015;

CCadShape* MakeRing(double waveHeight) {
    auto* polygon = new CPolygonShape;
    for (int i = 0; i < kVertexCount; ++i) {
        const double angle = 2 * std::numbers::pi * i / kVertexCount;
        const double radius = 100 + waveHeight * std::sin(kWaves * angle);
        polygon->AddVertex({150 + radius * std::cos(angle), 150 + radius * std::sin(angle)});
    }
    polygon->SetLoop(1);
    return polygon;
}

void Combine(benchmark::State& state, int mode) {
    StandardBench bench("BooleanOperation");
    CPluginTool* tool = bench.GetTool();
    if (!tool) {
        state.SkipWithError("Standard.so not loaded");
        return;
    }
    CBrivelDoc& document = bench.GetDocument();
    tool->SetInt(kModeControl, mode);
    const CShapeLocation circle = bench.AddShape(MakeRing(0));
    const CShapeLocation wavy = bench.AddShape(MakeRing(3));
    for (auto _ : state) {
        tool->AddSelection(&document, circle, {250, 150});
        tool->OnSelect(bench.GetProxy(), 1);
        tool->AddSelection(&document, wavy, {250, 150});
        tool->OnSelect(bench.GetProxy(), 1);
        state.PauseTiming();
        if (document.CanUndo())
            document.OnEditUndo();
        else
            state.SkipWithError("no result");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kVertexCount);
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
