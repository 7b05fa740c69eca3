// Opening and saving native drawings of 100,000 and 1,000,000 shapes (bench/MixedDrawing.h)
// through the document's own open and save, as the user runs them. Opening includes the first
// search, which the spatial indexes built during the open answer. And opening drawings of
// 1,000, 4,000 and 16,000 layers, and of as many sheets, each holding one line, so that every
// one of them is read, named and looked up by its sheet's entries: the time per layer (sheet)
// stays the same whatever their number, also with the page and sheet pane showing the sheets.

#include "BenchSupport.h"
#include "MixedDrawing.h"

#include "app/BrivelDoc.h"
#include "app/PageSheetPane.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "core/ScreenViewProxy.h"
#include "core/ShapeLocation.h"
#include "core/SnapPoint.h"
#include "platform/CommandRouter.h"
#include "shapes/LineShape.h"
#include "shapes/ShapePrototypes.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

// Opens the file into a new document on every round, as the user opens one, and runs then on
// it; closing it is not timed.
template <class Then>
void OpenRounds(benchmark::State& state, const std::string& path, Then&& then) {
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CBrivelDoc>();
        state.ResumeTiming();
        if (!document->OnOpenDocument(path))
            state.SkipWithError("the drawing did not open");
        then(*document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}

void BM_NativeFileOpen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = SampleFile(count);
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    OpenRounds(state, path, SearchOnce);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes);
}

enum class Structure { Layers, Sheets };

std::string NumberedName(const char* prefix, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%s-%05d", prefix, number);
    return name;
}

void AddLine(CBrivelDoc& document, CCadSheet* sheet, CCadLayer* layer, int number) {
    const CObjectPtr<CLineShape> line(new CLineShape);
    const double y = (number % 200) * 1.25;
    line->SetPoint(0, {10, y});
    line->SetPoint(1, {60, y});
    document.AddShape(CShapeLocation(document.GetCurrentPage().Get(), sheet, layer, nullptr),
                      line.Get());
}

// A drawing whose one page has count layers (or sheets), named as other programs name theirs,
// each with a line; saved once to a temporary file that goes when the program ends.
class StructuredDrawing {
public:
    StructuredDrawing(Structure structure, int count)
        : m_file(std::string("brivel-structure-bench-") +
                 (structure == Structure::Layers ? "layers-" : "sheets-") + std::to_string(count) +
                 ".bvx") {
        EnsureApplication();
        RegisterShapePrototypes();
        CBrivelDoc document;
        document.OnNewDocument();
        for (int number = 1; number <= count; ++number) {
            CObjectPtr<CCadSheet> sheet = document.GetCurrentSheet();
            CObjectPtr<CCadLayer> layer = document.GetCurrentLayer();
            // The new document's own sheet and layer are the first.
            if (number > 1 && structure == Structure::Layers)
                document.AddLayer(layer, nullptr, NumberedName("A-WALL", number).c_str(),
                                  kDefaultLayerFlag);
            if (number > 1 && structure == Structure::Sheets)
                document.AddSheet(sheet, nullptr, NumberedName("Detail", number).c_str(), 0);
            AddLine(document, sheet.Get(), layer.Get(), number);
        }
        document.OnSaveDocument(m_file.GetPath());
    }

    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    TemporaryFile m_file;
};

const std::string& StructuredFile(Structure structure, int count) {
    static std::map<std::pair<Structure, int>, std::unique_ptr<StructuredDrawing>> drawings;
    std::unique_ptr<StructuredDrawing>& drawing = drawings[{structure, count}];
    if (!drawing)
        drawing = std::make_unique<StructuredDrawing>(structure, count);
    return drawing->GetPath();
}

void OpenStructured(benchmark::State& state, Structure structure) {
    const int count = static_cast<int>(state.range(0));
    OpenRounds(state, StructuredFile(structure, count), [](CBrivelDoc&) {});
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_NativeFileOpenLayers(benchmark::State& state) {
    OpenStructured(state, Structure::Layers);
}

void BM_NativeFileOpenSheets(benchmark::State& state) {
    OpenStructured(state, Structure::Sheets);
}

// The drawings of many sheets opened with the page and sheet pane attached, which shows them
// when the open ends, as the program's File Open does.
void BM_NativeFileOpenSheetsWithPane(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = StructuredFile(Structure::Sheets, count);
    plat::CommandRouter router;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CBrivelDoc>();
        auto pane = std::make_unique<CCadPageFormView>(*document, router);
        state.ResumeTiming();
        if (!document->OnOpenDocument(path))
            state.SkipWithError("the drawing did not open");
        document->SendInitialUpdate();
        state.PauseTiming();
        const QTreeWidgetItem* page = pane->GetTree()->topLevelItem(0);
        if (!page || page->childCount() != count) {
            state.SkipWithError("the pane does not show every sheet");
            break;
        }
        pane.reset();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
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
BENCHMARK(BM_NativeFileOpenLayers)
    ->Name("NativeFile/OpenLayers")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeFileOpenSheets)
    ->Name("NativeFile/OpenSheets")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeFileOpenSheetsWithPane)
    ->Name("NativeFile/OpenSheetsWithPane")
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
