/*
 * Draws arrowhead kinds in a style combo box, first pointing the shared sample direction, which
 * other combos also set, at its own end.
 */
#include "shapes/ArrowStyleCombo.h"

CArrowStyleCombo::CArrowStyleCombo(QWidget* parent) : CShapeStyleCombo(parent) {}

CArrowStyleCombo::~CArrowStyleCombo() = default;

void CArrowStyleCombo::DrawItem(plat::Dc& dc, int itemIndex, const plat::PixelRect& itemRect,
                                const StyleItemState& state) {
    SetArrowSampleDirection(m_whichEnd);
    CShapeStyleCombo::DrawItem(dc, itemIndex, itemRect, state);
}
