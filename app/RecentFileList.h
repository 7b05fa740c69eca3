#pragma once
// The list of recently opened files kept in the profile ("Recent File List", "File1"...),
// newest first. The paths are file system paths.

#include <functional>
#include <string>
#include <vector>

class CRecentFileList {
public:
    explicit CRecentFileList(int capacity) : m_capacity(capacity) {}

    void Load();
    void Save() const;
    // Puts a path first; an entry already there moves up; the oldest falls off when full.
    void Add(const std::string& path);
    void Remove(int index);
    const std::vector<std::string>& Entries() const { return m_entries; }
    int GetCapacity() const { return m_capacity; }
    // Called after Load, Add and Remove.
    void SetChangedListener(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    void NotifyChanged() const;

    int m_capacity;
    std::vector<std::string> m_entries;
    std::function<void()> m_changed;
};
