// Searching and drawing large drawings (bench/MixedDrawing.h) of 100,000 and 1,000,000 shapes:
// snapping as a snapping tool does on every mouse move, picking a shape by a click and by a
// band, redrawing the main view over the whole page and zoomed in to a hundredth of it, and
// the memory a shape takes with its share of the spatial index. The searches look at the
// drawing at about 4 pixels to the millimetre; the pointer visits a fixed round of places.

#include "BenchSupport.h"
#include "MixedDrawing.h"

#include "app/BrivelDoc.h"
#include "app/BrivelView.h"
#include "app/TabFrame.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeList.h"
#include "core/SnapPoint.h"
#include "tools/CadTool.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kPointerPlaces = 256;
constexpr uint32_t kPointKinds = kSnapEndPoint | kSnapMidPoint | kSnapCenter | kSnapCross;
constexpr double kSearchPixelsPerMm = 4;
constexpr double kBandSide = 20;
const QSize kClientSize{1920, 1080};

// One drawing of each size, built once and shared by the benchmarks, with a view of it at
// the search scale and the round of pointer places.
class Drawing {
public:
    // The application must exist before the document.
    explicit Drawing(int count) : m_count(count) {
        GetOptionManager() = COptionManager();
        m_document.OnNewDocument();
        BuildMixedDrawing(m_document, count);
        const double side = MixedDrawingSide(count);
        const double shown = 1000 / kSearchPixelsPerMm;
        m_view.SetDocument(&m_document);
        m_view.FitPaperRect({1000, 1000}, CFloatRect(0, shown, shown, 0));
        Sequence random;
        for (CFloatPoint& pointer : m_pointers)
            pointer = {random.Next() * side, random.Next() * side};
        // The first search builds the lists' indexes, which opening a file times.
        CSnapPoint snap;
        m_document.SnapToPoint(Proxy(), snap, m_pointers[0], kPointKinds, SheetScope::AllSheets,
                               LayerScope::AllLayers);
    }
    ~Drawing() { m_view.SetDocument(nullptr); }

    CBrivelDoc& Document() { return m_document; }
    CViewProxy& Proxy() { return *m_view.GetProxy(); }
    const CFloatPoint& Pointer(size_t place) const { return m_pointers[place % kPointerPlaces]; }
    int Count() const { return m_count; }

private:
    int m_count;
    CBrivelDoc m_document;
    CScreenView m_view;
    std::array<CFloatPoint, kPointerPlaces> m_pointers;
};

Drawing& DrawingOf(int count) {
    static std::map<int, std::unique_ptr<Drawing>> drawings;
    std::unique_ptr<Drawing>& drawing = drawings[count];
    if (!drawing) {
        EnsureApplication();
        drawing = std::make_unique<Drawing>(count);
    }
    return *drawing;
}

void SnapQuery(benchmark::State& state) {
    Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    CBrivelDoc& document = drawing.Document();
    size_t place = 0;
    int snapped = 0;
    for (auto _ : state) {
        const CFloatPoint& pointer = drawing.Pointer(place++);
        CSnapPoint snap;
        snapped += document.SnapToPoint(drawing.Proxy(), snap, pointer, kPointKinds,
                                        SheetScope::AllSheets, LayerScope::AllLayers);
        snapped += document.SnapToSurface(drawing.Proxy(), snap, pointer, 0, SheetScope::AllSheets,
                                          LayerScope::AllLayers);
        benchmark::DoNotOptimize(snap);
    }
    state.counters["snapped"] = benchmark::Counter(snapped, benchmark::Counter::kAvgIterations);
}

void PickPoint(benchmark::State& state) {
    Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    size_t place = 0;
    int hits = 0;
    for (auto _ : state) {
        CShapeLocation found;
        hits += drawing.Document().HitTestShape(drawing.Proxy(), drawing.Pointer(place++), found, 1,
                                                LayerScope::AllLayers);
    }
    state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

class BandPicker : public CCadTool {
public:
    BandPicker() : CCadTool(0) {}
};

void PickBand(benchmark::State& state) {
    Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    BandPicker picker;
    picker.SetSelectFlags(SELECT_BAND | SELECT_REPLACE);
    size_t place = 0;
    int picked = 0;
    for (auto _ : state) {
        const CFloatPoint& corner = drawing.Pointer(place++);
        picker.SetBandRect({corner.x, corner.y + kBandSide, corner.x + kBandSide, corner.y});
        picker.SelectInBand(drawing.Proxy(), 0);
        picked += picker.GetPickCount();
        state.PauseTiming();
        picker.ClearSelection(0);
        state.ResumeTiming();
    }
    state.counters["picked"] = benchmark::Counter(picked, benchmark::Counter::kAvgIterations);
}

// The shapes of the current page whose search rectangles meet area (normalised).
int ShapesMeeting(CBrivelDoc& document, const CFloatRect& area) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    const CObjectPtr<CCadSheet> sheet = document.GetCurrentSheet();
    int meeting = 0;
    for (CCadLayer* layer = page->GetFirstLayer(); layer; layer = layer->GetNext()) {
        const CObjectPtr<CShapeList> list = GetSheetShapeList(sheet.Get(), layer);
        for (CCadShape* shape = list ? list->GetHead() : nullptr; shape; shape = shape->GetNext()) {
            CFloatRect rect = shape->GetSearchRect(&document);
            rect.Normalize();
            meeting += rect.left <= area.right && area.left <= rect.right &&
                       rect.bottom <= area.top && area.bottom <= rect.top;
        }
    }
    return meeting;
}

// Repaints the main view's whole client area (1920 x 1080 pixels), as every repaint of the
// window does: work area, paper and grid, the page, the tool's feedback and the marks. The
// view shows the whole paper, or a centred rectangle of the client's shape that holds the
// given share of the paper's area; "drawn" counts the shapes that meet what shows.
void Redraw(benchmark::State& state, double shownShare) {
    Drawing& drawing = DrawingOf(static_cast<int>(state.range(0)));
    CTabFrame frame;
    auto* view = new CBrivelView(drawing.Document());
    frame.SetView(view);
    frame.show();
    frame.resize(kClientSize + (frame.size() - view->size()));
    const double side = MixedDrawingSide(drawing.Count());
    const double aspect = static_cast<double>(view->width()) / view->height();
    const double shownHeight = side * std::sqrt(shownShare / aspect);
    const double shownWidth = shownHeight * aspect;
    const CFloatPoint centre{side / 2, side / 2};
    if (shownShare < 1)
        view->ZoomToRect(CFloatRect(centre.x - shownWidth / 2, centre.y + shownHeight / 2,
                                    centre.x + shownWidth / 2, centre.y - shownHeight / 2));
    else
        view->FitPaper();
    view->UpdateWindow();
    for (auto _ : state) {
        view->InvalidateAll();
        view->UpdateWindow();
    }
    state.counters["drawn"] = ShapesMeeting(drawing.Document(), view->GetVisiblePaperRect());
}

void ViewRedraw(benchmark::State& state) {
    Redraw(state, 1);
}

void ViewRedrawZoomed(benchmark::State& state) {
    Redraw(state, 0.01);
}

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The resident memory a drawing of lines alone adds, with the spatial indexes that its first
// search builds, per shape.
void MemoryPerLine(benchmark::State& state) {
    EnsureApplication();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        auto document = std::make_unique<CBrivelDoc>();
        document->OnNewDocument();
        BuildLineDrawing(*document, count);
        CScreenView view;
        view.SetDocument(document.get());
        view.FitPaperRect({1000, 1000}, CFloatRect(0, 250, 250, 0));
        CSnapPoint snap;
        document->SnapToPoint(*view.GetProxy(), snap, {10, 10}, kPointKinds, SheetScope::AllSheets,
                              LayerScope::AllLayers);
        const size_t after = ResidentBytes();
        state.counters["bytes_per_shape"] =
            static_cast<double>(after - before) / static_cast<double>(count);
        view.SetDocument(nullptr);
    }
}

} // namespace

BENCHMARK(MemoryPerLine)
    ->Name("Memory/LineShape")
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SnapQuery)->Name("Snap/Query")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PickPoint)->Name("Pick/Point")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PickBand)->Name("Pick/Band")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewRedraw)
    ->Name("View/Redraw")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ViewRedrawZoomed)
    ->Name("View/RedrawZoomed")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
