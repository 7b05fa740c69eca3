#pragma once
// The style of balloons: the end mark at the leader's first point and the text font.

#include "core/ObjectManager.h"
#include "shapes/AnnotationStyle.h"

#include <cstddef>
#include <cstdint>

// The block: 76 bytes, doubles on 4-byte boundaries, so its fields are used by name only.
#pragma pack(push, 4)
struct BalloonStyleData {
    int32_t arrowKind = 0;
    double arrowSize = kStyleDefaultArrowSize;
    double fontHeight = kStyleDefaultFontHeight;
    // 0 and 1 both mean unscaled.
    double fontWidthScale = 0;
    char reserved[16] = {};
    char fontName[kStyleFontNameBytes] = {};
};
#pragma pack(pop)
static_assert(sizeof(BalloonStyleData) == 76);
static_assert(offsetof(BalloonStyleData, fontHeight) == 12);
static_assert(offsetof(BalloonStyleData, reserved) == 28);
static_assert(offsetof(BalloonStyleData, fontName) == 44);

class CBalloonStyle final
    : public CAnnotationStyleKind<CBalloonStyle, BalloonStyleData, kTypeBalloonStyle> {
public:
    using CAnnotationStyleKind::CAnnotationStyleKind;
};

// Defined with the other annotation style in AnnotationStyle.cpp.
extern template class CAnnotationStyleKind<CBalloonStyle, BalloonStyleData, kTypeBalloonStyle>;
