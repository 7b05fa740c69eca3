// The Standard library's trim and line cleanup tools on 10,000 picked lines each, driven as the
// host drives them (band selection, right click), the commit included. The undo step each
// round makes is taken back outside the timing.

#include "StandardBenchSupport.h"

#include "core/CadLayer.h"
#include "core/ShapeList.h"
#include "shapes/LineShape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kLinesPerDirection = 5000;
constexpr int kRows = 100;
constexpr int kPiecesPerRow = 100;
constexpr int kColorCheck = 1039;
constexpr int kStyleCheck = 1000;

CCadShape* MakeLine(CFloatPoint start, CFloatPoint end) {
    auto* line = new CLineShape;
    line->SetPoint(0, start);
    line->SetPoint(1, end);
    return line;
}

int ShapeCount(CBrivelDoc& document) {
    int count = 0;
    const CObjectPtr<CShapeList> list =
        document.GetCurrentSheet()->GetShapeList(document.GetCurrentLayer().Get());
    for (CCadShape* shape = list->GetHead(); shape; shape = shape->GetNext())
        ++count;
    return count;
}

// Undoes the round's step outside the timing; an error when the round made none.
void TakeBack(benchmark::State& state, CBrivelDoc& document) {
    state.PauseTiming();
    if (document.CanUndo())
        document.OnEditUndo();
    else
        state.SkipWithError("no undo step");
    state.ResumeTiming();
}

// Horizontal lines entering the band from the left and vertical lines entering it from below,
// crossing each other inside it; each is cut back to the first line that crosses it.
void BM_TrimOvershoot10k(benchmark::State& state) {
    StandardBench bench("Trim");
    CPluginTool* tool = bench.GetTool();
    if (!tool) {
        state.SkipWithError("Standard.so not loaded");
        return;
    }
    CBrivelDoc& document = bench.GetDocument();
    std::vector<CShapeLocation> lines;
    constexpr double kPitch = 100.0 / kLinesPerDirection;
    for (int i = 0; i < kLinesPerDirection; ++i) {
        const double offset = (i + 0.5) * kPitch;
        lines.push_back(bench.AddShape(MakeLine({-10, offset}, {60, offset})));
        lines.push_back(bench.AddShape(MakeLine({offset, -10}, {offset, 60})));
    }
    const CFloatRect band(0, 100, 100, 0);
    for (auto _ : state) {
        state.PauseTiming();
        tool->SetBandRect(band);
        for (const CShapeLocation& line : lines)
            tool->AddSelection(&document, line, {0, 0});
        state.ResumeTiming();
        tool->OnSelect(bench.GetProxy(), 2);
        TakeBack(state, document);
        tool->ClearSelection(0);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLinesPerDirection);
}

// Rows of equal pieces, touching in even rows and overlapping in odd ones, some drawn
// backwards, picked in shuffled order: each row becomes one line.
void BM_ReduceLineMerge10k(benchmark::State& state) {
    StandardBench bench("ReduceLine");
    CPluginTool* tool = bench.GetTool();
    if (!tool) {
        state.SkipWithError("Standard.so not loaded");
        return;
    }
    CBrivelDoc& document = bench.GetDocument();
    tool->SetInt(kColorCheck, 1);
    tool->SetInt(kStyleCheck, 1);
    std::vector<CShapeLocation> lines;
    for (int row = 0; row < kRows; ++row) {
        const double step = row % 2 ? 9.5 : 10.0;
        for (int k = 0; k < kPiecesPerRow; ++k) {
            const CFloatPoint start(k * step, row), end(k * step + 10, row);
            lines.push_back(bench.AddShape(k % 3 ? MakeLine(start, end) : MakeLine(end, start)));
        }
    }
    std::shuffle(lines.begin(), lines.end(), std::mt19937(12345));
    for (auto _ : state) {
        state.PauseTiming();
        for (const CShapeLocation& line : lines)
            tool->AddSelection(&document, line, {0, 0});
        state.ResumeTiming();
        tool->RButtonDownAt(bench.GetProxy(), 0, {-50, -50});
        state.PauseTiming();
        if (ShapeCount(document) != kRows)
            state.SkipWithError("the rows were not merged into one line each");
        state.ResumeTiming();
        TakeBack(state, document);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kPiecesPerRow);
}

} // namespace

BENCHMARK(BM_TrimOvershoot10k)->Name("Trim/Overshoot10k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceLineMerge10k)->Name("ReduceLine/Merge10k")->Unit(benchmark::kMillisecond);
