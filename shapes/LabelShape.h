#pragma once
// The leader label: a leader polyline with an arrowhead at its first point and one line of
// text, either on a horizontal shelf at the leader's last point (shelf mode) or centred on a
// stored point at the label's own text angle (free mode). The shelf runs under the whole text
// away from the leader, so a leader arriving from the left gets its text to the right of the
// last point and one arriving from the right to the left; the text stays upright, TEXTGAP
// above the shelf.
//
// A shelf build writes back two stored values: TEXTPOINT becomes the middle of the shelf
// text's box and the text angle 0, so a saved shelf label carries where its text was drawn.

#include "shapes/LabelStyle.h"
#include "shapes/LeaderShapeBase.h"

#include <cstddef>
#include <cstdint>

class CLabelShape : public CLeaderShapeBase {
public:
    // No vertices, TEXTPOINT (0, 0), shelf mode, text angle 0, no style (it builds with the
    // style's defaults).
    CLabelShape();
    ~CLabelShape() override;

    // "LABEL", 1035.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The shape base's attributes, then PROP_LABEL_STYLE as an object (borrowed out; a set
    // takes a reference and refuses another kind, another class or null with 0).
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // See SetLeaderData; a TEXTPOINT that is not finite is refused.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The block, a copy of the vertices, the text angle, the text, line and face attributes
    // and the same style object; no members.
    CCadObject* Clone() const override;

    // VERTEX (real lengths), FLAG, TEXTPOINT (paper mm, not converted).
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // The keys above; a value that is not finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Text attribute keys (TA included), shape keys, then LABELSTYLE when there is a style.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Whole with kExplodeKeepLabels, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004 opens CLabelDialog on the stored text: 1 after OK with the edited text, 0 after
    // Cancel. Other codes go to the members.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;
    // The label's own text angle in degrees; answers 1.
    int GetTextAngle(double& angle) const override;
    // Drops the members; a value that is not finite is refused with 0.
    int SetTextAngle(double angle) override;
    // Also turns the text angle by the angle.
    void Rotate(const CFloatPoint& centre, double angle) override;

    // Members in this order: the text, the leader polygon. Nothing when they are there or
    // without vertices.
    void BuildChildren(CCadDocument* document) override;

    int SetFlag(int flag);
    CFloatPoint GetTextPoint() const { return m_data.textPoint; }
    int SetTextPoint(const CFloatPoint& point);
    const LabelShapeData& GetValues() const { return m_data; }
    int GetLabelStyle(CLabelStyle*& style) const;
    int SetLabelStyle(CLabelStyle* style);
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, LabelLayout* out);

protected:
    std::span<CFloatPoint> OwnPoints() override;

private:
    LabelShapeData m_data;
    CObjectPtr<CLabelStyle> m_style;
    double m_textAngle = 0;
    LabelLayout m_layout{};
};
