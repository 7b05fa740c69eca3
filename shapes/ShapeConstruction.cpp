/*
 * Builds new shapes from a list of points, which alone gives the geometry, while the source shape
 * supplies only attributes.
 */
#include "shapes/ShapeConstruction.h"

#include "core/Arrays.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

std::vector<CObjectPtr<CLineShape>> MakeOutlineLines(const CCadShape& source,
                                                     std::span<const CFloatPoint> points) {
    std::vector<CObjectPtr<CLineShape>> lines;
    // Starting at 1 pairs each point with its predecessor: four points give three lines, and zero
    // or one point gives none. The last point is not joined to the first, so a closed outline has
    // to repeat its first point at the end.
    for (size_t i = 1; i < points.size(); ++i) {
        CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, points[i - 1]);
        line->SetPoint(1, points[i]);
        line->CopyLineAttributes(source);
        lines.push_back(std::move(line));
    }
    return lines;
}

CPolygonShape* MakePolygonShape(const CCadShape& source, std::span<const CFloatPoint> vertices,
                                bool closed) {
    CObjectPtr<CVertexArray> array(new CVertexArray);
    for (const CFloatPoint& vertex : vertices)
        array->Add(vertex);
    auto* polygon = new CPolygonShape;
    polygon->SetVertexArray(array.Get());
    polygon->SetLoop(closed ? 1 : 0);
    polygon->CopyLineAttributes(source);
    polygon->CopyFaceAttributes(source);
    polygon->CopyArrowAttributes(source);
    return polygon;
}
