#pragma once
// The program options: one store whose fields are the keys of the profile section "Option".
// Loaded once at start-up, saved when the main window closes, read directly everywhere.

#include "core/PaperInfo.h"

#include <string>

class COptionManager {
public:
    // Reads every key of section "Option" with its loading rules.
    void Load();
    // Writes every key back, in the same order.
    void Save() const;

    // "name,width,height" and "name,numerator" as the profile stores them, in the program's
    // CP932 text; the numbers keep all their digits ("%.15g").
    std::string FormatPaperSize() const;
    std::string FormatPaperScale() const;

    // Snap kinds: 1 grid, 2 end point, 4 midpoint, 8 centre, 0x10 crossing, 0x20 surface,
    // 0x40 angle.
    int snapFlag = 62;
    double snapAngleBase = 45;
    double gridWidth = 1;
    double gridHeight = 1;
    int gridReal = 0;
    int gridShow = 1;
    int subGridOn = 1;
    int gridDiv = 5;
    int gridType = 0;
    int gridMode = 0;
    CPaperSizeInfo paperSize{"A3", 420, 297};
    CPaperScaleInfo paperScale;
    int userScale = 0;
    int paperDirect = 1;
    double paperOriginX = 210;
    double paperOriginY = 148.5;
    int cadPageFlag = 3;
    double touchRadius = 0.1;
    int maxUndo = 32;
    int maxMove = 100;
    int partsFitScale = 1;
    int dispColorInvert = 0;
    int useBigDib = 0;
    int printBw = 0;
    int printCadPage = 1;
    int hojoColor = 16752800;
    int showOrigin = 1;
    int showPrintArea = 1;
    // Layers other than the current one: bits 0-1 display (0 normal, 1 hidden, 2 grey,
    // 3 transparent), bit 2 snap to them, bit 3 edit them.
    int otherLayer = 4;
    // Sheets other than the current one: bit 0 hidden, bit 1 grey, bit 2 snap to them.
    int otherSheet = 0;
    int sheetFlag = 0x300;
    double markDotRadius = 0.75;
    double markRadius = 1.25;
    int layerSaveColor = 0;
    int wheelMode = 0;
    int selectErrorBeep = 1;
    int polyLengthFlag = 0;
    double polyLength = 1;
};

COptionManager& GetOptionManager();
