#pragma once
// Small queries that several files of the tool base share.

#include "core/CadShape.h"
#include "core/ObjectManager.h"
#include "core/ShapeList.h"
#include "core/ShapeLocation.h"
#include "platform/StringTable.h"
#include "tools/CadTool.h"

#include <QString>

#include <span>
#include <vector>

// A circle or a circular arc: the shapes whose centre the centre-point input clicks.
inline bool IsCircular(const CCadShape* shape) {
    return shape && (shape->GetTypeId() == kTypeCircle || shape->GetTypeId() == kTypeArc);
}

// True when the location's shape is still in the list of its layer on its sheet; false for
// a location without a shape.
inline bool IsInItsList(const CShapeLocation& location) {
    if (!location.m_shape)
        return false;
    const CObjectPtr<CShapeList> list = location.GetShapeList();
    return list && list->Contains(location.m_shape.Get());
}

// A command's caption: its string resource up to the first "\n".
inline QString CommandCaption(int commandId) {
    return QString::fromUtf8(plat::StringSubField(plat::LoadStringUtf8(commandId), 0));
}

// A command's tool tip: its string resource after the first "\n"; a string without a tip of
// its own is its caption.
inline QString CommandToolTip(int commandId) {
    const std::string_view text = plat::LoadStringUtf8(commandId);
    const std::string_view tip = plat::StringSubField(text, 1);
    return QString::fromUtf8(tip.empty() ? plat::StringSubField(text, 0) : tip);
}

// A menu item of the command with its caption (CadToolFeedback.cpp).
CToolMenuItem CommandItem(int commandId);

// One row of a context menu's table.
inline constexpr int kMenuRowOpensSubMenu = 1;   // the rows that follow are its items
inline constexpr int kMenuRowClosesSubMenu = -1; // the last item of the open sub-menu
struct CToolMenuRow {
    int commandId;    // 0: a separator, or the title of a sub-menu
    const char* text; // null: the command's caption
    int subMenu = 0;
};
// The items of a menu table.
std::vector<CToolMenuItem> MenuItemsFromRows(std::span<const CToolMenuRow> rows);
// The items of the standard context menu, as the menu resource lists them.
std::vector<CToolMenuItem> ResourceMenuItems();
