// One pass of the milling export over 10,000 lines in random order: every shape is chosen by
// the nearest start point from where the tool stands and written as G-code.

#include "BenchSupport.h"

#include "Toolpath.h"
#include "app/BrivelDoc.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ShapePrototypes.h"

#include "BrivelExports.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

namespace {

constexpr int kLineCount = 10000;

void CutPass10k(benchmark::State& state) {
    EnsureApplication();
    RegisterShapePrototypes();
    CBrivelDoc document;
    document.OnNewDocument();
    GetPluginManager().SetCurrentDocument(&document);
    Sequence random;
    std::vector<spindra::ToolpathShape> shapes(kLineCount);
    for (spindra::ToolpathShape& shape : shapes) {
        // Braced initialisers are evaluated from left to right, so the sequence always supplies
        // start x, start y, end x and end y in that order, within 400 by 300.
        const CFloatPoint points[2] = {{random.Next() * 400, random.Next() * 300},
                                       {random.Next() * 400, random.Next() * 300}};
        CCadObject* line = CC_CreateObject(kTypeLine, points, sizeof points);
        const bool read = spindra::ReadToolpathShape(line, shape);
        // The object is released as soon as it is read; the timed loop works from the shapes
        // alone.
        CC_ReleaseObject(line);
        if (!read) {
            state.SkipWithError("no line was made");
            return;
        }
    }
    for (auto _ : state) {
        // A new stream and plotter each round keep text and plotter state from carrying over.
        std::ostringstream out;
        spindra::CCNCPlotter plotter;
        plotter.WriteHeader(out, {0, 0}, 10, 2, 150, 150, 1.5, 0);
        spindra::CutShapes(out, plotter, 1, shapes);
        // Using the length of the text keeps the output from being optimised away; the copy made
        // by str() is timed as well.
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(state.iterations() * kLineCount);
    GetPluginManager().SetCurrentDocument(nullptr);
}

} // namespace

BENCHMARK(CutPass10k)->Name("GCode/CutPass10k")->Unit(benchmark::kMillisecond);
