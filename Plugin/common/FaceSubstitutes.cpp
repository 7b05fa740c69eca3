/*
 * Turns a face name from a drawing into an ordered list of font families to try. FontFamiliesFor
 * takes the installed names from the matching table row, then adds the face itself and the shared
 * fallback faces, so the list is never empty. Whether a listed font exists is not checked here.
 */
#include "FaceSubstitutes.h"

#include <algorithm>
#include <cctype>

namespace {

struct FaceSubstitute {
    const char* windowsFace; // UTF-8
    // A row with fewer than three substitutes ends in nullptr, which FontFamiliesFor skips.
    const char* installed[3];
};

// Windows faces the drawings name, with installed faces of the same kind, best first.
constexpr FaceSubstitute kFaceSubstitutes[] = {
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
constexpr const char* kFallbackFaces[] = {"IPAGothic", "DejaVu Sans"};

bool SameFace(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a mere prefix does not match. The cast is
    // needed because tolower is undefined for negative char values, which UTF-8 bytes can be.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::vector<std::string> FallbackFontFamilies() {
    return {std::begin(kFallbackFaces), std::end(kFallbackFaces)};
}

std::vector<std::string> FontFamiliesFor(std::string_view face) {
    std::vector<std::string> families;
    for (const FaceSubstitute& row : kFaceSubstitutes) {
        if (!SameFace(face, row.windowsFace))
            continue;
        for (const char* installed : row.installed)
            if (installed)
                families.emplace_back(installed);
    }
    // Repeats are kept: "Arial" gives Liberation Sans, DejaVu Sans, Arial, IPAGothic, DejaVu Sans.
    if (!face.empty())
        families.emplace_back(face);
    for (const char* fallback : kFallbackFaces)
        families.emplace_back(fallback);
    return families;
}
