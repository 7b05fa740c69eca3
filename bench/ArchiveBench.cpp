// Writing and reading a text archive of about 10 MB: shape blocks of points,
// reals, colours and strings, and polygons with vertex lists, as a large drawing holds them.

#include "core/Arrays.h"
#include "core/TextArchive.h"
#include "platform/Archive.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

// This is a floor, not an exact size: WriteShapes looks at the position before each shape, so the
// text runs past 10,485,760 bytes by part of the last shape and the closing of the block.
constexpr size_t kArchiveBytes = 10 * 1024 * 1024;
constexpr int kVerticesPerPolygon = 24;

// Nests PARAM and ATTR inside LINE and asks for a line feed only at the outermost end. The
// coordinates come from index alone, so every run writes the same text. A new key here needs a
// branch in ReadItems too.
void WriteLine(plat::Archive& archive, int index) {
    const double x = index * 0.37;
    WriteBlockBegin(archive, "LINE", LineEnd::None);
    WriteBlockBegin(archive, "PARAM", LineEnd::None);
    WriteKeyPoint(archive, "P0", {x, x * 1.5 - 20});
    WriteKeyPoint(archive, "P1", {x + 123.456789, 0.1 * index});
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockBegin(archive, "ATTR", LineEnd::None);
    // The product is unsigned and wraps, and the remainder keeps its low 24 bits, so neighbouring
    // shapes get widely differing numbers. Index 1 gives 2654435761 % 16777216 = 3635633.
    WriteKeyInt(archive, "LC", index * 2654435761u % 0x1000000);
    WriteKeyReal(archive, "LW", 0.25);
    WriteKeyInt(archive, "LS", index % 5);
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockEnd(archive, LineEnd::Lf);
}

void WritePolygon(plat::Archive& archive, int index) {
    std::vector<CFloatPoint> vertices(kVerticesPerPolygon);
    // The factor 1.0 makes the division a floating-point one, giving reals with long fractions.
    // For index 3, vertex 1 is (3.333..., 0.03 - 7.125 = -7.095).
    for (int i = 0; i < kVerticesPerPolygon; ++i)
        vertices[static_cast<size_t>(i)] = {index + i * 1.0 / 3, index * 0.01 - i * 7.125};
    WriteBlockBegin(archive, "POLYGON", LineEnd::None);
    WriteBlockBegin(archive, "PARAM", LineEnd::None);
    // ReadItems passes the same 0.01 to ReadVertexList, so the two have to change together.
    WriteVertexList(archive, "VERTEX", vertices, 0.01);
    WriteKeyInt(archive, "LOOP", index % 2);
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockBegin(archive, "ATTR", LineEnd::None);
    WriteKeyInt(archive, "LC", 255);
    // Bytes above 0x7F and embedded double quotes take the string writer and reader beyond plain
    // ASCII text.
    WriteKeyString(archive, "NOTE", "\x95\x5c\x8e\xa6 \"polygon\"");
    WriteBlockEnd(archive, LineEnd::None);
    WriteBlockEnd(archive, LineEnd::Lf);
}

// Shapes until the archive holds at least minimumBytes.
void WriteShapes(plat::Archive& archive, size_t minimumBytes) {
    WriteBlockBegin(archive, "SHAPES", LineEnd::Lf);
    // Indexes 3, 7, 11 and so on become polygons, the other three of each four become lines.
    for (int index = 0; static_cast<size_t>(archive.GetPosition()) < minimumBytes; ++index) {
        if (index % 4 == 3)
            WritePolygon(archive, index);
        else
            WriteLine(archive, index);
    }
    WriteBlockEnd(archive, LineEnd::Lf);
}

// Built on the first call and kept until the program ends, so the reference stays valid and both
// benchmarks share one copy.
const std::string& SampleArchive() {
    static const std::string bytes = [] {
        plat::Archive archive = plat::Archive::StoreMemory();
        WriteShapes(archive, kArchiveBytes);
        return archive.GetStoredBytes();
    }();
    return bytes;
}

// Walks the blocks recursively and adds something from each value to checksum, so that no read is
// without use. The one vertex array is passed down through all levels and used again for each
// polygon.
void ReadItems(plat::Archive& archive, CBrivelLex& lexer, CVertexArray& vertices,
               double& checksum) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "P0" || key == "P1") {
            checksum += ReadPoint(archive, lexer).x;
        } else if (key == "LC" || key == "LS" || key == "LOOP") {
            checksum += ReadInt(archive, lexer);
        } else if (key == "LW") {
            checksum += ReadReal(archive, lexer);
        } else if (key == "NOTE") {
            checksum += static_cast<double>(ReadString(archive, lexer).size());
        } else if (key == "VERTEX") {
            vertices.RemoveAll();
            checksum += ReadVertexList(archive, lexer, 0.01, vertices);
        } else {
            // Any key not named above, such as LINE, PARAM or ATTR, is taken for a nested block. A
            // new plain value therefore needs its own branch, or its text would be read as a
            // block.
            ReadItems(archive, lexer, vertices, checksum);
        }
        return true;
    });
}

// Writes through a file archive as a save does. The archive is aborted rather than closed,
// which removes its temporary file: the disk's sync is not the writers' time.
void BM_ArchiveWrite(benchmark::State& state) {
    // Taken before the loop, so building the sample is not timed. It serves as the byte count of a
    // round because both call WriteShapes with the same minimum.
    const size_t bytes = SampleArchive().size();
    const std::string path =
        (std::filesystem::temp_directory_path() / "brivel-archive-bench.bvx").string();
    for (auto _ : state) {
        plat::Archive archive = plat::Archive::StoreFile(path);
        WriteShapes(archive, kArchiveBytes);
        // Comes before Abort, so that flushing what has been written is part of the measured time.
        archive.Flush();
        archive.Abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ArchiveRead(benchmark::State& state) {
    const std::string& bytes = SampleArchive();
    for (auto _ : state) {
        // Reads from the sample held in memory, which outlives the archive, so no file access is
        // timed.
        plat::Archive archive = plat::Archive::LoadMemory(std::span(bytes.data(), bytes.size()));
        CBrivelLex lexer;
        CVertexArray vertices;
        double checksum = 0;
        // ReadItems expects the lexer to have read one token already; the recursive calls need no
        // such step.
        lexer.NextToken(archive);
        ReadItems(archive, lexer, vertices, checksum);
        benchmark::DoNotOptimize(checksum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_ArchiveWrite)->Name("Archive/Write")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveRead)->Name("Archive/Read")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
