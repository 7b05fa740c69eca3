#pragma once
// Which installed fonts stand in for the Windows face names that drawings use. The program's
// text drawing and the plug-ins that read glyph outlines both use this table, so a face name
// finds the same font everywhere. Names are UTF-8; nothing here needs a library.

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace brivel_faces {

struct FaceSubstitute {
    const char* windowsFace; // UTF-8
    const char* installed[3];
};

// Windows faces the drawings name, with installed faces of the same kind, best first.
inline constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"ＭＳ ゴシック", {"IPAGothic", "IPAexGothic", "DejaVu Sans"}},
    {"MS Gothic", {"IPAGothic", "IPAexGothic", "DejaVu Sans"}},
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPAGothic", "DejaVu Sans"}},
    {"MS PGothic", {"IPAPGothic", "IPAGothic", "DejaVu Sans"}},
    {"MS UI Gothic", {"IPAPGothic", "IPAGothic", "DejaVu Sans"}},
    {"ＭＳ 明朝", {"IPAMincho", "IPAexMincho", "DejaVu Serif"}},
    {"MS Mincho", {"IPAMincho", "IPAexMincho", "DejaVu Serif"}},
    {"ＭＳ Ｐ明朝", {"IPAPMincho", "IPAMincho", "DejaVu Serif"}},
    {"MS PMincho", {"IPAPMincho", "IPAMincho", "DejaVu Serif"}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Helvetica", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"Century", {"Liberation Serif", "DejaVu Serif", nullptr}},
};

// Faces tried after the named one, so that Japanese text always finds glyphs.
inline constexpr const char* kFallbackFaces[] = {"IPAGothic", "DejaVu Sans"};

inline bool SameFace(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace brivel_faces

// The families to try for the face, best first: its installed substitutes (the face name
// compared without regard to ASCII case), the face itself when not empty, then the
// fallback faces that hold Japanese glyphs.
inline std::vector<std::string> FontFamiliesFor(std::string_view face) {
    using namespace brivel_faces;
    std::vector<std::string> families;
    for (const FaceSubstitute& row : kFaceSubstitutes) {
        if (!SameFace(face, row.windowsFace))
            continue;
        for (const char* installed : row.installed)
            if (installed)
                families.emplace_back(installed);
    }
    if (!face.empty())
        families.emplace_back(face);
    for (const char* fallback : kFallbackFaces)
        families.emplace_back(fallback);
    return families;
}
