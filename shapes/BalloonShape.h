#pragma once
// The balloon: a leader polyline with an end mark at its first point, ending on a circle that
// holds one line of text at its centre. The circle's radius is half the text box's diagonal,
// raised to MINRADIUS and then lowered to MAXRADIUS where those are set, and the circle sits
// on the leader's last point in the direction the leader arrives from.

#include "shapes/BalloonStyle.h"
#include "shapes/LeaderShapeBase.h"

#include <cstddef>
#include <cstdint>

class CBalloonShape : public CLeaderShapeBase {
public:
    // No vertices, no radius bounds, no style (it builds with the style's defaults).
    CBalloonShape();
    ~CBalloonShape() override;

    // "BALLOON", 1037.
    const char* GetTypeName() const override;
    int GetTypeId() const override;
    // The shape base's attributes, then PROP_BALLOON_STYLE as an object (borrowed out; a set
    // takes a reference and refuses another kind, another class or null with 0).
    int GetProperty(int id, PropValue* out) const override;
    int SetProperty(int id, const PropValue* value) override;
    int GetDataSize() const override;
    void* GetDataPtr() override;
    // See SetLeaderData; a radius bound that is not finite is refused.
    int SetData(int size, const void* data) override;
    CCadObject* CreateNew(int size, const void* data) const override;
    // The block, a copy of the vertices, the text, line and face attributes and the same
    // style object; no members.
    CCadObject* Clone() const override;

    // VERTEX, then MINRADIUS and MAXRADIUS where they are not 0 (real lengths).
    void WriteParam(CCadDocument* document, plat::Archive& archive) const override;
    // The keys above; a value that is not finite is malformed.
    int ReadParam(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Text attribute keys, shape keys, then BALLOONSTYLE when there is a style.
    void WriteAttr(CCadDocument* document, plat::Archive& archive) const override;
    int ReadAttr(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Whole with kExplodeKeepBalloons, else its members exploded.
    int Explode(CCadDocument* document, CShapeArray& target, int flags) override;
    // 1004 opens CBalloonDialog on the stored text: 1 after OK with the edited text, 0 after
    // Cancel. Other codes go to the members.
    int DoCommand(CCadDocument* document, int code, intptr_t param) override;

    // Members in this order: the leader polygon, the circle, the text. Nothing when they are
    // there or without vertices.
    void BuildChildren(CCadDocument* document) override;

    // A radius that is not finite is refused with 0.
    int SetMinRadius(double radius);
    int SetMaxRadius(double radius);
    double GetMinRadius() const { return m_data.minRadius; }
    double GetMaxRadius() const { return m_data.maxRadius; }
    const BalloonShapeData& GetValues() const { return m_data; }
    int GetBalloonStyle(CBalloonStyle*& style) const;
    int SetBalloonStyle(CBalloonStyle* style);
    // Generates the members on document and copies the layout into out (when not null).
    void GetLayout(CCadDocument* document, BalloonLayout* out);

    // Half the diagonal of a text box of width by height, raised to minRadius and then lowered
    // to maxRadius where each is above 0: a maxRadius below minRadius wins.
    static double CircleRadius(double width, double height, double minRadius, double maxRadius);

private:
    int SetRadiusBound(double& bound, double radius);

    BalloonShapeData m_data;
    CObjectPtr<CBalloonStyle> m_style;
    BalloonLayout m_layout{};
};
