#pragma once
// The angle dimension: an arc about a vertex between two directions (the legs), extension
// lines along the legs towards the measured points, arrowheads, and one text showing the
// swept angle in degrees or the user's own text. The arc runs counter-clockwise from START
// to END; the measured angle is that sweep. The members are generated from these parameters,
// the angle style (gaps, arrowheads, font) and the number format.

#include "shapes/AngleStyle.h"
#include "shapes/FormShapeBase.h"
#include "shapes/SizeFormat.h"

#include <cstddef>
#include <cstdint>

// FLAG bit: the dimension shows its own text instead of the measured angle.
inline constexpr int32_t ANGLE_FLAG_OWN_TEXT = 0x1;

// The handles of an angle dimension; the snap points add the vertex.
enum AngleDefinitionPoint {
    kAngleA0 = 0,
    kAngleA1 = 1,
    kAngleD0 = 2,
    kAngleD1 = 3,
    kAngleTextPoint = 4,
    kAngleVertex = 5,
};

class CAngleShape : public CFormShapeBase {
public:
    // Vertex (0, 0), radius, directions and legs 0, text in the middle, measured text; the
    // style and format the tools' current attributes hold (shared, not copied).
    CAngleShape();
    ~CAngleShape() override;

    // "ANGLE", 1036.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The shape base's attributes, then PROP_ANGLE_STYLE and PROP_ANGLE_FORMAT as objects
    // (borrowed out; a set takes a reference and refuses another kind or class with 0).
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

    // P0 (real units), RADIUS, START, END, LEG0, LEG1 (lengths divided by the paper-scale
    // factor), TEXTPOS, FLAG.
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // The keys above in any order, and LEG of older files (both legs). A value that is not
    // finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Text attribute keys, shape keys, then ANGLESTYLE and FORMATSTYLE blocks when present.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    // Reading a text attribute key makes the next generation show the stored text once.
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Whole with kExplodeKeepAngleDimensions, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004: the own-text dialog on the window param names (DialogParentOf); 1 after OK, 0
    // after cancel.
    // Other codes go to the members.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    // The vertex.
    void GetCenter(CFloatPoint& center) const override;
    // The box around A0, A1, D0 and D1; the arc's bulge and the text are not in it.
    CFloatRect CalcBoundRect(CCadDocument* document) const override;
    // A0, A1, D0, D1 and the text place as end points, the vertex as centre.
    int GetSnapCount(CCadDocument* document) const override;
    uint32_t GetSnapPoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // A0, A1, D0, D1 and the text place.
    int GetHandleCount() const override;
    int GetHandlePoint(CCadDocument* document, int index, CFloatPoint& point) const override;
    // 0, 1: the radius follows point, the measured point stays. 2, 3: the measured point
    // slides along its leg. 4: the text goes to point's direction on whichever side of the
    // arc is nearer.
    void DragHandle(CCadDocument* document, int& index, const CFloatPoint& point,
                    AspectMode aspect) override;

    void Move(const CFloatPoint& offset) override;
    void Scale(const CFloatPoint& origin, double sx, double sy) override;
    void Mirror(const CFloatPoint& axis, int flags) override;
    void Rotate(const CFloatPoint& centre, double angle) override;
    // As Scale; the style's lengths stay.
    void ChangePaperScale(const CFloatPoint& origin, double rx, double ry) override;

    // Members in this order: the text, the main arc, the extension lines of legs 0 and 1
    // (where the leg is not 0), and the two outer arcs when the text stands outside.
    // Nothing when the members are there.
    void BuildChildren(CCadDocument* document) override;

    int SetCenterPoint(const CFloatPoint& point);
    int SetRadius(double radius);
    // Directions are stored normalised to a turn; a non-finite one becomes 0.
    int SetStartAngle(double degrees);
    int SetEndAngle(double degrees);
    int SetTextPos(double fraction);
    // Index 0 or 1; another index changes nothing and answers 0.
    int SetLeg(int index, double length);
    int SetFlag(int flag);
    const AngleShapeData& GetValues() const { return m_data; }
    CFloatPoint GetCenterPoint() const { return m_data.p0; }
    double GetRadius() const { return m_data.radius; }
    double GetStartAngle() const { return m_data.start; }
    double GetEndAngle() const { return m_data.end; }
    double GetTextPos() const { return m_data.textPos; }
    double GetLeg(int index) const { return index == 0 ? m_data.leg0 : m_data.leg1; }
    int GetFlag() const { return m_data.flag; }
    int GetAngleStyle(CAngleStyle*& style) const;
    int SetAngleStyle(CAngleStyle* style);
    int GetFormatStyle(CFormatStyle*& format) const;
    int SetFormatStyle(CFormatStyle* format);
    // kAngleA0 ... kAngleVertex; another index is the vertex.
    CFloatPoint GetDefinitionPoint(int index) const;
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, AngleLayout* out);
    // The text place along the arc from start to end (degrees, any turn) for a pointer in the
    // given direction: 0 at the start, 1 at the end; in the gap of the arc, a little below 0
    // or above 1 after whichever end is nearer. 0.5 when the arc has no sweep.
    static double TextPosAt(double start, double end, double direction);

private:
    // END raised by a turn when it is below START.
    double RaisedEnd() const;
    CFloatPoint ArcPoint(double degrees) const;
    CFloatPoint MeasuredPoint(int index) const;
    void DragArcEnd(int index, const CFloatPoint& point);
    void DragMeasuredPoint(int index, const CFloatPoint& point);
    void DragText(const CFloatPoint& point);
    // Appends the extension line of one leg where it has length; fills its layout points.
    void AddExtensionLine(int index, double gap, double drop);
    // The text member; fills the text part of the layout except its size.
    CObjectPtr<CCadShape> MakeText(CCadDocument* document, const SizeStyleData& style,
                                   double sweep);

    // Aligned so the block's doubles sit on their natural boundaries.
    alignas(8) AngleShapeData m_data;
    CObjectPtr<CAngleStyle> m_style;
    AngleLayout m_layout{};
    CObjectPtr<CFormatStyle> m_format;
};
