/*
 * Keeps the paths in memory and moves them to and from numbered profile entries. Add and Remove
 * change only the memory; the profile follows when Save runs.
 */
#include "app/RecentFileList.h"

#include "platform/Number.h"
#include "platform/Profile.h"

#include <algorithm>

namespace {
constexpr const char* kSection = "Recent File List";

std::string EntryKey(int index) {
    return "File" + plat::FormatInt(index + 1);
}
} // namespace

void CRecentFileList::Load() {
    m_entries.clear();
    for (int i = 0; i < m_capacity; ++i) {
        std::string path = plat::GetProfileString(kSection, EntryKey(i), {});
        // A path listed twice (a profile edited by hand) is kept once, at its newest place.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(path);
    }
    NotifyChanged();
}

void CRecentFileList::Save() const {
    // Goes through all slots, not just the used ones: with 2 entries and a capacity of 4, File3
    // and File4 are written without a value, so that paths of a longer list saved before do not
    // return with the next Load.
    for (int i = 0; i < m_capacity; ++i) {
        if (i < static_cast<int>(m_entries.size()))
            plat::WriteProfileString(kSection, EntryKey(i), m_entries[static_cast<size_t>(i)]);
        else
            plat::WriteProfileString(kSection, EntryKey(i), std::nullopt);
    }
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty() || m_capacity <= 0)
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    // A full list of 4 that gets a new path holds 5 here and loses the last.
    if (static_cast<int>(m_entries.size()) > m_capacity)
        m_entries.resize(static_cast<size_t>(m_capacity));
    NotifyChanged();
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    m_entries.erase(m_entries.begin() + index);
    NotifyChanged();
}

void CRecentFileList::NotifyChanged() const {
    if (m_changed)
        m_changed();
}
