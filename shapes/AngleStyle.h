#pragma once
// The style of angle dimensions. It has the linear style's fields, defaults, file keys,
// comparison and profile entries; only its type differs. In an angle dimension LINEGAP is
// the gap between a measured point and its extension line, LINEDROP how far an extension line
// runs past the arc, LINEJUT the length that sets the short outer arc when the text stands
// outside the legs, and TEXTGAP the text's distance from the arc.

#include "shapes/DimensionStyle.h"

class CAngleStyle final : public CDimensionStyleKind<CAngleStyle, SizeStyleData, kTypeAngleStyle> {
public:
    using CDimensionStyleKind::CDimensionStyleKind;

    // The linear style's keys.
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // The linear style's keys in any order, and ARROW of older files.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Another angle style with fields equal as the linear style compares them.
    int IsEqual(CCadObject* other) const override;

    // The linear style's profile entries.
    virtual void SaveProfile(std::string_view section) const;
    virtual void LoadProfile(std::string_view section);

private:
    // A linear style holding the same fields, through which the shared behaviour runs.
    CObjectPtr<CSizeStyle> AsSizeStyle() const;
};
