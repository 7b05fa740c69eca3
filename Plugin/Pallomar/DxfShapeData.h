#pragma once
// The data blocks of the host's shapes as CC_CreateObject and OBJPI_GET_DATA exchange them.

#include "BrivelPlugin.h"

#include <cstdint>

namespace dxf {

#pragma pack(push, 4)
// Circle (the first 40 bytes) and arc: angles in degrees.
struct ArcData {
    double x, y, radius, flatness, angle, start, end;
    std::int32_t flag;
};
struct TextData {
    double x, y;
    std::int32_t reserved;
};
struct MultiTextData {
    double x, y, width, height;
    std::int32_t reserved;
};
struct GroupData {
    std::int32_t flags;
    double x, y;
};
#pragma pack(pop)
static_assert(sizeof(ArcData) == 60 && sizeof(TextData) == 20);
static_assert(sizeof(MultiTextData) == 36 && sizeof(GroupData) == 20);
inline constexpr int kCircleDataSize = 40;

struct PolygonData {
    CCadObject* vertices;
    std::int32_t closed;
};
static_assert(sizeof(PolygonData) == 16);

inline CCadObject* AsObject(intptr_t handle) {
    return reinterpret_cast<CCadObject*>(handle);
}

} // namespace dxf
