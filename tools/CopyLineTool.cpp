/*
 * Rebuilds the copies of the picked shapes as pending shapes at each pointer step, so what the
 * user sees is what the last click leaves. The select mode carries the state: 1 while shapes are
 * picked, 0 from the right-click that stores the reference point until the finishing release sets
 * it back. Step turns the clicks into a start and an end, and LayOut turns those and the bar's
 * values into one clone per pick and place.
 */
#include "tools/CopyLineTool.h"

#include "core/CadDocument.h"
#include "core/Geometry.h"
#include "core/ViewProxy.h"

#include <cmath>

namespace {

constexpr int kCopyLineSelectFlags = SELECT_CLICK | SELECT_BAND;

// NaN and infinities are refused first, then the whole part is tested: 2.9 passes as 2, 1.9 fails
// as 1.
bool IsWholeCountInRange(double value) {
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    return whole >= kMinCopyPieces && whole <= kMaxCopyPieces;
}

// With Shift the end is held horizontal or vertical from the start.
CFloatPoint HeldToAxis(const CFloatPoint& start, CFloatPoint point) {
    // The larger offset wins: from (0, 0), the point (5, 2) becomes (5, 0). A tie drops x, so (3,
    // 3) becomes (0, 3).
    if (std::fabs(point.y - start.y) < std::fabs(point.x - start.x))
        point.y = start.y;
    else
        point.x = start.x;
    return point;
}

} // namespace

CCopyLineTool::CCopyLineTool() : CFixedValueTool(ID_TOOL_COPY_LINE) {
    SetSelectMode(1);
    SetSelectFlags(kCopyLineSelectFlags);
    SetOptionFields(m_fields, m_switches);
    AddFixedValueOption("SPACE", m_fields[0]);
    AddFixedValueOption("PIECE", m_fields[1]);
    AddFixedValueOption("ANGLE", m_fields[2]);
    AddCheckOption("ROTATE", IDC_COPY_ROTATE);
    AddCheckOption("COPY", IDC_COPY_COPY);
}

int CCopyLineTool::IsValidValue(int controlId, OptionValue* values, int count) {
    if (controlId != IDC_COPY_PIECE)
        return CFixedValueTool::IsValidValue(controlId, values, count);
    return values && count >= 1 && values[0].valid && IsWholeCountInRange(values[0].GetValue()) ? 1
                                                                                                : 0;
}

int CCopyLineTool::SetValue(int controlId, OptionValue* values, int count) {
    if (controlId != IDC_COPY_PIECE)
        return CFixedValueTool::SetValue(controlId, values, count);
    // This also refuses a null or empty array, so values[0] can be read below.
    if (!IsValidValue(controlId, values, count))
        return 0;
    m_fields[1].value = std::trunc(values[0].GetValue());
    return 1;
}

// Picking first, before the activation shows the prompt of the mode.
void CCopyLineTool::Activate(CCadDocument* document) {
    SetSelectMode(1);
    CFixedValueTool::Activate(document);
}

void CCopyLineTool::ShowContextMenu(CViewProxy& proxy, const CFloatPoint& point) {
    if (GetPickCount() == 0) {
        CFixedValueTool::ShowContextMenu(proxy, point);
        return;
    }
    m_referencePoint = point;
    SetSelectMode(0);
}

int CCopyLineTool::Step(CViewProxy& proxy, const CFloatPoint& point, unsigned keyFlags, int phase) {
    CCadDocument* document = proxy.GetDocument();
    const int step = GetStepCount();
    // Until the first click counts, the start follows the pointer and the copies all lie on one
    // place.
    if (step == 0)
        m_start = point;
    const CFloatPoint end = (keyFlags & MK_SHIFT) ? HeldToAxis(m_start, point) : point;
    ShowGuide(1);
    SetGuide(m_start, end, 0);
    LayOut(document, m_start, end);
    if (step < 1 || phase != STEP_RELEASE)
        return 0;
    // The originals are entered for deletion only at the finishing release, so they stay while the
    // line is being drawn.
    if (!Copies())
        for (int i = 0; i < GetPickCount(); ++i)
            AddDeleteEntry(document, GetSelectionEntry(i).m_location);
    SetSelectMode(1);
    ShowGuide(0);
    return 1;
}

void CCopyLineTool::LayOut(CCadDocument* document, const CFloatPoint& start,
                           const CFloatPoint& end) {
    const int pieces = GetPieceCount();
    if (pieces < kMinCopyPieces)
        return;
    // n pieces leave n - 1 gaps: 3 pieces from (0, 0) to (100, 0) give a step of (50, 0). The
    // minimum of 2 keeps the divisor above 0.
    CFloatPoint step = (end - start) * (1.0 / (pieces - 1));
    const double direction = UsesAngle() ? DegToRad(m_fields[2].value) : step.GetAngle();
    if (UsesAngle())
        step.SetPolar(step.Length(), direction);
    if (UsesSpacing()) {
        const double factor = document ? document->GetPaperScaleFactor() : 1.0;
        // The spacing replaces the length but keeps the direction set above; a line of no length
        // gives a zero step.
        step = step.Normalize() ? step * (m_fields[0].value * factor) : CFloatPoint();
    }
    // The previous layout goes first, or each pointer move would add another set.
    while (!IsPendingEmpty())
        RemovePending(GetPendingCount() - 1);
    for (int k = 0; k < pieces; ++k) {
        const CFloatPoint place = start + step * double(k);
        const CFloatPoint offset = place - m_referencePoint;
        for (int i = 0; i < GetPickCount(); ++i) {
            const CSelectionEntry& entry = GetSelectionEntry(i);
            const CObjectPtr<CCadObject> copy(entry.m_location.m_shape->Clone());
            auto* clone = dynamic_cast<CCadShape*>(copy.Get());
            if (!clone || !AddPendingAt(document, entry.m_location, clone, 0))
                continue;
            // Move comes before Rotate, because only then does the copy's reference point lie on
            // place, the pivot of the turn.
            clone->Move(offset);
            if (Rotates())
                clone->Rotate(place, direction);
        }
    }
}
