/*
 * Replaces two picked lines by clones that each have one end moved to the crossing. OnSelect waits
 * for the second pick, finds the crossing from the four end points, queues a clone and a deletion
 * for each line, and commits once for both.
 */
#include "tools/CornerTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/ObjectManager.h"
#include "core/ViewProxy.h"
#include "shapes/LineShape.h"

namespace {

// Index 0 is the start and 1 the end, the same numbering SetPoint takes in OnSelect.
CFloatPoint EndOf(CCadDocument* document, const CCadShape& line, int index) {
    CFloatPoint point;
    line.GetHandlePoint(document, index, point);
    return point;
}

} // namespace

CCornerTool::CCornerTool() : CCadTool(ID_TOOL_CORNER) {
    SetSelectMode(1);
    SetSelectFlags(SELECT_CLICK);
}

int CCornerTool::CanPickShape(CCadShape* shape) {
    return shape && shape->GetTypeId() == kTypeLine ? 1 : 0;
}

void CCornerTool::OnSelect(CViewProxy& proxy, int) {
    if (GetPickCount() < 2)
        return;
    CCadDocument* document = proxy.GetDocument();
    const CSelectionEntry first = GetSelectionEntry(0);
    const CSelectionEntry second = GetSelectionEntry(1);
    CFloatPoint corner;
    const bool crossing =
        CrossLinePoint(EndOf(document, *first.m_location.m_shape, 0),
                       EndOf(document, *first.m_location.m_shape, 1),
                       EndOf(document, *second.m_location.m_shape, 0),
                       EndOf(document, *second.m_location.m_shape, 1), corner) != 0;
    if (crossing) {
        for (const CSelectionEntry& entry : {first, second}) {
            const CCadShape& line = *entry.m_location.m_shape;
            const CFloatPoint start = EndOf(document, line, 0);
            // The signs of the dot product tell the sides apart. For a line from (0, 0) to (10, 0)
            // with the crossing at (6, 0) and the pick at (2, 0), corner - pick is (4, 0) and
            // start - pick is (-2, 0); the product is -8, so the end moves and 0 to 6 is kept.
            const CFloatPoint pick = entry.m_point;
            // The picked part is kept: the end on the far side of the pick moves.
            const bool startMoves =
                DotProduct(corner - pick, start - pick) > 0 || FloatEq((start - pick).Length(), 0);
            const CObjectPtr<CCadObject> copy(line.Clone());
            auto* clone = dynamic_cast<CLineShape*>(copy.Get());
            if (!clone)
                continue;
            clone->SetPoint(startMoves ? 0 : 1, corner);
            AddPendingAt(document, entry.m_location, clone, 0);
            AddDeleteEntry(document, entry.m_location);
        }
        Commit(document);
    }
    ClearSelection(1);
}
