#pragma once
// Small helpers shared by the object model and the tools: version text, telling a click from a
// drag, flag words, file existence and file name extensions.

#include <cstdint>
#include <string>
#include <string_view>

// Splits the text at ".", blank, tab, LF and CR (runs of them count as one) and reads the
// first three pieces as integers (atoi) into major, minor and build. An output whose piece
// is missing keeps its value: "2.1" sets major 2 and minor 1 and leaves build.
void ParseVersion(std::string_view text, int& major, int& minor, int& build);

// Remembers a cursor position in screen pixels, for one later IsCursorNearSaved. The caller
// passes the position because reading the pointer belongs to the user-interface layer.
void SaveCursorPos(int screenX, int screenY);
// True while the position is within 6 pixels of the saved one (squared distance below 37):
// a press and release this close count as a click, not a drag.
bool IsCursorNearSaved(int screenX, int screenY);

constexpr uint32_t SetFlagBit(uint32_t value, uint32_t bit, bool on) {
    return on ? value | bit : value & ~bit;
}

// Whether something exists at the path (a file, a folder, a working link). False for an
// empty path.
bool PathExists(const std::string& path);

// The extension of the path's file name without its dot, as it is written ("PLAN.BVX" gives
// "BVX"); empty when the name has none. Callers compare it without regard to case where the
// program decides a file's kind by it.
std::string ExtensionOf(const std::string& path);
