// Snapping the pointer against a drawing of 100,000 mixed shapes (lines, circles, arcs, closed
// polygons, open splines and groups of a line and a circle on four layers over A3 paper) on screen
// at true size: each query is the point search for end points, midpoints, centres and crossings and
// then the outline search, as a snapping tool makes them on every mouse move. The pointer visits a
// fixed round of places over the paper.

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/FaceColor.h"
#include "core/OptionManager.h"
#include "core/ScreenViewProxy.h"
#include "core/SnapPoint.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/SplineShape.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Kinds repeat every 7 indexes and layers every 4; these share no factor, so any 28 successive
// shapes put each maker slot on each layer once. 100,000 is 14,285 rounds of 7 and 5 more, so
// 28,572 of the shapes are plain lines.
constexpr int kShapeCount = 100000;
constexpr int kLayerCount = 4;
constexpr int kPointerPlaces = 64;
constexpr uint32_t kPointKinds = kSnapEndPoint | kSnapMidPoint | kSnapCenter | kSnapCross;

CCadShape* MakeLine(const CFloatPoint& at, Sequence& random) {
    auto* line = new CLineShape;
    line->SetPoint(0, at);
    // A draw of 0.5 gives no offset and 0.75 gives 10 along that axis. The braces evaluate left to
    // right, so the x draw comes before the y draw.
    line->SetPoint(1, {at.x + (random.Next() - 0.5) * 40, at.y + (random.Next() - 0.5) * 40});
    return line;
}

CCadShape* MakeCircle(const CFloatPoint& at, Sequence& random) {
    auto* circle = new CCircleShape;
    circle->SetCenterPoint(at);
    circle->SetRadius(1 + random.Next() * 14);
    return circle;
}

CCadShape* MakeArc(const CFloatPoint& at, Sequence& random) {
    auto* arc = new CCircleArcShape;
    arc->SetCenterPoint(at);
    arc->SetRadius(1 + random.Next() * 14);
    arc->SetStartAngle(random.Next() * 360);
    arc->SetEndAngle(random.Next() * 360);
    return arc;
}

CCadShape* MakePolygon(const CFloatPoint& at, Sequence& random) {
    auto* polygon = new CPolygonShape;
    const double size = 2 + random.Next() * 18;
    polygon->AddVertex(at);
    polygon->AddVertex({at.x + size, at.y});
    // This corner's height has its own draw: with a size of 11 and a draw of 0.5 it stands 5.5
    // above the base while the last corner stands 11 above it, giving a trapezoid.
    polygon->AddVertex({at.x + size, at.y + size * random.Next()});
    polygon->AddVertex({at.x, at.y + size});
    polygon->SetLoop(1);
    return polygon;
}

CCadShape* MakeSpline(const CFloatPoint& at, Sequence& random) {
    auto* spline = new CSplineShape;
    const double step = 2 + random.Next() * 8;
    for (int i = 0; i < 4; ++i)
        spline->AddVertex({at.x + step * i, at.y + (random.Next() - 0.5) * 10});
    return spline;
}

CCadShape* MakeGroup(const CFloatPoint& at, Sequence& random) {
    auto* group = new CGroupShape;
    // Separate statements fix the order of the draws, the line's before the circle's. Both start
    // from the same place, so the line's first point is the circle's centre.
    const CObjectPtr<CCadShape> line(MakeLine(at, random));
    const CObjectPtr<CCadShape> circle(MakeCircle(at, random));
    group->AddChild(line.Get());
    group->AddChild(circle.Get());
    return group;
}

// Lines are the most common shapes of a drawing: two in every round of seven.
CCadShape* MakeShape(int index, const CFloatPoint& at, Sequence& random) {
    using Maker = CCadShape* (*)(const CFloatPoint&, Sequence&);
    static constexpr std::array<Maker, 7> kMakers = {
        &MakeLine, &MakeLine, &MakeCircle, &MakeArc, &MakePolygon, &MakeSpline, &MakeGroup};
    // Index 9 gives 9 % 7 = 2, a circle. The makers take different numbers of draws (a circle one,
    // a spline five), so changing the draws in one maker shifts every later shape.
    return kMakers[static_cast<size_t>(index) % kMakers.size()](at, random);
}

void AddShapes(CBrivelDoc& document) {
    // The document's current layer is the first of the four, so the loop adds three.
    std::vector<CObjectPtr<CCadLayer>> layers{document.GetCurrentLayer()};
    while (static_cast<int>(layers.size()) < kLayerCount) {
        CObjectPtr<CCadLayer> layer;
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
        layers.push_back(layer);
    }
    const CFloatPoint paper = document.GetPaperExtent();
    Sequence random;
    for (int index = 0; index < kShapeCount; ++index) {
        const CShapeLocation end(document.GetCurrentPage().Get(), document.GetCurrentSheet().Get(),
                                 layers[static_cast<size_t>(index % kLayerCount)].Get(), nullptr);
        const CFloatPoint at{random.Next() * paper.x, random.Next() * paper.y};
        const CObjectPtr<CCadShape> shape(MakeShape(index, at, random));
        document.AddShape(end, shape.Get());
    }
}

void SnapQuery100k(benchmark::State& state) {
    EnsureApplication();
    GetOptionManager() = COptionManager();
    CBrivelDoc document;
    document.OnNewDocument();
    // Google Benchmark may call this function several times while it settles the iteration count,
    // and each call builds the drawing anew; only the state loop is timed.
    AddShapes(document);
    CScreenView view;
    view.SetDocument(&document);
    CScreenViewProxy proxy(&view, nullptr);
    const CFloatPoint paper = document.GetPaperExtent();
    std::array<CFloatPoint, kPointerPlaces> pointers;
    Sequence random;
    for (CFloatPoint& pointer : pointers)
        pointer = {random.Next() * paper.x, random.Next() * paper.y};

    size_t place = 0;
    int snapped = 0;
    for (auto _ : state) {
        const CFloatPoint& pointer = pointers[place++ % pointers.size()];
        // A new result for each query keeps one place's snap out of the next. Both searches share
        // it, so the outline search receives what the point search left in it.
        CSnapPoint snap;
        snapped += document.SnapToPoint(proxy, snap, pointer, kPointKinds, SheetScope::AllSheets,
                                        LayerScope::AllLayers);
        snapped += document.SnapToSurface(proxy, snap, pointer, 0, SheetScope::AllSheets,
                                          LayerScope::AllLayers);
        benchmark::DoNotOptimize(snap);
    }
    state.SetItemsProcessed(state.iterations());
    // kAvgIterations divides the sum by the iterations: if both searches returned 1 every time,
    // the counter would read 2.
    state.counters["snapped"] = benchmark::Counter(snapped, benchmark::Counter::kAvgIterations);
    view.SetDocument(nullptr);
}

} // namespace

BENCHMARK(SnapQuery100k)->Name("Snap/Query100k")->Unit(benchmark::kMillisecond);
