/*
 * Fills a document with count shapes scattered over square paper whose area grows with count. Both
 * public builders run the same loop and differ only in the function they hand it, which turns an
 * index, a point and the shared number sequence into one new shape. Each maker advances that
 * sequence, so the number and order of its draws decide where the shapes after it land.
 */
#include "MixedDrawing.h"

#include "BenchSupport.h"

#include "app/BrivelDoc.h"
#include "core/CadLayer.h"
#include "core/CadSheet.h"
#include "core/PaperInfo.h"
#include "shapes/CircleArcShape.h"
#include "shapes/CircleShape.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"
#include "shapes/SplineShape.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Half the largest extent of a shape, in mm.
constexpr double kReach = 3;

CCadShape* MakeLine(const CFloatPoint& at, Sequence& random) {
    auto* line = new CLineShape;
    line->SetPoint(0, at);
    // Each draw is centred by the 0.5 and scaled to 3 mm either way: 0.75 puts the end 1.5 mm
    // beyond the start on that axis.
    line->SetPoint(
        1, {at.x + (random.Next() - 0.5) * 2 * kReach, at.y + (random.Next() - 0.5) * 2 * kReach});
    return line;
}

CCadShape* MakeCircle(const CFloatPoint& at, Sequence& random) {
    auto* circle = new CCircleShape;
    circle->SetCenterPoint(at);
    // The 0.2 keeps the radius above zero when the draw is 0.
    circle->SetRadius(0.2 + random.Next() * kReach);
    return circle;
}

CCadShape* MakeArc(const CFloatPoint& at, Sequence& random) {
    auto* arc = new CCircleArcShape;
    arc->SetCenterPoint(at);
    arc->SetRadius(0.2 + random.Next() * kReach);
    arc->SetStartAngle(random.Next() * 360);
    arc->SetEndAngle(random.Next() * 360);
    return arc;
}

CCadShape* MakePolygon(const CFloatPoint& at, Sequence& random) {
    auto* polygon = new CPolygonShape;
    const double size = 0.5 + random.Next() * kReach;
    polygon->AddVertex(at);
    polygon->AddVertex({at.x + size, at.y});
    polygon->AddVertex({at.x + size, at.y + size * random.Next()});
    polygon->AddVertex({at.x, at.y + size});
    // Joins the last vertex to the first; only four corners are added, with no repeated start
    // point.
    polygon->SetLoop(1);
    return polygon;
}

CCadShape* MakeSpline(const CFloatPoint& at, Sequence& random) {
    auto* spline = new CSplineShape;
    // The four points span three steps, hence the division by 3: a draw of 0.5 gives steps of 0.7
    // mm and a width of 2.1 mm.
    const double step = 0.2 + random.Next() * kReach / 3;
    for (int i = 0; i < 4; ++i)
        spline->AddVertex({at.x + step * i, at.y + (random.Next() - 0.5) * kReach});
    return spline;
}

CCadShape* MakeGroup(const CFloatPoint& at, Sequence& random) {
    auto* group = new CGroupShape;
    const CObjectPtr<CCadShape> line(MakeLine(at, random));
    const CObjectPtr<CCadShape> circle(MakeCircle(at, random));
    group->AddChild(line.Get());
    group->AddChild(circle.Get());
    return group;
}

using Maker = CCadShape* (*)(const CFloatPoint&, Sequence&);

CCadShape* MakeMixedShape(int index, const CFloatPoint& at, Sequence& random) {
    static constexpr std::array<Maker, 7> kMakers = {
        &MakeLine, &MakeLine, &MakeCircle, &MakeArc, &MakePolygon, &MakeSpline, &MakeGroup};
    // The line maker fills two of the seven slots. Index 9 leaves 2 and makes a circle; since 7
    // and 4 share no factor, every kind reaches every layer within 28 shapes.
    return kMakers[static_cast<size_t>(index) % kMakers.size()](at, random);
}

// Takes an index it ignores, to fit the signature that the building loop calls.
CCadShape* MakeLineShape(int, const CFloatPoint& at, Sequence& random) {
    return MakeLine(at, random);
}

void BuildDrawing(CBrivelDoc& document, int count,
                  CCadShape* (*make)(int, const CFloatPoint&, Sequence&)) {
    const double side = MixedDrawingSide(count);
    document.SetPaperSize(CPaperSizeInfo("Bench", side, side));
    // One page, as most drawings have: the document's own when it has one.
    CObjectPtr<CCadPage> page = document.GetCurrentPage();
    if (!page)
        document.NewPage(page, -1, nullptr);
    CObjectPtr<CCadSheet> sheet = document.GetCurrentSheet();
    if (!sheet)
        document.AddSheet(sheet, nullptr, nullptr, 1);
    std::vector<CObjectPtr<CCadLayer>> layers;
    if (const CObjectPtr<CCadLayer> current = document.GetCurrentLayer())
        layers.push_back(current);
    // Counts only the current layer as already there, so a document with one gains three more, and
    // one without gains four.
    while (static_cast<int>(layers.size()) < kMixedDrawingLayers) {
        CObjectPtr<CCadLayer> layer;
        document.AddLayer(layer, nullptr, nullptr, kDefaultLayerFlag);
        layers.push_back(layer);
    }
    Sequence random;
    for (int index = 0; index < count; ++index) {
        const CShapeLocation end(page.Get(), sheet.Get(),
                                 layers[static_cast<size_t>(index % kMixedDrawingLayers)].Get(),
                                 nullptr);
        // Two draws of the sequence each, so that its 65536 steps do not line shapes up.
        const CFloatPoint at{(random.Next() + random.Next() / 65536) * side,
                             (random.Next() + random.Next() / 65536) * side};
        const CObjectPtr<CCadShape> shape(make(index, at, random));
        document.AddShape(end, shape.Get());
    }
}

} // namespace

double MixedDrawingSide(int count) {
    // The area is four times the count: 10,000 shapes get a side of 200 mm, 40,000 mm2 in all.
    return std::sqrt(static_cast<double>(count)) * 2;
}

void BuildMixedDrawing(CBrivelDoc& document, int count) {
    BuildDrawing(document, count, &MakeMixedShape);
}

void BuildLineDrawing(CBrivelDoc& document, int count) {
    BuildDrawing(document, count, &MakeLineShape);
}
