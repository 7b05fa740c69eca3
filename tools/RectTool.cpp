/*
 * Turns clicks and option bar values into an axis-parallel rectangle. CreateShape puts a
 * four-vertex polygon into the pending list, and Step then recomputes all its vertices from the
 * base point, the pointer and the sizes fixed on the bar. When the rectangle is finished, the
 * polygon either stays or gives way to four lines. Step reads the bar's fields and switches afresh
 * on every call, so a changed option takes effect at the next pointer event.
 */
#include "tools/RectTool.h"

#include "core/CadDocument.h"
#include "core/ViewProxy.h"
#include "shapes/LineShape.h"
#include "shapes/PolygonShape.h"

#include <cmath>

namespace {

// The rectangle becomes a square on its larger side, each side keeping its own direction (a
// height of 0 counts as upwards).
CFloatPoint SquareOnLargerSide(const CFloatPoint& base, const CFloatPoint& point) {
    double dx = point.x - base.x;
    double dy = point.y - base.y;
    // From base (0, 0) and point (3, -5), dy is the larger, so dx becomes 5 and the corner (5,
    // -5). A width of 0 counts as rightwards.
    if (std::fabs(dy) < std::fabs(dx))
        dy = dy < 0 ? -std::fabs(dx) : std::fabs(dx);
    else
        dx = dx < 0 ? -std::fabs(dy) : std::fabs(dy);
    return base + CFloatPoint{dx, dy};
}

} // namespace

CRectTool::CRectTool() : CCadTool(ID_TOOL_RECT) {
    AddValueOption("WIDTH", IDC_RECT_WIDTH, IDC_RECT_WIDTH_CHECK, kPlainValueKind, 1, kWithHistory);
    AddValueOption("HEIGHT", IDC_RECT_HEIGHT, IDC_RECT_HEIGHT_CHECK, kPlainValueKind, 1,
                   kWithHistory);
    AddCheckOption("CENTER", IDC_RECT_CENTER);
    AddCheckOption("POLYGON", IDC_RECT_KEEP);
}

int CRectTool::IsValidValue(int controlId, OptionValue* values, int count) {
    return IsValidFixedValue(m_fields, controlId, values, count);
}

int CRectTool::SetValue(int controlId, OptionValue* values, int count) {
    return SetFixedValue(m_fields, controlId, values, count);
}

int CRectTool::GetValue(int controlId, OptionValue* values, int count) {
    return GetFixedValue(m_fields, controlId, values, count);
}

void CRectTool::SetInt(int controlId, int value) {
    // An id that belongs to no switch falls through to the flags of the fixed sizes.
    if (!SetSwitch(m_switches, controlId, value))
        SetFixedFlag(m_fields, controlId, value);
}

int CRectTool::GetInt(int controlId, int* value) {
    return GetSwitch(m_switches, controlId, value) ? 1 : GetFixedFlag(m_fields, controlId, value);
}

int CRectTool::CreateShape(CCadDocument* document) {
    const CObjectPtr<CPolygonShape> polygon(new CPolygonShape);
    const int added = AddNewShape(document, polygon.Get(), 1);
    // Step ignores a polygon without exactly four vertices, so all of them are added here and only
    // moved later.
    for (int i = 0; i < 4; ++i)
        polygon->AddVertex({0, 0});
    polygon->SetLoop(1);
    m_rectBase = {0, 0};
    return added;
}

CPolygonShape* CRectTool::PendingPolygon() const {
    if (IsPendingEmpty())
        return nullptr;
    // A pending shape of another class gives null, which Step treats like an empty list.
    return dynamic_cast<CPolygonShape*>(GetPendingShape(0));
}

int CRectTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CPolygonShape* polygon = PendingPolygon();
    if (!polygon || polygon->GetVertexCount() != 4)
        return 0;
    const double scale = PaperScaleFactorOf(proxy.GetDocument());
    const bool widthFixed = m_fields[kWidth].fixed != 0;
    const bool heightFixed = m_fields[kHeight].fixed != 0;
    // From a centre the pointer shows only half of each free size: base (10, 10) and point (13,
    // 12) give 6 by 4, with the origin at (7, 8). Fixed sizes are not doubled.
    const double centreFactor = IsCentered() ? 2.0 : 1.0;
    double width = widthFixed ? GetWidth() * scale : 0;
    double height = heightFixed ? GetHeight() * scale : 0;
    // Until a step has been completed the base follows the pointer and the free sizes stay 0.
    if (GetStepCount() == 0)
        m_rectBase = point;
    const CFloatPoint corner =
        (keyFlags & MK_SHIFT) ? SquareOnLargerSide(m_rectBase, point) : point;
    if (GetStepCount() == 1) {
        if (!widthFixed)
            width = (corner.x - m_rectBase.x) * centreFactor;
        if (!heightFixed)
            height = (corner.y - m_rectBase.y) * centreFactor;
    }
    CFloatPoint origin = m_rectBase;
    if (IsCentered())
        origin -= CFloatPoint{width / 2, height / 2};
    // Neighbours in this array share a side, which SplitIntoLines relies on. Negative sizes keep
    // the order but mirror the shape.
    const std::array<CFloatPoint, 4> corners = {origin, origin + CFloatPoint{width, 0},
                                                origin + CFloatPoint{width, height},
                                                origin + CFloatPoint{0, height}};
    for (int i = 0; i < 4; ++i)
        polygon->SetVertex(i, corners[size_t(i)]);
    // Only a release finishes: the press of a one-click rectangle leaves it pending, so that
    // its release still finds the rectangle to commit.
    const bool finished =
        phase == STEP_RELEASE && (GetStepCount() == 1 || (widthFixed && heightFixed));
    if (!finished)
        return 0;
    if (!IsKeepAsPolygon())
        SplitIntoLines(proxy.GetDocument(), corners);
    return 1;
}

void CRectTool::SplitIntoLines(CCadDocument* document, const std::array<CFloatPoint, 4>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
        const CObjectPtr<CLineShape> line(new CLineShape);
        line->SetPoint(0, corners[i]);
        // The remainder closes the outline: for i = 3 the line runs from corner 3 back to corner
        // 0.
        line->SetPoint(1, corners[(i + 1) % corners.size()]);
        AddNewShape(document, line.Get(), 1);
    }
    RemovePending(0);
}
