#pragma once
// The style of balloons: the end mark at the leader's first point and the text font.

#include "core/ObjectManager.h"
#include "shapes/AnnotationStyle.h"

#include <cstddef>
#include <cstdint>

class CBalloonStyle final
    : public CAnnotationStyleKind<CBalloonStyle, BalloonStyleData, kTypeBalloonStyle> {
public:
    using CAnnotationStyleKind::CAnnotationStyleKind;
};

// Defined with the other annotation style in AnnotationStyle.cpp.
extern template class CAnnotationStyleKind<CBalloonStyle, BalloonStyleData, kTypeBalloonStyle>;
