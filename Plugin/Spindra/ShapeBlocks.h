#pragma once
// The data blocks of the simple shapes as the milling tools read and write them through
// OBJPI_GET_DATA and CC_CreateObject, declared by their fields.

#include "BrivelTypes.h"

#include <cstdint>

namespace spindra {

struct LineData {
    CFloatPoint p0;
    CFloatPoint p1;
};
static_assert(sizeof(LineData) == 32);

struct CircleData {
    CFloatPoint centre;
    double radius = 0;
    double flatness = 1;
    double angle = 0;
};
static_assert(sizeof(CircleData) == 40);

// The host fills the first 60 bytes of an arc's block.
struct ArcData {
    CFloatPoint centre;
    double radius;
    double flatness;
    double rotation;
    double startAngle;
    double endAngle;
    int32_t flags;
};
inline constexpr int kArcDataSize = 60;

struct MarkData {
    CFloatPoint position;
    double angle;
};
static_assert(sizeof(MarkData) == 24);

} // namespace spindra
