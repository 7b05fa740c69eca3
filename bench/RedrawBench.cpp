// Redrawing the main view's whole client area (1920 x 1080 pixels) over the drawing of 100,000
// lines and polylines on two sheets and eight layers, with the whole paper in the window: work
// area, paper and grid, the page, the tool's feedback and the marks, as every repaint of the window
// does.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/TabFrame.h"
#include "core/OptionManager.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QSize kClientSize{1920, 1080};

void ViewRedraw100k(benchmark::State& state) {
    EnsureApplication();
    GetOptionManager() = COptionManager();
    CBrivelDoc document;
    document.OnNewDocument();
    BuildLinesAndPolylines(document);
    CTabFrame frame;
    auto* view = new CBrivelView(document);
    frame.SetView(view);
    frame.show();
    frame.resize(kClientSize + (frame.size() - view->size()));
    view->FitPaper();
    view->UpdateWindow();
    for (auto _ : state) {
        view->InvalidateAll();
        view->UpdateWindow();
    }
    state.SetItemsProcessed(state.iterations() * kLinesAndPolylinesCount);
}

} // namespace

BENCHMARK(ViewRedraw100k)->Name("View/Redraw100k")->Unit(benchmark::kMillisecond);
