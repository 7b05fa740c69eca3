#pragma once
// Which installed fonts stand in for the Windows face names that drawings use. The program's
// text drawing and the plug-ins that read glyph outlines both compile this table, so a face
// name finds the same font everywhere. Names are UTF-8; nothing here needs a library.

#include <string>
#include <string_view>
#include <vector>

// The families to try for the face, best first: its installed substitutes (the face name
// compared without regard to ASCII case), the face itself when not empty, then the
// fallback faces that hold Japanese glyphs.
std::vector<std::string> FontFamiliesFor(std::string_view face);
// The fallback faces alone, in order.
std::vector<std::string> FallbackFontFamilies();
