#pragma once
// The recent files in the File menu, before its exit item: "&1 path" for each entry of the
// list, newest first, or one disabled "最近使ったファイル" while the list is empty. Item i
// routes the command ID_FILE_MRU_FIRST + i.

class CRecentFileList;
class QMenu;
class QMenuBar;
namespace plat {
class CommandRouter;
}

// The menu of the bar that holds the exit item, or null.
QMenu* FindFileMenu(QMenuBar& bar);
// Replaces the menu's recent-file items by the list's entries.
void FillRecentFileItems(QMenu& fileMenu, const CRecentFileList& list, plat::CommandRouter& router);
