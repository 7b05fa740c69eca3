// Saving and opening a Corvane drawing of 100,000 lines and polylines through the Wendric
// plug-in's writer and reader, driven with the messages the program sends.

#include "BenchSupport.h"

#include "CorvaneImport.h"
#include "CorvaneWriter.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadPage.h"
#include "core/CadSheet.h"
#include "shapes/ShapePrototypes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string BenchPath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// The current page written through the export messages; false when the writer failed.
bool ExportPage(CBrivelDoc& document, const std::string& path) {
    const CObjectPtr<CCadPage> page = document.GetCurrentPage();
    CCorvaneWriter writer;
    PluginExportBegin begin{};
    begin.size = sizeof begin;
    // Both fields point into the caller's string, which has to stay alive while they are in use.
    begin.path = begin.path2 = path.c_str();
    begin.layerCount = page->GetLayerCount();
    int status = writer.Begin(begin);
    // The status is tested before each sheet, so a failed Begin writes none and a failed sheet
    // ends the loop.
    for (CCadSheet* sheet = page->GetFirstSheet(); sheet && status == PLUGIN_STATUS_OK;
         sheet = sheet->GetNext()) {
        // The record below is given only the first and last layer; which sheet is meant is told
        // through the document's current sheet, so this has to come before WriteSheet.
        document.SetCurrentSheet(sheet, ViewNotify::No);
        PluginExportSheet record{};
        record.size = sizeof record;
        record.firstLayer = page->GetFirstLayer();
        record.lastLayer = page->GetLastLayer();
        status = writer.WriteSheet(record);
    }
    // End stands on the left of the && so that it runs even after an earlier step has failed.
    return writer.End() == PLUGIN_STATUS_OK && status == PLUGIN_STATUS_OK;
}

void BM_CorvaneExport(benchmark::State& state) {
    EnsureApplication();
    RegisterShapePrototypes();
    CBrivelDoc document;
    BuildLinesAndPolylines(document);
    const std::string path = BenchPath("brivel-corvane-bench.kvd");
    for (auto _ : state)
        if (!ExportPage(document, path))
            state.SkipWithError("the drawing was not saved");
    state.SetItemsProcessed(state.iterations() * kLinesAndPolylinesCount);
    // The size is that of the file the last round left, so the removal has to wait until after
    // this.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

void BM_CorvaneImport(benchmark::State& state) {
    EnsureApplication();
    RegisterShapePrototypes();
    const std::string path = BenchPath("brivel-corvane-bench-open.kvd");
    {
        // The inner block destroys the source drawing before the target document is made, so the
        // two never exist side by side.
        CBrivelDoc source;
        BuildLinesAndPolylines(source);
        ExportPage(source, path);
    }
    CBrivelDoc document;
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the document between rounds with the clock stopped, so each import starts from a
        // new drawing and only the import is timed.
        document.OnNewDocument();
        state.ResumeTiming();
        if (!kvd::ImportDrawing(path))
            state.SkipWithError("the drawing did not open");
    }
    state.SetItemsProcessed(state.iterations() * kLinesAndPolylinesCount);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_CorvaneExport)->Name("Corvane/Export100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorvaneImport)->Name("Corvane/Import100k")->Unit(benchmark::kMillisecond);
