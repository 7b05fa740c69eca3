#pragma once
// The forms characters take in vertical writing. A font states its own in its glyph
// substitution table (the OpenType "vrt2" or "vert" feature): the long-vowel mark as an upright
// stroke, brackets turned, 、 and 。 in the upper right of their cell. Where a font states none
// for a character, a fixed table says how the character is set instead.

#include <QByteArrayView>

#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// Glyph substitutions read from a font's GSUB table: glyph index to glyph index.
class GlyphSubstitutions {
public:
    GlyphSubstitutions() = default;
    // The single substitutions (lookup type 1, also inside extension lookups) of the table's
    // "vrt2" features, or of its "vert" features when it has no "vrt2", applied in lookup
    // order. The table is a font's, not ours: every count and offset is checked against its
    // size, and a part that does not fit is skipped with what it would have substituted; a
    // table that is not GSUB at all substitutes nothing. The work is bounded whatever the
    // counts say.
    static GlyphSubstitutions ReadVertical(QByteArrayView gsub);

    // The glyph that takes the place of glyph; glyph itself when none does.
    std::uint32_t Substitute(std::uint32_t glyph) const;
    bool IsEmpty() const { return m_pairs.empty(); }
    size_t Size() const { return m_pairs.size(); }

private:
    explicit GlyphSubstitutions(std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs)
        : m_pairs(std::move(pairs)) {}
    // Sorted by the glyph replaced, one pair for each.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_pairs;
};

// How a character of a vertical text is set when its font states no vertical form for it.
enum class VerticalSetting {
    // Lies along the line, as Latin letters do: turned with the line.
    Sideways,
    // Stands upright in its cell.
    Upright,
    // Stands upright, moved to the upper right of its cell: 、。，．
    UprightRaisedPunctuation,
    // Stands upright, moved a little up and right: small kana.
    UprightRaisedSmallKana,
};

// The setting of character c without the font's own vertical form: the double-byte characters
// of CP932 (kana, kanji, full-width letters, symbols such as ± ○ → ①) stand upright except those
// that lie along the line (the long-vowel mark, waves, dashes, brackets, ＝ and the like) and
// those that move to the upper right (、。 and small kana); single-byte characters lie along the
// line. A character CP932 does not hold stands upright when it is full-width.
VerticalSetting FallbackVerticalSetting(char32_t c);

// How far a raised character moves in its upright frame, in ems: right and up.
double VerticalRaise(VerticalSetting setting);

} // namespace plat
