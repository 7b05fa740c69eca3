#pragma once
// The built-in tools as data: one row per tool, in registration order, with its command id,
// its name (which also names its option file), its tool-group menu and its resources. The
// tool manager registers a tool for every row; adding a built-in tool is adding a row. The
// tool base answers a built-in tool's name, group, option bar, bitmap and prompts from its
// row, so a tool class only brings its behaviour.
//
// A row whose tool has no behaviour yet has no factory: the manager then registers a tool
// that answers the row's identity but cannot be chosen, so its menu entry shows disabled
// instead of a tool that does nothing.

#include <memory>
#include <span>

class CCadTool;

// The ten tool-group menus are numbered 0 to 9; a tool of any other group is in no menu
// (built-in tools that are in none use kNoToolGroup of CadTool.h).
inline constexpr int kToolGroupCount = 10;

struct BuiltinToolInfo {
    int commandId;
    const char* name;
    int group;
    // Dialog template of the option bar; 0 = none, or a bar the tool builds itself.
    int optionBarId;
    int bitmapId;
    int drawPromptId;
    int selectPromptId;
    // Makes the tool.
    std::unique_ptr<CCadTool> (*create)();
};

// Every built-in tool, in registration order.
std::span<const BuiltinToolInfo> BuiltinTools();
// The row of a command id, or null.
const BuiltinToolInfo* FindBuiltinTool(int commandId);

// True for the groups 0 to 9, which have a menu.
bool IsToolMenuGroup(int group);
// The string id of a group menu's caption; 0 for a group without a menu.
int ToolGroupCaptionId(int group);
// The tool group of a plug-in tool of an entry kind: the kinds 0 to 9 select a menu, every
// other kind (the filters, and any kind below 0) gives kNoToolGroup.
int ToolGroupOfEntryKind(int kind);
