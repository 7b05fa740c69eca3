#pragma once
// What the radius and the diameter dimension share: both dimension a circle or arc from its
// centre P0, its radius and the direction ANGLE of the dimension line; E is the end at
// ANGLE, S the opposite end, and the text stands at T = P0 + TEXTPOS (E - P0). They keep the
// same parameter block (CircleDimensionData), the same PARAM keys, the same transforms and handle
// drags, and generate their text member the same way; each kind adds its own style and its own
// lines and arrowheads.

#include "shapes/DimensionStyle.h"
#include "shapes/FormShapeBase.h"
#include "shapes/SizeFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDimensionTextDialog;
class CShapeStyle;
class QWidget;

// FLAG bit: the dimension shows its own text instead of the measured value.
inline constexpr int32_t CIRCLE_DIMENSION_FLAG_OWN_TEXT = 0x1;

class CCircleDimension : public CFormShapeBase {
public:
    ~CCircleDimension() override;

    // The shape base's attributes, then the style and the format as objects (borrowed out;
    // a set takes a reference and refuses another kind, another class or null with 0).
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // A block that would hold a value that is not finite is refused with 0, changing nothing.
    int SetData(int size, const void* data) override;

    // P0 (real lengths), RADIUS (divided by the paper-scale factor), ANGLE, TEXTPOS, FLAG.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // The keys above; a value that is not finite is malformed; other keys are not consumed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Shape and text attribute keys, then the style block and FORMATSTYLE when present.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    // Reading any text attribute key makes the next generation show the stored text once,
    // so a read drawing shows the texts it was saved with.
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // 1004 would open the own-text dialog, which this program does not have: 0, nothing
    // changed. Other codes go to the members.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    // P0.
    void GetCenter(CFloatPoint& center) const override;

    // P0 moves; P0 and E scale (the radius and angle follow); mirrors and rotations turn
    // ANGLE, kept in [0, 360).
    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;
    // As Scale; the style's lengths stay.
    void ChangePaperScale(const CFloatPoint& origin, double rx, double ry) override;

    virtual void SetCenterPoint(const CFloatPoint& point);
    int SetRadius(double radius);
    int SetAngle(double degrees);
    int SetTextPos(double fraction);
    int SetFlag(int flag);
    const CircleDimensionData& GetValues() const { return m_data; }
    int GetFormatStyle(CFormatStyle*& format) const;
    int SetFormatStyle(CFormatStyle* format);

    // E = P0 + RADIUS u, S = P0 - RADIUS u, T = P0 + TEXTPOS RADIUS u.
    CFloatPoint GetEndPoint() const;
    CFloatPoint GetOppositePoint() const;
    CFloatPoint GetTextPoint() const;

protected:
    // The format is the current attribute formatProperty; stylePropertyId names the style.
    CCircleDimension(int stylePropertyId, int formatPropertyId);

    // The subclass's style as an object and its block key ("RADIUSSTYLE", "DIAMETERSTYLE").
    virtual CShapeStyle* GetStyleObject() const = 0;
    // Takes object as the style when it is of the subclass's style class; 0 otherwise.
    virtual int SetStyleObject(CCadObject* object) = 0;
    virtual const char* GetStyleKey() const = 0;
    // A new style of the subclass's class, for reading a style block.
    virtual CShapeStyle* NewStyle() const = 0;
    // The subclass's own-text dialog on text (CP932) and the own-text flag.
    virtual std::unique_ptr<CDimensionTextDialog>
    NewTextDialog(QWidget* parent, const std::string& text, bool ownText) const = 0;

    // The copy gets the block, the format, the text, line and face attributes; no members.
    void CopyDimensionInto(CCircleDimension& copy) const;
    // RADIUS and ANGLE from P0 towards point.
    void DragEnd(const CFloatPoint& point);
    // TEXTPOS from the projection of point on the line P0-E; negative on the S side only when
    // allowNegative.
    void DragText(const CFloatPoint& point, bool allowNegative);
    // Member 0: the text, at T turned to read left to right and the text gap off the line,
    // showing the measured value (or the own text); layout gets its anchor, box and angle.
    void AddTextMember(CCadDocument* document, const DimensionTextSource& source, double measured,
                       DimensionTextLayout& layout);
    // The unit vector at ANGLE.
    CFloatPoint Direction() const;

private:
    alignas(8) CircleDimensionData m_data;
    CObjectPtr<CFormatStyle> m_format;
    int m_stylePropertyId;
    int m_formatPropertyId;
};
