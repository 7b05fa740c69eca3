#pragma once
// The combo box that picks an arrowhead kind from the arrow registry: the start-arrow and
// end-arrow combos of the attribute bar and the arrow combos of the dimension style page. It
// shows each head at the end of the item that its which-end field names.

#include "shapes/ArrowStyle.h"
#include "shapes/ShapeStyleCombo.h"

class CArrowStyleCombo : public CShapeStyleCombo {
    Q_OBJECT

public:
    explicit CArrowStyleCombo(QWidget* parent = nullptr);
    ~CArrowStyleCombo() override;

    // Start for the attribute bar's start-arrow combo, End (after construction) for all others.
    void SetWhichEnd(ArrowheadEnd end) { m_whichEnd = end; }
    ArrowheadEnd GetWhichEnd() const { return m_whichEnd; }

    // Makes the registry's samples draw at this combo's end, then draws the item as every
    // style combo does.
    void DrawItem(plat::Dc& dc, int itemIndex, const plat::PixelRect& itemRect,
                  const StyleItemState& state) override;

private:
    ArrowheadEnd m_whichEnd = ArrowheadEnd::End;
};
