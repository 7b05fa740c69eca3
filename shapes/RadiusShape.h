#pragma once
// The radius dimension: a line from the centre of a circle or arc to the circle at ANGLE,
// an arrowhead where it meets the circle, and a text with the measured radius (or the
// user's own text). When the text stands beyond the circle the line runs out under it, and
// the style's flag decides whether the radius line still starts at the centre.

#include "shapes/CircleDimension.h"
#include "shapes/DimensionStyle.h"

class CRadiusShape : public CCircleDimension {
public:
    // Centre (0, 0), radius 0, angle 0, text half way, measured text; the style and format
    // the tools' current attributes hold (shared, not copied), none without them.
    CRadiusShape();
    ~CRadiusShape() override;

    // "RADIUS", 1033.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The block, text, line and face attributes; the same style and format objects; no
    // members.
    CCadObject* Clone() const override;
    // Whole with kExplodeKeepRadiusDimensions, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // The box around P0 and E.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // P0 as the centre, E as an end point.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // 0: E, which sets radius and angle; 1: the text point, which slides along the radius
    // line and never before the centre.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // Members in this order: the text, then the radius line with its arrowhead at E, or,
    // with the text outside and a jut, the stub inside the circle and the line under the
    // text. Nothing when the members are there.
    void BuildChildren(CCadDocument* document) override;

    int GetRadiusStyle(CRadiusStyle*& style) const;
    int SetRadiusStyle(CRadiusStyle* style);
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, RadiusLayout* out);

protected:
    CShapeStyle* GetStyleObject() const override;
    int SetStyleObject(CCadObject* object) override;
    const char* GetStyleKey() const override;
    CShapeStyle* NewStyle() const override;
    std::unique_ptr<CDimensionTextDialog> NewTextDialog(QWidget* parent, const std::string& text,
                                                        bool ownText) const override;

private:
    CObjectPtr<CRadiusStyle> m_style;
    RadiusLayout m_layout{};
};
