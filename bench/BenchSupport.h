#pragma once
// What the benchmarks share: the application object the document and views need, the same
// pseudo-random sequence on every run, and the drawing of lines and polylines that the file
// and redraw benchmarks work on.

#include <string>

class CBrivelDoc;

// A path in the temporary folder whose file goes when the object does.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& name);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

// Makes the application object once (offscreen unless a platform is chosen); the benchmark
// executable has none of its own.
void EnsureApplication();

// The same pseudo-random sequence in [0, 1] on every run.
class Sequence {
public:
    double Next() {
        m_seed = m_seed * 1103515245u + 12345u;
        return double((m_seed >> 8) & 0xFFFF) / 0xFFFF;
    }

private:
    unsigned m_seed = 12345;
};

inline constexpr int kLinesAndPolylinesCount = 100000;

// A new current page of the document with kLinesAndPolylinesCount shapes (three lines to
// every open polyline of six vertices) spread over two sheets and eight layers.
void BuildLinesAndPolylines(CBrivelDoc& document);
