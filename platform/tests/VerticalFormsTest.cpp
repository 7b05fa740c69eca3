// The vertical forms a font states in its GSUB table, read from tables built here as fonts
// write them and from an installed font; what a forged or cut table gives; and the settings of
// characters whose font states no vertical form.

#include "platform/VerticalForms.h"

#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace plat {
namespace {

using Bytes = std::string;

// Writes each value as two bytes, high byte first, the order in which font tables store 16-bit
// numbers. Only the low 16 bits survive. That is how a negative delta is stored: unsigned(-1)
// becomes FF FF. It also means that an offset or count above 65535 would wrap without notice.
Bytes Be16(std::initializer_list<unsigned> values) {
    Bytes bytes;
    for (const unsigned v : values) {
        bytes += char(v >> 8 & 0xFF);
        bytes += char(v & 0xFF);
    }
    return bytes;
}

// Be16 for a list whose length is known only at run time, since an initializer_list cannot be made
// from a vector.
Bytes Words(const std::vector<unsigned>& values) {
    Bytes bytes;
    for (const unsigned v : values)
        bytes += Be16({v});
    return bytes;
}

// Coverage format 1: the format, the count, then the glyphs one by one. A glyph's position in the
// list is its coverage index, which picks its entry in a ListSubstitution.
Bytes ListCoverage(const std::vector<unsigned>& glyphs) {
    return Be16({1, unsigned(glyphs.size())}) + Words(glyphs);
}

// One record of a range coverage. Both ends are included, so {30, 39, 0} covers ten glyphs;
// startIndex is the coverage index of the first of them.
struct Range {
    unsigned first, last, startIndex;
};

// Coverage format 2: the format, the number of ranges, then three words for each. The ranges are
// written as given, so a test can pass ones that overlap or run backwards.
Bytes RangeCoverage(const std::vector<Range>& ranges) {
    Bytes bytes = Be16({2, unsigned(ranges.size())});
    for (const Range& r : ranges)
        bytes += Be16({r.first, r.last, r.startIndex});
    return bytes;
}

// Single substitution format 1: the delta is added to each covered glyph. The header is three
// words, so the coverage starts at offset 6, right behind it.
Bytes DeltaSubstitution(const Bytes& coverage, int delta) {
    return Be16({1, 6, unsigned(delta)}) + coverage;
}

// Single substitution format 2: the substitutes stand between the six-byte header and the
// coverage, so three of them put the coverage at offset 12. The count written is that of the
// substitutes, whatever the coverage holds, which lets a test make the two disagree.
Bytes ListSubstitution(const Bytes& coverage, const std::vector<unsigned>& substitutes) {
    return Be16({2, unsigned(6 + 2 * substitutes.size()), unsigned(substitutes.size())}) +
           Words(substitutes) + coverage;
}

// Wraps a subtable of lookup type 1 for use in a lookup of type 7. The last two words are one
// 32-bit offset, 8, which is the length of this header, so the wrapped subtable follows directly.
Bytes Extension(const Bytes& subtable) {
    return Be16({1, 1, 0, 8}) + subtable;
}

// Subtable offsets count from the start of the lookup: six bytes of header, then two for each
// offset. With two subtables the first lies at 10 and the second at 10 plus the first one's size.
Bytes Lookup(unsigned type, const std::vector<Bytes>& subtables) {
    Bytes offsets;
    Bytes bodies;
    const size_t first = 6 + 2 * subtables.size();
    for (const Bytes& subtable : subtables) {
        offsets += Be16({unsigned(first + bodies.size())});
        bodies += subtable;
    }
    return Be16({type, 0, unsigned(subtables.size())}) + offsets + bodies;
}

struct Feature {
    // Must have at least four characters, because Gsub copies exactly four bytes from it.
    const char* tag;
    // Indexes into the lookups passed to Gsub; they are not checked, so a test can name one that
    // does not exist.
    std::vector<unsigned> lookups;
};

// Puts a whole table together: a ten-byte header, an empty script list, the feature list and the
// lookup list. No script refers to the features, so these tests also expect the reader to find a
// feature by its tag alone.
Bytes Gsub(const std::vector<Feature>& features, const std::vector<Bytes>& lookups) {
    const Bytes scripts = Be16({0});
    Bytes records;
    Bytes bodies;
    for (const Feature& feature : features) {
        // Feature offsets count from the start of the feature list: two bytes of count and six for
        // each record. With two features the first body lies at 14; if it names one lookup it
        // takes six bytes, and the second lies at 20.
        records +=
            Bytes(feature.tag, 4) + Be16({unsigned(2 + 6 * features.size() + bodies.size())});
        bodies += Be16({0, unsigned(feature.lookups.size())}) + Words(feature.lookups);
    }
    const Bytes featureList = Be16({unsigned(features.size())}) + records + bodies;
    Bytes offsets;
    Bytes lookupBodies;
    for (const Bytes& lookup : lookups) {
        // These offsets count from the start of the lookup list, not of the table: with three
        // lookups the first lies at 8.
        offsets += Be16({unsigned(2 + 2 * lookups.size() + lookupBodies.size())});
        lookupBodies += lookup;
    }
    const Bytes lookupList = Be16({unsigned(lookups.size())}) + offsets + lookupBodies;
    const unsigned featuresAt = 10 + unsigned(scripts.size());
    return Be16({1, 0, 10, featuresAt, unsigned(featuresAt + featureList.size())}) + scripts +
           featureList + lookupList;
}

// The view does not copy the bytes. Callers pass temporaries and use the result after these are
// gone, so the result must not refer back to the table.
GlyphSubstitutions Read(const Bytes& table) {
    return GlyphSubstitutions::ReadVertical(QByteArrayView(table.data(), qsizetype(table.size())));
}

// Lists and deltas over lists and ranges, in plain and extension lookups; "vrt2" in place of
// "vert" where a font has both; a later lookup substitutes what an earlier one made.
TEST(VerticalForms, TheFontsSubstitutionsAreRead) {
    const Bytes plain =
        Gsub({{"liga", {2}}, {"vert", {0, 1}}},
             {Lookup(1, {ListSubstitution(ListCoverage({10, 11, 12}), {20, 21, 22})}),
              Lookup(7, {Extension(DeltaSubstitution(RangeCoverage({{30, 39, 0}}), 100))}),
              Lookup(1, {DeltaSubstitution(ListCoverage({1}), 1)})});
    const GlyphSubstitutions forms = Read(plain);
    // Three glyphs from the list and ten from the range 30 to 39; the lookup of "liga" adds none.
    EXPECT_EQ(forms.Size(), 13u);
    EXPECT_EQ(forms.Substitute(11), 21u);
    EXPECT_EQ(forms.Substitute(35), 135u);
    EXPECT_EQ(forms.Substitute(1), 1u) << "a ligature is no vertical form";
    EXPECT_EQ(forms.Substitute(13), 13u);

    // Made so that each wrong reading shows. "vert" would turn 5 into 55. "vrt2" names lookup 2
    // before lookup 1, but lookups apply in the order of the lookup list: 5 becomes 6 and then 5
    // again, and 6 becomes 8, which lookup 2 does not cover. In the order named, both glyphs would
    // end as 6.
    const Bytes chained = Gsub({{"vert", {0}}, {"vrt2", {2, 1}}},
                               {Lookup(1, {DeltaSubstitution(ListCoverage({5}), 50)}),
                                Lookup(1, {ListSubstitution(RangeCoverage({{5, 6, 0}}), {6, 8})}),
                                Lookup(1, {DeltaSubstitution(ListCoverage({6}), -1)})});
    const GlyphSubstitutions vrt2 = Read(chained);
    EXPECT_EQ(vrt2.Substitute(5), 5u) << "6, then back to 5";
    EXPECT_EQ(vrt2.Substitute(6), 8u);
}

// A table that is cut short, points past its end, claims more than it holds or is no GSUB
// table substitutes at most what the whole one would, and a forged one costs little.
TEST(VerticalForms, AMalformedTableSubstitutesNoMoreThanFits) {
    const Bytes whole =
        Gsub({{"vert", {0}}}, {Lookup(1, {ListSubstitution(ListCoverage({1, 2, 3}), {4, 5, 6}),
                                          DeltaSubstitution(RangeCoverage({{7, 9, 0}}), 10)})});
    const GlyphSubstitutions all = Read(whole);
    // Stops the test here if the whole table is misread, since the comparisons below would then
    // prove nothing.
    ASSERT_EQ(all.Size(), 6u);
    // Tries every shorter length, the empty table included. The glyphs 0 to 11 take in the six
    // covered ones and their neighbours; each must stay as it is or get the whole table's
    // substitute.
    for (size_t length = 0; length < whole.size(); ++length) {
        const GlyphSubstitutions part = Read(whole.substr(0, length));
        for (unsigned glyph = 0; glyph < 12; ++glyph) {
            const std::uint32_t substitute = part.Substitute(glyph);
            EXPECT_TRUE(substitute == glyph || substitute == all.Substitute(glyph)) << length;
        }
    }

    struct Case {
        const char* name;
        Bytes table;
    };
    // Bytes 8 and 9 of the header hold the offset of the lookup list, high byte first.
    Bytes pastEnd = whole;
    pastEnd[8] = char(0xFF); // the lookup list far past the end
    Bytes version2 = whole;
    // The low byte of the major version, which Gsub writes as 1.
    version2[1] = 2;
    const Case empties[] = {
        {"nothing", {}},
        {"lookup list past the end", pastEnd},
        {"another version", version2},
        {"lookup index beyond the list",
         Gsub({{"vert", {7}}}, {Lookup(1, {DeltaSubstitution(ListCoverage({1}), 1)})})},
        {"fewer substitutes than glyphs covered",
         Gsub({{"vert", {0}}}, {Lookup(1, {ListSubstitution(ListCoverage({1}), {})})})},
        {"a range that runs backwards",
         Gsub({{"vert", {0}}}, {Lookup(1, {DeltaSubstitution(RangeCoverage({{9, 3, 0}}), 1)})})},
        {"an extension of another type",
         Gsub({{"vert", {0}}},
              {Lookup(7, {Be16({1, 2, 0, 8}) + DeltaSubstitution(ListCoverage({1}), 1)})})},
    };
    for (const Case& c : empties)
        EXPECT_TRUE(Read(c.table).IsEmpty()) << c.name;

    // 2000 ranges of every glyph, each standing for 65536 substitutions.
    const std::vector<Range> everyGlyph(2000, Range{0, 0xFFFF, 0});
    // The feature names the same lookup fifty times, so following every reference would make 50 x
    // 2000 x 65536 substitutions, over six thousand million, from a table of some 12 kilobytes.
    const Bytes forged = Gsub({{"vert", std::vector<unsigned>(50, 0)}},
                              {Lookup(1, {DeltaSubstitution(RangeCoverage(everyGlyph), 1)})});
    const GlyphSubstitutions read = Read(forged);
    // One entry for each possible glyph number is the most a result can need.
    EXPECT_LE(read.Size(), 65536u);
    // Naming a lookup again does not apply it again: 7 becomes 8, not 57.
    EXPECT_EQ(read.Substitute(7), 8u);
}

// The Japanese fonts installed here state vertical forms: the long-vowel mark, a bracket and
// 、 have theirs.
TEST(VerticalForms, TheJapaneseFontHasVerticalForms) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(100);
    const QRawFont face = QRawFont::fromFont(font);
    ASSERT_TRUE(face.isValid());
    // A font without this table gives an empty array, which reads as no substitutions, and the
    // checks below would then fail.
    const GlyphSubstitutions forms = GlyphSubstitutions::ReadVertical(face.fontTable("GSUB"));
    for (const char16_t c : {u'ー', u'（', u'、', u'ッ'}) {
        const QList<quint32> glyphs = face.glyphIndexesForString(QString(QChar(c)));
        // Guards the calls of front() below, which need a glyph in the list.
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_NE(forms.Substitute(glyphs.front()), glyphs.front()) << int(c);
    }
    // The counter-check: a kanji stands the same in vertical text, so its glyph must stay as it
    // is.
    const QList<quint32> kanji = face.glyphIndexesForString(QStringLiteral("漢"));
    EXPECT_EQ(forms.Substitute(kanji.front()), kanji.front());
}

// The setting here depends on the character alone, with no font involved. Several cases differ
// only in size or width: ッ is raised and ツ is not, Ａ stands upright and A lies sideways. 𠀋 lies
// beyond the 16-bit range and needs the char32_t.
TEST(VerticalForms, CharactersWithoutAFormOfTheirFontAreSetByTheTable) {
    using enum VerticalSetting;
    const std::pair<char32_t, VerticalSetting> cases[] = {
        {U'ー', Sideways},
        {U'～', Sideways},
        {U'〜', Sideways},
        {U'…', Sideways},
        {U'―', Sideways},
        {U'（', Sideways},
        {U'」', Sideways},
        {U'【', Sideways},
        {U'＝', Sideways},
        {U'A', Sideways},
        {U'ｱ', Sideways},
        {U'、', UprightRaisedPunctuation},
        {U'。', UprightRaisedPunctuation},
        {U'ぁ', UprightRaisedSmallKana},
        {U'ッ', UprightRaisedSmallKana},
        {U'ヶ', UprightRaisedSmallKana},
        {U'ツ', Upright},
        {U'漢', Upright},
        {U'Ａ', Upright},
        {U'あ', Upright},
        {U'𠀋', Upright},
        // Double-byte symbols and letters of CP932 stand upright like kana.
        {U'φ', Upright},
        {U'±', Upright},
        {U'°', Upright},
        {U'①', Upright},
        {U'℃', Upright},
        {U'→', Upright},
        {U'※', Upright},
        {U'△', Upright},
        {U'○', Upright},
        {U'×', Upright},
        {U'Φ', Upright},
        {U'■', Upright},
        {U'Я', Upright},
        // Single-byte ones lie along the line.
        {U'1', Sideways},
        {U'%', Sideways},
    };
    for (const auto& [c, setting] : cases)
        EXPECT_EQ(FallbackVerticalSetting(c), setting) << std::uint32_t(c);
    // Only the order of the raises and the zero for plain upright characters are fixed here, so
    // the amounts can be tuned without touching the test.
    EXPECT_GT(VerticalRaise(UprightRaisedPunctuation), VerticalRaise(UprightRaisedSmallKana));
    EXPECT_EQ(VerticalRaise(Upright), 0);
}

} // namespace
} // namespace plat
