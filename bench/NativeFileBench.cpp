// Opening and saving a native drawing of 100,000 shapes (three lines to every open polyline
// of six vertices) spread over two sheets and eight layers, through the document's own open
// and save, as the user runs them.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/OptionManager.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/ShapePrototypes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr int kShapeCount = kLinesAndPolylinesCount;

// The drawing, saved once to a temporary file that the benchmarks read; the file goes when
// the program ends.
class SampleDrawing {
public:
    SampleDrawing() : m_file("brivel-native-bench.bvx") {
        EnsureApplication();
        RegisterShapePrototypes();
        CBrivelDoc document;
        BuildLinesAndPolylines(document);
        document.OnSaveDocument(m_file.GetPath());
    }

    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    TemporaryFile m_file;
};

const std::string& SampleFile() {
    static const SampleDrawing drawing;
    return drawing.GetPath();
}

void BM_NativeFileOpen(benchmark::State& state) {
    const std::string& path = SampleFile();
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    CBrivelDoc document;
    for (auto _ : state) {
        if (!document.OnOpenDocument(path))
            state.SkipWithError("the drawing did not open");
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_NativeFileSave(benchmark::State& state) {
    const std::string& path = SampleFile();
    CBrivelDoc document;
    document.OnOpenDocument(path);
    const std::string target =
        (std::filesystem::temp_directory_path() / "brivel-native-bench-save.bvx").string();
    for (auto _ : state) {
        if (!document.OnSaveDocument(target))
            state.SkipWithError("the drawing was not saved");
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(target)));
    std::filesystem::remove(target);
}

} // namespace

BENCHMARK(BM_NativeFileOpen)->Name("NativeFile/Open100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeFileSave)->Name("NativeFile/Save100k")->Unit(benchmark::kMillisecond);
