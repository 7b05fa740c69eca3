/*
 * Reads a tool's band rectangle, derives border paths and moved copies from it, and tests shapes
 * against it. The functions share no state: a tool takes the band from ReadToolBand, whose
 * normalising the others rely on for the order left, top, right, bottom, and passes it on by
 * reference. The hit test walks a group down to its members and compares their handles with the
 * rectangle.
 */
#include "StandardRect.h"

#include <algorithm>

BandRect ReadToolBand(CPluginTool* tool) {
    BandRect band{};
    ToolInfo(tool, TOOLI_GET_BAND_RECT, band.data());
    CC_NormalizeRect(band.data());
    return band;
}

std::array<CFloatPoint, 5> RectBorder(const BandRect& rect) {
    const double left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
}

BandRect OffsetRect(const BandRect& rect, CFloatPoint vector) {
    return {rect[0] + vector.x, rect[1] + vector.y, rect[2] + vector.x, rect[3] + vector.y};
}

int AddRectanglePolygon(CPluginTool* tool, const BandRect& rect) {
    // The old entry goes before the new polygon is made, so a failed creation leaves it removed
    // and answers 0.
    if (GetToolPendingCount(tool) > 0)
        RemoveToolPending(tool, 0);
    ObjectRef polygon(CC_CreateObject(kTypePolygon, nullptr, 0));
    if (!polygon)
        return 0;
    SetClosed(polygon.get(), 1);
    const double left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    // With y upwards the corners run counter-clockwise, opposite to RectBorder: {0, 10, 20, 0}
    // gives (0,10), (0,0), (20,0), (20,10). The closed flag supplies the last side, so the first
    // corner is not repeated.
    for (CFloatPoint corner : {CFloatPoint(left, top), CFloatPoint(left, bottom),
                               CFloatPoint(right, bottom), CFloatPoint(right, top)})
        AddVertex(polygon.get(), corner);
    return AddNewShape(tool, nullptr, polygon.get(), 0);
}

std::vector<CFloatPoint> ShapeHandles(CCadObject* shape) {
    const int count =
        static_cast<int>(CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE_COUNT, nullptr, 0));
    std::vector<CFloatPoint> handles;
    // A negative count must be clamped, since as size_t it would become a huge reservation.
    handles.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        CFloatPoint point;
        CC_ObjectParametersInfo(shape, OBJPI_GET_HANDLE, &point, i);
        handles.push_back(point);
    }
    return handles;
}

std::vector<CCadObject*> GroupMembers(CCadObject* group) {
    const int count =
        static_cast<int>(CC_ObjectParametersInfo(group, OBJPI_GROUP_COUNT, nullptr, 0));
    std::vector<CCadObject*> members;
    // Null members are skipped, so the result can be shorter than the count.
    for (int i = 0; i < count; ++i)
        if (auto* member = reinterpret_cast<CCadObject*>(
                CC_ObjectParametersInfo(group, OBJPI_GROUP_GET, nullptr, i)))
            members.push_back(member);
    return members;
}

// Nested groups are followed recursively; an empty group or a shape without handles gives false.
bool ShapeHasHandleInRect(CCadObject* shape, const BandRect& rect) {
    if (GetObjectType(shape) == kTypeGroup) {
        const std::vector<CCadObject*> members = GroupMembers(shape);
        return std::any_of(members.begin(), members.end(),
                           [&](CCadObject* member) { return ShapeHasHandleInRect(member, rect); });
    }
    const std::vector<CFloatPoint> handles = ShapeHandles(shape);
    return std::any_of(handles.begin(), handles.end(),
                       [&](const CFloatPoint& p) { return CC_PtInRect(rect.data(), &p) != 0; });
}
