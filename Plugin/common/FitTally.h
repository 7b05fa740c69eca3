#pragma once
// What a reader or writer of another format fitted to a limit (a name cut, a curve turned into
// a polyline, sheets merged) or left out, counted per kind for the one message the import or
// export ends with. Every plug-in counts through this, so that nothing is changed or dropped
// without a word and the message reads the same in every format.

#include "ImportNames.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fit_tally {

class Tally {
public:
    // Counts count more of what (UTF-8, e.g. "256 バイトを超えるレイヤー名"); kinds keep the
    // order in which they were first counted.
    void Count(std::string_view what, long count = 1);
    // Counts every kind of more, in its order, after the kinds counted here.
    void Add(const Tally& more);

    long CountOf(std::string_view what) const;
    bool Empty() const { return m_entries.empty(); }
    const std::vector<import_names::LeftOutEntry>& Entries() const { return m_entries; }

    // The heading with a line "<what>: <count>件" per kind counted; empty when nothing was.
    std::string Message(std::string_view heading) const;

private:
    std::vector<import_names::LeftOutEntry> m_entries;
};

// The CP932 text cut to at most maxBytes bytes at a character boundary; when it had to be cut,
// counts what in tally.
std::string FitText(std::string_view text, std::size_t maxBytes, Tally& tally,
                    std::string_view what);

} // namespace fit_tally
