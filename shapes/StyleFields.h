#pragma once
// The fields that the dimension and annotation styles share, in the drawing file and in the
// profile: the scaled lengths, the font (FONTNAME, FONTHEIGHT, FONTWIDTHSCALE) and the
// ID/SIZE arrowhead items. Each style's block is a packed record whose field names are the
// same across the styles, so these helpers are templates over the record.

#include "core/FloatCompare.h"
#include "core/ProfileValues.h"
#include "core/TextArchive.h"
#include "shapes/DimensionStyle.h"
#include "shapes/ShapeArchiveHelpers.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

class CCadDocument;

// Profile keys of the font.
inline constexpr const char* kStyleKeyFontName = "FontName";
inline constexpr const char* kStyleKeyFontHeight = "FontHeight";
// The font name a style takes when the profile names none: string 179.
inline constexpr int kStyleDefaultFontNameString = 179;
// The font height a style takes when the profile holds none.
inline constexpr double kStyleProfileFontHeight = 3.0;

struct StyleArrowhead {
    int32_t kind;
    double size;
};

// An arrowhead item: ID(kind)SIZE(size); a missing SIZE gives 0, a missing ID keeps kind.
StyleArrowhead ReadStyleArrowhead(plat::Archive& archive, CBrivelLex& lexer, int32_t kind);

// An arrowhead of the profile under entry: the kind (defaultKind when missing) and the size
// (1.5 when missing).
StyleArrowhead LoadStyleArrowProfile(std::string_view section, std::string_view entry,
                                     int defaultKind);

// The profile is UTF-8 on disk; the styles keep CP932.
void SaveFontNameProfile(std::string_view section, std::string_view cp932Name);
// The font name of the profile in CP932; string 179 when there is none.
std::string LoadFontNameProfile(std::string_view section);

// FONTNAME, FONTHEIGHT (scaled) and FONTWIDTHSCALE (only when neither 0 nor 1).
template <class Data>
void WriteFontKeys(CCadDocument* document, plat::Archive& archive, const Data& data) {
    WriteKeyString(archive, "FONTNAME", GetStyleFontName(data.fontName));
    WritePaperLength(document, archive, "FONTHEIGHT", data.fontHeight);
    const double widthScale = data.fontWidthScale;
    if (!FloatEq(widthScale, 0) && !FloatEq(widthScale, 1))
        WriteKeyReal(archive, "FONTWIDTHSCALE", widthScale);
}

// Reads the value of a font key into data; false, nothing read, for any other key.
template <class Data>
bool ReadFontKey(const std::string& key, Data& data, CCadDocument* document, plat::Archive& archive,
                 CBrivelLex& lexer) {
    if (key == "FONTNAME")
        SetStyleFontName(data.fontName, ReadString(archive, lexer));
    else if (key == "FONTHEIGHT")
        data.fontHeight = ReadPaperLength(document, archive, lexer);
    else if (key == "FONTWIDTHSCALE")
        data.fontWidthScale = ReadReal(archive, lexer);
    else
        return false;
    return true;
}

template <class Data>
bool FontFieldsEqual(const Data& a, const Data& b) {
    return FloatEq(a.fontHeight, b.fontHeight) && FloatEq(a.fontWidthScale, b.fontWidthScale) &&
           GetStyleFontName(a.fontName) == GetStyleFontName(b.fontName);
}

// "FontName" and "FontHeight".
template <class Data>
void SaveFontProfile(std::string_view section, const Data& data) {
    SaveFontNameProfile(section, GetStyleFontName(data.fontName));
    WriteProfileDouble(section, kStyleKeyFontHeight, data.fontHeight);
}

// "FontName" (string 179 when missing) and "FontHeight" (3 when missing); the font width
// scale, which the profile does not keep, becomes 0.
template <class Data>
void LoadFontProfile(std::string_view section, Data& data) {
    SetStyleFontName(data.fontName, LoadFontNameProfile(section));
    data.fontHeight = GetProfileDouble(section, kStyleKeyFontHeight, kStyleProfileFontHeight);
    data.fontWidthScale = 0;
}

// The other object as the same style class, or null.
template <class Style>
const Style* SameStyleClass(const Style& self, CCadObject* other) {
    if (!other)
        return nullptr;
    return typeid(*other) == typeid(self) ? static_cast<const Style*>(other) : nullptr;
}
