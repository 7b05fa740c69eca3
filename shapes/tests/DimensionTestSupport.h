#pragma once
// What the dimension shape tests share: reading the generated members, and a stand-in for the
// store of current attributes from which new dimensions take their styles and formats.

#include "core/CadLayer.h"
#include "core/CadObject.h"
#include "core/ObjectManager.h"
#include "shapes/GroupShape.h"
#include "shapes/LineShape.h"

#include <array>
#include <string>

namespace dimension_test {

// A copy, so that packed layout fields are never bound to references.
inline CFloatPoint At(CFloatPoint point) {
    return point;
}

inline CLineShape* LineMember(const CGroupShape& shape, int index) {
    return dynamic_cast<CLineShape*>(shape.GetChild(index).Get());
}

inline CFloatPoint LineEnd(const CGroupShape& shape, int member, int end) {
    CFloatPoint point;
    EXPECT_EQ(LineMember(shape, member)->GetHandlePoint(nullptr, end, point), 1);
    return point;
}

struct Arrows {
    int startKind = 0;
    int endKind = 0;
    bool operator==(const Arrows&) const = default;
};

inline Arrows ArrowsOf(const CCadShape& shape) {
    Arrows arrows;
    shape.GetStartArrowType(arrows.startKind);
    shape.GetEndArrowType(arrows.endKind);
    return arrows;
}

inline Arrows ArrowsOf(const CGroupShape& shape, int member) {
    return ArrowsOf(*LineMember(shape, member));
}

// The text the shape shows, or "<none>" when it answers none.
inline std::string DisplayText(CCadShape& shape) {
    char buffer[64] = {};
    if (!shape.ParametersInfo(OBJPI_GET_DISPLAY_TEXT, buffer, sizeof buffer))
        return "<none>";
    return buffer;
}

// Installs a store of current attributes that holds the objects set here, for as long as it
// lives.
class CurrentAttributesStub {
public:
    CurrentAttributesStub() { SetCurrentAttributeAccess({&Get, nullptr}); }
    ~CurrentAttributesStub() {
        SetCurrentAttributeAccess({});
        Objects() = {};
    }
    CurrentAttributesStub(const CurrentAttributesStub&) = delete;
    CurrentAttributesStub& operator=(const CurrentAttributesStub&) = delete;

    void Set(int index, CCadObject* object) { Objects().at(size_t(index)) = object; }

private:
    static std::array<CObjectPtr<CCadObject>, 40>& Objects() {
        static std::array<CObjectPtr<CCadObject>, 40> objects;
        return objects;
    }
    static int Get(int index, PropValue* out) {
        if (index < 0 || size_t(index) >= Objects().size() || !Objects()[size_t(index)])
            return 0;
        *out = PropValue::FromObject(Objects()[size_t(index)].Get());
        return 1;
    }
};

} // namespace dimension_test
