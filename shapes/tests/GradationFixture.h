#pragma once
// A gradation face colour with every field of its record in use, and the FC block the text
// form writes for it: the round trips of the shapes that can be filled carry it.

#include "core/FaceColor.h"

#include <string_view>

inline CObjectPtr<CFaceColor> MakeFixtureGradation() {
    FaceColorRecord record;
    record.kind = kFaceKindGradation + GRADATION_RECTANGULAR;
    record.color = 0x0000FF;
    record.endColor = 0xFF0000;
    record.angle = 30;
    record.centerX = 0.25;
    record.centerY = 0.75;
    record.middleFlag = 1;
    record.middlePosition = 0.5;
    record.middleColor = 0x808080;
    return new CFaceColor(&record, kGradationRecordSize);
}

// The centre is a fraction of the shape's box, so no paper scale changes it.
inline constexpr std::string_view kFixtureGradationText =
    "FC(GRAD(TYPE(1)SC(255)EC(16711680)MID(0.5,8421504)ANGLE(30)P0(0.25,0.75)))";
