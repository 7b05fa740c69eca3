#pragma once
// The object a host query answers as an integer.

#include "BrivelPlugin.h"

#include <cstdint>

namespace dxf {

inline CCadObject* AsObject(intptr_t handle) {
    return reinterpret_cast<CCadObject*>(handle);
}

} // namespace dxf
