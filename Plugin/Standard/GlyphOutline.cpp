#include "GlyphOutline.h"

#include "BrivelFaces.h"
#include "Cp932Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <memory>
#include <strings.h>

// --- Collecting the outline ---------------------------------------------------------------

void COutlineCollector::MoveTo(CFloatPoint p) {
    m_contours.push_back({p, {}});
}

void COutlineCollector::LineTo(CFloatPoint p) {
    if (!m_contours.empty())
        m_contours.back().pieces.push_back({false, {}, p});
}

void COutlineCollector::ConicTo(CFloatPoint control, CFloatPoint p) {
    if (!m_contours.empty())
        m_contours.back().pieces.push_back({true, control, p});
}

void COutlineCollector::CubicTo(CFloatPoint) {}

std::vector<Contour> COutlineCollector::TakeContours(CFloatPoint position, double scale) {
    std::vector<Contour> contours;
    const auto place = [&](CFloatPoint p) { return position + p * scale; };
    for (RawContour& raw : m_contours) {
        std::vector<Piece>& pieces = raw.pieces;
        if (!pieces.empty() && !pieces.back().conic && pieces.back().to == raw.start)
            pieces.pop_back();
        Contour contour{place(raw.start)};
        CFloatPoint current = raw.start;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            if (!piece.conic) {
                current = piece.to;
                contour.push_back(place(current));
                continue;
            }
            const CFloatPoint a = current;
            const CFloatPoint b = piece.control;
            const CFloatPoint e = piece.to;
            for (int k = 0; k < kSamplesPerSegment; ++k) {
                const double t = double(k) / kSamplesPerSegment;
                contour.push_back(place(a + (b - a) * (2 * t) + (a - b * 2 + e) * (t * t)));
            }
            current = e;
            const bool runEnds = i + 1 == pieces.size() || !pieces[i + 1].conic;
            if (runEnds)
                contour.push_back(place(current));
        }
        contours.push_back(std::move(contour));
    }
    m_contours.clear();
    return contours;
}

// --- FreeType and fontconfig ------------------------------------------------------------------

namespace {

constexpr double kCellHeight = 100;
constexpr double kFontUnits = 64;          // 26.6 fixed point
constexpr FT_Fixed kItalicShear = 0x0366A; // tan 12 degrees in 16.16

struct LibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct PatternCloser {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;
using PatternPtr = std::unique_ptr<FcPattern, PatternCloser>;

// OS/2 weight classes: a face asked for bold that is lighter than demibold is emboldened.
constexpr FT_UShort kRegularWeight = 400;
constexpr FT_UShort kEmboldenFromWeight = 600;
constexpr FT_UShort kBoldWeight = 700;

// The weight the face states in its OS/2 table; regular or bold by its style flags when it
// has none.
FT_UShort FaceWeight(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF)
        return os2->usWeightClass;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? kBoldWeight : kRegularWeight;
}

// A TrueType face of the family and what of the asked style it lacks.
struct OpenFace {
    FacePtr face;
    bool emboldenLater = false;
    bool slantLater = false;
};

// The installed TrueType face of exactly this family, in the asked style where the family has
// it; null when the family is not installed as TrueType.
OpenFace OpenFamily(FT_Library library, const std::string& family, const OutlineFont& font) {
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    OpenFace open;
    FcChar8* matchedFamily = nullptr;
    FcChar8* file = nullptr;
    FcChar8* format = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return open;
    // fontconfig answers some font for any family; only the family itself will do.
    bool sameFamily = false;
    for (int i = 0; !sameFamily &&
                    FcPatternGetString(match.get(), FC_FAMILY, i, &matchedFamily) == FcResultMatch;
         ++i)
        sameFamily = strcasecmp(reinterpret_cast<const char*>(matchedFamily), family.c_str()) == 0;
    if (!sameFamily)
        return open;
    if (FcPatternGetString(match.get(), FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
        return open;
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0)
        return open;
    open.face.reset(face);
    // What the face file is, not what fontconfig answers: for a family without a bold or
    // italic face it answers the regular one with the asked weight and slant, to be made
    // bold or slanted by whoever draws it.
    open.emboldenLater = font.bold && FaceWeight(face) < kEmboldenFromWeight;
    open.slantLater = font.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0,
                               static_cast<FT_Long>(kCellHeight * kFontUnits), 0, 0};
    if (FT_Request_Size(face, &request) != 0)
        open.face.reset();
    return open;
}

CFloatPoint FromVector(const FT_Vector* v) {
    return {double(v->x) / kFontUnits, double(v->y) / kFontUnits};
}

int OnMove(const FT_Vector* to, void* user) {
    static_cast<COutlineCollector*>(user)->MoveTo(FromVector(to));
    return 0;
}
int OnLine(const FT_Vector* to, void* user) {
    static_cast<COutlineCollector*>(user)->LineTo(FromVector(to));
    return 0;
}
int OnConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<COutlineCollector*>(user)->ConicTo(FromVector(control), FromVector(to));
    return 0;
}
int OnCubic(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user) {
    static_cast<COutlineCollector*>(user)->CubicTo(FromVector(to));
    return 0;
}

// The glyph of the character at position into the contours; its advance in font units.
bool AddGlyph(OpenFace& open, FT_UInt glyph, CFloatPoint position, double scale,
              std::vector<Contour>& contours, double& advance) {
    FT_Face face = open.face.get();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Outline* outline = &face->glyph->outline;
    if (open.emboldenLater)
        FT_Outline_EmboldenXY(outline, face->size->metrics.y_ppem * 64 / 24, 0);
    if (open.slantLater) {
        FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }
    COutlineCollector collector;
    const FT_Outline_Funcs funcs{OnMove, OnLine, OnConic, OnCubic, 0, 0};
    if (FT_Outline_Decompose(outline, &funcs, &collector) != 0)
        return false;
    for (Contour& contour : collector.TakeContours(position, scale))
        contours.push_back(std::move(contour));
    advance = double(face->glyph->advance.x) / kFontUnits;
    return true;
}

} // namespace

bool TextToPolygons(const std::string& text, const OutlineFont& font, CFloatPoint origin,
                    double scale, std::vector<Contour>& contours) {
    contours.clear();
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return false;
    LibraryPtr library(raw);
    std::vector<OpenFace> faces;
    for (const std::string& family : FontFamiliesFor(cp932::ToUtf8(font.face))) {
        OpenFace open = OpenFamily(library.get(), family, font);
        if (open.face)
            faces.push_back(std::move(open));
    }
    CFloatPoint position = origin;
    for (char32_t c : cp932::ToCodePoints(text)) {
        // Bytes that are no CP932 character have no glyph to outline.
        if (c == U'\uFFFD')
            continue;
        OpenFace* chosen = nullptr;
        FT_UInt glyph = 0;
        for (OpenFace& open : faces) {
            glyph = FT_Get_Char_Index(open.face.get(), c);
            if (glyph != 0) {
                chosen = &open;
                break;
            }
        }
        if (!chosen && !faces.empty())
            chosen = &faces.front(); // its missing-character glyph
        double advance = 0;
        if (!chosen || !AddGlyph(*chosen, glyph, position, scale, contours, advance)) {
            contours.clear();
            return false;
        }
        position.x += scale * advance;
    }
    return true;
}
