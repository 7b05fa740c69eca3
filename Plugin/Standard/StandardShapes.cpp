/*
 * Moves vertex lists between host objects and std::vector, builds polygons and lines from them,
 * and queues changes to a tool's picks. Reading goes through host queries, and
 * MakeCounterClockwiseRing prepares a point list that NewPolygon or ReplaceVertices can then
 * write. The pick functions work through the tool's pick list by index and leave out entries that
 * cannot be read.
 */
#include "StandardShapes.h"

#include "PluginGeometry.h"

#include <algorithm>

std::vector<CFloatPoint> ShapeVertices(CCadObject* shape) {
    std::vector<CFloatPoint> points;
    ObjectRef array(reinterpret_cast<CCadObject*>(
        CC_ObjectParametersInfo(shape, OBJPI_GET_VERTICES, nullptr, 0)));
    if (!array)
        return points;
    const int count = GetArrayCount(array.get());
    points.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        CFloatPoint point;
        // An element that cannot be read is left out, so the result may be shorter than the count.
        if (GetArrayElement(array.get(), i, &point))
            points.push_back(point);
    }
    return points;
}

std::vector<CFloatPoint> PolygonVertices(CCadObject* polygon) {
    std::vector<CFloatPoint> points;
    const int count = GetVertexCount(polygon);
    for (int i = 0; i < count; ++i) {
        CFloatPoint point;
        if (CC_ObjectParametersInfo(polygon, OBJPI_GET_VERTEX, &point, i))
            points.push_back(point);
    }
    return points;
}

// The points are passed as a flat x, y sequence, which the assertion on the size protects; the
// count is in points, not doubles.
int IsLeftTurning(const std::vector<CFloatPoint>& points) {
    static_assert(sizeof(CFloatPoint) == 2 * sizeof(double));
    return CC_IsPolygonLeft(reinterpret_cast<const double*>(points.data()),
                            static_cast<int>(points.size()));
}

bool MakeCounterClockwiseRing(std::vector<CFloatPoint>& points) {
    // Duplicates go first so that the size test counts distinct neighbours. The caller's list
    // stays shortened even when the answer is false.
    RemoveDuplicatePoints(points);
    if (points.size() < 3)
        return false;
    if (!IsLeftTurning(points))
        std::reverse(points.begin(), points.end());
    return true;
}

CCadObject* NewPolygon(const std::vector<CFloatPoint>& points, int closed) {
    CCadObject* polygon = CC_CreateObject(kTypePolygon, nullptr, 0);
    if (!polygon)
        return nullptr;
    VertexShapeData block;
    // The new polygon's own block supplies the vertex array to fill. Each failure from here on
    // releases the polygon, so the caller owns a reference only on success.
    if (!ReadBlock(polygon, block) || !block.vertices) {
        CC_ReleaseObject(polygon);
        return nullptr;
    }
    // The length is in bytes: with 8-byte doubles, 4 points make 64.
    SetObjectData(block.vertices, points.data(),
                  static_cast<int>(points.size() * sizeof(CFloatPoint)));
    block.loop = closed;
    // The vertex count is compared as well, so a polygon that did not take all the points is not
    // returned.
    if (!WriteBlock(polygon, block) || GetVertexCount(polygon) != int(points.size())) {
        CC_ReleaseObject(polygon);
        return nullptr;
    }
    return polygon;
}

CCadObject* NewLine(CFloatPoint start, CFloatPoint end) {
    const LineShapeData block{start, end};
    return CC_CreateObject(kTypeLine, &block, sizeof block);
}

void ReplaceVertices(CCadObject* polygon, const std::vector<CFloatPoint>& points) {
    // Removing index 0 repeatedly works because the rest move down. The count is read once, so the
    // loop ends even if a removal is refused.
    for (int count = GetVertexCount(polygon); count > 0; --count)
        CC_ObjectParametersInfo(polygon, OBJPI_REMOVE_VERTEX, nullptr, 0);
    for (const CFloatPoint& point : points)
        AddVertex(polygon, point);
}

void DeleteAllPicks(CPluginTool* tool) {
    const int count = GetToolPickCount(tool);
    for (int i = 0; i < count; ++i) {
        CSelectionEntry pick{};
        if (GetToolPick(tool, i, &pick))
            AddToolDelete(tool, &pick.location);
    }
}

void AddPickCopies(CPluginTool* tool, int apply,
                   const std::function<void(CCadObject*)>& transform) {
    const int count = GetToolPickCount(tool);
    for (int i = 0; i < count; ++i) {
        CSelectionEntry pick{};
        if (!GetToolPick(tool, i, &pick))
            continue;
        ObjectRef copy(CloneObject(AsObject(pick.location.shape)));
        if (!copy)
            continue;
        // The transform must run before the clone is handed over as a pending shape; it receives
        // the clone, not the picked shape.
        transform(copy.get());
        AddNewShape(tool, &pick.location, copy.get(), apply);
    }
}
