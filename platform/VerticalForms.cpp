#include "platform/VerticalForms.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace plat {

namespace {

// GSUB's layout (OpenType, big-endian, every offset from the start of the structure that holds
// it).
constexpr size_t kFeatureRecordSize = 6;
constexpr size_t kRangeRecordSize = 6;
constexpr std::uint16_t kSingleSubstitution = 1;
constexpr std::uint16_t kExtensionSubstitution = 7;
// Steps of reading (features and lookups named, subtables visited, glyphs covered and
// substitutions composed) a table may cost: far more than any
// font needs (glyph indices are 16 bits), far less than the counts of a forged table allow.
constexpr long kWorkBudget = 1L << 20;

constexpr std::array<char, 4> kVerticalAlternates = {'v', 'r', 't', '2'};
constexpr std::array<char, 4> kVerticalForms = {'v', 'e', 'r', 't'};

// The table's bytes, read only where they lie.
class Bytes {
public:
    explicit Bytes(QByteArrayView data) : m_data(data) {}

    std::optional<std::uint16_t> U16(size_t at) const {
        if (at > size_t(m_data.size()) || size_t(m_data.size()) - at < 2)
            return std::nullopt;
        return std::uint16_t(Byte(at) << 8 | Byte(at + 1));
    }
    std::optional<std::uint32_t> U32(size_t at) const {
        const auto high = U16(at);
        const auto low = U16(at + 2);
        if (!high || !low)
            return std::nullopt;
        return std::uint32_t(*high) << 16 | *low;
    }
    bool Tag(size_t at, const std::array<char, 4>& tag) const {
        if (at > size_t(m_data.size()) || size_t(m_data.size()) - at < tag.size())
            return false;
        return std::equal(tag.begin(), tag.end(), m_data.begin() + qsizetype(at));
    }

private:
    unsigned Byte(size_t at) const { return std::uint8_t(m_data[qsizetype(at)]); }
    QByteArrayView m_data;
};

using GlyphMap = std::map<std::uint16_t, std::uint16_t>;

class VerticalReader {
public:
    explicit VerticalReader(QByteArrayView table) : m_bytes(table) {}

    GlyphMap Read() {
        const auto major = m_bytes.U16(0);
        const auto featureList = m_bytes.U16(6);
        const auto lookupList = m_bytes.U16(8);
        if (!major || *major != 1 || !featureList || !lookupList)
            return {};
        std::set<std::uint16_t> lookups = FeatureLookups(*featureList, kVerticalAlternates);
        if (lookups.empty())
            lookups = FeatureLookups(*featureList, kVerticalForms);
        GlyphMap result;
        for (const std::uint16_t lookup : lookups) {
            const GlyphMap substitutions = ReadLookup(*lookupList, lookup);
            // Composing walks every substitution made so far: charged like reading them.
            if (substitutions.empty())
                continue;
            if (!result.empty() && !Spend(long(result.size())))
                break;
            Compose(result, substitutions);
        }
        return result;
    }

private:
    bool Spend(long steps = 1) {
        m_budget -= steps;
        return m_budget >= 0;
    }

    // The lookups every feature with the tag names.
    std::set<std::uint16_t> FeatureLookups(size_t list, const std::array<char, 4>& tag) {
        std::set<std::uint16_t> lookups;
        const auto count = m_bytes.U16(list);
        for (size_t i = 0; count && i < *count && Spend(); ++i) {
            const size_t record = list + 2 + i * kFeatureRecordSize;
            const auto offset = m_bytes.U16(record + 4);
            if (!offset)
                break;
            if (!m_bytes.Tag(record, tag))
                continue;
            const size_t feature = list + *offset;
            const auto indexCount = m_bytes.U16(feature + 2);
            for (size_t k = 0; indexCount && k < *indexCount && Spend(); ++k) {
                const auto index = m_bytes.U16(feature + 4 + 2 * k);
                if (!index)
                    break;
                lookups.insert(*index);
            }
        }
        return lookups;
    }

    // The substitutions of one lookup; the first subtable that covers a glyph decides it.
    GlyphMap ReadLookup(size_t list, std::uint16_t index) {
        GlyphMap map;
        const auto count = m_bytes.U16(list);
        const auto offset = m_bytes.U16(list + 2 + 2 * size_t(index));
        if (!count || index >= *count || !offset)
            return map;
        const size_t lookup = list + *offset;
        const auto type = m_bytes.U16(lookup);
        const auto subtables = m_bytes.U16(lookup + 4);
        if (!type || !subtables)
            return map;
        for (size_t i = 0; i < *subtables && Spend(); ++i) {
            const auto subtable = m_bytes.U16(lookup + 6 + 2 * i);
            if (!subtable)
                break;
            const size_t at = lookup + *subtable;
            if (*type == kSingleSubstitution)
                ReadSingle(at, map);
            else if (*type == kExtensionSubstitution)
                ReadExtension(at, map);
        }
        return map;
    }

    void ReadExtension(size_t at, GlyphMap& map) {
        const auto format = m_bytes.U16(at);
        const auto type = m_bytes.U16(at + 2);
        const auto offset = m_bytes.U32(at + 4);
        if (format && *format == 1 && type && *type == kSingleSubstitution && offset)
            ReadSingle(at + *offset, map);
    }

    // Format 1 adds a delta to every covered glyph; format 2 lists a substitute for each by its
    // coverage index.
    void ReadSingle(size_t at, GlyphMap& map) {
        const auto format = m_bytes.U16(at);
        const auto coverage = m_bytes.U16(at + 2);
        const auto third = m_bytes.U16(at + 4);
        if (!format || !coverage || !third)
            return;
        if (*format == 1) {
            ForEachCovered(at + *coverage, [&](std::uint16_t glyph, size_t) {
                map.try_emplace(glyph, std::uint16_t(glyph + *third));
            });
        } else if (*format == 2) {
            const size_t substitutes = *third;
            ForEachCovered(at + *coverage, [&](std::uint16_t glyph, size_t index) {
                if (index >= substitutes)
                    return;
                if (const auto substitute = m_bytes.U16(at + 6 + 2 * index))
                    map.try_emplace(glyph, *substitute);
            });
        }
    }

    // Calls visit(glyph, coverage index) for every glyph the coverage table lists.
    template <typename Visit>
    void ForEachCovered(size_t at, Visit visit) {
        const auto format = m_bytes.U16(at);
        const auto count = m_bytes.U16(at + 2);
        if (!format || !count)
            return;
        if (*format == 1) {
            for (size_t i = 0; i < *count && Spend(); ++i) {
                const auto glyph = m_bytes.U16(at + 4 + 2 * i);
                if (!glyph)
                    return;
                visit(*glyph, i);
            }
        } else if (*format == 2) {
            for (size_t i = 0; i < *count && Spend(); ++i) {
                const size_t record = at + 4 + i * kRangeRecordSize;
                const auto first = m_bytes.U16(record);
                const auto last = m_bytes.U16(record + 2);
                const auto startIndex = m_bytes.U16(record + 4);
                if (!first || !last || !startIndex)
                    return;
                if (*last < *first || !Spend(long(*last - *first)))
                    continue;
                for (unsigned glyph = *first; glyph <= *last; ++glyph)
                    visit(std::uint16_t(glyph), size_t(*startIndex) + (glyph - *first));
            }
        }
    }

    // A later lookup works on what the earlier ones made.
    static void Compose(GlyphMap& result, const GlyphMap& lookup) {
        for (auto& [glyph, substitute] : result)
            if (const auto next = lookup.find(substitute); next != lookup.end())
                substitute = next->second;
        for (const auto& [glyph, substitute] : lookup)
            result.try_emplace(glyph, substitute);
    }

    Bytes m_bytes;
    long m_budget = kWorkBudget;
};

struct FallbackRange {
    char32_t first;
    char32_t last;
    VerticalSetting setting;
};

using enum VerticalSetting;

// Characters set otherwise than their width says, in ascending order.
constexpr FallbackRange kFallbackSettings[] = {
    {0x2010, 0x2015, Sideways},                 // hyphens and dashes
    {0x2025, 0x2026, Sideways},                 // ‥ …
    {0x3001, 0x3002, UprightRaisedPunctuation}, // 、 。
    {0x3008, 0x3011, Sideways},                 // 〈 〉 《 》 「 」 『 』 【 】
    {0x3014, 0x301C, Sideways},                 // 〔 〕 〖 〗 〘 〙 〚 〛 〜
    {0x3030, 0x3030, Sideways},                 // 〰
    {0x3041, 0x3041, UprightRaisedSmallKana},   // ぁ
    {0x3043, 0x3043, UprightRaisedSmallKana},
    {0x3045, 0x3045, UprightRaisedSmallKana},
    {0x3047, 0x3047, UprightRaisedSmallKana},
    {0x3049, 0x3049, UprightRaisedSmallKana},
    {0x3063, 0x3063, UprightRaisedSmallKana}, // っ
    {0x3083, 0x3083, UprightRaisedSmallKana}, // ゃ
    {0x3085, 0x3085, UprightRaisedSmallKana},
    {0x3087, 0x3087, UprightRaisedSmallKana},
    {0x308E, 0x308E, UprightRaisedSmallKana}, // ゎ
    {0x3095, 0x3096, UprightRaisedSmallKana}, // ゕ ゖ
    {0x30A0, 0x30A0, Sideways},               // ゠
    {0x30A1, 0x30A1, UprightRaisedSmallKana}, // ァ
    {0x30A3, 0x30A3, UprightRaisedSmallKana},
    {0x30A5, 0x30A5, UprightRaisedSmallKana},
    {0x30A7, 0x30A7, UprightRaisedSmallKana},
    {0x30A9, 0x30A9, UprightRaisedSmallKana},
    {0x30C3, 0x30C3, UprightRaisedSmallKana}, // ッ
    {0x30E3, 0x30E3, UprightRaisedSmallKana}, // ャ
    {0x30E5, 0x30E5, UprightRaisedSmallKana},
    {0x30E7, 0x30E7, UprightRaisedSmallKana},
    {0x30EE, 0x30EE, UprightRaisedSmallKana},   // ヮ
    {0x30F5, 0x30F6, UprightRaisedSmallKana},   // ヵ ヶ
    {0x30FC, 0x30FC, Sideways},                 // ー
    {0x31F0, 0x31FF, UprightRaisedSmallKana},   // small katakana for Ainu
    {0xFE59, 0xFE5E, Sideways},                 // small brackets
    {0xFF08, 0xFF09, Sideways},                 // （ ）
    {0xFF0C, 0xFF0C, UprightRaisedPunctuation}, // ，
    {0xFF0D, 0xFF0D, Sideways},                 // －
    {0xFF0E, 0xFF0E, UprightRaisedPunctuation}, // ．
    {0xFF1C, 0xFF1E, Sideways},                 // ＜ ＝ ＞
    {0xFF3B, 0xFF3B, Sideways},                 // ［
    {0xFF3D, 0xFF3D, Sideways},                 // ］
    {0xFF3F, 0xFF3F, Sideways},                 // ＿
    {0xFF5B, 0xFF60, Sideways},                 // ｛ ｜ ｝ ～ ｟ ｠
    {0xFF62, 0xFF63, Sideways},                 // ｢ ｣
    {0xFFE3, 0xFFE3, Sideways},                 // ￣
};

// Characters of East Asian width outside the program's code page: those that stand upright in
// vertical writing unless set otherwise.
bool IsWideCharacter(char32_t c) {
    if (c >= 0xFF61 && c <= 0xFFDC) // half-width katakana and hangul
        return false;
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Whether c stands upright in a vertical face: a double-byte character of CP932 does (symbols,
// Greek and Cyrillic letters included), a single-byte one lies along the line; a character that
// CP932 does not hold stands by its width.
bool StandsUpright(char32_t c) {
    const QString character = QString::fromUcs4(&c, 1);
    const std::string bytes = FromQString(character);
    const bool unencodable = bytes == "?" && c != U'?';
    if (unencodable || character.isEmpty())
        return IsWideCharacter(c);
    return bytes.size() == 2 && IsLeadByte(static_cast<unsigned char>(bytes[0]));
}

// Where the vertical forms of fonts put 、 and small kana, in ems (IPA's, for one).
constexpr double kPunctuationRaise = 0.65;
constexpr double kSmallKanaRaise = 0.1;

} // namespace

GlyphSubstitutions GlyphSubstitutions::ReadVertical(QByteArrayView gsub) {
    const GlyphMap map = VerticalReader(gsub).Read();
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    pairs.reserve(map.size());
    for (const auto& [glyph, substitute] : map)
        if (glyph != substitute)
            pairs.emplace_back(glyph, substitute);
    return GlyphSubstitutions(std::move(pairs));
}

std::uint32_t GlyphSubstitutions::Substitute(std::uint32_t glyph) const {
    const auto found = std::lower_bound(m_pairs.begin(), m_pairs.end(), glyph,
                                        [](const std::pair<std::uint16_t, std::uint16_t>& pair,
                                           std::uint32_t g) { return pair.first < g; });
    return found != m_pairs.end() && found->first == glyph ? found->second : glyph;
}

VerticalSetting FallbackVerticalSetting(char32_t c) {
    const auto found =
        std::lower_bound(std::begin(kFallbackSettings), std::end(kFallbackSettings), c,
                         [](const FallbackRange& range, char32_t x) { return range.last < x; });
    if (found != std::end(kFallbackSettings) && found->first <= c)
        return found->setting;
    return StandsUpright(c) ? Upright : Sideways;
}

double VerticalRaise(VerticalSetting setting) {
    switch (setting) {
    case UprightRaisedPunctuation:
        return kPunctuationRaise;
    case UprightRaisedSmallKana:
        return kSmallKanaRaise;
    default:
        return 0;
    }
}

} // namespace plat
