#pragma once
// The attribute tool bars of the main window ("スタイル": line colour, face colour, line
// style, line width and arrowheads; "文字": text colour, font and text style buttons;
// "レイヤー表示": the display of the other layers) and its format menu (line widths, line
// styles, line, face and text colours). Every control and item is a command for the current
// tool through the command router, whose idle updates keep them in step with the tool.

class QMainWindow;
class QMenuBar;
class QToolBar;
namespace plat {
class CommandRouter;
}

struct AttributeBars {
    QToolBar* style;
    QToolBar* text;
    QToolBar* layerDisplay;
};
// Adds the three bars to the frame (style and text at the bottom, the layer display at the
// top after the bars already there), and the dialogs the tool commands open.
AttributeBars CreateAttributeBars(QMainWindow& frame, plat::CommandRouter& router);
// Inserts the format menu into the bar at position (appended past the end); the menu is a
// child of the bar, so a rebuild of the bar's menus removes it.
void InsertFormatMenu(QMenuBar& bar, int position, plat::CommandRouter& router);
