/*
 * Looks up texts by id with a binary search over the rows from StringEntries. The UTF-8 lookup
 * returns a view of the table's own literal, and the CP932 one converts that into a new string.
 */
#include "platform/StringTable.h"

#include "platform/TextCodec.h"

#include <algorithm>

namespace plat {

namespace {

const StringEntry* FindEntry(int id) {
    std::span<const StringEntry> entries = StringEntries();
    // lower_bound stops at the first id not below the one sought: 131 lands on row 168, hence the
    // equality check.
    auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                  [](const StringEntry& entry, int key) { return entry.id < key; });
    return found != entries.end() && found->id == id ? &*found : nullptr;
}

} // namespace

std::string_view LoadStringUtf8(int id) {
    const StringEntry* entry = FindEntry(id);
    return entry ? std::string_view(entry->utf8) : std::string_view();
}

std::string LoadStringCp932(int id) {
    return Utf8ToCp932(LoadStringUtf8(id));
}

bool HasString(int id) {
    return FindEntry(id) != nullptr;
}

std::string_view StringSubField(std::string_view text, int index) {
    if (index < 0)
        return {};
    for (int field = 0; field < index; ++field) {
        size_t end = text.find('\n');
        if (end == text.npos)
            return {};
        text.remove_prefix(end + 1);
    }
    // The last field has no "\n"; substr then takes npos as its length and returns the rest.
    return text.substr(0, text.find('\n'));
}

} // namespace plat
