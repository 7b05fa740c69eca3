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

    // Counts everything the other tally counted.
    void CountAll(const Tally& other) {
        for (const auto& [what, count] : other.m_entries)
            Count(what, count);
    }

    long CountOf(std::string_view what) const;
    bool Empty() const { return m_entries.empty(); }
    const std::vector<import_names::LeftOutEntry>& Entries() const { return m_entries; }

    // The heading with a line "<what>: <count>件" per kind counted; empty when nothing was.
    std::string Message(std::string_view heading) const;
    // Those lines alone, for a message that says more.
    std::vector<std::string> Lines() const { return import_names::CountLines(m_entries); }

private:
    std::vector<import_names::LeftOutEntry> m_entries;
};

// The CP932 text cut to at most maxBytes bytes at a character boundary; when it had to be cut,
// counts what in tally.
std::string FitText(std::string_view text, std::size_t maxBytes, Tally& tally,
                    std::string_view what);

// The headings of the lists of what an import or an export fitted.
inline constexpr char kFittedOnImport[] = "次の要素は収まるように変えて読み込みました";
inline constexpr char kFittedOnExport[] = "次の要素はファイルに収まるように変えて書き込みました";

// Kinds that several formats count.
inline constexpr char kCutLayerNames[] = "255 バイトを超えるため切り詰めたレイヤー名";
inline constexpr char kCutSheetNames[] = "255 バイトを超えるため切り詰めたシート名";

// The CP932 name cut to what the host takes for a page, sheet, layer or part name
// (import_names::kMaxHostNameBytes) at a character boundary; counted as what when cut.
inline std::string FitHostName(std::string_view name, Tally& tally, std::string_view what) {
    return FitText(name, import_names::kMaxHostNameBytes, tally, what);
}

} // namespace fit_tally
