/*
 * Moves linear, radius and diameter dimension styles between their m_data fields and two stores,
 * the keyed text of an archive and the sections of the profile, and compares two styles of the
 * same class. The archive path passes the document along with each paper length, while the profile
 * path has no document and stores the gap numbers as they stand in m_data. Templates in the
 * unnamed namespace carry the fields that the styles share, matched by member name, so each class
 * adds just its own keys and its order of gaps. Writer and reader of a store must agree on key
 * names and, for the profile's gap list, on position.
 */
#include "shapes/DimensionStyle.h"

#include "core/CadDocument.h"
#include "core/FloatCompare.h"
#include "core/ProfileValues.h"
#include "core/TextArchive.h"
#include "platform/Number.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextCodec.h"
#include "shapes/ArrowStyle.h"
#include "shapes/ShapeArchiveHelpers.h"
#include "shapes/StyleFields.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The kind a start arrowhead, or the single arrowhead of a radius style, gets when its profile
// entry gives none. The end arrowhead falls back to the start's kind instead.
constexpr int kProfileArrowKind = kArrowSimple;

// Save and load share these entry names; changing one makes values already stored in a profile
// unreachable, and the defaults load in their place.
constexpr const char* kKeyGaps = "Gaps";
constexpr const char* kKeyFlag = "Flag";
constexpr const char* kEntryStartArrow = "StartArrow";
constexpr const char* kEntryEndArrow = "EndArrow";
constexpr const char* kEntryArrow = "Arrow";

// "Gaps" when the profile has none: linear style, and radius and diameter styles.
constexpr const char* kDefaultSizeGaps = "1.0,2.0,2.0,0.0";
// By position, lineJut 2 and textGap 0; the linear default above gives lineGap 1, lineJut 2,
// lineDrop 2 and textGap 0.
constexpr const char* kDefaultRadiusGaps = "2.0,0.0";

// The keys every dimension style reads: LINEJUT, TEXTGAP and the font. False for any other.
template <class Data>
bool ReadCommonKey(const std::string& key, Data& data, CCadDocument* document,
                   plat::Archive& archive, CBrivelLex& lexer) {
    if (key == "LINEJUT")
        data.lineJut = ReadPaperLength(document, archive, lexer);
    else if (key == "TEXTGAP")
        data.textGap = ReadPaperLength(document, archive, lexer);
    else
        return ReadFontKey(key, data, document, archive, lexer);
    return true;
}

// SA and EA of the linear and diameter styles; nothing for an arrowhead of kind 0.
template <class Data>
void WriteArrowPairKeys(plat::Archive& archive, const Data& data) {
    WriteKeyIdSize(archive, "SA", data.startArrowKind, data.startArrowSize);
    WriteKeyIdSize(archive, "EA", data.endArrowKind, data.endArrowSize);
}

// SA and EA of the linear and diameter styles. False for any other key.
template <class Data>
bool ReadArrowPairKey(const std::string& key, Data& data, plat::Archive& archive,
                      CBrivelLex& lexer) {
    if (key == "SA") {
        // The present kind goes in as the fallback, but the size does not: it restarts at 0, so an
        // old size never survives a new SA or EA.
        const StyleArrowhead head = ReadStyleArrowhead(archive, lexer, data.startArrowKind);
        data.startArrowKind = head.kind;
        data.startArrowSize = head.size;
    } else if (key == "EA") {
        const StyleArrowhead head = ReadStyleArrowhead(archive, lexer, data.endArrowKind);
        data.endArrowKind = head.kind;
        data.endArrowSize = head.size;
    } else {
        // Nothing has been read from the lexer at this point, so the caller can offer the same key
        // to the next reader.
        return false;
    }
    return true;
}

// The fields every dimension style compares besides its arrowheads.
template <class Data>
bool CommonFieldsEqual(const Data& a, const Data& b) {
    return FloatEq(a.lineJut, b.lineJut) && FloatEq(a.textGap, b.textGap) && FontFieldsEqual(a, b);
}

// Joins the gaps with commas in the order given, which is the order LoadGaps hands them back. A
// value that is infinite or not a number is stored as 0, so one bad gap does not disturb its
// neighbours.
std::string FormatGaps(std::initializer_list<double> gaps) {
    std::string text;
    for (double gap : gaps) {
        if (!text.empty())
            text += ',';
        text += plat::FormatReal(std::isfinite(gap) ? gap : 0);
    }
    return text;
}

// "Gaps" split at ","; each piece read as a real, missing pieces and pieces that are no
// finite number give 0.
std::vector<double> LoadGaps(std::string_view section, std::string_view defaultGaps, size_t count) {
    const std::string text = plat::GetProfileString(section, kKeyGaps, defaultGaps);
    // Sized up front, so the result has count elements whatever the text holds and callers may
    // index it unchecked.
    std::vector<double> gaps(count, 0.0);
    std::string_view rest = text;
    // Pieces beyond count are ignored. With count 4, "5,,3" gives 5, 0, 3, 0: the empty second
    // piece reads as 0, and the loop stops after the third with the last element still 0.
    for (size_t i = 0; i < count && !rest.empty(); ++i) {
        const size_t comma = rest.find(',');
        const double gap = plat::Atof(rest.substr(0, comma));
        gaps[i] = std::isfinite(gap) ? gap : 0;
        // Without a comma left, substr above took the whole remainder, and emptying rest ends the
        // loop; adding 1 to npos would wrap to 0 and read the same piece again.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return gaps;
}

// The start and end arrowheads of the linear and diameter styles; the end kind defaults to
// the start kind just read.
template <class Data>
void LoadArrowPair(std::string_view section, Data& data) {
    const StyleArrowhead start =
        LoadStyleArrowProfile(section, kEntryStartArrow, kProfileArrowKind);
    data.startArrowKind = start.kind;
    data.startArrowSize = start.size;
    // Needs start to be loaded first: a profile that names only a start arrowhead gives the end
    // the same kind. The size is not inherited; it falls back to 0.
    const StyleArrowhead end = LoadStyleArrowProfile(section, kEntryEndArrow, start.kind);
    data.endArrowKind = end.kind;
    data.endArrowSize = end.size;
}

template <class Data>
void SaveArrowPair(std::string_view section, const Data& data) {
    SaveArrowProfile(section, kEntryStartArrow, data.startArrowKind, data.startArrowSize);
    SaveArrowProfile(section, kEntryEndArrow, data.endArrowKind, data.endArrowSize);
}

template <class Data>
bool ArrowPairEqual(const Data& a, const Data& b) {
    return a.startArrowKind == b.startArrowKind && a.endArrowKind == b.endArrowKind &&
           FloatEq(a.startArrowSize, b.startArrowSize) && FloatEq(a.endArrowSize, b.endArrowSize);
}

} // namespace

// kind is the answer when ReadIdSize leaves the id untouched; the size is then 0.
StyleArrowhead ReadStyleArrowhead(plat::Archive& archive, CBrivelLex& lexer, int32_t kind) {
    int id = kind;
    double size = 0;
    ReadIdSize(archive, lexer, id, size);
    return {id, size};
}

StyleArrowhead LoadStyleArrowProfile(std::string_view section, std::string_view entry,
                                     int defaultKind) {
    int kind = defaultKind;
    double size = 0;
    LoadArrowProfile(section, entry, kind, size);
    return {kind, size};
}

// Names are CP932 in memory and UTF-8 in the profile; LoadFontNameProfile converts back.
void SaveFontNameProfile(std::string_view section, std::string_view cp932Name) {
    plat::WriteProfileString(section, kStyleKeyFontName, plat::Cp932ToUtf8(cp932Name));
}

// The default from the string table is UTF-8 too, so stored and default names take the same
// conversion. The result is not cut to the length of a style's font field.
std::string LoadFontNameProfile(std::string_view section) {
    const std::string name = plat::GetProfileString(
        section, kStyleKeyFontName, plat::LoadStringUtf8(kStyleDefaultFontNameString));
    return plat::Utf8ToCp932(name);
}

// Cuts name at a whole character within kStyleFontNameBytes - 1 bytes, so a two-byte character is
// not split and at least one zero byte ends the field. The zeroed local copy also clears what a
// longer earlier name left behind, and lets name be a view of field itself.
void SetStyleFontName(char (&field)[kStyleFontNameBytes], std::string_view name) {
    const size_t length = plat::WholeCharacterPrefixLength(name, kStyleFontNameBytes - 1);
    char copy[kStyleFontNameBytes] = {};
    std::memcpy(copy, name.data(), length);
    std::memcpy(field, copy, kStyleFontNameBytes);
}

// The view points into field, so it is valid only as long as the field is and follows later
// changes. The bounded length keeps the read inside the field even when no zero byte ends it.
std::string_view GetStyleFontName(const char (&field)[kStyleFontNameBytes]) {
    return std::string_view(field, strnlen(field, kStyleFontNameBytes));
}

// Linear style.

void CSizeStyle::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WritePaperLength(document, archive, "LINEGAP", m_data.lineGap);
    WritePaperLength(document, archive, "LINEJUT", m_data.lineJut);
    WritePaperLength(document, archive, "LINEDROP", m_data.lineDrop);
    WritePaperLength(document, archive, "TEXTGAP", m_data.textGap);
    WriteFontKeys(document, archive, m_data);
    WriteArrowPairKeys(archive, m_data);
}

// Keys may come in any order and a later one wins; a field whose key does not come up keeps its
// value.
void CSizeStyle::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "LINEGAP") {
            m_data.lineGap = ReadPaperLength(document, archive, lexer);
        } else if (key == "LINEDROP") {
            m_data.lineDrop = ReadPaperLength(document, archive, lexer);
        } else if (key == "ARROW") {
            // ARROW sets both ends at once and is accepted here although WriteText puts out SA and
            // EA. ARROW followed by EA therefore changes the end alone.
            const StyleArrowhead head = ReadStyleArrowhead(archive, lexer, m_data.startArrowKind);
            m_data.startArrowKind = m_data.endArrowKind = head.kind;
            m_data.startArrowSize = m_data.endArrowSize = head.size;
        } else {
            // The arrow keys are tried first, and the common keys only if that reader declined, so
            // a key's value is consumed once. False from both tells ReadBlock that the key is
            // unknown.
            return ReadArrowPairKey(key, m_data, archive, lexer) ||
                   ReadCommonKey(key, m_data, document, archive, lexer);
        }
        return true;
    });
}

// Kinds must match exactly, while lengths and sizes go through FloatEq. A style of another class
// answers 0.
int CSizeStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    const CSizeStyle* style = SameStyleClass(*this, other);
    if (!style)
        return 0;
    const SizeStyleData& b = style->m_data;
    return ArrowPairEqual(m_data, b) && FloatEq(m_data.lineGap, b.lineGap) &&
                   FloatEq(m_data.lineDrop, b.lineDrop) && CommonFieldsEqual(m_data, b)
               ? 1
               : 0;
}

void CSizeStyle::SaveProfile(std::string_view section) const {
    // LoadProfile takes these four by index, so the order here, lineGap, lineJut, lineDrop,
    // textGap, must change in both places together.
    plat::WriteProfileString(
        section, kKeyGaps,
        FormatGaps({m_data.lineGap, m_data.lineJut, m_data.lineDrop, m_data.textGap}));
    SaveFontProfile(section, m_data);
    SaveArrowPair(section, m_data);
}

void CSizeStyle::LoadProfile(std::string_view section) {
    const std::vector<double> gaps = LoadGaps(section, kDefaultSizeGaps, 4);
    m_data.lineGap = gaps[0];
    m_data.lineJut = gaps[1];
    m_data.lineDrop = gaps[2];
    m_data.textGap = gaps[3];
    LoadFontProfile(section, m_data);
    LoadArrowPair(section, m_data);
}

// Radius style.

void CRadiusStyle::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WritePaperLength(document, archive, "LINEJUT", m_data.lineJut);
    WritePaperLength(document, archive, "TEXTGAP", m_data.textGap);
    WriteFontKeys(document, archive, m_data);
    WriteKeyIdSize(archive, "ARROW", m_data.arrowKind, m_data.arrowSize);
    WriteKeyInt(archive, "FLAG", m_data.flag);
}

// A radius style has one arrowhead, so ARROW fills a single kind and size, and SA and EA are not
// among its keys.
void CRadiusStyle::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        if (key == "ARROW") {
            const StyleArrowhead head = ReadStyleArrowhead(archive, lexer, m_data.arrowKind);
            m_data.arrowKind = head.kind;
            m_data.arrowSize = head.size;
        } else if (key == "FLAG") {
            m_data.flag = ReadInt(archive, lexer);
        } else {
            return ReadCommonKey(key, m_data, document, archive, lexer);
        }
        return true;
    });
}

int CRadiusStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    const CRadiusStyle* style = SameStyleClass(*this, other);
    if (!style)
        return 0;
    const RadiusStyleData& b = style->m_data;
    return m_data.arrowKind == b.arrowKind && FloatEq(m_data.arrowSize, b.arrowSize) &&
                   m_data.flag == b.flag && CommonFieldsEqual(m_data, b)
               ? 1
               : 0;
}

void CRadiusStyle::SaveProfile(std::string_view section) const {
    // Two gaps only, lineJut then textGap, the same layout as the diameter style. A linear style's
    // four-gap list read here would put its lineGap into lineJut.
    plat::WriteProfileString(section, kKeyGaps, FormatGaps({m_data.lineJut, m_data.textGap}));
    SaveFontProfile(section, m_data);
    SaveArrowProfile(section, kEntryArrow, m_data.arrowKind, m_data.arrowSize);
    plat::WriteProfileInt(section, kKeyFlag, m_data.flag);
}

void CRadiusStyle::LoadProfile(std::string_view section) {
    const std::vector<double> gaps = LoadGaps(section, kDefaultRadiusGaps, 2);
    m_data.lineJut = gaps[0];
    m_data.textGap = gaps[1];
    LoadFontProfile(section, m_data);
    const StyleArrowhead head = LoadStyleArrowProfile(section, kEntryArrow, kProfileArrowKind);
    m_data.arrowKind = head.kind;
    m_data.arrowSize = head.size;
    // Taken as stored, without a range check; 0 when the entry is absent.
    m_data.flag = plat::GetProfileInt(section, kKeyFlag, 0);
}

// Diameter style.

void CDiameterStyle::WriteText(CCadDocument* document, plat::Archive& archive) const {
    WritePaperLength(document, archive, "LINEJUT", m_data.lineJut);
    WritePaperLength(document, archive, "TEXTGAP", m_data.textGap);
    WriteFontKeys(document, archive, m_data);
    WriteArrowPairKeys(archive, m_data);
}

// Has no keys of its own: everything it reads is an arrowhead pair or a common key.
void CDiameterStyle::ReadText(CCadDocument* document, plat::Archive& archive, CBrivelLex& lexer) {
    ReadBlock(archive, lexer, [&](const std::string& key) {
        return ReadArrowPairKey(key, m_data, archive, lexer) ||
               ReadCommonKey(key, m_data, document, archive, lexer);
    });
}

int CDiameterStyle::IsEqual(CCadObject* other) const {
    if (other == this)
        return 1;
    const CDiameterStyle* style = SameStyleClass(*this, other);
    if (!style)
        return 0;
    return ArrowPairEqual(m_data, style->m_data) && CommonFieldsEqual(m_data, style->m_data) ? 1
                                                                                             : 0;
}

void CDiameterStyle::SaveProfile(std::string_view section) const {
    plat::WriteProfileString(section, kKeyGaps, FormatGaps({m_data.lineJut, m_data.textGap}));
    SaveFontProfile(section, m_data);
    SaveArrowPair(section, m_data);
}

void CDiameterStyle::LoadProfile(std::string_view section) {
    // Shares the radius default because both styles keep the same two gaps in the same order.
    const std::vector<double> gaps = LoadGaps(section, kDefaultRadiusGaps, 2);
    m_data.lineJut = gaps[0];
    m_data.textGap = gaps[1];
    LoadFontProfile(section, m_data);
    LoadArrowPair(section, m_data);
}
