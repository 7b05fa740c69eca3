#pragma once
// The linear dimension: a dimension line between P0 and P1, two extension lines running from
// it towards the measured points, arrowheads, and one text showing the measured distance or
// the user's own text. The measured points lie along the direction V0 from the dimension
// line's ends, LEG0 and LEG1 away. The members are generated from these parameters, the
// dimension style (gaps, arrowheads, font) and the number format.

#include "shapes/DimensionStyle.h"
#include "shapes/FormShapeBase.h"
#include "shapes/SizeFormat.h"

#include <cstddef>
#include <cstdint>

// FLAG bit: the dimension shows its own text instead of the measured value.
inline constexpr int32_t SIZE_FLAG_OWN_TEXT = 0x1;

// The definition points of a linear dimension: handles and snap points.
enum SizeDefinitionPoint { kSizeP0 = 0, kSizeP1 = 1, kSizeO0 = 2, kSizeO1 = 3, kSizeTextPoint = 4 };

class CSizeShape : public CFormShapeBase {
public:
    // P0 = P1 = (0, 0), V0 = (0, 1), no legs, text in the middle, measured text; the style
    // and format the tools' current attributes hold (shared, not copied), none without them.
    CSizeShape();
    ~CSizeShape() override;

    // "SIZE", 1032.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The shape base's attributes, then PROP_SIZE_STYLE and PROP_SIZE_FORMAT as objects
    // (borrowed out; a set takes a reference and refuses another kind, another class
    // or null with 0).
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // A block that would hold a value that is not finite is refused with 0, changing nothing.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The block, text, line and face attributes; the same style and format objects; no
    // members.
    CCadObject* Clone() const override;

    // P0, P1 (real lengths), V0, LEG0, LEG1 (divided by the paper-scale factor), TEXTPOS, FLAG.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // The keys above, and ANGLE of older files. A value that is not finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Shape and text attribute keys, then SIZESTYLE and FORMATSTYLE blocks when present.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    // Reading SIZESTYLE makes the next generation show the stored text once.
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // The dimension line has a length.
    int IsValid() const override;
    // Whole with kExplodeKeepLinearDimensions, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004 would open the own-text dialog, which this program does not have: 0, nothing
    // changed. Other codes go to the members.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    // The box around P0, P1, O0 and O1.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // P0, P1, O0, O1 as end points.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // The definition points.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // 0, 1: the dimension line moves parallel through point, the measured points stay.
    // 2, 3: the measured point follows point, the dimension line stays on its line.
    // 4: the text slides along the dimension line. Drags that would leave the dimension line
    // without length are ignored.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    // V0 is a direction and the legs lengths: transforms move the dimension line's ends.
    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;
    // As Scale; the style's lengths stay.
    void ChangePaperScale(const CFloatPoint& origin, double rx, double ry) override;

    // Members in this order: the text, the dimension line, extension lines 0 and 1, and the
    // outer lines when the text stands outside. Nothing when the members are there.
    void BuildChildren(CCadDocument* document) override;

    // P0 for 0, P1 for 1.
    virtual int GetPoint(CFloatPoint& point, int index) const;
    // Index 0 or 1; another index changes nothing and answers 0.
    virtual int SetPoint(int index, const CFloatPoint& point);
    virtual int GetVector(CFloatPoint& vector) const;
    virtual int SetVector(const CFloatPoint& vector);

    int SetLeg(int index, double length);
    int SetTextPos(double fraction);
    int SetFlag(int flag);
    const SizeShapeData& GetValues() const { return m_data; }
    int GetSizeStyle(CSizeStyle*& style) const;
    int SetSizeStyle(CSizeStyle* style);
    int GetFormatStyle(CFormatStyle*& format) const;
    int SetFormatStyle(CFormatStyle* format);
    // kSizeP0 ... kSizeTextPoint; an index above 4 is the text point too.
    CFloatPoint GetDefinitionPoint(int index) const;
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, SizeLayout* out);

private:
    CFloatPoint UnitVector() const;
    CFloatPoint MeasuredPoint(int index) const;
    void DragLineEnd(const CFloatPoint& point);
    void DragMeasuredPoint(int index, const CFloatPoint& point);
    void DragText(const CFloatPoint& point);
    // Reads the ANGLE of older files: the legs turn into the line's ends and V0.
    void ApplyLegacyAngle(double degrees);

    // Aligned so the block's doubles sit on their natural boundaries.
    alignas(8) SizeShapeData m_data;
    CObjectPtr<CSizeStyle> m_style;
    SizeLayout m_layout{};
    CObjectPtr<CFormatStyle> m_format;
};
