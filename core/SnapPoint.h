#pragma once
// The result of a snap search: what kind of point the pointer snapped to, where, and the shape
// or shapes it came from. A value: the search keeps the best one in the caller's record, and
// its references keep the snapped shapes alive while the record lives.

#include "core/CadShape.h"

#include <cstdint>

// Snap kinds: a search asks for a mask of them, a shape's snap point answers one.
inline constexpr uint32_t kSnapGrid = 0x01;
inline constexpr uint32_t kSnapEndPoint = 0x02;
inline constexpr uint32_t kSnapMidPoint = 0x04;
inline constexpr uint32_t kSnapCenter = 0x08;
inline constexpr uint32_t kSnapCross = 0x10;
inline constexpr uint32_t kSnapOnOutline = 0x20;
inline constexpr uint32_t kSnapAngle = 0x40;

// The string ids that name the snap kinds in the status line.
struct CSnapKindName {
    uint32_t kind;
    int stringId;
};
inline constexpr CSnapKindName kSnapKindNames[] = {
    {kSnapEndPoint, 157}, {kSnapCenter, 158},    {kSnapMidPoint, 159},
    {kSnapCross, 160},    {kSnapOnOutline, 161},
};

struct CSnapPoint {
    CSnapPoint() = default;
    // No second shape.
    CSnapPoint(const CFloatPoint& snapPosition, uint32_t snapKind, CCadShape* snapShape)
        : kind(snapKind), position(snapPosition), shape(snapShape) {}

    // 0: nothing snapped.
    uint32_t kind = 0;
    // Paper mm.
    CFloatPoint position;
    // The shape the point came from, and for a crossing the other shape.
    CObjectPtr<CCadShape> shape;
    CObjectPtr<CCadShape> secondShape;
};
