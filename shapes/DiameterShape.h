#pragma once
// The diameter dimension: a line through the centre of a circle from S to E, arrowheads at
// both ends, and a text with the measured diameter (or the user's own text). When the text
// stands beyond either end the line runs out under it, and with a jut the arrowheads move
// onto short outer lines pointing in from both sides.

#include "shapes/CircleDimension.h"
#include "shapes/DimensionStyle.h"

class CDiameterShape : public CCircleDimension {
public:
    // Centre (0, 0), radius 0, angle 0, text half way towards E, measured text; the style
    // and format the tools' current attributes hold (shared, not copied), none without them.
    CDiameterShape();
    ~CDiameterShape() override;

    // "DIAMETER", 1034.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The block, text, line and face attributes; the same style and format objects; no
    // members.
    CCadObject* Clone() const override;
    // Whole with kExplodeKeepDiameterDimensions, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // The box around S and E.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // P0 as the centre, E and S as end points.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // 0: S, 1: E (either sets radius and angle so that E follows the pointer); 2: the text
    // point, which slides along the line through the centre.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // Members in this order: the text, the diameter line, then the line under a text beyond
    // an end and, with a jut, the outer line at the other end. Nothing when the members are
    // there.
    void BuildChildren(CCadDocument* document) override;

    int GetDiameterStyle(CDiameterStyle*& style) const;
    int SetDiameterStyle(CDiameterStyle* style);
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, DiameterLayout* out);

protected:
    CShapeStyle* GetStyleObject() const override;
    int SetStyleObject(CCadObject* object) override;
    const char* GetStyleKey() const override;
    CShapeStyle* NewStyle() const override;
    std::unique_ptr<CDimensionTextDialog> NewTextDialog(QWidget* parent, const std::string& text,
                                                        bool ownText) const override;

private:
    CObjectPtr<CDiameterStyle> m_style;
    DiameterLayout m_layout{};
};
