#pragma once
// Command ids of the menus and bars. Plug-in tools get ids from kFirstPluginCommand upward.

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
};

constexpr int kFirstPluginCommand = 50000;
