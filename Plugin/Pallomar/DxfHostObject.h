#pragma once
// What host queries answer: an object given as an integer, a shape's property.

#include "BrivelPlugin.h"

#include <cstdint>

namespace dxf {

inline CCadObject* AsObject(intptr_t handle) {
    return reinterpret_cast<CCadObject*>(handle);
}

// The shape's property when it has one of the kind asked for.
inline bool PropertyOfKind(CCadObject* shape, int property, int kind, PropValue& value) {
    return CC_ObjectParametersInfo(shape, OBJPI_GET_PROPERTY, &value, property) &&
           value.kind == kind;
}

// The property as an int or a double; fallback when the shape has none of that kind.
inline int IntProperty(CCadObject* shape, int property, int fallback) {
    PropValue value;
    return PropertyOfKind(shape, property, PROP_TYPE_INT, value) ? value.GetInt() : fallback;
}

inline double DoubleProperty(CCadObject* shape, int property, double fallback) {
    PropValue value;
    return PropertyOfKind(shape, property, PROP_TYPE_DOUBLE, value) ? value.GetDouble() : fallback;
}

} // namespace dxf
