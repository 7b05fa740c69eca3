// Importing and exporting a DXF drawing of 100,000 entities (lines, arcs, circles,
// lightweight polylines and texts on eight layers) through the DXF library's import entry
// and the document's save, as the user runs them; and importing one line inserted through
// blocks nested deep, each inserting the next twice, beside a file of as many lines side by
// side: the cost of an import follows the shapes it makes, not how deep they are nested; and
// importing drawings of 1,000, 4,000 and 16,000 layers, at the same cost per layer.

#include "BenchSupport.h"

#include "DxfImport.h"

#include "app/BrivelDoc.h"
#include "pluginhost/PluginManager.h"
#include "shapes/ShapePrototypes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr int kEntityCount = 100000;
constexpr int kLayerCount = 8;
constexpr int kPolylineVertices = 8;

// Writes group pairs the way a current CAD program writes an R2000 file: CR LF line ends,
// handles, owner handles and subclass markers on every entity.
class DxfSampleText {
public:
    void Pair(int code, const std::string& value) {
        char head[16];
        std::snprintf(head, sizeof head, "%3d\r\n", code);
        m_text += head;
        m_text += value;
        m_text += "\r\n";
    }
    void Pair(int code, int value) { Pair(code, std::to_string(value)); }
    void Real(int code, double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10f", value);
        Pair(code, text);
    }
    void Point(int code, double x, double y) {
        Real(code, x);
        Real(code + 10, y);
        Real(code + 20, 0.0);
    }
    // The common head of an entity: type, handle, owner, layer, subclass.
    void Entity(const char* type, const char* subclass, int layer) {
        Pair(0, type);
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", ++m_handle);
        Pair(5, handle);
        Pair(330, "1F");
        Pair(100, "AcDbEntity");
        Pair(8, LayerName(layer));
        Pair(100, subclass);
    }
    static std::string LayerName(int layer) { return "LAYER-" + std::to_string(layer); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_handle = 0x100;
};

// A TABLES section with a layer table of count layers, coloured in turn.
void WriteLayerTable(DxfSampleText& dxf, int count) {
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "TABLES");
    dxf.Pair(0, "TABLE");
    dxf.Pair(2, "LAYER");
    dxf.Pair(70, count);
    for (int layer = 0; layer < count; ++layer) {
        dxf.Pair(0, "LAYER");
        dxf.Pair(100, "AcDbSymbolTableRecord");
        dxf.Pair(100, "AcDbLayerTableRecord");
        dxf.Pair(2, DxfSampleText::LayerName(layer));
        dxf.Pair(70, 0);
        dxf.Pair(62, layer % 255 + 1);
        dxf.Pair(6, "CONTINUOUS");
    }
    dxf.Pair(0, "ENDTAB");
    dxf.Pair(0, "ENDSEC");
}

void WriteHeaderAndTables(DxfSampleText& dxf) {
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "HEADER");
    dxf.Pair(9, "$ACADVER");
    dxf.Pair(1, "AC1015");
    dxf.Pair(9, "$INSUNITS");
    dxf.Pair(70, 4);
    dxf.Pair(9, "$EXTMIN");
    dxf.Point(10, 0, 0);
    dxf.Pair(9, "$EXTMAX");
    dxf.Point(10, 1000, 500);
    dxf.Pair(0, "ENDSEC");
    WriteLayerTable(dxf, kLayerCount);
}

void WriteEntity(DxfSampleText& dxf, int index) {
    const double x = (index % 400) * 2.5 + 0.123456789;
    const double y = (index / 400) * 2.0 + 0.987654321;
    const int layer = index % kLayerCount;
    switch (index % 5) {
    case 0:
        dxf.Entity("LINE", "AcDbLine", layer);
        dxf.Point(10, x, y);
        dxf.Point(11, x + 1.75, y + 0.625);
        break;
    case 1:
        dxf.Entity("ARC", "AcDbCircle", layer);
        dxf.Point(10, x, y);
        dxf.Real(40, 0.875);
        dxf.Pair(100, "AcDbArc");
        dxf.Real(50, 15.0 + index % 90);
        dxf.Real(51, 200.0 + index % 120);
        break;
    case 2:
        dxf.Entity("CIRCLE", "AcDbCircle", layer);
        dxf.Point(10, x, y);
        dxf.Real(40, 0.5 + (index % 7) * 0.0625);
        break;
    case 3:
        dxf.Entity("LWPOLYLINE", "AcDbPolyline", layer);
        dxf.Pair(90, kPolylineVertices);
        dxf.Pair(70, index % 2);
        dxf.Real(43, 0.0);
        for (int vertex = 0; vertex < kPolylineVertices; ++vertex) {
            dxf.Real(10, x + vertex * 0.25);
            dxf.Real(20, y + (vertex % 2) * 0.375);
        }
        break;
    default:
        dxf.Entity("TEXT", "AcDbText", layer);
        dxf.Point(10, x, y);
        dxf.Real(40, 0.35);
        dxf.Pair(1, "Text " + std::to_string(index));
        dxf.Pair(100, "AcDbText");
        break;
    }
}

// The drawing, written once to a temporary file that the benchmarks read; the file goes when
// the program ends.
class SampleDxf {
public:
    SampleDxf() : m_file("brivel-dxf-bench.dxf") {
        DxfSampleText dxf;
        WriteHeaderAndTables(dxf);
        dxf.Pair(0, "SECTION");
        dxf.Pair(2, "ENTITIES");
        for (int index = 0; index < kEntityCount; ++index)
            WriteEntity(dxf, index);
        dxf.Pair(0, "ENDSEC");
        dxf.Pair(0, "EOF");
        std::ofstream(m_file.GetPath(), std::ios::binary) << dxf.Text();
    }

    const std::string& GetPath() const { return m_file.GetPath(); }

private:
    TemporaryFile m_file;
};

const std::string& SampleFile() {
    static const SampleDxf drawing;
    return drawing.GetPath();
}

// Blocks B0 ... B<depth>, each inserting the next twice side by side, the last holding one
// line; the ENTITIES insert B0: 2^depth lines in groups nested depth + 1 deep.
std::string NestedInsertsText(int depth) {
    DxfSampleText dxf;
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "BLOCKS");
    for (int level = 0; level <= depth; ++level) {
        dxf.Pair(0, "BLOCK");
        dxf.Pair(2, "B" + std::to_string(level));
        dxf.Point(10, 0, 0);
        if (level == depth) {
            dxf.Entity("LINE", "AcDbLine", 0);
            dxf.Point(10, 0, 0);
            dxf.Point(11, 1, 1);
        }
        for (int copy = 0; copy < 2 && level < depth; ++copy) {
            dxf.Entity("INSERT", "AcDbBlockReference", 0);
            dxf.Pair(2, "B" + std::to_string(level + 1));
            dxf.Point(10, copy << (depth - level), 0);
        }
        dxf.Pair(0, "ENDBLK");
    }
    dxf.Pair(0, "ENDSEC");
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "ENTITIES");
    dxf.Entity("INSERT", "AcDbBlockReference", 0);
    dxf.Pair(2, "B0");
    dxf.Point(10, 0, 0);
    dxf.Pair(0, "ENDSEC");
    dxf.Pair(0, "EOF");
    return dxf.Text();
}

// The same number of lines, each an entity of its own.
std::string FlatLinesText(int count) {
    DxfSampleText dxf;
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "ENTITIES");
    for (int index = 0; index < count; ++index) {
        dxf.Entity("LINE", "AcDbLine", 0);
        dxf.Point(10, index, 0);
        dxf.Point(11, index + 1, 1);
    }
    dxf.Pair(0, "ENDSEC");
    dxf.Pair(0, "EOF");
    return dxf.Text();
}

// A file of count layers, each in the layer table and holding one line of its own, drawn
// layer after layer.
std::string LayeredLinesText(int count) {
    DxfSampleText dxf;
    WriteLayerTable(dxf, count);
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "ENTITIES");
    for (int layer = 0; layer < count; ++layer) {
        dxf.Entity("LINE", "AcDbLine", layer);
        dxf.Point(10, 0, layer);
        dxf.Point(11, 100, layer);
    }
    dxf.Pair(0, "ENDSEC");
    dxf.Pair(0, "EOF");
    return dxf.Text();
}

// A document with the DXF library registered as the program loads it; the scale question is
// answered No and failures are counted.
class DxfDocument {
public:
    DxfDocument() {
        RegisterShapePrototypes();
        PluginInfo info{};
        info.signature = kPluginSignature;
        dxf::InitPlugin(&info);
        GetPluginManager().AddPlugin(std::make_unique<CPlugin>("Pallomar", info));
        dxf::SetImportPrompts(
            {[] { return dxf::ScaleAnswer::No; }, [this](const std::string&) { ++m_failures; }});
        m_document.OnNewDocument();
    }
    ~DxfDocument() {
        dxf::SetImportPrompts({});
        GetPluginManager().RemoveAllPlugins();
    }
    DxfDocument(const DxfDocument&) = delete;
    DxfDocument& operator=(const DxfDocument&) = delete;

    bool Import(const std::string& path) {
        return dxf::DXFImportCallback(PLUGIN_MSG_IMPORT, const_cast<char*>(path.c_str()), 0) == 1 &&
               m_failures == 0;
    }
    CBrivelDoc& Document() { return m_document; }

private:
    // The document measures the printer's paper when it is made, so the application comes
    // first.
    bool m_applicationReady = (EnsureApplication(), true);
    CBrivelDoc m_document;
    int m_failures = 0;
};

// Imports the file again on every round into a new document.
void ImportRounds(benchmark::State& state, const std::string& path) {
    DxfDocument dxf;
    for (auto _ : state) {
        state.PauseTiming();
        dxf.Document().OnNewDocument();
        state.ResumeTiming();
        if (!dxf.Import(path))
            state.SkipWithError("the drawing was not imported");
    }
}

void BM_DxfImport(benchmark::State& state) {
    const std::string& path = SampleFile();
    ImportRounds(state, path);
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_DxfExport(benchmark::State& state) {
    DxfDocument dxf;
    if (!dxf.Import(SampleFile())) {
        state.SkipWithError("the drawing was not imported");
        return;
    }
    const std::string target =
        (std::filesystem::temp_directory_path() / "brivel-dxf-bench-export.dxf").string();
    for (auto _ : state) {
        if (!dxf.Document().OnSaveDocument(target))
            state.SkipWithError("the drawing was not exported");
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(target)));
    std::error_code error;
    std::filesystem::remove(target, error);
}

// Imports the text, written once to a temporary file, on every round; lines is the number of
// lines it makes.
void ImportEachRound(benchmark::State& state, const std::string& text, int64_t lines) {
    const TemporaryFile file("brivel-dxf-bench-lines.dxf");
    std::ofstream(file.GetPath(), std::ios::binary) << text;
    ImportRounds(state, file.GetPath());
    state.SetItemsProcessed(state.iterations() * lines);
}

// range(0): the nesting depth; 2^depth lines.
void BM_DxfImportNestedInserts(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    ImportEachRound(state, NestedInsertsText(depth), int64_t{1} << depth);
}

// range(0): the number of lines.
void BM_DxfImportFlatLines(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ImportEachRound(state, FlatLinesText(count), count);
}

// range(0): the number of layers, one line on each.
void BM_DxfImportLayers(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ImportEachRound(state, LayeredLinesText(count), count);
}

} // namespace

BENCHMARK(BM_DxfImportLayers)
    ->Name("Dxf/ImportLayers")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportNestedInserts)
    ->Name("Dxf/ImportNestedInserts")
    ->Arg(12)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImportFlatLines)
    ->Name("Dxf/ImportFlatLines")
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfImport)->Name("Dxf/Import100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExport)->Name("Dxf/Export100k")->Unit(benchmark::kMillisecond);
