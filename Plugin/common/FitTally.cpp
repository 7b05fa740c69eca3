/*
 * Keeps one running count per kind of change in a list, and cuts texts while counting each cut.
 * FitText and Add both go through Count, so the rules for merging kinds and keeping their order
 * lie there alone.
 */
#include "FitTally.h"

#include "Cp932Text.h"

#include <algorithm>

namespace fit_tally {

void Tally::Count(std::string_view what, long count) {
    // A count of zero or less adds no entry, so Empty() stays true.
    if (count <= 0)
        return;
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& kept) { return kept.first == what; });
    if (entry != m_entries.end())
        entry->second += count;
    else
        m_entries.emplace_back(std::string(what), count);
}

void Tally::Add(const Tally& more) {
    for (const auto& [what, count] : more.m_entries)
        Count(what, count);
}

long Tally::CountOf(std::string_view what) const {
    for (const auto& [kind, count] : m_entries)
        if (kind == what)
            return count;
    return 0;
}

std::string Tally::Message(std::string_view heading) const {
    return import_names::CountsMessage(heading, m_entries);
}

std::string FitText(std::string_view text, std::size_t maxBytes, Tally& tally,
                    std::string_view what) {
    // A text of exactly maxBytes passes whole and uncounted.
    if (text.size() <= maxBytes)
        return std::string(text);
    tally.Count(what);
    return cp932::CutToFit(text, maxBytes);
}

} // namespace fit_tally
