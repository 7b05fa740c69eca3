// Importing and exporting a DXF drawing of 100,000 entities (lines, arcs, circles,
// lightweight polylines and texts on eight layers) through the DXF library's import entry
// and the document's save, as the user runs them.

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
    dxf.Pair(0, "SECTION");
    dxf.Pair(2, "TABLES");
    dxf.Pair(0, "TABLE");
    dxf.Pair(2, "LAYER");
    dxf.Pair(70, kLayerCount);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        dxf.Pair(0, "LAYER");
        dxf.Pair(100, "AcDbSymbolTableRecord");
        dxf.Pair(100, "AcDbLayerTableRecord");
        dxf.Pair(2, DxfSampleText::LayerName(layer));
        dxf.Pair(70, 0);
        dxf.Pair(62, layer + 1);
        dxf.Pair(6, "CONTINUOUS");
    }
    dxf.Pair(0, "ENDTAB");
    dxf.Pair(0, "ENDSEC");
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

void BM_DxfImport(benchmark::State& state) {
    const std::string& path = SampleFile();
    DxfDocument dxf;
    for (auto _ : state) {
        state.PauseTiming();
        dxf.Document().OnNewDocument();
        state.ResumeTiming();
        if (!dxf.Import(path))
            state.SkipWithError("the drawing was not imported");
    }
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

} // namespace

BENCHMARK(BM_DxfImport)->Name("Dxf/Import100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfExport)->Name("Dxf/Export100k")->Unit(benchmark::kMillisecond);
