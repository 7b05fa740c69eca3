#pragma once
// The members of a group as the exchange writers walk them. A format whose reader takes groups
// only so deep writes its deepest group with the shapes of every group inside it: the shapes
// stay, only their nesting below that depth is lost.

#include "BrivelPlugin.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace group_members {

// The group's members, in order.
inline std::vector<CCadObject*> Of(CCadObject* group) {
    std::vector<CCadObject*> members;
    const intptr_t count = CC_ObjectParametersInfo(group, OBJPI_GROUP_COUNT, nullptr, 0);
    for (intptr_t i = 0; i < count; ++i)
        if (auto* member = reinterpret_cast<CCadObject*>(
                CC_ObjectParametersInfo(group, OBJPI_GROUP_GET, nullptr, i)))
            members.push_back(member);
    return members;
}

// The shapes with every group among them replaced by its own members, at any depth, in the
// order they are drawn. Walked without recursion, so that no nesting is too deep for it.
inline std::vector<CCadObject*> Flat(const std::vector<CCadObject*>& shapes) {
    std::vector<CCadObject*> flat;
    std::vector<CCadObject*> pending(shapes.rbegin(), shapes.rend());
    while (!pending.empty()) {
        CCadObject* shape = pending.back();
        pending.pop_back();
        if (CC_ObjectParametersInfo(shape, OBJPI_GET_TYPE, nullptr, 0) != kTypeGroup) {
            flat.push_back(shape);
            continue;
        }
        const std::vector<CCadObject*> inner = Of(shape);
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
    return flat;
}

} // namespace group_members
