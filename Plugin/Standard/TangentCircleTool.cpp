/*
 * Links the picks of the tangent circle tools to the solver's shapes, and its circles back to the
 * drawing. A shape is first tested for picking, then read into a TangentShape at each step, and
 * the resulting circles are added as pending shapes. The functions keep no state; the tool is
 * passed in where it is needed.
 */
#include "TangentCircleTool.h"

#include "StandardFrame.h"
#include "StandardShapes.h"

#include <limits>

intptr_t AnswerTangentCanPick(void* data, intptr_t param) {
    CCadObject* shape = AsObject(static_cast<CCadShape*>(data));
    const int type = GetObjectType(shape);
    EllipseRecord circle;
    // An arc passes like a circle, but a flattened one does not, as the solver knows only a centre
    // and one radius.
    const bool round = (type == kTypeCircle || type == kTypeArc) && ReadBlock(shape, circle) &&
                       CC_FLOAT_EQ(circle.flatness, 1);
    if (param)
        *reinterpret_cast<int*>(param) = type == kTypeLine || round ? 1 : 0;
    return 1;
}

bool ReadTangentPick(CPluginTool* tool, int index, TangentShape& shape) {
    CSelectionEntry pick{};
    if (!GetToolPick(tool, index, &pick))
        return false;
    CCadObject* object = AsObject(pick.location.shape);
    shape.pick = pick.point;
    if (GetObjectType(object) == kTypeLine) {
        LineShapeData line;
        if (!ReadBlock(object, line))
            return false;
        shape.isLine = true;
        shape.start = line.p0;
        shape.end = line.p1;
        return IsFinitePoint(line.p0) && IsFinitePoint(line.p1);
    }
    // Flatness is not tested here, because AnswerTangentCanPick has already limited the picks to
    // round shapes. An arc is read as its full circle.
    EllipseRecord circle;
    if (!ReadBlock(object, circle))
        return false;
    shape.isLine = false;
    shape.centre = circle.centre;
    // The sign is dropped because the solver applies its own signs to tell the kinds of tangency
    // apart.
    shape.radius = std::abs(circle.radius);
    return IsFinitePoint(circle.centre) && std::isfinite(circle.radius);
}

void AddPendingCircle(CPluginTool* tool, const TangentCircle& circle) {
    const EllipseRecord block{circle.centre, circle.radius, 1, 0};
    ObjectRef shape(CC_CreateObject(kTypeCircle, &block, sizeof block));
    if (shape)
        AddNewShape(tool, nullptr, shape.get(), 1);
}

size_t NearestCircumference(const std::vector<TangentCircle>& candidates, CFloatPoint p) {
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double distance =
            std::abs((p - candidates[i].centre).Length() - candidates[i].radius);
        // For p at x = 4, a circle at 0 with radius 5 is 1 away and one at 10 with radius 5.5 is
        // 0.5 away, so the second wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
