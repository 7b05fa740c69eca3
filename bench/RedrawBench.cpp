// Redrawing the main view's whole client area (1920 x 1080 pixels) over a drawing of 100,000
// lines on four layers, with the whole A3 paper in the window: work area, paper and grid, the
// page, the tool's feedback and the marks, as every repaint of the window does.

#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/TabFrame.h"
#include "core/CadLayer.h"
#include "core/OptionManager.h"
#include "shapes/LineShape.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapeCount = 100000;
constexpr int kLayerCount = 4;
const QSize kClientSize{1920, 1080};

// The views need an application object; the benchmark executable has none of its own.
void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "brivel-bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

// Lines of every direction and length up to 40 mm spread over the paper, on the layers in
// turn; the same drawing on every run.
void AddLines(CBrivelDoc& document) {
    std::vector<CObjectPtr<CCadLayer>> layers{document.GetCurrentLayer()};
    while (static_cast<int>(layers.size()) < kLayerCount) {
        CObjectPtr<CCadLayer> layer;
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
        layers.push_back(layer);
    }
    const CFloatPoint paper = document.GetPaperExtent();
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 0xFFFF;
    };
    for (int index = 0; index < kShapeCount; ++index) {
        const CShapeLocation end(document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                                 layers[static_cast<size_t>(index % kLayerCount)].Get(), nullptr);
        const CFloatPoint from{next() * paper.x, next() * paper.y};
        const CFloatPoint to{from.x + (next() - 0.5) * 40, from.y + (next() - 0.5) * 40};
        const CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, from);
        line->SetPoint(1, to);
        document.AddShape(end, line.Get());
    }
}

void ViewRedraw100k(benchmark::State& state) {
    EnsureApplication();
    GetOptionManager() = COptionManager();
    CBrivelDoc document;
    document.OnNewDocument();
    AddLines(document);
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
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}

} // namespace

BENCHMARK(ViewRedraw100k)->Name("View/Redraw100k")->Unit(benchmark::kMillisecond);
