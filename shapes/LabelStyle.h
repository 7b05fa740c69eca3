#pragma once
// The style of leader labels: the arrowhead at the leader's first point, the text's height
// above the shelf and the text font.

#include "core/ObjectManager.h"
#include "shapes/AnnotationStyle.h"

#include <cstddef>
#include <cstdint>

class CLabelStyle final
    : public CAnnotationStyleKind<CLabelStyle, LabelStyleData, kTypeLabelStyle> {
public:
    using CAnnotationStyleKind::CAnnotationStyleKind;
};

// Defined with the other annotation style in AnnotationStyle.cpp.
extern template class CAnnotationStyleKind<CLabelStyle, LabelStyleData, kTypeLabelStyle>;
