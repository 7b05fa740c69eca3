#pragma once
// Command ids of the menus and bars. Plug-in tools get ids from kFirstPluginCommand upward.

#include "tools/OriginTool.h"

enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_HELP_OPEN_FILE = 37381,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_FILE_INSERT = 37229,
    ID_PAGE_NEW = 36874,
    ID_PAGE_DELETE = 37243,
    ID_PAGE_PREVIOUS = 37290,
    ID_PAGE_NEXT = 37291,
    ID_PAGE_PREVIOUS_FOCUS = 37293,
    ID_PAGE_NEXT_FOCUS = 37294,
    ID_PAGE_EARLIER = 37301,
    ID_PAGE_LATER = 37302,
    ID_SHEET_NEW = 37387,
    ID_SHEET_DELETE = 37389,
    ID_LAYER_DELETE = 37234,
    ID_LAYER_SAVE_COLOR = 37398,
    ID_PARTS_SETTINGS = 37334,
    ID_PARTS_DELETE = 37335,
    ID_PARTS_GROUP_ADD = 37337,
    ID_PARTS_GROUP_REMOVE = 37340,
    ID_PARTS_IMPORT = 37375,
    ID_SNAP_SUSPEND = 37352,
    ID_EDIT_SELECT_ALL = 57642,
    // Display and snapping switches of the document.
    ID_GRID_SHOW = 32771,
    ID_SNAP_GRID = 37211,
    ID_SNAP_END_POINT = 37212,
    ID_SNAP_CROSSING = 37213,
    ID_SNAP_CENTER = 37214,
    ID_SNAP_MIDDLE = 37215,
    ID_SNAP_SURFACE = 37216,
    ID_SNAP_ANGLE = 37312,
    ID_SNAP_ALL_OFF = 37350,
    ID_SNAP_ALL_ON = 37351,
    ID_SNAP_SETTINGS = 37309,
    ID_BLACK_BACKGROUND = 37281,
    ID_SHOW_ORIGIN = 37376,
    ID_SHOW_PRINT_AREA = 37377,
    ID_OTHER_SHEETS_HIDE = 37391,
    ID_OTHER_SHEETS_GREY = 37392,
    ID_OTHER_SHEETS_SNAP = 37405,
    ID_MARK_SETUP = 37396,
    ID_PAPER_SETUP = 37248,
    ID_SCALE_SETUP = 37322,
    // Style and format dialogs of the dimensions, leaders and balloons.
    ID_DIMENSION_FORMAT = 37258,
    ID_RADIUS_FORMAT = 37259,
    ID_LEADER_FORMAT = 37260,
    ID_BALLOON_FORMAT = 37261,
    ID_DIAMETER_FORMAT = 37307,
    ID_ANGLE_FORMAT = 37308,
    // The tool that sets the print area, on the print bar (the origin tool, ID_TOOL_ORIGIN, is
    // on the snap bar).
    ID_TOOL_PRINT_AREA = 37262,
    // Status-bar panes the document fills; the paper and scale panes are also buttons.
    ID_INDICATOR_PAGE = 178,
    ID_INDICATOR_PAPER = 37317,
    ID_INDICATOR_SCALE = 37296,
    // Panes of the frame that show the state of the lock keys.
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_KANA = 59142,
    // The main window's own commands.
    ID_VIEW_OPTION_BAR = 37287,
    ID_VIEW_TOOLBARS = 59392,
};

constexpr int kFirstPluginCommand = 50000;
