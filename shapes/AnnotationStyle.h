#pragma once
// What the styles of leader labels and balloons share: one arrowhead at the leader's first
// point, the text font and, for the label, the text's height above its shelf (TEXTGAP). Like
// the dimension styles they are plain data blocks shared by reference and replaced whole.
//
// Unlike the dimension styles, their file block knows only its own keys: any other key ends
// the read as malformed.

#include "shapes/DimensionStyle.h"

#include <string_view>

// The arrowhead kind a style takes when the profile names none.
inline constexpr int kAnnotationProfileArrowKind = 1;

template <class Style, class Data, int TypeId>
class CAnnotationStyleKind : public CDimensionStyleKind<Style, Data, TypeId> {
public:
    using CDimensionStyleKind<Style, Data, TypeId>::CDimensionStyleKind;

    // TEXTGAP (the label's, scaled), FONTNAME, FONTHEIGHT (scaled), FONTWIDTHSCALE (unless 0
    // or 1), ARROW (unless its kind is 0).
    void WriteText(CCadDocument* document, plat::Archive& archive) const override;
    // The same keys in any order; any other key, or a missing "(", is malformed.
    void ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) override;
    // Another style of the same class with the same arrowhead kind, the same reals within the
    // tolerance and the same font name.
    int IsEqual(CCadObject* other) const override;

    // "Gaps" (the label's TEXTGAP), "FontName", "FontHeight" and the "Arrow" entries.
    virtual void SaveProfile(std::string_view section) const;
    // Missing entries give TEXTGAP 0, the default font, height 3 and an arrowhead of kind 1
    // and size 1.5; the font width scale becomes 0.
    virtual void LoadProfile(std::string_view section);

protected:
    static constexpr bool kHasTextGap = requires(Data data) { data.textGap; };
};
