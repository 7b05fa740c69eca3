// Opening and saving native drawings of 100,000 and 1,000,000 shapes (bench/MixedDrawing.h)
// through the document's own open and save, as the user runs them. Opening includes the first
// search, which the spatial indexes built during the open answer.

#include "BenchSupport.h"
#include "MixedDrawing.h"

#include "app/BrivelDoc.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "shapes/ShapePrototypes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// The drawing of count shapes, saved once to a temporary file that the benchmarks read; the
// file goes when the program ends.
class SampleDrawing {
public:
    explicit SampleDrawing(int count)
        : m_file("brivel-native-bench-" + std::to_string(count) + ".bvx") {
        EnsureApplication();
        RegisterShapePrototypes();
        CBrivelDoc document;
        document.OnNewDocument();
        BuildMixedDrawing(document, count);
        document.OnSaveDocument(m_file.GetPath());
    }

    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    TemporaryFile m_file;
};

const std::string& SampleFile(int count) {
    static std::map<int, std::unique_ptr<SampleDrawing>> drawings;
    std::unique_ptr<SampleDrawing>& drawing = drawings[count];
    if (!drawing)
        drawing = std::make_unique<SampleDrawing>(count);
    return drawing->GetPath();
}

// One search over every list of the page: the first move of the pointer over the drawing.
void SearchOnce(CBrivelDoc& document) {
    CScreenView view;
    view.SetDocument(&document);
    view.FitPaperRect({1000, 1000}, CFloatRect(0, 250, 250, 0));
    CSnapPoint snap;
    document.SnapToPoint(*view.GetProxy(), snap, {10, 10}, kSnapEndPoint, SheetScope::AllSheets,
                         LayerScope::AllLayers);
    view.SetDocument(nullptr);
}

void BM_NativeFileOpen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = SampleFile(count);
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        // Each file opens into a new document, as the user opens one; closing it is not timed.
        state.PauseTiming();
        auto document = std::make_unique<CBrivelDoc>();
        state.ResumeTiming();
        if (!document->OnOpenDocument(path))
            state.SkipWithError("the drawing did not open");
        SearchOnce(*document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_NativeFileSave(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = SampleFile(count);
    CBrivelDoc document;
    document.OnOpenDocument(path);
    const std::string target =
        (std::filesystem::temp_directory_path() / "brivel-native-bench-save.bvx").string();
    for (auto _ : state) {
        if (!document.OnSaveDocument(target))
            state.SkipWithError("the drawing was not saved");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(target)));
    std::filesystem::remove(target);
}

} // namespace

// The indexes are loaded on worker threads: the time is the wall clock's, and the CPU time
// counts every thread.
BENCHMARK(BM_NativeFileOpen)
    ->Name("NativeFile/Open")
    ->Arg(100000)
    ->Arg(1000000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeFileSave)
    ->Name("NativeFile/Save")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
