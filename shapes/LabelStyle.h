#pragma once
// The style of leader labels: the arrowhead at the leader's first point, the text's height
// above the shelf and the text font.

#include "core/ObjectManager.h"
#include "shapes/AnnotationStyle.h"

#include <cstddef>
#include <cstdint>

// The block: 84 bytes, doubles on 4-byte boundaries, so its fields are used by name only.
#pragma pack(push, 4)
struct LabelStyleData {
    int32_t arrowKind = 0;
    double arrowSize = kStyleDefaultArrowSize;
    // Height of the text above the shelf.
    double textGap = 0;
    double fontHeight = kStyleDefaultFontHeight;
    // 0 and 1 both mean unscaled.
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
#pragma pack(pop)
static_assert(sizeof(LabelStyleData) == 84);
static_assert(offsetof(LabelStyleData, textGap) == 12);
static_assert(offsetof(LabelStyleData, reserved) == 36);
static_assert(offsetof(LabelStyleData, fontName) == 52);

class CLabelStyle final
    : public CAnnotationStyleKind<CLabelStyle, LabelStyleData, kTypeLabelStyle> {
public:
    using CAnnotationStyleKind::CAnnotationStyleKind;
};

// Defined with the other annotation style in AnnotationStyle.cpp.
extern template class CAnnotationStyleKind<CLabelStyle, LabelStyleData, kTypeLabelStyle>;
