#pragma once
// The point mark: a small symbol (dot, cross, plus, circle, square, triangle or six-armed
// star) at one point of the drawing. Its kind and size come from a shared mark style; it is
// always drawn with a solid line 0.1 mm wide in its line colour, and it has no line style,
// line width or arrowheads of its own. Scaling moves the mark but keeps the symbol's size.

#include "core/CadShape.h"
#include "core/FloatPoint.h"
#include "shapes/MarkStyle.h"

#include <vector>

class CMarkShape : public CCadShape {
public:
    // The line width every mark is drawn with, paper mm.
    static constexpr double kMarkLineWidth = 0.1;

    // At (0, 0), angle 0, with a new style of code 0 and radius 1.
    CMarkShape();

    // Each setter invalidates the cached extent.
    void SetPosition(const CFloatPoint& position);
    // Degrees.
    void SetAngle(double angle);
    void GetMarkStyle(CObjectPtr<CMarkStyle>& out) const;
    // Shared, not copied; null leaves the mark a dot.
    void SetMarkStyle(CMarkStyle* style);

    const CFloatPoint& GetPosition() const { return m_data.position; }
    using CCadShape::GetAngle;
    double GetAngle() const { return m_data.angle; }
    // The code and radius the mark is drawn, bounded and exploded with: the style's when its
    // code is not 0; otherwise a dot of the option "MarkDotRadius".
    int GetMarkCode() const;
    double GetMarkRadius() const;

    // "MARK", 1040.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The base's answer; else attribute 30: the mark style, borrowed.
    int GetProperty(int id, PropValue* out) const override;
    // The base's; else attribute 30 with an object value of a mark style (or null): shares it.
    int SetProperty(int id, const PropValue* value) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // Copies at most 24 bytes; a block that would hold a value that is not finite is refused
    // with 0, changing nothing.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The position and angle, the line attributes and the same mark style (shared).
    CCadObject* Clone() const override;

    // Solid and 0.1 mm whatever was set; setting either is refused.
    int GetLineStyle(int& style) const override;
    int GetLineWidth(double& width) const override;
    int SetLineStyle(int style) override;
    int SetLineWidth(double width) override;

    // P0 in real lengths and ANGLE in degrees.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The base's keys, then a MARKSTYLE block when there is a style.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;

    // With kExplodeKeepMarks a clone; otherwise the symbol as lines, a polygon or a circle
    // (filled for the dot), each exploded in turn with the same flags.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    void GetCenter(CFloatPoint& center) const override;

    // The position grown by the mark radius on every side.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // The position, as an end point.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // Handle 0 moves the mark.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    int DrawGreyed(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawForHitTest(CViewProxy& proxy, plat::Dc& dc) const override;
    void DrawXor(CViewProxy& proxy, plat::Dc& dc) const override;
    // 1 when drawn; 0 when the line colour does not show on dc.
    int DrawShape(CViewProxy& proxy, plat::Dc& dc) const override;

    void Move(const CFloatPoint& offset) override;
    // Only the position is scaled.
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;

    // The points of the circle or dot drawn on proxy's device: as many of the shared table's
    // points as the size on the device needs.
    void BuildCirclePoints(const CViewProxy& proxy, std::vector<CFloatPoint>& points) const;

private:
    void DrawMark(CViewProxy& proxy, plat::Dc& dc, uint32_t colorValue) const;

    MarkShapeData m_data;
    CObjectPtr<CMarkStyle> m_style;
};
